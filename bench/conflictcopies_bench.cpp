// Conflict copies of a synced diary. Target: looking for them at start adds under 10 ms on a
// 30-year diary (BM_FindConflictCopies: one read of each month folder's names, on two threads;
// warm, as at a start soon after the last). The merge of two 10 KB versions of a day, the pure
// part of opening the merge window, well under its 50 ms (BM_MergeTwo10KBVersions). The diary
// is the one ZERURIRU4_BENCH_DIARY names (a folder holding "Diary", as
// bench/make_lifetime_diary.py writes it); without it, the benchmark that needs it is skipped.
#include "diary/conflictcopies.h"
#include "diary/pagemerge.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

void BM_FindConflictCopies(benchmark::State& state) {
    const QString diary = qEnvironmentVariable("ZERURIRU4_BENCH_DIARY");
    if (diary.isEmpty() || !QDir(diary + QStringLiteral("/Diary")).exists()) {
        state.SkipWithError("ZERURIRU4_BENCH_DIARY names no diary");
        return;
    }
    const DiaryFiles files{diary, diary, QStringLiteral(".html"), QStringLiteral("index.html")};
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<ConflictCopy> copies = FindConflictCopies(files);
        found = copies.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["copies"] = double(found);
    state.counters["months"] = double(
        QDir(diary + QStringLiteral("/Diary")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}
BENCHMARK(BM_FindConflictCopies)->Unit(benchmark::kMillisecond);

// Two versions of a day of about 10 KB each (200 lines), a line in twenty changed on each side.
void BM_MergeTwo10KBVersions(benchmark::State& state) {
    QStringList mine, theirs;
    for (int i = 0; i < 200; ++i) {
        const QString line =
            QStringLiteral("今日は%1行目の日記を書いた。天気は晴れだった。").arg(i);
        mine << (i % 20 == 3 ? line + QStringLiteral("（家で）") : line);
        theirs << (i % 20 == 11 ? line + QStringLiteral("（旅先で）") : line);
    }
    const DiaryEntry a{QStringLiteral("2026/12/14"),
                       QStringLiteral("家"),
                       mine.join(QStringLiteral("\r\n")),
                       {},
                       {}};
    const DiaryEntry b{QStringLiteral("2026/12/14"),
                       QStringLiteral("旅"),
                       theirs.join(QStringLiteral("\r\n")),
                       {},
                       {}};
    for (auto _ : state) {
        const MergedEntry merged = MergeEntries(a, b, MergeTake::Both);
        const BodyDifference diff = DiffBodies(a.body, b.body);
        benchmark::DoNotOptimize(merged.entry.body.size() + diff.thisDiffers.size());
    }
}
BENCHMARK(BM_MergeTwo10KBVersions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
