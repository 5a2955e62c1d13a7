#pragma once
// Where a window says what a command did, in a line the user reads without clicking anything
// away («Сохранено: 3 варианта, 42 блюда»): the main window's status bar. A window reaches it
// through widgets::showStatusMessage, without knowing the main window.

#include <QString>

namespace shell {

class StatusMessages
{
public:
    virtual ~StatusMessages() = default;
    virtual void showStatusMessage(const QString &text) = 0;
};

} // namespace shell
