/*
 * Checks the panel's topic tree and flat list with Google Test cases that build trees through
 * registerItem, addGroup, addTopic and addLoadedItem, then compare dump text, find results and ids
 * against fixed expectations. Keys drive most cases: groups, topics and keyed items share one
 * lookup through find, a KeyUsed outcome hands back the holder's id and leaves the tree unchanged,
 * and removals free keys again. Helpers in the anonymous namespace turn UTF-8 literals into
 * QString and build TopicItem values. The last case runs thousands of seeded random edits before
 * checking every key against its node.
 */
#include "panel/addedicons.h"
#include "panel/flatlist.h"
#include "panel/topicdump.h"
#include "panel/topictree.h"

#include <gtest/gtest.h>

namespace {

// Converts through UTF-8 so the Japanese literals below reach QString intact.
QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Builds a text item with no target, so its key can come from the text alone.
TopicItem text(const char* t) {
    return {TopicImage::Text, s(t), {}};
}
// The image defaults to the plain file picture; a higher number gives a file item with its own
// icon, which kindOfImage still treats as a file.
TopicItem file(const char* name, const char* path, int image = TopicImage::File) {
    return {image, s(name), s(path)};
}
TopicItem url(const char* name, const char* address) {
    return {TopicImage::Url, s(name), s(address)};
}

// Two neighbouring day texts in the slash form; each becomes a group of its own.
const QString day1 = QStringLiteral("2002/06/14");
const QString day2 = QStringLiteral("2002/06/15");

} // namespace

