/*
 * Reads a subset of YAML into YamlNode trees: block maps and lists, plain, quoted and block
 * scalars, one-line flow maps and lists, and nulls. Parser splits the text into lines once and
 * walks them with the cursor m_at. Each reading method uses up its lines and leaves m_at on the
 * first line it did not take, so a caller at a shallower indent resumes from there; this is how
 * nesting ends. A failure returns false with m_error set, and document turns it into "line N:
 * what" through fail. ParseYamlSubset builds a fresh Parser for each call.
 */
#include "import/yamlsubset.h"

#include <QStringList>

namespace {

struct Line {
    int number;   // 1-based, for errors
    int indent;   // spaces before the content
    QString text; // the content, without the indent
};

class Parser {
public:
    // A leading byte order mark is dropped and CRLF becomes LF before splitting, so every line
    // index matches a line of the file.
    explicit Parser(const QString& text) {
        QString t = text;
        if (t.startsWith(QChar(0xFEFF)))
            t.remove(0, 1);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_raw = t.split(u'\n');
    }

    // Skips blank lines and an optional "---" line, reads one root block, which must start at
    // column 0, and then allows only blank lines or a "..." line after it.
    std::optional<YamlNode> document(QString* error) {
        m_at = 0;
        skipBlank();
        if (m_at < m_raw.size() && m_raw[m_at].startsWith(QStringLiteral("---")))
            ++m_at;
        skipBlank();
        YamlNode root;
        // An empty or comment-only document returns the root as default-constructed.
        if (m_at < m_raw.size()) {
            const int indent = indentOf(m_raw[m_at]);
            if (indent != 0)
                return fail(error, QStringLiteral("字下げの位置が合いません"));
            if (!block(indent, &root))
                return fail(error, m_error);
        }
        skipBlank();
        // For example, a list at column 0 followed by a "key: value" line at column 0 ends the
        // list and lands here as an error.
        if (m_at < m_raw.size() && !m_raw[m_at].startsWith(QStringLiteral("...")))
            return fail(error, QStringLiteral("読めない行があります"));
        return root;
    }

private:
    // The line reported is m_at + 1, capped at the line count, so an error found at the end of
    // input names the last line.
    std::optional<YamlNode> fail(QString* error, const QString& what) {
        if (error)
            *error = QStringLiteral("%1 行目: %2")
                         .arg(std::min<qsizetype>(m_at + 1, m_raw.size()))
                         .arg(what);
        return std::nullopt;
    }

    static int indentOf(const QString& line) {
        int n = 0;
        while (n < line.size() && line[n] == u' ')
            ++n;
        return n;
    }
    // Lines that are only whitespace or start with "#" after trimming are skipped wherever
    // skipBlank is called.
    static bool blank(const QString& line) {
        const QString t = line.trimmed();
        return t.isEmpty() || t.startsWith(u'#');
    }
    void skipBlank() {
        while (m_at < m_raw.size() && blank(m_raw[m_at]))
            ++m_at;
    }

    // A mapping or a list whose entries stand at exactly this indent.
    bool block(int indent, YamlNode* node) {
        // A line that is "-" or starts with "- " opens a list; anything else is read as a mapping.
        const QString first = m_raw[m_at].mid(indent);
        if (first == u'-' || first.startsWith(QStringLiteral("- ")))
            return list(indent, node);
        return mapping(indent, node);
    }

    // Reads items while lines stand at this indent and start with a dash; the item's value is the
    // text after the dash, so "- a: b" becomes the plain scalar "a: b".
    bool list(int indent, YamlNode* node) {
        node->kind = YamlNode::Kind::List;
        while (true) {
            skipBlank();
            if (m_at >= m_raw.size() || indentOf(m_raw[m_at]) != indent)
                return true;
            const QString text = m_raw[m_at].mid(indent);
            if (text != u'-' && !text.startsWith(QStringLiteral("- ")))
                return true;
            YamlNode item;
            if (!value(text.mid(1).trimmed(), indent, &item))
                return false;
            node->list.append(item);
        }
    }

    // A line at a shallower indent ends the mapping for its parent; a deeper one where a key
    // belongs is an error.
    bool mapping(int indent, YamlNode* node) {
        node->kind = YamlNode::Kind::Map;
        while (true) {
            skipBlank();
            if (m_at >= m_raw.size())
                return true;
            const int here = indentOf(m_raw[m_at]);
            if (here < indent)
                return true;
            if (here > indent) {
                m_error = QStringLiteral("字下げの位置が合いません");
                return false;
            }
            const QString text = m_raw[m_at].mid(indent);
            QString key;
            qsizetype rest = 0;
            if (!splitKey(text, &key, &rest)) {
                m_error = QStringLiteral("「キー: 値」の形ではありません");
                return false;
            }
            YamlNode child;
            // The value is read with the key's indent, so nested content must be deeper, or a list
            // at the same indent; a repeated key is kept as a second pair.
            if (!value(text.mid(rest).trimmed(), indent, &child))
                return false;
            node->map.append({key, child});
        }
    }

