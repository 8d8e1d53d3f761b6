#include "ui/colours.h"
#include "ui/windowfixture.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QtTest/QTest>

using Button = Prompts::Button;

namespace {

QColor colour(quint32 value) {
    return colours::fromValue(value);
}

const QColor todayColour = colour(0xFFC0FF);
const QColor hoverColour = colour(0xC0FFC0);

} // namespace

class CalendarTest : public StartedWindowTest {
protected:
    QString cell(int i) const { return labelText(cellName(i).constData()); }
    QColor cellBack(int i) const { return backOf(cellName(i).constData()); }
    static QByteArray cellName(int i) { return "Label11_" + QByteArray::number(i); }
    void showMonth(const QString& month) {
        window->setShownMonth(month);
        window->FillCalendar(month.left(4), month.right(2));
    }
    void writePage(const QString& date) {
        writeBytes(diaryDir + QStringLiteral("/Diary/") + date.left(4) + u'_' + date.mid(5, 2) +
                       u'/' + date.mid(5, 2) + u'_' + date.right(2) + QStringLiteral(".html"),
                   "<HTML>\r\n");
    }
};

TEST_F(CalendarTest, GridOfAMonth) {
    struct Case {
        const char* month;
        int firstCell, days;
    };
    const Case cases[] = {
        {"2002/06", 6, 30}, // starts on a Saturday
        {"2003/03", 6, 31}, // 31 days from a Saturday: cells 6 to 36
        {"1900/02", 4, 28}, {"2000/02", 2, 29}, {"2004/02", 0, 29},
        {"2100/02", 1, 28}, {"2002/12", 0, 31}, {"2003/01", 3, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        showMonth(QString::fromLatin1(c.month));
        for (int i = 0; i < 42; ++i) {
            const int day = i - c.firstCell + 1;
            EXPECT_EQ(cell(i), day >= 1 && day <= c.days ? QString::number(day) : QString())
                << "cell " << i;
        }
    }
}

TEST_F(CalendarTest, EveryCellStateHasItsColour) {
    writePage(QStringLiteral("2002/06/01"));                               // Saturday, cell 6
    writePage(QStringLiteral("2002/06/02"));                               // Sunday, cell 7
    writePage(QStringLiteral("2002/06/05"));                               // Wednesday, cell 10
    writePage(QStringLiteral("2002/06/14"));                               // today, cell 19
    QDir().mkpath(diaryDir + QStringLiteral("/Diary/2002_06/06_03.html")); // a folder is no page
    showMonth(QStringLiteral("2002/06"));
    const std::pair<int, quint32> expected[] = {
        {6, 0xFF8080},  {7, 0x8080FF},  {10, 0x80C0FF}, {19, 0xFFC0FF}, {8, 0xC0E0FF},
        {13, 0xFFC0C0}, {14, 0xC0C0FF}, {0, 0xC0C0FF},  {41, 0xFFC0C0}, {36, 0xC0E0FF},
    };
    for (const auto& [i, value] : expected)
        EXPECT_EQ(cellBack(i), colour(value)) << "cell " << i;
    EXPECT_EQ(window->todayCell(), 19);

    // In another month no cell has today's colour, and marks follow that month's pages.
    writePage(QStringLiteral("2002/07/14"));
    showMonth(QStringLiteral("2002/07"));
    for (int i = 0; i < 42; ++i)
        EXPECT_NE(cellBack(i), todayColour) << "cell " << i;
    EXPECT_EQ(cellBack(14), colour(0x8080FF)); // 14 July 2002, a Sunday
}

TEST_F(CalendarTest, MarksFollowTheFolderAtEveryPointerMove) {
    moveOver(control("Label7"));
    EXPECT_EQ(cellBack(8), colour(0xC0E0FF)); // 3 June
    writePage(QStringLiteral("2002/06/03"));
    moveOver(control("Label7"));
    EXPECT_EQ(cellBack(8), colour(0x80C0FF));
    QFile::remove(diaryDir + QStringLiteral("/Diary/2002_06/06_03.html"));
    moveOver(control<QPlainTextEdit>("Text1")->viewport());
    EXPECT_EQ(cellBack(8), colour(0xC0E0FF));
    EXPECT_EQ(cellBack(19), todayColour);
}

TEST_F(CalendarTest, HoverLightsTheDayAndItsWeekdayUntilThePointerMovesOn) {
    moveOver(control("Label11_10"));
    EXPECT_EQ(cellBack(10), hoverColour);
    EXPECT_EQ(backOf("Label4_3"), hoverColour);
    moveOver(control("Label11_11")); // the next day takes the highlight
    EXPECT_EQ(cellBack(10), colour(0xC0E0FF));
    EXPECT_EQ(backOf("Label4_3"), colour(0xC0E0FF));
    EXPECT_EQ(cellBack(11), hoverColour);
    moveOver(control("Label11_0")); // an empty cell lights nothing
    EXPECT_NE(cellBack(0), hoverColour);
    EXPECT_NE(backOf("Label4_0"), hoverColour);
    EXPECT_NE(cellBack(11), hoverColour);
}

TEST_F(CalendarTest, ArrowsAndKeysChangeTheMonthAcrossYearEnds) {
    showMonth(QStringLiteral("2002/12"));
    window->setSelectedDate(QStringLiteral("2002/12/31"));
    const QString status = labelText("StatusBar1_Panel1");
    QTest::mouseClick(control("Label1_1"), Qt::LeftButton);
    EXPECT_EQ(window->shownMonth(), QStringLiteral("2003/01"));
    EXPECT_EQ(labelText("Label3"), QStringLiteral("2003/01"));
    EXPECT_EQ(cell(3), QStringLiteral("1")); // 1 January 2003 is a Wednesday
    QTest::mouseClick(control("Label1_0"), Qt::LeftButton);
    EXPECT_EQ(window->shownMonth(), QStringLiteral("2002/12"));
    EXPECT_EQ(cell(0), QStringLiteral("1"));
    // The arrow is back to its normal look.
    EXPECT_EQ(control<QLabel>("Label1_0")->frameShape(), QFrame::NoFrame);

    window->show();
    QApplication::setActiveWindow(window.get());
    control<QLineEdit>("Text2")->setFocus();
    QTest::keyClick(control("Text2"), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(window->shownMonth(), QStringLiteral("2003/01"));
    QTest::keyClick(control("Text2"), Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(control("Text2"), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(window->shownMonth(), QStringLiteral("2002/11"));
    // Navigation never touches the entry or the status.
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2002/12/31"));
    EXPECT_EQ(labelText("StatusBar1_Panel1"), status);
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(CalendarTest, DayClickWithoutClickReadSelectsTheDayOnly) {
    writePage(QStringLiteral("2002/06/05"));
    control<QLineEdit>("Text2")->setText(QStringLiteral("kept"));
    QTest::mouseClick(control("Label11_10"), Qt::LeftButton);
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2002/06/05"));
    EXPECT_EQ(labelText("Label2"), QStringLiteral("2002/06/05"));
    EXPECT_EQ(labelText("StatusBar1_Panel1"), QStringLiteral("指定日の日記：有り"));
    EXPECT_EQ(labelText("StatusBar1_Panel2"), QStringLiteral("フレーム："));
    EXPECT_EQ(labelText("StatusBar1_Panel3"), QStringLiteral("フレーム未作成"));
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), QStringLiteral("kept"));
    QTest::mouseClick(control("Label11_11"), Qt::LeftButton);
    EXPECT_EQ(labelText("StatusBar1_Panel1"), QStringLiteral("指定日の日記：無し"));
    QTest::mouseClick(control("Label11_40"), Qt::LeftButton); // an empty cell
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2002/06/06"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(CalendarTest, DayClickWithClickReadReadsTheDay) {
    settingsControl<QCheckBox>("Check2")->setChecked(true);
    writeBytes(diaryDir + QStringLiteral("/Diary/2002_06/06_05.html"),
               "<HTML>\r\n<HEAD>\r\n<TITLE>Five</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
               "<BASEFONT SIZE=\"3\">x<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n");
    QTest::mouseClick(control("Label11_10"), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), QStringLiteral("Five"));
    EXPECT_EQ(control<QPlainTextEdit>("Text1")->toPlainText(), QStringLiteral("x"));
    EXPECT_TRUE(prompts.boxes().isEmpty());

    // A day without a page says so and empties the editor.
    QTest::mouseClick(control("Label11_11"), Qt::LeftButton);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("指定日の日記はないよ？"));
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), QString());
    EXPECT_EQ(control<QPlainTextEdit>("Text1")->toPlainText(), QString());
    EXPECT_EQ(labelText("StatusBar1_Panel1"), QStringLiteral("指定日の日記：無し"));
}

