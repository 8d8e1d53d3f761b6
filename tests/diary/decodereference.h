#pragma once

#include <QString>
#include <array>

// The decoding rule of DecodeMarkup taken literally: find the first marker of the list that
// occurs, change its first occurrence, start again. Slow, and therefore only the measure for
// the real one, in the tests and the fuzzer.
inline QString literalDecodeMarkup(QString line) {
    using namespace Qt::StringLiterals;
    static const std::array<QString, 7> markers = {u"&lt;"_s,  u"<P>"_s,    u"<A HREF"_s, u"&gt;"_s,
                                                   u"&amp;"_s, u"&quot;"_s, u"&nbsp;"_s};
    static const std::array<QString, 7> replacements = {u"<"_s, u"\r\n"_s, {},    u">"_s,
                                                        u"&"_s, u"\""_s,   u" "_s};
    for (;;) {
        bool changed = false;
        for (size_t k = 0; k < markers.size() && !changed; ++k) {
            const qsizetype at = line.indexOf(markers[k]);
            if (at < 0)
                continue;
            changed = true;
            if (k == 2) {
                const qsizetype gt = line.indexOf(u'>');
                const QString part = gt < 0 ? QString() : line.mid(gt + 1);
                line = part.size() > 4 ? part.left(part.size() - 4) : QString();
            } else {
                line.replace(at, markers[k].size(), replacements[k]);
            }
        }
        if (!changed)
            return line;
    }
}
