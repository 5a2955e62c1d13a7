/*
 * Builds a short list of places where the reader program may lie and returns the first that is an
 * executable file. The error text is put together only when none of them fits, and its ending
 * depends on whether the path came from the environment.
 */
#include "importer/ReaderProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace importer {

namespace {

const QString kReaderName = u"sebestoy-mdb-reader"_s;

QString programFolder()
{
    // applicationDirPath() needs an application object; without one the folder comes from the
    // /proc link to the running program.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Drops the last part of the path: /usr/bin/app gives /usr/bin.
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath().section(u'/', 0, -2);
}

bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString mdbReaderProgram(QString *error)
{
    const QString fromEnvironment = qEnvironmentVariable(kMdbReaderVariable);
    QStringList candidates;
    // A path from the environment is the only candidate, so a wrong one is reported and not
    // silently replaced by an installed reader.
    if (!fromEnvironment.isEmpty()) {
        candidates << fromEnvironment;
    } else {
        const QDir folder(programFolder());
        // For a program in /usr/bin the second candidate is in /usr/lib/sebestoy.
        candidates << folder.filePath(kReaderName)
                   << QDir::cleanPath(folder.filePath(u"../lib/sebestoy/"_s + kReaderName));
    }
    for (const QString &path : candidates) {
        if (isProgram(path))
            return path;
    }
    QStringList shown;
    for (const QString &path : candidates)
        shown << QDir::toNativeSeparators(path);
    *error = u"не найдена программа чтения файлов Access %1 (искали: %2)"_s.arg(kReaderName, shown.join(u", "_s));
    *error += fromEnvironment.isEmpty()
        ? u" — программа установлена не полностью, переустановите её"_s
        : u" — путь к ней задан переменной окружения %1"_s.arg(QLatin1StringView(kMdbReaderVariable));
    return {};
}

} // namespace importer
