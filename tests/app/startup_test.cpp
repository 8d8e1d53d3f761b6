/*
 * Drives MainWindow and DiaryProgram through start-up and shutdown against a settings file in the
 * fixture's program folder. Fake prompts and a fake shell take the place of message boxes, the
 * folder picker and folder moves. Each test writes the files it needs and queues answers before
 * the call that will ask for them. It then starts the program, inspects controls by object name,
 * and compares the bytes written back on close. Boxes are recorded in the order shown, so a count
 * tells how many questions a path asked. Disk-full cases inject write errors through textfile's
 * test hook and clear it again afterwards.
 */
#include "fakes/smalldisk.h"
#include "ui/windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest/QTest>

using Box = FakePrompts::Box;

namespace {

// Every key the first run writes, in write order, with CRLF line ends and a final CRLF. Several
// values differ from the defaults used for missing keys: TitleFormat -1 against 0, DiaryMode -1
// against 1, BaseFontSize 4 against 3, and an empty FrameTitle against "Kovrane".
QString firstRunFile(const QString& diaryDir) {
    return QStringList{QStringLiteral("[Kovrane4]"),
                       QStringLiteral("DiaryDir=") + diaryDir,
                       QStringLiteral("FontName=MS UI Gothic"),
                       QStringLiteral("FontSize=12"),
                       QStringLiteral("FrameName=index.html"),
                       QStringLiteral("FrameTitle="),
                       QStringLiteral("PictureDir=pict"),
                       QStringLiteral("SepLeft=8160"),
                       QStringLiteral("BackColor=16777215"),
                       QStringLiteral("TextColor=0"),
                       QStringLiteral("FormLeft=0"),
                       QStringLiteral("FormTop=0"),
                       QStringLiteral("ClickRead=0"),
                       QStringLiteral("TitleDraw=0"),
                       QStringLiteral("TitleFormat=-1"),
                       QStringLiteral("LabelFormat=-1"),
                       QStringLiteral("TitleBack=12648384"),
                       QStringLiteral("TitleColor=0"),
                       QStringLiteral("BackMusic="),
                       QStringLiteral("PhotoDiary=0"),
                       QStringLiteral("DiaryMode=-1"),
                       QStringLiteral("TitlePoint=0"),
                       QStringLiteral("OutStyle=3"),
                       QStringLiteral("BaseFontSize=4"),
                       QStringLiteral("EraDates=0"),
                       QStringLiteral("SiteAddress=")}
               .join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n");
}

// Takes the value after the first line that starts with the key and "=", so "Title" would not
// match "TitleFormat=". The two angle-bracket markers keep a missing file or a missing key from
// passing as an empty value.
QString settingValue(const QString& file, const QString& key) {
    const auto lines = textfile::readLines(file);
    if (!lines)
        return QStringLiteral("<no file>");
    for (const QString& line : *lines)
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return QStringLiteral("<missing>");
}

} // namespace

