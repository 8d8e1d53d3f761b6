/*
 * Tests the settings panel of a started window: its tabs, the font size arrows and font list, and
 * the colour buttons worked through the fake shell's colour picker. It also covers which controls
 * are enabled in each output mode and the folder moves caused by a mode switch or a new diary
 * folder. SetUp points XDG_DATA_HOME at a temporary folder so deletions go to a trash under it,
 * switches the fake shell to real folder operations, starts the window, drops start-up prompts and
 * opens the panel. Folder tests compare treeSnapshot maps of relative path to bytes taken before
 * and after, and read the prompt fake's recorded boxes for what was said.
 */
#include "settings/settings.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using Button = Prompts::Button;

namespace {

// Keeps only each recorded box's text, in the order the boxes were shown, so a test can compare a
// whole sequence of messages in one expectation.
QStringList texts(const QList<FakePrompts::Box>& boxes) {
    QStringList list;
    for (const FakePrompts::Box& box : boxes)
        list << box.text;
    return list;
}

} // namespace

// The settings panel on a started window. Folder moves really happen; deletes go to a
// trash of the test's own.
class SettingsPanelTest : public StartedWindowTest {
protected:
    QTemporaryDir dataHome;
    // Read when the fixture is constructed, before SetUp overwrites the variable, so TearDown can
    // put the earlier value back.
    QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");

    void SetUp() override {
        // Set before the base SetUp, so the variable already names dataHome when the window
        // starts.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        shell.realFolders = true;
        StartedWindowTest::SetUp();
        // Boxes shown during start-up are dropped so each test counts only its own.
        prompts.clear();
        openSettings();
    }
    void TearDown() override {
        // An empty saved value is treated as unset, so the variable is removed rather than set to
        // an empty string.
        if (savedDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome);
    }
    QString trashed(const QString& name) const {
        return dataHome.path() + u"/Trash/files/"_s + name;
    }
    void click(const char* name) { control<QAbstractButton>(name)->click(); }
    // A small diary: two months of day pages with their calendar pages, the frame page and
    // a picture folder.
    void writeDiary(const QString& dir) {
        writeBytes(dir + u"/Diary/2002_05/05_03.html"_s, "<HTML>\x93\xfa\x8b\x4c May</HTML>\r\n");
        writeBytes(dir + u"/Diary/2002_06/06_14.html"_s, "<HTML>June 14</HTML>\r\n");
        writeBytes(dir + u"/Diary/2002_06/06_20.html"_s, "<HTML>June 20</HTML>\r\n");
        // Calendar pages sit directly in Diary beside the month folders, while index.html and pict
        // sit beside Diary. The tests use this split to check that only the Diary folder moves.
        writeBytes(dir + u"/Diary/m_02_05.html"_s, "<HTML>calendar 5</HTML>\r\n");
        writeBytes(dir + u"/Diary/m_02_06.html"_s, "<HTML>calendar 6</HTML>\r\n");
        writeBytes(dir + u"/index.html"_s, "<HTML>frames</HTML>\r\n");
        writeBytes(dir + u"/pict/a.jpg"_s, "jpeg");
    }
};

TEST_F(SettingsPanelTest, TabsSwitchThePages) {
    auto* tabs = control<QTabBar>("TabStrip1");
    // The second tab's right edge lies within the bar, so neither tab is cut off.
    EXPECT_LE(tabs->tabRect(1).right(), tabs->width()); // both tabs are seen whole
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(control("Picture5")->isHidden());
    EXPECT_FALSE(control("Picture6")->isHidden());
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(control("Picture5")->isHidden());
    EXPECT_TRUE(control("Picture6")->isHidden());
}

TEST_F(SettingsPanelTest, SizeArrowsSetTheBodyFontAndStopAtOnePoint) {
    auto* body = control<QPlainTextEdit>("Text1");
    const QFont titleFont = control("Text2")->font();
    Settings s;
    s.fontSize = 9;
    // A default Settings with only fontSize changed gives a known starting size of 9.
    window->applySettings(s);
    // Worked numbers: 9 plus two Up clicks is 11. Twelve Down clicks would reach -1 but stop at 1,
    // and one Up from there gives 2, so the lower bound holds without wrapping.
    click("UpDown1Up");
    click("UpDown1Up");
    EXPECT_EQ(labelText("Label14"), u"11"_s);
    EXPECT_EQ(body->font().pointSizeF(), 11.0);
    for (int i = 0; i < 12; ++i)
        click("UpDown1Down");
    EXPECT_EQ(labelText("Label14"), u"1"_s);
    EXPECT_EQ(body->font().pointSizeF(), 1.0);
    click("UpDown1Up");
    EXPECT_EQ(window->settings().fontSize, 2.0);
    // The title editor Text2 keeps its font through every size change; only the body follows.
    EXPECT_EQ(control("Text2")->font(), titleFont);
}

