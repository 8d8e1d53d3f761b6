// The window operations that run most often, and start-up with many topics. Targets:
// MoveEffect on a month whose 31 days all have pages under 40 µs a call, with no repaint when
// nothing changed; DiarySave of a new day with its calendar page, in a month of 30 pages,
// under 5 ms; DiarySave over a page, with the old page kept in the history and the calendar
// page rewritten, under 5 ms of CPU; a draft written whole to disk under 2 ms, and nothing of
// it on the key path; 10,000 topic items into the three trees under 100 ms (without icons); the
// time desktop icons add to a start-up with 1,000 file items whose files exist; and the first
// group opened when start-up has shown the groups of 10,000 items alone.
#include "app/startup.h"
#include "base/textfile.h"
#include "panel/topicfile.h"
#include "platform/prompts.h"
#include "platform/qtshell.h"
#include "platform/shell.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeView>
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
    void notify(const QString&, const QString&, Icon) override {}
};

class NoShell : public Shell {
public:
    std::optional<QString> pickFolder(const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> pickOpenFile(QWidget*, const OpenFileRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> pickSaveFile(QWidget*, const QString&, const QString&,
                                        const QString&) override {
        return std::nullopt;
    }
    std::optional<quint32> pickColor(QWidget*, quint32) override { return std::nullopt; }
    bool moveFolder(const QString&, const QString&, QString*) override { return false; }
    bool mergeFolder(const QString&, const QString&, QStringList*, QString*) override {
        return false;
    }
    bool deleteFolder(const QString&) override { return false; }
    bool open(const QString&) override { return false; }
    bool startProgram(const QString&, const QString&) override { return false; }
    QString fileType(const QString&) override { return {}; }
    QIcon typeIcon(const QString&) override { return {}; }
};

// A started window on a diary whose month has a page for every day but the one left out.
struct Diary {
    QTemporaryDir program, diary;
    YesPrompts prompts;
    NoShell shell;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DiaryProgram> run;

    // With groupsOnly, the topics stay as start-up leaves them: their groups alone.
    Diary(const QDate& today, int missingDay, const QString& topics = {},
          Shell* iconShell = nullptr, bool groupsOnly = false) {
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
        if (!topics.isEmpty())
            textfile::writeText(program.path() + QStringLiteral("/topic.sav"), topics);
        Shell& used = iconShell ? *iconShell : shell;
        window = std::make_unique<MainWindow>(program.path(), today, prompts, used);
        run = std::make_unique<DiaryProgram>(*window, program.path(), prompts, used);
        run->startUp();
        window->show();
        if (groupsOnly)
            run->showTopicGroups();
        else
            run->showTopics();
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

// The calendar filled for a month with public holidays, April and May 2019 (ten days off in
// a row across them) in turns, so that every call changes the grid; no slower than
// MoveEffect above.
void BM_FillCalendarWithHolidays(benchmark::State& state) {
    Diary diary(QDate(2019, 5, 14), 0);
    int n = 0;
    for (auto _ : state)
        diary.window->FillCalendar(QStringLiteral("2019"),
                                   ++n % 2 ? QStringLiteral("04") : QStringLiteral("05"));
}
BENCHMARK(BM_FillCalendarWithHolidays)->Unit(benchmark::kMicrosecond);

// The pointer moving over May 2019: its holidays are coloured as Sundays at every move.
void BM_MoveEffectOverHolidays(benchmark::State& state) {
    Diary diary(QDate(2019, 5, 14), 0);
    for (auto _ : state)
        diary.window->MoveEffect();
}
BENCHMARK(BM_MoveEffectOverHolidays)->Unit(benchmark::kMicrosecond);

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

// Saving over the day's page: the old page goes into the history first, then the calendar
// page is written again.
void BM_DiarySaveOverPageWithHistoryAndCalendar(benchmark::State& state) {
    Diary diary(QDate(2002, 6, 14), 0); // every day has a page
    diary.window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("T"));
    diary.window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))
        ->setPlainText(QString(1000, u'日'));
    for (auto _ : state) {
        if (diary.window->DiarySave() != MainWindow::SaveOutcome::Saved)
            state.SkipWithError("the page was not saved");
        diary.window->MakeCa(QStringLiteral("2002"), QStringLiteral("06"));
    }
    state.counters["versions"] =
        double(diary.window->history().dayVersions({"2002", "06", "14"}).size());
}
BENCHMARK(BM_DiarySaveOverPageWithHistoryAndCalendar)->Unit(benchmark::kMillisecond);

// A change in the title as a key press makes it: what the key path pays for the draft.
void BM_KeyPathWithDraft(benchmark::State& state) {
    Diary diary(QDate(2002, 6, 14), 0);
    auto* body = diary.window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    body->setPlainText(QString(1000, u'日'));
    auto* title = diary.window->findChild<QLineEdit*>(QStringLiteral("Text2"));
    int n = 0;
    for (auto _ : state)
        title->setText(QString::number(++n));
}
BENCHMARK(BM_KeyPathWithDraft)->Unit(benchmark::kMicrosecond);

// A draft of a 2 KB entry written whole (synced, renamed) beside the program, waited for.
void BM_DraftWrite(benchmark::State& state) {
    Diary diary(QDate(2002, 6, 14), 0);
    diary.window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))
        ->setPlainText(QString(1000, u'日'));
    auto* title = diary.window->findChild<QLineEdit*>(QStringLiteral("Text2"));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        title->setText(QString::number(++n));
        state.ResumeTiming();
        if (!diary.window->keepDraftNow())
            state.SkipWithError("the draft was not written");
    }
}
BENCHMARK(BM_DraftWrite)->Unit(benchmark::kMillisecond);

