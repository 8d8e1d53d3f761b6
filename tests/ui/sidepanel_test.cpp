/*
 * Tests the side panel's three topic trees, filled from topic.sav in the program folder, a CR LF
 * text file of numbered lines. In the files written here, 0: lines give a dated group, 1: lines a
 * topic and 2: lines an item, with a kind digit after the item's 2:, and a file or web item's
 * target on the next 2: line after two spaces. SidePanelTest writes the file and starts the
 * window; its helpers find rows by text, double-click them as a user would, register a topic
 * through the modal topic editor, and paint a tree so the model asks for file icons.
 * TopicReadingTest builds the window without starting it, to check that groups are read after the
 * first paint and the rest only when wanted, and that an unchanged file is written back byte for
 * byte.
 */
#include "panel/topicfile.h"
#include "ui/sidepanel.h"
#include "ui/topiceditor.h"
#include "ui/treerows.h"
#include "ui/windowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>
#include <atomic>

using namespace Qt::StringLiterals;

// A window started on a settings file and a topic file of the given lines.
class SidePanelTest : public WindowTest {
protected:
    QString topicPath() const { return programDir + u"/topic.sav"_s; }
    QString file(const QString& name) const { return diaryDir + u'/' + name; }

    void startWithTopics(const QStringList& lines) {
        writeSettingsWith({});
        // The writer adds the last CR LF, as the program's own writer does.
        ASSERT_TRUE(textfile::writeText(topicPath(), lines.join(u"\r\n"_s) + u"\r\n"_s));
        ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    }
    // Index 0 is the full topic tree. In these tests tree 1 lists only web address items and tree
    // 2 only file items, and any index other than 0 or 1 gives the third tree.
    QTreeView* tree(int index) const {
        return index == 0   ? control<QTreeView>("TreeView1")
               : index == 1 ? control<QTreeView>("TreeView2")
                            : control<QTreeView>("TreeView3");
    }
    QModelIndex row(int index, const QString& text) const { return rowWithText(tree(index), text); }
    // Selects the row with a click and double-clicks it, as the user would.
    void doubleClick(int index, const QString& text) {
        QTreeView* t = tree(index);
        const QModelIndex r = row(index, text);
        ASSERT_TRUE(r.isValid());
        // Expanding and scrolling first give the row a visual rect on the screen. The single click
        // selects it, so the double click acts on a selected row.
        t->expandAll();
        t->scrollTo(r);
        const QPoint at = t->visualRect(r).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(isSelected(t, r));
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
    }
    TopicItemModel* items() const { return window->findChild<SidePanel*>()->items(); }
    // Registers a topic of the selected day with the topic editor, as the user does.
    void registerTopic(const QString& topic, const QString& item) {
        // Queued with a zero-delay timer before the click, so the filling runs once the editor is
        // the active modal widget, while the Command2 click has not yet returned.
        QTimer::singleShot(0, [topic, item] {
            auto* editor = qobject_cast<TopicEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            editor->findChild<QLineEdit*>(u"Text1"_s)->setText(topic);
            editor->findChild<QLineEdit*>(u"Text2"_s)->setText(item);
            QTest::mouseClick(editor->findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    }
    // The tree drawn as it would be on the screen; then the kinds of file asked for are in.
    void draw(int index) {
        // grab paints the tree, which asks the model for the data of the rows in view;
        // waitForIcons then waits for the answers to those asks.
        tree(index)->grab();
        items()->waitForIcons();
    }
};

TEST_F(SidePanelTest, TopicFileFillsTheThreeTreesAndSurvivesAStartStopCycle) {
    putBytes(file(u"memo.txt"_s), "memo");
    // The fake shell answers with a real icon for any file that exists; gone.txt is never written,
    // so it has none.
    shell.iconsFound = true;
    const QStringList lines{
        u"0:2002/06/01"_s,
        u"1:買い物"_s,
        u"2:0:牛乳と卵"_s,
        u"0:2002/06/01"_s,
        u"1:買い物"_s,
        u"2:1:メモ"_s,
        u"2:  "_s + file(u"memo.txt"_s),
        u"0:2002/06/01"_s,
        u"1:買い物"_s,
        u"2:2:お店"_s,
        u"2:  http://example.com/"_s,
        u"0:2002/06/03"_s,
        u"1:仕事"_s,
        u"2:1:無いファイル"_s,
        u"2:  "_s + file(u"gone.txt"_s),
    };
    startWithTopics(lines);
    const QByteArray before = bytes(topicPath());

    // Nothing drawn, nothing asked: every file shows the plain file picture.
    EXPECT_EQ(rowsOf(tree(2), true), (QStringList{u"メモ #5"_s, u"無いファイル #5"_s}));
    EXPECT_TRUE(shell.requests().isEmpty());
    // Drawn: the existing file gets the icon of its kind; the missing one keeps the plain
    // file picture.
    tree(0)->expandAll();
    draw(0);
    // The number after # is the row's image. Only the existing file got the new image 7, while the
    // missing one kept 5.
    EXPECT_EQ(rowsOf(tree(0), true),
              (QStringList{u"2002/06/01 #1"_s, u"  買い物 #2"_s, u"    牛乳と卵 #4"_s,
                           u"    メモ #7"_s, u"    お店 #6"_s, u"2002/06/03 #1"_s, u"  仕事 #2"_s,
                           u"    無いファイル #5"_s}));
    EXPECT_EQ(rowsOf(tree(1), true), QStringList{u"お店 #6"_s});
    // A path already asked for is not asked again: the file list shows the same picture.
    EXPECT_EQ(rowsOf(tree(2), true), (QStringList{u"メモ #7"_s, u"無いファイル #5"_s}));
    // Both paths were asked for, the missing one too, in row order. Reading the file tree
    // afterwards added no ask.
    EXPECT_EQ(shell.requests(), (QStringList{file(u"memo.txt"_s), file(u"gone.txt"_s)}));
    auto* panel = window->findChild<SidePanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->lastIconIndex(), 7);
    // Images 1 to 7 all come out 16 by 16, and 2 and 3 are drawn differently.
    for (int image = 1; image <= 7; ++image)
        EXPECT_EQ(panel->picture(image).size(), QSize(16, 16)) << image;
    EXPECT_NE(panel->picture(2).toImage(), panel->picture(3).toImage());
    EXPECT_TRUE(prompts.boxes().isEmpty());

    window->close();
    // Closing writes the file back, and with no change it comes out byte for byte as it was read.
    EXPECT_EQ(bytes(topicPath()), before);
}

TEST_F(SidePanelTest, WithoutATopicFileShutdownWritesAnEmptyOne) {
    writeSettingsWith({});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(topLevelCount(tree(0)), 0);
    window->close();
    // An empty tree is written as a lone CR LF.
    EXPECT_EQ(bytes(topicPath()), QByteArray("\r\n"));
}

TEST_F(SidePanelTest, ATopicFileThatCannotBeReadIsSaidOnceAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        std::function<bool(const QString&)> untouched;
    };
    const Case cases[] = {
        {"a link to a missing file",
         [](const QString& p) { ASSERT_TRUE(QFile::link(p + u".gone"_s, p)); },
         [](const QString& p) {
             // The link must still be a link, and its target must still not exist, so nothing was
             // written through it.
             return QFileInfo(p).isSymLink() && !QFileInfo::exists(p + u".gone"_s);
         }},
        {"a folder of that name", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); },
         [](const QString& p) { return QFileInfo(p).isDir(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir temp;
        // Each case gets its own program folder, so one case's topic.sav cannot affect the next.
        programDir = temp.path();
        prompts.clear();
        writeSettingsWith({});
        c.make(topicPath());
        ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
        ASSERT_EQ(prompts.boxes().size(), 1);
        EXPECT_EQ(prompts.boxes()[0].text,
                  u"小ネタのファイル「topic.sav」を読み込めませんでした。\n"
                  u"このファイルは書き換えずにそのまま残します。"_s);
        EXPECT_EQ(prompts.boxes()[0].caption, u"注意"_s);
        EXPECT_EQ(prompts.boxes()[0].icon, Prompts::Icon::Exclamation);
        EXPECT_EQ(topLevelCount(tree(0)), 0);
        // A topic registered afterwards is shown, and the file still stays as it was told.
        window->show();
        registerTopic(u"新しい話"_s, u"卵"_s);
        EXPECT_EQ(topLevelCount(tree(0)), 1);
        QTest::qWait(1600); // past the moment a change is written
        EXPECT_TRUE(c.untouched(topicPath()));
        window->close();
        EXPECT_TRUE(c.untouched(topicPath()));
        EXPECT_EQ(prompts.boxes().size(), 1);
        // Both are reset so the next case starts a fresh window and program on its own folder.
        window.reset();
        program.reset();
    }
}

namespace {

int failTopicFile(textfile::WriteStep step, const QString& path) {
    // Fault hook: ENOSPC for the write step of any path ending in topic.sav, and 0 for any other
    // step or path, so drafts and settings still write.
    return step == textfile::WriteStep::Write && path.endsWith(u"topic.sav"_s) ? ENOSPC : 0;
}

} // namespace

// A change of the topics that cannot be written while the program runs is said when it
// happens, as a draft's is, and not only when the window closes; the first write that works
// ends the warning.
TEST_F(SidePanelTest, TopicsThatCannotBeWrittenWhileTheProgramRunsAreSaidThen) {
    startWithTopics({u"0:2002/06/01"_s, u"1:買い物"_s, u"2:0:牛乳"_s});
    window->show();
    const QByteArray before = bytes(topicPath());
    auto* statusBar = control<QStatusBar>("StatusBar1");
    textfile::setWriteFaultForTesting(failTopicFile);
    registerTopic(u"新しい話"_s, u"卵"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.boxes().isEmpty(); }, 5000));
    ASSERT_EQ(prompts.boxes().size(), 1);
    const auto& box = prompts.boxes()[0];
    EXPECT_TRUE(box.text.startsWith(u"小ネタを保存できませんでした。\n"_s + topicPath() +
                                    u"\nディスクの空き容量が足りません。"_s))
        << box.text.toStdString();
    // waits is false, so the warning does not hold up the program while it is shown.
    EXPECT_FALSE(box.waits);
    EXPECT_EQ(box.caption, u"注意！！"_s);
    EXPECT_TRUE(statusBar->currentMessage().startsWith(u"小ネタを保存できません："_s))
        << statusBar->currentMessage().toStdString();
    // The failed write left the file as it was.
    EXPECT_EQ(bytes(topicPath()), before);