    // "key: rest" with a plain or quoted key; rest is where the value starts.
    bool splitKey(const QString& text, QString* key, qsizetype* rest) {
        if (text.startsWith(u'\'') || text.startsWith(u'"')) {
            qsizetype end = 0;
            QString unused;
            if (!quotedOneLine(text, &end, key))
                return false;
            if (end >= text.size() || text[end] != u':')
                return false;
            *rest = end + 1;
            return *rest == text.size() || text[*rest] == u' ';
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u':' && (i + 1 == text.size() || text[i + 1] == u' ')) {
                *key = text.left(i).trimmed();
                *rest = i + 1;
                // An empty plain key, as in ": x", is rejected.
                return !key->isEmpty();
            }
        }
        return false;
    }

    // A doubled single quote gives one quote; in double quotes a backslash takes the next
    // character as it is, so "\n" gives "n" here. Returns false when the quote is not closed, and
    // end is set just past the closing quote.
    static bool quotedOneLine(const QString& text, qsizetype* end, QString* out) {
        const QChar q = text[0];
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (q == u'\'' && text[i] == u'\'') {
                if (i + 1 < text.size() && text[i + 1] == u'\'') {
                    *out += u'\'';
                    ++i;
                    continue;
                }
                *end = i + 1;
                return true;
            }
            if (q == u'"' && text[i] == u'\\' && i + 1 < text.size()) {
                *out += text[++i];
                continue;
            }
            if (q == u'"' && text[i] == u'"') {
                *end = i + 1;
                return true;
            }
            *out += text[i];
        }
        return false;
    }

    // The value after "key:" or "- " on the line at m_at; the line (and those the value takes)
    // are used up.
    bool value(const QString& start, int indent, YamlNode* node) {
        // An empty value looks at the next non-blank line: deeper, or a dash item at the key's
        // indent, starts a nested block; otherwise the value is Null and that line is left for the
        // caller.
        const int line = m_at;
        if (start.isEmpty() || start.startsWith(u'#')) {
            ++m_at;
            skipBlank();
            if (m_at < m_raw.size()) {
                const int next = indentOf(m_raw[m_at]);
                const QString t = m_raw[m_at].mid(next);
                // A list may stand at the key's own indent.
                if (next > indent || (next == indent && (t == u'-' || t.startsWith(u"- "))))
                    return block(next, node);
            }
            node->kind = YamlNode::Kind::Null;
            return true;
        }
        // Set before dispatching so quoted, block and plain scalars need not set it; flow and the
        // null case below overwrite it.
        node->kind = YamlNode::Kind::Scalar;
        if (start.startsWith(u'\'') || start.startsWith(u'"'))
            return quoted(start, indent, node);
        if (start.startsWith(u'|') || start.startsWith(u'>'))
            return blockScalar(start, indent, node);
        if (start.startsWith(u'{') || start.startsWith(u'['))
            return flow(start, node);
        // Anchors, aliases and tags are refused rather than read as text.
        if (start.startsWith(u'&') || start.startsWith(u'*') || start.startsWith(u'!')) {
            m_error = QStringLiteral("この形の値は読めません");
            return false;
        }
        // A plain scalar, perhaps over several more-indented lines.
        QString text = start;
        // Deeper, non-blank lines that do not start with "#" continue the scalar, joined by one
        // space; a blank line ends it.
        ++m_at;
        while (m_at < m_raw.size() && !m_raw[m_at].trimmed().isEmpty() &&
               indentOf(m_raw[m_at]) > indent && !m_raw[m_at].trimmed().startsWith(u'#')) {
            text += u' ' + m_raw[m_at].trimmed();
            ++m_at;
        }
        // The cut is made after joining, so from the first " #" on, the rest of the joined text is
        // dropped.
        if (const qsizetype comment = text.indexOf(QStringLiteral(" #")); comment >= 0)
            text.truncate(comment);
        text = text.trimmed();
        // Null words make the kind Null while the text is still stored; "true" or numbers stay
        // scalar strings.
        if (text == u'~' || text == QStringLiteral("null") || text == QStringLiteral("Null") ||
            text == QStringLiteral("NULL"))
            node->kind = YamlNode::Kind::Null;
        node->scalar = text;
        Q_UNUSED(line);
        return true;
    }

    // A quoted scalar: its lines folded as YAML folds them (one break is a space, each empty
    // line a break), escapes of double quotes decoded.
    bool quoted(const QString& start, int indent, YamlNode* node) {
        // The first line is read from just after the quote and untrimmed; later lines are trimmed
        // before folding.
        Q_UNUSED(indent);
        const QChar q = start[0];
        QString out;
        QString line = start.mid(1);
        bool firstLine = true;
        int emptyLines = 0;
        while (true) {
            QString piece = firstLine ? line : line.trimmed();
            if (!firstLine) {
                // An empty line inside the quotes adds no text; it is counted and becomes one "\n"
                // when the next text arrives.
                if (piece.isEmpty()) {
                    ++emptyLines;
                    if (++m_at >= m_raw.size())
                        break;
                    line = m_raw[m_at];
                    continue;
                }
                // Folding: one break is a space, empty lines are breaks; an escaped break
                // (a backslash ending the line before) joins without a space.
                if (emptyLines > 0)
                    out += QString(emptyLines, u'\n');
                else if (!out.endsWith(QChar(0xFDD0)))
                    out += u' ';
                // The marker has done its work of suppressing the space, so it is removed once the
                // next line arrives.
                out.remove(QChar(0xFDD0));
                emptyLines = 0;
            } else {
                // Spaces at the end of a line before a break are not part of the value.
            }
            qsizetype i = 0;
            bool closed = false;
            QString chunk;
            while (i < piece.size()) {
                const QChar c = piece[i];
                if (q == u'\'' && c == u'\'') {
                    if (i + 1 < piece.size() && piece[i + 1] == u'\'') {
                        chunk += u'\'';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                if (q == u'"' && c == u'"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (q == u'"' && c == u'\\') {
                    if (i + 1 >= piece.size()) {
                        // U+FDD0 marks a backslash that ends a line so the next line joins without
                        // a space; every such mark is removed at the end.
                        chunk += QChar(0xFDD0); // escaped line break
                        ++i;
                        continue;
                    }
                    const QChar e = piece[i + 1];
                    i += 2;
                    int hex = e == u'x' ? 2 : e == u'u' ? 4 : e == u'U' ? 8 : 0;
                    if (hex) {
                        bool ok = false;
                        const uint code = piece.mid(i, hex).toUInt(&ok, 16);
                        if (!ok || piece.mid(i, hex).size() != hex) {
                            m_error = QStringLiteral("読めないエスケープがあります");
                            return false;
                        }
                        chunk += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                        i += hex;
                        continue;
                    }
                    switch (e.unicode()) {
                    case u'n':
                        chunk += u'\n';
                        break;
                    case u't':
                        chunk += u'\t';
                        break;
                    case u'r':
                        chunk += u'\r';
                        break;
                    case u'0':
                        chunk += QChar(0);
                        break;
                    case u'a':
                        chunk += QChar(7);
                        break;
                    case u'b':
                        chunk += QChar(8);
                        break;
                    case u'e':
                        chunk += QChar(0x1B);
                        break;
                    case u'f':
                        chunk += u'\f';
                        break;
                    case u'v':
                        chunk += u'\v';
                        break;
                    case u' ':
                        chunk += u' ';
                        break;
                    case u'N':
                        chunk += QChar(0x85);
                        break;
                    case u'_':
                        chunk += QChar(0xA0);
                        break;
                    case u'L':
                        chunk += QChar(0x2028);
                        break;
                    case u'P':
                        chunk += QChar(0x2029);
                        break;
                    case u'\t':
                        chunk += u'\t';
                        break;
                    case u'"':
                    case u'\\':
                    case u'/':
                        chunk += e;
                        break;
                    default:
                        m_error = QStringLiteral("読めないエスケープがあります");
                        return false;
                    }
                    continue;
                }
                chunk += c;
                ++i;
            }
            // Worked folding: double-quoted "a", then "  b", an empty line, and "  c" with the
            // closing quote, gives "a b\nc".
            if (!closed) {
                // Spaces before a folded break are dropped; escaped ones are kept.
                while (!chunk.isEmpty() && chunk.back() == u' ')
                    chunk.chop(1);
            }
            out += chunk;
            if (closed) {
                // After the closing quote only whitespace or a comment may follow, so "'a' b" is
                // an error.
                const QString after = piece.mid(i).trimmed();
                if (!after.isEmpty() && !after.startsWith(u'#')) {
                    m_error = QStringLiteral("引用符のあとに読めない文字があります");
                    return false;
                }
                ++m_at;
                break;
            }
            firstLine = false;
            // Running out of lines before the closing quote is an error.
            if (++m_at >= m_raw.size()) {
                m_error = QStringLiteral("引用符が閉じていません");
                return false;
            }
            line = m_raw[m_at];
        }
        out.remove(QChar(0xFDD0));
        node->scalar = out;
        return true;
    }

    // The header after "|" or ">" may hold "-" (strip), "+" (keep) and an indent digit, the last
    // digit seen winning; without a digit the first non-blank line sets the block's indent.
    bool blockScalar(const QString& start, int indent, YamlNode* node) {
        const bool folded = start.startsWith(u'>');
        const QString header = start.mid(1).section(u' ', 0, 0);
        const QChar chomp = header.contains(u'-') ? u'-' : header.contains(u'+') ? u'+' : u' ';
        int explicitIndent = 0;
        for (const QChar c : header)
            if (c.isDigit())
                explicitIndent = c.digitValue();
        ++m_at;
        int blockIndent = explicitIndent ? indent + explicitIndent : -1;
        QStringList lines;
        while (m_at < m_raw.size()) {
            const QString& raw = m_raw[m_at];
            if (raw.trimmed().isEmpty()) {
                lines.append(QString());
                ++m_at;
                continue;
            }
            const int here = indentOf(raw);
            if (blockIndent < 0)
                blockIndent = here;
            // The block ends at a line indented less than the block or not deeper than its parent;
            // blank lines are taken in as empty lines.
            if (here < blockIndent || here <= indent)
                break;
            lines.append(raw.mid(blockIndent));
            ++m_at;
        }
        // Empty lines after the block belong to what follows unless kept.
        int trailing = 0;
        // Trailing empty lines are counted so "+" can give them back.
        while (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
            ++trailing;
        }
        QString text;
        if (folded) {
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0) {
                    // In folded form, two adjacent non-empty lines that do not start with a space
                    // join with a space; any other pair is joined by "\n".
                    const bool plainJoin = !lines[i].isEmpty() && !lines[i - 1].isEmpty() &&
                                           !lines[i].startsWith(u' ') &&
                                           !lines[i - 1].startsWith(u' ');
                    text += plainJoin ? u' ' : u'\n';
                }
                text += lines[i];
            }
        } else {
            text = lines.join(u'\n');
        }
        // With "|" the lines "x" and "" followed by the next key give "x\n"; "|+" gives "x\n\n";
        // "|-" gives "x".
        if (chomp == u'+')
            text += QString(trailing + (lines.isEmpty() ? 0 : 1), u'\n');
        else if (chomp == u' ' && !lines.isEmpty())
            text += u'\n';
        node->scalar = text;
        return true;
    }

    // A one-line flow mapping or list of plain or quoted scalars: "{a: null, b: c}", "[a, b]".
    bool flow(const QString& start, YamlNode* node) {
        // The value must close on its own line, so "[a] # note" fails because it does not end with
        // "]".
        QString text = start.trimmed();
        const bool isMap = text.startsWith(u'{');
        if (!text.endsWith(isMap ? u'}' : u']')) {
            m_error = QStringLiteral("括弧が閉じていません");
            return false;
        }
        text = text.mid(1, text.size() - 2).trimmed();
        node->kind = isMap ? YamlNode::Kind::Map : YamlNode::Kind::List;
        if (text.isEmpty()) {
            ++m_at;
            return true;
        }
        // Items are split at every comma, and nested brackets are not parsed.
        for (const QString& part : text.split(u',')) {
            const QString p = part.trimmed();
            auto scalarOf = [](const QString& s) {
                YamlNode n;
                QString t = s.trimmed();
                // Matching outer quotes are stripped; an empty item, "null" or "~" gives a
                // default-constructed YamlNode.
                if (t.size() >= 2 && (t.front() == u'\'' || t.front() == u'"') &&
                    t.back() == t.front())
                    t = t.mid(1, t.size() - 2);
                else if (t.isEmpty() || t == QStringLiteral("null") || t == u'~')
                    return n;
                n.kind = YamlNode::Kind::Scalar;
                n.scalar = t;
                return n;
            };
            if (isMap) {
                const qsizetype colon = p.indexOf(u':');
                const QString key = colon < 0 ? p : p.left(colon).trimmed();
                // "{a: null, b: c}" gives a with a default node and b with the scalar "c"; an item
                // without a colon becomes a key with a default node.
                node->map.append(
                    {scalarOf(key).scalar, colon < 0 ? YamlNode() : scalarOf(p.mid(colon + 1))});
            } else {
                node->list.append(scalarOf(p));
            }
        }
        ++m_at;
        return true;
    }

    // The document's lines, the cursor every reading method moves, and the message from the
    // innermost failure.
    QStringList m_raw;
    qsizetype m_at = 0;
    QString m_error;
};

} // namespace

std::optional<YamlNode> ParseYamlSubset(const QString& text, QString* error) {
    Parser parser(text);
    return parser.document(error);
}
