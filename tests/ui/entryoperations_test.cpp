/*
 * Tests the save, read and page-output operations of the main window against a temporary diary
 * folder, with every message box and input box answered by the fake prompts script. EntryTest
 * starts the window with default settings on 14 June 2002, the day its dayPage, calendarPage and
 * framePage paths name. Each test fills the title and body fields, queues answers, calls a window
 * operation or clicks a control, then checks the recorded boxes against the Expected constants,
 * the bytes on disk and the dirty flag. Answers must be queued before the call that asks, in the
 * order the questions arrive.
 */
#include "ui/windowfixture.h"
#include "web/toppage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest/QTest>

using Icon = Prompts::Icon;
using Buttons = Prompts::Buttons;
using Button = Prompts::Button;

namespace {

// Holds every field a box records, so one expectBox call checks them all.
struct Expected {
    QString text, caption;
    Icon icon;
    Buttons buttons;
    Button defaultButton;
};

// Each field has its own EXPECT_EQ, so a mismatch names the field that differs and the remaining
// fields are still checked.
void expectBox(const FakePrompts::Box& box, const Expected& e) {
    EXPECT_EQ(box.text, e.text);
    EXPECT_EQ(box.caption, e.caption);
    EXPECT_EQ(box.icon, e.icon);
    EXPECT_EQ(box.buttons, e.buttons);
    EXPECT_EQ(box.defaultButton, e.defaultButton);
}

// Asked after a new day is saved; Yes is preselected.
const Expected calendarQuestion{QStringLiteral("カレンダーを出力しますか?"), QStringLiteral("質問"),
                                Icon::Question, Buttons::YesNo, Button::Yes};
// Asked when the day's page already exists; it differs from overwritePage by preselecting Yes and
// naming the date.
const Expected overwriteDay{QStringLiteral("2002/06/14 の日記は既に存在します。\n上書きしますか？"),
                            QStringLiteral("上書きの確認"), Icon::Question, Buttons::YesNo,
                            Button::Yes};
// Asked before the calendar or frame page is replaced; it uses the Information icon and preselects
// No.
const Expected overwritePage{QStringLiteral("ファイルを上書きします。よろしいですか？"),
                             QStringLiteral("確認"), Icon::Information, Buttons::YesNo, Button::No};
// Asked before a read would drop unsaved text; No is preselected.
const Expected clearQuestion{QStringLiteral("記述されている日記はクリアーされちゃうけどいい？"),
                             QStringLiteral("確認"), Icon::Question, Buttons::YesNo, Button::No};

} // namespace

class EntryTest : public WindowTest {
protected:
    // The day page follows Diary/YYYY_MM/MM_DD.html, the calendar page m_YY_MM.html with a
    // two-digit year, and the frame page sits at the diary root.
    QString dayPage = diaryDir + QStringLiteral("/Diary/2002_06/06_14.html");
    QString calendarPage = diaryDir + QStringLiteral("/Diary/m_02_06.html");
    QString framePage = diaryDir + QStringLiteral("/index.html");

    // Settings are written with no overrides before the start; an ASSERT here ends the test if the
    // window cannot start.
    void SetUp() override {
        writeSettingsWith({});
        ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    }
    // Sets the text directly rather than by key events; that alone marks the entry dirty, as the
    // tile test asserts.
    void type(const QString& title, const QString& body) {
        control<QLineEdit>("Text2")->setText(title);
        control<QPlainTextEdit>("Text1")->setPlainText(body);
    }
    QString title() const { return control<QLineEdit>("Text2")->text(); }
    QString body() const { return control<QPlainTextEdit>("Text1")->toPlainText(); }
};

TEST_F(EntryTest, EmptyEntryIsRefusedAfterTheMonthFolderIsMade) {
    // An empty title and body are refused only after the month folder has been made.
    window->DiarySave();
    ASSERT_EQ(prompts.boxes().size(), 1);
    expectBox(prompts.boxes()[0],
              {QStringLiteral("日記が入力されていません。\n日記入力後、保存してください。"),
               QStringLiteral("注意！！"), Icon::Stop, Buttons::Ok, Button::Ok});
    EXPECT_TRUE(QFileInfo(diaryDir + QStringLiteral("/Diary/2002_06")).isDir());
    EXPECT_FALSE(QFile::exists(dayPage));
}

