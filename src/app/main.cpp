#include "app/window.h"
#include "book/bookcommand.h"
#include "import/importcommand.h"
#include "platform/programdir.h"
#include "search/searchcommand.h"
#include "search/searchindex.h"
#include "search/sitecommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace {

void* windowLibrary(const QString& executableDir, QByteArray* why);

// The options QGuiApplication and QApplication read themselves, with one dash or two.
bool isQtOption(QStringView name) {
    static const QStringList names = {u"platform"_s,
                                      u"platformpluginpath"_s,
                                      u"platformtheme"_s,
                                      u"plugin"_s,
                                      u"qwindowgeometry"_s,
                                      u"qwindowicon"_s,
                                      u"qwindowtitle"_s,
                                      u"geometry"_s,
                                      u"title"_s,
                                      u"icon"_s,
                                      u"reverse"_s,
                                      u"session"_s,
                                      u"display"_s,
                                      u"name"_s,
                                      u"nograb"_s,
                                      u"dograb"_s,
                                      u"visual"_s,
                                      u"qmljsdebugger"_s,
                                      u"style"_s,
                                      u"stylesheet"_s,
                                      u"widgetcount"_s,
                                      u"testability"_s,
                                      u"sync"_s,
                                      u"font"_s,
                                      u"fn"_s,
                                      u"background"_s,
                                      u"bg"_s,
                                      u"foreground"_s,
                                      u"fg"_s,
                                      u"button"_s,
                                      u"btn"_s,
                                      u"ncols"_s,
                                      u"cmap"_s};
    return names.contains(name.toString());
}

