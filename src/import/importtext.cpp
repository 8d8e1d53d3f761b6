/*
 * Turns the markup of other diary programs into plain lines joined by "\r\n", and guesses the
 * encoding of text file bytes. MarkdownToText handles the line-level Markdown rules (fences,
 * quotes, headings, list marks) and passes each line to markdownInline, which gathers image paths
 * and link addresses and drops emphasis signs through dropPairs. RedNotebookToText follows the
 * same path with its own patterns. Both run NormalizeLines on their input and again on their
 * output. DecodeTextFile stands apart and tries byte order marks, then UTF-8, then the better of
 * Shift_JIS and EUC-JP.
 */
#include "import/importtext.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString crlf = QStringLiteral("\r\n");

// Only ASCII characters can match, so a backslash before a full-width sign stays as typed.
bool isAsciiPunct(QChar c) {
    return c.unicode() < 128 && QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").contains(c);
}

// Emphasis and code signs around words, in pairs: "**a**" → "a". A sign standing alone
// (a star in "5 * 3", an underscore inside a name) is no emphasis and stays.
QString dropPairs(QString line, const QString& sign) {
    qsizetype from = 0;
    while (true) {
        const qsizetype open = line.indexOf(sign, from);
        if (open < 0)
            break;
        // A sign at the line's end or followed by a space opens nothing; the search goes on past
        // it.
        const qsizetype after = open + sign.size();
        if (after >= line.size() || line[after].isSpace()) {
            from = after;
            continue;
        }
        // The close is searched from one past the opening, so a pair needs at least one character
        // between its signs.
        const qsizetype close = line.indexOf(sign, after + 1);
        // With no close, or a close after a space, the rest of the line is left as it is.
        if (close < 0 || line[close - 1].isSpace())
            break;
        // The close is removed before the open so that open's index stays valid. For "**a** b":
        // open 0, close 3, giving "a b" and a next search from 1.
        line.remove(close, sign.size());
        line.remove(open, sign.size());
        from = close - sign.size();
    }
    return line;
}

// Markdown's inline part of one line: escapes, emphasis, code, links and images.
QString markdownInline(const QString& line, QStringList* images, QStringList* addresses) {
    QString out;
    out.reserve(line.size());
    // Escaped signs are held aside, as characters of the private use area, so that no rule
    // below reads them as markup; a line holding such characters itself keeps them, and its
    // escapes are undone at the end.
    const bool holdAside = std::none_of(line.cbegin(), line.cend(), [](QChar c) {
        return c.unicode() >= 0xE000 && c.unicode() < 0xF900;
    });
    QList<QChar> escaped;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (holdAside && c == u'\\' && i + 1 < line.size() && isAsciiPunct(line[i + 1]) &&
            escaped.size() < 0x1900) {
            escaped.append(line[i + 1]);
            out += QChar(char16_t(0xE000 + escaped.size() - 1));
            ++i;
        } else {
            out += c;
        }
    }
    static const QRegularExpression image(QStringLiteral("!\\[([^\\]]*)\\]\\(([^)\\s]*)[^)]*\\)"));
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]+)\\]\\(([^)\\s]+)[^)]*\\)"));
    static const QRegularExpression autolink(QStringLiteral("<((?:https?|mailto):[^>\\s]+)>"));
    // Images are collected and removed before links, or "![a](b)" would also match the link
    // pattern as "[a](b)". Anything after the address, such as a title, is dropped with the match.
    for (QRegularExpressionMatchIterator it = image.globalMatch(out); it.hasNext();)
        images->append(it.next().captured(2));
    out.remove(image);
    QString linked;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = link.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        linked += QStringView(out).sliced(last, m.capturedStart() - last);
        linked += m.captured(1);
        if (m.captured(1) != m.captured(2))
            addresses->append(m.captured(2));
        last = m.capturedEnd();
    }
    linked += QStringView(out).sliced(last);
    linked.replace(autolink, QStringLiteral("\\1"));
    // "**" comes before "*" so that bold is not taken apart as two single stars.
    for (const QString& sign : {QStringLiteral("**"), QStringLiteral("__"), QStringLiteral("~~"),
                                QStringLiteral("`"), QStringLiteral("*")})
        linked = dropPairs(linked, sign);
    // Escaped signs back as the signs they are.
    const auto restore = [&](QString& text) {
        if (!holdAside) {
            static const QRegularExpression escape(QStringLiteral("\\\\([!-/:-@\\[-`{-~])"));
            text.replace(escape, QStringLiteral("\\1"));
            return;
        }
        for (QChar& c : text)
            if (c.unicode() >= 0xE000 && c.unicode() < 0xE000 + escaped.size())
                c = escaped[c.unicode() - 0xE000];
    };
    restore(linked);
    // Addresses are restored too, because an escaped sign inside a link's address was held aside
    // like any other.
    for (QString& address : *addresses)
        restore(address);
    return linked;
}

