/*
 * Builds a data root out of sight and puts it in place only when complete. writeDataRoot first
 * refuses if a database file is already there, then makes a temporary stage folder on the target's
 * file system, where buildDatabases creates, sets up and fills the three files and
 * writeDefaultTemplates adds the workbooks. A target folder that does not exist yet receives the
 * stage in one rename; one that exists is merged entry by entry through Installer, which can undo
 * its moves. The database connections live only inside buildDatabases, so they are closed before
 * anything moves.
 */
#include "cli/DataRootWriter.h"

#include "cli/DefaultTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
// too: a dangling link also counts as taken.
bool pathTaken(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// One SQLite file of the stage, open for the life of the object.
class StageFile
{
public:
    // Qt finds connections by name, and adding one under a used name replaces the old one. The
    // counter keeps the three files of a build apart, for example sebestoy-cli-1 to sebestoy-cli-3
    // in the first build of a process.
    StageFile() : m_name(u"sebestoy-cli-%1"_s.arg(++s_counter)) {}
    ~StageFile()
    {
        m_database.reset(); // its statements go before the connection
        if (QSqlDatabase::contains(m_name)) {
            {
                // This handle must go out of scope before removeDatabase(), which otherwise finds
                // the connection still in use. The false keeps database() from opening the file
                // again.
                QSqlDatabase db = QSqlDatabase::database(m_name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(m_name);
        }
    }
    StageFile(const StageFile &) = delete;
    StageFile &operator=(const StageFile &) = delete;

    // `shown`: the file as the user will find it (not the temporary folder it is built in).
    bool open(const QString &path, const QString &shown, QString *error)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = u"Не удалось создать файл базы данных %1: %2"_s.arg(QDir::toNativeSeparators(shown),
                                                                         db.lastError().text());
            return false;
        }
        // Only a successful open sets m_database, so database() may be called only after open()
        // returned true. After a failed open the connection is still registered, and the
        // destructor removes it.
        m_database = data::Database::adopt(db, shown);
        return true;
    }
    data::Database &database() { return *m_database; }

private:
    static inline int s_counter = 0;
    QString m_name;
    std::unique_ptr<data::Database> m_database;
};

// Moves the stage into the existing data root entry by entry: a folder that is not there yet
// is moved whole, one that is there is entered. Files never replace files; an existing
// template stays (listed in `kept`), an existing database file is an error.
class Installer
{
public:
    Installer(QString templatesRoot) : m_templatesRoot(std::move(templatesRoot)) {}

    // Recursive: if the templates folder already holds calc.xltx, the folder is entered, calc.xltx
    // goes to `kept` and menucalc.xltx is moved in. On failure the entries moved earlier stay
    // until the caller runs rollback().
    bool move(const QString &from, const QString &to, QString *error)
    {
        const QFileInfo src(from);
        if (!pathTaken(to)) {
            const QString parent = QFileInfo(to).absolutePath();
            if (!QDir().mkpath(parent)) {
                *error = u"Не удалось создать папку %1"_s.arg(QDir::toNativeSeparators(parent));
                return false;
            }
            if (!QDir().rename(from, to)) {
                *error = u"Не удалось перенести %1 в %2"_s.arg(QDir::toNativeSeparators(from),
                                                              QDir::toNativeSeparators(to));
                return false;
            }
            // Only the top of a moved tree is recorded; rollback() removes it with everything
            // below.
            m_created.append(to);
            return true;
        }
        const QFileInfo dst(to);
        if (src.isDir() && dst.isDir()) {
            const QStringList entries = QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString &e : entries) {
                if (!move(from + u'/' + e, to + u'/' + e, error))
                    return false;
            }
            return true;
        }
        // The stage's copy of a kept template stays behind and goes away with the temporary
        // folder.
        if (src.isFile() && dst.isFile() && isTemplate(to)) {
            m_kept.append(to);
            return true;
        }
        *error = u"Файл уже существует: %1\nПерезапись запрещена."_s.arg(QDir::toNativeSeparators(to));
        return false;
    }

    // Removes what was moved in so far, newest first.
    void rollback()
    {
        for (qsizetype i = m_created.size() - 1; i >= 0; --i) {
            const QString &p = m_created[i];
            if (QFileInfo(p).isDir())
                QDir(p).removeRecursively();
            else
                QFile::remove(p);
        }
        m_created.clear();
    }

    QStringList kept() const { return m_kept; }

private:
    // The comparison is textual, so both paths must be spelled alike. The added slash keeps a
    // sibling out: with /d/templates as the root, /d/templates-old/a.xltx is no match.
    bool isTemplate(const QString &path) const { return path.startsWith(m_templatesRoot + u'/'); }

    QString m_templatesRoot;
    QStringList m_created;
    QStringList m_kept;
};

