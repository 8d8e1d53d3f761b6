/*
 * Counts written characters and derives a year's figures from a map of yyyymmdd numbers to those
 * counts. Because yyyymmdd numbers sort in date order, FiguresOfYear reads one year as a
 * contiguous range of the map.
 */
#include "diary/lookback.h"

#include "diary/calendarmath.h"

#include <algorithm>

int CharacterCount(QStringView text) {
    int n = 0;
    for (const QChar c : text) {
        // Skipping low surrogates counts a surrogate pair once; a pair followed by CR LF counts 1.
        if (c == u'\r' || c == u'\n' || c.isLowSurrogate())
            continue;
        ++n;
    }
    return n;
}

int CharacterCountUtf8(const char* bytes, qsizetype size) {
    int n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Each code point has one byte that is no continuation byte (10xxxxxx).
        if ((b & 0xC0) != 0x80 && b != '\r' && b != '\n')
            ++n;
    }
    return n;
}

bool OnThisDay(quint32 date, int thisMonth, int thisDay, int seenFromYear) {
    const int month = int(date / 100 % 100);
    const int day = int(date % 100);
    if (month == thisMonth && day == thisDay)
        return true;
    // On 28 February 2023, a page of 29 February 2024 shows as well, because 2023 has no 29th.
    return thisMonth == 2 && thisDay == 28 && month == 2 && day == 29 && !isLeapYear(seenFromYear);
}

YearFigures FiguresOfYear(int year, const std::map<quint32, int>& charactersByDate,
                          const QDate& today) {
    YearFigures f;
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    int run = 0;
    QDate previous;
    for (auto it = charactersByDate.lower_bound(DateNumber(first));
         it != charactersByDate.end() && it->first <= DateNumber(last); ++it) {
        const QDate date = DateOfNumber(it->first);
        // A number with no such day, such as 20240230, is left out, and it neither breaks nor
        // extends the run.
        if (!date.isValid())
            continue;
        ++f.days;
        f.characters += it->second;
        f.monthDays[date.month() - 1] += 1;
        f.monthCharacters[date.month() - 1] += it->second;
        run = previous.isValid() && previous.addDays(1) == date ? run + 1 : 1;
        f.longestRun = std::max(f.longestRun, run);
        previous = date;
    }
    // The run that reaches today, or yesterday while today is still to be written.
    if (today.year() == year) {
        // If today has no page the count starts from yesterday. On 1 January that day lies in the
        // previous year, so the run is 0.
        QDate day = charactersByDate.count(DateNumber(today)) ? today : today.addDays(-1);
        while (day.year() == year && charactersByDate.count(DateNumber(day))) {
            ++f.currentRun;
            day = day.addDays(-1);
        }
    }
    qint64 most = -1;
    for (int m = 0; m < 12; ++m) {
        // The strict > keeps the earliest month in a tie, and starting at -1 lets a month with
        // pages but 0 characters still be chosen.
        if (f.monthDays[m] > 0 && f.monthCharacters[m] > most) {
            most = f.monthCharacters[m];
            f.busiestMonth = m + 1;
        }
    }
    return f;
}

int ShadeOf(bool hasPage, int characters, int mostInYear) {
    if (!hasPage)
        return 0;
    if (mostInYear <= 0 || characters <= 0)
        return 1;
    // Rounds 4 × characters / most up: with most 1000, 260 characters give (1040 + 999) / 1000 =
    // 2.
    return std::clamp((4 * characters + mostInYear - 1) / mostInYear, 1, 4);
}
