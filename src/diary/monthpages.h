#pragma once

#include "diary/folderlayout.h"

#include <bitset>

// Which days of a month have a day page, looked up afresh on every call: the calendar runs
// this on every pointer move, and a page made or removed by any means shows at the next.
// Bit d is set when the page of day d (1 to lastDay) is a plain file. An unreadable or
// missing month folder gives no pages.
std::bitset<32> DaysWithPages(const QString& root, const QString& year, const QString& month,
                              const QString& ext, int lastDay);
