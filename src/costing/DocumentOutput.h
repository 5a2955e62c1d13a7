#pragma once
// Where the filled workbooks go and how they reach the user. A workbook is saved into the output
// folder under a name that tells what it holds, never over an existing file, and then opened with
// the desktop's default program, unless opening is switched off (setting or environment).
// One export command is one session: StartExcel begins it, ShowExcel ends it and opens what it
// wrote (the folder instead when the command wrote more than five workbooks).

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace costing {

// Section Documents.
inline QString outputFolderKey() { return QStringLiteral("Output_Folder"); }
inline QString openDocumentsKey() { return QStringLiteral("Open_Documents"); } // "True"/"False"
// SEBESTOY_NO_OPEN=1 switches opening off for tests and batch runs.
inline const char *noOpenEnvironment() { return "SEBESTOY_NO_OPEN"; }

// The user's documents folder + "/Себестой".
QString defaultOutputFolder();
// The setting, else the default; a relative setting is taken from the data root.
QString outputFolder();
// A folder that replaces the setting for the rest of the run (the command line's --to);
// empty: the setting again. Returns the previous one.
QString setOutputFolderOverride(const QString &folder);
bool openingEnabled();

// A text made fit to stand inside a file name: no path separators, no characters the file
// systems refuse, no control characters, no leading or trailing blanks or dots, at most
// 120 characters; "_" when nothing is left.
QString safeFileNamePart(const QString &text);
// "Калькуляция - <dish> - <dd.mm.yyyy>.xlsx", "Меню - <variant> - <dd.mm.yyyy>.xlsx" and, for
// all cards in one workbook, "Калькуляции - <point of sale> - <dd.mm.yyyy>.xlsx".
QString cardFileName(const QString &dish, const QDate &date);
QString menuFileName(const QString &variant, const QDate &date);
QString cardsBookFileName(const QString &pointOfSale, const QDate &date);
// folder/fileName, or with " (2)", " (3)", ... before the extension when that file exists or
// its name is in `taken`.
QString uniqueFilePath(const QString &folder, const QString &fileName, const QStringList &taken = {});

// What to open after a command: each file, or the folder when there are more than five.
struct OpenPlan
{
    QStringList files;
    QString folder;
};
OpenPlan planOpening(const QStringList &written, const QString &folder);

// The workbooks one export command writes.
class ExportSession
{
public:
    // Resolves and creates the output folder; false (after a message) when that is impossible.
    bool begin();
    bool isActive() const { return m_active; }
    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const { return m_folder; }

    // A free path in the folder for a new workbook of that name; reserved until the session ends.
    QString reservePath(const QString &fileName);
    void addWritten(const QString &path) { m_written << path; }
    const QStringList &written() const { return m_written; }
    // What finish() opens instead of everything written (the PDFs of a PDF export).
    void openInstead(const QStringList &files) { m_toOpen = files; }
    // True the first time `problem` is named in this session: a command says a thing once.
    bool firstReport(const QString &problem);

    // Opens what was written as planOpening says (when opening is enabled) and ends the session;
    // written() stays readable until the next begin().
    void finish();

private:
    bool m_active = false;
    QString m_folder;
    QStringList m_reserved;
    QStringList m_written;
    QStringList m_toOpen;
    QStringList m_reported;
};

// The program-wide session, replaced by every StartExcel.
ExportSession &excelSession();
// Starts a new session in the output folder; false (after its message) when the folder cannot
// be made, and the command then ends without a workbook.
bool StartExcel();
// Ends the current session: the written workbooks are opened.
void ShowExcel();

// The way files and folders are opened; QDesktopServices by default. Tests record instead.
using DocumentOpener = std::function<void(const QString &path)>;
DocumentOpener setDocumentOpener(DocumentOpener opener);

} // namespace costing
