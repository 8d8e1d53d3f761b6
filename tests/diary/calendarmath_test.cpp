/*
 * Checks the calendar helpers: the leap-year rule, month lengths, and the weekday of a month's
 * first day, numbered 0 for Sunday to 6 for Saturday. The weekday is checked for chosen months and
 * against QDate for every month from 1899 to 2101. Months outside 1 to 12 must give fixed results
 * rather than fail.
 */
#include "diary/calendarmath.h"

#include <QDate>
#include <gtest/gtest.h>

TEST(CalendarMath, LeapYearsFollowTheGregorianRule) {
    struct Case {
        int year;
        bool leap;
    };
    const Case cases[] = {{2000, true},  {2004, true},  {2024, true},  {1600, true},
                          {1900, false}, {2100, false}, {2002, false}, {2023, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(isLeapYear(c.year), c.leap) << c.year;
        // February's length must follow the same rule as isLeapYear, so century years such as 1900
        // get 28 days and 2000 gets 29.
        EXPECT_EQ(daysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
}

TEST(CalendarMath, MonthLengths) {
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(daysInMonth(2002, month), lengths[month - 1]) << month;
}

TEST(CalendarMath, FirstWeekdayOfKnownMonths) {
    struct Case {
        int year, month, weekday;
    };
    const Case cases[] = {
        {2002, 6, 6},  // Saturday
        {2015, 2, 0},  // Sunday
        {2000, 1, 6},  // Saturday
        {1999, 12, 3}, // Wednesday
        {2000, 3, 3},  // after a leap day
        {1, 1, 1},     // 1 January of year 1 is a Monday on the proleptic calendar
        {0, 1, 6},     // year 0 counts back across a leap year
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstWeekdayOfMonth(c.year, c.month), c.weekday) << c.year << '/' << c.month;
}

TEST(CalendarMath, FirstWeekdayAgreesWithQDateOverTwoCenturies) {
    for (int year = 1899; year <= 2101; ++year)
        for (int month = 1; month <= 12; ++month)
            ASSERT_EQ(firstWeekdayOfMonth(year, month), QDate(year, month, 1).dayOfWeek() % 7)
                << year << '/' << month;
}

TEST(CalendarMath, MonthOutsideTheYearFallsBackWithoutFailing) {
    // Months 0 and 13 give weekday 0, and month 13 is taken as 31 days long.
    EXPECT_EQ(firstWeekdayOfMonth(2002, 0), 0);
    EXPECT_EQ(firstWeekdayOfMonth(2002, 13), 0);
    EXPECT_EQ(daysInMonth(2002, 13), 31);
}
