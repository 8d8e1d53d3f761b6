/*
 * Exercises the dialog that registers, changes and adds topic items (plain text, file and web
 * address kinds) in the diary's side panel, driving it through the window fixture's buttons. The
 * fixture's fake prompts and shell record every message or input box and open-file request, and
 * hand back answers queued beforehand with answer and answerInput. The press helper schedules a
 * zero-delay timer before clicking, so checks run inside the modal editor's own event loop. Each
 * test then compares the trees' rows with the lines written to the topic file, where every item
 * carries its own date and topic lines.
 */
#include "base/twips.h"
#include "ui/sidepanel.h"
#include "ui/topiceditor.h"
#include "ui/treerows.h"
#include "ui/windowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using Button = Prompts::Button;
using Mode = TopicEditor::Mode;

namespace {

// Looks the edit field up by object name; yields null when none has that name.
QLineEdit* field(QWidget* w, const char* name) {
    return w->findChild<QLineEdit*>(QLatin1String(name));
}
// The ASSERT only ends this helper, not the calling test, so a missing button stops the click but
// the test body goes on.
void click(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}
// Clicks the centre of the tab's rectangle, so the tab changes the way a user's click would.
void chooseTab(QWidget* w, int tab) {
    auto* tabs = w->findChild<QTabBar*>(u"TabStrip1"_s);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
}

} // namespace

class TopicEditorTest : public WindowTest {
protected:
    QString topicPath() const { return programDir + u"/topic.sav"_s; }
    QString file(const QString& name) const { return diaryDir + u'/' + name; }

    // The lines are joined with CRLF and given a trailing CRLF, matching what the program writes;
    // an empty list writes no topic file at all.
    void startWithTopics(const QStringList& lines) {
        writeSettingsWith({});
        if (!lines.isEmpty()) {
            ASSERT_TRUE(textfile::writeText(topicPath(), lines.join(u"\r\n"_s) + u"\r\n"_s));
        }
        ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    }
    QTreeView* tree(const char* name) const { return control<QTreeView>(name); }
    // Finds the row by its displayed text in the main tree and makes it current; a missing row
    // fails the test at once.
    void select(const QString& text) {
        const QModelIndex found = rowWithText(tree("TreeView1"), text);
        ASSERT_TRUE(found.isValid()) << text.toStdString();
        tree("TreeView1")->setCurrentIndex(found);
    }
    // Presses a panel button; once the editor shows, act runs on it. A dialog still open
    // afterwards is cancelled. Returns whether the editor was shown.
    bool press(const char* button, std::function<void(TopicEditor&)> act = {}) {
        // Held by shared pointer because the timer's lambda may run after this call has read the
        // flag.
        auto seen = std::make_shared<bool>(false);
        // A zero-delay timer fires from the first event loop that runs; when the editor opens
        // modally that is its exec loop, so the editor is already the active modal widget.
        QTimer::singleShot(0, [seen, act] {
            auto* editor = qobject_cast<TopicEditor*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            *seen = true;
            if (act)
                act(*editor);
            // Rejecting a still-open editor ends its exec loop so the click, and press, can
            // return.
            if (editor->isVisible())
                editor->reject();
        });
        click(window.get(), button);
        // When the button opens nothing, no nested loop ran the timer; it runs here, finds no
        // modal widget and leaves the flag false.
        QCoreApplication::processEvents(); // the timer, when no dialog ran its loop
        return *seen;
    }
    // Fills the editor and presses "登録".
    static void registerAs(TopicEditor& e, int tab, const QString& topic, const QString& body) {
        // Choosing the tab first matters, since the URL tab presets the second field and the
        // helper then overwrites both fields.
        chooseTab(&e, tab);
        field(&e, "Text1")->setText(topic);
        field(&e, "Text2")->setText(body);
        click(&e, "Command1");
    }
};

