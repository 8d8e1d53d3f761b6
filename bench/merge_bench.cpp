// The merge window opening on a day with two versions of about 10 KB each (two computers'
// words on one day, a third of the lines differing): made, filled, laid out and shown.
// Target: under 50 ms.
#include "ui/sync/mergedialog.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

DiaryEntry version(int seed) {
    QStringList lines;
    int size = 0;
    for (int i = 0; size < 5000; ++i) { // ~10 KB in Shift_JIS, two bytes a character
        const QString line =
            (i % 3 == seed % 3 ? QStringLiteral("この行は%1台目のパソコンで").arg(seed)
                               : QStringLiteral("共通の行")) +
            QStringLiteral("書いた%1行目の日記です。散歩して、雨が降った。").arg(i);
        lines.append(line);
        size += int(line.size());
    }
    return {QStringLiteral("2026/12/14"), QStringLiteral("題名%1").arg(seed),
            lines.join(QStringLiteral("\r\n")), QStringLiteral("晴れ"), QStringLiteral("False")};
}

void MergeWindowOpens(benchmark::State& state) {
    const MergeDialog::Version a{version(1), QStringLiteral("日付の名前のページ"),
                                 QDateTime::currentDateTime()};
    const MergeDialog::Version b{version(2), QStringLiteral("競合したコピー"),
                                 QDateTime::currentDateTime().addSecs(60)};
    for (auto _ : state) {
        MergeDialog dialog(QStringLiteral("2026/12/14"), a, b);
        dialog.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.result());
    }
}
BENCHMARK(MergeWindowOpens)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
