// The window operations that run most often. Targets: MoveEffect on a month whose 31 days
// all have pages under 40 µs a call, with no repaint when nothing changed; DiarySave of a
// new day with its calendar page, in a month of 30 pages, under 5 ms.
#include "app/startup.h"
#include "base/textfile.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Answers Yes to every question, so each save writes its calendar page too.
class YesPrompts : public Prompts {
public:
    Button message(const QString&, const QString&, Icon, Buttons buttons, Button) override {
        return buttons == Buttons::YesNo ? Button::Yes : Button::Ok;
    }
    QString input(const QString&, const QString&, const QString& preset,
                  std::optional<QPoint>) override {
        return preset;
    }
};

class NoShell : public Shell {
public:
    std::optional<QString> pickFolder(const QString&) override { return std::nullopt; }
    std::optional<QString> pickOpenFile(QWidget*, const OpenFileRequest&) override {
        return std::nullopt;
    }
    std::optional<quint32> pickColor(QWidget*) override { return std::nullopt; }
    bool moveFolder(const QString&, const QString&) override { return false; }
    bool deleteFolder(const QString&) override { return false; }
    bool open(const QString&) override { return false; }
    bool startProgram(const QString&, const QString&) override { return false; }
    QIcon fileIcon(const QString&) override { return {}; }
};

// A started window on a diary whose month has a page for every day but the one left out.
struct Diary {
    QTemporaryDir program, diary;
    YesPrompts prompts;
    NoShell shell;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DiaryProgram> run;

    Diary(const QDate& today, int missingDay) {
        const QString month = today.toString(QStringLiteral("yyyy_MM"));
        QDir().mkpath(diary.path() + QStringLiteral("/Diary/") + month);
        for (int d = 1; d <= today.daysInMonth(); ++d)
            if (d != missingDay)
                textfile::writeText(diary.path() + QStringLiteral("/Diary/%1/%2_%3.html")
                                                       .arg(month, month.right(2))
                                                       .arg(d, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("<HTML>"));
        textfile::writeText(program.path() + QStringLiteral("/kovrane4.ini"),
                            QStringLiteral("[Kovrane4]\r\nDiaryDir=") + diary.path());
        window = std::make_unique<MainWindow>(program.path(), today, prompts, shell);
        run = std::make_unique<DiaryProgram>(*window, program.path(), prompts, shell);
        run->startUp();
        window->show();
        QApplication::processEvents();
    }
};

// Counts the paint events the window's controls receive.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void BM_MoveEffect(benchmark::State& state) {
    Diary diary(QDate(2003, 3, 14), 0); // 31 days, every one with a page
    PaintCounter counter;
    for (QWidget* w : diary.window->findChildren<QWidget*>())
        w->installEventFilter(&counter);
    diary.window->MoveEffect();
    QApplication::processEvents();
    counter.paints = 0;
    for (auto _ : state)
        diary.window->MoveEffect();
    QApplication::processEvents();
    state.counters["repaints"] = counter.paints;
}
BENCHMARK(BM_MoveEffect)->Unit(benchmark::kMicrosecond);

void BM_DiarySaveWithCalendar(benchmark::State& state) {
    Diary diary(QDate(2002, 6, 14), 14); // 30 days; the 14th is saved
    diary.window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("T"));
    const QString page = diary.diary.path() + QStringLiteral("/Diary/2002_06/06_14.html");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(page); // a new day each time: the calendar question comes
        state.ResumeTiming();
        diary.window->DiarySave();
    }
    if (!QFile::exists(page))
        state.SkipWithError("the page was not saved");
}
BENCHMARK(BM_DiarySaveWithCalendar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
