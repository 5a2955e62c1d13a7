/*
 * Serves templates from one of two stores, fixed by the constructor: a folder while m_db is null,
 * otherwise a table reached through m_db. Listing, reading and writing each branch on that
 * pointer. localFolder() joins the two worlds by copying the table's rows into a temporary folder
 * owned by m_copies, so the path it returns for a server is good only as long as the repository
 * lives.
 */
#include "data/TemplateRepository.h"

#include "data/ServerSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace data {

namespace {

// A template is a file of the folder: no path, nothing hidden.
bool isPlainName(const QString &name)
{
    // Both separators are refused on every system, so "../x" and "a\b" fail; the leading dot also
    // rules out "." and "..".
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.');
}

shell::Status writeFile(const QString &path, const QByteArray &content)
{
    // QSaveFile writes to a temporary file and puts it in place of the target only in commit(). If
    // any step fails, the old template stays as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit())
        return shell::Error(u"Не удалось записать шаблон «%1»: %2"_s.arg(path, f.errorString()), path);
    return {};
}

} // namespace

TemplateRepository::TemplateRepository(QString folder) : m_folder(std::move(folder)) {}

// Only the address is kept, so the Database must outlive the repository.
TemplateRepository::TemplateRepository(Database &program) : m_db(&program) {}

// Destroying m_copies deletes the temporary folder together with the copies in it.
TemplateRepository::~TemplateRepository() = default;

shell::Result<QStringList> TemplateRepository::names()
{
    QStringList out;
    if (m_db) {
        if (auto s = m_db->select(u"SELECT name FROM %1 ORDER BY name"_s.arg(m_db->table(serverTables::kTemplates)), {},
                                  [&](const Database::Row &r) { out << r.text(0); });
            !s)
            return s.error();
        return out;
    }
    // A missing folder gives an empty list, not an error. Hidden files are left out, in keeping
    // with isPlainName().
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &f : files)
        out << f.fileName();
    return out;
}

shell::Result<QByteArray> TemplateRepository::read(const QString &name)
{
    if (m_db) {
        auto v = m_db->scalar(u"SELECT content FROM %1 WHERE name = ?"_s.arg(m_db->table(serverTables::kTemplates)),
                              {name});
        if (!v)
            return v.error();
        // An invalid value means that no row has this name, which is an error here just as a
        // missing file is below.
        if (!v->isValid())
            return shell::Error(u"На сервере нет шаблона «%1»."_s.arg(name), name);
        return v->toByteArray();
    }
    const QString path = m_folder + u'/' + name;
    QFile f(path);
    // The name is tested first, so a name such as "../x" is never opened.
    if (!isPlainName(name) || !f.open(QIODevice::ReadOnly))
        return shell::Error(u"Не удалось прочитать шаблон «%1»: %2"_s.arg(path, f.errorString()), path);
    return f.readAll();
}

shell::Status TemplateRepository::write(const QString &name, const QByteArray &content)
{
    // Checked for the server as well: localFolder() skips rows whose names are not plain, so such
    // a template would never reach the workbook writers.
    if (!isPlainName(name))
        return shell::Error(u"«%1» — не имя файла шаблона."_s.arg(name), name);
    if (m_db) {
        // Insert or replace in one statement; ON CONFLICT (name) relies on a unique constraint on
        // that column.
        auto n = m_db->exec(u"INSERT INTO %1 (name, content) VALUES (?, ?)"
                            " ON CONFLICT (name) DO UPDATE SET content = excluded.content"_s.arg(
                                m_db->table(serverTables::kTemplates)),
                            {name, content});
        if (!n)
            return n.error();
        return {};
    }
    if (!QDir().mkpath(m_folder))
        return shell::Error(u"Не удалось создать папку шаблонов «%1»."_s.arg(m_folder), m_folder);
    return writeFile(m_folder + u'/' + name, content);
}

shell::Result<QString> TemplateRepository::localFolder()
{
    if (!m_db)
        return m_folder;
    if (!m_copies) {
        m_copies = std::make_unique<QTemporaryDir>();
        if (!m_copies->isValid()) {
            const QString reason = m_copies->errorString();
            // Dropped so that the next call tries again instead of taking the invalid folder for a
            // ready one.
            m_copies.reset();
            return shell::Error(u"Не удалось создать временную папку для шаблонов: "_s + reason);
        }
    }
    // Rows are collected first, so no file is touched unless the whole select succeeded.
    QList<QPair<QString, QByteArray>> stored;
    if (auto s = m_db->select(u"SELECT name, content FROM %1"_s.arg(m_db->table(serverTables::kTemplates)), {},
                              [&](const Database::Row &r) { stored.append({r.text(0), r.value(1).toByteArray()}); });
        !s)
        return s.error();
    for (const auto &[name, content] : std::as_const(stored)) {
        if (!isPlainName(name))
            continue;
        if (auto s = writeFile(m_copies->filePath(name), content); !s)
            return s.error();
    }
    return m_copies->path();
}

} // namespace data
