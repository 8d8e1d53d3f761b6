/*
 * Tests the topic file format, which stores a TopicTree as tagged lines: "0:" for a group, "1:"
 * for a topic, "2:N:" for an item and "2:  " for its target. BuildTopicText writes the lines and
 * SaveTopicFile stores them as bytes, with characters outside the two-byte set written as &#N;
 * references. LoadTopicFile, ReadTopicLines and ReadTopicBytes read them back into a TopicModel
 * holding the tree plus flat file and bookmark lists. The groups-only readers are checked against
 * a full read for any piece size. A read hook lets a test rewrite the file between reads to mimic
 * another program changing it.
 */
#include "base/textfile.h"
#include "panel/addedicons.h"
#include "panel/topicdump.h"
#include "panel/topicfile.h"

#include "fakes/filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The UTF-8 literals, Japanese text included, go through fromUtf8 so they are not read as Latin-1.
QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QStringList lines(std::initializer_list<const char*> utf8) {
    QStringList out;
    for (const char* line : utf8)
        out.append(s(line));
    return out;
}

const QString day1 = QStringLiteral("2002/06/14");
const QString day2 = QStringLiteral("2002/06/15");

class TopicFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Defaults to the standard topic file name inside the temporary directory.
    QString path(const QString& name = s(TopicFileName)) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST(TopicFileText, EveryItemCarriesItsGroupAndTopicLines) {
    TopicTree tree;
    ASSERT_TRUE(
        tree.registerItem(day1, s("道具"), {TopicImage::Text, s("メモ～①"), {}}).inserted());
    // A group and a topic without items are not written.
    tree.addTopic(tree.addGroup(day2).id, s("空"));
    tree.addGroup(s("2002/06/16"));
    // Image 7 with a target is written under the file tag 1 with its target line, as the expected
    // text shows.
    ASSERT_TRUE(tree.registerItem(day1, s("道具"), {7, s("ls"), s("/bin/ls")}).inserted());
    ASSERT_TRUE(tree.registerItem(day1, s("道具"), {TopicImage::Url, s("サイト"), s("http://a/")})
                    .inserted());
    ASSERT_TRUE(tree.registerItem(day1, s("t2"), {TopicImage::File, s("f"), s("/f")}).inserted());

    const QString text = BuildTopicText(tree);
    // Every item repeats its group and topic lines, text items get no target line, and the two
    // item-less groups add nothing.
    EXPECT_EQ(text.toStdString(), "0:2002/06/14\r\n1:道具\r\n2:0:メモ～①\r\n"
                                  "0:2002/06/14\r\n1:道具\r\n2:1:ls\r\n2:  /bin/ls\r\n"
                                  "0:2002/06/14\r\n1:道具\r\n2:2:サイト\r\n2:  http://a/\r\n"
                                  "0:2002/06/14\r\n1:t2\r\n2:1:f\r\n2:  /f\r\n");

    QTemporaryDir dir;
    const QString file = dir.filePath(s(TopicFileName));
    ASSERT_TRUE(SaveTopicFile(file, text));
    // Saving adds one final empty line and stores the non-ASCII texts as two-byte characters.
    EXPECT_EQ(fileBytes(file), QByteArray("0:2002/06/14\r\n1:\x93\xb9\x8b\xef\r\n"
                                          "2:0:\x83\x81\x83\x82\x81\x60\x87\x40\r\n"
                                          "0:2002/06/14\r\n1:\x93\xb9\x8b\xef\r\n"
                                          "2:1:ls\r\n2:  /bin/ls\r\n"
                                          "0:2002/06/14\r\n1:\x93\xb9\x8b\xef\r\n"
                                          "2:2:\x83\x54\x83\x43\x83\x67\r\n2:  http://a/\r\n"
                                          "0:2002/06/14\r\n1:t2\r\n2:1:f\r\n2:  /f\r\n"
                                          "\r\n"));

    // The empty tree, and the empty groups alone, leave only the final line break.
    ASSERT_TRUE(SaveTopicFile(file, BuildTopicText(TopicTree{})));
    EXPECT_EQ(fileBytes(file), QByteArray("\r\n"));
    // A file holding only that line break loads as Read with an empty model, not as a failure.
    const auto load = LoadTopicFile(file);
    EXPECT_EQ(load.state, TopicFileState::Read);
    EXPECT_TRUE(load.model.tree.isEmpty());
    EXPECT_EQ(load.model.files.size(), 0);
}

