#include "base/textfile.h"

#include <benchmark/benchmark.h>

namespace {

// About 1 MB of diary-like text once in CP932: kanji, kana, full-width signs and ASCII,
// with CR LF line ends, as a day page body holds them.
QString sampleText(const QString& extra = {}) {
    const QString paragraph =
        QStringLiteral(
            "2002年6月14日（金）　晴れのち曇り\r\n"
            "今日は朝から図書館へ行き、髙橋さんと「日本の歴史」について話した。～①②③～\r\n"
            "<BR>Webページの更新は夜の22:30ごろ。ｶﾀｶﾅも少し混ぜておく。Diary version 4.0\r\n"
            "ひらがな、カタカナ、漢字（東西南北・春夏秋冬）とASCII text, numbers 12345.\r\n") +
        extra;
    QString text;
    while (textfile::encode(text).size() < 1024 * 1024)
        text += paragraph.repeated(256);
    return text;
}

// The same text with one character CP932 lacks in each paragraph, written as "&#N;".
const QString emoji = QStringLiteral("\U0001F600 caf\u00E9\r\n");

void BM_Cp932Encode(benchmark::State& state, const QString& extra) {
    const QString text = sampleText(extra);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray encoded = textfile::encode(text);
        benchmark::DoNotOptimize(encoded.constData());
        bytes += encoded.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK_CAPTURE(BM_Cp932Encode, Japanese, QString())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cp932Encode, WithReferences, emoji)->Unit(benchmark::kMillisecond);

void BM_Cp932Decode(benchmark::State& state, const QString& extra) {
    const QByteArray bytes = textfile::encode(sampleText(extra));
    for (auto _ : state) {
        const QString text = textfile::decode(bytes);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK_CAPTURE(BM_Cp932Decode, Japanese, QString())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cp932Decode, WithReferences, emoji)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