    // Still full at the next change: said once.
    registerTopic(u"次の話"_s, u"鍋"_s);
    // Waited past the moment of writing, and still only the first box exists.
    QTest::qWait(1600);
    EXPECT_EQ(prompts.boxes().size(), 1);

    textfile::setWriteFaultForTesting(nullptr);
    registerTopic(u"空いた"_s, u"皿"_s);
    // With the fault cleared, the next change is written and the status bar message is cleared,
    // and no further box appears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bytes(topicPath()) != before; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return statusBar->currentMessage().isEmpty(); }, 2000));
    EXPECT_EQ(prompts.boxes().size(), 1);
    window->close();
    EXPECT_EQ(prompts.boxes().size(), 1);
}

TEST_F(SidePanelTest, DoubleClickOpensWebAddressesAndFilesStartsProgramsInTheirFolder) {
    putBytes(file(u"note.txt"_s), "note");
    putBytes(file(u"tools/run.sh"_s), "#!/bin/sh\n");
    QFile::setPermissions(file(u"tools/run.sh"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(file(u"folder"_s));
    struct Case {
        const char* name;
        int kind; // 1 file, 2 web address
        QString text, target;
        QStringList opened;
        QString startedIn; // the working folder a started program got
    };
    const QString http = u"http://example.com/"_s;
    const Case cases[] = {
        {"http", 2, u"a"_s, http, {http}, {}},
        {"https", 2, u"b"_s, u"https://example.com/"_s, {u"https://example.com/"_s}, {}},
        {"www.", 2, u"c"_s, u"www.example.com"_s, {u"www.example.com"_s}, {}},
        {"another scheme", 2, u"d"_s, u"ftp://example.com/"_s, {}, {}},
        {"capital scheme", 2, u"e"_s, u"HTTP://example.com/"_s, {}, {}},
        {"a document", 1, u"f"_s, file(u"note.txt"_s), {file(u"note.txt"_s)}, {}},
        {"a program",
         1,
         u"g"_s,
         file(u"tools/run.sh"_s),
         {file(u"tools/run.sh"_s)},
         file(u"tools"_s)},
        {"a folder", 1, u"h"_s, file(u"folder"_s), {}, {}},
        {"a missing file named by an address", 1, http, file(u"gone.txt"_s), {http}, {}},
        {"a missing file", 1, u"i"_s, file(u"gone.txt"_s), {}, {}},
    };
    QStringList lines{u"0:2002/06/01"_s, u"1:t"_s, u"2:0:just text"_s};
    for (const Case& c : cases)
        lines << u"0:2002/06/01"_s << u"1:t"_s << u"2:%1:"_s.arg(c.kind) + c.text
              << u"2:  "_s + c.target;
    startWithTopics(lines);
    // Kept to check that starting a program in its folder does not change the test process's own
    // current folder.
    const QString folderBefore = QDir::currentPath();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell.opened.clear();
        shell.started.clear();
        doubleClick(0, c.text);
        EXPECT_EQ(shell.opened, c.opened);
        if (c.startedIn.isEmpty())
            EXPECT_TRUE(shell.started.isEmpty());
        else
            EXPECT_EQ(shell.started.value(0).second, c.startedIn);
    }
    EXPECT_EQ(QDir::currentPath(), folderBefore);

    // Groups, topics and text items open nothing.
    shell.opened.clear();
    // Double-clicking a date group, a topic or a text item opens nothing and shows no box.
    for (const QString& text : {u"2002/06/01"_s, u"t"_s, u"just text"_s})
        doubleClick(0, text);
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(SidePanelTest, TabsShowOneTreeAndTheFlatTreesOpenTheirTargets) {
    putBytes(file(u"note.txt"_s), "note");
    startWithTopics({u"0:2002/06/01"_s, u"1:t"_s, u"2:2:site"_s, u"2:  https://example.com/"_s,
                     u"0:2002/06/01"_s, u"1:t"_s, u"2:1:note"_s, u"2:  "_s + file(u"note.txt"_s)});
    auto* tabs = control<QTabBar>("TabStrip2");
    auto visible = [this] {
        return QList<bool>{tree(0)->isVisibleTo(window.get()), tree(1)->isVisibleTo(window.get()),
                           tree(2)->isVisibleTo(window.get())};
    };
    EXPECT_EQ(visible(), (QList<bool>{true, false, false}));

    // The selection is made before the tab changes, to check that hiding the topic tree keeps it.
    tree(0)->setCurrentIndex(row(0, u"site"_s));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(visible(), (QList<bool>{false, true, false}));
    doubleClick(1, u"site"_s);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(visible(), (QList<bool>{false, false, true}));
    doubleClick(2, u"note"_s);
    // The flat trees open their targets just as the topic tree does, in the order they were
    // double-clicked.
    EXPECT_EQ(shell.opened, (QStringList{u"https://example.com/"_s, file(u"note.txt"_s)}));

    // Only shown and hidden: the topic tree keeps its selection.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(visible(), (QList<bool>{true, false, false}));
    EXPECT_TRUE(isSelected(tree(0), row(0, u"site"_s)));
}

TEST_F(SidePanelTest, CtrlCCopiesAnItemsTextOrTarget) {
    putBytes(file(u"note.txt"_s), "note");
    startWithTopics({u"0:2002/06/01"_s, u"1:t"_s, u"2:0:牛乳"_s, u"0:2002/06/01"_s, u"1:t"_s,
                     u"2:1:note"_s, u"2:  "_s + file(u"note.txt"_s), u"0:2002/06/01"_s, u"1:t"_s,
                     u"2:2:site"_s, u"2:  http://example.com/"_s});
    struct Case {
        const char* name;
        QString row;
        Qt::KeyboardModifiers keys;
        QString copied; // empty: the clipboard keeps what it had
    };
    const Case cases[] = {
        {"text item", u"牛乳"_s, Qt::ControlModifier, u"牛乳"_s},
        {"file item", u"note"_s, Qt::ControlModifier, file(u"note.txt"_s)},
        {"web address", u"site"_s, Qt::ControlModifier, u"http://example.com/"_s},
        {"group", u"2002/06/01"_s, Qt::ControlModifier, {}},
        {"topic", u"t"_s, Qt::ControlModifier, {}},
        {"with Shift", u"牛乳"_s, Qt::ControlModifier | Qt::ShiftModifier, {}},
    };
    QTreeView* topics = tree(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clipboard is reset before each key so that an empty expected copy means it was left
        // alone.
        QApplication::clipboard()->setText(u"before"_s);
        topics->setCurrentIndex(row(0, c.row));
        QTest::keyClick(topics, Qt::Key_C, c.keys);
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied.isEmpty() ? u"before"_s : c.copied);
    }
    // Nothing selected: nothing copied.
    topics->clearSelection();
    QApplication::clipboard()->setText(u"before"_s);
    QTest::keyClick(topics, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"before"_s);
}

TEST_F(SidePanelTest, OnlyRowsOnTheScreenAreAskedForTheirKindOfFile) {
    // One topic of 2,000 existing files: far more rows than the tree has room for.
    QStringList lines;
    for (int i = 0; i < 2000; ++i) {
        // Four digits padded with zeros give f0000 to f1999, so each row's text is unique and
        // sorts in creation order.
        const QString name = u"f%1.txt"_s.arg(i, 4, 10, QLatin1Char('0'));
        putBytes(file(name), "x");
        lines << u"0:2002/06/01"_s << u"1:t"_s << u"2:1:"_s + name << u"2:  "_s + file(name);
    }
    shell.iconsFound = true;
    startWithTopics(lines);
    QTreeView* topics = tree(0);
    // Collapsed, only the group is on the screen.
    draw(0);
    EXPECT_TRUE(shell.requests().isEmpty());

    topics->expandAll();
    draw(0);
    const QStringList first = shell.requests();
    ASSERT_FALSE(first.isEmpty());
    // Far fewer than 2,000 asks, so only rows in view were asked for, the first row among them.
    EXPECT_LT(first.size(), 40) << "rows out of sight were asked for";
    EXPECT_EQ(first.value(0), file(u"f0000.txt"_s));
    EXPECT_EQ(row(0, u"f0000.txt"_s).data(SidePanel::ImageRole).toInt(), 7);
    // A row out of sight keeps the plain file picture.
    EXPECT_EQ(row(0, u"f1000.txt"_s).data(SidePanel::ImageRole).toInt(), TopicImage::File);

    // Scrolled to the end, the last rows are asked for; the middle still is not.
    topics->scrollToBottom();
    draw(0);
    EXPECT_TRUE(shell.requests().contains(file(u"f1999.txt"_s)));
    // Scrolling to the bottom adds asks for the last rows only, still well under 2,000.
    EXPECT_LT(shell.requests().size(), 80);
    EXPECT_EQ(row(0, u"f1999.txt"_s).data(SidePanel::ImageRole).toInt(), 7);
    EXPECT_EQ(row(0, u"f1000.txt"_s).data(SidePanel::ImageRole).toInt(), TopicImage::File);
    // One picture for the one kind of file.
    EXPECT_EQ(window->findChild<SidePanel*>()->lastIconIndex(), 7);
}

TEST_F(SidePanelTest, AnIconThatIsSlowToComeNeverHoldsTheWindow) {
    putBytes(file(u"slow.txt"_s), "x");
    shell.iconsFound = true;
    startWithTopics({u"0:2002/06/01"_s, u"1:t"_s, u"2:1:slow"_s, u"2:  "_s + file(u"slow.txt"_s)});
    QSemaphore answer;
    // The hook blocks until the semaphore is released. The test expects it to hold back the icon
    // answer but not the window.
    shell.whileTyping = [&answer] { answer.acquire(); };
    tree(0)->expandAll();
    QSignalSpy changed(items(), &QAbstractItemModel::dataChanged);
    tree(0)->grab();
    // The desktop has not answered: the row shows the plain picture, the window goes on.
    QApplication::processEvents();
    EXPECT_EQ(row(0, u"slow"_s).data(SidePanel::ImageRole).toInt(), TopicImage::File);
    EXPECT_TRUE(changed.isEmpty());
    answer.release();
    items()->waitForIcons();
    EXPECT_EQ(row(0, u"slow"_s).data(SidePanel::ImageRole).toInt(), 7);
    // Once the answer comes in, exactly one dataChanged is emitted, for the slow row alone.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), row(0, u"slow"_s));
}

TEST_F(SidePanelTest, AnIconStuckInTheFileSystemDoesNotHoldTheEnd) {
    // A network folder that does not answer: the desktop never says what kind the file is
    // until the window is long gone.
    putBytes(file(u"stuck.txt"_s), "x");
    shell.iconsFound = true;
    startWithTopics(
        {u"0:2002/06/01"_s, u"1:t"_s, u"2:1:stuck"_s, u"2:  "_s + file(u"stuck.txt"_s)});
    const QByteArray before = bytes(topicPath());
    QSemaphore answer;
    // Atomic because the hook may set it away from the main thread while the test waits.
    std::atomic<bool> answered = false;
    shell.whileTyping = [&] {
        answer.acquire();
        answered = true;
    };
    tree(0)->expandAll();
    tree(0)->grab();
    QElapsedTimer ending;
    ending.start();
    window->close();
    window.reset();
    program.reset();
    // Closing and destroying the window and program must not wait for the stuck answer.
    EXPECT_LT(ending.elapsed(), 5000);
    EXPECT_EQ(bytes(topicPath()), before);
    // The answer that comes at last goes nowhere.
    answer.release();
    // The hook is released and the test waits for it to finish, then processes events, so the late
    // answer is delivered after the window is gone while the test is still running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.load(); }));
    QThread::msleep(50);
    QCoreApplication::processEvents();
}

// The groups of the topic file are read once the window is first painted, the rest when it
// is wanted.
class TopicReadingTest : public SidePanelTest {
protected:
    const QStringList lines{u"0:2002/06/01"_s,
                            u"1:買い物"_s,
                            u"2:0:牛乳"_s,
                            u"0:2002/06/02"_s,
                            u"1:仕事"_s,
                            u"2:2:site"_s,
                            u"2:  https://example.com/"_s};
    void SetUp() override {
        writeSettingsWith({});
        ASSERT_TRUE(textfile::writeText(topicPath(), lines.join(u"\r\n"_s) + u"\r\n"_s));
        before = bytes(topicPath());
        // The window is built but not started, so each test decides when it starts and whether it
        // is painted.
        window = std::make_unique<MainWindow>(programDir, QDate(2002, 6, 14), prompts, shell);
    }
    // The read hook is cleared so a test's counter is not called after that test has ended.
    void TearDown() override { setTopicReadHookForTesting({}); }
    QByteArray before;
};

TEST_F(TopicReadingTest, TheWindowIsPaintedBeforeTheGroupsAreReadAndTheRestWhenAGroupIsOpened) {
    int readings = 0;
    setTopicReadHookForTesting([&] { ++readings; });
    ASSERT_EQ(startWindow(false), DiaryProgram::StartResult::Ready);
    QTest::qWait(50);
    EXPECT_EQ(readings, 0); // nothing is read before the window is first painted
    EXPECT_FALSE(program->topicGroupsShown());
    EXPECT_EQ(topLevelCount(tree(0)), 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->topicGroupsShown(); }));

    // The groups alone, each shown as one that opens; nothing more is read until one is.
    QTreeView* topics = tree(0);
    EXPECT_EQ(rowsOf(topics), (QStringList{u"2002/06/01"_s, u"2002/06/02"_s}));
    // A group reports children before any of them is read, so it is drawn with an arrow that can
    // open it.
    EXPECT_TRUE(items()->hasChildren(row(0, u"2002/06/01"_s)));
    QTest::qWait(50);
    EXPECT_EQ(readings, 1);
    EXPECT_FALSE(program->topicsShown());

    // One group selected, the other opened with a click on its arrow.
    const QRect second = topics->visualRect(row(0, u"2002/06/02"_s));
    QTest::mouseClick(topics->viewport(), Qt::LeftButton, {}, second.center());
    const QRect first = topics->visualRect(row(0, u"2002/06/01"_s));
    // Half an indentation to the left of the first group's rect is where its arrow sits, so this
    // click opens the group without selecting it.
    QTest::mouseClick(topics->viewport(), Qt::LeftButton, {},
                      QPoint(first.left() - topics->indentation() / 2, first.center().y()));
    ASSERT_TRUE(program->topicsShown());
    // The first open reads the rest of the file once, giving two readings in all.
    EXPECT_EQ(readings, 2);
    EXPECT_EQ(rowsOf(topics), (QStringList{u"2002/06/01"_s, u"  買い物"_s, u"    牛乳"_s,
                                           u"2002/06/02"_s, u"  仕事"_s, u"    site"_s}));
    EXPECT_EQ(rowsOf(tree(1)), QStringList{u"site"_s});
    // The group stays open and the other selected, and the rows drawn are the new ones.
    EXPECT_TRUE(topics->isExpanded(row(0, u"2002/06/01"_s)));
    EXPECT_FALSE(topics->isExpanded(row(0, u"2002/06/02"_s)));
    EXPECT_TRUE(isSelected(topics, row(0, u"2002/06/02"_s)));
    // The open group's topic now comes between the two groups.
    EXPECT_EQ(topics->indexAt(second.center()), row(0, u"買い物"_s));
    // One row lower in the view is the second group, so the topic inside 買い物 was not opened.
    EXPECT_EQ(topics->indexAt(second.translated(0, second.height()).center()),
              row(0, u"2002/06/02"_s));

    window->close();
    EXPECT_EQ(bytes(topicPath()), before);
}

