// The yardstick for start-up time: a bare Qt window with one text box, shown the same
// way the diary shows its window. With an argument, the box shows that text (a line of
// Japanese loads a Japanese font and shapes it, as any Japanese window must).
#include "startupprobe.h"

#include <QApplication>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPlainTextEdit window;
    if (argc > 1)
        window.setPlainText(QString::fromLocal8Bit(argv[1]));
    window.resize(774, 495);
    window.show();
    return quitWhenShownIfAsked(window) ? 0 : app.exec();
}
