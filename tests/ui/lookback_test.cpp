#include "ui/lookback.h"
#include "ui/searchdialog.h"
#include "ui/windowfixture.h"
#include "ui/yeargrid.h"

#include "diary/daypage.h"
#include "diary/pagetext.h"
#include "search/sharedindex.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <climits>

using Button = Prompts::Button;
using namespace Qt::StringLiterals;

namespace {

void writeDay(const QString& diaryDir, const QString& date, const QString& title,
              const QString& body, const QString& weather = {}, const QString& photo = {}) {
    const QString path = diaryDir + QStringLiteral("/Diary/") + date.left(4) + u'_' +
                         date.mid(5, 2) + u'/' + date.mid(5, 2) + u'_' + date.right(2) +
                         QStringLiteral(".html");
    QDir().mkpath(QFileInfo(path).absolutePath());
    PageSettings settings;
    settings.photoDiary = !photo.isEmpty();
    settings.titleDraw = !photo.isEmpty();
    ASSERT_TRUE(
        textfile::writeText(path, DayPageWriter({date, title, body, weather, photo}, settings)));
}

QStringList datesOf(const QList<SameDayWindow::Row>& rows) {
    QStringList dates;
    for (const SameDayWindow::Row& r : rows)
        dates.append(QString::number(r.day.date));
    return dates;
}

} // namespace

class LookBackTest : public StartedWindowTest {
protected:
    SameDayWindow* openSameDay() {
        window->show();
        QApplication::setActiveWindow(window.get());
        control("Text1")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        SameDayWindow* same = window->sameDayWindow();
        EXPECT_NE(same, nullptr);
        return same;
    }
    template <class Window, class Signal> static bool waitFor(Window* w, Signal signal) {
        QSignalSpy shown(w, signal);
        return shown.wait(5000);
    }
    static QString cell(QTableWidget* table, int row, int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QStringLiteral("(none)");
    }
};

TEST_F(LookBackTest, TheSameDayInEveryYearWithTheTwentyNinthOnACommonYearsTwentyEighth) {
    writeDay(diaryDir, u"2019/02/28"_s, u"十九年"_s, u"一行目\r\n二行目"_s, u"雨"_s);
    writeDay(diaryDir, u"2020/02/28"_s, u"前日"_s, u"閏年の二十八日"_s);
    writeDay(diaryDir, u"2020/02/29"_s, u"閏日"_s, u"四年に一度"_s, u"晴れ"_s, u"leap.jpg"_s);
    writeDay(diaryDir, u"2024/02/29"_s, u"また閏日"_s, u"𠮷と😀"_s);
    writeDay(diaryDir, u"2026/02/28"_s, u"今年"_s, u""_s);
    writeDay(diaryDir, u"2026/03/01"_s, u"翌月"_s, u"出ない"_s);
    LookBackSource source;
    source.index = std::make_shared<SharedSearchIndex>();
    source.index->setPlace(diaryDir, u".html"_s, programDir + u"/search.idx"_s);
    source.readPage = [this](const QString& date) -> std::optional<DiaryEntry> {
        const QString path = diaryDir + u"/Diary/"_s + date.left(4) + u'_' + date.mid(5, 2) + u'/' +
                             date.mid(5, 2) + u'_' + date.right(2) + u".html"_s;
        const auto bytes = textfile::readBytes(path);
        if (!bytes)
            return std::nullopt;
        const DayPageContent c = DayPageReader(PageLines(*bytes));
        return DiaryEntry{date, c.title.value_or(QString()), c.body, c.weather.value_or(QString()),
                          c.photo.value_or(QString())};
    };

    // The photo, 400 × 200, comes as a thumbnail of 64 × 32.
    QDir().mkpath(diaryDir + u"/pict"_s);
    QImage photo(400, 200, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(photo.save(diaryDir + u"/pict/leap.jpg"_s, "JPEG"));
    source.pictureFolder = diaryDir + u"/pict"_s;

    // 2026 has no 29th: its 28th lists the 29ths after the 28th of their year.
    QList<SameDayWindow::Row> rows = SameDayWindow::rowsOf(u"2026/02/28"_s, source);
    EXPECT_EQ(datesOf(rows), (QStringList{u"20260228"_s, u"20240229"_s, u"20200228"_s,
                                          u"20200229"_s, u"20190228"_s}));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1].day.title, u"また閏日"_s);
    EXPECT_EQ(rows[1].day.characters, 4 + 3); // 𠮷 and 😀 one each
    EXPECT_EQ(rows[3].weather, u"晴れ"_s);
    EXPECT_EQ(rows[3].photo, u"leap.jpg"_s);
    EXPECT_EQ(rows[3].thumbnail.size(), QSize(64, 32));
    EXPECT_TRUE(rows[1].thumbnail.isNull()); // no photo
    EXPECT_EQ(rows[4].day.body, u"一行目\r\n二行目"_s);
    EXPECT_EQ(rows[4].weather, u"雨"_s);
    // A leap year's 28th is the 28th alone; the 29th has its own.
    EXPECT_EQ(datesOf(SameDayWindow::rowsOf(u"2024/02/28"_s, source)),
              (QStringList{u"20260228"_s, u"20200228"_s, u"20190228"_s}));
    EXPECT_EQ(datesOf(SameDayWindow::rowsOf(u"2024/02/29"_s, source)),
              (QStringList{u"20240229"_s, u"20200229"_s}));
    EXPECT_TRUE(SameDayWindow::rowsOf(u"2026/12/25"_s, source).isEmpty());
}

