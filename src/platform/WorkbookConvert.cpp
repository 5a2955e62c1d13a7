/*
 * Turns workbooks into PDFs and spreadsheets into .xltx templates by running LibreOffice as a
 * child process and collecting the files it leaves. Both public functions find the program through
 * libreOfficeProgram(), hand their files to runConversion() and then look for the expected output
 * by name, since a run that ends well may still have produced nothing. The PDF path works in
 * batches, one run per folder, and reports per workbook. The template path handles one file and
 * puts it at the target only after it has been opened as a Workbook.
 */
#include "platform/WorkbookConvert.h"

#include "platform/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>

namespace platform {

QString libreOfficeProgram()
{
    // Being set is tested apart from being empty: a variable set to nothing means "no LibreOffice"
    // and must not fall through to the PATH search below.
    if (qEnvironmentVariableIsSet("SEBESTOY_SOFFICE")) {
        const QString named = qEnvironmentVariable("SEBESTOY_SOFFICE");
        return named.isEmpty() ? QString() : QStandardPaths::findExecutable(named);
    }
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

namespace {

// The PDF path for a workbook: its name with ".pdf", numbered when the name is taken.
QString freePdfPath(const QFileInfo &workbook)
{
    // completeBaseName() drops only the last suffix, so "plan.v2.xlsx" gives "plan.v2.pdf". When
    // that is taken the numbers start at 2: "plan.v2 (2).pdf", then "plan.v2 (3).pdf".
    const QDir dir = workbook.absoluteDir();
    const QString base = workbook.completeBaseName();
    QString candidate = dir.filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(base + QStringLiteral(" (%1).pdf").arg(n));
    return candidate;
}

// Runs soffice --convert-to `format` over the files into outDir, with the profile in
// profileDir (a running LibreOffice of the user neither blocks nor sees the run). Returns the
// process's complaint, or empty.
QString runConversion(const QString &soffice, const QString &format, const QStringList &files,
                      const QString &outDir, const QString &profileDir, int timeoutMs)
{
    QProcess p;
    // Merged, so that the readAll() after a non-zero exit code also holds what was written to
    // stderr.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The numbers print with the decimal comma whatever the user's locale is.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    p.setProcessEnvironment(env);
    // UserInstallation takes a URL, not a path, hence fromLocalFile(). The input files must come
    // last, after the options.
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileDir).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                     QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir};
    args += files;
    p.start(soffice, args);
    if (!p.waitForStarted())
        return QStringLiteral("LibreOffice не запустился: ") + p.errorString();
    // The limit covers the whole batch, not one file. After kill() the second wait lets the
    // process end before the caller's temporary folders are removed under it. The message shows
    // whole seconds: 60000 gives 60.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("LibreOffice не ответил за %1 с").arg(timeoutMs / 1000);
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("LibreOffice завершился аварийно");
    if (p.exitCode() != 0) {
        const QString log = QString::fromLocal8Bit(p.readAll()).trimmed();
        return QStringLiteral("LibreOffice завершился с кодом %1%2").arg(p.exitCode()).arg(log.isEmpty() ? QString() : QStringLiteral(": ") + log);
    }
    return QString();
}

} // namespace

