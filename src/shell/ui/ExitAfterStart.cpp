#include "shell/ui/ExitAfterStart.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <chrono>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// Watches the events of every widget for the first paint inside the main window; the line is
// written after that paint has ended (the window is painted and flushed in one go).
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget &window, const QElapsedTimer &sinceMain)
        : QObject(&window), m_window(&window), m_sinceMain(sinceMain)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void report()
    {
        // steady_clock is CLOCK_MONOTONIC, the clock a script reads as time.monotonic().
        const double monotonicMs
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
        QTextStream(stderr) << u"main window shown: "_s << QString::number(m_sinceMain.nsecsElapsed() / 1e6, 'f', 1)
                            << u" ms since main began; monotonic clock "_s << QString::number(monotonicMs, 'f', 1)
                            << u" ms"_s << Qt::endl;
        QCoreApplication::exit(0);
    }

    QWidget *m_window;
    QElapsedTimer m_sinceMain;
};

} // namespace

void exitAfterFirstPaintIfAsked(QWidget &mainWindow, const QElapsedTimer &sinceMain)
{
    if (qEnvironmentVariable("SEBESTOY_EXIT_AFTER_START") != u"1"_s)
        return;
    new FirstPaintWatch(mainWindow, sinceMain);
}

} // namespace shell