TEST_F(LookBackTest, CtrlDListsTheYearsAClickReadsThatDayAndASaveShowsAtOnce) {
    writeDay(diaryDir, u"2000/06/14"_s, u"二千年"_s, u"昔の本文\r\n続き"_s, u"雨"_s);
    writeDay(diaryDir, u"2001/06/14"_s, u"二千一年"_s, u"去年の本文"_s);
    writeDay(diaryDir, u"2001/06/15"_s, u"翌日"_s, u"次の日の本文"_s);
    SameDayWindow* same = openSameDay();
    ASSERT_NE(same, nullptr);
    ASSERT_TRUE(waitFor(same, &SameDayWindow::rowsShown));
    EXPECT_TRUE(same->isVisible());
    EXPECT_EQ(same->windowTitle(), u"連用日記"_s);
    QTableWidget* table = same->table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(cell(table, 0, 0), u"2001年"_s);
    EXPECT_EQ(cell(table, 0, 1), u"木"_s);
    EXPECT_EQ(cell(table, 1, 0), u"2000年"_s);
    EXPECT_EQ(cell(table, 1, 3), u"雨"_s);
    EXPECT_EQ(cell(table, 1, 4), u"二千年"_s);
    EXPECT_EQ(cell(table, 1, 5), u"昔の本文\n続き"_s);

    // A click on a row reads that day; the whole body shows below.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(1, 4)).center());
    EXPECT_EQ(window->selectedDate(), u"2000/06/14"_s);
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), u"二千年"_s);
    EXPECT_EQ(control<QPlainTextEdit>("Text1")->toPlainText(), u"昔の本文\n続き"_s);
    EXPECT_TRUE(same->findChild<QPlainTextEdit*>(u"SameDayWhole"_s)
                    ->toPlainText()
                    .endsWith(u"昔の本文\n続き"_s));

    // Saved with a new title: the row shows it without being asked.
    control<QLineEdit>("Text2")->setText(u"書き直した"_s);
    prompts.answer(Button::Yes); // overwrite
    prompts.answer(Button::No);  // no calendar page
    ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    ASSERT_TRUE(waitFor(same, &SameDayWindow::rowsShown));
    EXPECT_EQ(cell(table, 1, 4), u"書き直した"_s);

    // Era years when chosen: the rows show them at once.
    openSettings();
    control<QCheckBox>("EraDates")->click();
    ASSERT_TRUE(waitFor(same, &SameDayWindow::rowsShown));
    EXPECT_EQ(cell(table, 0, 0), u"2001年\n平成13年"_s);
    EXPECT_EQ(labelText("Label2"), u"平成12年6月14日(水)"_s);

    // It follows the selected day.
    window->setSelectedDate(u"2001/06/15"_s);
    ASSERT_TRUE(waitFor(same, &SameDayWindow::rowsShown));
    EXPECT_EQ(same->day(), u"2001/06/15"_s);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(table, 0, 4), u"翌日"_s);

    // The year highlighted is the one the editor shows: when the editor goes to another year
    // the highlight goes with it, and where that year has no page no year is highlighted.
    auto highlighted = [table] {
        QList<int> rows;
        for (const QModelIndex& index : table->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    };
    window->setSelectedDate(u"2000/06/14"_s);
    ASSERT_TRUE(waitFor(same, &SameDayWindow::rowsShown));
    EXPECT_EQ(highlighted(), QList<int>{1});
    window->setSelectedDate(u"2001/06/14"_s);
    ASSERT_TRUE(waitFor(same, &SameDayWindow::rowsShown));
    EXPECT_EQ(highlighted(), QList<int>{0});
    window->setSelectedDate(u"2002/06/14"_s);
    ASSERT_TRUE(waitFor(same, &SameDayWindow::rowsShown));
    EXPECT_EQ(highlighted(), QList<int>{});
}

