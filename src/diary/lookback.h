#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <array>
#include <map>

// Looking back across the years: how much was written (文字数), which pages stand on "this
// day" in other years, and the figures of a year.

// 文字数: every code point of the text except line breaks (CR, LF); a surrogate pair is one.
int CharacterCount(QStringView text);
// The same of UTF-8 bytes, as the search index keeps the texts.
int CharacterCountUtf8(const char* bytes, qsizetype size);

// Whether a page of the day (month, day) belongs on "this day" (thisMonth, thisDay) seen from
// a year: the same month and day, and on 28 February of a year without a 29th, the pages of
// 29 February too. Dates as yyyymmdd numbers.
bool OnThisDay(quint32 date, int thisMonth, int thisDay, int seenFromYear);

// The figures of one year, from the 文字数 of each day with a page in it (yyyymmdd → 文字数).
struct YearFigures {
    int days = 0;          // days with a page
    qint64 characters = 0; // 文字数 of them all
    int longestRun = 0;    // most consecutive days with a page, within the year
    int currentRun = 0;    // the run that reaches today (or yesterday); 0 outside today's year
    int busiestMonth = 0;  // 1-12, the month with the most 文字数; 0 with no pages
    std::array<int, 12> monthDays{};
    std::array<qint64, 12> monthCharacters{};
};
YearFigures FiguresOfYear(int year, const std::map<quint32, int>& charactersByDate,
                          const QDate& today);

// The shade of a day in the year view, 0 (no page) to 4 (as much as the year's most).
int ShadeOf(bool hasPage, int characters, int mostInYear);

inline quint32 DateNumber(const QDate& d) {
    return quint32(d.year() * 10000 + d.month() * 100 + d.day());
}
inline QDate DateOfNumber(quint32 n) {
    return QDate(int(n / 10000), int(n / 100 % 100), int(n % 100));
}
// "YYYY/MM/DD" of a yyyymmdd number.
inline QString DateTextOf(quint32 n) {
    return QStringLiteral("%1/%2/%3")
        .arg(n / 10000, 4, 10, QLatin1Char('0'))
        .arg(n / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(n % 100, 2, 10, QLatin1Char('0'));
}
