#include "shell/ui/DesktopStartup.h"

#include "platform/Dialogs.h"
#include "shell/ui/FirstStartDialog.h"
#include "shell/widgets/ErrorBox.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

bool userWantsASecondCopy()
{
    return platform::dialogs().message(u"Ошибка"_s, u"Программа уже запущена! Продолжить загрузку дополнительнй копии?"_s,
                                       platform::Icon::Error, platform::Buttons::YesNo)
           == platform::Answer::Yes;
}

// A root without any database file: the offer to create it. False when the user quits it.
bool askFirstStart(const QStringList &words, const QString &programFolder, const StartupOptions &options)
{
    SettingsStore settings;
    const DataRootInForce here = dataRootInForce(settings, words, programFolder);
    if (!offersFirstStart(here.root))
        return true; // the start-up sees for itself what is there and what is not
    FirstStartDialog dialog(here, isDefaultDataRoot(here.root.folder, programFolder));
    dialog.setFolderChooser(options.chooseOldFilesFolder);
    dialog.setImporter(options.importOldFiles);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    rememberDataRoot(settings, here.root.folder, programFolder);
    return true;
}

} // namespace

std::optional<StartupResult> runStartup(const QStringList &arguments, const StartupOptions &options)
{
    const QString programFolder =
        options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.programFolder;
    InstanceLock lock = takeInstanceLock(options.lockFilePath.isEmpty() ? defaultLockFilePath() : options.lockFilePath);
    // A runtime folder that cannot hold a lock tells nothing of another copy.
    if (lock.heldByAnotherCopy && !userWantsASecondCopy())
        return std::nullopt;

    const QStringList words = arguments.mid(1);
    if (!askFirstStart(words, programFolder, options))
        return std::nullopt;
    Result<StartupResult> started = startProgram(std::make_unique<SettingsStore>(), words, programFolder);
    if (!started) {
        widgets::showErrorBox(started.error().text, u"Start_UP"_s, u"Main"_s, 0);
        return std::nullopt;
    }
    started->instanceLock = std::move(lock.file);
    return std::move(started.value());
}

} // namespace shell