// The year view's title gives the era year; a year in which the era changed had both.
TEST(YearWindowTitle, AYearInWhichTheEraChangedNamesBoth) {
    const struct {
        int year;
        bool eraYears;
        const char16_t* title;
    } cases[] = {
        {1989, true, u"1989年（昭和64年・平成元年）"},
        {2019, true, u"2019年（平成31年・令和元年）"},
        {1926, true, u"1926年（大正15年・昭和元年）"},
        {1912, true, u"1912年（明治45年・大正元年）"},
        {2002, true, u"2002年（平成14年）"},
        {1990, true, u"1990年（平成2年）"},
        {1873, true, u"1873年（明治6年）"},
        {1872, true, u"1872年"}, // before the Gregorian calendar: no era year
        {1989, false, u"1989年"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(YearWindow::yearTitle(c.year, c.eraYears), QString::fromUtf16(c.title));
    }
    // The window shows it so.
    YearWindow view(nullptr, QDate(2002, 6, 14));
    LookBackSource source;
    source.eraYears = true;
    view.showYear(1989, source);
    EXPECT_EQ(view.findChild<QLabel*>(u"YearHeading"_s)->text(), u"1989年（昭和64年・平成元年）"_s);
}

// Each day of the year view stands under its weekday: Sundays in the first column, under 日,
// Saturdays in the last, and a month that starts on a Sunday starts in its first week.
TEST(YearGridCells, EachDayStandsUnderItsWeekday) {
    YearGrid grid(QDate(2002, 6, 14));
    grid.resize(640, 500);
    grid.setYear(2002, {}, false);
    // The columns of a month: the left edges of its days, leftmost first.
    auto columnsOf = [&grid](int month) {
        QList<int> lefts;
        for (QDate d(2002, month, 1); d.month() == month; d = d.addDays(1))
            if (!lefts.contains(grid.cellRect(d).left()))
                lefts.append(grid.cellRect(d).left());
        std::sort(lefts.begin(), lefts.end());
        return lefts;
    };
    const struct {
        QDate day;
        int column; // 0 under 日 … 6 under 土
    } cases[] = {
        {QDate(2002, 6, 16), 0}, // a Sunday
        {QDate(2002, 6, 15), 6}, // a Saturday
        {QDate(2002, 9, 1), 0},  // the month starts on a Sunday
        {QDate(2002, 3, 31), 0}, // a Sunday at a month's end
        {QDate(2002, 12, 25), 3}, {QDate(2002, 1, 1), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(u"yyyy/MM/dd"_s).toStdString());
        const QList<int> columns = columnsOf(c.day.month());
        ASSERT_EQ(columns.size(), 7);
        EXPECT_EQ(grid.cellRect(c.day).left(), columns[c.column]);
        EXPECT_EQ(c.day.dayOfWeek() % 7, c.column); // the table itself is right
    }
    // The first of a month starting on Sunday is in the month's first week.
    int top = INT_MAX;
    for (QDate d(2002, 9, 1); d.month() == 9; d = d.addDays(1))
        top = std::min(top, grid.cellRect(d).top());
    EXPECT_EQ(grid.cellRect(QDate(2002, 9, 1)).top(), top);
    EXPECT_EQ(grid.cellRect(QDate(2002, 9, 7)).top(), top);
    EXPECT_GT(grid.cellRect(QDate(2002, 9, 8)).top(), top);
}

TEST_F(LookBackTest, TheYearShadedByWhatWasWrittenWithItsFiguresAndAClickOpensTheDay) {
    writeDay(diaryDir, u"2002/01/31"_s, u"月末"_s, u"あいうえお"_s);    // 2 + 5
    writeDay(diaryDir, u"2002/02/01"_s, u"月初"_s, QString(40, u'字')); // 2 + 40: the most
    writeDay(diaryDir, u"2002/06/13"_s, u""_s, u"昨日"_s);              // 2
    writeDay(diaryDir, u"2001/12/31"_s, u"去年"_s, u"前の年"_s);
    window->show();
    QApplication::setActiveWindow(window.get());
    control("Text1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D,
                    Qt::ControlModifier | Qt::ShiftModifier);
    YearWindow* year = window->yearWindow();
    ASSERT_NE(year, nullptr);
    ASSERT_TRUE(waitFor(year, &YearWindow::yearShown));
    EXPECT_EQ(year->year(), 2002);
    YearGrid* grid = year->grid();
    EXPECT_EQ(grid->shadeOf(QDate(2002, 2, 1)), 4);
    EXPECT_EQ(grid->shadeOf(QDate(2002, 1, 31)), 1); // 7 of 42
    EXPECT_EQ(grid->shadeOf(QDate(2002, 6, 13)), 1);
    EXPECT_EQ(grid->shadeOf(QDate(2002, 6, 12)), 0);
    EXPECT_EQ(grid->toolTipOf(QDate(2002, 1, 31)), u"2002/01/31 (木)\n月末\n文字数 7"_s);
    EXPECT_EQ(grid->toolTipOf(QDate(2002, 6, 13)),
              u"2002/06/13 (木)\n（タイトルなし）\n文字数 2"_s);
    EXPECT_EQ(grid->toolTipOf(QDate(2002, 1, 1)), u"2002/01/01 (火) 元日\n（日記なし）"_s);
    // The figures: a run across the end of January, and one reaching yesterday (today is
    // 2002/06/14 and not written yet).
    const QString figures = year->figures()->text();
    EXPECT_TRUE(figures.contains(u"書いた日\n  3日"_s)) << figures.toStdString();
    EXPECT_TRUE(figures.contains(u"文字数\n  51"_s)) << figures.toStdString();
    EXPECT_TRUE(figures.contains(u"最長連続\n  2日"_s)) << figures.toStdString();
    EXPECT_TRUE(figures.contains(u"今の連続\n  1日"_s)) << figures.toStdString();
    EXPECT_TRUE(figures.contains(u"一番書いた月\n  2月（42文字）"_s)) << figures.toStdString();

    // A click on a day opens it in the main window.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(QDate(2002, 1, 31)).center());
    EXPECT_EQ(window->selectedDate(), u"2002/01/31"_s);
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), u"月末"_s);

    // Left goes back a year.
    QTest::keyClick(year, Qt::Key_Left);
    ASSERT_TRUE(waitFor(year, &YearWindow::yearShown));
    EXPECT_EQ(year->year(), 2001);
    EXPECT_EQ(grid->shadeOf(QDate(2001, 12, 31)), 4);
    EXPECT_FALSE(year->figures()->text().contains(u"今の連続"_s)); // not this year
}

