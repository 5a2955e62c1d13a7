/*
 * Replaces the database folder by a new one prepared in a temporary stage beside it, so that an
 * interruption leaves something the next run can put right. A Stage is created, the new folder is
 * filled, carryOver() brings in the user's other files, and installFolder() swaps the folders.
 * Before anything moves, a small record with the new folder's identity and the backup name is
 * written to the stage. cleanStaleStages() compares that record with what lies on disk and
 * finishes or undoes an interrupted swap before it deletes the stage.
 */
#include "importer/Staging.h"

#include "importer/Reasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace importer {

namespace {

// Stage::create() and cleanStaleStages() must agree on this prefix; its leading dot is why the
// search asks for hidden folders.
const QString kStagePrefix = u".sebestoy-import-"_s;
const QString kRecordName = u"swap"_s;
// The stage folder of the importer before the folder swap: the old files were moved into it.
const QString kLegacyOldFolder = u"old"_s;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Device and inode stay the same when a folder is renamed within its file system, so the new
// folder can be recognized under another name. Two identities that could not be read are not
// equal, which keeps a missing folder from matching a record.
struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool valid = false;
    bool operator==(const Identity &o) const { return valid && o.valid && device == o.device && inode == o.inode; }
};

Identity identityOf(const QString &path)
{
    // lstat looks at the entry itself, so a symbolic link is never taken for the folder it points
    // to.
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return {};
    return {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino), true};
}

