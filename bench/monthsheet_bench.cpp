// The month sheet of a full month: 31 days with 5 KB bodies. Target: built and encoded in
// under 10 ms; the same with the atomic write of the file for comparison.
#include "base/textfile.h"
#include "web/monthsheet.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Appends randomly picked pieces until the text reaches size characters, then cuts it to exactly
// size, so the last piece may be split (a "\r\n" can lose its "\n"); the same seed always yields
// the same text.
QString mixedBody(qsizetype size, unsigned seed) {
    // Escaped characters, Japanese text, web addresses and line breaks, as diaries hold them.
    const QStringList pieces = {
        u"今日は雨だった。"_s,       u"a < b & \"c\" "_s,  u"plain words "_s, u"\r\n"_s,
        u"http://example.jp/?q=1"_s, u"www.example.jp "_s, u"日記"_s,         u"\r\n"_s};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    QString text;
    // The longest piece has 22 characters, so the 32 spare cover the final append's overshoot.
    text.reserve(size + 32);
    while (text.size() < size)
        text += pieces[pick(rng)];
    text.truncate(size);
    return text;
}

// Day d is named "07_" plus d in two digits, e.g. "07_07.html", with a 5,120-character body seeded
// by d, so the days differ but every run rebuilds the same month.
QList<SheetDay> fullMonth() {
    QList<SheetDay> days;
    for (int d = 1; d <= 31; ++d) {
        const QString name = u"07_"_s + QString::number(d).rightJustified(2, u'0') + u".html"_s;
        days.append({name, DayPageContent{u"題 "_s + QString::number(d), std::nullopt,
                                          u"p"_s + QString::number(d) + u".jpg"_s,
                                          mixedBody(5 * 1024, unsigned(d))}});
    }
    return days;
}

// Both benchmarks share these settings, so their times differ only by the write.
SheetSettings tableSettings() {
    SheetSettings settings;
    settings.outStyle = 1;
    settings.labelFormat = 1;
    settings.photoDiary = true;
    settings.titlePoint = true;
    return settings;
}

void BM_MonthSheet31Days5KB(benchmark::State& state) {
    const QList<SheetDay> days = fullMonth();
    const SheetSettings settings = tableSettings();
    qsizetype bytes = 0;
    // Building and encoding are timed together; bytes keeps the last sheet's size for the
    // sheet_bytes counter.
    for (auto _ : state) {
        const QByteArray encoded =
            textfile::encode(MonthSheetWriter(u"2002"_s, u"07"_s, days, settings));
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.constData());
    }
    state.counters["sheet_bytes"] = double(bytes);
}
BENCHMARK(BM_MonthSheet31Days5KB)->Unit(benchmark::kMillisecond);

void BM_MonthSheet31Days5KBWritten(benchmark::State& state) {
    const QList<SheetDay> days = fullMonth();
    const SheetSettings settings = tableSettings();
    QTemporaryDir dir;
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Every iteration writes the same path, replacing the previous sheet.
    const QString path = dir.filePath(u"2002_07.html"_s);
    for (auto _ : state) {
        // A failed write marks the run as an error and stops the loop.
        if (!textfile::writeText(path, MonthSheetWriter(u"2002"_s, u"07"_s, days, settings))) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_MonthSheet31Days5KBWritten)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
