#pragma once

#include <QStringList>
#include <thread>

class QCoreApplication;
class QTranslator;

// The names of the installed font families in the desktop's order, without the
// "@" names of vertical-writing variants.
QStringList installedFontFamilies();

// Lets the Windows Japanese font names the settings use find the installed IPA fonts.
void substituteWindowsJapaneseFonts();

// On a thread of its own: fontconfig reads its configuration and font lists, and the system
// is asked to read ahead the file of the installed family (nothing for a family fontconfig
// does not have). Qt does the first before the window's first text and the second with it;
// started before the application object, both are done while that object connects to the
// display. Join the thread before Qt is first asked for a font.
std::jthread prepareFonts(const QString& family);

// Replaces the clipboard's content by text.
void setClipboardText(const QString& text);

// Installs Qt's own Japanese translation ("qtbase_ja") on app, so the standard dialogs
// read in Japanese. The translator belongs to app; nothing when the file is missing.
QTranslator* loadQtJapaneseTranslation(QCoreApplication& app);
