#include "diary/era.h"

#include <iterator>

namespace {

struct Era {
    const char16_t* name;
    int firstYear; // the Western year of the era's first year (元年)
    int fromYear, fromMonth, fromDay;
};

// One line per era, oldest first: its name, its first year, the day it is counted from.
// 明治 began in 1868, but era years are given from the day the Gregorian calendar was taken
// up, 1873-01-01 (明治6年).
constexpr Era kEras[] = {
    {u"明治", 1868, 1873, 1, 1}, {u"大正", 1912, 1912, 7, 30}, {u"昭和", 1926, 1926, 12, 25},
    {u"平成", 1989, 1989, 1, 8}, {u"令和", 2019, 2019, 5, 1},
};

} // namespace

std::optional<EraYear> EraOf(const QDate& date) {
    if (!date.isValid())
        return std::nullopt;
    for (auto era = std::rbegin(kEras); era != std::rend(kEras); ++era) {
        if (date >= QDate(era->fromYear, era->fromMonth, era->fromDay))
            return EraYear{QString::fromUtf16(era->name), date.year() - era->firstYear + 1};
    }
    return std::nullopt;
}

QString EraYearText(const QDate& date) {
    const auto era = EraOf(date);
    if (!era)
        return QString::number(date.year()) + u'年';
    return era->era + (era->year == 1 ? QStringLiteral("元") : QString::number(era->year)) + u'年';
}

QString WeekdayName(const QDate& date) {
    static constexpr char16_t kWeekdays[] = u"月火水木金土日";
    return date.isValid() ? QString(QChar(kWeekdays[date.dayOfWeek() - 1])) : QString();
}

QString EraDateText(const QDate& date) {
    return EraYearText(date) + QString::number(date.month()) + u'月' + QString::number(date.day()) +
           QStringLiteral("日(") + WeekdayName(date) + u')';
}

QString ShownDate(const QDate& date, bool eraYears) {
    if (eraYears)
        return EraDateText(date);
    return date.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" (") + WeekdayName(date) +
           u')';
}
