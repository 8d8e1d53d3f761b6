#pragma once

// The window is a library of its own beside the executable, loaded only when a window is
// wanted: the executable alone links nothing but Qt Core, so that its command-line answers
// (--search, --version, --help) start as fast as a small tool does.

#define ZERURIRU4_WINDOW_EXPORT __attribute__((visibility("default")))

// The window's whole life: QApplication, start-up, the event loop and shutdown. Takes main's
// arguments and returns its exit code. Named in C so that the executable finds it by name.
extern "C" ZERURIRU4_WINDOW_EXPORT int zeruriru4_window_main(int argc, char** argv);
inline constexpr const char* WindowEntryName = "zeruriru4_window_main";
