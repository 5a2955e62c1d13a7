#pragma once
// The workbook templates of a data root (calc.xltx, menucalc.xltx, and any a site adds): the
// files of its templates folder, or, on a server, the rows of the program's templates table, so
// that every kitchen prints the same forms.

#include "data/Database.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace data {

class TemplateRepository
{
public:
    // The templates in `folder`.
    explicit TemplateRepository(QString folder);
    // The templates stored on a server, in its program schema.
    explicit TemplateRepository(Database &program);
    ~TemplateRepository();

    bool onServer() const { return m_db != nullptr; }

    // Every template's file name, sorted.
    shell::Result<QStringList> names();
    // The bytes of one template; an error naming it when there is none.
    shell::Result<QByteArray> read(const QString &name);
    // Stores a template (a new one or in place of the old), whole or not at all.
    shell::Status write(const QString &name, const QByteArray &content);

    // A folder holding every template as a file, for the workbook writers that open files:
    // the templates folder itself, or for a server a private temporary folder written afresh
    // from the server on every call (another user may have changed a template).
    shell::Result<QString> localFolder();

private:
    Database *m_db = nullptr;
    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_copies;
};

} // namespace data