TEST_F(TopicReadingTest, WhatWantsTheRestOfTheTopicsReadsItFirst) {
    putBytes(file(u"note.txt"_s), "note");
    struct Case {
        const char* name;
        std::function<void()> act;
        QStringList topics; // the topic tree afterwards, depth first
        QByteArray written; // the file after closing; empty: as it was
    };
    auto click = [](QWidget* w, QPoint at = {}) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    };
    const Case cases[] = {
        {"another tree shown",
         [&] {
             auto* tabs = control<QTabBar>("TabStrip2");
             click(tabs, tabs->tabRect(1).center());
             EXPECT_EQ(rowsOf(tree(1)), QStringList{u"site"_s});
         },
         {u"2002/06/01"_s, u"  買い物"_s, u"    牛乳"_s, u"2002/06/02"_s, u"  仕事"_s,
          u"    site"_s},
         {}},
        {"a group deleted",
         [&] {
             tree(0)->setCurrentIndex(row(0, u"2002/06/01"_s));
             prompts.answer(Prompts::Button::Yes);
             // Command3 with Yes deletes the selected group. The rest has to be read first so the
             // written file keeps the other group whole.
             click(control<QPushButton>("Command3"));
         },
         {u"2002/06/02"_s, u"  仕事"_s, u"    site"_s},
         textfile::encode(
             u"0:2002/06/02\r\n1:仕事\r\n2:2:site\r\n2:  https://example.com/\r\n\r\n"_s)},
        {"every group opened at once",
         [&] {
             tree(0)->expandAll();
             EXPECT_TRUE(tree(0)->isExpanded(row(0, u"仕事"_s)));
         },
         {u"2002/06/01"_s, u"  買い物"_s, u"    牛乳"_s, u"2002/06/02"_s, u"  仕事"_s,
          u"    site"_s},
         {}},
        {"a group opened from the keyboard",
         [&] {
             tree(0)->setCurrentIndex(row(0, u"2002/06/02"_s));
             QTest::keyClick(tree(0), Qt::Key_Right);
         },
         {u"2002/06/01"_s, u"  買い物"_s, u"    牛乳"_s, u"2002/06/02"_s, u"  仕事"_s,
          u"    site"_s},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten before each case, since the delete case changes the file.
        ASSERT_TRUE(textfile::writeText(topicPath(), lines.join(u"\r\n"_s) + u"\r\n"_s));
        window = std::make_unique<MainWindow>(programDir, QDate(2002, 6, 14), prompts, shell);
        ASSERT_EQ(startWindow(false), DiaryProgram::StartResult::Ready);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->topicGroupsShown(); }));
        ASSERT_FALSE(program->topicsShown());
        c.act();
        // Each action on its own must lead to the rest being read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->topicsShown(); }));
        EXPECT_EQ(rowsOf(tree(0)), c.topics);
        window->close();
        EXPECT_EQ(bytes(topicPath()), c.written.isEmpty() ? before : c.written);
        window.reset();
        program.reset();
    }
}