PdfConversion convertToPdf(const QStringList &workbooks, int timeoutMs)
{
    // Each workbook of the input ends up in exactly one of the two lists, in input order. Without
    // LibreOffice all of them become failures and the flag tells the caller that the cause is
    // common to them.
    PdfConversion result;
    if (workbooks.isEmpty())
        return result;
    const QString soffice = libreOfficeProgram();
    if (soffice.isEmpty()) {
        result.noLibreOffice = true;
        for (const QString &w : workbooks)
            result.failures << QStringLiteral("%1: не установлен LibreOffice").arg(QDir::toNativeSeparators(w));
        return result;
    }
    // The default grows with the whole list, and each folder's run gets all of it: 3 workbooks
    // give 60000 + 3 * 20000 = 120000 ms per run.
    if (timeoutMs <= 0)
        timeoutMs = 60000 + 20000 * int(workbooks.size());

    // One profile serves all the runs, which follow one another and so never share it at the same
    // time.
    QTemporaryDir profile;
    // The folders in the order they first come; each is one run of LibreOffice.
    QStringList folders;
    for (const QString &w : workbooks) {
        const QString folder = QFileInfo(w).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    // Both maps are keyed by absolute file path, the same form the last loop uses to look each
    // workbook up again.
    QHash<QString, QString> produced; // workbook -> PDF, or failure text in failed
    QHash<QString, QString> failed;
    for (const QString &folder : std::as_const(folders)) {
        // A workbook listed twice is passed to LibreOffice once; the last loop then reports the
        // same PDF for both mentions.
        QStringList files;
        for (const QString &w : workbooks)
            if (QFileInfo(w).absolutePath() == folder && !files.contains(QFileInfo(w).absoluteFilePath()))
                files << QFileInfo(w).absoluteFilePath();
        // The scratch folder lies beside the workbooks, so moving a finished PDF out of it is
        // normally a rename within one file system. It is deleted with whatever is left in it at
        // the end of each pass.
        QTemporaryDir scratch(folder + QStringLiteral("/.pdf-XXXXXX"));
        QString problem;
        if (!profile.isValid())
            problem = profile.errorString();
        else if (!scratch.isValid())
            problem = QStringLiteral("не удалось создать временную папку: ") + scratch.errorString();
        else
            problem = runConversion(soffice, QStringLiteral("pdf"), files, scratch.path(), profile.path(), timeoutMs);
        // One bad workbook does not cost the others their PDFs: a problem of the run is charged
        // only to files that have no output, while a PDF that was made is still moved into place.
        for (const QString &file : std::as_const(files)) {
            const QFileInfo info(file);
            if (!QFileInfo::exists(file)) {
                failed.insert(file, QStringLiteral("файл не найден"));
                continue;
            }
            const QString made = scratch.path() + u'/' + info.completeBaseName() + QStringLiteral(".pdf");
            if (!problem.isEmpty() && !QFileInfo::exists(made)) {
                failed.insert(file, problem);
                continue;
            }
            // The run reported no problem and yet there is no PDF, so the file gets a reason of
            // its own.
            if (!QFileInfo::exists(made)) {
                failed.insert(file, QStringLiteral("LibreOffice не создал PDF"));
                continue;
            }
            // The free name is looked up just before the move. QFile::rename() refuses an existing
            // target, so a file that appears in between is kept and the workbook is listed as
            // failed.
            const QString target = freePdfPath(info);
            QFile moved(made);
            if (!moved.rename(target))
                failed.insert(file, moved.errorString());
            else
                produced.insert(file, target);
        }
    }
    for (const QString &w : workbooks) {
        const QString file = QFileInfo(w).absoluteFilePath();
        if (produced.contains(file))
            result.written << produced.value(file);
        else
            result.failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(w), failed.value(file));
    }
    return result;
}

bool convertToXltx(const QString &source, const QString &target, QString *error, int timeoutMs)
{
    // Returns false so that each exit can be written as "return fail(...)"; a null error only
    // drops the text.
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
    // Output and profile are separate subfolders of one temporary folder, so both disappear on
    // every return.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(work.errorString());

    const QString problem = runConversion(soffice, QStringLiteral("xltx"), {QFileInfo(source).absoluteFilePath()},
                                          work.filePath(QStringLiteral("out")), work.filePath(QStringLiteral("profile")),
                                          timeoutMs);
    // LibreOffice names its output after the source: "calc.xlt" is expected as "out/calc.xltx".
    const QString produced = work.filePath(QStringLiteral("out/") + QFileInfo(source).completeBaseName() + QStringLiteral(".xltx"));
    if (!problem.isEmpty())
        return fail(problem);
    if (!QFile::exists(produced))
        return fail(QStringLiteral("LibreOffice не создал шаблон"));

    // Proof that the template can be read comes before anything is done at the target, so a bad
    // conversion leaves an earlier template there as it was.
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
    // QSaveFile collects the bytes under a temporary name and takes the target's name only in
    // commit(); the returns before that leave an existing target alone.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    // A short write counts as a failure too. The reason is read first because cancelWriting() sets
    // an error of its own.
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
