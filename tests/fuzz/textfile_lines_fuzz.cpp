// Any bytes as a CP932 file: decoding never fails, the text survives a save, and the lines
// hold no line end.
#include "base/textfile.h"
#include "fuzzcheck.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = textfile::decode(fuzzBytes(data, size));
    fuzzCheck(textfile::decode(textfile::encode(text)) == text, "text changed by a save", text);

    const QStringList lines = textfile::splitLines(text);
    for (const QString& line : lines)
        fuzzCheck(!line.contains(u'\r'), "CR inside a line", line);
    if (!lines.isEmpty())
        fuzzCheck(textfile::splitLines(lines.join(u"\r\n"_s) + u"\r\n"_s) == lines,
                  "lines written back split otherwise", text);

    const QStringList lfLines = textfile::splitLines(text, textfile::LoneLineFeed::EndsLine);
    for (const QString& line : lfLines)
        fuzzCheck(!line.contains(u'\r') && !line.contains(u'\n'), "line end inside a line", line);
    return 0;
}