TEST_F(TopicReadingTest, AFileRewrittenAfterItsGroupsWereReadIsShownAndWrittenAsItNowIs) {
    ASSERT_EQ(startWindow(false), DiaryProgram::StartResult::Ready);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->topicGroupsShown(); }));
    QTreeView* topics = tree(0);
    topics->setCurrentIndex(row(0, u"2002/06/02"_s));
    // Another program rewrites the file: the first group goes, a new one comes before the
    // second, and the second gets another item.
    const QStringList now{u"0:2002/05/31"_s, u"1:旅行"_s, u"2:0:切符"_s,
                          u"0:2002/06/02"_s, u"1:仕事"_s, u"2:0:会議"_s};
    ASSERT_TRUE(textfile::writeText(topicPath(), now.join(u"\r\n"_s) + u"\r\n"_s));
    const QByteArray rewritten = bytes(topicPath());
    // Right on the selected group opens it, and that reads the file as it is now.
    QTest::keyClick(topics, Qt::Key_Right);
    ASSERT_TRUE(program->topicsShown());
    // The file as it now is, under the groups shown: the group it no longer has stays empty
    // until the next start, and the new one comes after them.
    EXPECT_EQ(rowsOf(topics),
              (QStringList{u"2002/06/01"_s, u"2002/06/02"_s, u"  仕事"_s, u"    会議"_s,
                           u"2002/05/31"_s, u"  旅行"_s, u"    切符"_s}));
    EXPECT_TRUE(isSelected(topics, row(0, u"2002/06/02"_s)));
    EXPECT_TRUE(topics->isExpanded(row(0, u"2002/06/02"_s)));
    window->close();
    // What is written on close is the rewritten file, not the groups shown before.
    EXPECT_EQ(bytes(topicPath()), rewritten);
}

