#include "platform/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Desktop, FontListHasNoVerticalNames) {
    const QStringList fonts = installedFontFamilies();
    EXPECT_FALSE(fonts.isEmpty());
    for (const QString& name : fonts)
        EXPECT_FALSE(name.startsWith(u'@')) << name.toStdString();
}

TEST(Desktop, ClipboardTakesTheText) {
    setClipboardText(u"今日の天気\r\n晴れ"_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"今日の天気\r\n晴れ"_s);
}

TEST(Desktop, QtJapaneseTranslationTurnsStandardTextsJapanese) {
    const QString cancel = u"Cancel"_s;
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    QTranslator* translator = loadQtJapaneseTranslation(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "qtbase_ja.qm missing: install qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"キャンセル"_s);
    QCoreApplication::removeTranslator(translator); // other tests expect untranslated texts
    delete translator;
}

} // namespace

TEST(Desktop, WindowsJapaneseFontNamesFindTheIpaFonts) {
    substituteWindowsJapaneseFonts();
    const std::pair<const char*, const char*> cases[] = {{"ＭＳ Ｐゴシック", "IPAPGothic"},
                                                         {"MS UI Gothic", "IPAPGothic"},
                                                         {"ＭＳ ゴシック", "IPAGothic"},
                                                         {"ＭＳ 明朝", "IPAMincho"}};
    for (const auto& [windowsName, ipaName] : cases)
        EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(windowsName))).family(),
                  QString::fromUtf8(ipaName))
            << windowsName;
}
