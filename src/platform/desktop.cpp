/*
 * Desktop helpers on Qt and fontconfig: listing and substituting font families, warming a font
 * file on a side thread, setting the clipboard and installing Qt's Japanese translation. The
 * functions share no state. Only prepareFonts runs on a thread of its own, and that thread must be
 * joined before Qt is asked for a font.
 */
#include "platform/desktop.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

QStringList installedFontFamilies() {
    QStringList families = QFontDatabase::families();
    // Apart from this filter, the families keep the order the font database gives.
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
    // Full-width and ASCII spellings are both listed, so either form in the settings reaches the
    // same IPA family.
    for (const auto& [windowsName, ipaName] : substitutes)
        QFont::insertSubstitution(QString::fromUtf16(windowsName), QString::fromUtf16(ipaName));
}

namespace {

// The font file fontconfig gives for family, when the family is its own; empty otherwise.
QByteArray fileOfFamily(const QByteArray& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    // Config and default substitutions fill in the pattern the way Qt's own lookups would, so the
    // match is the font that would really be used.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return {};
    QByteArray file;
    FcChar8* name = nullptr;
    // A missing family still matches a fallback font. Only a family name equal to the request,
    // ignoring case, yields a file, so a fallback gives an empty result.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        FcChar8* path = nullptr;
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.constData())) == 0 &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // Copied before the match is destroyed, because path points into the match's own
            // storage.
            file = reinterpret_cast<const char*>(path);
            break;
        }
    }
    FcPatternDestroy(match);
    return file;
}

} // namespace

std::jthread prepareFonts(const QString& family) {
    // The family is captured as UTF-8 bytes, so the thread never touches the caller's QString.
    return std::jthread([family = family.toUtf8()] {
        if (!FcInit())
            return;
        const QByteArray file = fileOfFamily(family);
        if (file.isEmpty())
            return;
        // Offset 0 and length 0 cover the whole file. The advice is only a hint, so the descriptor
        // is closed at once.
        if (const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
            ::close(fd);
        }
    });
}

void setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QTranslator* loadQtJapaneseTranslation(QCoreApplication& app) {
    // The translator is parented to app. If loading or installing fails, it is deleted here so
    // nothing is left behind.
    auto* translator = new QTranslator(&app);
    if (!translator->load(u"qtbase_ja"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
