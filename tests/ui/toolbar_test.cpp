#include "ui/artwork.h"
#include "ui/colours.h"
#include "ui/windowfixture.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest/QTest>

using Button = Prompts::Button;
using Icon = Prompts::Icon;

namespace {

const QColor lit = colours::fromValue(0xC0E0FF);

} // namespace

class ToolbarTest : public StartedWindowTest {
protected:
    bool shown(const char* name) const { return !control(name)->isHidden(); }
    bool isLit(int i) const { return backOf(("Label5_" + std::to_string(i)).c_str()) == lit; }
    QString dayPage = diaryDir + QStringLiteral("/Diary/2002_06/06_14.html");
};

TEST_F(ToolbarTest, CommandsOpenAndCloseThePanels) {
    struct Step {
        const char* click; // a caption, an icon or a square of the command
        bool settings, output;
        int litCommand;
    };
    const Step steps[] = {
        {"Label21_4", true, false, 4},  // 設定 opens the settings
        {"Image1_4", false, false, 4},  // and closes them again
        {"Label5_4", true, false, 4},   //
        {"Label21_0", false, true, 0},  // 保存 closes the settings, opens the output panel
        {"Label5_0", false, false, 0},  // and closes it: nothing is saved by this click
        {"Image1_0", false, true, 0},   //
        {"Label21_4", true, false, 4},  // any other command closes the output panel
        {"Label21_2", false, false, 2}, // 表示 without a frame page opens nothing, says why
    };
    control<QLineEdit>("Text2")->setText(QStringLiteral("T"));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click);
        QTest::mouseClick(control(s.click), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(shown("Picture2"), s.settings);
        EXPECT_EQ(shown("Picture3"), s.output);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(isLit(i), i == s.litCommand) << i;
    }
    EXPECT_FALSE(QFile::exists(dayPage));
    EXPECT_TRUE(shell.opened.isEmpty());
    ASSERT_EQ(prompts.boxes().size(), 1); // only the note that there is no frame page yet
    EXPECT_EQ(prompts.boxes()[0].caption, QStringLiteral("情報"));
}

TEST_F(ToolbarTest, HoverLightsOneCommandAndKeepsTheOpenPanelsCommandLit) {
    moveOver(control("Label21_1"));
    EXPECT_TRUE(isLit(1));
    moveOver(control("Label5_3"));
    EXPECT_TRUE(isLit(3));
    EXPECT_FALSE(isLit(1));
    moveOver(control("Image1_2")); // the icons have no hover of their own
    EXPECT_TRUE(isLit(3));
    moveOver(control("Label5_5")); // 検索 lights as the others do
    EXPECT_TRUE(isLit(5));
    EXPECT_FALSE(isLit(3));
    moveOver(control("Label19")); // the strip behind the squares ends every highlight
    EXPECT_FALSE(isLit(5));

    window->MenuClick(4);
    moveOver(control("Label7"));
    EXPECT_FALSE(isLit(4));
    moveOver(control("Label21_1")); // with the settings open, 設定 lights, 読む does not
    EXPECT_TRUE(isLit(4));
    EXPECT_FALSE(isLit(1));

    window->MenuClick(0);
    moveOver(control("Label7"));
    moveOver(control("Label5_3")); // with the output panel open, 保存 lights
    EXPECT_TRUE(isLit(0));
    EXPECT_FALSE(isLit(3));
}

