#pragma once

#include <QString>

// The frame page, the site's index: a narrow left frame with one month's calendar page and a
// right frame "header2" in which the calendar's day links open. Pure; the text has no final
// CR LF. The title goes in as typed, without escaping.
QString FramePageWriter(const QString& title, const QString& year, const QString& month,
                        const QString& pageExtension);