TEST_F(TopicEditorTest, NewRegistersUnderTodayAndAsksANameForWebAddresses) {
    startWithTopics({u"0:2002/06/01"_s, u"1:買い物"_s, u"2:0:卵"_s});
    // Empty fields: warned, the dialog stays.
    EXPECT_TRUE(press("Command2", [this](TopicEditor& e) {
        click(&e, "Command1");
        EXPECT_TRUE(e.isVisible());
        ASSERT_EQ(prompts.boxes().size(), 1);
        EXPECT_EQ(prompts.boxes()[0].text,
                  u"未入力項目があります。\nちゃんと入力してくださいね！！"_s);
        EXPECT_EQ(prompts.boxes()[0].caption, u"注意"_s);
        EXPECT_EQ(prompts.boxes()[0].icon, Prompts::Icon::Exclamation);
        EXPECT_EQ(e.windowTitle(), u"小ネタの登録"_s);
        registerAs(e, TopicEditor::TextTab, u"買い物"_s, u"牛乳"_s);
        EXPECT_FALSE(e.isVisible());
    }));
    // The URL tab offers "http://"; the address typed becomes the name unless renamed.
    prompts.clear();
    // Answers are used in order: the empty one cancels the name question on the first press of the
    // register button, the second is used by the next press.
    prompts.answerInput({}); // cancelled: nothing registered, the dialog stays
    prompts.answerInput(u"http://example.com/"_s);
    QPoint corner;
    press("Command2", [&](TopicEditor& e) {
        chooseTab(&e, TopicEditor::UrlTab);
        EXPECT_EQ(field(&e, "Text2")->text(), u"http://"_s);
        EXPECT_TRUE(e.findChild<QPushButton*>(u"Command3"_s)->isVisibleTo(&e));
        field(&e, "Text1")->setText(u"買い物"_s);
        field(&e, "Text2")->setText(u"http://example.com/"_s);
        click(&e, "Command1");
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(field(&e, "Text2")->text(), u"http://example.com/"_s);
        EXPECT_TRUE(e.itemTarget().isEmpty());
        // QRect::bottom() is inclusive (top + height - 1), so +1 gives the first pixel below the
        // frame; both are turned into twips because the input box position is recorded in twips.
        corner = QPoint(twips::fromPixels(e.frameGeometry().left()),
                        twips::fromPixels(e.frameGeometry().bottom() + 1));
        click(&e, "Command1");
    });
    // One box per press of the register button, the cancelled one included; both expect the typed
    // address as preset and the editor's lower-left corner as position.
    ASSERT_EQ(prompts.boxes().size(), 2);
    for (const auto& box : prompts.boxes()) {
        EXPECT_TRUE(box.isInput);
        EXPECT_EQ(box.text, u"小ネタに表示する名前を入力してください"_s);
        EXPECT_EQ(box.caption, u"タイトルの入力"_s);
        EXPECT_EQ(box.preset, u"http://example.com/"_s);
        EXPECT_EQ(box.position, corner);
    }
    // The new items go to a second date group rather than into the existing one, and the URL
    // item's row shows the name it was given.
    EXPECT_EQ(rowsOf(tree("TreeView1")),
              (QStringList{u"2002/06/01"_s, u"  買い物"_s, u"    卵"_s, u"2002/06/14"_s,
                           u"  買い物"_s, u"    牛乳"_s, u"    http://example.com/"_s}));
    EXPECT_EQ(rowsOf(tree("TreeView2")), QStringList{u"http://example.com/"_s});
    const QModelIndex current = tree("TreeView1")->currentIndex();
    EXPECT_TRUE(isSelected(tree("TreeView1"), current));
    EXPECT_EQ(current.data().toString(), u"http://example.com/"_s);

    window->close();
    // Each item is written with its own date and topic lines, so the second topic shows them
    // twice; the URL item adds a line holding its target, and the joined list ends in a blank
    // line.
    const QString written = QStringList{u"0:2002/06/01"_s,
                                        u"1:買い物"_s,
                                        u"2:0:卵"_s,
                                        u"0:2002/06/14"_s,
                                        u"1:買い物"_s,
                                        u"2:0:牛乳"_s,
                                        u"0:2002/06/14"_s,
                                        u"1:買い物"_s,
                                        u"2:2:http://example.com/"_s,
                                        u"2:  http://example.com/"_s,
                                        u""_s,
                                        u""_s}
                                .join(u"\r\n"_s);
    EXPECT_EQ(bytes(topicPath()), textfile::encode(written));
}