TEST_F(ToolbarTest, ReadCommandAsksBeforeEmptyingUnsavedText) {
    control<QLineEdit>("Text2")->setText(QStringLiteral("T"));
    window->outputTileClicked(1); // a calendar page saves nothing of the entry
    control<QPlainTextEdit>("Text1")->setPlainText(QStringLiteral("b"));
    prompts.answer(Button::Yes);
    QTest::mouseClick(control("Label21_1"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(prompts.boxes().size(), 2);
    EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("指定月の日記はないよ？"));
    EXPECT_TRUE(control<QPlainTextEdit>("Text1")->toPlainText().isEmpty());
    // The title stays with a missing month, and it is saved nowhere.
    EXPECT_TRUE(window->entryDirty());
}

TEST_F(ToolbarTest, ViewOpensThePublishedPageOfTheMode) {
    QTest::mouseClick(control("Label21_2"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(shell.opened.isEmpty()); // nothing there: the user is told how to make it
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text,
              QStringLiteral(
                  "フレームページがまだありません。\n保存 → フレーム で作ると、表示できます。\n") +
                  diaryDir + QStringLiteral("/index.html"));
    EXPECT_EQ(prompts.boxes()[0].caption, QStringLiteral("情報"));
    EXPECT_EQ(prompts.boxes()[0].icon, Icon::Information);
    prompts.clear();
    writeBytes(diaryDir + QStringLiteral("/index.html"), "x");
    QTest::mouseClick(control("Label21_2"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shell.opened, QStringList{diaryDir + QStringLiteral("/index.html")});

    // Single-sheet mode opens the sheet of the month shown, not of the entry.
    settingsControl<QRadioButton>("Option1_0")->click();
    prompts.clear(); // the notices of the move
    window->setShownMonth(QStringLiteral("2002/07"));
    writeBytes(diaryDir + QStringLiteral("/Diary/2002_07.html"), "x");
    window->MenuClick(2);
    EXPECT_EQ(shell.opened.last(), diaryDir + QStringLiteral("/Diary/2002_07.html"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
    window->setShownMonth(QStringLiteral("2002/08"));
    window->MenuClick(2);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_TRUE(
        prompts.boxes()[0].text.startsWith(QStringLiteral("この月のページがまだありません。")));
    EXPECT_TRUE(prompts.boxes()[0].text.endsWith(diaryDir + QStringLiteral("/Diary/2002_08.html")));
}

TEST_F(ToolbarTest, SaveInSingleSheetModeSavesAndSaysSo) {
    settingsControl<QRadioButton>("Option1_0")->click();
    prompts.clear(); // the notices of the move
    window->MenuClick(0);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text,
              QStringLiteral("日記が入力されていません。\n日記入力後、保存してください。"));
    EXPECT_EQ(prompts.boxes()[0].icon, Icon::Stop);

    prompts.clear();
    control<QLineEdit>("Text2")->setText(QStringLiteral("T"));
    prompts.answer(Button::No); // no calendar page
    window->MenuClick(0);
    ASSERT_EQ(prompts.boxes().size(), 2);
    EXPECT_EQ(prompts.boxes()[1].text, QStringLiteral("保存完了"));
    EXPECT_EQ(prompts.boxes()[1].caption, QStringLiteral("確認"));
    EXPECT_EQ(prompts.boxes()[1].icon, Icon::None);
    EXPECT_TRUE(QFile::exists(programDir + QStringLiteral("/Diary/2002_06/06_14.html")));
    EXPECT_FALSE(window->entryDirty()); // saved: closing loses nothing
    EXPECT_TRUE(control("Picture3")->isHidden());
}

TEST_F(ToolbarTest, WeatherChoiceShowsCentredAndGoesIntoTheNextPage) {
    QTest::mouseClick(control("Picture9"), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(control("Picture8")->isHidden());
    QTest::mouseClick(control("Image9_7"), Qt::LeftButton);
    EXPECT_TRUE(control("Picture8")->isHidden());
    EXPECT_EQ(window->weatherName(), QStringLiteral("雪"));
    const auto* image = control<QLabel>("Image10");
    EXPECT_EQ(image->toolTip(), QStringLiteral("雪"));
    EXPECT_EQ(image->pixmap().toImage(), artwork::weatherIcon(7, image->size()).toImage());
    EXPECT_EQ(image->x(), control("Picture9")->width() / 2 - image->width() / 2);

    // The picture itself opens the palette again.
    QTest::mouseClick(control("Image10"), Qt::LeftButton);
    EXPECT_FALSE(control("Picture8")->isHidden());
    QTest::mouseClick(control("Image9_0"), Qt::LeftButton);
    EXPECT_EQ(window->weatherName(), QStringLiteral("晴れ"));

    control<QLineEdit>("Text2")->setText(QStringLiteral("T"));
    prompts.answer(Button::No);
    window->DiarySave();
    EXPECT_TRUE(bytes(dayPage).contains(textfile::encode(QStringLiteral("<!--晴れ-->"))));
}

TEST_F(ToolbarTest, FieldsTakeJapaneseFromTheInputMethod) {
    window->show();
    struct Field {
        const char* name;
        QString (*text)(QWidget*);
    };
    const Field fields[] = {
        {"Text2", [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }},
        {"Text1", [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        QWidget* field = control(f.name);
        field->setFocus();
        EXPECT_TRUE(field->testAttribute(Qt::WA_InputMethodEnabled));
        // While composing, the text is shown in the field but is no part of the entry yet.
        QInputMethodEvent compose(QStringLiteral("にっき"), {});
        QCoreApplication::sendEvent(field, &compose);
        EXPECT_EQ(f.text(field), QString());
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日記"));
        QCoreApplication::sendEvent(field, &commit);
        EXPECT_EQ(f.text(field), QStringLiteral("日記"));
    }
    EXPECT_TRUE(window->entryDirty());
}

TEST_F(ToolbarTest, SaveInSingleSheetModeRebuildsTheMonthSheet) {
    settingsControl<QRadioButton>("Option1_0")->click();
    prompts.clear(); // the notices of the move
    const QString sheet = diaryDir + QStringLiteral("/Diary/2002_06.html");
    writeBytes(programDir + QStringLiteral("/Diary/2002_06/06_01.html"),
               textfile::encode(QStringLiteral(
                   "<HTML>\r\n<HEAD>\r\n<TITLE>一日目</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                   "<BASEFONT SIZE=\"3\">first<BR>\r\n</BODY>\r\n</HTML>\r\n")));
    writeBytes(programDir + QStringLiteral("/Diary/2002_06/notes.txt"), "not a page");
    control<QLineEdit>("Text2")->setText(QStringLiteral("十四日"));
    prompts.answer(Button::No);
    window->MenuClick(0);
    ASSERT_EQ(prompts.boxes().size(), 2);
    EXPECT_EQ(prompts.boxes()[1].text, QStringLiteral("保存完了"));
    const QString text = textfile::decode(bytes(sheet));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<HTML>\r\n<HEAD>\r\n")));
    EXPECT_LT(text.indexOf(QStringLiteral("2002/06/01")),
              text.indexOf(QStringLiteral("2002/06/14")));
    EXPECT_TRUE(text.contains(QStringLiteral("first<BR>")));
    EXPECT_FALSE(text.contains(QStringLiteral("not a page")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</HTML>\r\n\r\n")));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("Form4")), nullptr); // gone again
    EXPECT_EQ(QDir(programDir).entryList(QDir::Files),
              QStringList({QStringLiteral("kovrane4.ini"),
                           QStringLiteral("zeruriru4.lock")})); // no scratch file

    // A sheet that cannot be written is said, and the save is not reported done.
    QFile::remove(sheet);
    QDir().mkpath(sheet);
    prompts.clear();
    prompts.answer(Button::Yes); // overwrite the day
    window->MenuClick(0);
    ASSERT_EQ(prompts.boxes().size(), 2);
    EXPECT_TRUE(
        prompts.boxes()[1].text.startsWith(QStringLiteral("ファイルを書き込めませんでした。")));
    EXPECT_TRUE(prompts.boxes()[1].text.contains(sheet));
}

TEST_F(ToolbarTest, ThePaletteClosesOnAClickElsewhereAndOffersNoWeather) {
    window->show();
    auto open = [this] {
        QTest::mouseClick(control("Picture9"), Qt::LeftButton, {}, QPoint(1, 1));
        ASSERT_FALSE(control("Picture8")->isHidden());
    };
    // Anywhere else closes it, as the other panels close, and chooses nothing.
    for (const char* elsewhere : {"Label7", "Label11_20", "Text2", "Label3", "TreeView1"}) {
        SCOPED_TRACE(elsewhere);
        open();
        QWidget* w = control(elsewhere);
        if (auto* tree = qobject_cast<QAbstractScrollArea*>(w))
            w = tree->viewport();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_TRUE(control("Picture8")->isHidden());
        EXPECT_EQ(window->weatherName(), QString());
    }
    // A click on the box itself keeps it open.
    open();
    QTest::mouseClick(control("Picture9"), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(control("Picture8")->isHidden());
    QTest::mouseClick(control("Image9_3"), Qt::LeftButton);
    EXPECT_EQ(window->weatherName(), QStringLiteral("雨"));
    EXPECT_FALSE(control<QLabel>("Image10")->pixmap().isNull());

    // And a chosen weather can be taken back to none.
    open();
    QTest::mouseClick(control("Image9None"), Qt::LeftButton);
    EXPECT_TRUE(control("Picture8")->isHidden());
    EXPECT_EQ(window->weatherName(), QString());
    EXPECT_TRUE(control<QLabel>("Image10")->pixmap().isNull());
    EXPECT_EQ(control("Image10")->toolTip(), QString());
}
