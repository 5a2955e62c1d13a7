#pragma once
// Putting a new database folder in place of the old one as one step. The new folder is written
// complete in a stage folder beside the database folder (the same file system); then the two
// trade places in one rename (renameat2 with RENAME_EXCHANGE) and the former folder takes its
// backup name. Where the file system cannot exchange, the former folder is renamed to its
// backup name and the new one into place: between those two renames the database folder is
// missing, never mixed, and the next import puts the former folder back.
//
// Before the move the stage records the new folder's identity and the backup name, so that the
// next import can tell, after a kill at any moment, which folder is which (cleanStaleStages).

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace importer {

// The file-system steps of the move, replaceable so that tests can make one fail or stop the
// process between two of them. Each returns 0 or the error number.
class FolderMover
{
public:
    virtual ~FolderMover() = default;
    // `from` becomes `to`, which must not exist.
    virtual int rename(const QString &from, const QString &to);
    // `a` and `b`, both existing, trade places in one step; EINVAL, ENOSYS or ENOTSUP where the
    // file system cannot do that.
    virtual int exchange(const QString &a, const QString &b);
};

FolderMover &defaultFolderMover();

// The database folder as the file system has it.
struct DatabaseFolder
{
    QString parent; // the folder that holds it, symbolic links resolved
    QString name;   // "DB"
    QString shown;  // as the user knows it: data root + "/" + subfolder

    QString path() const { return parent + u'/' + name; }
    QString sibling(const QString &entry) const { return parent + u'/' + entry; }
    // `entry` beside the database folder, for messages.
    QString shownSibling(const QString &entry) const;
};

// The folder `subfolder` of `dataRoot`; the folders above it must exist.
DatabaseFolder locateDatabaseFolder(const QString &dataRoot, const QString &subfolder);

// The backup name of the former folder, "DB.до-импорта-2026-03-05_14-30-07": sortable and
// without characters a file system may refuse. A name that is taken gets "-2", "-3", ….
QString backupFolderName(const DatabaseFolder &db, const QDateTime &when);

// The files SQLite keeps beside a database file while it is in use.
QStringList sideFiles(const QString &databaseFile);

// The files of `names` (with their side files) that are in `folder`.
QStringList presentDatabaseFiles(const QString &folder, const QStringList &names);

// The database files of `names` in `folder` that another process holds open: the engine keeps
// a lock on a database file for as long as a connection to it is open.
QStringList databaseFilesInUse(const QString &folder, const QStringList &names);

// The folder in which the new database folder is written, beside the database folder. Removed
// with the object unless kept.
class Stage
{
public:
    explicit Stage(const DatabaseFolder &db) : m_db(db) {}
    ~Stage();
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    bool create(QString *error);
    QString path() const { return m_path; }
    // The new database folder, inside the stage.
    QString newFolder() const { return m_path + u'/' + m_db.name; }
    // The stage stays (it holds the only copy of something).
    void keep() { m_keep = true; }

private:
    DatabaseFolder m_db;
    QString m_path;
    bool m_keep = false;
};

// Deals with what killed imports left beside the database folder; the caller holds the data
// root exclusively, so no other import is running. A former folder that a killed import had
// swapped out already gets its backup name; one that the fallback had moved aside goes back in
// place; the rest of each stage is removed. `notes` say what was done.
bool cleanStaleStages(const DatabaseFolder &db, QStringList *notes, QString *error);

// Puts into `to` every entry of `from` but the database files `names` and their side files:
// files as hard links (copies where the file system has none), folders and symbolic links
// anew. So the user's own files in the database folder stay in it.
bool carryOver(const QString &from, const QString &to, const QStringList &names, QString *error);

// Puts the stage's new folder in place of the database folder. The former folder, when there is
// one, becomes `backupName` beside it; without `keepFormer` (it held no databases) it is removed
// instead, as long as everything in it was carried over. *backup: where the former folder is now (empty when it is
// gone). On failure the database folder is as it was, and *error says why.
bool installFolder(Stage &stage, const DatabaseFolder &db, bool keepFormer, const QString &backupName,
                   FolderMover &mover, QString *backup, QString *error);

} // namespace importer
