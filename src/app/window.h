#pragma once

// The window is a library of its own beside the executable, loaded only when a window is
// wanted: the executable alone links nothing but Qt Core, so that its command-line answers
// (--search, --version, --help) start as fast as a small tool does.

#define ZERURIRU4_WINDOW_EXPORT __attribute__((visibility("default")))

// The window's whole life: QApplication, start-up, the event loop and shutdown. Takes main's
// arguments and returns its exit code. Named in C so that the executable finds it by name.
extern "C" ZERURIRU4_WINDOW_EXPORT int zeruriru4_window_main(int argc, char** argv);
inline constexpr const char* WindowEntryName = "zeruriru4_window_main";

// For `--book`, which runs without a window: a copy of a photo scaled to fit width × height
// pixels for printing (see FitPhotoForPrint). 1 when the copy was written, 0 when the photo
// fits already or cannot be read. File names in the system's encoding.
extern "C" ZERURIRU4_WINDOW_EXPORT int zeruriru4_fit_photo(const char* source, int width,
                                                           int height, const char* target);
inline constexpr const char* FitPhotoEntryName = "zeruriru4_fit_photo";

// For `--book`: reading and joining the printed parts with libqpdf, which the window library
// links and the executable does not (see PdfTools).
struct PdfTools;
extern "C" ZERURIRU4_WINDOW_EXPORT const PdfTools* zeruriru4_pdf_tools();
inline constexpr const char* PdfToolsEntryName = "zeruriru4_pdf_tools";