TEST_F(EntryTest, NewDayWithoutCalendarWritesThePageAndTheStatus) {
    type(QStringLiteral("T"), QStringLiteral("a<b\n"));
    window->setWeatherName(QStringLiteral("晴れ"));
    // No answers the calendar question, so only the day page is written.
    prompts.answer(Button::No);
    window->DiarySave();
    ASSERT_EQ(prompts.boxes().size(), 1);
    expectBox(prompts.boxes()[0], calendarQuestion);
    // The day page equals the writer's output encoded, plus one more CRLF added by the save.
    EXPECT_EQ(bytes(dayPage),
              textfile::encode(DayPageWriter(window->entry(), window->pageSettings())) + "\r\n");
    // The trailing newline in the body becomes a line of its own holding only <BR>.
    EXPECT_TRUE(bytes(dayPage).contains("<BASEFONT SIZE=\"3\">a&lt;b<BR>\r\n<BR>\r\n</BODY>"));
    EXPECT_FALSE(QFile::exists(calendarPage));
    EXPECT_EQ(labelText("StatusBar1_Panel1"), QStringLiteral("指定日の日記：有り"));
}

TEST_F(EntryTest, NewDayWithCalendarLinksTheDayInItsCalendarPage) {
    type(QStringLiteral("T"), QStringLiteral("b"));
    prompts.answer(Button::Yes);
    window->DiarySave();
    // Only the calendar question is asked, as no calendar page exists yet to overwrite.
    EXPECT_EQ(prompts.boxes().size(), 1);
    EXPECT_TRUE(QString::fromLatin1(bytes(calendarPage))
                    .contains(QStringLiteral("<a href=\"2002_06/06_14.html\">14</a>")));
    EXPECT_TRUE(bytes(dayPage).startsWith("<HTML>\r\n"));
}

TEST_F(EntryTest, CalendarIsWrittenForTheSavedDaysMonth) {
    type(QStringLiteral("T"), QStringLiteral("b"));
    // The right arrow shows July, yet the calendar page written is June's, the month of the saved
    // day.
    QTest::mouseClick(control("Label1_1"), Qt::LeftButton); // the calendar shows July
    prompts.answer(Button::Yes);
    window->DiarySave();
    EXPECT_FALSE(QFile::exists(diaryDir + QStringLiteral("/Diary/m_02_07.html")));
    EXPECT_TRUE(bytes(calendarPage).contains("06_14.html"));
    EXPECT_TRUE(QFile::exists(dayPage));
}

TEST_F(EntryTest, ExistingDayAsksToOverwriteAndNoKeepsTheFile) {
    writeBytes(dayPage, "old page\r\n");
    window->setSelectedDate(QStringLiteral("2002/06/14")); // the day opened with its page there
    type(QStringLiteral("T"), QStringLiteral("new"));
    prompts.answer(Button::No);
    window->DiarySave();
    ASSERT_EQ(prompts.boxes().size(), 1);
    expectBox(prompts.boxes()[0], overwriteDay);
    // No to the overwrite question leaves the old bytes untouched.
    EXPECT_EQ(bytes(dayPage), QByteArray("old page\r\n"));

    // clear empties the recorded boxes so the next count starts at zero.
    prompts.clear();
    prompts.answer(Button::Yes);
    window->DiarySave();
    EXPECT_EQ(prompts.boxes().size(), 1); // no calendar question for an existing day
    EXPECT_TRUE(bytes(dayPage).contains("new<BR>"));
}

