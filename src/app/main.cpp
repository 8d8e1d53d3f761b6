#include "app/quitsignals.h"
#include "app/startup.h"
#include "app/startupprobe.h"
#include "platform/desktop.h"
#include "platform/programdir.h"
#include "platform/qtprompts.h"
#include "platform/qtshell.h"
#include "search/searchcommand.h"
#include "search/searchindex.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QSessionManager>
#include <cstdio>

namespace {

// Answers --version, --help and --search; true when the program has nothing more to do,
// with its exit code. Runs before the window system is reached and before any lock is
// taken, so all three work in a terminal without a display, and a search while the window
// is open.
bool answeredCommandLine(int argc, char** argv, int* exitCode) {
    const QCoreApplication commandLine(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zeruriru4 — 日記を書いて、そのまま公開できるホームページにする。\n"
                       "A diary that is a small web site of its own."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("search"),
        QStringLiteral("言葉をすべて含む日を新しい順に、一日一行「YYYY/MM/DD<TAB>タイトル<TAB>"
                       "前後の文」で書き出します。全角・半角、かな・カナ、大文字・小文字は区別"
                       "しません。一日でも見つかれば 0、なければ 1、エラーは 2 で終わります。"
                       "画面がなくても、日記を開いたままでも使えます。")));
    parser.addPositionalArgument(QStringLiteral("言葉…"), QStringLiteral("--search で探す言葉"),
                                 QStringLiteral("[--search 言葉…]"));
    // Everything after --search is a word to look for, even one that begins with "-".
    const QStringList arguments = QCoreApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--search")); at > 0) {
        const QString executableDir = QCoreApplication::applicationDirPath();
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        SearchPlace place;
        place.programDir = programDirFor(executableDir, environment);
        place.indexFile =
            SearchIndex::indexPathFor(place.programDir, isInstalledCopy(executableDir),
                                      environment.value(QStringLiteral("XDG_CACHE_HOME")),
                                      environment.value(QStringLiteral("HOME"), QDir::homePath()));
        *exitCode = RunSearchCommand(arguments.mid(at + 1), place, stdout, stderr);
        return true;
    }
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
    int exitCode = 0;
    if (answeredCommandLine(argc, argv, &exitCode))
        return exitCode;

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
    if (quitWhenShownIfAsked(window, [&program] { program.showTopics(); }))
        return 0;
    return app.exec();
}
