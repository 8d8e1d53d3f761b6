#pragma once

// A long command (a book, a copy of the whole diary) stops when the user asks: Ctrl+C in the
// terminal (SIGINT, to the program or to its whole process group), SIGTERM, or the terminal
// closing (SIGHUP). The handler only notes the signal; the command asks between its steps (and
// every tenth of a second while a helper program runs), ends that program, removes its
// temporary files and returns ExitCodeFor the signal.
namespace stopsignals {

// From now on the three signals are noted, also when the shell that started the program had
// them ignored (a command started with & in a script ignores SIGINT).
void catchStopSignals();
// The signal noted since, 0 when none.
int stopSignal();
// Whether a stop was asked: a cancel function for the long commands.
bool stopRequested();
// What the program ends with after a stop: 128 + the signal, as a shell says it (130 for
// SIGINT, 143 for SIGTERM, 129 for SIGHUP).
int exitCodeFor(int signal);
// The words for a stop: "中断しました（SIGINT）。"
const char* stoppedText(int signal);

// Tests only: forgets the signal noted.
void resetForTesting();

} // namespace stopsignals
