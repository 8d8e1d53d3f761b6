#include "platform/desktop.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

QStringList installedFontFamilies() {
    QStringList families = QFontDatabase::families();
    families.removeIf([](const QString& name) { return name.startsWith(u'@'); });
    return families;
}

void substituteWindowsJapaneseFonts() {
    // Settings and layouts name the Windows Japanese fonts; the IPA fonts have the same
    // metrics, so text keeps its design size.
    const std::pair<const char16_t*, const char16_t*> substitutes[] = {
        {u"ＭＳ Ｐゴシック", u"IPAPGothic"}, {u"MS PGothic", u"IPAPGothic"},
        {u"MS UI Gothic", u"IPAPGothic"},    {u"ＭＳ ゴシック", u"IPAGothic"},
        {u"MS Gothic", u"IPAGothic"},        {u"ＭＳ Ｐ明朝", u"IPAPMincho"},
        {u"MS PMincho", u"IPAPMincho"},      {u"ＭＳ 明朝", u"IPAMincho"},
        {u"MS Mincho", u"IPAMincho"},
    };
    for (const auto& [windowsName, ipaName] : substitutes)
        QFont::insertSubstitution(QString::fromUtf16(windowsName), QString::fromUtf16(ipaName));
}

void setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QTranslator* loadQtJapaneseTranslation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(u"qtbase_ja"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
