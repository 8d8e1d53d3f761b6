#include "app/commandtable.h"
#include "app/window.h"
#include "platform/programdir.h"
#include "search/searchindex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

namespace {

void* windowLibrary(const QString& executableDir, QByteArray* why);

// Answers the command line from its table (see commandtable.h); true when the program has
// nothing more to do, with its exit code. Runs before the window system is reached and before
// any lock is taken, so every command works in a terminal without a display, and while the
// window is open.
bool answeredCommandLine(int argc, char** argv, int* exitCode, QString* executableDir) {
    const QCoreApplication commandLine(argc, argv);
    *executableDir = QCoreApplication::applicationDirPath();
    CommandContext context;
    context.executableDir = *executableDir;
    context.today = QDate::currentDate();
    context.place = [dir = *executableDir] {
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        SearchPlace place;
        place.programDir = programDirFor(dir, environment);
        place.indexFile =
            SearchIndex::indexPathFor(place.programDir, isInstalledCopy(dir),
                                      environment.value(QStringLiteral("XDG_CACHE_HOME")),
                                      environment.value(QStringLiteral("HOME"), QDir::homePath()));
        return place;
    };
    // Photos of a book are scaled by the window library, which has the image readers, and its
    // parts joined there with libqpdf; it is loaded only when a book is made. Without it,
    // photos are printed as they are and no book is made.
    const auto bookLibrary = [dir = *executableDir] {
        static void* const library = [&dir] {
            QByteArray why;
            return windowLibrary(dir, &why);
        }();
        return library;
    };
    context.pdfTools = [bookLibrary]() -> const PdfTools* {
        void* const library = bookLibrary();
        using Tools = const PdfTools* (*)();
        const auto tools =
            library ? reinterpret_cast<Tools>(::dlsym(library, PdfToolsEntryName)) : nullptr;
        return tools ? tools() : nullptr;
    };
    context.fitPhoto = [bookLibrary](const QString& source, const QSize& box,
                                     const QString& target) {
        void* const library = bookLibrary();
        using Fit = int (*)(const char*, int, int, const char*);
        const auto fit =
            library ? reinterpret_cast<Fit>(::dlsym(library, FitPhotoEntryName)) : nullptr;
        return fit && fit(QFile::encodeName(source).constData(), box.width(), box.height(),
                          QFile::encodeName(target).constData()) == 1;
    };
    const std::optional<int> code = RunCommandLine(QCoreApplication::arguments(), context);
    if (!code)
        return false;
    *exitCode = *code;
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
