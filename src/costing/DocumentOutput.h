#pragma once
// Where the filled workbooks go and how they reach the user. A workbook is saved into the output
// folder under a name that tells what it holds, never over an existing file, and then opened with
// the desktop's default program, unless opening is switched off (setting or environment).
// Each export command owns one session: begin() makes the folder, finish() opens what it wrote
// (the folder instead when the command wrote more than five workbooks).

#include "shell/Result.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace shell {
class SettingsStore;
}

namespace costing {

// SEBESTOY_NO_OPEN=1 switches opening off for tests and batch runs.
inline const char *noOpenEnvironment() { return "SEBESTOY_NO_OPEN"; }

// The user's documents folder + "/Себестой".
QString defaultOutputFolder();
// Documents/Output_Folder, else the default; a relative setting is taken from the data root.
QString outputFolder(const shell::SettingsStore &settings, const QString &dataRootFolder);
// Documents/Open_Documents, unless SEBESTOY_NO_OPEN=1.
bool openingEnabled(const shell::SettingsStore &settings);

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
QString uniqueFilePath(const QString &folder, const QString &fileName, const QSet<QString> &taken = {});

// What to open after a command: each file, or the folder when there are more than five.
struct OpenPlan
{
    QStringList files;
    QString folder;
};
OpenPlan planOpening(const QStringList &written, const QString &folder);

// The way files and folders are opened.
using DocumentOpener = std::function<void(const QString &path)>;
// With the desktop's default program (QDesktopServices).
void openWithDesktop(const QString &path);

// The workbooks one export command writes.
class ExportSession
{
public:
    // Writes into `folder`; finish() opens through `opener`, nothing when it is empty.
    ExportSession(QString folder, DocumentOpener opener);

    // Makes the output folder; an error naming it when that is impossible.
    shell::Status begin();
    bool isActive() const { return m_active; }
    const QString &folder() const { return m_folder; }

    // A free path in the folder for a new workbook of that name; reserved until the session ends.
    QString reservePath(const QString &fileName);
    void addWritten(const QString &path) { m_written << path; }
    // What finish() opens instead of everything written (the PDFs of a PDF export).
    void openInstead(const QStringList &files) { m_toOpen = files; }

    // Opens what was written as planOpening says and ends the session.
    void finish();

private:
    QString m_folder;
    DocumentOpener m_opener;
    bool m_active = false;
    QSet<QString> m_reserved; // a set: an export of a thousand cards asks it a thousand times
    QStringList m_written;
    QStringList m_toOpen;
};

} // namespace costing