TEST(TopicTree, KindsAndKeysFollowPicturesAndDates) {
    // Pairs each picture number with the kind it must map to: numbers below 1 have no kind, 2 and
    // 3 are both topics, and every number from 7 up counts as a file item with an added icon.
    const std::pair<int, std::optional<TopicNodeKind>> kinds[] = {
        {-1, std::nullopt},           {0, std::nullopt},
        {1, TopicNodeKind::Group},    {2, TopicNodeKind::Topic},
        {3, TopicNodeKind::Topic},    {4, TopicNodeKind::TextItem},
        {5, TopicNodeKind::FileItem}, {6, TopicNodeKind::UrlItem},
        {7, TopicNodeKind::FileItem}, {1000, TopicNodeKind::FileItem},
    };
    for (const auto& [image, kind] : kinds) {
        SCOPED_TRACE(image);
        EXPECT_EQ(kindOfImage(image), kind);
    }

    struct Case {
        const char* groupText;
        const char* groupKey;
        const char* topicKey; // of a topic named "X"
    };
    // Group keys are A followed by parts of the day text taken by character position, and topic
    // keys are TOPIC, the name, then the same part, so the dash spelling lands on the same key as
    // the slash one.
    const Case cases[] = {
        {"2002/06/14", "A20020614", "TOPICX20020614"},
        {"2002-06-14", "A20020614", "TOPICX20020614"}, // by position, never parsed
        {"1999/12/31", "A19991231", "TOPICX19991231"},
        {"ab", "Aabab", "TOPICXabab"},
        {"", "A", "TOPICX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupText);
        EXPECT_EQ(groupKey(s(c.groupText)), s(c.groupKey));
        EXPECT_EQ(topicKey(QStringLiteral("X"), s(c.groupText)), s(c.topicKey));
    }
    // Text items key as Key plus the text, file and web items by their target whatever the
    // picture, and a web item with an empty target gets a null key.
    EXPECT_EQ(itemKey(text("memo")), QStringLiteral("Keymemo"));
    EXPECT_EQ(itemKey(file("n", "/bin/ls", 9)), QStringLiteral("/bin/ls"));
    EXPECT_EQ(itemKey(url("n", "http://a/")), QStringLiteral("http://a/"));
    EXPECT_EQ(itemKey(url("n", "")), QString());

    // Flat keys pad the number to at least three digits before the target: 12 gives N012, while
    // 1000 stays N1000.
    EXPECT_EQ(flatKey(12, s("/a.txt")), s("N012/a.txt"));
    EXPECT_EQ(flatKey(0, s("x")), s("N000x"));
    EXPECT_EQ(flatKey(1000, s("x")), s("N1000x"));
}

TEST(TopicTree, GroupsAndTopicsAreReusedByKey) {
    TopicTree tree;
    const auto group = tree.addGroup(day1);
    ASSERT_TRUE(group.inserted());
    // A second group with a matching key returns KeyUsed and the first id, and the stored text
    // keeps the first spelling.
    const auto again = tree.addGroup(s("2002-06-14"));
    EXPECT_EQ(again.outcome, TopicTree::Outcome::KeyUsed);
    EXPECT_EQ(again.id, group.id);
    EXPECT_EQ(tree.node(group.id)->text, day1);

    const auto topic = tree.addTopic(group.id, s("道具"));
    ASSERT_TRUE(topic.inserted());
    const auto sameTopic = tree.addTopic(group.id, s("道具"));
    EXPECT_EQ(sameTopic.outcome, TopicTree::Outcome::KeyUsed);
    EXPECT_EQ(sameTopic.id, topic.id);
    // Topic keys include the day part, so the same topic name under another group is a new node;
    // the tree then holds two groups and two topics.
    const int otherDay = tree.addGroup(day2).id;
    EXPECT_TRUE(tree.addTopic(otherDay, s("道具")).inserted());

    EXPECT_EQ(tree.size(), 4);
    EXPECT_EQ(tree.find(s("A20020614")), group.id);
    EXPECT_EQ(tree.find(s("TOPIC道具20020614")), topic.id);
    EXPECT_EQ(tree.node(topic.id)->parent, group.id);
    // A selected topic shows the open picture, while a group keeps its own.
    EXPECT_EQ(tree.node(topic.id)->selectedImage(), TopicImage::OpenTopic);
    EXPECT_EQ(tree.node(group.id)->selectedImage(), TopicImage::Group);
}

TEST(TopicTree, WrongParentsAndPicturesAreRefused) {
    TopicTree tree;
    const int group = tree.addGroup(day1).id;
    const int topic = tree.addTopic(group, s("t")).id;
    const int item = tree.addItem(topic, text("a")).id;
    // Snapshot taken so the end of the test can prove that every refused call left the tree as it
    // was.
    const std::string before = dump(tree);

    // Topics go only under groups: id 0 names no node, and a topic or item given as parent is
    // refused.
    EXPECT_EQ(tree.addTopic(0, s("t")).outcome, TopicTree::Outcome::Refused);
    EXPECT_EQ(tree.addTopic(topic, s("t2")).outcome, TopicTree::Outcome::Refused);
    EXPECT_EQ(tree.addTopic(item, s("t2")).outcome, TopicTree::Outcome::Refused);
    EXPECT_EQ(tree.addItem(group, text("b")).outcome, TopicTree::Outcome::Refused);
    EXPECT_EQ(tree.addItem(item, text("b")).outcome, TopicTree::Outcome::Refused);
    // Pictures 0 to 3 are not item pictures, so every way of adding an item refuses them;
    // addLoadedItem reports the refusal as id 0.
    for (const int image : {0, TopicImage::Group, TopicImage::Topic, TopicImage::OpenTopic}) {
        SCOPED_TRACE(image);
        EXPECT_EQ(tree.addItem(topic, {image, s("b"), {}}).outcome, TopicTree::Outcome::Refused);
        EXPECT_EQ(tree.addLoadedItem(topic, {image, s("b"), {}}), 0);
        EXPECT_EQ(tree.registerItem(day1, s("t"), {image, s("b"), {}}).outcome,
                  TopicTree::Outcome::Refused);
    }
    // A text item takes no target, and changing a picture may not cross kinds.
    EXPECT_FALSE(tree.setTarget(item, s("/x")));
    EXPECT_FALSE(tree.setImage(item, TopicImage::File));
    EXPECT_FALSE(tree.setImage(topic, TopicImage::Group));
    EXPECT_FALSE(tree.remove(0));
    EXPECT_FALSE(tree.remove(99));
    EXPECT_EQ(dump(tree), before);
    EXPECT_EQ(tree.size(), 3);
}

TEST(TopicTree, RegisteredItemWithUsedKeyChangesNothing) {
    struct Case {
        const char* name;
        TopicItem first, second;
    };
    const Case cases[] = {
        {"same text", text("メモ"), text("メモ")},
        {"same web address, other name", url("a", "http://x/"), url("b", "http://x/")},
        {"same file, own icon", file("a", "/bin/ls"), file("b", "/bin/ls", 8)},
        {"file and web address share targets", file("a", "http://x/"), url("b", "http://x/")},
        {"text key spelled as a target", file("a", "Keymemo"), text("memo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TopicTree tree;
        // Each case starts from a fresh tree that holds one group, one topic and one item.
        const auto first = tree.registerItem(day1, s("t"), c.first);
        ASSERT_TRUE(first.inserted());
        const std::string before = dump(tree);
        // Another day and topic: the key counts in the whole tree, and no empty group or
        // topic is left behind.
        const auto second = tree.registerItem(day2, s("u"), c.second);
        EXPECT_EQ(second.outcome, TopicTree::Outcome::KeyUsed);
        EXPECT_EQ(second.id, first.id);
        EXPECT_EQ(dump(tree), before);
        EXPECT_EQ(tree.size(), 3);
        // Made from the item that holds the key, it goes in beside it, keyless; a third
        // party still cannot take the key.
        const auto copy = tree.registerItem(day2, s("u"), c.second, first.id);
        ASSERT_TRUE(copy.inserted());
        EXPECT_EQ(tree.node(copy.id)->text, c.second.text);
        // A text copy drops the target it was given; other kinds keep theirs.
        EXPECT_EQ(tree.node(copy.id)->target,
                  c.second.image == TopicImage::Text ? QString() : c.second.target);
        EXPECT_TRUE(tree.node(copy.id)->key.isEmpty());
        // find still leads to the original holder, and naming the keyless copy as the source still
        // meets KeyUsed.
        EXPECT_EQ(tree.find(itemKey(c.second)), first.id);
        EXPECT_EQ(tree.registerItem(day2, s("u"), c.second, copy.id).outcome,
                  TopicTree::Outcome::KeyUsed);
    }

    // Group keys and item keys do not meet: a file named like a date key blocks nothing.
    TopicTree tree;
    ASSERT_TRUE(tree.registerItem(day1, s("t"), file("odd", "A20020615")).inserted());
    EXPECT_TRUE(tree.registerItem(day2, s("t"), text("a")).inserted());
    EXPECT_EQ(tree.children().size(), 2);
}

TEST(TopicTree, RegistrationsGoIntoOneTopicPerDayAndName) {
    TopicTree tree;
    ASSERT_TRUE(tree.registerItem(day1, s("t"), text("a")).inserted());
    ASSERT_TRUE(tree.registerItem(day1, s("t"), url("site", "http://a/")).inserted());
    ASSERT_TRUE(tree.registerItem(day2, s("t"), text("b")).inserted());
    ASSERT_TRUE(tree.registerItem(day1, s("u"), file("ls", "/bin/ls", 7)).inserted());
    // The dump lists groups, topics indented by two spaces and items by four, each item as
    // picture, text, an arrow and target, then its key in brackets; items with the same day and
    // topic name share one topic in insertion order.
    EXPECT_EQ(dump(tree), "2002/06/14\n"
                          "  t\n"
                          "    4 a [Keya]\n"
                          "    6 site -> http://a/ [http://a/]\n"
                          "  u\n"
                          "    7 ls -> /bin/ls [/bin/ls]\n"
                          "2002/06/15\n"
                          "  t\n"
                          "    4 b [Keyb]\n");
    // lastInserted names the node made last, here the file item registered last.
    EXPECT_EQ(tree.node(tree.lastInserted())->text, s("ls"));
    EXPECT_EQ(tree.find(s("/bin/ls")), tree.lastInserted());
    // A text item holds no target even when one is handed in.
    const int t = tree.registerItem(day1, s("t"), {TopicImage::Text, s("c"), s("/x")}).id;
    EXPECT_EQ(tree.node(t)->target, QString());
}

TEST(TopicTree, LoadedItemsAreAlwaysKept) {
    TopicTree tree;
    const int topic = tree.addTopic(tree.addGroup(day1).id, s("t")).id;
    // Loaded items skip the key check: both texts are kept without keys, and of the two files with
    // one target only the first gets the key, so the second shows no bracket in the dump.
    const int text1 = tree.addLoadedItem(topic, text("memo"));
    const int text2 = tree.addLoadedItem(topic, text("memo"));
    const int file1 = tree.addLoadedItem(topic, file("a", "/bin/ls"));
    const int file2 = tree.addLoadedItem(topic, file("b", "/bin/ls"));
    ASSERT_TRUE(text1 && text2 && file1 && file2);
    EXPECT_EQ(dump(tree), "2002/06/14\n"
                          "  t\n"
                          "    4 memo\n"
                          "    4 memo\n"
                          "    5 a -> /bin/ls [/bin/ls]\n"
                          "    5 b -> /bin/ls\n");
    // Loaded text items have no key, so the same text may be registered once more.
    EXPECT_TRUE(tree.addItem(topic, text("memo")).inserted());
    // The target is still held by the first loaded file, so a new file with it is refused.
    EXPECT_EQ(tree.addItem(topic, file("c", "/bin/ls")).outcome, TopicTree::Outcome::KeyUsed);

    // Once the keyed one is gone, the key is free; the keyless twin stays keyless.
    ASSERT_TRUE(tree.remove(file1));
    EXPECT_EQ(tree.find(s("/bin/ls")), 0);
    EXPECT_EQ(tree.node(file2)->key, QString());
    EXPECT_TRUE(tree.addItem(topic, file("c", "/bin/ls")).inserted());

    // A new target moves the key with it.
    const int file3 = tree.addLoadedItem(topic, file("d", "/a"));
    ASSERT_TRUE(tree.setTarget(file3, s("/b")));
    EXPECT_EQ(tree.find(s("/a")), 0);
    EXPECT_EQ(tree.find(s("/b")), file3);
}

TEST(TopicTree, ChangeMovesTheItemOrKeepsItWhereItWas) {
    TopicTree tree;
    const int memo = tree.registerItem(day1, s("t"), text("memo")).id;
    const int other = tree.registerItem(day1, s("t"), text("other")).id;
    const int site = tree.registerItem(day1, s("t"), url("site", "http://a/")).id;
    // The loaded twin shares the web target of site, so it is stored with no key.
    const int loaded = tree.addLoadedItem(tree.find(s("TOPICt20020614")), url("twin", "http://a/"));
    const std::string start = dump(tree);
    // Order is checked too, so a refused change must not move anything or create the requested new
    // topic.
    const QList<int> order = tree.inOrder();

    struct Refused {
        const char* name;
        int item;
        TopicItem replacement;
    };
    const Refused refused[] = {
        {"text of another registered item", memo, text("other")},
        {"address of another item", memo, url("x", "http://a/")},
        {"keyless twin takes another item's text", loaded, text("other")},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        const auto r = tree.changeItem(c.item, day1, s("new topic"), c.replacement);
        EXPECT_EQ(r.outcome, TopicTree::Outcome::KeyUsed);
        EXPECT_EQ(dump(tree), start);
        EXPECT_EQ(tree.inOrder(), order);
    }
    // An item may not become a group, and a topic id is no item to change.
    EXPECT_EQ(tree.changeItem(memo, day1, s("t"), {TopicImage::Group, s("x"), {}}).outcome,
              TopicTree::Outcome::Refused);
    EXPECT_EQ(tree.changeItem(tree.find(s("TOPICt20020614")), day1, s("t"), text("x")).outcome,
              TopicTree::Outcome::Refused);
    EXPECT_EQ(dump(tree), start);

    // Keeping its own key (a new display name) is no collision; the item goes last.
    const auto renamed = tree.changeItem(site, day1, s("t"), url("renamed", "http://a/"));
    ASSERT_TRUE(renamed.inserted());
    // The change replaces the node: the old id is gone and a fresh id comes back.
    EXPECT_FALSE(tree.node(site));
    EXPECT_EQ(tree.lastInserted(), renamed.id);
    // A keyless twin keeps the address it had, still keyless: renaming it is no collision.
    const auto twin = tree.changeItem(loaded, day1, s("t"), url("twin2", "http://a/"));
    ASSERT_TRUE(twin.inserted());
    EXPECT_EQ(tree.find(s("http://a/")), renamed.id);
    // Into a new topic of the same day; the old topic stays.
    ASSERT_TRUE(tree.changeItem(memo, day1, s("u"), text("memo2")).inserted());
    // The old text key is freed, while the other item keeps its own.
    EXPECT_EQ(tree.find(s("Keymemo")), 0);
    EXPECT_EQ(tree.find(s("Keyother")), other);
    EXPECT_EQ(dump(tree), "2002/06/14\n"
                          "  t\n"
                          "    4 other [Keyother]\n"
                          "    6 renamed -> http://a/ [http://a/]\n"
                          "    6 twin2 -> http://a/\n"
                          "  u\n"
                          "    4 memo2 [Keymemo2]\n");
}

TEST(TopicTree, RemoveTakesTheSubtreeAndFreesItsKeys) {
    TopicTree tree;
    const int a = tree.registerItem(day1, s("t"), text("a")).id;
    tree.registerItem(day1, s("u"), file("f", "/f"));
    const int b = tree.registerItem(day2, s("t"), text("b")).id;
    const int group1 = tree.find(s("A20020614"));
    const int topicT = tree.find(s("TOPICt20020614"));
    // Two groups, three topics and three items.
    ASSERT_EQ(tree.size(), 8);

    ASSERT_TRUE(tree.remove(a));
    // Removing the only item leaves its topic in place, empty.
    EXPECT_TRUE(tree.children(topicT).empty());
    EXPECT_EQ(tree.size(), 7);

    // Removing a group takes its two topics and the file item with them: 7 minus 4 leaves 3.
    ASSERT_TRUE(tree.remove(group1));
    EXPECT_EQ(tree.size(), 3);
    EXPECT_FALSE(tree.node(topicT));
    // A removed id is no error for children, which returns empty, while remove reports false.
    EXPECT_TRUE(tree.children(topicT).empty());
    EXPECT_FALSE(tree.remove(topicT));
    for (const char* key : {"A20020614", "TOPICt20020614", "TOPICu20020614", "/f", "Keya"})
        EXPECT_EQ(tree.find(s(key)), 0) << key;
    EXPECT_EQ(dump(tree), "2002/06/15\n  t\n    4 b [Keyb]\n");
    // lastInserted falls back to the newest node still present.
    EXPECT_EQ(tree.lastInserted(), b);

    // The same day again is a new group at the end; ids are never reused.
    const auto again = tree.registerItem(day1, s("t"), text("a"));
    ASSERT_TRUE(again.inserted());
    // The new group's id is above every older one, so ids only grow.
    EXPECT_GT(tree.find(s("A20020614")), b);
    EXPECT_EQ(tree.children().size(), 2);
    EXPECT_EQ(tree.inOrder().size(), tree.size());

    ASSERT_TRUE(tree.remove(again.id));
    // With that item gone, lastInserted steps back to the topic created along with it.
    EXPECT_EQ(tree.lastInserted(), tree.find(s("TOPICt20020614")));
    // The roots are copied first because each removal changes the list being walked.
    for (const int root : QList<int>(tree.children().begin(), tree.children().end()))
        tree.remove(root);
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_EQ(tree.lastInserted(), 0);
    EXPECT_TRUE(tree.inOrder().isEmpty());
}

TEST(TopicTree, OwnIconsKeepTheFileKind) {
    TopicTree tree;
    const int f = tree.registerItem(day1, s("t"), file("f", "/f")).id;
    // An added icon number keeps the file kind, and the item may return to the plain file picture
    // but not take a web or text picture.
    EXPECT_TRUE(tree.setImage(f, 7));
    EXPECT_EQ(tree.node(f)->kind(), TopicNodeKind::FileItem);
    EXPECT_TRUE(tree.setImage(f, TopicImage::File));
    EXPECT_FALSE(tree.setImage(f, TopicImage::Url));
    EXPECT_FALSE(tree.setImage(f, TopicImage::Text));
    EXPECT_EQ(tree.node(f)->image, TopicImage::File);

    AddedIcons icons;
    // Icon numbers continue after the built-in pictures: the last index starts at 6, each add
    // hands out the next one, and its key is img plus the number.
    EXPECT_EQ(icons.lastIconIndex(), 6);
    EXPECT_EQ(icons.add(), 7);
    EXPECT_EQ(icons.add(), 8);
    EXPECT_EQ(icons.lastIconIndex(), 8);
    EXPECT_EQ(AddedIcons::key(7), s("img7"));
}

TEST(TopicFlatList, KeysStayDistinctForTheSameTarget) {
    FlatList list;
    // Two entries read from the file (targets on lines 3 and 7), then two registered ones.
    list.setTarget(list.append(s("a"), TopicImage::File), 3, s("/x"));
    list.setTarget(list.append(s("b"), TopicImage::File), 7, s("/x"));
    list.addRegistered(s("c"), TopicImage::File, s("/x")); // count + 1 = 3: taken, so 4
    // The count is 3, so the number is 4 again; the full key N004/y differs from c's N004/x by
    // target, so it is not taken.
    list.addRegistered(s("d"), 9, s("/y"));
    const QList<FlatNode> expected = {
        {s("N003/x"), s("a"), TopicImage::File, s("/x")},
        {s("N007/x"), s("b"), TopicImage::File, s("/x")},
        {s("N004/x"), s("c"), TopicImage::File, s("/x")},
        {s("N004/y"), s("d"), 9, s("/y")},
    };
    EXPECT_EQ(list.nodes(), expected);

    // An entry whose target line never came has no key and no target.
    const qsizetype bare = list.append(s("e"), TopicImage::Url);
    EXPECT_EQ(list.nodes().at(bare), (FlatNode{{}, s("e"), TopicImage::Url, {}}));
}

// Years of use: thousands of registrations, changes and removals over many days, with file
// targets given again later. Every key stays findable through all of it, and a copy of the
// tree is a tree of its own.
TEST(TopicTree, ThousandsOfEditsKeepEveryKeyWhereItIs) {
    // Every input comes from the seeded generator below, so each run makes the same edits and a
    // failure repeats.
    TopicTree tree;
    std::vector<int> items;
    unsigned seed = 20020614;
    // Each call advances the linear congruential state and returns the bits above the lowest
    // eight, reduced modulo n to give 0 to n-1.
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // Maps 0 to 899 onto distinct day texts: years 2000 to 2002, months 01 to 12 and days 01 to
    // 25, zero-padded, so up to 900 groups can appear.
    auto dayText = [](unsigned d) {
        return QStringLiteral("%1/%2/%3")
            .arg(2000 + d / 300)
            .arg(d / 25 % 12 + 1, 2, 10, QLatin1Char('0'))
            .arg(d % 25 + 1, 2, 10, QLatin1Char('0'));
    };
    for (int step = 0; step < 6000; ++step) {
        const QString day = dayText(next(900));
        const QString topic = QStringLiteral("話題%1").arg(next(4));
        const QString number = QString::number(next(3000));
        // Six-way split: two chances in six for a text item, one each for a file, a loaded web
        // item and a change, and one for a removal.
        switch (next(6)) {
        case 0:
        case 1: {
            const TopicItem item{TopicImage::Text, QStringLiteral("メモ") + number, {}};
            if (const auto done = tree.registerItem(day, topic, item); done.inserted())
                items.push_back(done.id);
            break;
        }
        case 2: {
            const TopicItem item{TopicImage::File, QStringLiteral("資料"),
                                 QStringLiteral("/文書/") + number};
            if (const auto done = tree.registerItem(day, topic, item); done.inserted())
                items.push_back(done.id);
            break;
        }
        case 3: { // read from a file: kept even when its target is held elsewhere
            // Registering a text named after the day and topic makes sure the group and topic
            // exist; whether the id is new or already holds that key, parentOf gives that topic.
            const int t = tree.registerItem(day, topic, {TopicImage::Text, day + topic, {}}).id;
            if (const int id = tree.addLoadedItem(tree.parentOf(t), TopicImage::Url, u"サイト",
                                                  QStringLiteral("http://x/") + number))
                items.push_back(id);
            break;
        }
        case 4:
            if (!items.empty()) {
                // items only ever grows, so it keeps ids that later changes or removals ended, and
                // a pick may name a node that is gone.
                const int id = items[next(unsigned(items.size()))];
                if (tree.changeItem(id, day, topic,
                                    {TopicImage::File, u"別"_qs, QStringLiteral("/文書/") + number})
                        .inserted())
                    items.push_back(tree.lastInserted());
            }
            break;
        default:
            if (!items.empty()) {
                // Now and then a whole topic or day goes.
                int id = items[next(unsigned(items.size()))];
                // Climbs up to two levels while the id still names a node, so the removal hits an
                // item, its topic or its group.
                for (unsigned up = next(3); up > 0 && tree.contains(id); --up)
                    id = tree.parentOf(id);
                tree.remove(id);
            }
            break;
        }
    }
    ASSERT_GT(tree.size(), 2000);

    qsizetype keyed = 0;
    // Walks every node: each must exist with a valid row, groups and topics must keep a key, and
    // every key must lead back through find to the node holding it.
    for (const int id : tree.inOrder()) {
        const auto n = tree.node(id);
        ASSERT_TRUE(n);
        EXPECT_GE(tree.rowOf(id), 0);
        if (n->kind() == TopicNodeKind::Group || n->kind() == TopicNodeKind::Topic) {
            ASSERT_FALSE(n->key.isEmpty()) << n->text.toStdString();
        }
        if (n->key.isEmpty())
            continue;
        ++keyed;
        ASSERT_EQ(tree.find(n->key), id) << n->key.toStdString();
        if (isItemKind(n->kind())) {
            // An item's key must still equal what itemKey computes from its current picture, text
            // and target.
            EXPECT_EQ(n->key, itemKey({n->image, n->text, n->target}));
        }
    }
    // A key freed by a removal is taken again.
    const TopicItem last = file("最後", "/文書/最後");
    // Registering, removing, then registering the same file on another day checks that a freed key
    // can be taken again.
    const int lastId = tree.registerItem(day1, s("t"), last).id;
    ASSERT_TRUE(tree.remove(lastId));
    EXPECT_EQ(tree.find(last.target), 0);
    EXPECT_TRUE(tree.registerItem(day2, s("t"), last).inserted());

    // Copying and then emptying the copy must leave the original's dump unchanged, so edits to the
    // copy do not reach the original.
    TopicTree copy = tree;
    EXPECT_EQ(dump(copy), dump(tree));
    const std::string before = dump(tree);
    for (const int root : QList<int>(copy.children().begin(), copy.children().end()))
        copy.remove(root);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(dump(tree), before);
    // More than a thousand keyed nodes shows that the run exercised the key lookup widely.
    EXPECT_GT(keyed, 1000);
}
