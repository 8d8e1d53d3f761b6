#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <functional>

// For timing start-up from outside: with ZERURIRU4_QUIT_WHEN_SHOWN set, the program ends as
// soon as its window is on the screen and then (finish) everything it reads at start-up
// is in. With ZERURIRU4_START_NS set to the CLOCK_MONOTONIC time at which the caller
// started the program, both moments are written to stderr in milliseconds after it:
// "startup shown 84.1" and "startup ready 90.3".
inline void reportStartupMoment(const char* moment) {
    const QByteArray start = qgetenv("ZERURIRU4_START_NS");
    if (start.isEmpty())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double ns = double(now.tv_sec) * 1e9 + double(now.tv_nsec) - start.toDouble();
    std::fprintf(stderr, "startup %s %.1f\n", moment, ns / 1e6);
}

inline bool quitWhenShownIfAsked(QWidget& window, const std::function<void()>& finish = {}) {
    if (qEnvironmentVariableIsEmpty("ZERURIRU4_QUIT_WHEN_SHOWN"))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    reportStartupMoment("shown");
    if (finish)
        finish();
    reportStartupMoment("ready");
    return true;
}
