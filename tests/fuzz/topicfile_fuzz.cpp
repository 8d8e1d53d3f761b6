// Any bytes as a topic file: read a piece at a time (the first byte picks the piece size) it
// gives what the whole decoded text gives; its groups read alone, in pieces of that size, are
// the groups of that tree, and the file read into them is that tree again.
#include "base/textfile.h"
#include "fuzzcheck.h"
#include "panel/topicdump.h"
#include "panel/topicfile.h"

#include <algorithm>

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

    TopicGroupReader reader;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        reader.read(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
    const TopicTree groups = reader.take();
    const auto shown = groups.children();
    const auto roots = whole.tree.children();
    bool same = shown.size() == roots.size();
    for (std::size_t i = 0; same && i < shown.size(); ++i)
        same = groups.textOf(shown[i]) == whole.tree.textOf(roots[i]) &&
               groups.children(shown[i]).empty();
    fuzzCheck(same, "groups read alone otherwise", text);
    const TopicModel filled = ReadTopicBytes(bytes, piece, groups);
    fuzzCheck(std::equal(shown.begin(), shown.end(), filled.tree.children().begin()),
              "groups not kept when read into", text);
    fuzzCheck(dump(filled.tree) == dump(whole.tree), "tree read into its groups otherwise", text);
    fuzzCheck(BuildTopicText(filled.tree) == BuildTopicText(whole.tree),
              "file written otherwise after reading into the groups", text);
    return 0;
}
