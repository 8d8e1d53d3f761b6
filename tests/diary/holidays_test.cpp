/*
 * Checks the Japanese holiday calendar in three ways. First, whole years are listed day by day and
 * compared with full expected lists. Second, single days around the start and end of each rule are
 * checked. Third, the equinox day formulas are checked on their own. An empty name always means
 * the day is no holiday, and an invalid date is expected to give that empty name too.
 */
#include "diary/holidays.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every holiday of a year as "MM/DD name".
QStringList holidaysOf(int year) {
    // Each entry is formatted "MM/dd name", so the lists stay in calendar order and compare as a
    // whole.
    QStringList out;
    // The loop stops once addDays carries the date into the next year, so a leap year is walked
    // for 366 days.
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
        const QString name = JapaneseHoliday(d);
        if (!name.isEmpty())
            out.append(d.toString(u"MM/dd "_s) + name);
    }
    return out;
}

} // namespace

// Comparing whole lists fails on any extra, missing or renamed holiday, not just on the days
// named. The chosen years show substitute days, single days between two holidays, the one-off days
// in 1989 and 2019, the moved days of 2020 and 2021, and a September day between 敬老の日 and 秋分の日 in
// 2026.
TEST(JapaneseHoliday, WholeYears) {
    const std::map<int, QStringList> years = {
        {1973,
         {u"01/01 元日"_s, u"01/15 成人の日"_s, u"02/11 建国記念の日"_s, u"03/21 春分の日"_s,
          u"04/29 天皇誕生日"_s, u"04/30 振替休日"_s, u"05/03 憲法記念日"_s, u"05/05 こどもの日"_s,
          u"09/15 敬老の日"_s, u"09/23 秋分の日"_s, u"09/24 振替休日"_s, u"10/10 体育の日"_s,
          u"11/03 文化の日"_s, u"11/23 勤労感謝の日"_s}},
        {1989,
         {u"01/01 元日"_s, u"01/02 振替休日"_s, u"01/15 成人の日"_s, u"01/16 振替休日"_s,
          u"02/11 建国記念の日"_s, u"02/24 昭和天皇の大喪の礼"_s, u"03/21 春分の日"_s,
          u"04/29 みどりの日"_s, u"05/03 憲法記念日"_s, u"05/04 国民の休日"_s,
          u"05/05 こどもの日"_s, u"09/15 敬老の日"_s, u"09/23 秋分の日"_s, u"10/10 体育の日"_s,
          u"11/03 文化の日"_s, u"11/23 勤労感謝の日"_s, u"12/23 天皇誕生日"_s}},
        {2007,
         {u"01/01 元日"_s, u"01/08 成人の日"_s, u"02/11 建国記念の日"_s, u"02/12 振替休日"_s,
          u"03/21 春分の日"_s, u"04/29 昭和の日"_s, u"04/30 振替休日"_s, u"05/03 憲法記念日"_s,
          u"05/04 みどりの日"_s, u"05/05 こどもの日"_s, u"07/16 海の日"_s, u"09/17 敬老の日"_s,
          u"09/23 秋分の日"_s, u"09/24 振替休日"_s, u"10/08 体育の日"_s, u"11/03 文化の日"_s,
          u"11/23 勤労感謝の日"_s, u"12/23 天皇誕生日"_s, u"12/24 振替休日"_s}},
        {2019, {u"01/01 元日"_s,           u"01/14 成人の日"_s,   u"02/11 建国記念の日"_s,
                u"03/21 春分の日"_s,       u"04/29 昭和の日"_s,   u"04/30 国民の休日"_s,
                u"05/01 天皇の即位の日"_s, u"05/02 国民の休日"_s, u"05/03 憲法記念日"_s,
                u"05/04 みどりの日"_s,     u"05/05 こどもの日"_s, u"05/06 振替休日"_s,
                u"07/15 海の日"_s,         u"08/11 山の日"_s,     u"08/12 振替休日"_s,
                u"09/16 敬老の日"_s,       u"09/23 秋分の日"_s,   u"10/14 体育の日"_s,
                u"10/22 即位礼正殿の儀"_s, u"11/03 文化の日"_s,   u"11/04 振替休日"_s,
                u"11/23 勤労感謝の日"_s}},
        {2020,
         {u"01/01 元日"_s, u"01/13 成人の日"_s, u"02/11 建国記念の日"_s, u"02/23 天皇誕生日"_s,
          u"02/24 振替休日"_s, u"03/20 春分の日"_s, u"04/29 昭和の日"_s, u"05/03 憲法記念日"_s,
          u"05/04 みどりの日"_s, u"05/05 こどもの日"_s, u"05/06 振替休日"_s, u"07/23 海の日"_s,
          u"07/24 スポーツの日"_s, u"08/10 山の日"_s, u"09/21 敬老の日"_s, u"09/22 秋分の日"_s,
          u"11/03 文化の日"_s, u"11/23 勤労感謝の日"_s}},
        {2021,
         {u"01/01 元日"_s, u"01/11 成人の日"_s, u"02/11 建国記念の日"_s, u"02/23 天皇誕生日"_s,
          u"03/20 春分の日"_s, u"04/29 昭和の日"_s, u"05/03 憲法記念日"_s, u"05/04 みどりの日"_s,
          u"05/05 こどもの日"_s, u"07/22 海の日"_s, u"07/23 スポーツの日"_s, u"08/08 山の日"_s,
          u"08/09 振替休日"_s, u"09/20 敬老の日"_s, u"09/23 秋分の日"_s, u"11/03 文化の日"_s,
          u"11/23 勤労感謝の日"_s}},
        {2026,
         {u"01/01 元日"_s, u"01/12 成人の日"_s, u"02/11 建国記念の日"_s, u"02/23 天皇誕生日"_s,
          u"03/20 春分の日"_s, u"04/29 昭和の日"_s, u"05/03 憲法記念日"_s, u"05/04 みどりの日"_s,
          u"05/05 こどもの日"_s, u"05/06 振替休日"_s, u"07/20 海の日"_s, u"08/11 山の日"_s,
          u"09/21 敬老の日"_s, u"09/22 国民の休日"_s, u"09/23 秋分の日"_s, u"10/12 スポーツの日"_s,
          u"11/03 文化の日"_s, u"11/23 勤労感謝の日"_s}},
    };
    for (const auto& [year, expected] : years)
        EXPECT_EQ(holidaysOf(year), expected) << year;
}