TEST_F(SettingsPanelTest, AFontChosenFromTheListSetsTheBodyOnlyAndTypingWaits) {
    auto* box = control<QComboBox>("Combo1");
    ASSERT_GE(box->count(), 2);
    const QFont titleFont = control("Text2")->font();
    box->setCurrentIndex(0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Down on the closed combo moves from item 0 to item 1, and that family is applied to the body
    // straight away.
    QCoreApplication::sendEvent(box, &down);
    const QString chosen = box->itemText(1);
    EXPECT_EQ(control("Text1")->font().family(), chosen);
    EXPECT_EQ(control("Text2")->font(), titleFont);

    // Typed edit text is stored as fontName, but the body keeps the chosen family until the typing
    // is done.
    box->setEditText(u"Typed Sans"_s);
    EXPECT_EQ(control("Text1")->font().family(), chosen);
    EXPECT_EQ(window->settings().fontName, u"Typed Sans"_s);
}

TEST_F(SettingsPanelTest, EachColourButtonSetsItsSwatchesAndCancelKeepsThem) {
    struct Case {
        const char* button;
        std::vector<const char*> swatches;
    };
    const Case cases[] = {
        {"Command6", {"Label25"}},
        {"Command7", {"Label26"}},
        {"Command8", {"Label28", "Label31"}},
        {"Command12", {"Label28", "Label31"}},
        {"Command9", {"Label29", "Label30"}},
        {"Command11", {"Label29", "Label30"}},
    };
    click("Check1"); // so the header's buttons can be clicked
    // Each case adds 0x010101, so the answers run 0x112131, 0x122232, 0x132333, 0x142434, 0x152535
    // and 0x162636 in table order.
    quint32 colour = 0x102030;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = control<QPushButton>(c.button);
        // Every chooser is enabled in one of the two modes.
        for (const char* mode : {"Option1_0", "Option1_1"})
            if (!button->isEnabled())
                click(mode);
        ASSERT_TRUE(button->isEnabled());
        const QColor before = backOf(c.swatches[0]);
        // No answer from the picker acts as a cancel, and the swatch must keep its colour.
        shell.colorAnswer = std::nullopt;
        button->click();
        // The picker starts on the swatch's current colour, packed with red in the low byte and
        // blue in the high byte.
        EXPECT_EQ(shell.colorStarts.last(),
                  quint32(before.red() | before.green() << 8 | before.blue() << 16));
        EXPECT_EQ(backOf(c.swatches[0]), before);
        colour += 0x010101;
        shell.colorAnswer = colour;
        button->click();
        for (const char* swatch : c.swatches)
            EXPECT_EQ(backOf(swatch),
                      QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16)));
    }
    // backColor and textColor come from the first two cases. The title pair was set twice, so
    // Command12's 0x142434 and Command11's 0x162636 are the last written.
    const Settings s = window->settings();
    EXPECT_EQ(s.backColor, 0x112131u);
    EXPECT_EQ(s.textColor, 0x122232u);
    EXPECT_EQ(s.titleBack, 0x142434u);
    EXPECT_EQ(s.titleColor, 0x162636u);
    // The page settings see the new title background too, not only the panel's copy.
    EXPECT_EQ(window->pageSettings().titleBack, 0x142434u);
}

