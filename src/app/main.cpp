#include "app/window.h"
#include "platform/programdir.h"
#include "search/searchcommand.h"
#include "search/searchindex.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

namespace {

// Answers --version, --help and --search; true when the program has nothing more to do,
// with its exit code. Runs before the window system is reached and before any lock is
// taken, so all three work in a terminal without a display, and a search while the window
// is open.
bool answeredCommandLine(int argc, char** argv, int* exitCode, QString* executableDir) {
    const QCoreApplication commandLine(argc, argv);
    *executableDir = QCoreApplication::applicationDirPath();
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
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        SearchPlace place;
        place.programDir = programDirFor(*executableDir, environment);
        place.indexFile =
            SearchIndex::indexPathFor(place.programDir, isInstalledCopy(*executableDir),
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

// Loads the window library, beside the executable (a portable copy, the build folder) or
// where the install puts it, and hands it the program's life. A copy whose library is
// missing says so in the terminal and ends with 1.
int runWindow(int argc, char** argv, const QString& executableDir) {
    const QString name = QStringLiteral(ZERURIRU4_WINDOW_LIBRARY);
    const QStringList places = {executableDir + u'/' + name,
                                executableDir +
                                    QStringLiteral("/../" ZERURIRU4_WINDOW_LIBRARY_DIR "/") + name};
    QByteArray why;
    for (const QString& place : places) {
        if (!QFile::exists(place))
            continue;
        void* library = ::dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            why = ::dlerror();
            break;
        }
        using Entry = int (*)(int, char**);
        if (const auto entry = reinterpret_cast<Entry>(::dlsym(library, WindowEntryName)))
            return entry(argc, argv);
        why = ::dlerror();
        break;
    }
    if (why.isEmpty())
        why = QFile::encodeName(places.first()) + ": not found";
    std::fprintf(stderr,
                 "zeruriru4: 画面の部品 %s を読み込めません。実行ファイルと同じフォルダに置いて"
                 "ください。\n(%s)\n",
                 ZERURIRU4_WINDOW_LIBRARY, why.constData());
    return 1;
}

// The folder of the running executable, as QCoreApplication::applicationDirPath() finds it,
// without an application object; empty when the system cannot say.
QString ownFolder() {
    const QString file = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return file.isEmpty() ? QString() : QFileInfo(file).path();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Zeruriru4"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZERURIRU4_VERSION));
    // A start without arguments, the usual one, goes straight to the window: the command
    // line's application object would cost the window's start a few milliseconds.
    if (argc <= 1) {
        if (const QString folder = ownFolder(); !folder.isEmpty())
            return runWindow(argc, argv, folder);
    }
    int exitCode = 0;
    QString executableDir;
    if (answeredCommandLine(argc, argv, &exitCode, &executableDir))
        return exitCode;
    return runWindow(argc, argv, executableDir);
}
