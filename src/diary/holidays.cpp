/*
 * Decides whether a date is a Japanese public holiday and, if so, which one. NationalHoliday
 * handles the fixed and moved holidays alone. It checks the one-off Crown days first, then
 * switches on the month, with a year range for each amendment, nthMonday for the Monday holidays
 * and the formulas for the equinoxes. JapaneseHoliday calls it for the day itself and then for
 * nearby days, so substitute and citizens' holidays are derived only from national holidays.
 */
#include "diary/holidays.h"

namespace {

// The n-th Monday of the month (n from 1).
int nthMonday(int year, int month, int n) {
    // (8 - first) % 7 is the number of days from the 1st to the first Monday. January 2024 begins
    // on a Monday (first 1), so the offset is 0 and the second Monday is 1 + 0 + 7 = 8.
    const int first = QDate(year, month, 1).dayOfWeek(); // Monday 1 .. Sunday 7
    return 1 + (8 - first) % 7 + 7 * (n - 1);
}

const QDate lawStart(1948, 7, 20);
const QDate substituteStart(1973, 4, 12);
const QDate citizensStart(1985, 12, 27);
const QDate newSubstituteRule(2007, 1, 1);

} // namespace

int SpringEquinoxDay(int year) {
    if (year < 1900 || year > 2099)
        return 0;
    // C++ division truncates toward zero, as the formula wants.
    if (year < 1980)
        return int(20.8357 + 0.242194 * (year - 1980) - (year - 1983) / 4);
    // For 2024: 20.8431 + 0.242194 × 44 − 44 / 4 = 20.4996, which the int cast truncates to 20
    // March.
    return int(20.8431 + 0.242194 * (year - 1980) - (year - 1980) / 4);
}

int AutumnEquinoxDay(int year) {
    if (year < 1900 || year > 2099)
        return 0;
    if (year < 1980)
        return int(23.2588 + 0.242194 * (year - 1980) - (year - 1983) / 4);
    // For 2024: 23.2488 + 10.6565 − 11 = 22.9053, so 22 September.
    return int(23.2488 + 0.242194 * (year - 1980) - (year - 1980) / 4);
}