TEST_F(SettingsPanelTest, EnabledStatesFollowTheModeAndTheHeaderBox) {
    const char* sheetGroup[] = {"Image7_0",  "Image7_1",  "Image7_2",  "Option2_0", "Option2_1",
                                "Option2_2", "Label99_1", "Label99_2", "Label99_3", "Label30",
                                "Label31",   "Command11", "Command12", "Combo4"};
    const char* headerGroup[] = {"Label99_9", "Label99_0", "Label99_10", "Label28",
                                 "Label29",   "Combo3",    "Command8",   "Command9"};
    // Check1 is checked apart from the two groups because it has its own state: disabled in
    // single-sheet mode, enabled otherwise.
    auto expectStates = [&](bool sheet, bool check1, bool header) {
        for (const char* name : sheetGroup)
            EXPECT_EQ(control(name)->isEnabled(), sheet) << name;
        for (const char* name : headerGroup)
            EXPECT_EQ(control(name)->isEnabled(), header) << name;
        EXPECT_EQ(control("Check1")->isEnabled(), check1);
    };
    struct Step {
        const char* click;
        bool sheet, check1, header;
    };
    const Step steps[] = {
        {nullptr, false, true, false},     // as the window starts, the header box off
        {"Check1", false, true, true},     // header box on
        {"Check1", false, true, false},    // and off again
        {"Option1_0", true, false, false}, // single-sheet mode
        {"Option1_0", true, false, false}, // the option already on changes nothing
        {"Option1_1", false, true, false}, // back: the header group follows the box, off
        {"Check1", false, true, true},     // a click on the box turns them on
        {"Option1_0", true, false, false}, // and the round trip once more, the box on
        {"Option1_1", false, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.click ? step.click : "start");
        if (step.click)
            click(step.click);
        expectStates(step.sheet, step.check1, step.header);
    }
    // The steps click Check1 three times, so it ends checked even though single-sheet mode
    // disabled it in between.
    EXPECT_TRUE(control<QCheckBox>("Check1")->isChecked());
    EXPECT_FALSE(control("Check4")->isEnabled());
    // Check4 is enabled only while Check3 is checked, whatever the mode.
    click("Check3");
    EXPECT_TRUE(control("Check4")->isEnabled());
    click("Check3");
    EXPECT_FALSE(control("Check4")->isEnabled());
}

TEST_F(SettingsPanelTest, ModeSwitchMovesTheDiaryAndBackWithoutLosingAByte) {
    writeDiary(diaryDir);
    const auto before = treeSnapshot(diaryDir);

    // Switching to single-sheet mode moves only the Diary folder into programDir. One information
    // box comes before the move and a done box after it.
    control<QRadioButton>("Option1_0")->click();
    EXPECT_EQ(
        texts(prompts.boxes()),
        (QStringList{u"現在の日記フォルダをアプリケーションフォルダに移動します。"_s, u"完了"_s}));
    EXPECT_EQ(prompts.boxes().constFirst().caption, u"情報"_s);
    EXPECT_EQ(prompts.boxes().constFirst().icon, Prompts::Icon::None);
    QMap<QString, QByteArray> pages; // the "Diary" part of what the diary folder held
    for (auto it = before.begin(); it != before.end(); ++it)
        if (it.key().startsWith(u"Diary/"_s))
            pages[it.key().mid(6)] = it.value();
    EXPECT_EQ(treeSnapshot(programDir + u"/Diary"_s), pages);
    // This move leaves an empty Diary folder behind in the diary folder.
    EXPECT_TRUE(QDir(diaryDir + u"/Diary"_s).isEmpty());
    EXPECT_TRUE(QFile::exists(diaryDir + u"/index.html"_s));
    EXPECT_TRUE(QFile::exists(diaryDir + u"/pict/a.jpg"_s));
    // The calendar is marked from the pages beside the program.
    EXPECT_EQ(window->dayPageRoot(), programDir);

    // A month sheet is written into the diary folder; the switch back keeps it beside the
    // pages, asks nothing and deletes nothing.
    ASSERT_TRUE(window->MakeMonthSheet(QStringLiteral("2002"), QStringLiteral("06")));
    const QByteArray sheet = bytes(diaryDir + u"/Diary/2002_06.html"_s);
    ASSERT_FALSE(sheet.isEmpty());
    prompts.clear();
    control<QRadioButton>("Option1_1")->click();
    EXPECT_EQ(
        texts(prompts.boxes()),
        (QStringList{u"アプリケーションフォルダの日記を日記フォルダに移動します。"_s, u"完了"_s}));
    EXPECT_EQ(window->diaryMode(), DiaryMode::SeparatePage);
    // After the round trip, the tree equals the original plus the month sheet, so every page came
    // back byte for byte.
    auto withSheet = before;
    withSheet[u"Diary/2002_06.html"_s] = sheet;
    EXPECT_EQ(treeSnapshot(diaryDir), withSheet);
    EXPECT_FALSE(QFile::exists(programDir + u"/Diary"_s));
    EXPECT_TRUE(shell.deletes.isEmpty());

    // Where both sides hold a file of one name, the moving one stays where it was, said.
    control<QRadioButton>("Option1_0")->click();
    // Switching forth again and then writing a different page at one relative path in diaryDir
    // makes the move back collide on that single file.
    writeBytes(diaryDir + u"/Diary/2002_06/06_14.html"_s, "another");
    prompts.clear();
    control<QRadioButton>("Option1_1")->click();
    // Three boxes: the notice before the move, the list of files left where they were, and done.
    ASSERT_EQ(prompts.boxes().size(), 3);
    EXPECT_EQ(prompts.boxes()[1].text,
              u"移動先に同じ名前のファイルがあるため、次のファイルは元の場所に残しました。\n"_s +
                  QDir::toNativeSeparators(programDir + u"/Diary/2002_06/06_14.html"_s));
    EXPECT_EQ(bytes(diaryDir + u"/Diary/2002_06/06_14.html"_s), "another");
    EXPECT_EQ(bytes(programDir + u"/Diary/2002_06/06_14.html"_s),
              before.value(u"Diary/2002_06/06_14.html"_s));
    // The mode still changes even though one file stayed behind.
    EXPECT_EQ(window->diaryMode(), DiaryMode::SeparatePage);
}

