/*
 * Tests the export of a diary to Markdown, through ExportText and through the command-line
 * RunExportTextCommand. The fixture writes day pages with DayPageWriter into a temporary diary and
 * points the export at a folder in a second temporary directory, so the output lies outside the
 * diary unless a test moves it in. Each test reads the written Markdown back as UTF-8 and compares
 * it whole, and also checks the copied pictures, counts, refusals, exit codes and what a stop
 * leaves behind.
 */
#include "book/bookcommand.h"
#include "book/textexport.h"

#include "base/textfile.h"
#include "diary/daypage.h"
#include "fakes/filebytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TextExportTest : public ::testing::Test {
protected:
    QTemporaryDir diaryTemp, outTemp;
    // Members are initialized in declaration order, so root, out and pictures can read the two
    // temporary directories only because those are declared first. The copy folder is not made
    // here; the export creates it.
    QString root = diaryTemp.path();
    QString out = outTemp.path() + u"/copy"_s;
    QString pictures = root + u"/pict"_s;

    void write(const QString& date, const QString& title, const QString& body,
               const QString& weather = {}, const QString& photo = {}) {
        // A date given as 2026/12/13 becomes root/Diary/2026_12/12_13.html: characters 0 to 3 are
        // the year, 5 and 6 the month, and the last two the day.
        const QString path = root + u"/Diary/"_s + date.left(4) + u'_' + date.mid(5, 2) + u'/' +
                             date.mid(5, 2) + u'_' + date.right(2) + u".html"_s;
        QDir().mkpath(QFileInfo(path).absolutePath());
        PageSettings settings;
        // Both page settings turn on only when a photo is named, so days without a photo are
        // written as plain pages.
        settings.photoDiary = !photo.isEmpty();
        settings.titleDraw = !photo.isEmpty();
        ASSERT_TRUE(textfile::writeText(
            path, DayPageWriter({date, title, body, weather, photo}, settings)));
    }
    static QString text(const QString& path) { return QString::fromUtf8(fileBytes(path)); }
    // from and to stay invalid dates here, and the tests then export every day, so an unset bound
    // leaves that side of the range open.
    TextExport job() const {
        TextExport j;
        j.root = root;
        j.extension = u".html"_s;
        j.pictureFolder = pictures;
        j.outDir = out;
        return j;
    }
};

} // namespace

TEST_F(TextExportTest, OneFilePerDayWithItsPhotoBesideItAndTheDiaryUntouched) {
    QDir().mkpath(pictures);
    ASSERT_TRUE(textfile::writeBytes(pictures + u"/a#b.jpg"_s, "JPEG bytes"));
    // The body's asterisks, hash, numbered line and tags must come out escaped, and the # in the
    // photo's name must become %23 in the link.
    write(
        u"2026/12/13"_s, u"日曜の *散歩*"_s,
        u"一行目\r\n二行目\r\n\r\n# 見出しではない\r\n1. 番号でもない\r\n<script>alert(1)</script>"_s,
        u"晴れ"_s, u"a#b.jpg"_s);
    write(u"2026/12/14"_s, u""_s, u"題のない日"_s);
    write(u"2025/01/01"_s, u"範囲の外"_s, u"書き出さない"_s);
    const auto before = treeSnapshot(root);

    // Only the 2025 day falls before from, so two days are exported and no 2025 folder is made.
    TextExport j = job();
    j.from = QDate(2026, 1, 1);
    const TextExportResult r = ExportText(j);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.days, 2);
    EXPECT_EQ(r.files, 2);
    EXPECT_EQ(text(out + u"/2026/12/2026-12-13.md"_s), u"# 2026/12/13 (日) 日曜の \\*散歩\\*\n"
                                                       u"\n"
                                                       u"天気: 晴れ\n"
                                                       u"\n"
                                                       u"一行目\\\n"
                                                       u"二行目\n"
                                                       u"\n"
                                                       u"\\# 見出しではない\\\n"
                                                       u"1\\. 番号でもない\\\n"
                                                       u"\\<script\\>alert(1)\\</script\\>\n"
                                                       u"\n"
                                                       u"![写真](a%23b.jpg)\n"_s);
    // With an empty title, the heading ends after the weekday.
    EXPECT_EQ(text(out + u"/2026/12/2026-12-14.md"_s), u"# 2026/12/14 (月)\n\n題のない日\n"_s);
    EXPECT_EQ(fileBytes(out + u"/2026/12/a#b.jpg"_s), QByteArray("JPEG bytes"));
    EXPECT_FALSE(QFileInfo::exists(out + u"/2025"_s));
    EXPECT_EQ(treeSnapshot(root), before); // nothing of the diary changed
}

