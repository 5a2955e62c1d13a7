#include "shell/ui/DesktopStartup.h"

#include "platform/Dialogs.h"
#include "shell/startup/LegacyStartup.h"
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

} // namespace

std::optional<StartupResult> runStartup(const QStringList &arguments, const StartupOptions &options)
{
    const QString programFolder =
        options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.programFolder;
    InstanceLock lock = takeInstanceLock(options.lockFilePath.isEmpty() ? defaultLockFilePath() : options.lockFilePath);
    // A runtime folder that cannot hold a lock tells nothing of another copy.
    if (lock.heldByAnotherCopy && !userWantsASecondCopy())
        return std::nullopt;

    Result<StartupResult> started = startProgram(std::make_unique<SettingsStore>(), arguments.mid(1), programFolder);
    if (!started) {
        widgets::showErrorBox(started.error().text, u"Start_UP"_s, u"Main"_s, 0);
        return std::nullopt;
    }
    started->instanceLock = std::move(lock.file);
    // Transitional: the old cursor and app state, for the windows that still read them.
    if (!openLegacyConnections(*started))
        return std::nullopt;
    return std::move(started.value());
}

} // namespace shell