TEST_F(SettingsPanelTest, ModeSwitchIsRefusedWhenTheDiaryFolderIsTheProgramFolder) {
    // The diary folder is the program folder, named through a link.
    const QString link = dataHome.path() + u"/program-link"_s;
    ASSERT_TRUE(QFile::link(programDir, link));
    Settings s;
    // The settings and the window both get the link's path. The text differs from programDir, so
    // the refusal is expected to see through the link.
    s.diaryDir = link;
    window->applySettings(s);
    window->setDiaryDir(link);
    writeDiary(programDir);
    const auto before = treeSnapshot(programDir);
    control<QRadioButton>("Option1_0")->click();
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].icon, Prompts::Icon::Exclamation);
    EXPECT_TRUE(shell.moves.isEmpty());
    EXPECT_TRUE(shell.deletes.isEmpty());
    EXPECT_EQ(treeSnapshot(programDir), before);
    EXPECT_EQ(window->diaryMode(), DiaryMode::SeparatePage);
    // The refused switch puts the radio back on Option1_1, and Check1 and Combo4 return to their
    // separate-page states.
    EXPECT_TRUE(control<QRadioButton>("Option1_1")->isChecked());
    EXPECT_TRUE(control("Check1")->isEnabled());
    EXPECT_FALSE(control("Combo4")->isEnabled());
}

TEST_F(SettingsPanelTest, DiaryFolderCancelMovesNothingAndReturnsToTheEntrysMonth) {
    writeDiary(diaryDir);
    const auto before = treeSnapshot(diaryDir);
    // Label1_1 moves the calendar on one month. A cancelled folder picker then brings back the
    // month of the selected day and that day's entry status.
    QTest::mouseClick(control("Label1_1"), Qt::LeftButton); // on to 2002/07
    shell.folderAnswer = std::nullopt;
    click("Command1");
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_EQ(window->shownMonth(), u"2002/06"_s);
    EXPECT_EQ(labelText("StatusBar1_Panel1"), u"指定日の日記：有り"_s);
    EXPECT_EQ(treeSnapshot(diaryDir), before);
    EXPECT_EQ(window->diaryDir(), diaryDir);
}

