#pragma once

#include <functional>

#include <QList>
#include <QPair>
#include <QString>

// The INI-style settings file: Shift-JIS, CR LF, one "[Section]" header line per section and
// one "key=value" line per setting.
//
// Reading rules, as a profile reader applies them:
// - A header is a line whose first non-blank character is "[" and that holds a "]"; the
//   name is the text between "[" and the last "]", without blanks at its ends. A key line is
//   any other line holding "="; its key is the text before the first "=", its value the text
//   after it, each without blanks (spaces, tabs) at both ends. Every other line (blank lines,
//   comments) is ignored, and so are key lines before the first header.
// - Section and key names match without regard to letter case (ASCII and beyond).
// - Only the first section of a name counts; a later section of the same name is ignored
//   by reads and writes alike. Within it, the first line of a key counts.
// - Lines end at CR LF, a lone CR or a lone LF: a value never holds a line break, and a file
//   edited with an editor that writes bare LF still reads right.
// - Values are read whole, however long; characters outside CP932 are stored as "&#N;" and
//   come back as they were.

// One value: defaultValue when the file, the section or the key is missing; a key that is
// present with an empty value gives "".
QString ReadSetting(const QString& file, const QString& section, const QString& key,
                    const QString& defaultValue);

// The same, on the text of a settings file already read.
QString ReadSettingFromText(const QString& text, const QString& section, const QString& key,
                            const QString& defaultValue);

// Writes one value. Creates the file and the section when they are missing (a new section
// goes at the end of the file). A present key keeps its line and spelling, and the text after
// "=" becomes the value; a missing key is added as "key=value" right after the last key line
// of the section, so blank lines and comments that end the section keep separating it from
// the next one. Every other line stays as it was; the whole file is written again in one
// atomic step, with CR LF line ends. A value is cut at its first line break, which would
// otherwise start a line of its own. Returns false, leaving the file as it was, when the file
// exists but cannot be read, or cannot be written.
bool WriteSetting(const QString& file, const QString& section, const QString& key,
                  const QString& value);

// The same as WriteSetting for each pair in order, with one read and one write.
bool WriteSettings(const QString& file, const QString& section,
                   const QList<QPair<QString, QString>>& values, QString* error = nullptr);

// Converts the previous version's "kovrane3.ini" in programDir into "kovrane4.ini", but only
// when there is no "kovrane4.ini" yet: a current file is what the program goes on with, and
// the old file beside it stays untouched and unmentioned. Otherwise writes "[Kovrane4]", an empty
// line and every line of the old file but its first (its old header), then removes the old file.
// The new file is written completely before the old one goes, so a failure at any point leaves one
// whole settings file; failures are passed over. announce runs first, once, when there is an old
// file to take up (start-up tells the user there). Returns true when the old file was taken up.
bool MigrateOldSettings(const QString& programDir, const std::function<void()>& announce = {});

// Hidden files have no attribute on Linux, and a leading dot would rename the file; the
// migrated settings file and the topic file are marked through this, which does nothing.
void SetHidden(const QString& path);