TEST_F(TopicEditorTest, BrowsedFileRegistersWithoutANameQuestionAndWithItsIcon) {
    putBytes(file(u"notepad.exe"_s), "x");
    startWithTopics({});
    // With icons found, the browsed file gets an icon once its row is drawn; the open-file answer
    // stands in for the user's pick.
    shell.iconsFound = true;
    shell.openFileAnswer = file(u"notepad.exe"_s);
    press("Command2", [this](TopicEditor& e) {
        chooseTab(&e, TopicEditor::FileTab);
        click(&e, "Command3");
        // The field shows the file name with its last four characters cut off.
        EXPECT_EQ(field(&e, "Text2")->text(), u"notepad"_s);
        EXPECT_EQ(e.itemTarget(), file(u"notepad.exe"_s));
        field(&e, "Text1")->setText(u"道具"_s);
        click(&e, "Command1");
    });
    ASSERT_EQ(shell.openFileRequests.size(), 1);
    const OpenFileRequest& asked = shell.openFileRequests[0];
    EXPECT_EQ(asked.title, u"ファイルを選択して下さい。"_s);
    EXPECT_EQ(asked.filterPieces, (QStringList{u"全てのファイル(*.*)"_s, u"*"_s}));
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_EQ(asked.initDir, programDir);
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_EQ(rowsOf(tree("TreeView1")),
              (QStringList{u"2002/06/14"_s, u"  道具"_s, u"    notepad"_s}));
    // The icon of the file's kind comes once the row has been drawn, in both trees.
    tree("TreeView1")->grab();
    window->findChild<SidePanel*>()->items()->waitForIcons();
    EXPECT_EQ(rowWithText(tree("TreeView1"), u"notepad"_s).data(SidePanel::ImageRole).toInt(), 7);
    ASSERT_EQ(topLevelCount(tree("TreeView3")), 1);
    EXPECT_EQ(rowsOf(tree("TreeView3"), true), QStringList{u"notepad #7"_s});
    // The new item is written as a file item, icon or not.
    window->close();
    // The file item line is followed by a line holding its full path.
    EXPECT_TRUE(
        bytes(topicPath()).contains("2:1:notepad\r\n2:  " + file(u"notepad.exe"_s).toUtf8()));
}

