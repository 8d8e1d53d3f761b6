#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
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
// The same lines, each handed to visit in turn as a view into text.
void forEachLine(QStringView text, const std::function<void(QStringView line)>& visit,
                 LoneLineFeed lineFeed = LoneLineFeed::StaysInLine);

// The file's bytes, or nothing when it cannot be read.
std::optional<QByteArray> readBytes(const QString& path);
// All lines of a file, or nothing when it cannot be read.
std::optional<QStringList> readLines(const QString& path);
// The whole file as text, or nothing when it cannot be read.
std::optional<QString> readText(const QString& path);

// Writes text followed by one CR LF, replacing the file in one step: a failed write
// (full disk, missing folder, read-only file) leaves the old file as it was. On failure,
// error (when given) says why, in Japanese.
bool writeText(const QString& path, const QString& text, QString* error = nullptr);

// Replaces the file with exactly these bytes, or leaves it byte for byte as it was. A file
// without write permission is refused, never replaced; a symbolic link stays a link, and the
// file it leads to is the one replaced. The bytes go to a new file beside that file, are flushed
// and synced, checked for their length and only then renamed over the old file; the folder is
// synced after. Every step's error is checked, so a full disk is a failure and never an empty file.
// On failure, error (when given) says why, in Japanese. Derived files that are rebuilt when lost or
// damaged (the search index) skip the syncs: replaced whole or not at all, but after a crash
// perhaps not there.
enum class Durability { Synced, Cache };
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                Durability durability = Durability::Synced);

// The steps of writeBytes, for tests that make one of them fail.
// Sync and SyncFolder are steps only of a synced write; a failing SyncFolder fails nothing,
// the file being in place by then.
enum class WriteStep { Create, Write, Sync, Close, Rename, SyncFolder };
// Called before each step; a non-zero result is taken as that step's errno. Tests only.
using WriteFault = int (*)(WriteStep step, const QString& path);
void setWriteFaultForTesting(WriteFault fault);

// Why a file operation failed, in words for the user, from an errno value.
QString reasonFor(int errorNumber);

} // namespace textfile