// A list item's mark at the start of a line ("- ", "* ", "+ ") as the dot a reader sees.
QString listDot(const QString& line) {
    // The mark must be followed by a non-space, and indentation is kept: "  - tea" becomes "
    // ・tea".
    static const QRegularExpression item(QStringLiteral("^(\\s*)[-*+] (?=\\S)"));
    QString out = line;
    out.replace(item, QStringLiteral("\\1・"));
    return out;
}

} // namespace

QString NormalizeLines(const QString& text) {
    QString t = text;
    // CR LF is replaced before the lone CR, or each CR LF would become two line ends.
    t.replace(crlf, QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    for (QString& line : lines)
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    return lines.join(crlf);
}

PlainText MarkdownToText(const QString& markdown) {
    PlainText result;
    QStringList out;
    bool fenced = false;
    bool dropEmpty = false;
    static const QRegularExpression heading(QStringLiteral("^ {0,3}#{1,6}\\s+(.*?)(\\s+#+)?\\s*$"));
    static const QRegularExpression fence(QStringLiteral("^ {0,3}(```|~~~)"));
    static const QRegularExpression quote(QStringLiteral("^ {0,3}> ?"));
    // Input is normalised first, so every line split here already lacks its trailing spaces.
    for (QString line : NormalizeLines(markdown).split(crlf)) {
        if (fence.match(line).hasMatch()) {
            // Fence lines are dropped and the text between them kept verbatim; a fence never
            // closed keeps the rest of the text verbatim.
            fenced = !fenced;
            continue;
        }
        if (fenced) {
            out.append(line);
            continue;
        }
        // A hard break's signs at the end of a line: the line break itself is kept.
        if (line.endsWith(u'\\') && !line.endsWith(QStringLiteral("\\\\")))
            line.chop(1);
        // The quote mark is removed before the heading test, so "> ## Day" gives "Day".
        line.remove(quote);
        if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch())
            line = m.captured(1);
        else
            line = listDot(line);
        const qsizetype imagesBefore = result.images.size();
        QStringList addresses;
        line = markdownInline(line, &result.images, &addresses);
        // A line that held only pictures is gone with them, and so is the empty line that
        // set them apart.
        if (result.images.size() > imagesBefore && line.trimmed().isEmpty()) {
            // For "text", "", "![](a.jpg)", "", "more", the picture line is dropped and, since the
            // last line out is empty, the next empty line is skipped too, leaving one blank line.
            dropEmpty = out.isEmpty() || out.last().isEmpty();
            continue;
        }
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (dropEmpty && line.isEmpty())
            continue;
        dropEmpty = false;
        out.append(line);
        // Each link's address goes on its own line after the line that held it.
        out.append(addresses);
    }
    // The joined text is normalised again to drop empty lines left at either end.
    result.text = NormalizeLines(out.join(crlf));
    return result;
}