TEST_F(TextExportTest, OneFilePerYearAndWhatIsRefused) {
    write(u"2024/02/29"_s, u"閏日"_s, u"四年に一度"_s);
    write(u"2024/12/31"_s, u"大晦日"_s, u"一年の終わり"_s);
    write(u"2025/01/01"_s, u"元日"_s, u"新年"_s, u"雪"_s);
    TextExport j = job();
    j.perYear = true;
    // With perYear set, each year gets one file headed by the year, with its days under
    // second-level headings in date order.
    TextExportResult r = ExportText(j);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.files, 2);
    EXPECT_EQ(text(out + u"/2024.md"_s), u"# 2024年\n\n"
                                         u"## 2024/02/29 (木) 閏日\n\n四年に一度\n\n"
                                         u"## 2024/12/31 (火) 大晦日\n\n一年の終わり\n"_s);
    EXPECT_EQ(text(out + u"/2025.md"_s),
              u"# 2025年\n\n## 2025/01/01 (水) 元日\n\n天気: 雪\n\n新年\n"_s);

    // from lies after every day written, so nothing is in range and the export fails with that
    // message.
    j.from = QDate(2030, 1, 1);
    r = ExportText(j);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, u"その範囲には日記がありません。"_s);

    j = job();
    // A folder inside the diary's Diary folder is refused before anything is made there.
    j.outDir = root + u"/Diary/copy"_s;
    r = ExportText(j);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(u"書き出し先が日記フォルダの中です。"_s))
        << r.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root + u"/Diary/copy"_s));
}

TEST_F(TextExportTest, TheCommandLineWritesTheRangeAndSaysEveryMistake) {
    QTemporaryDir programTemp;
    const QString programDir = programTemp.path();
    ASSERT_TRUE(textfile::writeText(programDir + u"/kovrane4.ini"_s,
                                    u"[Kovrane4]\r\nDiaryDir="_s + root + u"\r\n"_s));
    write(u"2026/12/13"_s, u"日曜"_s, u"本文"_s);
    write(u"2026/12/14"_s, u"月曜"_s, u"本文"_s);
    struct Run {
        int code;
        QString out, err;
    };
    // Each run hands the command fresh temporary files for standard output and error and reads
    // them back. programDir holds the ini file that names root as the diary folder.
    const auto run = [&](const QString& outDir, QDate from = {}, QDate to = {}) {
        std::FILE* o = std::tmpfile();
        std::FILE* e = std::tmpfile();
        TextExport j;
        j.outDir = outDir;
        j.from = from;
        j.to = to;
        const int code = RunExportTextCommand(j, {programDir, programDir + u"/search.idx"_s}, o, e);
        // Inside run, this lambda hides the fixture's text(); it rewinds the stream, reads it to
        // its end and closes it.
        auto text = [](std::FILE* f) {
            std::rewind(f);
            QByteArray bytes;
            char buffer[4096];
            while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, f))
                bytes.append(buffer, qsizetype(n));
            std::fclose(f);
            return QString::fromUtf8(bytes);
        };
        return Run{code, text(o), text(e)};
    };
    Run r = run(out, QDate(2026, 12, 14));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(r.out, u"1日を 1 個のファイルに書き出しました: "_s + out + u'\n');
    EXPECT_EQ(text(out + u"/2026/12/2026-12-14.md"_s), u"# 2026/12/14 (月) 月曜\n\n本文\n"_s);
    EXPECT_FALSE(QFileInfo::exists(out + u"/2026/12/2026-12-13.md"_s));

    // The words themselves are checked by the command line's table (tests/app).
    const struct {
        QString outDir;
        QDate from, to;
        QString error;
    } mistakes[] = {
        {out, QDate(2026, 12, 2), QDate(2026, 12, 1), u"--from の日付が --to より後です。"_s},
        {out, QDate(2027, 1, 1), {}, u"その範囲には日記がありません。"_s},
        {root + u"/copy"_s, {}, {}, u"書き出し先が日記フォルダの中です。"_s},
        {root, {}, {}, u"書き出し先が日記フォルダの中です。"_s},
        {root + u"/Diary/../"_s, {}, {}, u"書き出し先が日記フォルダの中です。"_s},
        {outTemp.path() + u"/link/sub"_s, {}, {}, u"書き出し先が日記フォルダの中です。"_s},
    };
    // The link inside outTemp leads to root, so the last row names a folder that only a resolved
    // path shows to be in the diary. The link is made before the loop runs any row.
    ASSERT_TRUE(QFile::link(root, outTemp.path() + u"/link"_s));
    for (const auto& m : mistakes) {
        SCOPED_TRACE(m.outDir.toStdString());
        r = run(m.outDir, m.from, m.to);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.startsWith(u"zeruriru4: "_s + m.error)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Refused folders are not created, whether they are named inside root directly or reached
    // through the link.
    EXPECT_FALSE(QFileInfo::exists(root + u"/copy"_s));
    EXPECT_FALSE(QFileInfo::exists(root + u"/sub"_s));
}

