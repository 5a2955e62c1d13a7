#pragma once
// The import of the three old database files into the program's SQLite files: every table the
// program uses and the recipe tables the recipe-base list names, all rows, Nulls kept, numbers
// as numbers, dates as the program stores them ("dd.MM.yyyy"), auto-number values and the
// next free key kept. Columns the program does not know are kept as extra columns; tables it
// does not use are left out and reported. The installation offset of the recipe encoding is
// found from the recipe rows and written to Install.
//
// Every table the program needs must be in its file: a missing one stops the import before
// anything is written (only the delivery notes, whose rows the program never reads, may be
// missing; that table is created empty). The recipe-base list table is looked for first.
//
// The new database folder is written complete beside the database folder and swapped in as one
// step (Staging.h); the former folder is kept as a dated backup beside it. A failure anywhere,
// or a kill at any moment, leaves the target with either the former folder or the new one. The
// data root is held exclusively for the whole import (shell::DataRootLock), so the program and
// the other commands cannot work on it meanwhile, and the import refuses to start while they do.
// The default templates the data root lacks are written after the databases.

#include "data/Schema.h"
#include "importer/TableSource.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace importer {

class FolderMover;

struct ImportTarget
{
    QString dataRoot; // absolute
    QString dbSubfolder = QStringLiteral("DB");
    QString mainFile = QStringLiteral("db101.sqlite");
    QString productsFile = QStringLiteral("db011.sqlite");
    QString blFile = QStringLiteral("bl_base.sqlite");
    // The templates folder; empty: no templates are written.
    QString templatesSubfolder = QStringLiteral("Шаблоны");
    data::TableNames tables;

    QString dbFolder() const { return dataRoot + u'/' + dbSubfolder; }
    QStringList fileNames() const { return {mainFile, productsFile, blFile}; }
};

struct ImportOptions
{
    // Replace database files that are already in the target (they are kept as a backup).
    bool force = false;
    // The installation offset to use, whatever the recipe rows say.
    std::optional<int> offset;
    // Progress lines (the command writes them to stderr).
    std::function<void(const QString &)> progress;
    qint64 progressStep = 10000;
    // The file operations of the final move; nullptr: the real ones.
    FolderMover *mover = nullptr;
};

struct ImportedTable
{
    QString name;
    qint64 rows = 0;
};

struct ImportedFile
{
    QString source; // "db101.mdb"
    QString target; // "db101.sqlite"
    QList<ImportedTable> tables;
};

struct ImportReport
{
    QList<ImportedFile> files;
    int offset = 0;
    QString offsetText;  // how the offset was found
    QStringList skipped; // what was left out, and why
    QStringList notes;   // what else the user should know
    QString backupFolder;         // where the former database folder is now; empty: there was none
    QStringList addedTemplates;   // the default templates written
};

// Refuses a target that already holds database files, unless `force`.
bool checkTarget(const ImportTarget &target, bool force, QString *error);

// `main`, `products` and `blList` need not be open yet. On failure *error says what went wrong
// (naming the file) and the database folder is unchanged.
bool runImport(TableSource &main, TableSource &products, TableSource &blList, const ImportTarget &target,
               const ImportOptions &options, ImportReport *report, QString *error);

// "1 строка", "2 строки", "5 строк".
QString rowsText(qint64 n);

} // namespace importer
