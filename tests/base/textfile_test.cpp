#include "base/textfile.h"

#include "fakes/filebytes.h"
#include "fakes/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

TEST(TextFile, SplitsAtCrLfAndLoneCr) {
    EXPECT_EQ(textfile::splitLines(QStringLiteral("a\r\nb\rc\nd\r\n")),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c\nd")}));
    EXPECT_EQ(textfile::splitLines(QString()), QStringList());
    // Only the very last break starts no line: an empty line before it is kept.
    EXPECT_EQ(textfile::splitLines(QStringLiteral("a\r\n\r\n")),
              QStringList({QStringLiteral("a"), QString()}));
    EXPECT_EQ(textfile::splitLines(QStringLiteral("\r\rx")),
              QStringList({QString(), QString(), QStringLiteral("x")}));
}

TEST(TextFile, EncodesJapaneseAsCp932) {
    struct Case {
        const char* name;
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ascii", QStringLiteral("Diary 1.0\\"), QByteArray("Diary 1.0\\")},
        {"kana and kanji", QStringLiteral("日記あア"),
         QByteArray("\x93\xfa\x8b\x4c\x82\xa0\x83\x41")},
        {"half-width kana", QStringLiteral("ｱ"), QByteArray("\xb1")},
        {"NEC circled digit", QStringLiteral("①"), QByteArray("\x87\x40")},
        {"IBM kanji", QStringLiteral("髙"), QByteArray("\xfb\xfc")},
        {"full-width tilde", QStringLiteral("～"), QByteArray("\x81\x60")},
        {"full-width minus", QStringLiteral("－"), QByteArray("\x81\x7c")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textfile::encode(c.text), c.bytes);
        EXPECT_EQ(textfile::decode(c.bytes), c.text);
    }
}

TEST(TextFile, CharactersOutsideCp932TravelAsReferences) {
    struct Case {
        const char* name;
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"emoji", QStringLiteral("a\U0001F600b"), QByteArray("a&#128512;b")},
        {"accented latin", QStringLiteral("café"), QByteArray("caf&#233;")},
        {"hangul beside kana", QStringLiteral("가あ"), QByteArray("&#44032;\x82\xa0")},
        // The wave dash looks like 0x8160 but reads back as U+FF5E: keep it as typed.
        {"wave dash", QStringLiteral("〜"), QByteArray("&#12316;")},
        // Encodes to 0x8782 but that reads back as U+2116.
        {"one-way code point", QStringLiteral("\uF86F"), QByteArray("&#63599;")},
        {"two in a row", QStringLiteral("éé"), QByteArray("&#233;&#233;")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textfile::encode(c.text), c.bytes);
        EXPECT_EQ(textfile::decode(c.bytes), c.text);
    }
}

TEST(TextFile, ReferencesToCp932CharactersStayAsTyped) {
    // A user who types "&#65;" in a page means those five characters, and they come back.
    const QString typed = QStringLiteral("&#65; &#26085; &#; &#x41; &# &#1234567890; &#128512");
    EXPECT_EQ(textfile::encode(typed), typed.toLatin1());
    EXPECT_EQ(textfile::decode(typed.toLatin1()), typed);
    // Only a complete reference to a character CP932 lacks turns into that character.
    EXPECT_EQ(textfile::decode("&#128512;&#65;"), QStringLiteral("\U0001F600&#65;"));
}

TEST(TextFile, InvalidBytesStillDecode) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"lone lead byte at the end", QByteArray("ab\x81"), QStringLiteral("ab\u001A")},
        {"only a lead byte", QByteArray("\x81"), QStringLiteral("\u001A")},
        {"lead byte before ASCII", QByteArray("\x81 x"), QStringLiteral("\u001A x")},
        {"byte 0xFF", QByteArray("a\xff"), QStringLiteral("a\u001A")},
        {"unassigned pair", QByteArray("\x85\x40z"), QStringLiteral("\uFFFDz")},
        // A pair that ends in a byte which is also a lead byte is whole, not dangling.
        {"complete pair ending in a lead-byte value", QByteArray("\x82\x9f"), QStringLiteral("ぁ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textfile::decode(c.bytes), c.text);
    }
}

