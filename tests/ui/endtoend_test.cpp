/*
 * Drives the main window as a user would, with mouse clicks, key presses and input-method events,
 * and checks the pages written under the diary folder byte for byte. The first test follows one
 * entry from a calendar pick through typing, a weather choice and the three output tiles, then
 * empties the fields and reads the day back. The failure tests put a file or folder where a page
 * must go and check the message boxes, the dirty flag and the status labels that follow. Every
 * answer a box needs is queued on the prompts fake before the click that raises it.
 */
#include "ui/windowfixture.h"
#include "web/calendarpage.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest/QTest>

using Button = Prompts::Button;

namespace {

// What a Japanese input method does: compose, then commit.
void typeJapanese(QWidget* field, const QString& reading, const QString& text) {
    // The compose event carries only the reading and no attributes, so the field holds preedit
    // text and commits nothing; the commit event then puts the final text in place of that
    // reading.
    QInputMethodEvent compose(reading, {});
    QCoreApplication::sendEvent(field, &compose);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

} // namespace

TEST_F(WindowTest, WriteSaveAndReadBackAnEntry) {
    writeSettingsWith({});
    // Starting on 1 July 2002 puts July on the calendar, so the left arrow Label1_0 is needed to
    // reach June.
    ASSERT_EQ(start(QDate(2002, 7, 1)), DiaryProgram::StartResult::Ready);
    window->show();

    // Pick 14 June 2002 on the calendar.
    QTest::mouseClick(control("Label1_0"), Qt::LeftButton);
    ASSERT_EQ(window->shownMonth(), QStringLiteral("2002/06"));
    // June 2002 begins on a Saturday at cell 6, so the 14th sits at 6 + 14 - 1 = 19.
    QTest::mouseClick(control("Label11_19"), Qt::LeftButton);
    ASSERT_EQ(window->selectedDate(), QStringLiteral("2002/06/14"));

    auto* title = control<QLineEdit>("Text2");
    title->setFocus();
    typeJapanese(title, QStringLiteral("はれ"), QStringLiteral("晴れの日"));
    // Plain key clicks after the commit append to the committed text, giving the title checked
    // below.
    QTest::keyClicks(title, " #1");
    auto* body = control<QPlainTextEdit>("Text1");
    body->setFocus();
    typeJapanese(body, QStringLiteral("きょうは"), QStringLiteral("今日は"));
    QTest::keyClicks(body, " a<b & c");
    // Return splits the body, and each of its two lines is written ending in <BR>.
    QTest::keyClick(body, Qt::Key_Return);
    typeJapanese(body, QStringLiteral("さんぽ"), QStringLiteral("散歩〜"));

    // Picture9 opens the weather choices and Image9_0 picks one; its name comes back below as the
    // page comment and as weatherName after the read.
    QTest::mouseClick(control("Picture9"), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(control("Image9_0"), Qt::LeftButton);

    // The queued answers follow the order of the questions: Yes answers the calendar question
    // raised by the day tile Label17_0, and the input answer gives the frame title asked for by
    // Label17_2.
    QTest::mouseClick(control("Label21_0"), Qt::LeftButton, {}, QPoint(5, 5));
    prompts.answer(Button::Yes); // write the calendar page
    QTest::mouseClick(control("Label17_0"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(control("Label21_0"), Qt::LeftButton, {}, QPoint(5, 5));
    prompts.answerInput(QStringLiteral("My diary"));
    QTest::mouseClick(control("Label17_2"), Qt::LeftButton, {}, QPoint(5, 5));
    // Every queued answer was taken, so no question was skipped and none came beyond the script.
    EXPECT_TRUE(prompts.scriptUsedUp());

    // In the expected page, spaces become &nbsp;, < and & become references, each body line ends
    // in <BR> with CRLF, and the page ends in an empty line.
    const QString dayPage = QStringLiteral(
        "<HTML>\r\n<HEAD>\r\n"
        "<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
        "<TITLE>晴れの日 #1</TITLE>\r\n<!--晴れ-->\r\n</HEAD>\r\n"
        "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">\r\n"
        "<BASEFONT SIZE=\"3\">今日は&nbsp;a&lt;b&nbsp;&amp;&nbsp;c<BR>\r\n"
        "散歩〜<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n");
    // The expected text goes through the same textfile::encode, so the file must equal that
    // encoding exactly.
    EXPECT_EQ(bytes(diaryDir + QStringLiteral("/Diary/2002_06/06_14.html")),
              textfile::encode(dayPage));
    // The wave dash most input methods here give is not in CP932: it travels as a reference.
    EXPECT_TRUE(
        bytes(diaryDir + QStringLiteral("/Diary/2002_06/06_14.html")).contains("&#12316;<BR>"));
    const QByteArray calendar = bytes(diaryDir + QStringLiteral("/Diary/m_02_06.html"));
    // The calendar page links the day by a path relative to the Diary folder it sits in.
    EXPECT_TRUE(calendar.contains("<a href=\"2002_06/06_14.html\">14</a>"));
    EXPECT_TRUE(
        bytes(diaryDir + QStringLiteral("/index.html")).contains("<title>My diary</title>\r\n"));
    EXPECT_EQ(labelText("StatusBar1_Panel1"), QStringLiteral("指定日の日記：有り"));
    EXPECT_EQ(labelText("StatusBar1_Panel3"), QStringLiteral("My diary"));

    // Emptying both fields before Label21_1 proves the read refills them from the file and not
    // from what was left behind.
    title->clear();
    body->clear();
    QTest::mouseClick(control("Label21_1"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(title->text(), QStringLiteral("晴れの日 #1"));
    // The references and &nbsp; decode back to characters and spaces, and the two <BR> lines join
    // with one newline.
    EXPECT_EQ(body->toPlainText(), QStringLiteral("今日は a<b & c\n散歩〜"));
    EXPECT_EQ(window->weatherName(), QStringLiteral("晴れ"));
    // Freshly read text counts as saved.
    EXPECT_FALSE(window->entryDirty());
}

// Same started window as the other started tests; the separate name groups the write failures.
class SaveFailureTest : public StartedWindowTest {};

TEST_F(SaveFailureTest, APageThatCannotBeWrittenIsSaidAndTheEntryStaysUnsaved) {
    // A file stands where the month folder belongs: no page can go there, even as root.
    writeBytes(diaryDir + QStringLiteral("/Diary/2002_06"), "not a folder");
    control<QLineEdit>("Text2")->setText(QStringLiteral("T"));
    control<QPlainTextEdit>("Text1")->setPlainText(QStringLiteral("body"));
    // Yes answers the calendar question, so that question is box 0 and the write failure is box 1.
    prompts.answer(Button::Yes); // the calendar page too
    window->outputTileClicked(0);
    ASSERT_EQ(prompts.boxes().size(), 2);
    const auto& box = prompts.boxes()[1];
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("ファイルを書き込めませんでした。\n")));
    EXPECT_TRUE(box.text.contains(diaryDir + QStringLiteral("/Diary/2002_06/06_14.html")));
    EXPECT_EQ(box.icon, Prompts::Icon::Stop);
    // The failed write leaves the entry dirty and the body as typed.
    EXPECT_TRUE(window->entryDirty());
    EXPECT_EQ(control<QPlainTextEdit>("Text1")->toPlainText(), QStringLiteral("body"));
    // The status still reports no page for the day.
    EXPECT_EQ(labelText("StatusBar1_Panel1"), QStringLiteral("指定日の日記：無し"));
    // No calendar page links a day without a page, and nothing half-made is left.
    EXPECT_EQ(QDir(diaryDir + QStringLiteral("/Diary")).entryList(QDir::Files),
              QStringList({QStringLiteral("2002_06")}));

    // The close question still guards the text.
    window->show();
    // No answers the close question; the window stays open because the unsaved text is guarded.
    prompts.answer(Button::No);
    window->close();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SaveFailureTest, CalendarAndFramePagesThatCannotBeWrittenAreSaid) {
    // Folders named like the calendar and frame pages make both file writes fail.
    QDir().mkpath(diaryDir + QStringLiteral("/Diary/m_02_06.html")); // a folder in the way
    QDir().mkpath(diaryDir + QStringLiteral("/index.html"));
    // Box 0 is the calendar failure, box 1 the frame title input answered by T, box 2 the frame
    // failure.
    window->outputTileClicked(1);
    prompts.answerInput(QStringLiteral("T"));
    window->outputTileClicked(2);
    ASSERT_EQ(prompts.boxes().size(), 3);
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("m_02_06.html")));
    EXPECT_TRUE(prompts.boxes()[2].text.contains(diaryDir + QStringLiteral("/index.html")));
    // The frame status keeps its not-made text because no frame page was written.
    EXPECT_EQ(labelText("StatusBar1_Panel3"), QStringLiteral("フレーム未作成"));
}
