#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a page file. The diary writes Shift-JIS, and reads every page so, except one
// that says it is UTF-8 (a byte order mark, or "charset=utf-8" in the part before the body
// tag, in any case) and whose bytes are valid UTF-8: a page saved by another editor.
QString PageText(const QByteArray& bytes);

// Whether the page declares UTF-8 as above; the bytes are not checked.
bool DeclaresUtf8(const QByteArray& bytes);

// The page's lines, as the reader takes them: a line ends at CR LF or a lone CR, as the
// diary writes; in a file without any CR (saved by an editor that ends lines with LF only)
// at LF.
QStringList PageLines(const QByteArray& bytes);