// Files are read through a table made from the system's codec at build time. It must read
// every byte, every pair and any mix of them exactly as the codec does (a lead byte at the
// very end as before a line feed).
TEST(TextFile, ReadsEveryByteAndPairAsTheSystemCodecDoes) {
    const auto codec = [](const QByteArray& bytes) {
        QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
        QString text = decoder.decode(bytes + '\n');
        text.chop(1);
        return text;
    };
    std::vector<QByteArray> samples;
    for (int first = 0; first < 256; ++first) {
        samples.emplace_back(1, char(first));
        for (int second = 0; second < 256; ++second)
            samples.push_back(QByteArray(1, char(first)) + char(second));
    }
    // Runs mixing lead bytes, bytes that may or may not follow them, and bytes of no use.
    const QByteArray alphabet("\x81\x82\x88\x9f\xe0\xea\xfc\x40\x7e\x7f\x80\xa0\xa1\xdf\xfd"
                              "\xff\x00\x0a\x0d\x1a\x5c\x3f!z",
                              24);
    quint32 seed = 932;
    for (int n = 0; n < 20000; ++n) {
        QByteArray bytes;
        for (int k = 1 + n % 17; k > 0; --k) {
            seed = seed * 1664525u + 1013904223u;
            bytes += alphabet.at(qsizetype((seed >> 16) % quint32(alphabet.size())));
        }
        samples.push_back(bytes);
    }
    int differ = 0;
    for (const QByteArray& bytes : samples) {
        if (textfile::decode(bytes) != codec(bytes) && ++differ <= 5)
            ADD_FAILURE() << "bytes " << bytes.toHex(' ').constData();
    }
    EXPECT_EQ(differ, 0);
}

TEST(TextFile, WritesTextAndOneLineBreakThenReadsItBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QString text = QStringLiteral("髙橋①～\r\nline\nwith LF\rlast\U0001F600\r\n");
    ASSERT_TRUE(textfile::writeText(path, text));
    EXPECT_EQ(fileBytes(path), QByteArray("\xfb\xfc\x8b\xb4\x87\x40\x81\x60\r\n"
                                          "line\nwith LF\rlast&#128512;\r\n\r\n"));
    EXPECT_EQ(textfile::readText(path), text + QStringLiteral("\r\n"));
    EXPECT_EQ(textfile::readLines(path),
              QStringList({QStringLiteral("髙橋①～"), QStringLiteral("line\nwith LF"),
                           QStringLiteral("last\U0001F600"), QString()}));

    ASSERT_TRUE(textfile::writeText(path, QString()));
    EXPECT_EQ(fileBytes(path), QByteArray("\r\n"));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("page.html")}));
}

TEST(TextFile, MissingFileReadsAsNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(textfile::readText(dir.filePath(QStringLiteral("none.txt"))));
    EXPECT_FALSE(textfile::readLines(dir.filePath(QStringLiteral("none.txt"))));
    EXPECT_FALSE(textfile::readText(dir.path())); // a folder is no file
    // A file that opens but fails to read is no empty file: nothing, not "".
    const QString unreadable = QStringLiteral("/proc/self/mem");
    ASSERT_TRUE(QFile(unreadable).open(QIODevice::ReadOnly));
    EXPECT_FALSE(textfile::readText(unreadable));
    EXPECT_FALSE(textfile::readLines(unreadable));
}

