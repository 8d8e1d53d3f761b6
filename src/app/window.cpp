#include "app/window.h"
#include "app/quitsignals.h"
#include "app/startup.h"
#include "app/startupprobe.h"
#include "book/bookpdf.h"
#include "platform/desktop.h"
#include "platform/programdir.h"
#include "platform/qtprompts.h"
#include "platform/qtshell.h"
#include "ui/bookdialog.h"
#include "ui/designcontrols.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSessionManager>
#include <cstdio>

extern "C" ZERURIRU4_WINDOW_EXPORT int zeruriru4_fit_photo(const char* source, int width,
                                                           int height, const char* target) {
    return FitPhotoForPrint(QFile::decodeName(source), QSize(width, height),
                            QFile::decodeName(target))
               ? 1
               : 0;
}

extern "C" ZERURIRU4_WINDOW_EXPORT const PdfTools* zeruriru4_pdf_tools() {
    return LinkedPdfTools();
}

extern "C" ZERURIRU4_WINDOW_EXPORT int zeruriru4_window_main(int argc, char** argv) {
    substituteWindowsJapaneseFonts();
    // Fontconfig reads its configuration before the window's first text can be laid out; on
    // a thread of its own, that is done while the application object connects to the display.
    std::jthread fonts = prepareFonts(design::uiFontFamily());
    QApplication app(argc, argv);
    fonts.join();
    QGuiApplication::setDesktopFileName(QStringLiteral(ZERURIRU4_APP_ID));
    // Before anything is read, so that an early kill still ends through shutdown.
    QuitSignals quitSignals;
    loadQtJapaneseTranslation(app);
    // The window's own font for everything, its dialogs and message boxes too; no other font
    // is then loaded for them.
    QApplication::setFont(design::font(9));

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
                     [&program](QSessionManager&) { program.sessionEnding(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &program,
                     [&program] { program.shutDown(DiaryProgram::Listener::Terminal); });
    if (program.startUp() != DiaryProgram::StartResult::Ready)
        return 0;

    window.show();
    if (quitWhenShownIfAsked(window, [&program] { program.showTopicGroups(); }))
        return 0;
    return app.exec();
}
