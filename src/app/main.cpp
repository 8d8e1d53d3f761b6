#include "app/quitsignals.h"
#include "app/startup.h"
#include "app/startupprobe.h"
#include "platform/desktop.h"
#include "platform/programdir.h"
#include "platform/qtprompts.h"
#include "platform/qtshell.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QSessionManager>
#include <cstdio>

namespace {

// Answers --version and --help; true when the program has nothing more to do. Runs before
// the window system is reached and before any file is touched, so both work in a terminal
// without a display.
bool answeredCommandLine(int argc, char** argv) {
    const QCoreApplication commandLine(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zeruriru4 — 日記を書いて、そのまま公開できるホームページにする。\n"
                       "A diary that is a small web site of its own."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Qt's own options (-platform, -style …) are for QApplication, which reads them next;
    // they are not ours to refuse.
    parser.parse(QCoreApplication::arguments());
    QString text;
    if (parser.isSet(help))
        text = parser.helpText();
    else if (parser.isSet(version))
        text = QStringLiteral("zeruriru4 ") + QCoreApplication::applicationVersion() + u'\n';
    else
        return false;
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Zeruriru4"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZERURIRU4_VERSION));
    if (answeredCommandLine(argc, argv))
        return 0;

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(ZERURIRU4_APP_ID));
    // Before anything is read, so that an early kill still ends through shutdown.
    QuitSignals quitSignals;
    loadQtJapaneseTranslation(app);
    substituteWindowsJapaneseFonts();

    // Beside the executable for a portable copy; the user's data folder for an installed one.
    const QString programDir = programDirFor(QCoreApplication::applicationDirPath(),
                                             QProcessEnvironment::systemEnvironment());
    if (!QDir().mkpath(programDir)) {
        std::fprintf(stderr, "zeruriru4: cannot create %s\n", programDir.toLocal8Bit().constData());
        return 1;
    }

    QtPrompts prompts;
    QtShell shell;
    MainWindow window(programDir, QDate::currentDate(), prompts, shell);
    prompts.setParentWidget(&window);
    DiaryProgram program(window, programDir, prompts, shell);
    // Every way out keeps the unsaved text and writes the settings, without a question; a
    // signal that arrives while start-up shows a dialog ends the program as well.
    QObject::connect(&quitSignals, &QuitSignals::received, &program, &DiaryProgram::quit);
    QObject::connect(&program, &DiaryProgram::endRequested, &app,
                     [] { QCoreApplication::exit(0); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &program,
                     [&program, &window](QSessionManager&) {
                         window.keepDraftNow();
                         program.shutDown(DiaryProgram::Listener::Terminal);
                     });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &program,
                     [&program] { program.shutDown(DiaryProgram::Listener::Terminal); });
    if (program.startUp() != DiaryProgram::StartResult::Ready)
        return 0;

    window.show();
    if (quitWhenShownIfAsked(window))
        return 0;
    return app.exec();
}