// A file holding only the section header gives every key its default, but DiaryDir is then empty,
// so the picker opens once. Cancelling it gives NoDiaryDir, whereas with no file at all a
// cancelled picker gives FirstRunCancelled.
TEST_F(WindowTest, SectionHeaderOnlyGivesDefaultsThenAsksForTheDiaryFolder) {
    writeSettings({QStringLiteral("[Kovrane4]")});
    EXPECT_EQ(start(), DiaryProgram::StartResult::NoDiaryDir); // the picker was cancelled
    EXPECT_EQ(shell.folderTitles,
              QStringList{QStringLiteral("Webページの保存先を選択してください")});
    openSettings();
    EXPECT_EQ(labelText("Label14"), QStringLiteral("12"));
    EXPECT_EQ(control<QComboBox>("Combo2")->currentText(), QStringLiteral("index.html"));
    // Text5 shows BaseFontSize 3, and Combo3 at index 0 is TitleFormat 0; both are read defaults.
    EXPECT_EQ(control<QLineEdit>("Text5")->text(), QStringLiteral("3"));
    EXPECT_EQ(control<QLineEdit>("Text3")->text(), QStringLiteral("pict"));
    // The default is a Windows name: the list shows the font this machine draws for it.
    const QString shownFont = control<QComboBox>("Combo1")->currentText();
    EXPECT_TRUE(QFontDatabase::hasFamily(shownFont)) << shownFont.toStdString();
    EXPECT_EQ(shownFont, QFontInfo(QFont(QStringLiteral("MS UI Gothic"))).family());
    EXPECT_EQ(control<QComboBox>("Combo3")->currentIndex(), 0);
    EXPECT_EQ(window->frameTitle(), QStringLiteral("Kovrane"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(WindowTest, EmptyDiaryDirAsksForTheFolderAndKeepsTheChoice) {
    writeSettings({QStringLiteral("[Kovrane4]"), QStringLiteral("DiaryDir="),
                   QStringLiteral("FrameTitle=T")});
    const QString chosen = diaryDir + QStringLiteral("/Web");
    QDir().mkdir(chosen);
    shell.folderAnswer = chosen;
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    // Written at once: a kill now does not ask again.
    EXPECT_EQ(settingValue(settingsPath(), QStringLiteral("DiaryDir")), chosen);
    // FrameTitle=T surviving that early write shows it kept the key that was read, instead of
    // writing a default over it.
    EXPECT_EQ(settingValue(settingsPath(), QStringLiteral("FrameTitle")), QStringLiteral("T"));
    EXPECT_EQ(shell.folderTitles.size(), 1);
    EXPECT_EQ(window->diaryDir(), chosen);
    // The Diary subfolder is made inside the chosen folder during start-up.
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral("/Diary")).isDir());
    EXPECT_EQ(window->frameTitle(), QStringLiteral("T")); // the other settings were read
    window->close();
    EXPECT_EQ(settingValue(settingsPath(), QStringLiteral("DiaryDir")), chosen);
}

TEST_F(WindowTest, EmptyFontNameKeepsTheEditorsFont) {
    const WindowsFontNames names; // as the program has them before its window
    writeSettingsWith({QStringLiteral("FontName="), QStringLiteral("FontSize=10")});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    const QFont font = control<QPlainTextEdit>("Text1")->font();
    // Shown in the installed family the Windows name stands for, named as itself.
    EXPECT_TRUE(QFontDatabase::hasFamily(font.family())) << font.family().toStdString();
    // An empty FontName leaves the editor on the default name, drawn in the family the machine
    // substitutes for it. FontSize=10 is still applied.
    EXPECT_EQ(QFontInfo(font).family(), QFontInfo(QFont(QStringLiteral("MS UI Gothic"))).family());
    EXPECT_EQ(font.pointSizeF(), 10.0);
    // The list names the font the machine has and draws; the settings keep the name they had
    // until another font is chosen.
    openSettings();
    const QString installed = QFontInfo(QFont(QStringLiteral("MS UI Gothic"))).family();
    // The substitute here must be IPAPGothic, and the font list shows that family rather than the
    // Windows name.
    EXPECT_EQ(installed, QStringLiteral("IPAPGothic"));
    EXPECT_EQ(control<QComboBox>("Combo1")->currentText(), installed);
    window->close();
    // The FontName that was empty when read is written back as the default name, neither empty nor
    // the installed family.
    EXPECT_EQ(settingValue(settingsPath(), QStringLiteral("FontName")),
              QStringLiteral("MS UI Gothic"));
}

TEST_F(WindowTest, LabelsShowWhatTheUserTypedAsPlainText) {
    const QString marked = QStringLiteral("<b>My</b> diary &amp;");
    // With index.html present, Panel3 shows the frame title instead of the not-created text, so
    // the marked-up title reaches the label.
    writeBytes(diaryDir + QStringLiteral("/index.html"), "x");
    writeSettingsWith({QStringLiteral("FrameTitle=") + marked});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(labelText("StatusBar1_Panel3"), marked);
    openSettings();
    // Each label that can show user text must use plain format, including those created with the
    // settings panel.
    for (const char* name : {"StatusBar1_Panel1", "StatusBar1_Panel2", "StatusBar1_Panel3",
                             "Label10", "Label2", "Label16"})
        EXPECT_EQ(control<QLabel>(name)->textFormat(), Qt::PlainText) << name;
}

// With no settings file at all, the picker is the first-run question, and cancelling it ends
// start-up without any box.
TEST_F(WindowTest, FirstRunCancelledEndsAndWritesNothing) {
    writeBytes(programDir + QStringLiteral("/topic.sav"), "old topics\r\n");
    shell.folderAnswer.reset();
    EXPECT_EQ(start(), DiaryProgram::StartResult::FirstRunCancelled);
    EXPECT_EQ(shell.folderTitles,
              QStringList{QStringLiteral("Webページの保存先を選択してください")});
    EXPECT_TRUE(prompts.boxes().isEmpty());
    program.reset(); // the program ends, and gives its lock back
    // Hidden files are listed too, so a leftover settings or lock file would show up. Only the
    // existing topic.sav may remain, with its bytes untouched.
    EXPECT_EQ(QDir(programDir).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("topic.sav")});
    EXPECT_EQ(bytes(programDir + QStringLiteral("/topic.sav")), QByteArray("old topics\r\n"));
}

TEST_F(WindowTest, FirstRunChosenCreatesDiaryAndShutdownWritesTheFirstRunFile) {
    // A first run reads the topics already there and writes them back unchanged.
    const QByteArray topics = "0:2002/06/01\r\n1:memo\r\n2:0:milk\r\n\r\n";
    writeBytes(programDir + QStringLiteral("/topic.sav"), topics);
    const QString chosen = diaryDir + QStringLiteral("/Web");
    QDir().mkdir(chosen);
    shell.folderAnswer = chosen;
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral("/Diary")).isDir());
    // Written at once, as it will be at the end: a kill now does not ask again.
    EXPECT_EQ(QString::fromUtf8(bytes(settingsPath())), firstRunFile(chosen));
    openSettings();
    EXPECT_EQ(labelText("Label10"), chosen);
    window->close();
    // Shutdown writes the same bytes again, and the topics pass through reading and writing
    // unchanged.
    EXPECT_EQ(QString::fromUtf8(bytes(settingsPath())), firstRunFile(chosen));
    EXPECT_EQ(bytes(programDir + QStringLiteral("/topic.sav")), topics);
}