WriteResult refusal(const QString &message)
{
    WriteResult r;
    r.refused = true;
    r.message = message;
    return r;
}

WriteResult failure(const QString &message)
{
    WriteResult r;
    r.message = message;
    return r;
}

// Creates the three files of `root` with their tables in `dbFolder` and fills them; the
// messages name the files in the root's own database folder.
bool buildDatabases(const data::DataRoot &root, const QString &dbFolder, int codeOffset, const FillFn &fill,
                    QString *error)
{
    const data::DbFile order[] = {data::DbFile::Main, data::DbFile::Products, data::DbFile::BlList};
    // Closed by their destructors on every return, so no file of the stage is still open when the
    // caller renames it or, after an error, deletes it.
    StageFile files[3];
    for (int i = 0; i < 3; ++i) {
        const QString &name = root.files.of(order[i]);
        if (!files[i].open(dbFolder + u'/' + name, root.dbPath(order[i]), error))
            return false;
    }
    // dbs holds references into `files`, so `fill` must not keep it past the call. The sequence is
    // that of `order`: main, products, recipe-base list.
    StageDatabases dbs{files[0].database(), files[1].database(), files[2].database(), root.tables, codeOffset};
    for (int i = 0; i < 3; ++i) {
        if (const shell::Status created = data::createSchema(files[i].database(), order[i], dbs.names); !created) {
            *error = u"Не удалось создать таблицы в %1: %2"_s.arg(root.files.of(order[i]), created.error().text);
            return false;
        }
    }
    if (const shell::Status written = data::writeCodeOffset(dbs.recipes, codeOffset); !written) {
        *error = u"Не удалось записать смещение кодировки в %1: %2"_s.arg(root.files.recipeBases, written.error().text);
        return false;
    }
    // An empty function tests false; the root then has just its tables and the offset. Otherwise
    // `fill` runs last and finds both in place.
    if (fill) {
        if (const shell::Status filled = fill(dbs); !filled) {
            *error = filled.error().text;
            return false;
        }
    }
    return true;
}

} // namespace

QStringList databasePaths(const data::DataRoot &root)
{
    return {root.dbPath(data::DbFile::Main), root.dbPath(data::DbFile::Products), root.dbPath(data::DbFile::BlList)};
}

// Works in place, without a stage. If one template fails, those written before it stay, and
// another run adds only the rest.
WriteResult addMissingTemplatesToDataRoot(const data::DataRoot &root)
{
    for (const QString &t : databasePaths(root)) {
        if (!QFileInfo(t).isFile())
            return refusal(u"Нет файла базы данных %1: корень данных не полон, шаблоны не добавлены."_s.arg(
                QDir::toNativeSeparators(t)));
    }
    WriteResult r;
    QString error;
    if (!addMissingTemplates(root.templatesPath(), &r.addedTemplates, &error))
        return failure(error + u"\nФайлы баз не тронуты."_s);
    if (r.addedTemplates.isEmpty())
        return refusal(u"Корень данных %1 уже создан: файлы баз и шаблоны на месте. Ничего не изменено."_s.arg(
            QDir::toNativeSeparators(root.folder)));
    r.ok = true;
    return r;
}

