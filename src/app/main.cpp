#include "app/quitsignals.h"
#include "app/startup.h"
#include "app/startupprobe.h"
#include "platform/desktop.h"
#include "platform/qtprompts.h"
#include "platform/qtshell.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDate>
#include <QSessionManager>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeruriru4"));
    // Before anything is read, so that an early kill still ends through shutdown.
    QuitSignals quitSignals;
    loadQtJapaneseTranslation(app);
    substituteWindowsJapaneseFonts();

    QtPrompts prompts;
    QtShell shell;
    MainWindow window(QApplication::applicationDirPath(), QDate::currentDate(), prompts, shell);
    prompts.setParentWidget(&window);
    DiaryProgram program(window, QApplication::applicationDirPath(), prompts, shell);
    if (program.startUp() != DiaryProgram::StartResult::Ready)
        return 0;

    // Every way out writes the settings, without a question.
    QObject::connect(&quitSignals, &QuitSignals::received, &app, [&program] {
        program.shutDown();
        QCoreApplication::exit(0);
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &program,
                     [&program](QSessionManager&) { program.shutDown(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &program, &DiaryProgram::shutDown);

    window.show();
    if (quitWhenShownIfAsked(window))
        return 0;
    return app.exec();
}