TEST_F(CalendarTest, MonthsStayWithinFourDigitYearsAndSaveUnderFourDigitNames) {
    struct Case {
        const char* from;
        const char* arrow;
        const char* to;
    };
    const Case cases[] = {
        {"1000/01", "Label1_0", "0999/12"},
        {"0001/01", "Label1_0", "0001/01"}, // the first month: the arrow stops
        {"9999/12", "Label1_1", "9999/12"}, // the last month
        {"0999/12", "Label1_1", "1000/01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        showMonth(QString::fromLatin1(c.from));
        QTest::mouseClick(control(c.arrow), Qt::LeftButton);
        EXPECT_EQ(window->shownMonth(), QString::fromLatin1(c.to));
        EXPECT_EQ(labelText("Label3"), QString::fromLatin1(c.to));
    }
    // A day of the year 999 is saved under its four-digit names.
    showMonth(QStringLiteral("1000/01"));
    QTest::mouseClick(control("Label1_0"), Qt::LeftButton);
    QTest::mouseClick(control("Label11_5"), Qt::LeftButton); // 0999/12/01 was a Wednesday
    ASSERT_EQ(window->selectedDate(), QStringLiteral("0999/12/06"));
    control<QLineEdit>("Text2")->setText(QStringLiteral("T"));
    prompts.answer(Button::Yes); // with its calendar page
    EXPECT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    EXPECT_TRUE(QFile::exists(diaryDir + QStringLiteral("/Diary/0999_12/12_06.html")));
    EXPECT_TRUE(QFile::exists(diaryDir + QStringLiteral("/Diary/m_99_12.html")));
    EXPECT_FALSE(QDir(diaryDir + QStringLiteral("/Diary")).exists(QStringLiteral("999_12")));
}

TEST_F(CalendarTest, HolidaysTakeTheSundayColoursAndSayTheirNames) {
    // May 2019: 4/28 to 5/6 off in a row. The 1st is a Wednesday: cells 3 to 33.
    writePage(QStringLiteral("2019/05/03"));
    showMonth(QStringLiteral("2019/05"));
    const std::pair<int, quint32> expected[] = {
        {3, 0xC0C0FF},  // 5/1 天皇の即位の日, a Wednesday: Sunday's plain colour
        {5, 0x8080FF},  // 5/3 憲法記念日 with a page: Sunday's page colour
        {6, 0xC0C0FF},  // 5/4 みどりの日, a Saturday: Sunday's, not Saturday's
        {8, 0xC0C0FF},  // 5/6 振替休日
        {9, 0xC0E0FF},  // 5/7, a working day
        {13, 0xFFC0C0}, // 5/11, a plain Saturday
    };
    for (const auto& [i, value] : expected)
        EXPECT_EQ(cellBack(i), colour(value)) << "cell " << i;
    auto* cell5 = control("Label11_5");
    EXPECT_EQ(cell5->accessibleName(), QStringLiteral("3日 憲法記念日を選ぶ"));
    EXPECT_EQ(control("Label11_9")->accessibleName(), QStringLiteral("7日を選ぶ"));
    // May of the next year has its own names, not those kept for May 2019: the 1st (a
    // Friday, cell 5) is a working day, the 6th (cell 10) a substitute holiday.
    showMonth(QStringLiteral("2020/05"));
    EXPECT_EQ(control("Label11_5")->accessibleName(), QStringLiteral("1日を選ぶ"));
    EXPECT_EQ(control("Label11_10")->accessibleName(), QStringLiteral("6日 振替休日を選ぶ"));
    showMonth(QStringLiteral("2019/05"));

    // Resting on a holiday: its name where the day's status stands, the hover colour on
    // the cell; moving on puts the status back.
    auto* bar = window->findChild<QStatusBar*>();
    moveOver(cell5);
    EXPECT_EQ(cellBack(5), hoverColour);
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("憲法記念日"));
    moveOver(control("Label11_9"));
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    moveOver(control("Label11_8"));
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("振替休日"));
    moveOver(control("Label7"));
    EXPECT_TRUE(bar->currentMessage().isEmpty());

    // Today's colour wins over a holiday's, as over a Sunday's: 14 June 2002 is no holiday,
    // so the window starts on another day to show it.
    window.reset();
    program.reset();
    ASSERT_EQ(start(QDate(2002, 5, 3)), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(cellBack(5), todayColour); // 3 May 2002 is a Friday: cell 5
}