// Each rule has a day just before it starts and a day just after it ends or moves. For example,
// 成人の日 is on 15 January in 1999 but on the second Monday, 10 January, in 2000.
TEST(JapaneseHoliday, EachRuleFromItsFirstToItsLastYear) {
    struct Case {
        QDate date;
        const char* name; // "" for no holiday
    };
    const Case cases[] = {
        {{1947, 11, 3}, ""},         // before the law
        {{1948, 7, 19}, ""},         // the day before it
        {{1948, 9, 23}, "秋分の日"}, // its first holidays
        {{1948, 11, 3}, "文化の日"},
        {{1949, 1, 1}, "元日"},
        {{1959, 4, 10}, "皇太子明仁親王の結婚の儀"},
        {{1965, 9, 15}, ""}, // 敬老の日 and 体育の日 from 1966
        {{1966, 9, 15}, "敬老の日"},
        {{1966, 10, 10}, "体育の日"},
        {{1966, 2, 11}, ""}, // 建国記念の日 from 1967
        {{1967, 2, 11}, "建国記念の日"},
        {{1973, 2, 12}, ""}, // a Sunday holiday before substitutes began
        {{1973, 4, 30}, "振替休日"},
        {{1986, 5, 4}, ""}, // between two holidays, but a Sunday
        {{1987, 5, 4}, "振替休日"},
        {{1988, 5, 4}, "国民の休日"},
        {{1988, 4, 29}, "天皇誕生日"},
        {{1989, 4, 29}, "みどりの日"},
        {{1990, 11, 12}, "即位礼正殿の儀"},
        {{1993, 6, 9}, "皇太子徳仁親王の結婚の儀"},
        {{1995, 7, 20}, ""}, // 海の日 from 1996
        {{1996, 7, 20}, "海の日"},
        {{1999, 1, 15}, "成人の日"}, // a fixed day, then a Monday
        {{2000, 1, 15}, ""},
        {{2000, 1, 10}, "成人の日"},
        {{1999, 10, 10}, "体育の日"},
        {{2000, 10, 9}, "体育の日"},
        {{2002, 7, 20}, "海の日"},
        {{2003, 7, 21}, "海の日"},
        {{2002, 9, 15}, "敬老の日"},
        {{2003, 9, 15}, "敬老の日"}, // the third Monday
        {{2004, 9, 15}, ""},
        {{2006, 4, 29}, "みどりの日"},
        {{2006, 5, 4}, "国民の休日"},
        {{2007, 4, 29}, "昭和の日"},
        {{2007, 5, 4}, "みどりの日"},
        {{2008, 5, 6}, "振替休日"}, // after a run of holidays, from 2007
        {{2015, 8, 11}, ""},        // 山の日 from 2016
        {{2016, 8, 11}, "山の日"},
        {{2018, 12, 23}, "天皇誕生日"},
        {{2019, 12, 23}, ""},
        {{2019, 2, 23}, ""},
        {{2020, 2, 23}, "天皇誕生日"},
        {{2020, 7, 20}, ""}, // the Games moved the days
        {{2020, 10, 12}, ""},
        {{2021, 7, 19}, ""},
        {{2021, 8, 11}, ""},
        {{2022, 7, 18}, "海の日"},
        {{2022, 8, 11}, "山の日"},
        {{2022, 10, 10}, "スポーツの日"},
        {{2009, 9, 22}, "国民の休日"},
        {{2015, 9, 22}, "国民の休日"},
        {{2099, 3, 20}, "春分の日"},
        {{2100, 3, 20}, ""}, // no guess beyond the formula
        {QDate(), ""},
    };
    // An empty name becomes an empty QString, which is what JapaneseHoliday is expected to return
    // for a day with no holiday.
    for (const Case& c : cases)
        EXPECT_EQ(JapaneseHoliday(c.date), QString::fromUtf8(c.name))
            << c.date.toString(u"yyyy/MM/dd"_s).toStdString();
}

// Each row gives a year, its spring equinox day in March and its autumn equinox day in September.
TEST(JapaneseHoliday, EquinoxDaysByTheFormula) {
    // Spring and autumn equinox days of years across the range; the later ones as the
    // National Astronomical Observatory announced them.
    const int table[][3] = {{1900, 21, 23}, {1948, 21, 23}, {1960, 20, 23}, {1979, 21, 24},
                            {1980, 20, 23}, {2000, 20, 23}, {2012, 20, 22}, {2019, 21, 23},
                            {2024, 20, 22}, {2025, 20, 23}, {2026, 20, 23}, {2027, 21, 23},
                            {2099, 20, 23}};
    for (const auto& [year, spring, autumn] : table) {
        EXPECT_EQ(SpringEquinoxDay(year), spring) << year;
        EXPECT_EQ(AutumnEquinoxDay(year), autumn) << year;
    }
    // Outside the formula's years, 1900 to 2099, the day is 0, which is why the 2100 case above
    // finds no 春分の日.
    EXPECT_EQ(SpringEquinoxDay(1899), 0);
    EXPECT_EQ(AutumnEquinoxDay(2100), 0);
}
