#include "diary/calendarmath.h"

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    switch (month) {
    case 2:
        return isLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

int firstWeekdayOfMonth(int year, int month) {
    if (month < 1 || month > 12)
        return 0;
    // Sakamoto's method on the proleptic Gregorian calendar; the year is shifted so that
    // January and February count as months of the previous year.
    static constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = month < 3 ? year - 1 : year;
    // Weekdays repeat every 400 years; moving up keeps the divisions away from negatives.
    if (y < 0)
        y += 400 * (-y / 400 + 1);
    return (y + y / 4 - y / 100 + y / 400 + offsets[month - 1] + 1) % 7;
}