PlainText RedNotebookToText(const QString& markup) {
    PlainText result;
    QStringList out;
    // The back-reference needs the same count of "=" on both sides: "== Day ==" matches, "== Day
    // =" does not.
    static const QRegularExpression heading(QStringLiteral("^\\s*(=+)\\s*(.*?)\\s*\\1\\s*$"));
    static const QRegularExpression picture(
        QStringLiteral("\\[\"\"(.+?)\"\"(\\.[A-Za-z0-9]+)?\\]"));
    // The lazy words and single non-space address make the last word inside the brackets the
    // address.
    static const QRegularExpression link(QStringLiteral("\\[([^\\[\\]]+?)\\s+(\\S+)\\]"));
    static const QRegularExpression bareLink(QStringLiteral("\\[(\\S+)\\]"));
    for (QString line : NormalizeLines(markup).split(crlf)) {
        if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch())
            line = m.captured(2);
        else
            line = listDot(line);
        const qsizetype imagesBefore = result.images.size();
        for (QRegularExpressionMatchIterator it = picture.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QString path = m.captured(1) + m.captured(2);
            if (path.startsWith(QStringLiteral("file://")))
                path = path.mid(7);
            result.images.append(path);
        }
        if (result.images.size() > imagesBefore) {
            line.remove(picture);
            line = line.trimmed();
            if (line.isEmpty())
                continue;
        }
        QStringList addresses;
        QString linked;
        qsizetype last = 0;
        for (QRegularExpressionMatchIterator it = link.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            linked += QStringView(line).sliced(last, m.capturedStart() - last);
            linked += m.captured(1);
            addresses.append(m.captured(2));
            last = m.capturedEnd();
        }
        linked += QStringView(line).sliced(last);
        linked.replace(bareLink, QStringLiteral("\\1"));
        // "//" is italic only where it is no address's "://".
        static const QRegularExpression italic(QStringLiteral("(?<![:/])//(?=\\S)(.+?)(?<=\\S)//"));
        linked.replace(italic, QStringLiteral("\\1"));
        for (const QString& sign : {QStringLiteral("**"), QStringLiteral("__"),
                                    QStringLiteral("--"), QStringLiteral("''")})
            linked = dropPairs(linked, sign);
        while (!linked.isEmpty() && linked.back().isSpace())
            linked.chop(1);
        out.append(linked);
        out.append(addresses);
    }
    result.text = NormalizeLines(out.join(crlf));
    return result;
}

std::optional<QString> DecodeTextFile(const QByteArray& bytes, QString* why) {
    const auto decodeWith = [&bytes](const char* name, qsizetype skip, bool* failed) {
        QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
        QString text = decoder(QByteArrayView(bytes).sliced(skip));
        *failed = decoder.hasError();
        return text;
    };
    bool failed = false;
    // A byte order mark settles the encoding; if decoding by it fails, no other reading is tried
    // and the bytes are refused.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QString text = decodeWith("UTF-8", 3, &failed);
        if (!failed)
            return text;
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QString text =
            decodeWith(bytes.startsWith("\xFF\xFE") ? "UTF-16LE" : "UTF-16BE", 2, &failed);
        // A NUL inside the decoded UTF-16 text is taken as a sign that the bytes are not text.
        if (!failed && !text.contains(QChar(0)))
            return text;
    } else if (!bytes.contains('\0')) {
        // Control characters other than tab, line ends and form feed: a few may be typed, many
        // are no text.
        qsizetype controls = 0;
        for (const char b : bytes)
            if (uchar(b) < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1B)
                ++controls;
        // At most one control byte in a hundred: a 1000-byte file may hold 10. Empty bytes pass
        // and decode as empty UTF-8 text.
        if (controls * 100 <= bytes.size()) {
            QString text = decodeWith("UTF-8", 0, &failed);
            if (!failed)
                return text;
            // Shift_JIS or EUC-JP: the reading with fewer bytes that mean nothing, then with
            // fewer half-width kana, which EUC-JP read as Shift_JIS is full of.
            const auto doubt = [](const QString& text, bool bad) {
                qsizetype score = bad ? 1 : 0;
                for (const QChar c : text) {
                    const char16_t u = c.unicode();
                    // Each unmapped byte, replacement character or C1 control costs 100; each
                    // half-width kana costs 1; a decoder error adds 1.
                    if (u == 0x1A || u == 0xFFFD || (u >= 0x80 && u < 0xA0))
                        score += 100;
                    else if (u >= 0xFF61 && u <= 0xFF9F)
                        score += 1;
                }
                return score;
            };
            bool sjisBad = false, eucBad = false;
            const QString sjis = decodeWith("windows-31j", 0, &sjisBad);
            const QString euc = decodeWith("EUC-JP", 0, &eucBad);
            const qsizetype sjisDoubt = doubt(sjis, sjisBad), eucDoubt = doubt(euc, eucBad);
            // On equal scores Shift_JIS is chosen.
            const QString& best = eucDoubt < sjisDoubt ? euc : sjis;
            // The allowance grows by 1 per 50 characters: 5000 characters allow 199 points, such
            // as one bad character and 99 kana, while under 50 characters no bad character is
            // allowed.
            if (std::min(sjisDoubt, eucDoubt) < 100 + best.size() / 50)
                return best;
        }
    }
    if (why)
        *why = QStringLiteral("文字のファイルではありません（UTF-8、UTF-16、Shift_JIS、EUC-JP の"
                              "どれとしても読めません）");
    return std::nullopt;
}
