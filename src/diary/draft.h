#pragma once

#include "diary/daypage.h"

#include <QStringList>
#include <optional>

// The unsaved entry kept beside the program while it is being written, so that a crash or a
// kill loses nothing: "draft.sav" in the program folder, a text file like every other.
inline constexpr char DraftFileName[] = "draft.sav";

// The draft's text: a first line that names the format, date, weather, photo and title
// lines, then "body" and the body's lines.
QString DraftText(const DiaryEntry& entry);
// The entry of a draft file's lines; nothing when they are not a draft of ours or its date
// is not a day of the calendar.
std::optional<DiaryEntry> ParseDraft(const QStringList& lines);

// The photo's name, empty for none ("False", as pages and settings keep it).
QString PhotoOrNone(const QString& photo);

// Whether two entries hold the same title, body, weather and photo (a photo of "False" is
// none); the date is not compared.
bool SameEntryContent(const DiaryEntry& a, const DiaryEntry& b);