// A topic file of `count` items, texts, files and web addresses in turn, nine a day; the
// files are made in `fileDir` when it is given, so that they exist.
QString topicText(int count, bool filesOnly, const QString& fileDir = {}) {
    TopicTree tree;
    for (int i = 0; i < count; ++i) {
        const int day = i / 9;
        const QString group = QStringLiteral("%1/%2/%3")
                                  .arg(2002 + day / 336)
                                  .arg(day / 28 % 12 + 1, 2, 10, QLatin1Char('0'))
                                  .arg(day % 28 + 1, 2, 10, QLatin1Char('0'));
        const int kind = filesOnly ? 1 : i % 3;
        TopicItem item;
        if (kind == 0) {
            item = {TopicImage::Text, QStringLiteral("今日のメモ その%1").arg(i), {}};
        } else if (kind == 1) {
            const QString suffix =
                QStringList{QStringLiteral(".html"), QStringLiteral(".txt"), QStringLiteral(".png"),
                            QStringLiteral(".pdf")}[i % 4];
            const QString path = (fileDir.isEmpty() ? QStringLiteral("/nowhere") : fileDir) +
                                 QStringLiteral("/資料%1").arg(i) + suffix;
            if (!fileDir.isEmpty())
                textfile::writeText(path, QStringLiteral("x"));
            item = {TopicImage::File, QStringLiteral("資料%1").arg(i), path};
        } else {
            item = {TopicImage::Url, QStringLiteral("サイト%1").arg(i),
                    QStringLiteral("http://www.example.com/%1.html").arg(i)};
        }
        tree.registerItem(group, QStringLiteral("話題%1").arg(i % 3), item);
    }
    return BuildTopicText(tree);
}

// From the read file to the three filled trees (file targets missing: no icons asked).
void BM_TopicsIntoTrees(benchmark::State& state) {
    Diary diary(QDate(2002, 6, 14), 0);
    const QStringList lines = textfile::splitLines(topicText(10000, false));
    for (auto _ : state) {
        TopicModel model = ReadTopicLines(lines);
        diary.window->setTopics(std::move(model));
    }
}
BENCHMARK(BM_TopicsIntoTrees)->Unit(benchmark::kMillisecond);

// Start-up of a window whose topic file has 1,000 file items whose files exist; with the
// desktop's icons (arg 1) or none (arg 0).
void BM_StartUpWithFileItems(benchmark::State& state) {
    QTemporaryDir files;
    const QString topics = topicText(1000, true, files.path());
    QtShell desktop;
    for (auto _ : state) {
        Diary diary(QDate(2002, 6, 14), 0, topics, state.range(0) ? &desktop : nullptr);
        benchmark::DoNotOptimize(diary.window.get());
    }
}
BENCHMARK(BM_StartUpWithFileItems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first group opened in the topic tree of a window started on 10,000 items: the rest of
// the file read into the groups shown, and the tree laid out and drawn again.
void BM_FirstGroupOpened(benchmark::State& state) {
    const QString topics = topicText(10000, false);
    for (auto _ : state) {
        state.PauseTiming();
        Diary diary(QDate(2002, 6, 14), 0, topics, nullptr, true);
        auto* tree = diary.window->findChild<QTreeView*>(QStringLiteral("TreeView1"));
        const QModelIndex last = tree->model()->index(
            tree->model()->rowCount(tree->rootIndex()) - 1, 0, tree->rootIndex());
        tree->scrollTo(last);
        tree->grab();
        state.ResumeTiming();
        tree->expand(last);
        tree->grab();
        state.PauseTiming();
        if (!diary.run->topicsShown() || tree->model()->rowCount(last) == 0)
            state.SkipWithError("the group did not open");
        diary.window->close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstGroupOpened)->Unit(benchmark::kMillisecond);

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