TEST(TopicFileText, ReadsEveryTag) {
    const TopicModel model = ReadTopicLines(lines({
        "2:0:before any topic", // 0: no topic yet: nowhere to go
        "2:1:lost file",        // 1: still listed in the file list
        "2:  /lost",            // 2
        "0:2002/06/14",         // 3
        "1:道具",               // 4
        "2:0:テキスト",         // 5
        "2:memo",               // 6: the old format
        "2: x",                 // 7: one blank is no target tag
        "2:",                   // 8
        "2:1:ls",               // 9
        "3:ignored",            // 10
        "",                     // 11
        "0:2002/06/14",         // 12: the same group and topic again
        "1:道具",               // 13
        "2:  /bin/ls",          // 14: completes line 9 past the lines between
        "2:2:サイト",           // 15
        "2:  http://first/",    // 16
        "2:  http://second/",   // 17: a second target replaces the first
        "2:0:after",            // 18
        "2:  /orphan",          // 19: follows a text item: ignored
        "1:別",                 // 20
        "2:1:ls again",         // 21
        "2:  /bin/ls",          // 22: the same file twice
        "0:2002/06/15",         // 23
        "2:0:still in 別",      // 24: the topic stays until the next "1:" line
    }));
    // Text items read as image 4, file items as 5 and URL items as 6. The ls under 別 has a target
    // but no key, while its twin under 道具 has both.
    EXPECT_EQ(dump(model.tree), "2002/06/14\n"
                                "  道具\n"
                                "    4 テキスト\n"
                                "    4 memo\n"
                                "    4  x\n"
                                "    4 \n"
                                "    5 ls -> /bin/ls [/bin/ls]\n"
                                "    6 サイト -> http://second/ [http://second/]\n"
                                "    4 after\n"
                                "  別\n"
                                "    5 ls again -> /bin/ls\n"
                                "    4 still in 別\n"
                                "2002/06/15\n");
    // Every file item reaches the flat list, the one before any topic and the duplicate included.
    // Each key is N, the input index of the target line (2, 14, 22), then the target.
    const QList<FlatNode> files = {
        {s("N002/lost"), s("lost file"), TopicImage::File, s("/lost")},
        {s("N014/bin/ls"), s("ls"), TopicImage::File, s("/bin/ls")},
        {s("N022/bin/ls"), s("ls again"), TopicImage::File, s("/bin/ls")},
    };
    EXPECT_EQ(model.files.nodes(), files);
    // Only the second target of サイト survives, keyed by its index 17.
    const QList<FlatNode> bookmarks = {
        {s("N017http://second/"), s("サイト"), TopicImage::Url, s("http://second/")},
    };
    EXPECT_EQ(model.bookmarks.nodes(), bookmarks);
}

// Four lines per round, so round i's target sits at index 4i+3. Round 0 gives N003, round 249
// gives 999 and round 250 gives 1003: the number is padded to three digits and simply grows beyond
// them.
TEST(TopicFileText, SerialsGrowToFourDigitsFromLineThousand) {
    QStringList file;
    for (int i = 0; i < 251; ++i)
        file << s("0:2002/06/14") << s("1:t") << QStringLiteral("2:1:f%1").arg(i)
             << QStringLiteral("2:  /files/%1 name with blanks.txt").arg(i);
    const TopicModel model = ReadTopicLines(file);
    ASSERT_EQ(model.files.size(), 251);
    // The repeated group and topic lines merge, so all 251 items sit under one topic.
    ASSERT_EQ(model.tree.children(model.tree.find(s("TOPICt20020614"))).size(), 251);
    const auto& nodes = model.files.nodes();
    EXPECT_EQ(nodes.at(0).key, s("N003/files/0 name with blanks.txt"));
    EXPECT_EQ(nodes.at(249).key, s("N999/files/249 name with blanks.txt"));
    EXPECT_EQ(nodes.at(250).key, s("N1003/files/250 name with blanks.txt"));
    EXPECT_EQ(nodes.at(250).target, s("/files/250 name with blanks.txt"));
}

