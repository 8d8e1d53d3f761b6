#include "app/startup.h"
#include "app/startupprobe.h"
#include "platform/desktop.h"
#include "platform/qtprompts.h"
#include "platform/qtshell.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDate>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeruriru4"));
    loadQtJapaneseTranslation(app);
    substituteWindowsJapaneseFonts();

    QtPrompts prompts;
    QtShell shell;
    MainWindow window(QApplication::applicationDirPath(), QDate::currentDate(), prompts, shell);
    prompts.setParentWidget(&window);
    DiaryProgram program(window, QApplication::applicationDirPath(), prompts, shell);
    if (program.startUp() != DiaryProgram::StartResult::Ready)
        return 0;
    window.show();
    if (quitWhenShownIfAsked(window))
        return 0;
    return app.exec();
}