TEST_F(WindowTest, StartUpSetsDatesStatusBarAndWindowSize) {
    writeSettingsWith({});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    // The date the window was given shows in full in Label2 and as year and month in Label3.
    EXPECT_EQ(window->todayText(), QStringLiteral("2002/06/14"));
    EXPECT_EQ(labelText("Label2"), QStringLiteral("2002/06/14"));
    EXPECT_EQ(labelText("Label3"), QStringLiteral("2002/06"));
    EXPECT_EQ(labelText("StatusBar1_Panel1"), QStringLiteral("指定日の日記：無し"));
    EXPECT_EQ(labelText("StatusBar1_Panel2"), QStringLiteral("フレーム："));
    EXPECT_EQ(labelText("StatusBar1_Panel3"), QStringLiteral("フレーム未作成"));
    // At 15 twips a pixel, 0.4 × 11340 = 4536 twips, which is 302.4 pixels and shows as 302.
    EXPECT_EQ(control("StatusBar1_Panel1")->width(), 302); // 0.4 of 11340 twips
    EXPECT_EQ(control("StatusBar1_Panel2")->width(), 76);
    EXPECT_EQ(control("StatusBar1_Panel3")->width(), 454);
    // 11610 twips / 15 = 774 pixels wide. The height is 7430 twips / 15, about 495.3, which gives
    // 495.
    EXPECT_EQ(window->width(), 774);  // 11610 twips
    EXPECT_EQ(window->height(), 495); // 1440 + 5640 + 350 twips
    // The window draws its own frame; Label18 acts as its close box, as a later test shows.
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zeruriru4"));
    EXPECT_TRUE(window->loadDone());
    for (const char* hidden : {"Picture3", "Picture7", "Picture8"})
        EXPECT_FALSE(control(hidden)->isVisibleTo(window.get())) << hidden;
    EXPECT_EQ(control("Picture3")->pos(), QPoint(80, 96));
    EXPECT_EQ(control("Picture7")->pos(), QPoint(1, 96));
    EXPECT_TRUE(QFileInfo(diaryDir + QStringLiteral("/Diary")).isDir());
    // The settings panel is made when first opened, showing what start-up gave it.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("Picture2")), nullptr);
    openSettings();
    EXPECT_TRUE(control("Picture2")->isVisibleTo(window.get()));
    EXPECT_EQ(control("Picture2")->toolTip(), QStringLiteral("2002/06/14"));
    EXPECT_EQ(control("Picture2")->pos(), QPoint(376, 96));
    EXPECT_EQ(labelText("Label10"), diaryDir);
}

TEST_F(WindowTest, EntryAndFrameStatusLookUnderTheRootOfTheMode) {
    const QByteArray page = "<HTML>\r\n";
    // Under the default DiaryMode, both the day page and the frame are looked for under diaryDir.
    writeBytes(diaryDir + QStringLiteral("/Diary/2002_06/06_14.html"), page);
    writeBytes(diaryDir + QStringLiteral("/index.html"), page);
    writeSettingsWith({QStringLiteral("FrameTitle=My diary")});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(labelText("StatusBar1_Panel1"), QStringLiteral("指定日の日記：有り"));
    EXPECT_EQ(labelText("StatusBar1_Panel3"), QStringLiteral("My diary"));

    // Single-sheet mode keeps its day pages beside the program.
    writeSettingsWith({QStringLiteral("DiaryMode=0")});
    // Mode 0 moves the root to programDir, so the same files under diaryDir are no longer found.
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(labelText("StatusBar1_Panel1"), QStringLiteral("指定日の日記：無し"));
    EXPECT_EQ(labelText("StatusBar1_Panel3"), QStringLiteral("フレーム未作成"));
    writeBytes(programDir + QStringLiteral("/Diary/2002_06/06_14.html"), page);
    writeBytes(programDir + QStringLiteral("/index.html"), page);
    writeSettingsWith({QStringLiteral("DiaryMode=0"), QStringLiteral("FrameTitle=My diary")});
    window.reset();
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(labelText("StatusBar1_Panel1"), QStringLiteral("指定日の日記：有り"));
    EXPECT_EQ(labelText("StatusBar1_Panel3"), QStringLiteral("My diary"));
}