TEST(TopicFileText, LineBreaksInsideTextsCannotStartLines) {
    TopicTree tree;
    // On writing, CR LF and a lone CR or LF each become one blank, so no text can start a forged
    // tag line.
    tree.registerItem(day1, s("a\r\n0:forged"), {TopicImage::Text, s("b\rc"), {}});
    tree.registerItem(day1, s("t"), {TopicImage::Url, s("d\ne"), s("http://x/\r\n2:0:y")});
    const QString text = BuildTopicText(tree);
    EXPECT_EQ(text.toStdString(), "0:2002/06/14\r\n1:a 0:forged\r\n2:0:b c\r\n"
                                  "0:2002/06/14\r\n1:t\r\n2:2:d e\r\n2:  http://x/ 2:0:y\r\n");
    // Read back, that gives 1 group, 2 topics and 2 items, 5 nodes in all.
    EXPECT_EQ(ReadTopicLines(textfile::splitLines(text)).tree.size(), 5);
}

TEST_F(TopicFile, BuildAfterReadGivesTheSameText) {
    TopicTree tree;
    tree.registerItem(day1, s("A"), {TopicImage::Text, s("一"), {}});
    tree.registerItem(day1, s("B"), {TopicImage::Url, s("二"), s("http://b/")});
    tree.registerItem(day1, s("A"), {TopicImage::Text, s("三 \U0001F600 caf\u00E9"), {}});
    // An image number outside the named ones must survive the round trip.
    tree.registerItem(day2, s("A"), {9, s("own icon"), s("/bin/ls")});
    tree.registerItem(day1, s("B"), {TopicImage::File, s(""), s("")});
    const int topic = tree.find(s("TOPICA20020614"));
    // Adds items repeating a text and a URL target already in the topic, which the round trip must
    // also keep.
    tree.addLoadedItem(topic, {TopicImage::Text, s("一"), {}});
    tree.addLoadedItem(topic, {TopicImage::Url, s("twin"), s("http://b/")});
    const QString text = BuildTopicText(tree);

    // Items of one topic stay in the order they were added across topics, since the file
    // is written in insertion order.
    const TopicModel read = ReadTopicLines(textfile::splitLines(text));
    EXPECT_EQ(BuildTopicText(read.tree).toStdString(), text.toStdString());

    // Save, load and save again must give identical bytes, and the emoji must be stored as a
    // numeric reference.
    ASSERT_TRUE(SaveTopicFile(path(), text));
    const auto load = LoadTopicFile(path());
    ASSERT_EQ(load.state, TopicFileState::Read);
    EXPECT_EQ(dump(load.model.tree), dump(read.tree));
    ASSERT_TRUE(SaveTopicFile(path(s("again.sav")), BuildTopicText(load.model.tree)));
    EXPECT_EQ(fileBytes(path(s("again.sav"))), fileBytes(path()));
    EXPECT_TRUE(fileBytes(path()).contains("&#128512;"));
}

