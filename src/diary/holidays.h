#pragma once

#include <QDate>
#include <QString>

// Japan's public holidays as the law has set them since 20 July 1948: the national holidays
// (国民の祝日) with the moves of each amendment, the one-off days off of the Crown
// ceremonies, substitute holidays (振替休日, from 12 April 1973) and citizens' holidays
// (国民の休日, between two holidays, from 27 December 1985). 春分の日 and 秋分の日 come
// from the usual formula for 1900-2099, and are left out beyond it. The name of the
// holiday, or an empty text for any other day (and for an invalid date).
QString JapaneseHoliday(const QDate& date);

// The national holiday of the day alone, without substitute and citizens' holidays.
QString NationalHoliday(const QDate& date);

// The day of March (spring) or September (autumn) of the equinox day; 0 outside 1900-2099.
int SpringEquinoxDay(int year);
int AutumnEquinoxDay(int year);