WriteResult writeDataRoot(const data::DataRoot &root, int codeOffset, const FillFn &fill)
{
    const QString &dataRoot = root.folder;
    const QFileInfo rootInfo(dataRoot);
    if (rootInfo.exists() && !rootInfo.isDir())
        return refusal(u"Путь %1 занят файлом, а не папкой; ничего не изменено."_s.arg(
            QDir::toNativeSeparators(dataRoot)));

    const QStringList targets = databasePaths(root);
    for (const QString &t : targets) {
        if (pathTaken(t))
            return refusal(u"Файл базы данных уже существует: %1\nПерезапись запрещена; ничего не изменено."_s.arg(
                QDir::toNativeSeparators(t)));
    }

    // The stage lies beside the target (same file system), so that moving it in is a rename.
    const bool merge = rootInfo.exists();
    const QString parent = rootInfo.absolutePath();
    if (!merge && !QDir().mkpath(parent))
        return failure(u"Не удалось создать папку %1"_s.arg(QDir::toNativeSeparators(parent)));
    // For a new root /srv/food the stage is /srv/.food-stage- plus six random characters; an
    // existing root holds the stage inside itself.
    const QString stageTemplate = merge ? dataRoot + u"/.sebestoy-stage-XXXXXX"_s
                                        : parent + u"/."_s + rootInfo.fileName() + u"-stage-XXXXXX"_s;
    // Its destructor deletes the folder, so each early return below also clears away the
    // half-built stage.
    QTemporaryDir stage(stageTemplate);
    if (!stage.isValid())
        return failure(u"Не удалось создать временную папку рядом с %1: %2"_s.arg(
            QDir::toNativeSeparators(dataRoot), stage.errorString()));

    // A new root is built one level down: the temporary folder itself is private (0700), a
    // folder made inside it gets the user's usual permissions.
    const QString stageRoot = merge ? stage.path() : stage.path() + u"/root"_s;
    const QString stageDb = stageRoot + u'/' + root.dbSubfolder;
    const QString stageTemplates = stageRoot + u'/' + root.templatesSubfolder;
    if (!QDir().mkpath(stageRoot) || !QDir().mkpath(stageDb) || !QDir().mkpath(stageTemplates))
        return failure(u"Не удалось создать папки во временной папке %1"_s.arg(QDir::toNativeSeparators(stage.path())));

    QString error;
    if (!buildDatabases(root, stageDb, codeOffset, fill, &error))
        return failure(error);
    if (!writeDefaultTemplates(stageTemplates, &error))
        return failure(error);

    // Someone may have created a file meanwhile: check again right before moving in.
    for (const QString &t : targets) {
        if (pathTaken(t))
            return refusal(u"Файл базы данных уже существует: %1\nПерезапись запрещена; ничего не изменено."_s.arg(
                QDir::toNativeSeparators(t)));
    }

    WriteResult result;
    if (!merge) {
        if (!QDir().rename(stageRoot, dataRoot))
            return failure(u"Не удалось перенести %1 в %2"_s.arg(QDir::toNativeSeparators(stageRoot),
                                                                  QDir::toNativeSeparators(dataRoot)));
    } else {
        // cleanPath() drops double and trailing slashes, giving the prefix in the plain form that
        // isTemplate() compares with.
        Installer installer(QDir::cleanPath(root.templatesPath()));
        const QStringList entries = QDir(stageRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &e : entries) {
            if (!installer.move(stageRoot + u'/' + e, dataRoot + u'/' + e, &error)) {
                // Takes back only what this run moved in; files that were in the root before are
                // not in its list.
                installer.rollback();
                return failure(error + u"\nНичего не изменено."_s);
            }
        }
        result.keptTemplates = installer.kept();
    }
    result.ok = true;
    return result;
}

} // namespace cli
