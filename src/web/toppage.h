#pragma once

#include <QString>

// The page the frame page's right frame opens first, "Diary_Top" in the "Diary" folder, for a
// site that has none of its own yet: the frame title as its heading and a line that points
// the reader at the calendar. The site's owner may replace it; an existing one is never
// written over. Pure; the text has no final CR LF. The title is escaped: it is shown as text.
QString TopPageWriter(const QString& title);