// The first argument that looks like an option and is neither ours nor Qt's; empty when none.
QString unknownOption(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--"_s)
            break;
        if (!a.startsWith(u'-') || a.size() == 1)
            continue;
        QStringView name = QStringView(a).sliced(a.startsWith(u"--"_s) ? 2 : 1);
        if (const qsizetype equals = name.indexOf(u'='); equals >= 0)
            name = name.first(equals);
        static const QStringList ours = {u"help"_s,     u"h"_s,       u"?"_s,
                                         u"help-all"_s, u"version"_s, u"v"_s};
        if (!ours.contains(name.toString()) && !isQtOption(name))
            return a;
    }
    return {};
}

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
    parser.addOption(QCommandLineOption(
        QStringLiteral("on-this-day"),
        QStringLiteral("[MM/DD] その月日（省略すると今日）の日記を年ごとに新しい順に、一年一行"
                       "「YYYY/MM/DD<TAB>タイトル<TAB>本文の一行目」で書き出します。"
                       "あれば 0、なければ 1、エラーは 2 で終わります。")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("stats"),
        QStringLiteral("[YYYY] その年（省略すると今年）の日数・文字数・最長連続日数と、"
                       "月ごとの日数と文字数を書き出します。")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("book"),
        QStringLiteral(
            "本.pdf [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--paper bunko|b6|a5|a4] "
            "[--horizontal] [--page-per-day] [--era] [--title 題] 日記を本（PDF）に"
            "します。ふだんは縦書き・A5・日を続けて、日記のすべて。Chromium を使います。")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("export-text"),
        QStringLiteral("フォルダ [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--per-year] 日記の本文を"
                       "UTF-8 の Markdown でフォルダに書き出します（一日一ファイル、--per-year で"
                       "一年一ファイル）。写真は横にコピーします。日記フォルダは変えません。")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("rebuild-site"),
        QStringLiteral("日記のある月のカレンダー（一枚型では月のページ）を、日記のページから"
                       "作り直します。変わるファイルだけを書きます。")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("check-site"),
        QStringLiteral("日記フォルダのページのリンクと画像をすべてたどり、開けないものを"
                       "「ページ<TAB>リンク<TAB>理由」で書き出します。すべて開ければ 0、"
                       "開けないものがあれば 1、エラーは 2 で終わります。")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("import"),
        QStringLiteral("dayone|jrnl|rednotebook|almanah|text パス [--existing append|skip] "
                       "[--dry-run] ほかの日記を読み込みます。日記のある日は書き足す（append）か"
                       "そのまま（skip）で、上書きはしません。--dry-run は「YYYY/MM/DD<TAB>"
                       "new|append|skip<TAB>タイトル」を書き出すだけで何も書きません。"
                       "書けば 0、読み込むものがなければ 1、エラーは 2 で終わります。")));
    parser.addPositionalArgument(QStringLiteral("言葉…"), QStringLiteral("--search で探す言葉"),
                                 QStringLiteral("[--search 言葉…]"));
    const QStringList arguments = QCoreApplication::arguments();
    const auto placeOfIndex = [&] {
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        SearchPlace place;
        place.programDir = programDirFor(*executableDir, environment);
        place.indexFile =
            SearchIndex::indexPathFor(place.programDir, isInstalledCopy(*executableDir),
                                      environment.value(QStringLiteral("XDG_CACHE_HOME")),
                                      environment.value(QStringLiteral("HOME"), QDir::homePath()));
        return place;
    };
    // Everything after --search is a word to look for, even one that begins with "-".
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--search")); at > 0) {
        *exitCode = RunSearchCommand(arguments.mid(at + 1), placeOfIndex(), stdout, stderr);
        return true;
    }
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--book")); at > 0) {
        // Photos are scaled by the window library, which has the image readers; it is loaded
        // only when a photo needs it. Without it, photos are printed as they are.
        const auto fitPhoto = [dir = *executableDir](const QString& source, const QSize& box,
                                                     const QString& target) {
            static void* const library = [&dir] {
                QByteArray why;
                return windowLibrary(dir, &why);
            }();
            using Fit = int (*)(const char*, int, int, const char*);
            const auto fit =
                library ? reinterpret_cast<Fit>(::dlsym(library, FitPhotoEntryName)) : nullptr;
            return fit && fit(QFile::encodeName(source).constData(), box.width(), box.height(),
                              QFile::encodeName(target).constData()) == 1;
        };
        *exitCode = RunBookCommand(arguments.mid(at + 1), placeOfIndex(), stdout, stderr, fitPhoto);
        return true;
    }
    if (arguments.indexOf(QStringLiteral("--check-site")) > 0) {
        *exitCode = RunCheckSiteCommand(placeOfIndex(), stdout, stderr);
        return true;
    }
    if (arguments.indexOf(QStringLiteral("--rebuild-site")) > 0) {
        *exitCode = RunRebuildSiteCommand(placeOfIndex(), stdout, stderr);
        return true;
    }
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--export-text")); at > 0) {
        *exitCode = RunExportTextCommand(arguments.mid(at + 1), placeOfIndex(), stdout, stderr);
        return true;
    }
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--import")); at > 0) {
        *exitCode = RunImportCommand(arguments.mid(at + 1), placeOfIndex(), stdout, stderr);
        return true;
    }
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--on-this-day")); at > 0) {
        *exitCode = RunOnThisDayCommand(arguments.mid(at + 1), QDate::currentDate(), placeOfIndex(),
                                        stdout, stderr);
        return true;
    }
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--stats")); at > 0) {
        *exitCode = RunStatsCommand(arguments.mid(at + 1), QDate::currentDate(), placeOfIndex(),
                                    stdout, stderr);
        return true;
    }
    // Qt's own options (-platform, -style …) are for QApplication, which reads them next;
    // they are not ours to refuse. Any other is a mistake to say, not a window to open.
    if (const QString unknown = unknownOption(arguments); !unknown.isEmpty()) {
        std::fputs((u"zeruriru4: 不明なオプション: "_s + unknown +
                    u"\n使い方は zeruriru4 --help で表示されます。\n"_s)
                       .toUtf8()
                       .constData(),
                   stderr);
        *exitCode = 2;
        return true;
    }
    parser.parse(QCoreApplication::arguments());
    QString text;
    if (parser.isSet(help) || arguments.contains(u"--help-all"_s))
        text = parser.helpText();
    else if (parser.isSet(version))
        text = QStringLiteral("zeruriru4 ") + QCoreApplication::applicationVersion() + u'\n';
    else
        return false;
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return true;
}

// The window library, beside the executable (a portable copy, the build folder) or where the
// install puts it; null, with the reason in why, when it cannot be loaded.
void* windowLibrary(const QString& executableDir, QByteArray* why) {
    const QString name = QStringLiteral(ZERURIRU4_WINDOW_LIBRARY);
    const QStringList places = {executableDir + u'/' + name,
                                executableDir +
                                    QStringLiteral("/../" ZERURIRU4_WINDOW_LIBRARY_DIR "/") + name};
    for (const QString& place : places) {
        if (!QFile::exists(place))
            continue;
        if (void* library = ::dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL))
            return library;
        *why = ::dlerror();
        return nullptr;
    }
    *why = QFile::encodeName(places.first()) + ": not found";
    return nullptr;
}

// Loads the window library and hands it the program's life. A copy whose library is missing
// says so in the terminal and ends with 1.
int runWindow(int argc, char** argv, const QString& executableDir) {
    QByteArray why;
    if (void* library = windowLibrary(executableDir, &why)) {
        using Entry = int (*)(int, char**);
        if (const auto entry = reinterpret_cast<Entry>(::dlsym(library, WindowEntryName)))
            return entry(argc, argv);
        why = ::dlerror();
    }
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
