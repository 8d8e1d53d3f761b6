#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Dates with era years (和暦), as a Japanese diary prints them: 令和8年12月13日(日).
// The eras are a table in era.cpp, one line per era, read by every part that prints one.

struct EraYear {
    QString era; // 明治, 大正, 昭和, 平成, 令和
    int year;    // 1 for the era's first year
};

// The era in force on that date and its year; nothing before 1873-01-01, the day Japan took
// up the Gregorian calendar, where no era year is given.
std::optional<EraYear> EraOf(const QDate& date);

// "令和8年", "令和元年"; the Western year and "年" where there is no era year.
QString EraYearText(const QDate& date);

// The date with its era year, month, day and weekday: "令和8年12月13日(日)".
QString EraDateText(const QDate& date);

// A date as the lists show it: "2026/12/13 (日)", or EraDateText when era years are chosen.
QString ShownDate(const QDate& date, bool eraYears);

// The weekday's one-character name, 月 to 日; empty for an invalid date.
QString WeekdayName(const QDate& date);
