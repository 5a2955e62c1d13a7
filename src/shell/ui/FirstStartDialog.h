#pragma once
// The offer of a start on a data root without databases: create an empty root there, create the
// demo root, import the old Access files of a folder the user chooses, or quit. A choice that
// fails is told with its reason and the offer stays; one that succeeds closes the dialog
// (accepted), and the start-up goes on with the new root. Quitting rejects it.

#include "shell/startup/FirstStart.h"
#include "shell/startup/Startup.h"

#include <QDialog>

#include <functional>

class QSpinBox;

namespace shell {

class FirstStartDialog : public QDialog
{
    Q_OBJECT

public:
    // Asks for the folder of the old files; an empty text when the user cancels.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &startFolder)>;

    // `isDefaultRoot`: the root is the program's default one (it will not be stored).
    FirstStartDialog(const DataRootInForce &here, bool isDefaultRoot, QWidget *parent = nullptr);

    // The folder dialog in force; empty: the desktop's folder dialog.
    void setFolderChooser(FolderChooser chooser);
    // The import of old files; empty: shell::importOldFiles. It runs on a thread of its own.
    void setImporter(OldFilesImporter importer);

signals:
    // Before the import of old files begins, with the window that shows its progress.
    void importStarted(QWidget *progressWindow);

private:
    void createEmpty();
    void createDemo();
    void importOldFiles();
    // Closes the dialog on success; tells the failure and keeps the offer otherwise.
    void finish(const Status &done, const QString &whatFailed);

    DataRootInForce m_here;
    FolderChooser m_chooseFolder;
    OldFilesImporter m_import;
    QSpinBox *m_offset = nullptr;
};

} // namespace shell
