#include "platform/WorkbookTemplates.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstddef>

namespace platform::defaulttemplates {
extern const unsigned char calc[];
extern const std::size_t calc_size;
extern const unsigned char menucalc[];
extern const std::size_t menucalc_size;
} // namespace platform::defaulttemplates

namespace platform {

QStringList defaultTemplateNames()
{
    return {QStringLiteral("calc.xltx"), QStringLiteral("menucalc.xltx")};
}

QByteArray defaultTemplate(const QString &name)
{
    using namespace defaulttemplates;
    if (name == u"calc.xltx")
        return QByteArray::fromRawData(reinterpret_cast<const char *>(calc), qsizetype(calc_size));
    if (name == u"menucalc.xltx")
        return QByteArray::fromRawData(reinterpret_cast<const char *>(menucalc), qsizetype(menucalc_size));
    return QByteArray();
}

namespace {

bool failWriting(const QString &destPath, const QString &reason, QString *error)
{
    if (error)
        *error = QStringLiteral("Не удалось записать шаблон «%1»: %2").arg(destPath, reason);
    return false;
}

} // namespace

bool writeDefaultTemplate(const QString &name, const QString &destPath, QString *error)
{
    const QByteArray data = defaultTemplate(name);
    if (data.isEmpty())
        return failWriting(destPath, QStringLiteral("нет шаблона с именем %1").arg(name), error);
    return writeTemplateFile(data, destPath, error);
}

bool writeTemplateFile(const QByteArray &data, const QString &destPath, QString *error)
{
    auto fail = [&](const QString &reason) { return failWriting(destPath, reason, error); };
    if (!QDir().mkpath(QFileInfo(destPath).absolutePath()))
        return fail(QStringLiteral("не удалось создать папку"));
    QSaveFile f(destPath);
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    if (f.write(data) != data.size()) {
        const QString reason = f.errorString();
        f.cancelWriting();
        return fail(reason);
    }
    // QSaveFile::commit() reports success even when its last flush fails (a full disk, a file
    // size limit): flush first, so that a cut-off file never takes the name. The system's
    // reason is lost on the way up ("Unknown error"), so it is taken from errno.
    errno = 0;
    if (!f.flush()) {
        const QString reason = errno != 0 ? qt_error_string(errno) : f.errorString();
        f.cancelWriting();
        return fail(reason);
    }
    if (!f.commit())
        return fail(f.errorString());
    return true;
}

} // namespace platform
