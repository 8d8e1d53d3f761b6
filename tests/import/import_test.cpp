/*
 * Runs the diary import end to end against fixture sources (Day One, jrnl, RedNotebook, Almanah
 * and a text folder) and checks the pages it writes into a throwaway diary. The ImportTest fixture
 * gives each test its own program folder, holding a settings file that points at its own diary
 * folder, and drives RunImportCommand through run(), which captures the exit code and the output
 * streams. Tests compare pages byte for byte with expected trees, or take checksums of the diary
 * and the history folder before and after to prove that nothing changed. Later tests call the
 * library steps directly (ReadDayOne, PlanImport, RunImport) to check previews, cancelling and
 * stop signals, and then the markup and encoding helpers on their own.
 */
#include "import/importcommand.h"
#include "import/importreaders.h"
#include "import/importtext.h"
#include "import/importwriter.h"

#include "base/stopsignals.h"
#include "base/textfile.h"
#include "book/textexport.h"
#include "diary/daypage.h"
#include "diary/pagetext.h"
#include "fakes/filebytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Texts shown as text when a check fails.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Every source path and expected tree below is taken under this folder, which the IMPORT_FIXTURES
// macro names.
const QString fixtures = QStringLiteral(IMPORT_FIXTURES);

// What one command run gave: its exit code, and what it wrote to stdout and stderr, read as UTF-8.
struct CommandRun {
    int code;
    QString out, err;
};

// The command has written to f and left the position at its end, so it must rewind before reading.
// Closing the tmpfile deletes it, so each stream can be read only once.
QString readAll(std::FILE* f) {
    std::rewind(f);
    QByteArray bytes;
    char buffer[4096];
    // fread returns 0 at the end of the file or on an error, and either one ends the loop.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, f))
        bytes.append(buffer, qsizetype(n));
    std::fclose(f);
    return QString::fromUtf8(bytes);
}

// A small diary of its own for each test: a program folder with its settings file, a diary
// folder, a photo diary with the header table, as many diarists keep it.
class ImportTest : public ::testing::Test {
protected:
    // The temporary folders are declared before the path strings on purpose: members are built in
    // declaration order, so path() is ready when programDir and diaryDir take it.
    QTemporaryDir programTemp, diaryTemp;
    QString programDir = programTemp.path();
    QString diaryDir = diaryTemp.path();

    // Pages get the header table by default (photo diary and drawn title); a test that wants
    // another look calls settings() again, which writes the file anew.
    void SetUp() override { settings(u"PhotoDiary=1\r\nTitleDraw=1\r\n"_s); }
    void settings(const QString& more) {
        // An ASSERT inside this helper ends only the helper; the test carries on after a failed
        // write. The file is a [Kovrane4] section holding DiaryDir and then the extra lines, all
        // ending in CRLF.
        ASSERT_TRUE(
            textfile::writeText(programDir + u"/kovrane4.ini"_s,
                                u"[Kovrane4]\r\nDiaryDir="_s + diaryDir + u"\r\n"_s + more));
    }
    // Each run gets two fresh tmpfiles and the same program folder and search index path, so runs
    // within one test share one index.
    CommandRun run(const QStringList& args) {
        std::FILE* o = std::tmpfile();
        std::FILE* e = std::tmpfile();
        const int code = RunImportCommand(args, {programDir, programDir + u"/search.idx"_s}, o, e);
        return CommandRun{code, readAll(o), readAll(e)};
    }
    // Reads the settings file again on every call, so it follows the latest settings() call.
    ImportTarget target() const {
        return ImportTargetOf(ReadSettingsFile(programDir + u"/kovrane4.ini"_s), programDir);
    }
    // Where a date's page lies: "2026/12/14" gives diaryDir/Diary/2026_12/12_14.html (left(4) =
    // "2026", mid(5,2) = "12", right(2) = "14").
    QString page(const QString& date) const {
        return diaryDir + u"/Diary/"_s + date.left(4) + u'_' + date.mid(5, 2) + u'/' +
               date.mid(5, 2) + u'_' + date.right(2) + u".html"_s;
    }
    // Writes with the diary's current page settings, so the page looks like one the program saved
    // itself.
    void writePage(const DiaryEntry& entry) {
        QDir().mkpath(QFileInfo(page(entry.date)).absolutePath());
        ASSERT_TRUE(textfile::writeText(page(entry.date), DayPageWriter(entry, target().page)));
    }
    DayPageContent read(const QString& date) const {
        return DayPageReader(PageLines(fileBytes(page(date))));
    }
    // Every file of the diary and of the program folder's history, by its checksum.
    QMap<QString, QByteArray> checksums() const {
        QMap<QString, QByteArray> sums;
        // Keys carry their root so that the diary's entries and the history's entries cannot
        // collide. Folders and links are hashed too (their snapshot values are "dir" and
        // "link:..."), so a new folder also changes the map.
        for (const QString& root : {diaryDir, programDir + u"/History"_s}) {
            const auto tree = treeSnapshot(root);
            for (auto it = tree.cbegin(); it != tree.cend(); ++it)
                sums.insert(root + u'/' + it.key(),
                            QCryptographicHash::hash(it.value(), QCryptographicHash::Md5).toHex());
        }
        return sums;
    }
};

