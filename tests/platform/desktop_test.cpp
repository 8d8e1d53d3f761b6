/*
 * Checks the desktop helpers against a live Qt application: the installed font list, the
 * clipboard, loading Qt's own Japanese translation, reading a font family's file into the page
 * cache ahead of use, and mapping Windows Japanese font names onto installed families. The
 * translation test removes its translator again because all the tests share one application. The
 * read-ahead test measures residency with cachedShare, which maps the file and asks the kernel
 * which of its pages are present.
 */
#include "platform/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QTest>
#include <QTranslator>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TEST(Desktop, FontListHasNoVerticalNames) {
    const QStringList fonts = installedFontFamilies();
    // An empty list would pass the loop below without checking anything, so emptiness is tested
    // first.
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
    // Sets the untranslated baseline, so the Japanese result later can only come from the loaded
    // translator.
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    QTranslator* translator = loadQtJapaneseTranslation(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "qtbase_ja.qm missing: install qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"キャンセル"_s);
    QCoreApplication::removeTranslator(translator); // other tests expect untranslated texts
    delete translator;
}

// The share of the file's pages the page cache holds, from 0 to 1; -1 when it cannot be read.
double cachedShare(const char* file) {
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // mmap rejects a zero length, so an empty file goes straight to the failure value; the
    // descriptor can be closed at once because the mapping keeps the file open.
    void* map = size > 0 ? ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (map == MAP_FAILED)
        return -1;
    const long page = ::sysconf(_SC_PAGESIZE);
    // One status byte per page, rounded up: a 5000-byte file with 4096-byte pages needs (5000 +
    // 4095) / 4096 = 2 entries.
    std::vector<unsigned char> held(size_t((size + page - 1) / page));
    const bool known = ::mincore(map, size_t(size), held.data()) == 0;
    ::munmap(map, size_t(size));
    if (!known)
        return -1;
    // Only the lowest bit of each status byte means the page is resident, so the other bits are
    // masked off.
    return double(std::count_if(held.begin(), held.end(), [](unsigned char c) { return c & 1; })) /
           double(held.size());
}

TEST(Desktop, PreparingFontsReadsTheFamilysFileAhead) {
    // A family the window does not use, so that no other test holds its file mapped.
    const char* file = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << file << " missing: install fonts-ipafont-mincho";
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    if (cachedShare(file) > 0.1)
        GTEST_SKIP() << "another program holds " << file << " mapped; it cannot be dropped";

    // After the preparation is joined, residency is polled for up to 5000 ms, and more than 90
    // percent counts as read ahead.
    prepareFonts(u"IPAMincho"_s).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return cachedShare(file) > 0.9; }, 5000))
        << "read ahead: " << cachedShare(file);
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