TEST_F(TopicFile, LoadTellsMissingFromUnreadable) {
    const QString missing = path();
    QDir(m_dir.path()).mkdir(s("folder"));
    const QString folder = path(s("folder/") + s(TopicFileName));
    QDir(path(s("folder"))).mkdir(s(TopicFileName));
    const QString dangling = path(s("link.sav"));
    // A symbolic link to a missing file, expected to count as unreadable rather than missing.
    ASSERT_TRUE(QFile::link(path(s("nowhere")), dangling));
    const QString good = path(s("good.sav"));
    // Lone CR ends lines here, while the LF between a and b stays inside the item text, as the
    // final dump shows.
    putBytes(good, "0:2002/06/14\r1:\x95\xca\r2:0:a\nb\r\n\r\n");

    struct Case {
        const char* name;
        QString path;
        TopicFileState state;
    };
    const Case cases[] = {
        {"no file", missing, TopicFileState::Missing},
        {"a folder of that name", folder, TopicFileState::Unreadable},
        {"a file that fails while read", s("/proc/self/mem"), TopicFileState::Unreadable},
        {"a link to nowhere", dangling, TopicFileState::Unreadable},
        {"lone CR ends lines, lone LF stays in the text", good, TopicFileState::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto load = LoadTopicFile(c.path);
        EXPECT_EQ(load.state, c.state);
        // Only failed loads are required to leave the tree empty.
        if (c.state != TopicFileState::Read) {
            EXPECT_TRUE(load.model.tree.isEmpty());
        }
    }
    EXPECT_EQ(dump(LoadTopicFile(good).model.tree), "2002/06/14\n  別\n    4 a\nb\n");
}

// Writing into a folder that does not exist fails, fills the error text and creates no file.
TEST_F(TopicFile, SaveFailureLeavesNoFile) {
    QString error;
    const QString inMissingFolder = path(s("no/such/folder/") + s(TopicFileName));
    EXPECT_FALSE(SaveTopicFile(inMissingFolder, s("0:x\r\n"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(inMissingFolder));
}

TEST_F(TopicFile, AFileChangedWhileReadIsReadAgainOrLeftAlone) {
    const QString file = path();
    putBytes(file, "0:2002/06/14\r\n1:t\r\n2:0:old\r\n");
    struct Case {
        const char* name;
        int changes; // how many reads find the file changed behind them
        TopicFileState state;
        const char* tree;
    };
    const Case cases[] = {
        {"unchanged", 0, TopicFileState::Read, "2002/06/14\n  t\n    4 old\n"},
        {"changed once: the new version, whole", 1, TopicFileState::Read,
         "2002/06/14\n  t\n    4 new 1\n    4 more 1\n"},
        {"changed twice", 2, TopicFileState::Read, "2002/06/14\n  t\n    4 new 2\n    4 more 2\n"},
        {"changing all the time: left alone", 99, TopicFileState::Unreadable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored for each case, because the previous case's hook left a rewritten file behind.
        putBytes(file, "0:2002/06/14\r\n1:t\r\n2:0:old\r\n");
        int reads = 0;
        // Another program rewrites the file just after its bytes were read.
        setTopicReadHookForTesting([&] {
            if (++reads > c.changes)
                return;
            const QByteArray n = QByteArray::number(reads);
            putBytes(file, "0:2002/06/14\r\n1:t\r\n2:0:new " + n + "\r\n2:0:more " + n + "\r\n");
        });
        const TopicFileLoad load = LoadTopicFile(file);
        // Cleared at once so that later loads run without the hook.
        setTopicReadHookForTesting({});
        EXPECT_EQ(load.state, c.state);
        EXPECT_EQ(dump(load.model.tree), c.tree);
    }
}

TEST_F(TopicFile, ALongFileReadsAsItsWholeTextWould) {
    // Well over one 64 KB piece, with CR LF and lone CR breaks, characters written as
    // references and two-byte characters everywhere; read piece by piece, it must give
    // what the whole decoded text gives, serials of the flat lists included.
    for (const char* end : {"\r\n", "\r"}) {
        SCOPED_TRACE(end == QByteArray("\r") ? "lone CR" : "CR LF");
        QByteArray bytes;
        for (int i = 0; i < 4000; ++i) {
            const QByteArray n = QByteArray::number(i);
            bytes += "0:2002/06/" + QByteArray::number(10 + i % 20) + end;
            bytes += textfile::encode(s("1:話題") + QString::number(i % 7)) + end;
            bytes += textfile::encode(s("2:0:メモ🍣") + QString::fromLatin1(n)) + end;
            bytes += "2:1:f" + n + end + "2:  /tmp/f" + n + end;
            bytes += "2:2:s" + n + end + "2:  http://example.com/" + n + end;
        }
        // More than three 64 KB pieces, so the piece reader crosses many boundaries.
        ASSERT_GT(bytes.size(), 3 * 64 * 1024);
        const TopicModel whole = ReadTopicLines(textfile::splitLines(textfile::decode(bytes)));
        // One-byte pieces split every CR LF pair and every two-byte character; the larger sizes
        // cut at other places.
        for (const qsizetype piece : {qsizetype(1), qsizetype(1000), qsizetype(64 * 1024)}) {
            SCOPED_TRACE(piece);
            const TopicModel pieces = ReadTopicBytes(bytes, piece);
            EXPECT_EQ(dump(pieces.tree), dump(whole.tree));
            EXPECT_EQ(pieces.files.nodes(), whole.files.nodes());
            EXPECT_EQ(pieces.bookmarks.nodes(), whole.bookmarks.nodes());
            // One file item per round, 4000 rounds.
            EXPECT_EQ(pieces.files.size(), 4000);
            EXPECT_TRUE(dump(pieces.tree).find("メモ🍣3999") != std::string::npos);
        }
    }
}

namespace {

// The top rows of a tree with what is under them: "text" for a group alone, "text +" for one
// with topics.
QStringList groupsOf(const TopicTree& tree) {
    QStringList out;
    for (const int g : tree.children())
        out.append(tree.textOf(g).toString() + (tree.children(g).empty() ? u""_s : u" +"_s));
    return out;
}

// Plain group texts. A groups-only tree is compared through groupsOf, where a trailing " +" would
// show topics it should not have.
QStringList groupsAlone(const TopicTree& tree) {
    QStringList out;
    for (const int g : tree.children())
        out.append(tree.textOf(g).toString());
    return out;
}

} // namespace

TEST(TopicGroups, TheGroupsAloneAreTheGroupsOfTheWholeRead) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"as written", "0:2002/06/14\r\n1:t\r\n2:0:a\r\n0:2002/06/14\r\n1:u\r\n2:0:b\r\n"
                       "0:2002/06/15\r\n1:t\r\n2:1:f\r\n2:  /f\r\n\r\n"},
        {"a group again after another", "0:A\r\n1:t\r\n2:0:a\r\n0:B\r\n0:A\r\n1:t\r\n2:0:b\r\n"},
        {"one key, two texts: the first stays", "0:2002/06/14\r\n0:2002-06-14\r\n0:2002.06.14\r\n"},
        {"lone CR ends a line, lone LF stays in it", "0:2002/06/14\n0:x\r0:2002/06/15\r\n0:y"},
        {"empty and near lines", "0:\r\n0\r\n00:x\r\n 0:x\r\n1:0:x\r\n\n0:x\r\n\r\r\n0:z"},
        {"two-byte characters, a lead byte alone at a line's end",
         "0:\x95\xca\r\n0:\x95\r\n0:\x95"},
        {"characters written as references", "0:&#128512;\r\n0:&#65;\r\n0:&#x41;\r\n"},
        {"only items, no group", "2:2:s\r\n2:  http://example.com/\r\n"},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList whole = groupsAlone(ReadTopicBytes(c.bytes).tree);
        EXPECT_EQ(groupsOf(ReadTopicGroups(c.bytes)), whole);
        // Read in pieces of every small size, a break or a character cut anywhere.
        for (const qsizetype piece : {1, 2, 3, 5}) {
            TopicGroupReader reader;
            for (qsizetype at = 0; at < c.bytes.size(); at += piece)
                reader.read(
                    QByteArrayView(c.bytes).sliced(at, std::min(piece, c.bytes.size() - at)));
            EXPECT_EQ(groupsOf(reader.take()), whole) << piece;
        }
    }
    EXPECT_EQ(groupsAlone(ReadTopicGroups(cases[2].bytes)), QStringList{u"2002/06/14"_s});
    // A lone LF stays inside the first group's text, a lone CR ends its line, and a last line
    // without a break still makes group y.
    EXPECT_EQ(groupsAlone(ReadTopicGroups(cases[3].bytes)),
              (QStringList{u"2002/06/14\n0:x"_s, u"2002/06/15"_s, u"y"_s}));
}

TEST(TopicGroups, ALongMixedFileGivesTheGroupsItsWholeReadGives) {
    // Lines made of pieces that matter to cutting and decoding, in a fixed random order.
    const QByteArray pieces[] = {"0:",       "1:",        "2:0:",      "2:  ", "0",
                                 ":",        "2002/06/1", "\r\n",      "\r",   "\n",
                                 "\x95\xca", "\x95",      "&#128512;", "x",    "\x82\xa0"};
    quint32 seed = 20020614;
    auto next = [&seed] {
        // A fixed linear congruential step, taking bits 16 to 30, so the same byte stream is built
        // on every run.
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) & 0x7fff;
    };
    QByteArray bytes;
    while (bytes.size() < 200 * 1024)
        bytes += pieces[next() % std::size(pieces)];
    const QStringList whole = groupsAlone(ReadTopicBytes(bytes).tree);
    // At least 100 groups, so the comparison is not trivially true.
    ASSERT_GT(whole.size(), 100);
    EXPECT_EQ(groupsOf(ReadTopicGroups(bytes)), whole);
}