TEST_F(EntryTest, CalendarOverwriteQuestionPreselectsNo) {
    // With no calendar page yet, MakeCa writes it without asking.
    window->MakeCa(QStringLiteral("2002"), QStringLiteral("06"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
    const QByteArray first = bytes(calendarPage);
    EXPECT_TRUE(first.startsWith("<HTML>\r\n<HEAD>\r\n"));
    // The page is replaced by known bytes so an overwrite can be detected.
    writeBytes(calendarPage, "mine\r\n");

    prompts.answer(Button::No);
    window->MakeCa(QStringLiteral("2002"), QStringLiteral("06"));
    ASSERT_EQ(prompts.boxes().size(), 1);
    expectBox(prompts.boxes()[0], overwritePage);
    EXPECT_EQ(bytes(calendarPage), QByteArray("mine\r\n"));

    prompts.answer(Button::Yes);
    window->MakeCa(QStringLiteral("2002"), QStringLiteral("06"));
    // Yes rewrites the same bytes as the first output, so the page for one month is the same each
    // time.
    EXPECT_EQ(bytes(calendarPage), first);
}

TEST_F(EntryTest, SavingANewDayAnswersNoToTheCalendarOverwriteButStillSaves) {
    // Two answers are queued in question order: Yes for the calendar question, then No for the
    // overwrite question the existing calendar page raises.
    writeBytes(calendarPage, "mine\r\n");
    type(QStringLiteral("T"), QStringLiteral("b"));
    prompts.answer(Button::Yes);
    prompts.answer(Button::No);
    window->DiarySave();
    ASSERT_EQ(prompts.boxes().size(), 2);
    expectBox(prompts.boxes()[1], overwritePage);
    EXPECT_EQ(bytes(calendarPage), QByteArray("mine\r\n"));
    // The day page is saved even though the calendar page was kept.
    EXPECT_TRUE(bytes(dayPage).contains("b<BR>"));
}

TEST_F(EntryTest, FrameTileAsksForTheTitleAndWritesTheFramePage) {
    window->showOutputPanel();
    control<QLineEdit>("Text2")->setText(QStringLiteral("dirty"));
    // An empty answer to the title input writes no frame page, leaves the entry dirty and closes
    // the output panel, while the frame title keeps its preset.
    prompts.answerInput(QString());
    window->outputTileClicked(2);
    ASSERT_EQ(prompts.boxes().size(), 1);
    const auto& box = prompts.boxes()[0];
    EXPECT_TRUE(box.isInput);
    EXPECT_EQ(box.text, QStringLiteral("フレームのタイトルを入力してください"));
    EXPECT_EQ(box.caption, QStringLiteral("フレーム名"));
    EXPECT_EQ(box.preset, QStringLiteral("Kovrane"));
    EXPECT_FALSE(QFile::exists(framePage));
    EXPECT_TRUE(window->entryDirty()); // a frame page saves nothing of the entry
    EXPECT_FALSE(control("Picture3")->isVisibleTo(window.get()));
    EXPECT_EQ(window->frameTitle(), QStringLiteral("Kovrane"));

    // The title goes into <title> as typed, without escaping, and the status panel shows it.
    prompts.answerInput(QStringLiteral("T<&"));
    window->outputTileClicked(2);
    EXPECT_TRUE(bytes(framePage).contains("<title>T<&</title>"));
    // The frame points at the calendar page of the current month.
    EXPECT_TRUE(bytes(framePage).contains("src=\"Diary/m_02_06.html\""));
    EXPECT_EQ(labelText("StatusBar1_Panel3"), QStringLiteral("T<&"));
}

TEST_F(EntryTest, FrameOverwriteNoKeepsTheFileButTakesTheTitle) {
    writeBytes(framePage, "mine\r\n");
    prompts.answerInput(QStringLiteral("New"));
    // The input answer comes first, then No for the overwrite question of the existing frame page.
    prompts.answer(Button::No);
    window->outputTileClicked(2);
    ASSERT_EQ(prompts.boxes().size(), 2);
    expectBox(prompts.boxes()[1], overwritePage);
    EXPECT_EQ(bytes(framePage), QByteArray("mine\r\n"));
    // The new title is kept even though the file was not replaced.
    EXPECT_EQ(window->frameTitle(), QStringLiteral("New"));

    prompts.clear();
    prompts.answerInput(QStringLiteral("New"));
    prompts.answer(Button::Yes);
    window->outputTileClicked(2);
    // The input is preset with the title taken last time.
    EXPECT_EQ(prompts.boxes()[0].preset, QStringLiteral("New"));
    EXPECT_TRUE(bytes(framePage).contains("<title>New</title>"));
}

TEST_F(EntryTest, FramePageBringsATopPageOnlyWhereThereIsNone) {
    const QString top = diaryDir + QStringLiteral("/Diary/Diary_Top.html");
    // With no top page in Diary, MakeFm writes one from TopPageWriter, encoded and followed by a
    // CRLF.
    window->MakeFm(QStringLiteral("わたしの日記"), QStringLiteral("2002"), QStringLiteral("06"),
                   QStringLiteral("index.html"));
    EXPECT_EQ(bytes(top), textfile::encode(TopPageWriter(QStringLiteral("わたしの日記"))) + "\r\n");
    writeBytes(top, "mine\r\n");
    // Yes answers the frame overwrite question; the top page already exists, so it is left as it
    // is.
    prompts.answer(Button::Yes); // replace the frame page
    window->MakeFm(QStringLiteral("New"), QStringLiteral("2002"), QStringLiteral("06"),
                   QStringLiteral("index.html"));
    EXPECT_EQ(bytes(top), QByteArray("mine\r\n"));
    EXPECT_TRUE(bytes(framePage).contains("<title>New</title>"));
}

TEST_F(EntryTest, FrameNameSetsThePageAndItsExtension) {
    // A frame name ending in .htm gives the linked calendar and top pages the same extension.
    settingsControl<QComboBox>("Combo2")->setCurrentText(QStringLiteral("Dindex.htm"));
    window->MakeFm(QStringLiteral("T"), QStringLiteral("2002"), QStringLiteral("06"),
                   QStringLiteral("Dindex.htm"));
    const QByteArray page = bytes(diaryDir + QStringLiteral("/Dindex.htm"));
    EXPECT_TRUE(page.contains("src=\"Diary/m_02_06.htm\""));
    EXPECT_TRUE(page.contains("src=\"Diary/Diary_Top.htm\""));
}

TEST_F(EntryTest, DiaryAndCalendarTilesSaveAndClearTheDirtyFlag) {
    type(QStringLiteral("T"), QStringLiteral("b"));
    ASSERT_TRUE(window->entryDirty());
    // No answers the calendar question raised by the diary tile.
    prompts.answer(Button::No);
    window->outputTileClicked(0);
    EXPECT_TRUE(QFile::exists(dayPage));
    EXPECT_FALSE(window->entryDirty());
    // The calendar tile now links the day, whose page the diary tile just wrote.
    window->outputTileClicked(1);
    EXPECT_TRUE(QString::fromLatin1(bytes(calendarPage)).contains(QStringLiteral("06_14.html")));
}

TEST_F(EntryTest, ReadingASavedEntryFillsEveryField) {
    // Check1 and Check3 are on here and in the No test below, which expect the photo and the
    // weather to come back from the saved page.
    settingsControl<QCheckBox>("Check1")->setChecked(true);
    settingsControl<QCheckBox>("Check3")->setChecked(true);
    type(QStringLiteral("T"), QStringLiteral("a\nb"));
    window->setWeatherName(QStringLiteral("曇り"));
    window->setPhotoName(QStringLiteral("x.jpg"));
    prompts.answer(Button::No);
    window->DiarySave();

    // Emptied fields lose nothing; the weather chosen since would be lost: asked first.
    type(QString(), QString());
    // A weather changed since the save makes the entry dirty, so the read asks before dropping it.
    window->setWeatherName(QStringLiteral("雪"));
    prompts.answer(Button::Yes);
    window->ReadDiary();
    // Box 0 is the calendar question from the save, box 1 the clear question from the read.
    ASSERT_EQ(prompts.boxes().size(), 2);
    EXPECT_EQ(prompts.boxes()[1].text,
              QStringLiteral("記述されている日記はクリアーされちゃうけどいい？"));
    EXPECT_EQ(title(), QStringLiteral("T"));
    EXPECT_EQ(body(), QStringLiteral("a\nb"));
    EXPECT_EQ(window->weatherName(), QStringLiteral("曇り"));
    EXPECT_EQ(window->photoName(), QStringLiteral("x.jpg"));
    EXPECT_FALSE(window->entryDirty());
}

TEST_F(EntryTest, ReadingOverUnsavedTextAsks) {
    writeBytes(dayPage, "<HTML>\r\n<HEAD>\r\n<TITLE>Saved</TITLE>\r\n<!--雪-->\r\n</HEAD>\r\n"
                        "<BODY>\r\n<BASEFONT SIZE=\"3\">x<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n");
    type(QStringLiteral("mine"), QStringLiteral("unsaved"));
    prompts.answer(Button::No);
    window->ReadDiary();
    ASSERT_EQ(prompts.boxes().size(), 1);
    expectBox(prompts.boxes()[0], clearQuestion);
    EXPECT_EQ(title(), QStringLiteral("mine"));
    EXPECT_EQ(body(), QStringLiteral("unsaved"));
    EXPECT_EQ(window->photoName(), QString()); // a No changes nothing of the entry

    prompts.answer(Button::Yes);
    window->ReadDiary();
    EXPECT_EQ(title(), QStringLiteral("Saved"));
    EXPECT_EQ(body(), QStringLiteral("x"));
}

TEST_F(EntryTest, AnsweringNoKeepsThePhotoAndTheWeather) {
    settingsControl<QCheckBox>("Check1")->setChecked(true);
    settingsControl<QCheckBox>("Check3")->setChecked(true);
    struct Case {
        const char* name;
        // A captureless lambda converts to this plain function pointer, so each case carries its
        // own disk setup.
        void (*prepare)(const QString& diaryDir);
    };
    const Case cases[] = {
        {"page",
         [](const QString& dir) {
             // The cases run in order on the same folder: a page is written, then the day removed,
             // then the month folder removed.
             putBytes(dir + QStringLiteral("/Diary/2002_06/06_14.html"),
                      "<HTML>\r\n<HEAD>\r\n<TITLE>Saved</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                      "<BASEFONT SIZE=\"3\">x<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n");
         }},
        {"missing day",
         [](const QString& dir) {
             QFile::remove(dir + QStringLiteral("/Diary/2002_06/06_14.html"));
         }},
        {"missing month",
         [](const QString& dir) {
             QDir(dir + QStringLiteral("/Diary/2002_06")).removeRecursively();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(diaryDir);
        type(QStringLiteral("mine"), QStringLiteral("unsaved"));
        window->setPhotoName(QStringLiteral("p.jpg"));
        window->setWeatherName(QStringLiteral("雪"));
        // A weather picked through the panel puts a picture in Image10, which a No must also leave
        // in place.
        QTest::mouseClick(control("Picture9"), Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseClick(control("Image9_7"), Qt::LeftButton);
        prompts.clear();
        // In each case the single No answers the clear question, and scriptUsedUp shows it was
        // asked.
        prompts.answer(Button::No);
        window->ReadDiary();
        EXPECT_TRUE(prompts.scriptUsedUp());
        EXPECT_EQ(window->photoName(), QStringLiteral("p.jpg"));
        EXPECT_EQ(window->weatherName(), QStringLiteral("雪"));
        EXPECT_FALSE(control<QLabel>("Image10")->pixmap().isNull());
    }
    // The page saved after a No keeps its photo row.
    prompts.answer(Button::No);
    // The last case left no month folder, so the save treats the day as new and No answers its
    // calendar question.
    window->DiarySave();
    // The photo row links the picture folder two levels up from the day page.
    EXPECT_TRUE(bytes(dayPage).contains("<IMG SRC=\"../../pict/p.jpg\">"));
    EXPECT_TRUE(bytes(dayPage).contains(textfile::encode(QStringLiteral("<!--雪-->"))));
}

TEST_F(EntryTest, ReadingADayNeverKeepsThePreviousDaysWeatherOrTitle) {
    struct Case {
        const char* name;
        QByteArray head;
    };
    const Case cases[] = {
        {"unknown weather", "<TITLE>T</TITLE>\r\n<!--hail-->\r\n"},
        {"no weather", "<TITLE>T</TITLE>\r\n"},
        {"no title", "<!--hail-->\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dayPage, "<HTML>\r\n<HEAD>\r\n" + c.head +
                                "</HEAD>\r\n<BODY>\r\n<BASEFONT SIZE=\"3\">x<BR>\r\nx<BR>\r\n"
                                "</BODY>\r\n</HTML>\r\n\r\n");
        // An old title and weather are set before each read so the case shows they are not kept.
        type(QStringLiteral("old title"), QString());
        window->setWeatherName(QStringLiteral("雨"));
        // The typed title makes the entry dirty, so Yes answers the clear question.
        prompts.answer(Button::Yes);
        window->ReadDiary();
        EXPECT_EQ(window->weatherName(), QString());
        EXPECT_TRUE(control<QLabel>("Image10")->pixmap().isNull());
        EXPECT_EQ(title(), c.head.contains("TITLE") ? QStringLiteral("T") : QString());
        EXPECT_FALSE(window->entryDirty());
        // The next save writes what the page held, not what the editor held before.
        prompts.answer(Button::Yes);
        window->DiarySave();
        EXPECT_TRUE(bytes(dayPage).contains("<!---->"));
    }
}

TEST_F(EntryTest, APageThatCannotBeReadIsSaidAndTheEditorKeepsItsText) {
    // A page that opens but fails to read, even for root.
    QDir().mkpath(diaryDir + QStringLiteral("/Diary/2002_06"));
    // A link to /proc/self/mem opens, but reading from its start fails.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), dayPage));
    type(QStringLiteral("mine"), QStringLiteral("unsaved"));
    window->setWeatherName(QStringLiteral("雪"));
    prompts.answer(Button::Yes); // the unsaved text may go
    window->ReadDiary();
    // Box 0 is the clear question, box 1 the read failure with the page path.
    ASSERT_EQ(prompts.boxes().size(), 2);
    EXPECT_EQ(prompts.boxes()[1].text, QStringLiteral("日記を読み込めませんでした。\n") + dayPage);
    EXPECT_EQ(prompts.boxes()[1].icon, Icon::Stop);
    // After the failed read the title, body, weather and dirty flag are all as before.
    EXPECT_EQ(title(), QStringLiteral("mine"));
    EXPECT_EQ(body(), QStringLiteral("unsaved"));
    EXPECT_EQ(window->weatherName(), QStringLiteral("雪"));
    EXPECT_TRUE(window->entryDirty());
}

TEST_F(EntryTest, MissingMonthEmptiesTheBodyOnly) {
    type(QStringLiteral("kept"), QStringLiteral("body"));
    prompts.answer(Button::Yes); // the unsaved body may go
    window->ReadDiary();
    ASSERT_EQ(prompts.boxes().size(), 2); // the message, then the question
    expectBox(prompts.boxes()[0], {QStringLiteral("指定月の日記はないよ？"), QStringLiteral("警告"),
                                   Icon::Stop, Buttons::Ok, Button::Ok});
    // A missing month empties the body but keeps the title.
    EXPECT_EQ(body(), QString());
    EXPECT_EQ(title(), QStringLiteral("kept"));
}

TEST_F(EntryTest, MissingDayEmptiesBothFields) {
    QDir().mkpath(diaryDir + QStringLiteral("/Diary/2002_06"));
    type(QStringLiteral("gone"), QStringLiteral("body"));
    prompts.answer(Button::Yes);
    window->ReadDiary();
    ASSERT_EQ(prompts.boxes().size(), 2); // the message, then the question
    expectBox(prompts.boxes()[0], {QStringLiteral("指定日の日記はないよ？"), QStringLiteral("警告"),
                                   Icon::Stop, Buttons::Ok, Button::Ok});
    EXPECT_EQ(body(), QString());
    // A missing day empties the title as well as the body.
    EXPECT_EQ(title(), QString());
}

TEST_F(EntryTest, MissingMonthOrDayAsksBeforeEmptyingUnsavedText) {
    struct Case {
        const char* name;
        bool monthFolder;
        const char* message;
        bool titleEmptied;
    };
    const Case cases[] = {{"month", false, "指定月の日記はないよ？", false},
                          {"day", true, "指定日の日記はないよ？", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The month folder is made only for the day case, which runs second, so the month case
        // sees no folder.
        if (c.monthFolder)
            QDir().mkpath(diaryDir + QStringLiteral("/Diary/2002_06"));
        type(QStringLiteral("mine"), QStringLiteral("unsaved"));
        prompts.clear();
        prompts.answer(Button::No);
        window->ReadDiary();
        ASSERT_EQ(prompts.boxes().size(), 2);
        EXPECT_EQ(prompts.boxes()[0].text, QString::fromUtf8(c.message));
        expectBox(prompts.boxes()[1], clearQuestion);
        // No to the clear question keeps both fields, though the missing-page message was still
        // shown.
        EXPECT_EQ(body(), QStringLiteral("unsaved"));
        EXPECT_EQ(title(), QStringLiteral("mine"));

        prompts.clear();
        prompts.answer(Button::Yes);
        window->ReadDiary();
        // The same message and question come again on the second read.
        EXPECT_EQ(prompts.boxes().size(), 2);
        EXPECT_EQ(body(), QString());
        EXPECT_EQ(title(), c.titleEmptied ? QString() : QStringLiteral("mine"));
    }
}

TEST_F(EntryTest, ReadingIntoEmptyFieldsLeavesTheEntryUnchanged) {
    window->ReadDiary(); // no month folder: the empty body stays empty
    // An empty body read over with nothing found leaves the entry clean.
    EXPECT_FALSE(window->entryDirty());
}

TEST_F(EntryTest, SingleSheetModeKeepsDayAndCalendarPagesBesideTheProgram) {
    // Option1_0 switches to single-sheet mode, which puts day and calendar pages under the
    // program's Diary folder.
    settingsControl<QRadioButton>("Option1_0")->click();
    QDir().mkpath(programDir + QStringLiteral("/Diary")); // where the mode switch moves the diary
    prompts.clear();
    type(QStringLiteral("T"), QStringLiteral("b"));
    prompts.answer(Button::Yes);
    window->DiarySave();
    EXPECT_TRUE(QFile::exists(programDir + QStringLiteral("/Diary/2002_06/06_14.html")));
    EXPECT_TRUE(QFile::exists(programDir + QStringLiteral("/Diary/m_02_06.html")));
    EXPECT_FALSE(QFile::exists(dayPage));
    // The window's diary folder setting is unchanged by the mode.
    EXPECT_EQ(window->diaryDir(), diaryDir);
}

TEST_F(EntryTest, HoveringATileHighlightsItAndTheSaveSquare) {
    window->showOutputPanel();
    // Sends the move straight to the widget, so its handler runs with no real pointer or shown
    // window.
    auto moveOver = [](QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    };
    // The highlight colour of a tile and the save square.
    const QColor highlight(0xFF, 0xE0, 0xC0);
    auto back = [this](const char* name) {
        return control<QLabel>(name)->palette().color(QPalette::Window);
    };
    moveOver(control("Label17_1"));
    EXPECT_EQ(back("Label17_1"), highlight);
    // Label5_0 lights together with the hovered tile.
    EXPECT_EQ(back("Label5_0"), highlight);
    EXPECT_NE(back("Label17_0"), highlight);
    moveOver(control("Label17_2"));
    EXPECT_EQ(back("Label17_2"), highlight);
    // Moving to another tile takes the highlight from the previous one.
    EXPECT_NE(back("Label17_1"), highlight);
    moveOver(control("Label7")); // the window's background resets every highlight
    EXPECT_NE(back("Label17_2"), highlight);
    EXPECT_NE(back("Label5_0"), highlight);
    moveOver(control("Label17_0"));
    moveOver(control<QPlainTextEdit>("Text1")->viewport()); // and so does the body
    // The body's viewport, not the text edit itself, receives the move.
    EXPECT_NE(back("Label17_0"), highlight);
    EXPECT_NE(back("Label5_0"), highlight);
}

TEST_F(EntryTest, ClickingATileOrItsIconRunsItsAction) {
    window->showOutputPanel();
    // Clicking the calendar tile's icon writes the calendar page and closes the panel.
    QTest::mouseClick(control("Image2_1"), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(calendarPage));
    EXPECT_FALSE(control("Picture3")->isVisibleTo(window.get()));
    window->showOutputPanel();
    prompts.answer(Button::Yes);
    // The calendar page now exists, so the tile click asks the overwrite question, answered by
    // Yes.
    QTest::mouseClick(control("Label17_1"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(prompts.boxes().size(), 1); // the overwrite question of the calendar page

    // The pointer on a caption is on its tile: the caption takes no click of its own.
    QWidget* panel = control("Picture3");
    // childAt at each caption's centre returns its tile, so captions let mouse events through to
    // the tile beneath.
    for (int i = 0; i < 3; ++i) {
        const QWidget* caption = control(("Label22_" + std::to_string(i)).c_str());
        EXPECT_EQ(panel->childAt(caption->geometry().center()),
                  control(("Label17_" + std::to_string(i)).c_str()));
    }
}

TEST_F(EntryTest, ReadingShowsTheWeatherPictureAndThePhotoFromThePictureFolder) {
    QDir().mkpath(diaryDir + QStringLiteral("/pict"));
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    // The photo file sits in the pict folder of the current diary folder.
    ASSERT_TRUE(photo.save(diaryDir + QStringLiteral("/pict/x.png")));
    // The link names another folder; the picture is always taken from the current one.
    writeBytes(
        dayPage,
        "<HTML>\r\n<HEAD>\r\n<TITLE>T</TITLE>\r\n<!--\x89\x4a-->\r\n</HEAD>\r\n"
        "<BODY>\r\n<BASEFONT SIZE=\"3\"><TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" "
        "WIDTH=\"100%\" > \r\n<TR>\r\n<TD ALIGN=\"center\"><IMG SRC=\"../../old/x.png\"></TD>\r\n"
        "</TR>\r\n</TABLE>\r\nb<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n");
    // Nothing is typed, so the read asks no question.
    window->ReadDiary();
    // Only the file name is kept from the link; its folder path is dropped.
    EXPECT_EQ(window->photoName(), QStringLiteral("x.png"));
    EXPECT_EQ(control("Picture7")->toolTip(), QStringLiteral("x.png"));
    EXPECT_FALSE(control<QLabel>("Picture7Image")->pixmap().isNull());
    EXPECT_EQ(window->weatherName(), QStringLiteral("雨"));
    EXPECT_EQ(control("Image10")->toolTip(), QStringLiteral("雨"));
    EXPECT_FALSE(control<QLabel>("Image10")->pixmap().isNull());
    EXPECT_EQ(body(), QStringLiteral("b"));
}

TEST_F(EntryTest, ClicksInsideAPanelKeepItOpenAndTheBackgroundClosesIt) {
    window->show();
    openSettings();
    QWidget* settings = control("Picture2");
    window->showOutputPanel();
    QTest::mouseClick(control("Label9"), Qt::LeftButton);
    // Clicks on Label9 and inside Picture5 leave the settings panel open; a click on the
    // background Label7 closes both panels.
    QTest::mouseClick(control("Picture5"), Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_TRUE(settings->isVisible());
    QTest::mouseClick(control("Label7"), Qt::LeftButton, {}, QPoint(20, 300));
    EXPECT_FALSE(settings->isVisible());
    EXPECT_FALSE(control("Picture3")->isVisible());
}

TEST_F(EntryTest, HandEditedPagesReadAsTheirTextAndSaveAsOurOwn) {
    // One page edited by hand in lower-case markup (Shift-JIS, as the diary writes), one
    // saved by another editor as UTF-8.
    const QString lowerCase = QStringLiteral(
        "<html>\r\n<head>\r\n<title>手で直した日</title>\r\n<!--晴れ-->\r\n</head>\r\n"
        "<body bgcolor=\"#ffffff\">\r\n<p>朝は雨&amp;風。<br>\r\n"
        "昼から<b>晴れ</b>た。</p>\r\n<p><a href=\"http://example.com/\">写真の場所</a></p>\r\n"
        "</body>\r\n</html>\r\n");
    // This page gives its encoding in a meta tag and breaks its lines with LF alone.
    const QByteArray utf8 =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta "
                       "charset=\"utf-8\">\n<title>ＵＴＦの日</title>\n</head>\n<body>\n"
                       "<p>髙橋さんと①番線で会った。</p>\n<p>～また明日～</p>\n</body>\n</html>\n")
            .toUtf8();
    struct Case {
        const char* name;
        QByteArray bytes;
        QString title, body, weather;
    };
    // Markup is stripped and references decoded; paragraphs and <br> end lines, and a link reads
    // as its text followed by its address on the next line.
    const Case cases[] = {
        {"lower-case markup", textfile::encode(lowerCase), QStringLiteral("手で直した日"),
         QStringLiteral("朝は雨&風。\n昼から晴れた。\n写真の場所\nhttp://example.com/"),
         QStringLiteral("晴れ")},
        {"mixed line ends",
         textfile::encode(QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>混ざった日</TITLE>\r\n"
                                         "<!--雨-->\r\n</HEAD>\r\n<BODY>\r\n<BASEFONT "
                                         "SIZE=\"3\">一行目<BR>\r\n二行目<BR>\n三行目<BR>\n"
                                         "</BODY>\n</HTML>\n")),
         QStringLiteral("混ざった日"), QStringLiteral("一行目\n二行目\n三行目"),
         QStringLiteral("雨")},
        {"UTF-8", utf8, QStringLiteral("ＵＴＦの日"),
         QStringLiteral("髙橋さんと①番線で会った。\n～また明日～"), QString()},
    };
    // Each case writes the page, empties the fields, reads, checks, then saves through the window
    // and reads the result back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(diaryDir + QStringLiteral("/Diary/2002_06"));
        writeBytes(dayPage, c.bytes);
        type(QString(), QString());
        ASSERT_EQ(window->ReadDiary(), MainWindow::ReadOutcome::Read);
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(body(), c.body);
        EXPECT_EQ(window->weatherName(), c.weather);
        // No markup character may be left in the body.
        EXPECT_FALSE(body().contains(u'<') || body().contains(u'>')) << body().toStdString();
        EXPECT_FALSE(window->entryDirty()); // as read, nothing is unsaved

        // Saved through the window: our own Shift-JIS page, which reads back exactly.
        type(title() + QStringLiteral("！"), body());
        prompts.clear();
        prompts.answer(Button::Yes); // overwrite the day; an existing day asks no calendar
        ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
        // The saved file is decoded first so its declared charset can be checked as text.
        const QString saved = textfile::decode(bytes(dayPage));
        EXPECT_TRUE(saved.contains(QStringLiteral("charset=Shift_JIS")));
        EXPECT_EQ(textfile::encode(saved), bytes(dayPage)); // Shift-JIS through and through
        type(QString(), QString());
        ASSERT_EQ(window->ReadDiary(), MainWindow::ReadOutcome::Read);
        EXPECT_EQ(title(), c.title + QStringLiteral("！"));
        EXPECT_EQ(body(), c.body);
    }
}
