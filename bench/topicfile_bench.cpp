#include "base/backgroundwriter.h"
#include "base/textfile.h"
#include "panel/topicfile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A topic file of 10,000 items as years of use leave it: a group per day, a few topics a day,
// texts, files and web addresses mixed, Japanese names, every line repeated per item.
QString sampleFileText() {
    TopicTree tree;
    for (int i = 0; i < 10000; ++i) {
        const int day = i / 9;
        const QString group = QStringLiteral("%1/%2/%3")
                                  .arg(2002 + day / 336)
                                  .arg(day / 28 % 12 + 1, 2, 10, QLatin1Char('0'))
                                  .arg(day % 28 + 1, 2, 10, QLatin1Char('0'));
        const QString topic = QStringLiteral("話題%1").arg(i % 3);
        TopicItem item;
        switch (i % 3) {
        case 0:
            item = {TopicImage::Text,
                    QStringLiteral("今日のメモ その%1：図書館で本を借りる").arg(i),
                    {}};
            break;
        case 1:
            item = {TopicImage::File, QStringLiteral("資料%1").arg(i),
                    QStringLiteral("/home/user/文書/資料/report%1.html").arg(i)};
            break;
        default:
            item = {TopicImage::Url, QStringLiteral("サイト%1").arg(i),
                    QStringLiteral("http://www.example.com/diary/%1.html").arg(i)};
            break;
        }
        tree.registerItem(group, topic, item);
    }
    return BuildTopicText(tree);
}

const QString& fileText() {
    static const QString text = sampleFileText();
    return text;
}

// From the lines to the tree and the two lists: what start-up adds to reading the file.
void BM_ReadTopicLines(benchmark::State& state) {
    const QStringList lines = textfile::splitLines(fileText());
    for (auto _ : state) {
        const TopicModel model = ReadTopicLines(lines);
        benchmark::DoNotOptimize(model.tree.size());
    }
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_ReadTopicLines)->Unit(benchmark::kMillisecond);

// The whole load from the file's bytes: decode, split, read.
void BM_ReadTopicFileBytes(benchmark::State& state) {
    const QByteArray bytes = textfile::encode(fileText()) + "\r\n";
    for (auto _ : state) {
        const TopicModel model = ReadTopicLines(textfile::splitLines(textfile::decode(bytes)));
        benchmark::DoNotOptimize(model.tree.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadTopicFileBytes)->Unit(benchmark::kMillisecond);

// What start-up reads: the groups alone.
void BM_ReadTopicGroups(benchmark::State& state) {
    const QByteArray bytes = textfile::encode(fileText()) + "\r\n";
    for (auto _ : state) {
        const TopicTree groups = ReadTopicGroups(bytes);
        benchmark::DoNotOptimize(groups.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadTopicGroups)->Unit(benchmark::kMillisecond);

// The rest, when it is first wanted: the whole file read into the groups.
void BM_ReadTopicBytesIntoGroups(benchmark::State& state) {
    const QByteArray bytes = textfile::encode(fileText()) + "\r\n";
    const TopicTree groups = ReadTopicGroups(bytes);
    for (auto _ : state) {
        const TopicModel model = ReadTopicBytes(bytes, 64 * 1024, groups);
        benchmark::DoNotOptimize(model.tree.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadTopicBytesIntoGroups)->Unit(benchmark::kMillisecond);

// What shutdown builds before it writes.
void BM_BuildTopicText(benchmark::State& state) {
    const TopicModel model = ReadTopicLines(textfile::splitLines(fileText()));
    for (auto _ : state) {
        const QString text = BuildTopicText(model.tree);
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["nodes"] = double(model.tree.size());
}
BENCHMARK(BM_BuildTopicText)->Unit(benchmark::kMillisecond);

// A change's write as the window's thread does it: the tree copied and handed to the writer.
// The text is made and written on the writer's thread (waited for outside the timing).
void BM_TopicWriteOnTheWindowsThread(benchmark::State& state) {
    const TopicModel model = ReadTopicLines(textfile::splitLines(fileText()));
    QTemporaryDir dir;
    BackgroundWriter writer(dir.filePath(QStringLiteral("topic.sav")));
    for (auto _ : state) {
        auto tree = std::make_shared<const TopicTree>(model.tree);
        writer.write([tree] { return textfile::encode(BuildTopicText(*tree)) + "\r\n"; });
        state.PauseTiming();
        if (!writer.wait())
            state.SkipWithError("the topic file was not written");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TopicWriteOnTheWindowsThread)->Unit(benchmark::kMillisecond);

// The same write whole, on the writer's thread, waited for: text made, encoded, synced.
void BM_TopicWriteWhole(benchmark::State& state) {
    const TopicModel model = ReadTopicLines(textfile::splitLines(fileText()));
    QTemporaryDir dir;
    BackgroundWriter writer(dir.filePath(QStringLiteral("topic.sav")));
    for (auto _ : state) {
        auto tree = std::make_shared<const TopicTree>(model.tree);
        writer.write([tree] { return textfile::encode(BuildTopicText(*tree)) + "\r\n"; });
        if (!writer.wait())
            state.SkipWithError("the topic file was not written");
    }
}
BENCHMARK(BM_TopicWriteWhole)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