TEST_F(WindowTest, ModeStyleAndListSettingsRoundTrip) {
    struct Case {
        const char* key;
        const char* stored;
        const char* written;
    };
    // A stored value outside a key's accepted set is replaced when written. DiaryMode 1 and 7
    // become -1, OutStyle 9 becomes 3, TitleFormat 3 and a non-numeric LabelFormat become -1, and
    // ClickRead 5 becomes 0. SepLeft 3000 and 9500 fall back to 8160, while 8460 and 8460.5 keep
    // their text.
    const Case cases[] = {
        {"DiaryMode", "0", "0"},     {"DiaryMode", "-1", "-1"},       {"DiaryMode", "1", "-1"},
        {"DiaryMode", "7", "-1"},    {"OutStyle", "3", "3"},          {"OutStyle", "1", "1"},
        {"OutStyle", "9", "3"},      {"TitleFormat", "-1", "-1"},     {"TitleFormat", "2", "2"},
        {"TitleFormat", "3", "-1"},  {"LabelFormat", "3", "3"},       {"LabelFormat", "x", "-1"},
        {"ClickRead", "1", "1"},     {"ClickRead", "5", "0"},         {"BackColor", "255", "255"},
        {"SepLeft", "8460", "8460"}, {"SepLeft", "8460.5", "8460.5"}, {"SepLeft", "3000", "8160"},
        {"SepLeft", "9500", "8160"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        writeSettingsWith({QLatin1String(c.key) + u'=' + QLatin1String(c.stored)});
        // Each case starts on a fresh window, so nothing carries over from the case before.
        window.reset();
        ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
        window->close();
        EXPECT_EQ(settingValue(settingsPath(), QLatin1String(c.key)), QLatin1String(c.written));
    }
}

TEST_F(WindowTest, EverySettingIsWrittenBackAsReadWhetherItsPanelWasOpenedOrNot) {
    // None of them the default, and a greyed box among them.
    const QStringList lines = {QStringLiteral("[Kovrane4]"),
                               QStringLiteral("DiaryDir=") + diaryDir,
                               QStringLiteral("FontName=IPAMincho"),
                               QStringLiteral("FontSize=10.5"),
                               QStringLiteral("FrameName=Dindex.html"),
                               QStringLiteral("FrameTitle=私の日記"),
                               QStringLiteral("PictureDir=photos"),
                               QStringLiteral("SepLeft=8460"),
                               QStringLiteral("BackColor=255"),
                               QStringLiteral("TextColor=65280"),
                               QStringLiteral("FormLeft=0"),
                               QStringLiteral("FormTop=0"),
                               QStringLiteral("ClickRead=1"),
                               QStringLiteral("TitleDraw=2"),
                               QStringLiteral("TitleFormat=1"),
                               QStringLiteral("LabelFormat=3"),
                               QStringLiteral("TitleBack=16711680"),
                               QStringLiteral("TitleColor=128"),
                               QStringLiteral("BackMusic=bgm.mid"),
                               QStringLiteral("PhotoDiary=1"),
                               QStringLiteral("DiaryMode=0"),
                               QStringLiteral("TitlePoint=1"),
                               QStringLiteral("OutStyle=2"),
                               QStringLiteral("BaseFontSize=5"),
                               QStringLiteral("EraDates=1"),
                               QStringLiteral("SiteAddress=https://example.jp/日記/")};
    // The loop runs once with the settings panel never built and once with it built. Both runs
    // must write back exactly the bytes that were read, so every value is kept whether or not the
    // panel's controls exist.
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "opened" : "not opened");
        writeSettings(lines);
        const QByteArray read = bytes(settingsPath());
        window.reset();
        ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
        if (opened) {
            openSettings();
            EXPECT_EQ(control<QComboBox>("Combo2")->currentText(), QStringLiteral("Dindex.html"));
            // TitleDraw=2 shows as the greyed, partly checked state.
            EXPECT_EQ(control<QCheckBox>("Check1")->checkState(), Qt::PartiallyChecked);
            EXPECT_TRUE(control<QRadioButton>("Option2_2")->isChecked());
            // LabelFormat=3 selects index 3, just as OutStyle=2 checked Option2_2.
            EXPECT_EQ(control<QComboBox>("Combo4")->currentIndex(), 3);
            EXPECT_EQ(control<QLineEdit>("Text4")->text(), QStringLiteral("bgm.mid"));
            EXPECT_TRUE(control<QCheckBox>("EraDates")->isChecked());
            EXPECT_EQ(control<QLineEdit>("SiteAddress")->text(),
                      QStringLiteral("https://example.jp/日記/"));
        }
        // With EraDates=1 the long date appears in era form, where the start-up test shows
        // 2002/06/14.
        EXPECT_EQ(labelText("Label2"), QStringLiteral("平成14年6月14日(金)"));
        window->close();
        EXPECT_EQ(bytes(settingsPath()), read);
    }
}

