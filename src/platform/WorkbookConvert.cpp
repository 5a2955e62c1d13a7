#include "platform/WorkbookConvert.h"

#include "platform/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>

namespace platform {

QString libreOfficeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

bool convertToXltx(const QString &source, const QString &target, QString *error, int timeoutMs)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Не удалось преобразовать «%1» в шаблон «%2»: %3").arg(source, target, reason);
        return false;
    };
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("файл не найден"));
    const QString soffice = libreOfficeProgram();
    if (soffice.isEmpty())
        return fail(QStringLiteral("не установлен LibreOffice"));
    QTemporaryDir work;
    if (!work.isValid())
        return fail(work.errorString());

    // A private profile: a running LibreOffice of the user neither blocks nor sees the run.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                      QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                      QStringLiteral("xltx"), QStringLiteral("--outdir"), work.filePath(QStringLiteral("out")),
                      QFileInfo(source).absoluteFilePath()});
    if (!p.waitForStarted())
        return fail(p.errorString());
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return fail(QStringLiteral("LibreOffice не ответил за отведённое время"));
    }
    const QString log = QString::fromLocal8Bit(p.readAll()).trimmed();
    const QString produced = work.filePath(QStringLiteral("out/") + QFileInfo(source).completeBaseName() + QStringLiteral(".xltx"));
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFile::exists(produced))
        return fail(log.isEmpty() ? QStringLiteral("LibreOffice не создал шаблон") : log);

    Workbook check;
    QString why;
    if (!check.open(produced, &why))
        return fail(why);
    QFile in(produced);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    const QByteArray bytes = in.readAll();
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return fail(QStringLiteral("не удалось создать папку"));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    if (out.write(bytes) != bytes.size()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        return fail(reason);
    }
    // QSaveFile::commit() reports success even when its last flush fails (a full disk, a file
    // size limit): flush first, so that a cut-off file never takes the name. The system's
    // reason is lost on the way up ("Unknown error"), so it is taken from errno.
    errno = 0;
    if (!out.flush()) {
        const QString reason = errno != 0 ? qt_error_string(errno) : out.errorString();
        out.cancelWriting();
        return fail(reason);
    }
    if (!out.commit())
        return fail(out.errorString());
    return true;
}

} // namespace platform