TEST_F(TopicEditorTest, BrowseRulesForFilesAndWebAddresses) {
    startWithTopics({});
    // The leading spaces and trailing space around the URL line show that the value is trimmed.
    putBytes(file(u"site.url"_s), "[InternetShortcut]\r\n  URL=http://example.com/a \r\n");
    putBytes(file(u"plain.url"_s), "[InternetShortcut]\r\nurl=http://x/\r\n");
    putBytes(file(u"SHOUT.URL"_s), "URL=http://example.com/\r\n");
    struct Case {
        const char* name;
        int tab;
        QString picked;
        QString body, target;
    };
    // On the file tab the shown name is the file name minus its last four characters:
    // "report.html" (11) gives "report." (7), "README" (6) gives "RE". On the URL tab a ".url"
    // pick reads the first "URL=" line; "url=" is not matched and leaves the target empty, and an
    // upper-case "SHOUT.URL" keeps its whole name as both name and target.
    const Case cases[] = {
        {"a program", TopicEditor::FileTab, file(u"notepad.exe"_s), u"notepad"_s,
         file(u"notepad.exe"_s)},
        {"four characters go", TopicEditor::FileTab, file(u"report.html"_s), u"report."_s,
         file(u"report.html"_s)},
        {"a name without extension", TopicEditor::FileTab, file(u"README"_s), u"RE"_s,
         file(u"README"_s)},
        {"a shortcut", TopicEditor::UrlTab, file(u"site.url"_s), u"site"_s,
         u"http://example.com/a"_s},
        {"no URL= line", TopicEditor::UrlTab, file(u"plain.url"_s), u"plain"_s, {}},
        {"capital URL is not read", TopicEditor::UrlTab, file(u"SHOUT.URL"_s), u"SHOUT.URL"_s,
         u"SHOUT.URL"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TopicEditor editor(window.get(), Mode::New, prompts, shell, programDir, u"/fav"_s);
        editor.selectTab(c.tab);
        shell.openFileRequests.clear();
        shell.openFileAnswer = c.picked;
        // BrowseTarget is called directly, so no press is needed; the request is cleared for each
        // case so that exactly one is counted.
        editor.BrowseTarget();
        EXPECT_EQ(field(&editor, "Text2")->text(), c.body);
        EXPECT_EQ(editor.itemTarget(), c.target);
        if (c.tab == TopicEditor::UrlTab) {
            ASSERT_EQ(shell.openFileRequests.size(), 1);
            EXPECT_EQ(shell.openFileRequests[0].initDir, u"/fav"_s);
            EXPECT_EQ(shell.openFileRequests[0].defaultExt, u"url"_s);
            EXPECT_EQ(shell.openFileRequests[0].filterPieces,
                      (QStringList{u"インターネットアドレス"_s, u"*.url"_s}));
        }
    }
    // A cancelled pick takes nothing; a shortcut without an address is named, and the name
    // becomes the address too.
    TopicEditor editor(window.get(), Mode::New, prompts, shell, programDir, u"/fav"_s);
    editor.selectTab(TopicEditor::UrlTab);
    shell.openFileAnswer.reset();
    editor.BrowseTarget();
    EXPECT_EQ(field(&editor, "Text2")->text(), u"http://"_s);
    shell.openFileAnswer = file(u"plain.url"_s);
    editor.BrowseTarget();
    field(&editor, "Text1")->setText(u"t"_s);
    prompts.answerInput(u"plain"_s);
    editor.RegisterTopic();
    ASSERT_TRUE(editor.registration());
    // With no address read from the shortcut, the answered name is stored as both the item's name
    // and its target.
    EXPECT_EQ(editor.registration()->item, (TopicItem{TopicImage::Url, u"plain"_s, u"plain"_s}));
}

TEST_F(TopicEditorTest, ChangeAndAddUseTheItemsGroupAndNewUsesToday) {
    putBytes(file(u"a.txt"_s), "a");
    startWithTopics({u"0:2002/06/01"_s, u"1:t"_s, u"2:0:古いメモ"_s, u"0:2002/06/01"_s, u"1:t"_s,
                     u"2:0:次"_s, u"0:2002/06/01"_s, u"1:t"_s, u"2:1:エー"_s,
                     u"2:  "_s + file(u"a.txt"_s)});
    // Nothing selected, or a topic: "変更" and "追加" do nothing and say nothing.
    EXPECT_FALSE(press("Command4"));
    select(u"t"_s);
    EXPECT_FALSE(press("Command4"));
    EXPECT_FALSE(press("Command5"));
    EXPECT_TRUE(prompts.boxes().isEmpty());

    select(u"古いメモ"_s);
    EXPECT_TRUE(press("Command4", [](TopicEditor& e) {
        // When changing, the title is the item's date group rather than the title used for a new
        // item.
        EXPECT_EQ(e.windowTitle(), u"2002/06/01"_s);
        EXPECT_EQ(field(&e, "Text1")->text(), u"t"_s);
        EXPECT_EQ(field(&e, "Text2")->text(), u"古いメモ"_s);
        EXPECT_EQ(e.findChild<QTabBar*>(u"TabStrip1"_s)->currentIndex(), TopicEditor::TextTab);
        field(&e, "Text2")->setText(u"新しいメモ"_s);
        click(&e, "Command1");
    }));
    // A changed file item takes the path typed into the field; the name question offers
    // the item's name.
    select(u"エー"_s);
    prompts.answerInput(u"ビー"_s);
    press("Command4", [this](TopicEditor& e) {
        EXPECT_EQ(e.findChild<QTabBar*>(u"TabStrip1"_s)->currentIndex(), TopicEditor::FileTab);
        EXPECT_EQ(field(&e, "Text2")->text(), file(u"a.txt"_s));
        // The field is now taken as the target itself instead of the path found by browsing, which
        // the clipboard check below confirms.
        field(&e, "Text2")->setText(u"/somewhere/else"_s);
        click(&e, "Command1");
    });
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].preset, u"エー"_s);
    EXPECT_EQ(rowsOf(tree("TreeView1")), (QStringList{u"2002/06/01"_s, u"  t"_s, u"    次"_s,
                                                      u"    新しいメモ"_s, u"    ビー"_s}));
    // The third tree lists file items only, so the changed item shows there under its new name
    // next to the old one.
    EXPECT_EQ(rowsOf(tree("TreeView3")), (QStringList{u"エー"_s, u"ビー"_s}));
    select(u"ビー"_s);
    // Ctrl+C on an item row puts its target, not its shown name, on the clipboard.
    QTest::keyClick(tree("TreeView1"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"/somewhere/else"_s);

    // "追加": asked first; No opens nothing.
    prompts.clear();
    select(u"次"_s);
    // The confirmation comes from the fake prompts before any editor opens, so answering No means
    // press sees no modal editor.
    prompts.answer(Button::No);
    EXPECT_FALSE(press("Command5"));
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text, u"選択されたトピックを元に新しいトピックを追加しますか？"_s);
    EXPECT_EQ(prompts.boxes()[0].caption, u"確認"_s);
    EXPECT_EQ(prompts.boxes()[0].icon, Prompts::Icon::Question);
    prompts.answer(Button::Yes);
    // The added item goes into the source item's group, so its new topic row appears under that
    // older date group.
    EXPECT_TRUE(press("Command5", [](TopicEditor& e) {
        EXPECT_EQ(e.windowTitle(), u"2002/06/01"_s);
        field(&e, "Text1")->setText(u"別"_s);
        field(&e, "Text2")->setText(u"追加分"_s);
        click(&e, "Command1");
    }));
    // "新規" after "追加" registers under today again.
    press("Command2",
          [](TopicEditor& e) { registerAs(e, TopicEditor::TextTab, u"別"_s, u"今日"_s); });
    EXPECT_EQ(
        rowsOf(tree("TreeView1")),
        (QStringList{u"2002/06/01"_s, u"  t"_s, u"    次"_s, u"    新しいメモ"_s, u"    ビー"_s,
                     u"  別"_s, u"    追加分"_s, u"2002/06/14"_s, u"  別"_s, u"    今日"_s}));
}

