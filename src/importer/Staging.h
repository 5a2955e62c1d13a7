#pragma once
// Putting the finished database files into the database folder as one step. The new files are
// written into a folder beside the target; when all of them are done, the old files (with the
// journal and WAL files that belong to them) move aside into that folder and the new ones move
// in. A failure on the way moves everything back, so the target is either wholly old or wholly
// new. Renames within one file system, so nothing is copied.

#include <QString>
#include <QStringList>

namespace importer {

// The file operations of the commit, replaceable so that tests can make one fail.
class FileMover
{
public:
    virtual ~FileMover() = default;
    // Renames `from` to `to`, replacing a file there. False with *error set on failure.
    virtual bool rename(const QString &from, const QString &to, QString *error);
};

FileMover &defaultFileMover();

// The files SQLite keeps beside a database file while it is in use.
QStringList sideFiles(const QString &databaseFile);

// Moves `names` from `stageDir` into `targetDir` (created if missing), the old files going to
// `stageDir`/old. On failure everything is put back and false returned; if even that fails,
// *error says where the old files are and *keepStage is set: the stage folder must stay.
bool commitFiles(const QString &stageDir, const QString &targetDir, const QStringList &names, FileMover &mover,
                 QString *error, bool *keepStage);

} // namespace importer
