#pragma once

#include <QStringList>

class QCoreApplication;
class QTranslator;

// The names of the installed font families in the desktop's order, without the
// "@" names of vertical-writing variants.
QStringList installedFontFamilies();

// Replaces the clipboard's content by text.
// Lets the Windows Japanese font names the settings use find the installed IPA fonts.
void substituteWindowsJapaneseFonts();

void setClipboardText(const QString& text);

// Installs Qt's own Japanese translation ("qtbase_ja") on app, so the standard dialogs
// read in Japanese. The translator belongs to app; nothing when the file is missing.
QTranslator* loadQtJapaneseTranslation(QCoreApplication& app);