TEST(TextFile, FailedWriteKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Tests may run as root, where permissions stop nothing: make the writes fail for
    // reasons root cannot override.
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    putBytes(notAFolder, "x");
    EXPECT_FALSE(
        textfile::writeText(notAFolder + QStringLiteral("/page.html"), QStringLiteral("a")));
    EXPECT_EQ(fileBytes(notAFolder), QByteArray("x"));

    // A name so long that no temporary name beside it fits: the old file must stay whole.
    const QString longName = dir.filePath(QString(250, u'k'));
    putBytes(longName, "old \x93\xfa\x8b\x4c\r\n");
    EXPECT_FALSE(textfile::writeText(longName, QStringLiteral("new")));
    EXPECT_EQ(fileBytes(longName), QByteArray("old \x93\xfa\x8b\x4c\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A synced diary folder: the file being written is named so that Syncthing (its own
// "~syncthing~….tmp"), Nextcloud and Dropbox ("~….tmp") never send it to another computer.
TEST(TextFile, TheTemporaryFileIsNamedSoSyncEnginesPassItOver) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    static QString folder;
    static QStringList seen;
    folder = dir.path();
    seen.clear();
    textfile::setWriteFaultForTesting([](textfile::WriteStep step, const QString&) {
        if (step == textfile::WriteStep::Rename)
            seen = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        return 0;
    });
    const bool written =
        textfile::writeText(dir.filePath(QStringLiteral("06_14.html")), QStringLiteral("a"));
    textfile::setWriteFaultForTesting(nullptr);
    ASSERT_TRUE(written);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("~syncthing~06_14.html.")))
        << seen[0].toStdString();
    EXPECT_TRUE(seen[0].endsWith(QStringLiteral(".tmp"))) << seen[0].toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("06_14.html")});
}

TEST(TextFile, AReadOnlyFileIsRefusedAndALinkIsWrittenThrough) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // chmod 444: refused with the reason, root or not, and left as it was.
    const QString locked = dir.filePath(QStringLiteral("locked.html"));
    putBytes(locked, "old");
    ASSERT_TRUE(
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QString error;
    EXPECT_FALSE(textfile::writeBytes(locked, "new", &error));
    EXPECT_EQ(error, QStringLiteral("ファイルが読み取り専用です。"));
    EXPECT_EQ(fileBytes(locked), QByteArray("old"));

    // A link into another folder (a dotfiles folder), one by a relative path through another
    // link, and one whose file is not there yet: each stays a link, the file it leads to
    // takes the bytes, and nothing is left beside either.
    const QString dotfiles = dir.filePath(QStringLiteral("dotfiles"));
    const QString program = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(dotfiles);
    QDir().mkpath(program);
    putBytes(dotfiles + QStringLiteral("/kovrane4.ini"), "old settings");
    ASSERT_TRUE(QFile::link(dotfiles + QStringLiteral("/kovrane4.ini"),
                            program + QStringLiteral("/kovrane4.ini")));
    ASSERT_EQ(::symlink("kovrane4.ini", QFile::encodeName(program + "/second.ini").constData()), 0);
    ASSERT_TRUE(QFile::link(dotfiles + QStringLiteral("/later.ini"),
                            program + QStringLiteral("/later.ini")));
    for (const char* name : {"kovrane4.ini", "second.ini", "later.ini"}) {
        SCOPED_TRACE(name);
        const QString link = program + u'/' + QLatin1String(name);
        const QString file = QFileInfo(link).canonicalFilePath().isEmpty()
                                 ? QFileInfo(link).symLinkTarget()
                                 : QFileInfo(link).canonicalFilePath();
        const QByteArray bytes = QByteArray("new ") + name;
        ASSERT_TRUE(textfile::writeBytes(link, bytes, &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(fileBytes(file), bytes);
        EXPECT_EQ(fileBytes(link), bytes);
    }
    EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot |
                                      QDir::System),
              QStringList({QStringLiteral("kovrane4.ini"), QStringLiteral("later.ini"),
                           QStringLiteral("second.ini")}));
    EXPECT_EQ(QDir(dotfiles).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("kovrane4.ini"), QStringLiteral("later.ini")}));

    // Links in a circle: refused, nothing made.
    ASSERT_EQ(::symlink("b", QFile::encodeName(dir.filePath(QStringLiteral("a"))).constData()), 0);
    ASSERT_EQ(::symlink("a", QFile::encodeName(dir.filePath(QStringLiteral("b"))).constData()), 0);
    EXPECT_FALSE(textfile::writeBytes(dir.filePath(QStringLiteral("a")), "x"));
}

