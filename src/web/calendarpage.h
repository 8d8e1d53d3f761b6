#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// The month calendar page: a table of the month's days, each day that has a page linking it,
// with arrows to the neighbouring months' calendar pages where those exist. Pure: the two
// existence tests are asked, nothing is read or written. The text has no final CR LF.
//
// year: four digits; month: two digits; pageExtension: as the frame name gives it;
// backColor: 0x00BBGGRR. dayPageExists gets day numbers 1..n of this month;
// calendarPageExists gets the neighbouring month as a plain decimal year and a two-digit month.
QString CalendarPageWriter(
    const QString& year, const QString& month, const QString& pageExtension, quint32 backColor,
    const std::function<bool(int day)>& dayPageExists,
    const std::function<bool(const QString& year, const QString& month)>& calendarPageExists);
