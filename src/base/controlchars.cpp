/*
 * Classifies single UTF-16 units as controls and copies text with each control turned into an
 * escape or a replacement mark.
 */
#include "base/controlchars.h"

bool IsControlCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u <= 0x9F);
}

QString WithoutControls(QStringView text, ControlsAs as) {
    // Text without any control is returned as a plain copy, with no rebuilding.
    qsizetype first = 0;
    while (first < text.size() && !IsControlCharacter(text[first]))
        ++first;
    if (first == text.size())
        return text.toString();
    QString out;
    out.reserve(text.size() + 8);
    out += text.first(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text[i];
        // Escapes come out as two zero-padded lowercase hex digits; every C0 and C1 control fits
        // in two.
        if (!IsControlCharacter(c))
            out += c;
        else if (as == ControlsAs::Replacements)
            out += QChar(QChar::ReplacementCharacter);
        else
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return out;
}
