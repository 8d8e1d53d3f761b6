// Any bytes as a CP932 file: decoding never fails and reads as the system's codec reads the
// same bytes, the text survives a save, and the lines hold no line end.
#include "base/textfile.h"
#include "fuzzcheck.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    const QString text = textfile::decode(bytes);
    if (!bytes.contains("&#")) {
        // The codec holds back a lead byte at the very end; before a line feed it reads.
        QStringDecoder codec("windows-31j", QStringConverter::Flag::Stateless);
        QString codecText = codec.decode(bytes + '\n');
        codecText.chop(1);
        fuzzCheck(text == codecText, "read otherwise than the codec reads it", text);
    }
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
