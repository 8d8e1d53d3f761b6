#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Every file the diary reads or writes is Shift-JIS (CP932) with CR LF line ends.
// Characters CP932 cannot hold travel as decimal references "&#N;" so that nothing
// the user typed is lost and browsers still show them.
namespace textfile {

// Text -> CP932 bytes; characters outside CP932 become "&#N;".
QByteArray encode(const QString& text);
// CP932 bytes -> text; "&#N;" is turned back into its character only where CP932
// cannot hold that character. Invalid bytes never fail the decode: a single invalid byte,
// a lead byte without its second byte included, reads as U+001A, an unassigned pair as U+FFFD.
QString decode(const QByteArray& bytes);
// Whether CP932 has a code for this code point that reads back as the same code point.
bool isEncodable(char32_t codePoint);

enum class LoneLineFeed { StaysInLine, EndsLine };

// Cuts text into lines: a line ends at CR LF or at a lone CR; a lone LF stays inside
// its line unless asked otherwise. A break at the very end does not start another line,
// so "a\r\n" is one line and "" none.
QStringList splitLines(const QString& text, LoneLineFeed lineFeed = LoneLineFeed::StaysInLine);

// All lines of a file, or nothing when it cannot be read.
std::optional<QStringList> readLines(const QString& path);
// The whole file as text, or nothing when it cannot be read.
std::optional<QString> readText(const QString& path);

// Writes text followed by one CR LF, replacing the file in one step: a failed write
// (full disk, missing folder, read-only file) leaves the old file as it was. On failure,
// error (when given) says why.
bool writeText(const QString& path, const QString& text, QString* error = nullptr);

} // namespace textfile
