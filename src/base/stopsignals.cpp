/*
 * The handler only records the first stop signal in a sig_atomic_t. The remaining functions read,
 * describe or clear that value, so no other work happens inside the handler.
 */
#include "base/stopsignals.h"

#include <csignal>
#include <initializer_list>

namespace stopsignals {

namespace {

volatile std::sig_atomic_t noted = 0;

extern "C" void onStopSignal(int signal) {
    // The first signal is the one said; another adds nothing.
    if (noted == 0)
        noted = signal;
}

} // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, most blocking calls that the signal interrupts resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

int stopSignal() {
    return noted;
}

bool stopRequested() {
    return noted != 0;
}

int exitCodeFor(int signal) {
    return 128 + signal;
}

const char* stoppedText(int signal) {
    switch (signal) {
    case SIGINT:
        return "中断しました（SIGINT）。";
    case SIGTERM:
        return "中断しました（SIGTERM）。";
    case SIGHUP:
        return "中断しました（SIGHUP）。";
    default:
        return "中断しました。";
    }
}

void resetForTesting() {
    noted = 0;
}

} // namespace stopsignals