TEST_F(TopicEditorTest, OnlyOneFieldEmptyIsWarnedAndTheDialogStays) {
    startWithTopics({});
    // Each pair leaves exactly one field empty; either case brings the same warning, and nothing
    // is registered.
    for (const auto& [topic, body] : {std::pair{u"t"_s, u""_s}, std::pair{u""_s, u"本文"_s}}) {
        SCOPED_TRACE(topic.toStdString());
        prompts.clear();
        EXPECT_TRUE(press("Command2", [&](TopicEditor& e) {
            registerAs(e, TopicEditor::TextTab, topic, body);
            EXPECT_TRUE(e.isVisible());
        }));
        ASSERT_EQ(prompts.boxes().size(), 1);
        EXPECT_EQ(prompts.boxes()[0].text,
                  u"未入力項目があります。\nちゃんと入力してくださいね！！"_s);
        EXPECT_EQ(prompts.boxes()[0].icon, Prompts::Icon::Exclamation);
        EXPECT_EQ(topLevelCount(tree("TreeView1")), 0);
    }
}

TEST_F(TopicEditorTest, UsedKeysAreRefusedWithTheReasonAndTheDialogStays) {
    startWithTopics({});
    prompts.answerInput(u"site"_s);
    press("Command2", [](TopicEditor& e) {
        registerAs(e, TopicEditor::UrlTab, u"t"_s, u"http://example.com/"_s);
    });
    // Two text items "a" and "b" under the same topic give later checks a duplicate text and a
    // change into a used text.
    for (const QString& text : {u"a"_s, u"b"_s})
        press("Command2",
              [text](TopicEditor& e) { registerAs(e, TopicEditor::TextTab, u"t"_s, text); });
    const QStringList rows{u"2002/06/14"_s, u"  t"_s, u"    site"_s, u"    a"_s, u"    b"_s};
    ASSERT_EQ(rowsOf(tree("TreeView1")), rows);
    prompts.clear();

    // The same address again, under another topic: refused, said, the field back to the
    // address so that it can be corrected.
    prompts.answerInput(u"again"_s);
    press("Command2", [this](TopicEditor& e) {
        registerAs(e, TopicEditor::UrlTab, u"u"_s, u"http://example.com/"_s);
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(field(&e, "Text2")->text(), u"http://example.com/"_s);
        EXPECT_TRUE(e.itemTarget().isEmpty());
        // The name question comes before the duplicate check, so the reason is the second box; the
        // refusal also clears the target while putting the address back in the field.
        ASSERT_EQ(prompts.boxes().size(), 2); // the name question, then the reason
        EXPECT_EQ(prompts.boxes()[1].text,
                  u"同じ先の小ネタ「site」がもう登録されています。\n登録先: 2002/06/14 の「t」\n"
                  u"http://example.com/\n"
                  u"もう一つ登録するには、その小ネタを選んで「追加」を使ってください。"_s);
        EXPECT_EQ(prompts.boxes()[1].caption, u"注意"_s);
        EXPECT_EQ(prompts.boxes()[1].icon, Prompts::Icon::Exclamation);
    });
    // The same text again, and "a" changed into the used "b": refused, said.
    prompts.clear();
    // A duplicate body is refused even under a different topic name, so the check covers every
    // registered item and not only those of one topic.
    press("Command2", [](TopicEditor& e) {
        registerAs(e, TopicEditor::TextTab, u"u"_s, u"b"_s);
        EXPECT_TRUE(e.isVisible());
    });
    select(u"a"_s);
    press("Command4", [](TopicEditor& e) {
        field(&e, "Text2")->setText(u"b"_s);
        click(&e, "Command1");
        EXPECT_TRUE(e.isVisible());
    });
    ASSERT_EQ(prompts.boxes().size(), 2);
    for (const auto& box : prompts.boxes())
        EXPECT_EQ(box.text,
                  u"同じ本文の小ネタがもう登録されています。\n登録先: 2002/06/14 の「t」\n"
                  u"本文を変えてから登録してください。"_s);
    EXPECT_EQ(rowsOf(tree("TreeView1")), rows);
    EXPECT_EQ(rowsOf(tree("TreeView2")), QStringList{u"site"_s});

    // Changing an item without changing its text or target is no clash with itself.
    prompts.clear();
    prompts.answerInput(u"サイト"_s);
    select(u"site"_s);
    // Only the name is asked again; the item is then shown under its new name at the end of its
    // topic.
    press("Command4", [](TopicEditor& e) { click(&e, "Command1"); });
    EXPECT_EQ(rowsOf(tree("TreeView1")),
              (QStringList{u"2002/06/14"_s, u"  t"_s, u"    a"_s, u"    b"_s, u"    サイト"_s}));
}

