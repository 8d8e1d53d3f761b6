#pragma once

// Gregorian calendar arithmetic shared by the calendar panel and the month calendar page, so
// the two always agree on where a month starts and how long it is.

// Divisible by 4, except centuries not divisible by 400.
bool isLeapYear(int year);
// Number of days of month 1..12; 31 for a month outside that range.
int daysInMonth(int year, int month);
// Weekday of the first day of the month, Sunday 0 to Saturday 6; 0 for a month outside 1..12.
int firstWeekdayOfMonth(int year, int month);
