#include "diary/lookback.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CharacterCount, EveryCodePointButLineBreaksAlikeFromTextAndFromUtf8) {
    const struct {
        QString text;
        int count;
    } rows[] = {
        {u""_s, 0},
        {u"あいう"_s, 3},
        {u"漢字とカナ"_s, 5},
        {u"𠮷野家"_s, 3},           // a surrogate pair is one character
        {u"😀👍"_s, 2},               // emoji outside the BMP
        {u"一行目\r\n二行目"_s, 6}, // CR LF not counted
        {u"a\rb\nc"_s, 3},          // nor a lone CR or LF
        {u"\tタブ 空白　"_s, 7},    // tabs and spaces are characters
        {u"ｶﾞｯｺｳ"_s, 5},            // half-width kana as typed
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CharacterCount(row.text), row.count) << row.text.toStdString();
        const QByteArray utf8 = row.text.toUtf8();
        EXPECT_EQ(CharacterCountUtf8(utf8.constData(), utf8.size()), row.count)
            << row.text.toStdString();
    }
}

TEST(OnThisDay, TheSameMonthAndDayAndOnTheTwentyEighthOfACommonYearTheTwentyNinth) {
    EXPECT_TRUE(OnThisDay(20200314, 3, 14, 2026));
    EXPECT_FALSE(OnThisDay(20200315, 3, 14, 2026));
    EXPECT_FALSE(OnThisDay(20200414, 3, 14, 2026));
    EXPECT_TRUE(OnThisDay(20240229, 2, 28, 2026));  // 2026 has no 29th
    EXPECT_FALSE(OnThisDay(20240229, 2, 28, 2028)); // 2028 has its own
    EXPECT_FALSE(OnThisDay(20240229, 2, 28, 2000)); // a leap century
    EXPECT_TRUE(OnThisDay(20240229, 2, 28, 1900));  // not a leap year
    EXPECT_TRUE(OnThisDay(20240229, 2, 29, 2024));
    EXPECT_FALSE(OnThisDay(20240228, 2, 29, 2024));
    EXPECT_FALSE(OnThisDay(20240301, 2, 28, 2026));
}

TEST(YearFigures, RunsAcrossMonthEndsStopAtTheYearAndTheCurrentRunReachesToday) {
    std::map<quint32, int> days{
        {20241231, 9}, // the year before: not counted, and no run into 2025
        {20250101, 5},  {20250131, 1}, {20250201, 2}, {20250202, 3}, // runs of 1 and 3
        {20250610, 40},                                              // the month written most
        {20251229, 1},  {20251230, 1}, {20251231, 1}, {20260101, 7}, // 3 in 2025
    };
    YearFigures f = FiguresOfYear(2025, days, QDate(2026, 12, 14));
    EXPECT_EQ(f.days, 8);
    EXPECT_EQ(f.characters, 54);
    EXPECT_EQ(f.longestRun, 3);
    EXPECT_EQ(f.currentRun, 0); // today is in another year
    EXPECT_EQ(f.busiestMonth, 6);
    EXPECT_EQ(f.monthDays[0], 2);
    EXPECT_EQ(f.monthCharacters[1], 5);
    EXPECT_EQ(f.monthDays[11], 3);

    // A run of four across the end of February in a leap year, reaching yesterday.
    days = {{20240227, 1}, {20240228, 1}, {20240229, 1}, {20240301, 1}, {20240310, 1}};
    f = FiguresOfYear(2024, days, QDate(2024, 3, 2));
    EXPECT_EQ(f.longestRun, 4);
    EXPECT_EQ(f.currentRun, 4); // today not written yet: the run to yesterday still stands
    f = FiguresOfYear(2024, days, QDate(2024, 3, 3));
    EXPECT_EQ(f.currentRun, 0);
    f = FiguresOfYear(2024, days, QDate(2024, 3, 10));
    EXPECT_EQ(f.currentRun, 1);

    f = FiguresOfYear(2023, days, QDate(2023, 5, 5));
    EXPECT_EQ(f.days, 0);
    EXPECT_EQ(f.characters, 0);
    EXPECT_EQ(f.longestRun, 0);
    EXPECT_EQ(f.busiestMonth, 0);
}

TEST(YearShade, FiveShadesFromNoneToTheYearsMost) {
    EXPECT_EQ(ShadeOf(false, 0, 100), 0);
    EXPECT_EQ(ShadeOf(true, 0, 100), 1); // a page with nothing in it still shows
    EXPECT_EQ(ShadeOf(true, 1, 100), 1);
    EXPECT_EQ(ShadeOf(true, 25, 100), 1);
    EXPECT_EQ(ShadeOf(true, 26, 100), 2);
    EXPECT_EQ(ShadeOf(true, 50, 100), 2);
    EXPECT_EQ(ShadeOf(true, 75, 100), 3);
    EXPECT_EQ(ShadeOf(true, 76, 100), 4);
    EXPECT_EQ(ShadeOf(true, 100, 100), 4);
}