// A picture the image command put in the body is copied beside the Markdown file with a
// relative link (one that is not there is named 〔画像〕 and said); an indent of four spaces
// is no code block; control characters from a page made elsewhere stay out of the copy.
TEST_F(TextExportTest, PicturesOfTheBodyAreCopiedAndNothingOfTheBodyBecomesMarkup) {
    QDir().mkpath(pictures);
    ASSERT_TRUE(textfile::writeBytes(pictures + u"/a b.png"_s, "PNG bytes"));
    ASSERT_TRUE(textfile::writeBytes(outTemp.path() + u"/secret.txt"_s, "not the diary's"));
    // The page sits at root/Diary/2026_12/12_13.html, so ../../pict resolves to root/pict, where a
    // b.png exists and none.png does not. ../../../ climbs to the folder that holds both temporary
    // directories and reaches secret.txt in outTemp.
    write(u"2026/12/13"_s, u"絵\x1b]0;題\x07"_s,
          u"    四つの空白\r\n"
          u"<img border=\"0\" src=\"../../pict/a%20b.png\">\r\n"
          u"前<IMG SRC='../../pict/none.png'>後<img src=\"../../../"_s +
              QFileInfo(outTemp.path()).fileName() +
              u"/secret.txt\">\r\n"
              u"色\x1b[31m赤\x7f"_s);
    TextExport j = job();
    j.diaryDir = root;
    j.perYear = true;
    const TextExportResult r = ExportText(j);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Control characters turn into U+FFFD, while the printable characters after them stay and are
    // escaped where Markdown would read them. The leading spaces become no-break spaces.
    EXPECT_EQ(text(out + u"/2026.md"_s), u"# 2026年\n\n"
                                         u"## 2026/12/13 (日) 絵\uFFFD\\]0;題\uFFFD\n\n"
                                         u"\u00a0\u00a0\u00a0\u00a0四つの空白\\\n"
                                         u"![画像](a%20b.png)\\\n"
                                         u"前〔画像〕後〔画像〕\\\n"
                                         u"色\uFFFD\\[31m赤\uFFFD\n"_s);
    EXPECT_EQ(fileBytes(out + u"/a b.png"_s), QByteArray("PNG bytes"));
    // Only the picture that does not exist is listed as missing; the one outside the diary is
    // neither copied nor listed.
    EXPECT_EQ(r.missing, QStringList{pictures + u"/none.png"_s});
    EXPECT_FALSE(QFileInfo::exists(out + u"/secret.txt"_s)); // outside the diary: not copied
}

// 本文を書き出す takes the photos the pages hold, whether the diary is a photo diary now or
// not.
TEST_F(TextExportTest, TheCommandLineCopiesThePhotosWhateverThePhotoMode) {
    QTemporaryDir programTemp;
    const QString programDir = programTemp.path();
    // The ini turns the photo diary off and names a relative picture folder, which the photo found
    // under root/写真 shows is read against root.
    ASSERT_TRUE(textfile::writeText(programDir + u"/kovrane4.ini"_s,
                                    u"[Kovrane4]\r\nDiaryDir="_s + root +
                                        u"\r\nPhotoDiary=0\r\nPictureDir=写真\r\n"_s));
    QDir().mkpath(root + u"/写真"_s);
    ASSERT_TRUE(textfile::writeBytes(root + u"/写真/p.jpg"_s, "JPEG bytes"));
    write(u"2026/12/13"_s, u"日曜"_s, u"本文"_s, {}, u"p.jpg"_s);
    TextExport j;
    j.outDir = out;
    // One stream takes both output and error, since only the exit code and the files are checked.
    std::FILE* nowhere = std::tmpfile();
    EXPECT_EQ(
        RunExportTextCommand(j, {programDir, programDir + u"/search.idx"_s}, nowhere, nowhere), 0);
    std::fclose(nowhere);
    EXPECT_TRUE(text(out + u"/2026/12/2026-12-13.md"_s).endsWith(u"![写真](p.jpg)\n"_s));
    EXPECT_EQ(fileBytes(out + u"/2026/12/p.jpg"_s), QByteArray("JPEG bytes"));
}

// A stop asked for while the copy is written (Ctrl+C) ends it between two files: the files
// written are whole, the rest are not begun, and the result says it was stopped.
TEST_F(TextExportTest, AStopEndsTheCopyBetweenTwoFilesEachWhole) {
    write(u"2026/12/13"_s, u"一日目"_s, u"一"_s);
    write(u"2026/12/14"_s, u"二日目"_s, u"二"_s);
    write(u"2026/12/15"_s, u"三日目"_s, u"三"_s);
    TextExport j = job();
    int asked = 0;
    // The first call answers false and every later one true, so the first day's file is written
    // and the stop comes before the second, as r.files checks.
    j.cancelled = [&asked] { return ++asked > 1; };
    const TextExportResult r = ExportText(j);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.files, 1);
    EXPECT_EQ(text(out + u"/2026/12/2026-12-13.md"_s), u"# 2026/12/13 (日) 一日目\n\n一\n"_s);
    EXPECT_FALSE(QFileInfo::exists(out + u"/2026/12/2026-12-14.md"_s));
    EXPECT_FALSE(QFileInfo::exists(out + u"/2026/12/2026-12-15.md"_s));
}