TEST_F(TopicReadingTest, AFileThatCannotBeReadOnceItsGroupsAreInIsSaidAndLeftAlone) {
    ASSERT_EQ(startWindow(false), DiaryProgram::StartResult::Ready);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->topicGroupsShown(); }));
    ASSERT_TRUE(QFile::remove(topicPath()));
    // A folder takes the file's place, so the later full read fails.
    ASSERT_TRUE(QDir().mkdir(topicPath()));
    QTreeView* topics = tree(0);
    topics->setCurrentIndex(row(0, u"2002/06/01"_s));
    // Right on a group starts the full read that fails.
    QTest::keyClick(topics, Qt::Key_Right);
    ASSERT_TRUE(program->topicsShown());
    // Said once the tree is laid out; the groups stay as they were.
    EXPECT_TRUE(prompts.boxes().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.boxes().isEmpty(); }));
    EXPECT_EQ(prompts.boxes()[0].text, u"小ネタのファイル「topic.sav」を読み込めませんでした。\n"
                                       u"このファイルは書き換えずにそのまま残します。"_s);
    // The groups read before stay shown, with nothing under them.
    EXPECT_EQ(rowsOf(topics), (QStringList{u"2002/06/01"_s, u"2002/06/02"_s}));
    window->close();
    // The folder is still there after closing, so nothing was written over it.
    EXPECT_TRUE(QFileInfo(topicPath()).isDir());
    EXPECT_EQ(prompts.boxes().size(), 1);
}

