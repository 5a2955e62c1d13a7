#include "shell/startup/FirstStart.h"

#include "cli/CliPaths.h"
#include "cli/DataRootCommands.h"
#include "cli/DefaultTemplates.h"
#include "cli/DemoContent.h"
#include "importer/ImportCommand.h"
#include "platform/WorkbookTemplates.h"
#include "shell/AppState.h"
#include "shell/startup/Startup.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// What the command writes to its error stream, line by line as it comes: the progress while it
// runs, the reason at the end.
class LineSink : public QIODevice
{
public:
    explicit LineSink(std::function<void(const QString &)> onLine) : m_onLine(std::move(onLine))
    {
        open(QIODevice::WriteOnly);
    }
    const QStringList &lines() const { return m_lines; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_pending.append(data, size);
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            m_lines.append(line);
            if (m_onLine)
                m_onLine(line);
        }
        return size;
    }

private:
    std::function<void(const QString &)> m_onLine;
    QByteArray m_pending;
    QStringList m_lines;
};

// The command's reason for refusing, without the progress lines before it.
QString refusalText(const QStringList &lines)
{
    static const QString prefix = u"Импорт не выполнен: "_s;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].startsWith(prefix))
            return (QStringList{lines[i].mid(prefix.size())} + lines.mid(i + 1)).join(u'\n').trimmed();
    }
    return lines.join(u'\n').trimmed();
}

// The default templates that `folder` lacks, each written whole beside it and then moved in;
// the ones there are left as they are.
Status addMissingTemplates(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return Error(u"Не удалось создать папку %1"_s.arg(QDir::toNativeSeparators(folder)), folder);
    QTemporaryDir stage(folder + u"/.sebestoy-templates-XXXXXX"_s);
    if (!stage.isValid())
        return Error(u"Не удалось создать временную папку в %1: %2"_s.arg(QDir::toNativeSeparators(folder), stage.errorString()),
                     folder);
    QString error;
    if (!cli::writeDefaultTemplates(stage.path(), &error))
        return Error(error, folder);
    for (const QString &name : platform::defaultTemplateNames()) {
        const QString target = folder + u'/' + name;
        if (!taken(target) && !QDir().rename(stage.path() + u'/' + name, target))
            return Error(u"Не удалось записать шаблон %1"_s.arg(QDir::toNativeSeparators(target)), target);
    }
    return {};
}

Status fromWriteResult(const cli::WriteResult &written, const data::DataRoot &root)
{
    if (!written.ok)
        return Error(written.message, root.folder);
    return {};
}

} // namespace

DatabaseSet findDatabases(const data::DataRoot &root)
{
    int there = 0;
    for (data::DbFile file : {data::DbFile::Main, data::DbFile::Products, data::DbFile::BlList})
        there += taken(root.dbPath(file)) ? 1 : 0;
    return there == 0 ? DatabaseSet::None : there == 3 ? DatabaseSet::Complete : DatabaseSet::Incomplete;
}

bool offersFirstStart(const data::DataRoot &root)
{
    return !root.folder.isEmpty() && findDatabases(root) == DatabaseSet::None;
}

// The writers of sebestoy-cli take the names in force from the app state, filled from the
// settings exactly as for the command.
Status createEmptyRoot(const data::DataRoot &root)
{
    cli::readPathsForCli(root.folder);
    return fromWriteResult(cli::createEmptyDataRoot(appState().dataRoot), root);
}

Status createDemoRoot(const data::DataRoot &root, const QDate &today)
{
    cli::readPathsForCli(root.folder);
    return fromWriteResult(cli::createDemoDataRoot(appState().dataRoot, cli::demo::kDefaultCodeOffset, today), root);
}

Result<QString> importOldFiles(const data::DataRoot &root, const OldFilesImport &import)
{
    QStringList words{import.sourceFolder, root.folder};
    if (import.codeOffset)
        words << u"--offset"_s << QString::number(*import.codeOffset);
    QString report;
    QTextStream out(&report);
    LineSink progress(import.progress);
    QTextStream err(&progress);
    const int code = importer::runImportCommand(words, out, err);
    out.flush();
    err.flush();
    if (code != 0)
        return Error(refusalText(progress.lines()), import.sourceFolder);

    // The command says that the templates are still missing; they are not any more.
    const QString templates = root.templatesPath();
    const Status added = addMissingTemplates(templates);
    QStringList lines = report.trimmed().split(u'\n');
    lines.removeIf([&](const QString &line) { return line.contains(QDir::toNativeSeparators(templates)); });
    if (!added)
        lines << u"Шаблоны документов не записаны: %1"_s.arg(added.error().text);
    return lines.join(u'\n');
}

bool isDefaultDataRoot(const QString &folder, const QString &programFolder)
{
    return QDir::cleanPath(folder) == QDir::cleanPath(defaultDataRoot(programFolder));
}

bool rememberDataRoot(SettingsStore &settings, const QString &folder, const QString &programFolder)
{
    if (isDefaultDataRoot(folder, programFolder))
        return false;
    if (settings.hasDataRootFolder() && QDir::cleanPath(settings.dataRootFolder(QString())) == QDir::cleanPath(folder))
        return false;
    settings.setDataRootFolder(folder);
    return true;
}

} // namespace shell