TEST_F(LookBackTest, The回顧SquareOffersBothViewsOfTheSelectedDay) {
    writeDay(diaryDir, u"2001/06/14"_s, u"去年"_s, u"一年前"_s);
    window->show();
    QTest::mouseClick(control("Label21_6"), Qt::LeftButton, {}, QPoint(5, 5));
    auto* menu = window->findChild<QMenu*>(u"LookBackMenu"_s);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QAction* sameDay = menu->findChild<QAction*>(u"LookBackSameDay"_s);
    ASSERT_NE(sameDay, nullptr);
    EXPECT_EQ(sameDay->text(), u"連用日記…"_s);
    sameDay->trigger();
    ASSERT_NE(window->sameDayWindow(), nullptr);
    ASSERT_TRUE(waitFor(window->sameDayWindow(), &SameDayWindow::rowsShown));
    EXPECT_EQ(window->sameDayWindow()->table()->rowCount(), 1);
    menu->close();
    QTest::mouseClick(control("Label5_6"), Qt::LeftButton, {}, QPoint(5, 5));
    menu = window->findChild<QMenu*>(u"LookBackMenu"_s);
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>(u"LookBackYear"_s)->trigger();
    ASSERT_NE(window->yearWindow(), nullptr);
    ASSERT_TRUE(waitFor(window->yearWindow(), &YearWindow::yearShown));
    EXPECT_EQ(window->yearWindow()->year(), 2002);
}

TEST_F(LookBackTest, TheStatusBarCountsCharactersAsTypedAndEraYearsAreASetting) {
    auto* count = control<QLabel>("CharacterCount");
    control<QLineEdit>("Text2")->setText(u"𠮷野家"_s);
    control<QPlainTextEdit>("Text1")->setPlainText(u"一行目\n二行目😀"_s);
    QTRY_COMPARE(count->text(), u"文字数 10"_s);
    control<QPlainTextEdit>("Text1")->clear();
    QTRY_COMPARE(count->text(), u"文字数 3"_s);

    EXPECT_EQ(labelText("Label2"), u"2002/06/14"_s);
    openSettings();
    auto* era = control<QCheckBox>("EraDates");
    EXPECT_FALSE(era->isChecked()); // off unless chosen
    era->click();
    EXPECT_EQ(labelText("Label2"), u"平成14年6月14日(金)"_s);
    EXPECT_EQ(window->selectedDate(), u"2002/06/14"_s);
    SearchResultModel results;
    SearchHit hit;
    hit.date = u"2019/05/01"_s;
    hit.title = u"改元"_s;
    hit.matches = 1;
    results.setHits({hit});
    results.setEraYears(true);
    EXPECT_TRUE(results.index(0)
                    .data(SearchResultModel::HeadingRole)
                    .toString()
                    .startsWith(u"令和元年5月1日(水)  改元"_s));
    control<QLineEdit>("Text2")->clear(); // nothing unsaved to ask about
    window->close();
    EXPECT_TRUE(bytes(settingsPath()).contains("\r\nEraDates=1\r\n"));
}