TEST_F(TopicEditorTest, AddFromAFileOrWebAddressKeepsItsTargetAndSurvivesARestart) {
    putBytes(file(u"a.txt"_s), "a");
    startWithTopics({u"0:2002/06/01"_s, u"1:t"_s, u"2:2:お店"_s, u"2:  http://example.com/"_s,
                     u"0:2002/06/01"_s, u"1:t"_s, u"2:1:エー"_s, u"2:  "_s + file(u"a.txt"_s)});
    struct Case {
        const char* source;
        int tab;
        QString target;
        QString name;
    };
    const Case cases[] = {{"お店", TopicEditor::UrlTab, u"http://example.com/"_s, u"二号店"_s},
                          {"エー", TopicEditor::FileTab, file(u"a.txt"_s), u"エーの写し"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        prompts.clear();
        select(QString::fromUtf8(c.source));
        prompts.answer(Button::Yes);
        prompts.answerInput(c.name);
        // The box list holds the Yes/No question and then the name question, whose preset is the
        // source item's name.
        EXPECT_TRUE(press("Command5", [&](TopicEditor& e) {
            EXPECT_EQ(e.findChild<QTabBar*>(u"TabStrip1"_s)->currentIndex(), c.tab);
            EXPECT_EQ(field(&e, "Text2")->text(), c.target);
            field(&e, "Text1")->setText(u"写し"_s);
            click(&e, "Command1");
            EXPECT_FALSE(e.isVisible());
        }));
        ASSERT_EQ(prompts.boxes().size(), 2); // the question, then the name
        EXPECT_TRUE(prompts.boxes()[1].isInput);
        EXPECT_EQ(prompts.boxes()[1].preset, QString::fromUtf8(c.source));
    }
    const QStringList topics{u"2002/06/01"_s, u"  t"_s,        u"    お店"_s,      u"    エー"_s,
                             u"  写し"_s,     u"    二号店"_s, u"    エーの写し"_s};
    const QStringList bookmarks{u"お店"_s, u"二号店"_s};
    const QStringList files{u"エー"_s, u"エーの写し"_s};
    // Each run checks the trees and then restarts the program from the topic file, so the second
    // run checks what was read back.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(rowsOf(tree("TreeView1")), topics);
        EXPECT_EQ(rowsOf(tree("TreeView2")), bookmarks);
        EXPECT_EQ(rowsOf(tree("TreeView3")), files);
        window->close();
        program.reset();
        window.reset();
        ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    }
    // The added URL item is written with its encoded name on the item line and its address on the
    // line after it.
    EXPECT_TRUE(
        bytes(topicPath()).contains("2:2:\x93\xf1\x8d\x86\x93\x58\r\n2:  http://example.com/"));
}

