#pragma once

#include <QString>
#include <QStringView>

// Pages come from outside too (edited by hand, synced, imported): a control character in one
// must not recolour or retitle the terminal a command prints to, nor reach a Markdown copy.
// The control characters are C0 but tab and line feed (NUL, ESC, SUB, CR …), DEL and C1.
enum class ControlsAs {
    Escapes,     // "\x1b": what the terminal shows, and what the character was
    Replacements // U+FFFD: a mark in a copy that another program reads
};
bool IsControlCharacter(QChar c);
QString WithoutControls(QStringView text, ControlsAs as);