TEST_F(SettingsPanelTest, DiaryFolderMovesIntoAFolderWithoutADiaryOrUsesTheOneThere) {
    // Without a diary there (or an empty "Diary"), the pages move; the picker opens in the
    // diary folder.
    for (const bool emptyDiaryThere : {false, true}) {
        SCOPED_TRACE(emptyDiaryThere);
        QTemporaryDir target;
        writeDiary(window->diaryDir());
        const QString oldDir = window->diaryDir();
        const auto pages = treeSnapshot(oldDir + u"/Diary"_s);
        if (emptyDiaryThere)
            QDir().mkpath(target.path() + u"/Diary/2001_01"_s);
        prompts.clear();
        shell.folderStarts.clear();
        shell.folderAnswer = target.path();
        click("Command1");
        // The folder picker opens in the current diary folder.
        EXPECT_EQ(shell.folderStarts, QStringList{oldDir});
        EXPECT_EQ(texts(prompts.boxes()),
                  (QStringList{u"現在の日記フォルダを新しいフォルダに移動します。"_s, u"完了"_s}));
        EXPECT_EQ(treeSnapshot(target.path() + u"/Diary"_s), pages);
        // Only the pages move; the frame page and the pictures stay, and an empty
        // "Diary" is left for nothing.
        EXPECT_TRUE(QFile::exists(oldDir + u"/index.html"_s));
        EXPECT_TRUE(QFile::exists(oldDir + u"/pict/a.jpg"_s));
        EXPECT_FALSE(QFile::exists(oldDir + u"/Diary"_s));
        EXPECT_EQ(window->diaryDir(), target.path());
        EXPECT_EQ(labelText("Label10"), target.path());
        EXPECT_EQ(window->settings().diaryDir, target.path());
        // The new folder has no frame page yet, and the status bar says so.
        EXPECT_EQ(labelText("StatusBar1_Panel3"), u"フレーム未作成"_s);
        // Back where it came from, for the next round.
        shell.folderAnswer = oldDir;
        prompts.clear();
        click("Command1");
        ASSERT_EQ(treeSnapshot(oldDir + u"/Diary"_s), pages);
        QDir(oldDir + u"/Diary"_s).removeRecursively();
    }

    // Neither folder has a "Diary": nothing moves, "完了" all the same, an empty one is made.
    QTemporaryDir empty;
    prompts.clear();
    shell.folderAnswer = empty.path();
    // The diary folder now holds no Diary after the loop. Moving to a folder that has none either
    // still ends in done and leaves an empty Diary there.
    click("Command1");
    EXPECT_EQ(texts(prompts.boxes()).last(), u"完了"_s);
    EXPECT_TRUE(QDir(empty.path() + u"/Diary"_s).isEmpty());

    // A folder that holds a diary: used as it is, nothing moved, nothing deleted.
    writeDiary(window->diaryDir());
    const QString mineDir = window->diaryDir();
    const auto mine = treeSnapshot(mineDir);
    shell.moves.clear();
    QTemporaryDir other;
    writeBytes(other.path() + u"/Diary/2001_01/01_01.html"_s, "other page");
    const auto theirs = treeSnapshot(other.path());
    prompts.clear();
    // Yes to the question whether to use the diary already in the chosen folder.
    prompts.answer(Button::Yes);
    shell.folderAnswer = other.path();
    click("Command1");
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text,
              u"選んだフォルダには日記があります。\n"_s +
                  QDir::toNativeSeparators(other.path() + u"/Diary"_s) +
                  u"\nこのフォルダの日記をそのまま使いますか？\n"
                  u"今の日記は元の場所に残り、どちらのファイルも削除しません。"_s);
    EXPECT_EQ(prompts.boxes()[0].buttons, Prompts::Buttons::YesNo);
    // No is the default button, so pressing Enter would keep the current diary folder.
    EXPECT_EQ(prompts.boxes()[0].defaultButton, Button::No);
    EXPECT_EQ(window->diaryDir(), other.path());
    EXPECT_EQ(window->settings().diaryDir, other.path());
    EXPECT_EQ(treeSnapshot(mineDir), mine);
    EXPECT_EQ(treeSnapshot(other.path()), theirs);
    EXPECT_TRUE(shell.moves.isEmpty());
    EXPECT_TRUE(shell.deletes.isEmpty());
    EXPECT_EQ(window->dayPageRoot(), other.path()); // its days are the calendar's now
    // No: nothing changes.
    prompts.clear();
    // The fake answers No when the same question comes up for the folder left behind, so the diary
    // folder stays where it is.
    prompts.answer(Button::No);
    shell.folderAnswer = mineDir;
    click("Command1");
    EXPECT_EQ(window->diaryDir(), other.path());
    EXPECT_EQ(treeSnapshot(other.path()), theirs);
    EXPECT_TRUE(shell.moves.isEmpty());
}

TEST_F(SettingsPanelTest, DiaryFolderThatOverlapsTheOldOneOrIsTheProgramFolderIsRefused) {
    writeDiary(diaryDir);
    const QString link = dataHome.path() + u"/diary-link"_s;
    ASSERT_TRUE(QFile::link(diaryDir, link));
    // A folder inside a month folder gives a choice lying within the pages that would move. It is
    // part of every snapshot compared below.
    QDir().mkpath(diaryDir + u"/Diary/2002_06/inside"_s);
    const auto withInside = treeSnapshot(diaryDir);
    const QString choices[] = {
        diaryDir + u"/"_s,                     // the same folder with a trailing separator
        link,                                  // through a link
        diaryDir + u"/pict/.."_s,              // through ".."
        diaryDir + u"/Diary/2002_06/inside"_s, // inside the pages that would move
        QFileInfo(diaryDir).absolutePath(),    // a folder that holds the diary folder
        programDir,                            // the program's own folder
    };
    for (const QString& choice : choices) {
        SCOPED_TRACE(choice.toStdString());
        prompts.clear();
        shell.folderAnswer = choice;
        click("Command1");
        ASSERT_EQ(prompts.boxes().size(), 1);
        EXPECT_EQ(prompts.boxes()[0].icon, Prompts::Icon::Exclamation);
        EXPECT_TRUE(shell.moves.isEmpty());
        EXPECT_TRUE(shell.deletes.isEmpty());
        EXPECT_EQ(treeSnapshot(diaryDir), withInside);
        EXPECT_EQ(window->diaryDir(), diaryDir);
        EXPECT_EQ(labelText("Label10"), diaryDir);
    }
    // The very same text asks nothing and moves nothing.
    prompts.clear();
    // The exact current path counts as no change at all, with no warning.
    shell.folderAnswer = diaryDir;
    click("Command1");
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_TRUE(shell.moves.isEmpty());
}