TEST_F(TopicEditorTest, DeleteAsksAndRemovesTheSubtreeButNotTheFlatRows) {
    startWithTopics({u"0:2002/06/01"_s, u"1:t"_s, u"2:0:メモ"_s, u"0:2002/06/01"_s, u"1:t"_s,
                     u"2:2:site"_s, u"2:  http://example.com/"_s, u"0:2002/06/02"_s, u"1:u"_s,
                     u"2:0:残る"_s});
    // With nothing selected, the delete button gives a stop box and asks nothing.
    click(window.get(), "Command3");
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text, u"トピックが選択されていません。"_s);
    EXPECT_EQ(prompts.boxes()[0].caption, u"警告"_s);
    EXPECT_EQ(prompts.boxes()[0].icon, Prompts::Icon::Stop);

    struct Case {
        const char* name;
        QString row, question;
        Button answer;
        QStringList left;
    };
    const QStringList all{u"2002/06/01"_s, u"  t"_s, u"    メモ"_s, u"    site"_s,
                          u"2002/06/02"_s, u"  u"_s, u"    残る"_s};
    const Case cases[] = {
        {"item, No", u"メモ"_s, u"Topic:メモ は削除されますがよろしいですか？"_s, Button::No, all},
        {"item, Yes",
         u"メモ"_s,
         u"Topic:メモ は削除されますがよろしいですか？"_s,
         Button::Yes,
         {u"2002/06/01"_s, u"  t"_s, u"    site"_s, u"2002/06/02"_s, u"  u"_s, u"    残る"_s}},
        {"group, Yes",
         u"2002/06/01"_s,
         u"Topic:2002/06/01 以下の子Topicも削除されますがよろしいですか？"_s,
         Button::Yes,
         {u"2002/06/02"_s, u"  u"_s, u"    残る"_s}},
        {"topic, Yes",
         u"u"_s,
         u"Topic:u 以下の子Topicも削除されますがよろしいですか？"_s,
         Button::Yes,
         {u"2002/06/02"_s}},
    };
    // The cases run in order on the same trees, so each starts from the rows left by the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        select(c.row);
        prompts.answer(c.answer);
        click(window.get(), "Command3");
        ASSERT_EQ(prompts.boxes().size(), 1);
        EXPECT_EQ(prompts.boxes()[0].text, c.question);
        EXPECT_EQ(prompts.boxes()[0].caption, u"確認"_s);
        EXPECT_EQ(prompts.boxes()[0].icon, Prompts::Icon::Question);
        EXPECT_EQ(rowsOf(tree("TreeView1")), c.left);
    }
    // The bookmark tree still lists the URL item after its group was removed from the main tree.
    EXPECT_EQ(rowsOf(tree("TreeView2")), QStringList{u"site"_s});
}

// A topic registered or deleted reaches the topic file within a second or two, while the
// window stays open: a kill then loses none.
TEST_F(TopicEditorTest, RegisteredAndDeletedTopicsReachTheFileWithoutClosing) {
    startWithTopics({u"0:2002/06/01"_s, u"1:買い物"_s, u"2:0:卵"_s});
    // Polls the topic file every 50 ms for up to 3 s, since the write comes later and not at the
    // moment the button returns.
    auto fileBecomes = [this](const std::function<bool(const QString&)>& wanted) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 3000) {
            if (const auto text = textfile::readText(topicPath()); text && wanted(*text))
                return true;
            QTest::qWait(50);
        }
        return false;
    };
    ASSERT_TRUE(press("Command2", [](TopicEditor& e) {
        registerAs(e, TopicEditor::TextTab, u"買い物"_s, u"牛乳"_s);
    }));
    EXPECT_TRUE(fileBecomes([](const QString& text) {
        return text == u"0:2002/06/01\r\n1:買い物\r\n2:0:卵\r\n"
                       u"0:2002/06/14\r\n1:買い物\r\n2:0:牛乳\r\n\r\n"_s;
    }));
    select(u"卵"_s);
    prompts.answer(Button::Yes);
    click(window.get(), "Command3");
    // Once its only item is gone, the older group leaves no lines in the file, because topic and
    // group lines are written only as part of an item.
    EXPECT_TRUE(fileBecomes([](const QString& text) {
        return text == u"0:2002/06/14\r\n1:買い物\r\n2:0:牛乳\r\n\r\n"_s;
    }));
}