TEST_F(WindowTest, DiaryModeAndOutStyleReachTheirControls) {
    writeSettingsWith({QStringLiteral("DiaryMode=0"), QStringLiteral("OutStyle=3"),
                       QStringLiteral("TitleFormat=-1"), QStringLiteral("BackColor=255")});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    openSettings();
    EXPECT_TRUE(control<QRadioButton>("Option1_0")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("Option1_1")->isChecked());
    // Mode 0 is the single-sheet mode and is shown on Option1_0.
    EXPECT_EQ(window->diaryMode(), DiaryMode::SingleSheet);
    // Start-up applies the mode without a word and without moving a folder.
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_TRUE(shell.moves.isEmpty());
    EXPECT_TRUE(shell.deletes.isEmpty());
    EXPECT_TRUE(QFileInfo(diaryDir + QStringLiteral("/Diary")).isDir());
    // In this mode Combo4 can be used while Combo3 and Check1 cannot.
    EXPECT_TRUE(control("Combo4")->isEnabled());
    EXPECT_FALSE(control("Combo3")->isEnabled());
    EXPECT_FALSE(control("Check1")->isEnabled());
    // OutStyle 3 checks none of the three style options, and TitleFormat -1 leaves Combo3 with no
    // selection.
    for (const char* style : {"Option2_0", "Option2_1", "Option2_2"})
        EXPECT_FALSE(control<QRadioButton>(style)->isChecked()) << style;
    EXPECT_EQ(control<QComboBox>("Combo3")->currentIndex(), -1);
    EXPECT_EQ(window->pageSettings().backColor, 255u);
    EXPECT_TRUE(prompts.boxes().isEmpty()); // no folder moves while starting
}

