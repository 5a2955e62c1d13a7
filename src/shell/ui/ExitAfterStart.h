#pragma once
// For timing the start-up from outside: with SEBESTOY_EXIT_AFTER_START=1 in the environment the
// program quits as soon as its main window has been painted for the first time, after one line
// on standard error:
//   main window shown: <ms> ms since main began; monotonic clock <ms> ms
// The second figure is the system's monotonic clock (CLOCK_MONOTONIC), so that a script that
// noted the same clock before it started the process gets the time from the process start.
// Without the variable nothing happens.

#include <QElapsedTimer>

class QWidget;

namespace shell {

void exitAfterFirstPaintIfAsked(QWidget &mainWindow, const QElapsedTimer &sinceMain);

} // namespace shell
