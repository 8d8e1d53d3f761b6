// The yardstick for start-up time: a bare Qt window with one text box, shown the same
// way the diary shows its window.
#include "startupprobe.h"

#include <QApplication>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPlainTextEdit window;
    window.resize(774, 495);
    window.show();
    return quitWhenShownIfAsked(window) ? 0 : app.exec();
}