TEST_F(SettingsPanelTest, MovesAndModeSwitchesAreRememberedAtOnceAndOnlyWhenTheyHappened) {
    writeDiary(diaryDir);
    const auto pages = treeSnapshot(diaryDir + u"/Diary"_s);
    // Reads the settings file from disk, so each check sees what was written there and not the
    // window's copy in memory.
    auto stored = [this] { return ReadSettingsFile(settingsPath()); };

    // The user does not take the target's own diary: nothing moves and nothing says done.
    QTemporaryDir kept;
    writeBytes(kept.path() + u"/Diary/2001_01/01_01.html"_s, "old page");
    shell.folderAnswer = kept.path();
    // The fake answers No to the question about the diary already in the chosen folder.
    prompts.answer(Button::No);
    click("Command1");
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(window->diaryDir(), diaryDir);
    EXPECT_EQ(labelText("Label10"), diaryDir);
    EXPECT_EQ(treeSnapshot(diaryDir + u"/Diary"_s), pages);
    EXPECT_TRUE(QFile::exists(kept.path() + u"/Diary/2001_01/01_01.html"_s));

    // A move that fails (its copy did not check out): the same.
    QTemporaryDir failing;
    // The fake shell now reports every folder operation as failed. The expected message gives a
    // lack of disk space as the reason and says the diary folder stays the same.
    shell.realFolders = false;
    shell.folderOpsSucceed = false;
    shell.folderAnswer = failing.path();
    prompts.clear();
    click("Command1");
    EXPECT_EQ(
        texts(prompts.boxes()),
        QStringList({u"現在の日記フォルダを新しいフォルダに移動します。"_s,
                     u"日記を移動できませんでした。\n"_s +
                         QDir::toNativeSeparators(diaryDir + u"/Diary"_s) + u" → "_s +
                         QDir::toNativeSeparators(failing.path()) +
                         u"\nディスクの空き容量が足りません。\n日記フォルダは変わりません。"_s}));
    EXPECT_EQ(window->diaryDir(), diaryDir);
    // A mode switch that cannot move the pages fails the same way, and the radio returns to
    // Option1_1.
    control<QRadioButton>("Option1_0")->click();
    EXPECT_EQ(texts(prompts.boxes()).last(),
              u"日記を移動できませんでした。\n"_s +
                  QDir::toNativeSeparators(diaryDir + u"/Diary"_s) + u" → "_s +
                  QDir::toNativeSeparators(programDir) +
                  u"\nディスクの空き容量が足りません。\n出力の形式は変わりません。"_s);
    EXPECT_TRUE(control<QRadioButton>("Option1_1")->isChecked());
    EXPECT_EQ(window->diaryMode(), DiaryMode::SeparatePage);
    // After both failures, the stored diary folder is still the old one.
    EXPECT_EQ(stored().diaryDir, diaryDir);

    // A move that happened is in the settings file before anything else can go wrong.
    QTemporaryDir moved;
    shell.realFolders = true;
    shell.folderAnswer = moved.path();
    prompts.clear();
    click("Command1");
    EXPECT_EQ(texts(prompts.boxes()).last(), u"完了"_s);
    // The settings file already holds the new folder right after the move, before any later step
    // can fail.
    EXPECT_EQ(stored().diaryDir, moved.path());
    EXPECT_EQ(treeSnapshot(moved.path() + u"/Diary"_s), pages);
    control<QRadioButton>("Option1_0")->click();
    // The stored mode is expected to read 0 straight after the Option1_0 switch, with the pages
    // moved beside the program.
    EXPECT_EQ(stored().diaryMode, 0);
    EXPECT_EQ(treeSnapshot(programDir + u"/Diary"_s), pages);
}
