#pragma once
// The hourglass over long synchronous work, for as long as the object lives. Without a GUI
// application (the command line) it does nothing.

namespace widgets {

class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_on = false;
};

} // namespace widgets
