#pragma once

#include <QStringView>

// Every page the diary writes says it is Shift-JIS, or a browser guesses, and short pages
// of symbols or half-width kana come out garbled. It stands right after the head tag.
inline constexpr QStringView CharsetDeclaration =
    u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">";
