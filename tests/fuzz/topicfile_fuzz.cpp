// Any bytes as a topic file: read a piece at a time (the first byte picks the piece size) it
// gives what the whole decoded text gives.
#include "base/textfile.h"
#include "fuzzcheck.h"
#include "panel/topicdump.h"
#include "panel/topicfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const qsizetype piece = data[0] % 64 + 1;
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    const TopicModel whole = ReadTopicLines(textfile::splitLines(textfile::decode(bytes)));
    const TopicModel pieces = ReadTopicBytes(bytes, piece);
    const QString text = textfile::decode(bytes);
    fuzzCheck(dump(pieces.tree) == dump(whole.tree), "tree read otherwise in pieces", text);
    fuzzCheck(pieces.files.nodes() == whole.files.nodes(), "file list read otherwise", text);
    fuzzCheck(pieces.bookmarks.nodes() == whole.bookmarks.nodes(), "bookmarks read otherwise",
              text);
    return 0;
}
