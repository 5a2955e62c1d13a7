#pragma once
// The import of the three old database files into the program's SQLite files: every table the
// program uses and the recipe tables the recipe-base list names, all rows, Nulls kept, numbers
// as numbers, dates as the program stores them ("dd.MM.yyyy"), auto-number values and the
// next free key kept. Columns the program does not know are kept as extra columns; tables it
// does not use are left out and reported. The installation offset of the recipe encoding is
// found from the recipe rows and written to Install.
//
// The files are written into a folder beside the database folder and moved into place only
// when all three are complete (Staging.h): a failure anywhere leaves the target as it was.

#include "data/Schema.h"
#include "importer/TableSource.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace importer {

class FileMover;

struct ImportTarget
{
    QString dataRoot; // absolute
    QString dbSubfolder = QStringLiteral("DB");
    QString mainFile = QStringLiteral("db101.sqlite");
    QString productsFile = QStringLiteral("db011.sqlite");
    QString blFile = QStringLiteral("bl_base.sqlite");
    data::TableNames tables;

    QString dbFolder() const { return dataRoot + u'/' + dbSubfolder; }
    QStringList fileNames() const { return {mainFile, productsFile, blFile}; }
};

struct ImportOptions
{
    // Replace database files that are already in the target.
    bool force = false;
    // The installation offset to use, whatever the recipe rows say.
    std::optional<int> offset;
    // Progress lines (the command writes them to stderr).
    std::function<void(const QString &)> progress;
    qint64 progressStep = 10000;
    // The file operations of the final move; nullptr: the real ones.
    FileMover *mover = nullptr;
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
};

// Refuses a target that already holds database files, unless `force`.
bool checkTarget(const ImportTarget &target, bool force, QString *error);

// `main`, `products` and `blList` need not be open yet. On failure *error says what went wrong
// (naming the file) and the target is unchanged.
bool runImport(TableSource &main, TableSource &products, TableSource &blList, const ImportTarget &target,
               const ImportOptions &options, ImportReport *report, QString *error);

// "1 строка", "2 строки", "5 строк".
QString rowsText(qint64 n);

} // namespace importer