namespace {

textfile::WriteStep failingStep;
int failingErrno = 0;
int failOneStep(textfile::WriteStep step, const QString&) {
    return step == failingStep ? failingErrno : 0;
}

} // namespace

// Whichever step of a write fails, the old file stays byte for byte, nothing is left beside
// it, and the user is told why in words.
TEST(TextFile, EveryFailingStepKeepsTheOldFileAndSaysWhy) {
    struct Case {
        const char* name;
        textfile::WriteStep step;
        int error;
        QString reason;
    };
    const Case cases[] = {
        {"create", textfile::WriteStep::Create, EACCES,
         QStringLiteral("書き込みが許可されていません。")},
        {"write", textfile::WriteStep::Write, ENOSPC,
         QStringLiteral("ディスクの空き容量が足りません。")},
        {"sync", textfile::WriteStep::Sync, EIO,
         QStringLiteral("ディスクの読み書きに失敗しました。")},
        {"close", textfile::WriteStep::Close, EDQUOT,
         QStringLiteral("ディスクの使用量が上限に達しています。")},
        {"rename", textfile::WriteStep::Rename, EROFS, QStringLiteral("読み取り専用の場所です。")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("06_14.html"));
    const QByteArray old = "old \x93\xfa\x8b\x4c\r\n";
    putBytes(path, old);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        failingStep = c.step;
        failingErrno = c.error;
        textfile::setWriteFaultForTesting(failOneStep);
        QString error;
        const bool written = textfile::writeText(path, QStringLiteral("新しい日記"), &error);
        textfile::setWriteFaultForTesting(nullptr);
        EXPECT_FALSE(written);
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(fileBytes(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("06_14.html")});
    }
    ASSERT_TRUE(textfile::writeText(path, QStringLiteral("新しい日記")));
    EXPECT_EQ(textfile::readText(path), QStringLiteral("新しい日記\r\n"));
}

namespace {

std::vector<textfile::WriteStep> stepsTaken;
int recordStep(textfile::WriteStep step, const QString&) {
    stepsTaken.push_back(step);
    return 0;
}

} // namespace

// A saved file reaches the disk before it replaces the old one, and the rename reaches it
// after; a cache that can be rebuilt waits for neither.
TEST(TextFile, ASaveSyncsTheFileThenItsFolderAndACacheNeither) {
    using S = textfile::WriteStep;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        textfile::Durability durability;
        std::vector<S> steps;
    } cases[] = {
        {textfile::Durability::Synced,
         {S::Create, S::Write, S::Sync, S::Close, S::Rename, S::SyncFolder}},
        {textfile::Durability::Cache, {S::Create, S::Write, S::Close, S::Rename}},
    };
    for (const auto& c : cases) {
        stepsTaken.clear();
        textfile::setWriteFaultForTesting(recordStep);
        const bool written =
            textfile::writeBytes(dir.filePath(QStringLiteral("f")), "x", nullptr, c.durability);
        textfile::setWriteFaultForTesting(nullptr);
        EXPECT_TRUE(written);
        EXPECT_EQ(stepsTaken, c.steps);
    }
}

// On a real full disk the write fails and the old file is whole; once there is room again
// the same write goes through. The replaced file keeps its permissions.
TEST(TextFile, FullDiskKeepsTheOldFile) {
    SmallDisk disk(64);
    if (!disk.available())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const QString path = disk.path() + QStringLiteral("/page.html");
    const QString oldText = QString(3000, u'古');
    ASSERT_TRUE(textfile::writeText(path, oldText));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QByteArray old = fileBytes(path);
    disk.fill();

    QString error;
    EXPECT_FALSE(textfile::writeText(path, QString(5000, u'新'), &error));
    EXPECT_EQ(error, QStringLiteral("ディスクの空き容量が足りません。"));
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // page, filler

    disk.free();
    ASSERT_TRUE(textfile::writeText(path, QString(5000, u'新')));
    EXPECT_EQ(textfile::readText(path), QString(5000, u'新') + QStringLiteral("\r\n"));
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::WriteOwner);
    EXPECT_FALSE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}