TEST_F(TopicFile, TheGroupsAreLoadedLikeTheWholeFile) {
    const QString file = path();
    putBytes(file, "0:2002/06/14\r\n1:t\r\n2:0:a\r\n0:2002/06/15\r\n1:t\r\n2:0:b\r\n");
    const TopicFileLoad groups = LoadTopicGroups(file);
    EXPECT_EQ(groups.state, TopicFileState::Read);
    EXPECT_EQ(groupsOf(groups.model.tree), (QStringList{u"2002/06/14"_s, u"2002/06/15"_s}));
    EXPECT_EQ(LoadTopicGroups(path(s("missing.sav"))).state, TopicFileState::Missing);
    QDir(m_dir.path()).mkdir(s("folder.sav"));
    // A folder under the file's name reads as Unreadable, as in LoadTopicFile.
    EXPECT_EQ(LoadTopicGroups(path(s("folder.sav"))).state, TopicFileState::Unreadable);

    // Rewritten just after it was read: read again, whole; rewritten every time: left alone.
    for (const int changes : {1, 99}) {
        SCOPED_TRACE(changes);
        int reads = 0;
        setTopicReadHookForTesting([&] {
            if (++reads <= changes)
                putBytes(file, "0:2002/07/0" + QByteArray::number(reads % 10) + "\r\n");
        });
        const TopicFileLoad load = LoadTopicGroups(file);
        setTopicReadHookForTesting({});
        if (changes == 1) {
            EXPECT_EQ(load.state, TopicFileState::Read);
            EXPECT_EQ(groupsOf(load.model.tree), QStringList{u"2002/07/01"_s});
        } else {
            EXPECT_EQ(load.state, TopicFileState::Unreadable);
            EXPECT_TRUE(load.model.tree.isEmpty());
        }
    }
}

