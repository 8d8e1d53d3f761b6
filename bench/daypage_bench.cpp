// Day page writer and reader on large inputs. Targets: DecodeMarkup under 5 ms on each line,
// BodyLineToHtml at 100 MB/s or more, a save and read of a 100 KB body under 5 ms.
#include "base/textfile.h"
#include "diary/daypage.h"
#include "diary/pagetext.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

QString mixedText(qsizetype size, const QStringList& pieces, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    QString text;
    text.reserve(size + 16);
    while (text.size() < size)
        text += pieces[pick(rng)];
    text.truncate(size);
    return text;
}

void BM_DecodeMarkupLessThanRun(benchmark::State& state) {
    const QString line = QString(u"&lt;"_s).repeated(20000);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeMarkup(line));
}
BENCHMARK(BM_DecodeMarkupLessThanRun)->Unit(benchmark::kMillisecond);

void BM_DecodeMarkupMixed100KB(benchmark::State& state) {
    // Markers, their pieces and plain text, so every kind of change and the link rule occur.
    const QString line =
        mixedText(100 * 1024,
                  {u"&lt;"_s, u"&gt;"_s, u"&amp;"_s, u"&quot;"_s, u"&nbsp;"_s, u"<P>"_s,
                   u"&amp;lt;"_s, u"<A&nbsp;HREF"_s, u"&amp;lt;A HREF"_s, u">"_s, u"<"_s, u"&"_s,
                   u"lt;"_s, u"P"_s, u"日記の本文"_s, u"plain text "_s, u"x"_s, u"\t"_s},
                  1);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeMarkup(line));
}
BENCHMARK(BM_DecodeMarkupMixed100KB)->Unit(benchmark::kMillisecond);

void BM_BodyLineToHtml1MB(benchmark::State& state) {
    // No web address and no tag, so the whole line is escaped.
    const QString line = mixedText(1024 * 1024,
                                   {u"Today "_s, u"a < b "_s, u"& "_s, u"\"quoted\" "_s, u"日記"_s,
                                    u"x>y"_s, u"\t"_s, u"plain"_s},
                                   2);
    for (auto _ : state)
        benchmark::DoNotOptimize(BodyLineToHtml(line));
    // One byte per character, as the line takes in the page file when it is ASCII.
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_BodyLineToHtml1MB)->Unit(benchmark::kMillisecond);

void BM_SaveAndRead100KB(benchmark::State& state) {
    const QString text = mixedText(100 * 1024,
                                   {u"今日は"_s, u"a < b & c "_s, u"\"x\" "_s, u"\r\n"_s,
                                    u"www.example.jp "_s, u"plain words "_s, u"\r\n"_s},
                                   3);
    const DiaryEntry entry{u"2002/06/14"_s, u"題"_s, text, u"晴れ"_s, u"x.jpg"_s};
    PageSettings settings;
    settings.titleDraw = true;
    settings.photoDiary = true;
    for (auto _ : state) {
        const QString page = DayPageWriter(entry, settings);
        benchmark::DoNotOptimize(DayPageReader(textfile::splitLines(page + u"\r\n"_s)));
    }
}
BENCHMARK(BM_SaveAndRead100KB)->Unit(benchmark::kMillisecond);

// Reading a day page as the window does, from the file's bytes: a day of ordinary length
// (about 2 KB) and a long one (100 KB), in this program's own form and edited by hand.
void readPageBytes(benchmark::State& state, qsizetype size, bool byHand) {
    const QString text = mixedText(size,
                                   {u"今日は友達と"_s, u"駅前の店へ行った。"_s, u"a < b & c "_s,
                                    u"\r\n"_s, u"http://example.jp/"_s, u"plain words "_s},
                                   4);
    const DiaryEntry entry{u"2002/06/14"_s, u"題"_s, text, u"晴れ"_s, u"x.jpg"_s};
    QString page = DayPageWriter(entry, PageSettings{}) + u"\r\n"_s;
    if (byHand) {
        page.replace(u"<BR>\r\n"_s, u"<br>\n"_s);
        page.replace(u"<TITLE>"_s, u"  <title>"_s);
    }
    const QByteArray bytes = textfile::encode(page);
    for (auto _ : state)
        benchmark::DoNotOptimize(DayPageReader(PageLines(bytes)));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
void BM_ReadOwnPage2KB(benchmark::State& state) {
    readPageBytes(state, 1000, false);
}
BENCHMARK(BM_ReadOwnPage2KB)->Unit(benchmark::kMicrosecond);
void BM_ReadOwnPage100KB(benchmark::State& state) {
    readPageBytes(state, 50 * 1024, false);
}
BENCHMARK(BM_ReadOwnPage100KB)->Unit(benchmark::kMicrosecond);
void BM_ReadHandEditedPage100KB(benchmark::State& state) {
    readPageBytes(state, 50 * 1024, true);
}
BENCHMARK(BM_ReadHandEditedPage100KB)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
