// The search on a diary of many years. Targets: the index brought up to date and one page
// read again after a save under 5 ms (BM_IndexUpdateAfterSave); a query typed in the search
// window to its results shown under 30 ms (BM_QueryTypedToResultsShown, from the end of the
// pause after typing); 連用日記 asked for a day to its rows shown under 20 ms and the year
// view asked for a year to its days shown under 50 ms, both warm (BM_SameDayRowsShown,
// BM_YearShown). The diary is the one ZERURIRU4_BENCH_DIARY names (a folder holding
// "Diary", as bench/make_lifetime_diary.py writes it); without it, two years are written
// into a temporary folder.
#include "base/textfile.h"
#include "diary/daypage.h"
#include "diary/pagetext.h"
#include "search/fold.h"
#include "search/searchindex.h"
#include "search/sharedindex.h"
#include "ui/lookback.h"
#include "ui/searchdialog.h"
#include "ui/yeargrid.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

QString pagePath(const QString& root, const QDate& d) {
    return root + d.toString(QStringLiteral("/'Diary'/yyyy_MM/MM_dd")) + QStringLiteral(".html");
}

// The diary to search: the one named, or two years written now.
const QString& diary() {
    static const QString root = [] {
        const QString named = qEnvironmentVariable("ZERURIRU4_BENCH_DIARY");
        if (!named.isEmpty())
            return named;
        const QString made = scratch().path() + QStringLiteral("/diary");
        const QStringList words = {QStringLiteral("学校"), QStringLiteral("ｺｰﾋｰ"),
                                   QStringLiteral("①番線"), QStringLiteral("京都")};
        int n = 0;
        for (QDate d(2025, 1, 1); d <= QDate(2026, 12, 31); d = d.addDays(1), ++n) {
            QDir().mkpath(QFileInfo(pagePath(made, d)).absolutePath());
            QString body;
            for (int line = 0; line < 20; ++line)
                body += QStringLiteral("今日は朝から雨が降って、") + words[(n + line) % 4] +
                        QStringLiteral("の話をした。\r\n");
            textfile::writeText(pagePath(made, d),
                                DayPageWriter({d.toString(QStringLiteral("yyyy/MM/dd")),
                                               QStringLiteral("日記"),
                                               body,
                                               {},
                                               {}},
                                              {}));
        }
        return made;
    }();
    return root;
}

QString indexFile() {
    return scratch().path() + QStringLiteral("/search.idx");
}

// The newest page of the diary, which a save rewrites.
QDate newestDay(const QString& root) {
    const QStringList months = QDir(root + QStringLiteral("/Diary"))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    const QStringList days =
        QDir(root + QStringLiteral("/Diary/") + months.last()).entryList(QDir::Files, QDir::Name);
    return QDate::fromString(months.last().left(4) + days.last().left(5),
                             QStringLiteral("yyyyMM_dd"));
}

void BM_IndexUpdateAfterSave(benchmark::State& state) {
    SearchIndex index(diary(), QStringLiteral(".html"), indexFile());
    index.refresh();
    index.save();
    const QDate day = newestDay(diary());
    const QString date = day.toString(QStringLiteral("yyyy/MM/dd"));
    const QString path = pagePath(diary(), day);
    const QByteArray original = textfile::readBytes(path).value();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The window has just written the page.
        textfile::writeText(
            path,
            DayPageWriter(
                {date, QStringLiteral("保存"), QStringLiteral("書き直し %1 回目").arg(++n), {}, {}},
                {}));
        state.ResumeTiming();
        index.pageChanged(date);
    }
    textfile::writeBytes(path, original);
    state.counters["pages"] = double(index.refresh().pages);
}
BENCHMARK(BM_IndexUpdateAfterSave)->Unit(benchmark::kMicrosecond);

void BM_QueryTypedToResultsShown(benchmark::State& state) {
    auto shared = std::make_shared<SharedSearchIndex>();
    shared->setPlace(diary(), QStringLiteral(".html"), indexFile());
    SearchDialog dialog(nullptr, shared);
    dialog.show();
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("SearchText"));
    QEventLoop loop;
    QObject::connect(&dialog, &SearchDialog::resultsShown, &loop, &QEventLoop::quit);
    // The first search loads the index; the user types after the window opened.
    field->setText(QStringLiteral("学"));
    dialog.searchNow();
    loop.exec();
    const QStringList queries = {QStringLiteral("ガッコウ"), QStringLiteral("珈琲"),
                                 QStringLiteral("1番線"), QStringLiteral("京都 温泉")};
    int i = 0;
    qint64 days = 0;
    for (auto _ : state) {
        field->setText(queries[i++ % queries.size()]);
        dialog.searchNow();
        loop.exec();
        days += dialog.results().rowCount();
    }
    state.counters["days_found"] =
        benchmark::Counter(double(days), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QueryTypedToResultsShown)->Unit(benchmark::kMillisecond)->UseRealTime();

LookBackSource lookBackSource() {
    LookBackSource source;
    source.index = std::make_shared<SharedSearchIndex>();
    source.index->setPlace(diary(), QStringLiteral(".html"), indexFile());
    source.readPage = [root = diary()](const QString& date) -> std::optional<DiaryEntry> {
        const auto bytes = textfile::readBytes(
            pagePath(root, QDate::fromString(date, QStringLiteral("yyyy/MM/dd"))));
        if (!bytes)
            return std::nullopt;
        const DayPageContent c = DayPageReader(PageLines(*bytes));
        return DiaryEntry{date, c.title.value_or(QString()), c.body, c.weather.value_or(QString()),
                          c.photo.value_or(QString())};
    };
    return source;
}

void BM_SameDayRowsShown(benchmark::State& state) {
    const LookBackSource source = lookBackSource();
    SameDayWindow window(nullptr);
    window.show();
    QEventLoop loop;
    QObject::connect(&window, &SameDayWindow::rowsShown, &loop, &QEventLoop::quit);
    const QDate newest = newestDay(diary());
    window.showDay(newest.toString(QStringLiteral("yyyy/MM/dd")), source); // loads the index
    loop.exec();
    int n = 0;
    for (auto _ : state) {
        // A day a week on each time: rows never the ones shown before.
        window.showDay(newest.addDays(-7 * (++n % 52)).toString(QStringLiteral("yyyy/MM/dd")),
                       source);
        loop.exec();
    }
    state.counters["rows"] = double(window.table()->rowCount());
}
BENCHMARK(BM_SameDayRowsShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_YearShown(benchmark::State& state) {
    const LookBackSource source = lookBackSource();
    YearWindow window(nullptr, QDate::currentDate());
    window.show();
    QEventLoop loop;
    QObject::connect(&window, &YearWindow::yearShown, &loop, &QEventLoop::quit);
    const int newest = newestDay(diary()).year();
    window.showYear(newest, source); // loads the index
    loop.exec();
    int n = 0;
    for (auto _ : state) {
        window.showYear(newest - (++n % 10), source);
        loop.exec();
        window.grid()->repaint(); // painted, not only given its days
    }
}
BENCHMARK(BM_YearShown)->Unit(benchmark::kMillisecond)->UseRealTime();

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