TEST_F(WindowTest, UnconvertibleValueIsSkippedAndTheRestStillRead) {
    writeSettingsWith({QStringLiteral("FormLeft=abc"), QStringLiteral("FormTop=1500"),
                       QStringLiteral("TitleDraw=1"), QStringLiteral("PhotoDiary=1"),
                       QStringLiteral("TitleBack=255"), QStringLiteral("TitleColor=65280"),
                       QStringLiteral("BaseFontSize=5"), QStringLiteral("FontName=IPAMincho"),
                       QStringLiteral("FontSize=10.5")});
    // The window is built and moved to (200, 10) before startWindow, so the test can see that the
    // unparsable FormLeft leaves x alone.
    window = std::make_unique<MainWindow>(programDir, QDate(2002, 6, 14), prompts, shell);
    window->move(200, 10);
    ASSERT_EQ(startWindow(), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(window->x(), 200); // the left position did not convert and stays
    // FormTop 1500 twips / 15 = 100 pixels.
    EXPECT_EQ(window->y(), 100);
    openSettings();
    // TitleDraw=1 checks Check1, and Combo3 being enabled shows that the box's change handler ran
    // on the value read.
    EXPECT_TRUE(control<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(control("Combo3")->isEnabled()); // the header box's handler ran
    EXPECT_TRUE(control("Check4")->isEnabled()); // so did the photo box's
    EXPECT_EQ(window->pageSettings().titleBack, 255u);
    // Colours take the low byte as red and the next byte as green: 255 gives pure red and 65280
    // pure green.
    EXPECT_EQ(control<QLabel>("Label31")->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(window->pageSettings().titleColor, 65280u);
    EXPECT_EQ(control<QLabel>("Label30")->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(control<QLineEdit>("Text5")->text(), QStringLiteral("5"));
    const QFont body = control("Text1")->font();
    // FontSize 10.5 keeps its fraction both as the editor's point size and in Label14.
    EXPECT_EQ(body.family(), QStringLiteral("IPAMincho"));
    EXPECT_EQ(body.pointSizeF(), 10.5);
    EXPECT_EQ(labelText("Label14"), QStringLiteral("10.5"));
    EXPECT_EQ(control<QComboBox>("Combo1")->currentText(), QStringLiteral("IPAMincho"));
}

TEST_F(WindowTest, SplitterLayoutFollowsTheStoredPosition) {
    writeSettingsWith({QStringLiteral("SepLeft=8160")});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    // 2685 twips / 15 = 179 pixels.
    const int designTreeWidth = 179; // 2685 twips
    EXPECT_EQ(control("Text1")->width(), 541);
    EXPECT_EQ(control("TreeView1")->width(), designTreeWidth);
    EXPECT_EQ(control("TreeView2")->width(), designTreeWidth - 2); // 30 twips narrower
    // 30 twips is 2 pixels and 40 twips is about 2.67, which rounds to 3.
    EXPECT_EQ(control("TreeView3")->width(), designTreeWidth - 3); // 40 twips narrower

    // 8460 is 300 twips, or 20 pixels, right of 8160. So Text1 widens by 20 while TreeView1
    // narrows by 20 and moves right by 20.
    writeSettingsWith({QStringLiteral("SepLeft=8460")});
    window.reset();
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(control("Label24")->x(), 564);
    EXPECT_EQ(control("Text1")->width(), 541 + 20);
    EXPECT_EQ(control("TreeView1")->width(), designTreeWidth - 20);
    EXPECT_EQ(control("TreeView1")->x(), 552 + 20);
    EXPECT_EQ(control("TreeView2")->x(), 572);
    const QWidget* title = control("Label16");
    EXPECT_EQ(title->x(), 572);
    int left = title->x();
    // The four buttons sit side by side under Label16, starting at its left edge. Each is a
    // quarter of its width by integer division, so any remainder is left at the right end.
    for (const char* name : {"Command2", "Command4", "Command5", "Command3"}) {
        EXPECT_EQ(control(name)->x(), left) << name;
        EXPECT_EQ(control(name)->width(), title->width() / 4) << name;
        left += title->width() / 4;
    }
}

TEST_F(WindowTest, TrailingSeparatorIsDroppedFromDiaryDir) {
    // The trailing slash is stripped, and the Diary subfolder is made under the trimmed path.
    writeSettings({QStringLiteral("[Kovrane4]"), QStringLiteral("DiaryDir=") + diaryDir + u'/'});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(window->diaryDir(), diaryDir);
    EXPECT_TRUE(QFileInfo(diaryDir + QStringLiteral("/Diary")).isDir());
}

TEST_F(WindowTest, OldSettingsFileIsConvertedBeforeReading) {
    writeBytes(programDir + QStringLiteral("/kovrane3.ini"),
               ("[Kovrane3]\r\nDiaryDir=" + diaryDir.toUtf8() + "\r\nFontSize=9\r\n"));
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(
        prompts.boxes()[0].text,
        QStringLiteral("以前のバージョンの設定ファイルを現バージョンの設定ファイルに変更します。"));
    EXPECT_EQ(prompts.boxes()[0].caption, QStringLiteral("情報"));
    EXPECT_EQ(prompts.boxes()[0].icon, Prompts::Icon::None);
    openSettings();
    EXPECT_EQ(labelText("Label14"), QStringLiteral("9"));
    // The old file is gone once it has been converted.
    EXPECT_FALSE(QFile::exists(programDir + QStringLiteral("/kovrane3.ini")));
}

TEST_F(WindowTest, SecondInstanceIsRefused) {
    writeSettingsWith({});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    FakePrompts secondPrompts;
    // A second window and program on the same program folder, while the first still runs, are
    // refused with a Stop box that has only OK.
    MainWindow second(programDir, QDate(2002, 6, 14), secondPrompts, shell);
    DiaryProgram secondProgram(second, programDir, secondPrompts, shell);
    EXPECT_EQ(secondProgram.startUp(), DiaryProgram::StartResult::AlreadyRunning);
    ASSERT_EQ(secondPrompts.boxes().size(), 1);
    const Box& box = secondPrompts.boxes()[0];
    EXPECT_EQ(box.text, QStringLiteral("既に起動されています"));
    EXPECT_EQ(box.caption, QStringLiteral("警告"));
    EXPECT_EQ(box.icon, Prompts::Icon::Stop);
    EXPECT_EQ(box.buttons, Prompts::Buttons::Ok);
}

TEST_F(WindowTest, CloseBoxClosesTheWindowAndRunsShutdown) {
    writeSettingsWith({QStringLiteral("FrameTitle=T")});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    window->show();
    auto* closeBox = control<QLabel>("Label18");
    EXPECT_EQ(closeBox->text(), QStringLiteral("×"));
    // Clicking the × label closes the window, and the close runs the shutdown write, which keeps
    // FrameTitle=T, without asking anything.
    QTest::mouseClick(closeBox, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settingValue(settingsPath(), QStringLiteral("FrameTitle")), QStringLiteral("T"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(WindowTest, AQuitSignalWhileAStartUpDialogIsOpenEndsTheProgram) {
    // The first-run folder picker is open when the signal comes.
    shell.whilePicking = [this] { program->quit(); };
    window = std::make_unique<MainWindow>(programDir, QDate(2002, 6, 14), prompts, shell);
    program = std::make_unique<DiaryProgram>(*window, programDir, prompts, shell);
    bool ended = false;
    QObject::connect(program.get(), &DiaryProgram::endRequested, [&ended] { ended = true; });
    shell.folderAnswer = diaryDir; // what the picker gives back once its loop has ended
    // Although the picker hands back a folder, the quit wins and startUp reports QuitRequested.
    EXPECT_EQ(program->startUp(), DiaryProgram::StartResult::QuitRequested);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(QFile::exists(settingsPath())); // nothing was read, nothing is written
}

namespace {

// Fails only the Write step, with ENOSPC, for paths ending in the settings or topics file name.
// Every other step and file gets 0 and goes ahead.
int failSettingsAndTopics(textfile::WriteStep step, const QString& path) {
    return step == textfile::WriteStep::Write && (path.endsWith(QStringLiteral("kovrane4.ini")) ||
                                                  path.endsWith(QStringLiteral("topic.sav")))
               ? ENOSPC
               : 0;
}

} // namespace

// Closing on a full disk: what cannot be written is said in one box that offers to try
// again once space is freed, or to end with the old files as they were.
TEST_F(StartedWindowTest, SettingsAndTopicsThatCannotBeWrittenAtCloseAreRetriedOrKept) {
    // The StartedWindowTest fixture has already written a settings file, and these bytes are
    // compared after the failed close.
    const QByteArray settingsBefore = bytes(settingsPath());
    const QString topicPath = programDir + QStringLiteral("/topic.sav");
    // An empty topic.sav lets the test check that it stays empty rather than being replaced.
    writeBytes(topicPath, "");
    textfile::setWriteFaultForTesting(failSettingsAndTopics);
    // Answers are used in order: Retry meets the same fault and asks again, then Quit ends with
    // both old files kept.
    prompts.answer(Prompts::Button::Retry); // still full
    prompts.answer(Prompts::Button::Quit);
    window->show();
    window->close();
    // The hook is cleared right after close, so the checks that follow read and write normally.
    textfile::setWriteFaultForTesting(nullptr);
    EXPECT_TRUE(window->isHidden());
    ASSERT_EQ(prompts.boxes().size(), 2);
    // Both boxes carry one message naming both failures, each with its path and the no-space
    // reason, and Retry is the default.
    for (const auto& box : prompts.boxes()) {
        EXPECT_EQ(box.text,
                  QStringLiteral("設定を保存できませんでした。\n") + settingsPath() +
                      QStringLiteral("\nディスクの空き容量が足りません。\n\n"
                                     "小ネタを保存できませんでした。\n") +
                      topicPath +
                      QStringLiteral("\nディスクの空き容量が足りません。\n"
                                     "以前のファイルはそのまま残しています。\n"
                                     "空きを作ってから「再試行」を押すと、もう一度保存します。"));
        EXPECT_EQ(box.caption, QStringLiteral("注意！！"));
        EXPECT_EQ(box.buttons, Prompts::Buttons::RetryQuit);
        EXPECT_EQ(box.defaultButton, Prompts::Button::Retry);
    }
    EXPECT_EQ(bytes(settingsPath()), settingsBefore);
    EXPECT_EQ(bytes(topicPath), QByteArray());
}

TEST_F(StartedWindowTest, ARetryAfterSpaceIsFreedWritesTheSettingsAndTopics) {
    const QString topicPath = programDir + QStringLiteral("/topic.sav");
    textfile::setWriteFaultForTesting(failSettingsAndTopics);
    // whileAsking clears the fault while the box is open, as freeing space would. The single Retry
    // then succeeds and no second box appears.
    prompts.whileAsking = [] { textfile::setWriteFaultForTesting(nullptr); };
    prompts.answer(Prompts::Button::Retry);
    window->show();
    window->close();
    textfile::setWriteFaultForTesting(nullptr);
    EXPECT_EQ(prompts.boxes().size(), 1);
    EXPECT_TRUE(textfile::readText(settingsPath())->contains(QStringLiteral("FormLeft=")));
    // topic.sav did not exist beforehand, so its presence shows the retry wrote it.
    EXPECT_TRUE(QFile::exists(topicPath));
}

TEST(FullDisk, SavingOnAFullDiskKeepsThePageAndTheSettingsAndSaysSo) {
    SmallDisk disk(512);
    // SmallDisk mounts a small tmpfs; where that cannot be done, the test is skipped.
    if (!disk.available())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const QString programDir = disk.path() + QStringLiteral("/program");
    const QString diaryDir = disk.path() + QStringLiteral("/diary");
    QDir().mkpath(programDir);
    QDir().mkpath(diaryDir + QStringLiteral("/Diary/2002_06"));
    // Only the section and DiaryDir are written, so every other key takes its default.
    ASSERT_TRUE(textfile::writeText(programDir + QStringLiteral("/kovrane4.ini"),
                                    QStringLiteral("[Kovrane4]\r\nDiaryDir=") + diaryDir));
    const QString page = diaryDir + QStringLiteral("/Diary/2002_06/06_14.html");
    ASSERT_TRUE(
        textfile::writeText(page, QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>前の日記</TITLE>\r\n"
                                                 "</HEAD>\r\n<BODY>\r\n<BASEFONT SIZE=\"3\">"
                                                 "x<BR>\r\n前<BR>\r\n</BODY>\r\n</HTML>\r\n")));
    const QByteArray pageBefore = fileBytes(page);
    FakePrompts prompts;
    FakeShell shell;
    {
        MainWindow window(programDir, QDate(2002, 6, 14), prompts, shell);
        DiaryProgram program(window, programDir, prompts, shell);
        ASSERT_EQ(program.startUp(), DiaryProgram::StartResult::Ready);
        const QByteArray settingsBefore = fileBytes(programDir + QStringLiteral("/kovrane4.ini"));
        // A new title and a long body give the save something sizeable to write once the disk is
        // full.
        window.findChild<QLineEdit*>(QStringLiteral("Text2"))
            ->setText(QStringLiteral("新しい日記"));
        window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))
            ->setPlainText(QString(20000, u'字'));
        disk.fill();
        // The first box asks whether to overwrite the existing day page, and Yes lets the save go
        // on and fail.
        prompts.answer(Prompts::Button::Yes); // overwrite
        EXPECT_EQ(window.DiarySave(), MainWindow::SaveOutcome::Failed);
        ASSERT_EQ(prompts.boxes().size(), 2);
        EXPECT_TRUE(
            prompts.boxes()[1].text.contains(QStringLiteral("ディスクの空き容量が足りません。")));
        // The old page bytes remain, and the entry stays marked unsaved.
        EXPECT_EQ(fileBytes(page), pageBefore);
        EXPECT_TRUE(window.entryDirty());

        prompts.clear();
        // Yes answers closing without saving, then Quit turns down the retry for the settings and
        // topics.
        prompts.answer(Prompts::Button::Yes);  // close without saving
        prompts.answer(Prompts::Button::Quit); // the settings stay as they were
        window.show();
        window.close();
        EXPECT_EQ(fileBytes(programDir + QStringLiteral("/kovrane4.ini")), settingsBefore);
        // The last box may begin with either failure message.
        EXPECT_TRUE(
            prompts.boxes().last().text.startsWith(
                QStringLiteral("小ネタを保存できませんでした。")) ||
            prompts.boxes().last().text.startsWith(QStringLiteral("設定を保存できませんでした。")));
    }
    // After the window is destroyed, the page is still the old one.
    EXPECT_EQ(fileBytes(page), pageBefore);
}

TEST_F(WindowTest, AMissingDiaryFolderIsSaidAndLookedForAgainChosenOrMadeNeverMadeSilently) {
    using Button = Prompts::Button;
    const QString missing = diaryDir + QStringLiteral("/drive/diary");
    // startOn rewrites the settings with only DiaryDir and clears the recorded boxes, so each
    // count below covers a single start.
    const auto startOn = [&](const QString& folder) {
        writeSettings({QStringLiteral("[Kovrane4]"), QStringLiteral("DiaryDir=") + folder});
        prompts.clear();
        return start();
    };
    const QString said =
        QStringLiteral("日記フォルダが見つかりません。\n") + QDir::toNativeSeparators(missing) +
        QStringLiteral("\nドライブやネットワークのフォルダがつながっていないのかもしれません。\n"
                       "つないでから「再試行」を押すと、もう一度探します。");

    // 終了: nothing made, the window not started.
    prompts.answer(Button::Quit);
    EXPECT_EQ(startOn(missing), DiaryProgram::StartResult::NoDiaryDir);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text, said);
    EXPECT_EQ(prompts.boxes()[0].buttons, Prompts::Buttons::RetryChooseCreateQuit);
    EXPECT_FALSE(QFileInfo::exists(diaryDir + QStringLiteral("/drive")));

    // 作成 where the place above it is missing too: asked; No asks the first question again.
    prompts.answer(Button::Create);
    prompts.answer(Button::No);
    prompts.answer(Button::Quit);
    // Create with the parent also missing asks a second question, whose default is No. No goes
    // back to the first box, then Quit, giving three boxes and nothing made.
    EXPECT_EQ(startOn(missing), DiaryProgram::StartResult::NoDiaryDir);
    ASSERT_EQ(prompts.boxes().size(), 3);
    EXPECT_EQ(prompts.boxes()[1].defaultButton, Button::No);
    EXPECT_FALSE(QFileInfo::exists(diaryDir + QStringLiteral("/drive")));

    // 再試行 once the drive is back: the folder is used as it is.
    prompts.answer(Button::Retry);
    // The folder appears while the box is open, as if the drive came back, so Retry finds it and
    // uses it without making anything.
    prompts.whileAsking = [&] { QDir().mkpath(missing); };
    EXPECT_EQ(startOn(missing), DiaryProgram::StartResult::Ready);
    prompts.whileAsking = nullptr;
    EXPECT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(window->diaryDir(), missing);
    window->close();
    // Removing drive makes the missing path absent again for the cases that follow.
    QDir(diaryDir + QStringLiteral("/drive")).removeRecursively();

    // 別のフォルダ: the picker opens, and the folder chosen is written at once.
    const QString other = diaryDir + QStringLiteral("/other");
    QDir().mkpath(other);
    shell.folderAnswer = other;
    // Choose opens the picker, which returns other, and that folder replaces DiaryDir in the file
    // during start-up.
    prompts.answer(Button::Choose);
    EXPECT_EQ(startOn(missing), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(window->diaryDir(), other);
    EXPECT_EQ(settingValue(settingsPath(), QStringLiteral("DiaryDir")), other);
    window->close();

    // 作成 with the place above it there: made, with its "Diary".
    const QString fresh = diaryDir + QStringLiteral("/fresh");
    prompts.answer(Button::Create);
    // Create with the parent present makes fresh and its Diary subfolder after just one box.
    EXPECT_EQ(startOn(fresh), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(prompts.boxes().size(), 1);
    EXPECT_TRUE(QFileInfo(fresh + QStringLiteral("/Diary")).isDir());
    window->close();
}

TEST_F(StartedWindowTest, ASaveWhenTheDiaryFolderHasGoneMakesNothingAndSaysSo) {
    control<QLineEdit>("Text2")->setText(QStringLiteral("題"));
    // The whole diary folder is deleted after start-up, with a title already typed.
    QDir(diaryDir).removeRecursively();
    prompts.clear();
    EXPECT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Failed);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_TRUE(prompts.boxes()[0].text.startsWith(
        QStringLiteral("日記フォルダが見つからないため、保存しませんでした。")));
    // The failed save recreates neither the folder nor anything above it, and the entry stays
    // unsaved.
    EXPECT_FALSE(QFileInfo::exists(diaryDir));
    EXPECT_TRUE(window->entryDirty());
}
