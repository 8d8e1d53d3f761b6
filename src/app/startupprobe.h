#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

// For timing start-up from outside: with ZERURIRU4_QUIT_WHEN_SHOWN set, the program
// ends as soon as its window is on the screen.
inline bool quitWhenShownIfAsked(QWidget& window) {
    if (qEnvironmentVariableIsEmpty("ZERURIRU4_QUIT_WHEN_SHOWN"))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return true;
}