TEST_F(TopicReadingTest, ClosingBeforeTheRestIsReadWritesTheFileBackWhole) {
    for (const bool painted : {false, true}) {
        SCOPED_TRACE(painted ? "with the groups in" : "before the window was painted");
        window = std::make_unique<MainWindow>(programDir, QDate(2002, 6, 14), prompts, shell);
        ASSERT_EQ(startWindow(false), DiaryProgram::StartResult::Ready);
        if (painted) {
            window->show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return program->topicGroupsShown(); }));
        }
        // Either way the rest was never read, and closing must still write the whole file back.
        ASSERT_FALSE(program->topicsShown());
        window->close();
        EXPECT_EQ(bytes(topicPath()), before);
        window.reset();
        program.reset();
    }
}

TEST_F(TopicReadingTest, ATopicRegisteredWithTheGroupsAloneInJoinsTheWholeTree) {
    ASSERT_EQ(startWindow(false), DiaryProgram::StartResult::Ready);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->topicGroupsShown(); }));
    ASSERT_FALSE(program->topicsShown());
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<TopicEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->findChild<QLineEdit*>(u"Text1"_s)->setText(u"新しい話"_s);
        editor->findChild<QLineEdit*>(u"Text2"_s)->setText(u"卵"_s);
        QTest::mouseClick(editor->findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
    });
    // Registering while only the groups are in reads the rest first; the new group takes the
    // window's date of 2002/06/14.
    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_TRUE(program->topicsShown());
    EXPECT_EQ(rowsOf(tree(0)), (QStringList{u"2002/06/01"_s, u"  買い物"_s, u"    牛乳"_s,
                                            u"2002/06/02"_s, u"  仕事"_s, u"    site"_s,
                                            u"2002/06/14"_s, u"  新しい話"_s, u"    卵"_s}));
    // Shown where it went, its group and topic opened.
    EXPECT_TRUE(isSelected(tree(0), row(0, u"卵"_s)));
    EXPECT_TRUE(tree(0)->isExpanded(row(0, u"新しい話"_s)));
    window->close();
    // chopped(2) drops the file's final CR LF, which sits after the last line's own. The new
    // group's lines are added there, and the write ends with its own extra CR LF again.
    EXPECT_EQ(bytes(topicPath()),
              before.chopped(2) +
                  textfile::encode(u"0:2002/06/14\r\n1:新しい話\r\n2:0:卵\r\n\r\n"_s));
}

