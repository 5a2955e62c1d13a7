#pragma once
#include "platform/Dialogs.h"

class QWidget;

namespace platform {

// The desktop program's dialogs: QMessageBox and QInputDialog over the active window.
class QtDialogs final : public Dialogs
{
public:
    Answer message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                   std::optional<Answer> defaultButton = std::nullopt) override;
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &proposed,
                                 InputKind kind = InputKind::Text) override;
};

} // namespace platform