TEST(TopicGroups, TheFileReadIntoItsGroupsIsTheWholeReadWithTheGroupsKept) {
    const QByteArray files[] = {
        "0:2002/06/14\r\n1:t\r\n2:0:a\r\n0:2002/06/15\r\n1:t\r\n2:1:f\r\n2:  /f\r\n"
        "0:2002/06/14\r\n1:u\r\n2:2:s\r\n2:  http://example.com/\r\n0:2002-06-15\r\n1:t\r\n"
        "2:1:g\r\n2:  /f\r\n\r\n",
        "2:2:before any topic\r\n2:  http://example.com/\r\n0:\r\n0:x\r\n1:y\r\n2:z\r\n",
    };
    for (const QByteArray& bytes : files) {
        const TopicModel straight = ReadTopicBytes(bytes);
        const TopicTree groups = ReadTopicGroups(bytes);
        // The group ids from the groups-only read, which filling must keep.
        const std::vector<int> ids(groups.children().begin(), groups.children().end());
        for (const qsizetype piece : {qsizetype(3), qsizetype(64 * 1024)}) {
            // Passing the groups tree makes the full read fill it. Whatever the piece size, the
            // group ids must stay the same and everything else must equal a straight read.
            const TopicModel filled = ReadTopicBytes(bytes, piece, groups);
            EXPECT_EQ(
                std::vector<int>(filled.tree.children().begin(), filled.tree.children().end()),
                ids);
            EXPECT_EQ(dump(filled.tree), dump(straight.tree));
            EXPECT_EQ(BuildTopicText(filled.tree), BuildTopicText(straight.tree));
            EXPECT_EQ(filled.files.nodes(), straight.files.nodes());
            EXPECT_EQ(filled.bookmarks.nodes(), straight.bookmarks.nodes());
        }
    }
}