TEST_F(TopicReadingTest, ATopicFileThatCannotBeReadIsSaidOnlyAfterStartUpsQuestions) {
    // A first run whose folder picker stays open while the file is found unreadable.
    window.reset();
    // With no settings file the start asks for a diary folder, and a folder stands where topic.sav
    // should be.
    QFile::remove(settingsPath());
    QFile::remove(topicPath());
    ASSERT_TRUE(QDir().mkdir(topicPath()));
    window = std::make_unique<MainWindow>(programDir, QDate(2002, 6, 14), prompts, shell);
    shell.folderAnswer = diaryDir;
    int boxesWhilePicking = -1;
    // Runs while the folder picker is open. It waits 300 ms and then counts the boxes, which must
    // still be none.
    shell.whilePicking = [&] {
        QTest::qWait(300);
        boxesWhilePicking = int(prompts.boxes().size());
    };
    ASSERT_EQ(startWindow(false), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(boxesWhilePicking, 0);
    EXPECT_TRUE(prompts.boxes().isEmpty());
    window->show();
    // The unreadable-file box comes only after the window is shown and the topics are in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->topicsShown(); }));
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].caption, u"注意"_s);
    window->close();
    EXPECT_TRUE(QFileInfo(topicPath()).isDir());
    EXPECT_EQ(prompts.boxes().size(), 1);
}