QString NationalHoliday(const QDate& d) {
    // Every rule below relies on this bound, so days with no year test, such as 3 and 23 November,
    // need nothing more.
    if (!d.isValid() || d < lawStart)
        return {};
    const int y = d.year(), m = d.month(), day = d.day();

    // The Crown's ceremonies, each a day off by a law of its own.
    if (d == QDate(1959, 4, 10))
        return QStringLiteral("皇太子明仁親王の結婚の儀");
    if (d == QDate(1989, 2, 24))
        return QStringLiteral("昭和天皇の大喪の礼");
    if (d == QDate(1990, 11, 12))
        return QStringLiteral("即位礼正殿の儀");
    if (d == QDate(1993, 6, 9))
        return QStringLiteral("皇太子徳仁親王の結婚の儀");
    if (d == QDate(2019, 5, 1))
        return QStringLiteral("天皇の即位の日");
    if (d == QDate(2019, 10, 22))
        return QStringLiteral("即位礼正殿の儀");

    // The one-off days have already returned by this point, before any rule of the month is tried.
    switch (m) {
    case 1:
        if (day == 1 && y >= 1949)
            return QStringLiteral("元日");
        if (y >= 1949 && y <= 1999 && day == 15)
            return QStringLiteral("成人の日");
        if (y >= 2000 && day == nthMonday(y, 1, 2))
            return QStringLiteral("成人の日");
        break;
    case 2:
        if (day == 11 && y >= 1967)
            return QStringLiteral("建国記念の日");
        if (day == 23 && y >= 2020)
            return QStringLiteral("天皇誕生日");
        break;
    case 3:
        if (y >= 1949 && day == SpringEquinoxDay(y))
            return QStringLiteral("春分の日");
        break;
    case 4:
        if (day == 29) {
            if (y >= 1949 && y <= 1988)
                return QStringLiteral("天皇誕生日");
            if (y >= 1989 && y <= 2006)
                return QStringLiteral("みどりの日");
            if (y >= 2007)
                return QStringLiteral("昭和の日");
        }
        break;
    case 5:
        if (day == 3 && y >= 1949)
            return QStringLiteral("憲法記念日");
        if (day == 4 && y >= 2007)
            return QStringLiteral("みどりの日");
        if (day == 5 && y >= 1949)
            return QStringLiteral("こどもの日");
        break;
    case 7:
        // In 2020 and 2021, 海の日 and スポーツの日 stood on fixed days of their own. Those years are
        // caught here and excluded from the general rules that follow.
        if (y == 2020 && (day == 23 || day == 24))
            return day == 23 ? QStringLiteral("海の日") : QStringLiteral("スポーツの日");
        if (y == 2021 && (day == 22 || day == 23))
            return day == 22 ? QStringLiteral("海の日") : QStringLiteral("スポーツの日");
        if (y >= 1996 && y <= 2002 && day == 20)
            return QStringLiteral("海の日");
        if (y >= 2003 && y != 2020 && y != 2021 && day == nthMonday(y, 7, 3))
            return QStringLiteral("海の日");
        break;
    case 8:
        if ((y == 2020 && day == 10) || (y == 2021 && day == 8))
            return QStringLiteral("山の日");
        if (y >= 2016 && y != 2020 && y != 2021 && day == 11)
            return QStringLiteral("山の日");
        break;
    case 9:
        if (y >= 1966 && y <= 2002 && day == 15)
            return QStringLiteral("敬老の日");
        if (y >= 2003 && day == nthMonday(y, 9, 3))
            return QStringLiteral("敬老の日");
        // Only the law's start bounds this rule; outside 1900-2099 the formula gives 0, which
        // matches no day.
        if (day == AutumnEquinoxDay(y))
            return QStringLiteral("秋分の日");
        break;
    case 10:
        if (y >= 1966 && y <= 1999 && day == 10)
            return QStringLiteral("体育の日");
        if (y >= 2000 && y <= 2019 && day == nthMonday(y, 10, 2))
            return QStringLiteral("体育の日");
        // 2020 and 2021 fall into neither range, because their スポーツの日 is in July.
        if (y >= 2022 && day == nthMonday(y, 10, 2))
            return QStringLiteral("スポーツの日");
        break;
    case 11:
        if (day == 3)
            return QStringLiteral("文化の日");
        if (day == 23)
            return QStringLiteral("勤労感謝の日");
        break;
    case 12:
        if (day == 23 && y >= 1989 && y <= 2018)
            return QStringLiteral("天皇誕生日");
        break;
    default:
        break;
    }
    return {};
}

QString JapaneseHoliday(const QDate& d) {
    const QString national = NationalHoliday(d);
    // A national holiday takes precedence over the derived kinds, and an invalid date stops here
    // with the empty text.
    if (!national.isEmpty() || !d.isValid())
        return national;
    // 振替休日: a holiday on a Sunday gives the next day off; from 2007 the next day that
    // is no holiday itself.
    if (d >= substituteStart) {
        // Before 2007, only the day right after a Sunday holiday is substituted.
        if (d < newSubstituteRule) {
            const QDate before = d.addDays(-1);
            if (before.dayOfWeek() == 7 && !NationalHoliday(before).isEmpty())
                return QStringLiteral("振替休日");
        } else {
            // From 2007 the walk goes back over consecutive national holidays and finds a
            // substitute if any of them is a Sunday. In 2015, 3 May was a Sunday, so 6 May, after
            // 5 and 4 May, is 振替休日.
            for (QDate before = d.addDays(-1); !NationalHoliday(before).isEmpty();
                 before = before.addDays(-1)) {
                if (before.dayOfWeek() == 7)
                    return QStringLiteral("振替休日");
            }
        }
    }
    // 国民の休日: a day between two national holidays; before 2007 not a Sunday nor a
    // substitute holiday (which was decided above).
    if (d >= citizensStart && !NationalHoliday(d.addDays(-1)).isEmpty() &&
        !NationalHoliday(d.addDays(1)).isEmpty() && (d >= newSubstituteRule || d.dayOfWeek() != 7))
        return QStringLiteral("国民の休日");
    return {};
}
