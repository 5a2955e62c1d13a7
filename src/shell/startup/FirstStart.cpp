/*
 * Tells how many database files a data root has and fills an empty root through the command-line
 * program's own code. Creating an empty or demo root returns a result that is turned into a
 * Status; the import runs as a whole command writing to text streams. Its error stream passes
 * through a sink that reports each line as progress and keeps it, so that the reason for a failure
 * can be picked out afterwards. The last functions decide whether the folder has to be stored in
 * the settings.
 */
#include "shell/startup/FirstStart.h"

#include "cli/CliPaths.h"
#include "cli/DataRootCommands.h"
#include "cli/DemoContent.h"
#include "importer/ImportCommand.h"
#include "shell/startup/Startup.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

bool taken(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone; isSymLink() makes such
    // a path count as taken too.
    return info.exists() || info.isSymLink();
}

// What the command writes to its error stream, line by line as it comes: the progress while it
// runs, the reason at the end.
class LineSink : public QIODevice
{
public:
    explicit LineSink(std::function<void(const QString &)> onLine) : m_onLine(std::move(onLine))
    {
        // A QIODevice accepts writes only once it is open, so the sink opens itself.
        open(QIODevice::WriteOnly);
    }
    const QStringList &lines() const { return m_lines; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // A write may end in the middle of a line or of a multi-byte UTF-8 letter. Bytes therefore
        // wait here until their newline arrives, and only whole lines are decoded.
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
    // Searched from the end, so the last line with the prefix wins, and the lines after it are
    // kept as part of the reason. Without such a line the whole output is returned.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].startsWith(prefix))
            return (QStringList{lines[i].mid(prefix.size())} + lines.mid(i + 1)).join(u'\n').trimmed();
    }
    return lines.join(u'\n').trimmed();
}

Status fromWriteResult(const cli::WriteResult &written, const data::DataRoot &root)
{
    // The error carries the folder as the caller gave it, not its absolute form.
    if (!written.ok)
        return Error(written.message, root.folder);
    return {};
}

// The root with its folder taken as sebestoy-cli takes the folder it is given.
data::DataRoot withAbsoluteFolder(const data::DataRoot &root)
{
    data::DataRoot absolute = root;
    absolute.folder = cli::absoluteDataRoot(root.folder);
    return absolute;
}

} // namespace

DatabaseSet findDatabases(const data::DataRoot &root)
{
    int there = 0;
    for (data::DbFile file : {data::DbFile::Main, data::DbFile::Products, data::DbFile::BlList})
        there += taken(root.dbPath(file)) ? 1 : 0;
    // 1 or 2 files present make the set incomplete.
    return there == 0 ? DatabaseSet::None : there == 3 ? DatabaseSet::Complete : DatabaseSet::Incomplete;
}

bool offersFirstStart(const data::DataRoot &root)
{
    return !root.folder.isEmpty() && findDatabases(root) == DatabaseSet::None;
}

Status createEmptyRoot(const data::DataRoot &root)
{
    return fromWriteResult(cli::createEmptyDataRoot(withAbsoluteFolder(root)), root);
}

Status createDemoRoot(const data::DataRoot &root, const QDate &today)
{
    return fromWriteResult(cli::createDemoDataRoot(withAbsoluteFolder(root), cli::demo::kDefaultCodeOffset, today),
                           root);
}

Result<QString> importOldFiles(const data::DataRoot &root, const OldFilesImport &import)
{
    QStringList words{import.sourceFolder, root.folder};
    if (import.codeOffset)
        words << u"--offset"_s << QString::number(*import.codeOffset);
    QString report;
    QTextStream out(&report);
    // Declared before err, so that the device outlives the stream that writes to it.
    LineSink progress(import.progress);
    QTextStream err(&progress);
    const int code = importer::runImportCommand(words, out, err);
    out.flush();
    // QTextStream buffers what it writes to a device. Without this flush the closing lines, the
    // reason among them, could be missing from progress.lines().
    err.flush();
    if (code != 0)
        return Error(refusalText(progress.lines()), import.sourceFolder);
    return report.trimmed();
}

bool isDefaultDataRoot(const QString &folder, const QString &programFolder)
{
    // Compares cleaned path texts, so "D:/x/" equals "D:/x"; links are not resolved.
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
