#include "platform/desktop.h"

#include <QClipboard>
#include <QCoreApplication>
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