// ---- every source into an empty diary, page for page ------------------------------------

struct SourceCase {
    const char* name;
    const char* kind;
    const char* path;     // under the fixtures
    const char* expected; // the diary folder it must give, under fixtures/expected
};

// Inherits ImportTest, so every source case starts from its own empty diary and settings.
class SourcesTest : public ImportTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourcesTest, GiveTheExpectedPagesByteForByte) {
    const SourceCase& c = GetParam();
    const CommandRun r = run({QLatin1String(c.kind), fixtures + u'/' + QLatin1String(c.path)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const auto got = treeSnapshot(diaryDir);
    const auto want = treeSnapshot(fixtures + u"/expected/"_s + QLatin1String(c.expected));
    // The paths are compared first, so that a missing or extra file is reported once; then each
    // file's bytes are compared as strings so that a failure prints the text.
    EXPECT_EQ(got.keys(), want.keys());
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_EQ(got.value(it.key()).toStdString(), it.value().toStdString())
            << it.key().toStdString();
}

// The lambda names each case after its name field, for example
// Import/SourcesTest.GiveTheExpectedPagesByteForByte/Almanah.
INSTANTIATE_TEST_SUITE_P(
    Import, SourcesTest,
    ::testing::Values(SourceCase{"DayOne", "dayone", "dayone", "dayone"},
                      SourceCase{"JrnlJson", "jrnl", "jrnl/journal.json", "jrnl"},
                      SourceCase{"JrnlPlain", "jrnl", "jrnl/journal.txt", "jrnl"},
                      SourceCase{"RedNotebook", "rednotebook", "rednotebook", "rednotebook"},
                      SourceCase{"Almanah", "almanah", "almanah/diary.db", "almanah"},
                      SourceCase{"TextFolder", "text", "text", "text"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the day an entry belongs to ------------------------------------------------------------

TEST(DayOneReader, TakesTheLocalDayOfTheEntrysOwnZone) {
    const ImportRead read = ReadDayOne(fixtures + u"/dayone"_s);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // The fixture holds three entries over two local days; the indices below follow the order the
    // reader returns.
    ASSERT_EQ(read.entries.size(), 3);
    // 2026-12-14T16:00Z is 01:00 on the 15th in Tokyo, 00:12Z is 09:12 on the 14th.
    EXPECT_EQ(read.entries[2].date, QDate(2026, 12, 15));
    EXPECT_EQ(read.entries[2].time, u"01:00"_s);
    EXPECT_EQ(read.entries[0].date, QDate(2026, 12, 14));
    EXPECT_EQ(read.entries[0].time, u"09:12"_s);
    EXPECT_EQ(read.entries[0].weather, u"晴れ"_s);
    // Entry 1's weather is checked only as the source's own word, which the appended body below
    // shows as "天気: Fog".
    EXPECT_EQ(read.entries[1].weatherText, u"Fog"_s);
    EXPECT_EQ(read.entries[2].weather, u"雨"_s);
}

// ---- days that have a page ------------------------------------------------------------------

TEST_F(ImportTest, AppendsBelowThePagesOwnTextOrSkipsAndNeverOverwrites) {
    writePage({u"2026/12/14"_s, u"自分の日記"_s, u"もとの本文"_s, u"曇り"_s, QString()});
    const QByteArray before = fileBytes(page(u"2026/12/14"_s));

    // A dry run prints one tab-separated line per day: the date, the action and the first entry's
    // title. With skip, the 14th, which has a page, is skipped and the 15th is new.
    CommandRun r =
        run({u"dayone"_s, fixtures + u"/dayone"_s, u"--existing"_s, u"skip"_s, u"--dry-run"_s});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, u"2026/12/14\tskip\t★朝の散歩\n2026/12/15\tnew\t日付の変わる頃\n"_s);
    r = run({u"dayone"_s, fixtures + u"/dayone"_s, u"--existing"_s, u"skip"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // With skip, the existing page keeps its exact bytes, and since nothing was replaced no
    // History folder is made.
    EXPECT_EQ(fileBytes(page(u"2026/12/14"_s)), before);
    EXPECT_TRUE(QFileInfo::exists(page(u"2026/12/15"_s)));
    EXPECT_FALSE(QFileInfo::exists(programDir + u"/History"_s));

    // Without --existing the 14th is appended to. The 15th, written by the run before from this
    // same source, is now skipped.
    r = run({u"dayone"_s, fixtures + u"/dayone"_s, u"--dry-run"_s});
    EXPECT_EQ(r.out, u"2026/12/14\tappend\t★朝の散歩\n2026/12/15\tskip\t日付の変わる頃\n"_s);
    r = run({u"dayone"_s, fixtures + u"/dayone"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const DayPageContent after = read(u"2026/12/14"_s);
    // The page's own title and weather win over the imported ones; the entries go below the old
    // body after a "── Day One から ──" line, each opening with its time and title.
    EXPECT_EQ(after.title, u"自分の日記"_s);
    EXPECT_EQ(after.weather, u"曇り"_s);
    // The page's own photo slot was free: the first photo is the day's photo now.
    EXPECT_EQ(after.photo, u"5d41402abc4b2a76b9719d911017c592.png"_s);
    EXPECT_EQ(after.body,
              u"もとの本文\r\n\r\n── Day One から ──\r\n"
              "09:12 ★朝の散歩\r\n鴨川をゆっくり歩いた。\r\n地図 を見ながら。\r\n"
              "https://example.com/map\r\n\r\n𠮟られた犬と、髙橋さん。\r\n"
              "天気: 晴れ\r\n#旅 #京都\r\n\r\n"
              "20:40 夜の記録\r\n・湯豆腐\r\n・抹茶\r\n天気: Fog\r\n"
              "<img border=\"0\" src=\"../../pict/7d793037a0760186574b0282f2f435e7.png\">"_s);
    // The page it replaced is kept whole in the history first.
    const QStringList kept = QDir(programDir + u"/History/2026_12/12_14"_s).entryList(QDir::Files);
    // Exactly one copy of the old page is kept, and its bytes are the page as it was before the
    // append.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(fileBytes(programDir + u"/History/2026_12/12_14/"_s + kept[0]), before);
}

TEST_F(ImportTest, APageIsWrittenAsTheDiarysSettingsSay) {
    // Without the header table, as this diarist's own saves are (the pages of the sources'
    // tests have it, as their settings ask).
    settings(u"PhotoDiary=0\r\nTitleDraw=0\r\n"_s);
    // The text folder source goes into an empty diary here, so each page is written only from
    // these settings.
    ASSERT_EQ(run({u"text"_s, fixtures + u"/text"_s}).code, 0);
    const QByteArray page = fileBytes(this->page(u"2026/12/01"_s));
    EXPECT_TRUE(page.contains("<BODY")) << page.toStdString();
    EXPECT_FALSE(page.contains("<TABLE")) << page.toStdString();
}

// Each source is imported and then imported again into the same diary, one after the other. The
// second real run must end with code 1 and change no checksum, and its dry run must list no new or
// append day.
TEST_F(ImportTest, ImportingTheSameSourceTwiceAddsNothing) {
    writePage({u"2026/12/14"_s, u"自分の日記"_s, u"もとの本文"_s, QString(), QString()});
    for (const auto& [kind, path] : {std::pair{u"dayone"_s, u"dayone"_s},
                                     {u"jrnl"_s, u"jrnl/journal.json"_s},
                                     {u"rednotebook"_s, u"rednotebook"_s},
                                     {u"almanah"_s, u"almanah/diary.db"_s},
                                     {u"text"_s, u"text"_s}}) {
        CommandRun r = run({kind, fixtures + u'/' + path});
        ASSERT_EQ(r.code, 0) << kind.toStdString() << r.err.toStdString();
        // Taken after each source's first run, so only the repeat run is measured.
        const auto sums = checksums();
        r = run({kind, fixtures + u'/' + path});
        EXPECT_EQ(r.code, 1) << kind.toStdString() << r.out.toStdString();
        EXPECT_EQ(checksums(), sums) << kind.toStdString();
        r = run({kind, fixtures + u'/' + path, u"--dry-run"_s});
        EXPECT_EQ(r.code, 1) << kind.toStdString();
        EXPECT_FALSE(r.out.contains(u"\tnew\t"_s) || r.out.contains(u"\tappend\t"_s))
            << r.out.toStdString();
    }
}

// ---- this program's own text copy brought back ---------------------------------------------

TEST_F(ImportTest, TheTextCopyOfADiaryBroughtBackGivesTheSamePages) {
    // Builds a diary in its own folder, copies it out as text both per day and per year, then
    // imports each copy into an empty diary: every page must come back byte for byte, and the
    // photo too.
    QTemporaryDir sourceTemp, copyTemp;
    const QString source = sourceTemp.path();
    // Pages as a save writes them, with what a copy to Markdown must escape and keep.
    const QList<DiaryEntry> days = {
        {u"2026/01/02"_s, u"# 見出しではない *題*"_s,
         u"- リストではない\r\n1. 番号でもない\r\n\r\n    字下げ\r\n\\ と ` と [x](y) と <b>\r\n末尾の空白  "_s,
         u"晴れ"_s, u"photo (1).png"_s},
        {u"2026/01/03"_s, QString(), u"題のない日\r\n𠮟と髙と①"_s, QString(), QString()},
        {u"2026/02/28"_s, u"天気: 晴れ"_s, u"\r\n先頭が空行"_s, u"雪"_s, QString()},
        {u"2026/03/01"_s, u"本文のない日"_s, QString(), QString(), QString()},
    };
    // The photo field is written only with both flags set, so they are forced on whatever the
    // settings say.
    PageSettings look = target().page;
    look.photoDiary = true;
    look.titleDraw = true;
    // A photo name with a space and brackets, which the Markdown copy has to escape and the import
    // has to restore.
    putBytes(source + u"/pict/photo (1).png"_s,
             fileBytes(fixtures + u"/dayone/photos/5d41402abc4b2a76b9719d911017c592.png"_s));
    for (const DiaryEntry& d : days) {
        const QString path = source + u"/Diary/"_s + d.date.left(4) + u'_' + d.date.mid(5, 2) +
                             u'/' + d.date.mid(5, 2) + u'_' + d.date.right(2) + u".html"_s;
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(textfile::writeText(path, DayPageWriter(d, look)));
    }
    for (const bool perYear : {false, true}) {
        TextExport job;
        job.root = source;
        job.extension = u".html"_s;
        job.diaryDir = source;
        job.pictureFolder = source + u"/pict"_s;
        job.outDir = copyTemp.path() + (perYear ? u"/year"_s : u"/days"_s);
        job.perYear = perYear;
        ASSERT_TRUE(ExportText(job).ok);
        // The diary is emptied between the two copies so the per-year import is not skipped as
        // already present; removeRecursively takes the folder itself, hence mkpath.
        QDir(diaryDir).removeRecursively();
        QDir().mkpath(diaryDir);
        const CommandRun r = run({u"text"_s, job.outDir});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        for (const DiaryEntry& d : days) {
            const QString from = source + u"/Diary/"_s + d.date.left(4) + u'_' + d.date.mid(5, 2) +
                                 u'/' + d.date.mid(5, 2) + u'_' + d.date.right(2) + u".html"_s;
            EXPECT_EQ(fileBytes(page(d.date)).toStdString(), fileBytes(from).toStdString())
                << d.date.toStdString() << (perYear ? " per year" : " per day");
        }
        EXPECT_EQ(fileBytes(diaryDir + u"/pict/photo (1).png"_s),
                  fileBytes(source + u"/pict/photo (1).png"_s));
    }
}

// ---- what is wrong, and nothing written ------------------------------------------------------

TEST_F(ImportTest, BadInputIsSaidWithItsFileAndLeavesTheDiaryAsItWas) {
    writePage({u"2026/12/14"_s, u"自分の日記"_s, u"もとの本文"_s, QString(), QString()});
    // A database another program holds an exclusive lock on.
    const QString locked = programTemp.path() + u"/locked/diary.db"_s;
    putBytes(locked, fileBytes(fixtures + u"/almanah/diary.db"_s));
    sqlite3* holder = nullptr;
    // An exclusive locking mode together with BEGIN EXCLUSIVE keeps the database locked for as
    // long as this connection stays open.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(locked).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Bytes of no text that hold no NUL: control characters all through.
    const QString controls = programTemp.path() + u"/controls"_s;
    // Three readable bytes and then 300 control bytes: 1 + i % 8 runs from 1 to 8 (i = 0 gives 1,
    // i = 7 gives 8, i = 8 gives 1 again), so no byte is NUL.
    QByteArray noText = "ok\n";
    for (int i = 0; i < 300; ++i)
        noText.append(char(1 + i % 8));
    putBytes(controls + u"/2026-12-06.txt"_s, noText);
    // Taken once, after the locked database and the control file are made, outside the diary; each
    // bad case must leave it exactly as it is.
    const auto sums = checksums();
    const struct {
        QString kind, path, said;
    } cases[] = {
        {u"dayone"_s, fixtures + u"/bad/dayone-cut"_s, u"Journal.json: JSON として読めません"_s},
        {u"rednotebook"_s, fixtures + u"/bad/rednotebook"_s,
         u"2026-12.txt: YAML として読めません"_s},
        {u"almanah"_s, locked, u"diary.db: ほかのプログラムが使っていて読めません"_s},
        {u"almanah"_s, fixtures + u"/bad/foreign.db"_s,
         u"foreign.db: このプログラムが知らない版の Almanah のデータベースです"_s},
        {u"almanah"_s, fixtures + u"/jrnl/journal.json"_s,
         u"journal.json: Almanah のデータベース（SQLite）ではありません"_s},
        {u"text"_s, fixtures + u"/bad/binary"_s, u"2026-12-05.txt: 文字のファイルではありません"_s},
        {u"text"_s, controls, u"2026-12-06.txt: 文字のファイルではありません"_s},
        {u"jrnl"_s, fixtures + u"/text/2026-12-01.txt"_s,
         u"2026-12-01.txt: jrnl の日記ではありません"_s},
        {u"dayone"_s, fixtures + u"/jrnl/journal.txt"_s, u"journal.txt: JSON として読めません"_s},
        {u"dayone"_s, fixtures + u"/nothing-here"_s, u"nothing-here: ありません"_s},
        {u"diaro"_s, fixtures + u"/dayone"_s, u"知らない種類です: diaro"_s},
    };
    for (const auto& c : cases) {
        const CommandRun r = run({c.kind, c.path});
        // Every refusal ends with code 2, names the file that failed in stderr, prints nothing on
        // stdout and writes nothing.
        EXPECT_EQ(r.code, 2) << c.path.toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(checksums(), sums) << c.path.toStdString();
    }
    // Closing the holder's connection releases the lock.
    sqlite3_close(holder);
    // Once it is let go, it reads.
    EXPECT_EQ(run({u"almanah"_s, locked, u"--dry-run"_s}).code, 0);
}

TEST_F(ImportTest, TheCommandSaysWhatItDoesNotTake) {
    const struct {
        QStringList args;
        QString said;
    } cases[] = {
        {{}, u"読み込む日記の種類とパスを指定してください。"_s},
        {{u"text"_s}, u"読み込む日記の種類とパスを指定してください。"_s},
        {{u"text"_s, fixtures + u"/text"_s, u"--existing"_s, u"overwrite"_s},
         u"--existing には append か skip を指定してください: overwrite"_s},
        {{u"text"_s, fixtures + u"/text"_s, u"--force"_s},
         u"--import には使えないオプションです: --force"_s},
    };
    for (const auto& c : cases) {
        const CommandRun r = run(c.args);
        // Bad arguments, and a missing settings file (checked last), end with code 2 as bad input
        // does.
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
    }
    QFile::remove(programDir + u"/kovrane4.ini"_s);
    EXPECT_EQ(run({u"text"_s, fixtures + u"/text"_s}).code, 2);
}

// ---- photos and characters --------------------------------------------------------------------

TEST_F(ImportTest, APhotoGetsANameThatIsFreeInThePictureFolder) {
    const QString taken = diaryDir + u"/pict/5d41402abc4b2a76b9719d911017c592.png"_s;
    // Another file already holds the name the first photo would take; it must not be overwritten.
    putBytes(taken, "someone else's picture");
    const CommandRun r = run({u"dayone"_s, fixtures + u"/dayone"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(fileBytes(taken), "someone else's picture");
    // The photo is given the first free name, with "_2" added before the extension.
    EXPECT_EQ(read(u"2026/12/14"_s).photo, u"5d41402abc4b2a76b9719d911017c592_2.png"_s);
    EXPECT_EQ(fileBytes(diaryDir + u"/pict/5d41402abc4b2a76b9719d911017c592_2.png"_s),
              fileBytes(fixtures + u"/dayone/photos/5d41402abc4b2a76b9719d911017c592.png"_s));
}

TEST_F(ImportTest, ThePreviewCountsWhatWillBeWrittenAndWritesNothing) {
    writePage({u"2026/12/15"_s, u"ある日"_s, u"本文"_s, QString(), QString()});
    const auto sums = checksums();
    const ImportRead source = ReadDayOne(fixtures + u"/dayone"_s);
    // Planning only reads: the checksums after it equal those before. With the 15th already
    // written, one of the two days counts as existing.
    const ImportPlan plan =
        PlanImport(source.entries, ImportKind::DayOne, target(), ExistingDays::Append);
    EXPECT_EQ(plan.first, QDate(2026, 12, 14));
    EXPECT_EQ(plan.last, QDate(2026, 12, 15));
    EXPECT_EQ(plan.days.size(), 2);
    EXPECT_EQ(plan.entries, 3);
    EXPECT_EQ(plan.existingDays, 1);
    EXPECT_EQ(plan.photos, 2);
    // The preview lists the characters that will be written as references; here one character,
    // found once.
    EXPECT_EQ(plan.referenced, u"𠮟"_s);
    EXPECT_EQ(plan.referencedCount, 1);
    EXPECT_EQ(checksums(), sums);
    // The character Shift_JIS lacks is written as a reference and read back whole.
    ASSERT_TRUE(RunImport(plan, target()).ok);
    // The page's bytes hold a numeric character reference, and reading the page turns it back into
    // the character.
    EXPECT_TRUE(fileBytes(page(u"2026/12/14"_s)).contains("&#134047;"));
    EXPECT_TRUE(read(u"2026/12/14"_s).body.contains(u"𠮟られた犬と、髙橋さん。"_s));
}

TEST_F(ImportTest, ACancelLeavesEveryDayWholeAndSaysWhichWereWritten) {
    const ImportRead source = ReadTextFolder(fixtures + u"/text"_s);
    const ImportPlan plan =
        PlanImport(source.entries, ImportKind::Text, target(), ExistingDays::Append);
    ASSERT_EQ(plan.days.size(), 4);
    // The callback gets the number of days done; it returns true for 0 and 1 and false at 2. Only
    // the first two days are written, and the result names exactly those.
    const ImportResult result =
        RunImport(plan, target(), [](int done, int, const QDate&) { return done < 2; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.written, (QList<QDate>{QDate(2026, 12, 1), QDate(2026, 12, 2)}));
    EXPECT_TRUE(QFileInfo::exists(page(u"2026/12/02"_s)));
    EXPECT_FALSE(QFileInfo::exists(page(u"2026/12/03"_s)));
    // The calendar shows the days written.
    const QString calendar = textfile::decode(fileBytes(diaryDir + u"/Diary/m_26_12.html"_s));
    EXPECT_TRUE(calendar.contains(u"2026_12/12_02.html"_s)) << calendar.toStdString();
    EXPECT_FALSE(calendar.contains(u"2026_12/12_03.html"_s));
}

TEST_F(ImportTest, AStopSignalEndsTheCommandBeforeTheNextDayWithTheCodeAShellSays) {
    // The handler is installed and SIGINT raised before the run, so the stop is already pending
    // when the command checks for it before its first day.
    stopsignals::catchStopSignals();
    ::raise(SIGINT);
    const CommandRun r = run({u"text"_s, fixtures + u"/text"_s});
    // Clears the pending stop so later tests do not see it.
    stopsignals::resetForTesting();
    // 130 is 128 plus SIGINT's number 2, the code a shell gives a command that SIGINT ended.
    EXPECT_EQ(r.code, 130);
    EXPECT_EQ(
        r.err,
        u"zeruriru4: 中断しました（SIGINT）。\n書いた日: 0日（それぞれ全部書けています）\n"_s);
    EXPECT_FALSE(QFileInfo::exists(page(u"2026/12/01"_s)));
}

// The plan is made while the 15th has no page; a page written before RunImport must be found then
// and skipped, not overwritten.
TEST_F(ImportTest, APageWrittenAfterThePreviewIsLeftAsItIs) {
    const ImportRead source = ReadDayOne(fixtures + u"/dayone"_s);
    const ImportPlan plan =
        PlanImport(source.entries, ImportKind::DayOne, target(), ExistingDays::Append);
    ASSERT_EQ(plan.count(DayAction::New), 2);
    // Saved in the window while the preview was shown.
    writePage({u"2026/12/15"_s, u"あとから書いた日"_s, u"自分の言葉"_s, QString(), QString()});
    const QByteArray own = fileBytes(page(u"2026/12/15"_s));
    const ImportResult result = RunImport(plan, target());
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.newDays, 1);
    EXPECT_EQ(result.skippedDays, 1);
    EXPECT_EQ(result.written, QList<QDate>{QDate(2026, 12, 14)});
    EXPECT_EQ(fileBytes(page(u"2026/12/15"_s)), own);
}

// ---- markup and encodings ---------------------------------------------------------------------

TEST(ImportText, MarkupBecomesTheWordsAReaderSees) {
    // in is the source markup; text is the expected plain text with CRLF line breaks; images are
    // the image targets taken out; redNotebook picks the RedNotebook converter over Markdown.
    const struct {
        QString in, text;
        QStringList images;
        bool redNotebook = false;
    } cases[] = {
        {u"# 題\n\n**太字**と*斜体*と`code`と~~消し~~"_s,
         u"題\r\n\r\n太字と斜体とcodeと消し"_s,
         {}},
        {u"[リンク](https://a.example/) と <https://b.example/>"_s,
         u"リンク と https://b.example/\r\nhttps://a.example/"_s,
         {}},
        {u"5 * 3 = 15、snake_case_name、\\*そのまま\\*"_s,
         u"5 * 3 = 15、snake_case_name、*そのまま*"_s,
         {}},
        {u"前\n\n![](dayone-moment://X)\n\n後"_s, u"前\r\n\r\n後"_s, {u"dayone-moment://X"_s}},
        {u"> 引用\n- 項目\n  + 入れ子"_s, u"引用\r\n・項目\r\n  ・入れ子"_s, {}},
        {u"**太字**と//斜体//と__下線__と--消し--、https://x.example/a//b"_s,
         u"太字と斜体と下線と消し、https://x.example/a//b"_s,
         {},
         true},
        {u"=見出し=\n[写真 https://x.example/]\n[\"\"/tmp/a\"\".png] 後"_s,
         u"見出し\r\n写真\r\nhttps://x.example/\r\n後"_s,
         {u"/tmp/a.png"_s},
         true},
    };
    // A link keeps its words in place and puts its address on a line of its own at the end (second
    // case); an image line disappears and its target is listed in images.
    for (const auto& c : cases) {
        const PlainText got = c.redNotebook ? RedNotebookToText(c.in) : MarkdownToText(c.in);
        EXPECT_EQ(got.text, c.text) << c.in.toStdString();
        EXPECT_EQ(got.images, c.images) << c.in.toStdString();
    }
}

TEST(ImportText, TextFilesAreReadInTheEncodingTheirBytesAreIn) {
    // Holds a circled digit, a variant kanji and half-width kana. The Shift_JIS and EUC-JP cases
    // encode their own text.
    const QString words = u"日記①と髙、ｶﾅ"_s;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", words.toUtf8()},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + words.toUtf8()},
        {"UTF-16LE", QByteArray("\xFF\xFE") + QByteArray(QStringEncoder("UTF-16LE")(words))},
        {"UTF-16BE", QByteArray("\xFE\xFF") + QByteArray(QStringEncoder("UTF-16BE")(words))},
        {"Shift_JIS", QByteArray(QStringEncoder("windows-31j")(u"日記と髙、ｶﾅ"_s))},
        {"EUC-JP", QByteArray(QStringEncoder("EUC-JP")(u"日記と、カナの文です"_s))},
    };
    for (const auto& c : cases) {
        QString why;
        const auto text = DecodeTextFile(c.bytes, &why);
        ASSERT_TRUE(text) << c.name;
        if (QByteArray(c.name) == "Shift_JIS")
            EXPECT_EQ(*text, u"日記と髙、ｶﾅ"_s);
        else if (QByteArray(c.name) == "EUC-JP")
            EXPECT_EQ(*text, u"日記と、カナの文です"_s);
        else
            EXPECT_EQ(*text, words) << c.name;
    }
    QString why;
    // PNG bytes are refused, and why begins with the same reason the command prints for a binary
    // file.
    EXPECT_FALSE(DecodeTextFile(
        fileBytes(fixtures + u"/dayone/photos/5d41402abc4b2a76b9719d911017c592.png"_s), &why));
    EXPECT_TRUE(why.startsWith(u"文字のファイルではありません"_s));
}

} // namespace
