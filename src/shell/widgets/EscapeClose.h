#pragma once
// Esc closes a child window (its frame in the main window goes with it), once no control of the
// window took the key for itself (an open list, a cell being edited, a search text) and the
// window has no edit in progress. A window that asks before it closes still asks.

#include <QObject>

#include <functional>

class QWidget;

namespace widgets {

class EscapeClose : public QObject
{
    Q_OBJECT

public:
    // True while the window holds an edit that Esc must not throw away.
    using EditInProgress = std::function<bool()>;

    // Owned by `window`.
    static EscapeClose *install(QWidget *window, EditInProgress editInProgress = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EscapeClose(QWidget *window, EditInProgress editInProgress);

    QWidget *m_window;
    EditInProgress m_editInProgress;
};

} // namespace widgets
