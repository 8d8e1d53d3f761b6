#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a page file. The diary writes Shift-JIS, and reads every page so, except one
// that says it is UTF-8 (a byte order mark, or "charset=utf-8" in the part before the body
// tag, in any case) and whose bytes are valid UTF-8: a page saved by another editor. A page
// whose bytes are valid UTF-8 holding more than ASCII, and no plausible Shift-JIS, is read as
// UTF-8 whatever its charset says: an editor changed the encoding and not the meta.
QString PageText(const QByteArray& bytes);

// Whether the page declares UTF-8 as above; the bytes are not checked.
bool DeclaresUtf8(const QByteArray& bytes);

// The page's lines, as the reader takes them: a line ends at CR LF, a lone CR or a lone LF,
// so a page whose lines an editor ended in more than one way reads whole. The diary's own
// pages hold no lone LF.
QStringList PageLines(const QByteArray& bytes);