bool isFolder(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A symbolic link whose target is missing counts as taken as well, since its name is in use.
bool pathTaken(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

// Makes a rename or a new entry last through a power cut (a kill needs no such care).
void syncFolder(const QString &path)
{
    // Errors are not reported: the move itself does not depend on this step.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// What the stage records before the move.
struct Record
{
    Identity newFolder;
    QString backupName; // empty: there was no former folder
    bool valid = false;
};

bool writeRecord(const QString &stage, const Record &r, int *error)
{
    // Two lines, for example "new 2049 131075" and "backup " with the folder's name; nothing
    // follows the space if there was no former folder.
    const QByteArray text = "new " + QByteArray::number(r.newFolder.device) + ' ' + QByteArray::number(r.newFolder.inode)
        + "\nbackup " + r.backupName.toUtf8() + '\n';
    const QString path = stage + u'/' + kRecordName;
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    qsizetype done = 0;
    while (done < text.size()) {
        // write() may take only part of the text, so the loop goes on from `done`; a signal that
        // interrupts it only causes another try.
        const ssize_t n = ::write(fd, text.constData() + done, static_cast<size_t>(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? errno : EIO;
            ::close(fd);
            return false;
        }
        done += n;
    }
    const bool synced = ::fsync(fd) == 0;
    *error = synced ? 0 : errno;
    ::close(fd);
    // fsync on the file does not cover its entry in the folder, so the stage is synced as well.
    syncFolder(stage);
    return synced;
}

Record readRecord(const QString &stage)
{
    QFile f(stage + u'/' + kRecordName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = f.readAll().split('\n');
    Record r;
    bool haveNew = false;
    bool haveBackup = false;
    for (const QByteArray &line : lines) {
        if (line.startsWith("new ")) {
            const QList<QByteArray> parts = line.mid(4).split(' ');
            bool a = false;
            bool b = false;
            if (parts.size() == 2) {
                // Identity's own flag is set here whatever the numbers hold; haveNew tells whether
                // both were parsed.
                r.newFolder = {parts.at(0).toULongLong(&a), parts.at(1).toULongLong(&b), true};
                haveNew = a && b;
            }
        } else if (line.startsWith("backup ")) {
            // An empty name is a proper value, so haveBackup is what tells it from a missing line.
            // A name with a slash makes the record invalid, because the backup must be an entry
            // directly beside the database folder.
            r.backupName = QString::fromUtf8(line.mid(7));
            haveBackup = true;
        }
    }
    // A record cut short by a kill was written before anything moved.
    r.valid = haveNew && haveBackup && !r.backupName.contains(u'/');
    return r;
}

// Tries the wanted name, then the name with "-2", "-3" and so on until one is free.
QString uniqueSibling(const DatabaseFolder &db, const QString &wanted)
{
    QString name = wanted;
    for (int n = 2; pathTaken(db.sibling(name)); ++n)
        name = wanted + u'-' + QString::number(n);
    return name;
}

// These errors say that the exchange is not supported, so installFolder() may go on with two
// renames. Others, such as missing permission, end the installation.
bool isRetryableExchange(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

bool linkOrCopy(const QString &from, const QString &to, QString *error)
{
    // A hard link costs no space or copying, but both names then lead to the same contents: a
    // change made in place through one folder shows in the other.
    if (::link(native(from).constData(), native(to).constData()) == 0)
        return true;
    const int err = errno;
    // Another file system, one without hard links, or too many links to the file: a copy can still
    // succeed here. Other errors are reported at once.
    if (err != EXDEV && err != EPERM && err != EMLINK && err != ENOTSUP && err != EOPNOTSUPP) {
        *error = u"файл %1 не перенесён в новую папку баз: %2"_s.arg(shownPath(from), systemReason(err));
        return false;
    }
    if (!QFile::copy(from, to)) {
        *error = u"файл %1 не скопирован в новую папку баз"_s.arg(shownPath(from));
        return false;
    }
    return true;
}

// Rebuilds the tree under `to`: folders are made anew, files are linked or copied, links are
// created again. It stops at the first failure and leaves what was made so far to the caller.
// `skip` applies to the top level only, since the recursive call passes an empty list.
bool carryEntries(const QString &from, const QString &to, const QStringList &skip, QString *error)
{
    const QStringList entries = QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        if (skip.contains(e))
            continue;
        const QString src = from + u'/' + e;
        const QString dst = to + u'/' + e;
        struct stat st {};
        if (::lstat(native(src).constData(), &st) != 0)
            continue; // gone meanwhile
        if (S_ISDIR(st.st_mode)) {
            if (::mkdir(native(dst).constData(), st.st_mode & 07777) != 0) {
                *error = u"папка %1 не перенесена в новую папку баз: %2"_s.arg(shownPath(src), systemReason(errno));
                return false;
            }
            if (!carryEntries(src, dst, {}, error))
                return false;
        } else if (S_ISLNK(st.st_mode)) {
            // readlink() adds no terminating zero; left(n) cuts the text to its length and ends it
            // properly. The target is kept as written, so a relative link resolves as before once
            // the new folder has taken the old one's place.
            QByteArray target(4096, '\0');
            const ssize_t n = ::readlink(native(src).constData(), target.data(), static_cast<size_t>(target.size() - 1));
            if (n <= 0 || ::symlink(target.left(n).constData(), native(dst).constData()) != 0) {
                *error = u"ссылка %1 не перенесена в новую папку баз"_s.arg(shownPath(src));
                return false;
            }
        } else if (S_ISREG(st.st_mode)) {
            // Sockets, pipes and devices are passed over without an error. carriedOverWhole() then
            // misses them at the top level, and the former folder is kept.
            if (!linkOrCopy(src, dst, error))
                return false;
        }
    }
    return true;
}

// Every entry of `former` is in `fresh` too: the former folder holds nothing of its own.
bool carriedOverWhole(const QString &former, const QString &fresh)
{
    // The System filter lists pipes, sockets and broken links too, so entries that carryEntries()
    // passed over are noticed.
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList inFresh = QDir(fresh).entryList(all);
    for (const QString &e : QDir(former).entryList(all)) {
        if (!inFresh.contains(e))
            return false;
    }
    return true;
}

} // namespace

int FolderMover::rename(const QString &from, const QString &to)
{
    // rename() on its own would replace a file or an empty folder at the target without a word.
    if (pathTaken(to))
        return EEXIST;
    return std::rename(native(from).constData(), native(to).constData()) == 0 ? 0 : errno;
}

int FolderMover::exchange(const QString &a, const QString &b)
{
#ifdef RENAME_EXCHANGE
    // The kernel swaps both names in one step, so at no moment is the database folder's name
    // without a folder. Both paths must exist and lie in the same file system.
    return ::renameat2(AT_FDCWD, native(a).constData(), AT_FDCWD, native(b).constData(), RENAME_EXCHANGE) == 0 ? 0
                                                                                                           : errno;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    // isRetryableExchange() accepts ENOSYS, so a build without the exchange uses the two renames.
    return ENOSYS;
#endif
}

FolderMover &defaultFolderMover()
{
    static FolderMover mover;
    return mover;
}

QString DatabaseFolder::shownSibling(const QString &entry) const
{
    const QString shownParent = QFileInfo(shown).absolutePath();
    // The parent is shown as the user knows it as long as it leads to the real one. If the
    // database folder is itself a link, say /home/u/db to /mnt/store, its siblings lie in /mnt,
    // and that path is shown instead.
    const bool same = QFileInfo(shownParent).canonicalFilePath() == parent;
    return shownPath((same ? shownParent : parent) + u'/' + entry);
}

// Resolves symbolic links, so that later renames act on the real folder and not on a link to it.
// `shown` keeps the unresolved path for messages.
DatabaseFolder locateDatabaseFolder(const QString &dataRoot, const QString &subfolder)
{
    DatabaseFolder db;
    db.shown = QDir::cleanPath(dataRoot + u'/' + subfolder);
    const QFileInfo fi(db.shown);
    QString real;
    if (fi.exists())
        real = fi.canonicalFilePath();
    // The folder does not exist yet, or its link leads nowhere: only the parent is resolved, and
    // if that is missing too, the absolute path is used as it stands.
    if (real.isEmpty()) {
        const QString parent = QFileInfo(fi.absolutePath()).canonicalFilePath();
        real = (parent.isEmpty() ? fi.absolutePath() : parent) + u'/' + fi.fileName();
    }
    db.parent = QFileInfo(real).absolutePath();
    db.name = QFileInfo(real).fileName();
    return db;
}

// The time goes down to the second; a second backup with the same time gets "-2" from
// uniqueSibling().
QString backupFolderName(const DatabaseFolder &db, const QDateTime &when)
{
    return uniqueSibling(db, db.name + u".до-импорта-"_s + when.toString(u"yyyy-MM-dd_HH-mm-ss"_s));
}

// SQLite's rollback journal, write-ahead log and shared-memory index, named after the database
// file. carryOver() and presentDatabaseFiles() rely on this same list.
QStringList sideFiles(const QString &databaseFile)
{
    return {databaseFile + u"-journal"_s, databaseFile + u"-wal"_s, databaseFile + u"-shm"_s};
}

QStringList presentDatabaseFiles(const QString &folder, const QStringList &names)
{
    QStringList present;
    for (const QString &name : names) {
        // Side files are looked for even when the database itself is missing, since a journal or
        // log may have been left alone.
        for (const QString &f : QStringList{name} + sideFiles(name)) {
            if (pathTaken(folder + u'/' + f))
                present << f;
        }
    }
    return present;
}

QStringList databaseFilesInUse(const QString &folder, const QStringList &names)
{
    QStringList inUse;
#ifdef F_OFD_GETLK
    // The engine's lock bytes: its pending, reserved and shared range from 1 GiB on. An open
    // connection in WAL mode keeps a shared lock there for as long as it is open. The
    // descriptor is one of its own description (F_OFD_GETLK), which sees the locks of every
    // process; this process has none of these files open (closing it would drop them).
    constexpr off_t kLockBytes = 0x40000000;
    for (const QString &name : names) {
        const QString path = folder + u'/' + name;
        const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // The braces also set l_pid to 0, which the F_OFD commands require.
        struct flock probe {};
        // A write lock conflicts with shared and exclusive locks alike, so asking about one finds
        // readers as well as writers. Nothing gets locked by the question.
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = kLockBytes;
        // One pending byte, one reserved byte and 510 shared ones.
        probe.l_len = 512;
        // The kernel puts a conflicting lock into `probe`, or sets l_type to F_UNLCK if there is
        // none.
        if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
            inUse << name;
        ::close(fd);
    }
#else
    // Without F_OFD_GETLK no file is examined, and the list stays empty.
    Q_UNUSED(folder);
    Q_UNUSED(names);
#endif
    return inUse;
}

Stage::~Stage()
{
    // Whatever is still in the stage goes with it, so keep() must be called while the stage holds
    // the only copy of a folder.
    if (!m_path.isEmpty() && !m_keep)
        QDir(m_path).removeRecursively();
}

bool Stage::create(QString *error)
{
    // The stage lies beside the real database folder because a rename or an exchange works only
    // within one file system. mkdtemp() writes the chosen name over the X's in `pattern`.
    QByteArray pattern = native(m_db.sibling(kStagePrefix + u"XXXXXX"_s));
    if (!::mkdtemp(pattern.data())) {
        *error = u"не удалось создать временную папку рядом с %1: %2"_s.arg(shownPath(m_db.shown), systemReason(errno));
        return false;
    }
    // Set before the inner folder is made, so the destructor removes the stage if that step fails.
    m_path = QFile::decodeName(pattern);
    // The stage itself is private (0700); the folder made inside it gets the user's usual
    // permissions, since it becomes the database folder.
    if (::mkdir(native(newFolder()).constData(), 0777) != 0) {
        *error = u"не удалось создать папку рядом с %1: %2"_s.arg(shownPath(m_db.shown), systemReason(errno));
        return false;
    }
    return true;
}

// Brings back or renames what a stage still holds of the former databases, then deletes the stage.
// If such a move fails, it returns false before the deletion, so the old files stay where the
// message says.
bool cleanStaleStages(const DatabaseFolder &db, QStringList *notes, QString *error)
{
    const QStringList stages =
        QDir(db.parent).entryList({kStagePrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &s : stages) {
        const QString stage = db.sibling(s);
        const QString stageDb = stage + u'/' + db.name;
        const Record r = readRecord(stage);
        // The recorded folder stands in the database folder's place and the stage still has an
        // inner folder, which must then be the former one. After a kill before the exchange the
        // identities differ, and the unfinished new folder is deleted with the stage. After both
        // renames of the fallback the stage has no inner folder, and nothing needs moving.
        if (r.valid && isFolder(stageDb) && identityOf(db.path()) == r.newFolder) {
            // Killed after the exchange: the stage holds the former folder.
            const QString name = uniqueSibling(db, r.backupName.isEmpty() ? db.name + u".до-импорта"_s : r.backupName);
            if (const int err = defaultFolderMover().rename(stageDb, db.sibling(name))) {
                *error = u"прежняя папка баз осталась во временной папке %1 прерванного импорта и не переименована: %2"_s
                             .arg(shownPath(stage), systemReason(err));
                return false;
            }
            *notes << u"Прерванный импорт успел заменить папку баз; прежняя папка сохранена: %1"_s.arg(
                db.shownSibling(name));
        } else if (r.valid && !r.backupName.isEmpty() && !pathTaken(db.path()) && isFolder(db.sibling(r.backupName))) {
            // Killed between the two renames of the fallback: the former folder goes back.
            if (const int err = defaultFolderMover().rename(db.sibling(r.backupName), db.path())) {
                *error = u"папка баз не возвращена на место из %1: %2"_s.arg(db.shownSibling(r.backupName),
                                                                            systemReason(err));
                return false;
            }
            *notes << u"Прерванный импорт оставил папку баз перенесённой в %1; она возвращена на место."_s.arg(
                db.shownSibling(r.backupName));
        }
        const QString legacy = stage + u'/' + kLegacyOldFolder;
        if (isFolder(legacy) && !QDir(legacy).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            // The folder's last modification stands in for the time of the interrupted import,
            // which is not recorded.
            const QString name = backupFolderName(db, QFileInfo(legacy).lastModified());
            if (const int err = defaultFolderMover().rename(legacy, db.sibling(name))) {
                *error = u"прежние файлы баз остались во временной папке %1 и не перенесены: %2"_s.arg(
                    shownPath(legacy), systemReason(err));
                return false;
            }
            *notes << u"Прежние файлы баз из временной папки прерванного импорта сохранены: %1"_s.arg(
                db.shownSibling(name));
        }
        // Nothing worth keeping is left by now, so an incomplete removal is only noted and the
        // remaining stages are still handled.
        if (QDir(stage).removeRecursively())
            *notes << u"Удалена временная папка прерванного импорта: %1"_s.arg(db.shownSibling(s));
        else
            *notes << u"Временная папка прерванного импорта удалена не вся: %1"_s.arg(db.shownSibling(s));
    }
    return true;
}

// Leaves out the databases and their side files: SQLite would take an old log or journal beside a
// new database for that database's own.
bool carryOver(const QString &from, const QString &to, const QStringList &names, QString *error)
{
    QStringList skip;
    for (const QString &n : names)
        skip << n << sideFiles(n);
    return carryEntries(from, to, skip, error);
}

// Expects a filled new folder in the stage and a free `backupName`. On success `backup` tells
// where the former folder lies, or is empty if there was none or it was removed.
bool installFolder(Stage &stage, const DatabaseFolder &db, bool keepFormer, const QString &backupName,
                   FolderMover &mover, QString *backup, QString *error)
{
    backup->clear();
    const QString fresh = stage.newFolder();
    syncFolder(fresh);
    const bool hadFormer = pathTaken(db.path());
    // The identity has to be read before the move: after the exchange the path `fresh` leads to
    // the former folder.
    Record r{identityOf(fresh), hadFormer ? backupName : QString(), true};
    int err = 0;
    // Without a record on disk nothing is moved, since cleanStaleStages() could not tell
    // afterwards which folder is which.
    if (!writeRecord(stage.path(), r, &err)) {
        *error = u"не удалось записать во временную папку рядом с %1: %2"_s.arg(shownPath(db.shown), systemReason(err));
        return false;
    }
    auto failed = [&](const QString &what, int e) {
        *error = u"%1: %2"_s.arg(what, systemReason(e));
        return false;
    };

    if (!hadFormer) {
        if ((err = mover.rename(fresh, db.path())))
            return failed(u"новая папка баз не перенесена на место %1"_s.arg(shownPath(db.shown)), err);
        syncFolder(db.parent);
        return true;
    }

    err = mover.exchange(fresh, db.path());
    if (err == 0) {
        syncFolder(db.parent);
        // The stage now holds the former folder. Without databases, and with nothing that did
        // not come over (a file put there meanwhile would), it goes.
        if (!keepFormer && carriedOverWhole(fresh, db.path())) {
            // `fresh` is now the path of the former folder, so this does not touch the new
            // databases.
            QDir(fresh).removeRecursively();
            return true;
        }
        // A failure here still counts as success. The record stays in the kept stage, and the next
        // cleanStaleStages() finds the new folder in place and tries the rename again.
        if ((err = mover.rename(fresh, db.sibling(backupName)))) {
            // The new folder is in place; the former one stays where it is, and the user is told.
            stage.keep();
            *backup = shownPath(fresh);
            return true;
        }
        syncFolder(db.parent);
        *backup = db.shownSibling(backupName);
        return true;
    }
    if (!isRetryableExchange(err))
        return failed(u"папка баз %1 не заменена новой"_s.arg(shownPath(db.shown)), err);

    // A file system without the exchange: two renames.
    if ((err = mover.rename(db.path(), db.sibling(backupName))))
        return failed(u"папка баз %1 не переименована в %2"_s.arg(shownPath(db.shown), db.shownSibling(backupName)), err);
    // Between the two renames there is no database folder. A kill at this point is undone by
    // cleanStaleStages(), which finds the backup under its recorded name and moves it back.
    if ((err = mover.rename(fresh, db.path()))) {
        const int back = mover.rename(db.sibling(backupName), db.path());
        if (back != 0) {
            stage.keep(); // its record lets the next import put the former folder back
            *error = u"новая папка баз не перенесена на место (%1), а прежняя не вернулась из %2 (%3)"_s.arg(
                systemReason(err), db.shownSibling(backupName), systemReason(back));
            return false;
        }
        // The former folder is back in place, so the stage may be removed with the new one.
        return failed(u"новая папка баз не перенесена на место %1"_s.arg(shownPath(db.shown)), err);
    }
    syncFolder(db.parent);
    // The new folder is installed, and the former one now has the backup name; it is deleted under
    // the same conditions as after an exchange.
    if (!keepFormer && carriedOverWhole(db.sibling(backupName), db.path()))
        QDir(db.sibling(backupName)).removeRecursively();
    else
        *backup = db.shownSibling(backupName);
    return true;
}

} // namespace importer
