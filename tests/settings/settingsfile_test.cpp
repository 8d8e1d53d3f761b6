/*
 * Checks the INI settings reader and writer, and the conversion of an older settings file, against
 * exact bytes on disk. Each test creates files in its own temporary folder through the fixture's
 * path(), then calls ReadSetting, WriteSetting, WriteSettings or MigrateOldSettings and compares
 * return values and file contents. The cases pin down how sections and keys match (case, blanks,
 * first match wins), where a missing key is inserted, that writes use CR LF, that a failed write
 * leaves the old file in place, and that the old file is converted only once.
 */
#include "settings/settingsfile.h"

#include "fakes/filebytes.h"
#include "settings/settingskeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Section name used by most tests. Lookups match it without regard to case, as the Kovrane4 and
// KOVRANE4 cases show.
const QString section = QStringLiteral("Kovrane4");

// Fixture giving each test its own temporary folder, removed along with the fixture, so files from
// one test never reach another.
class SettingsFile : public ::testing::Test {
protected:
    // Asserting here stops the test before path() can hand out names inside a folder that does not
    // exist.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // The default name is the file name that the migration tests expect MigrateOldSettings to
    // produce in the program folder.
    QString path(const QString& name = QStringLiteral("kovrane4.ini")) const {
        return m_dir.filePath(name);
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsFile, ReadsByIniRules) {
    // One file holds CR LF lines, a key before any section, a second block with the same section
    // name, a duplicate key in other case, a line with no equals sign and a last line with no line
    // break. Each case below reads one key from it.
    putBytes(path(), "; written by hand\r\n"
                     "DiaryDir=/before/any/section\r\n"
                     "[Other]\r\n"
                     "DiaryDir=/other\r\n"
                     "  [kovrane4]  \r\n"
                     "diarydir=  /home/user/Web  \r\n"
                     "FontName = MS Gothic\r\n"
                     "FrameTitle=\r\n"
                     "PictureDir=\t \r\n"
                     "BackMusic=first\r\n"
                     "BACKMUSIC=second\r\n"
                     "not a key line\r\n"
                     "Equation=a=b\r\n"
                     "Title=\x93\xfa\x8b\x4c\x81\x60\x87\x40\r\n"
                     "\r\n"
                     "[Kovrane4]\r\n"
                     "FontSize=99\r\n"
                     "[\tSpaced Out ]\r\n"
                     "Key=inside\r\n"
                     "[Last]\r\n"
                     "Key=no line break at the end");
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        QString expected;
    };
    // A case expecting <default> shows the key was not found at all. A case expecting QString()
    // shows it was found with an empty value, since ReadSetting returns the passed default only on
    // a miss. The Shift-JIS case expects the raw bytes to be decoded rather than taken as UTF-8.
    const Case cases[] = {
        {"case-insensitive section and key, value trimmed", "Kovrane4", "DiaryDir",
         QStringLiteral("/home/user/Web")},
        {"blanks around the equals sign", "KOVRANE4", "fontname", QStringLiteral("MS Gothic")},
        {"present empty value", "Kovrane4", "FrameTitle", QString()},
        {"value of blanks only", "Kovrane4", "PictureDir", QString()},
        {"first of two lines of a key", "Kovrane4", "BackMusic", QStringLiteral("first")},
        {"equals sign inside the value", "Kovrane4", "Equation", QStringLiteral("a=b")},
        {"Shift-JIS value", "Kovrane4", "Title", QStringLiteral("日記～①")},
        {"missing key", "Kovrane4", "SepLeft", QStringLiteral("<default>")},
        {"key of a later section of the same name", "Kovrane4", "FontSize",
         QStringLiteral("<default>")},
        {"key of another section", "Kovrane4", "Key", QStringLiteral("<default>")},
        {"other section", "Other", "DiaryDir", QStringLiteral("/other")},
        {"blanks inside the brackets", "spaced out", "key", QStringLiteral("inside")},
        {"last line", "last", "key", QStringLiteral("no line break at the end")},
        {"missing section", "Kovrane3", "DiaryDir", QStringLiteral("<default>")},
        {"comment is no section", "; written by hand", "DiaryDir", QStringLiteral("<default>")},
    };
    // Only the first section with a given name is searched, and only the first line of a key
    // counts. So FontSize=99 in the second [Kovrane4] block and BACKMUSIC=second are never
    // returned. The value is split at the first equals sign, giving a=b for Equation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadSetting(path(), QLatin1String(c.section), QLatin1String(c.key),
                              QStringLiteral("<default>")),
                  c.expected);
    }
    // A missing file counts as a miss like any other, so the default 12 comes back and no error is
    // raised.
    EXPECT_EQ(ReadSetting(path(QStringLiteral("missing.ini")), section, QStringLiteral("FontSize"),
                          QStringLiteral("12")),
              QStringLiteral("12"));
}

TEST_F(SettingsFile, ReadsLinesEndingInLoneCrOrLf) {
    // A lone LF ends the header line and a lone CR ends DiaryDir=/d, so each key sits on a line of
    // its own.
    putBytes(path(), "[Kovrane4]\nDiaryDir=/d\rFontSize=10\n");
    EXPECT_EQ(ReadSetting(path(), section, QStringLiteral("DiaryDir"), {}), QStringLiteral("/d"));
    EXPECT_EQ(ReadSetting(path(), section, QStringLiteral("FontSize"), {}), QStringLiteral("10"));
}

TEST_F(SettingsFile, ReplacesValueInPlaceAndKeepsEveryOtherLine) {
    const QByteArray before = "; \x93\xfa\x8b\x4c settings\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "FontSize=1\r\n"
                              "[Kovrane4]\r\n"
                              "DiaryDir=/d\r\n"
                              "  fontsize = 12  \r\n"
                              "FontSize=13\r\n"
                              "   \r\n"
                              "[kovrane4]\r\n"
                              "FontSize=14\r\n";
    putBytes(path(), before);
    // Only the first FontSize line of the first matching section changes. FontSize=13 below it and
    // the one in the later [kovrane4] block keep 13 and 14.
    ASSERT_TRUE(WriteSetting(path(), section, QStringLiteral("FontSize"), QStringLiteral("20")));
    QByteArray after = before;
    // The leading blanks, the key's own spelling and the blank before the equals sign are kept.
    // Only the text after the equals sign is replaced, and the old trailing blanks are dropped.
    // Every other byte must come through unchanged, including the CR LF ends and the non-UTF-8
    // comment.
    after.replace("  fontsize = 12  \r\n", "  fontsize =20\r\n");
    EXPECT_EQ(fileBytes(path()), after);
    EXPECT_EQ(ReadSetting(path(), section, QStringLiteral("FontSize"), {}), QStringLiteral("20"));
}

TEST_F(SettingsFile, AppendsMissingKeyAfterTheLastKeyOfItsSection) {
    struct Case {
        const char* name;
        QByteArray before, after;
        // Defaults to 12 so most cases need not set it. The last three cases override it with text
        // that holds line breaks.
        QString value = QStringLiteral("12");
    };
    // A new key goes right after the section's last key line, or right after the header when the
    // section has no keys, so trailing blank lines and comments still follow it. A missing section
    // is appended at the end with its header. After an insert, the whole file uses CR LF, even if
    // it had bare LF ends or no final line break.
    const Case cases[] = {
        {"blank lines and a comment stay between the section and the next",
         "[Kovrane4]\r\nDiaryDir=/d\r\n; comment\r\n\r\n[Other]\r\nA=1\r\n",
         "[Kovrane4]\r\nDiaryDir=/d\r\nFontSize=12\r\n; comment\r\n\r\n[Other]\r\nA=1\r\n"},
        {"section without keys", "[Kovrane4]\r\n\r\n[Other]\r\nA=1\r\n",
         "[Kovrane4]\r\nFontSize=12\r\n\r\n[Other]\r\nA=1\r\n"},
        {"last section, file without a final line break", "[Other]\r\nA=1\r\n[Kovrane4]",
         "[Other]\r\nA=1\r\n[Kovrane4]\r\nFontSize=12\r\n"},
        {"missing section goes at the end", "[Other]\r\nA=1\r\n\r\n",
         "[Other]\r\nA=1\r\n\r\n[Kovrane4]\r\nFontSize=12\r\n"},
        {"empty file", "", "[Kovrane4]\r\nFontSize=12\r\n"},
        {"file with bare LF line ends keeps its blank lines and comments",
         "[Kovrane4]\nDiaryDir=/d\n\n; comment\n\n[Other]\nA=1\n",
         "[Kovrane4]\r\nDiaryDir=/d\r\nFontSize=12\r\n\r\n; comment\r\n\r\n[Other]\r\nA=1\r\n"},
        {"CR LF inside the value does not reach the file", "[Kovrane4]\r\nDiaryDir=/d\r\n",
         "[Kovrane4]\r\nDiaryDir=/d\r\nFontSize=12\r\n",
         QStringLiteral("12\r\n[Kovrane4]\nDiaryDir=/forged")},
        {"bare LF inside the value does not reach the file", "[Kovrane4]\r\nDiaryDir=/d\r\n",
         "[Kovrane4]\r\nDiaryDir=/d\r\nFontSize=12\r\n",
         QStringLiteral("12\n[Other]\nDiaryDir=/forged")},
        {"bare CR inside the value does not reach the file", "[Kovrane4]\r\nDiaryDir=/d\r\n",
         "[Kovrane4]\r\nDiaryDir=/d\r\nFontSize=12\r\n", QStringLiteral("12\rDiaryDir=/forged")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the same path, so the file is written afresh before each call.
        putBytes(path(), c.before);
        // In the three line-break cases only 12 may reach the file. The value is cut at its first
        // CR or LF, so nothing after it can become a line of its own.
        ASSERT_TRUE(WriteSetting(path(), section, QStringLiteral("FontSize"), c.value));
        EXPECT_EQ(fileBytes(path()), c.after);
    }
}

TEST_F(SettingsFile, CreatesTheFileWithAllKeysInWriteOrder) {
    // What the first shutdown writes when the user picked /home/user/Web and changed nothing.
    const QByteArray firstRun = "[Kovrane4]\r\n"
                                "DiaryDir=/home/user/Web\r\n"
                                "FontName=IPAGothic\r\n"
                                "FontSize=12\r\n"
                                "FrameName=index.html\r\n"
                                "FrameTitle=\r\n"
                                "PictureDir=pict\r\n"
                                "SepLeft=8160\r\n"
                                "BackColor=16777215\r\n"
                                "TextColor=0\r\n"
                                "FormLeft=1200\r\n"
                                "FormTop=900\r\n"
                                "ClickRead=0\r\n"
                                "TitleDraw=0\r\n"
                                "TitleFormat=-1\r\n"
                                "LabelFormat=-1\r\n"
                                "TitleBack=12648384\r\n"
                                "TitleColor=0\r\n"
                                "BackMusic=\r\n"
                                "PhotoDiary=0\r\n"
                                "DiaryMode=-1\r\n"
                                "TitlePoint=0\r\n"
                                "OutStyle=3\r\n"
                                "BaseFontSize=4\r\n";
    // Values follow the order of SettingsWriteOrder, which must hold at least these 23 keys. For
    // the expected bytes to match, formatSepLeft(8160), formatDiaryMode(true) and
    // formatOutStyle({false, false, false}) must give 8160, -1 and 3.
    const QStringList values = {QStringLiteral("/home/user/Web"),
                                QStringLiteral("IPAGothic"),
                                QStringLiteral("12"),
                                QStringLiteral("index.html"),
                                QString(),
                                QStringLiteral("pict"),
                                formatSepLeft(8160),
                                QStringLiteral("16777215"),
                                QStringLiteral("0"),
                                QStringLiteral("1200"),
                                QStringLiteral("900"),
                                QStringLiteral("0"),
                                QStringLiteral("0"),
                                QStringLiteral("-1"),
                                QStringLiteral("-1"),
                                QStringLiteral("12648384"),
                                QStringLiteral("0"),
                                QString(),
                                QStringLiteral("0"),
                                formatDiaryMode(true),
                                QStringLiteral("0"),
                                formatOutStyle({false, false, false}),
                                QStringLiteral("4")};
    QList<QPair<QString, QString>> pairs;
    for (qsizetype i = 0; i < values.size(); ++i)
        pairs.append({SettingsWriteOrder[i], values[i]});

    const QString together = path(QStringLiteral("together.ini"));
    // Writing every pair at once into a file that does not yet exist must create the header, then
    // each key in list order.
    ASSERT_TRUE(WriteSettings(together, SettingsSection, pairs));
    EXPECT_EQ(fileBytes(together), firstRun);

    const QString oneByOne = path(QStringLiteral("one-by-one.ini"));
    // Writing the same pairs one call at a time must give identical bytes, because each missing
    // key is appended after the section's last key.
    for (const auto& [key, value] : pairs)
        ASSERT_TRUE(WriteSetting(oneByOne, SettingsSection, key, value));
    EXPECT_EQ(fileBytes(oneByOne), firstRun);

    // The next start reads back what was written; empty values stay empty.
    for (const auto& [key, value] : pairs)
        EXPECT_EQ(ReadSetting(together, SettingsSection, key, QStringLiteral("<default>")), value)
            << key.toStdString();
}

TEST_F(SettingsFile, KeepsLongAndUnusualValuesWhole) {
    // Two hundred copies of one non-ASCII character take at least two bytes each in the file,
    // which the size check below relies on to show nothing was dropped.
    const QString longPath =
        QStringLiteral("/home/user/") + QString(200, u'日') + QStringLiteral("/end");
    const QString unusual = QStringLiteral("/home/user/\U0001F600 café 〜 &#65;");
    // Characters the file's encoding cannot hold are written as decimal references such as &#233;.
    // Text that already looks like a reference, &#65;, is stored as it is. Reading must still
    // return the original string for both keys.
    ASSERT_TRUE(WriteSettings(
        path(), section,
        {{QStringLiteral("DiaryDir"), longPath}, {QStringLiteral("BackMusic"), unusual}}));
    EXPECT_GT(fileBytes(path()).size(), 400);
    EXPECT_TRUE(
        fileBytes(path()).contains("BackMusic=/home/user/&#128512; caf&#233; &#12316; &#65;\r\n"));
    EXPECT_EQ(ReadSetting(path(), section, QStringLiteral("DiaryDir"), {}), longPath);
    EXPECT_EQ(ReadSetting(path(), section, QStringLiteral("BackMusic"), {}), unusual);
}

TEST_F(SettingsFile, FailedWriteReturnsFalseAndKeepsTheOldFile) {
    // Tests may run as root, so no permission trick: the parent is a file, the name leaves
    // no room for a temporary name beside it, or the settings path is a folder.
    putBytes(path(QStringLiteral("file")), "x");
    // The parent path is a plain file, so no folder can hold the new file and the call must return
    // false.
    EXPECT_FALSE(WriteSetting(path(QStringLiteral("file")) + QStringLiteral("/kovrane4.ini"),
                              section, QStringLiteral("FontSize"), QStringLiteral("12")));

    const QByteArray old = "[Kovrane4]\r\nFontSize=10\r\n";
    // A 250-character name leaves no room for a longer temporary name beside it. The write must
    // fail, and the old file's bytes must stay exactly as they were.
    const QString longName = path(QString(250, u'k'));
    putBytes(longName, old);
    EXPECT_FALSE(
        WriteSettings(longName, section, {{QStringLiteral("FontSize"), QStringLiteral("12")}}));
    EXPECT_EQ(fileBytes(longName), old);

    // A folder at the settings path must neither be replaced nor receive the setting.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.ini")));
    EXPECT_FALSE(WriteSetting(path(QStringLiteral("folder.ini")), section,
                              QStringLiteral("FontSize"), QStringLiteral("12")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.ini"))).isDir());
}

TEST_F(SettingsFile, ExistingFileThatCannotBeReadIsNeverWrittenOver) {
    // Writing one key over a file we could not read would throw away every other setting.
    // A socket exists, cannot be opened for reading, even by root, and could be replaced
    // by a new file: only the refusal to write keeps it.
    const QString unreadable = path();
    // A socket is bound at the settings path. It exists on disk but cannot be opened for reading.
    const QByteArray name = QFile::encodeName(unreadable);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size. The strict check keeps memcpy in bounds and leaves room for the
    // terminating zero that address{} already set.
    ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // lstat examines the path itself, so the check sees the socket entry and not anything a link
    // might point to.
    const auto isSocket = [&] {
        struct stat info;
        return ::lstat(name.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
    };
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    ASSERT_TRUE(bound);
    ASSERT_TRUE(isSocket());

    // Both the single-key write and the batch write must refuse, and the socket must still be
    // there after each one.
    EXPECT_FALSE(
        WriteSetting(unreadable, section, QStringLiteral("FontSize"), QStringLiteral("12")));
    EXPECT_TRUE(isSocket());
    EXPECT_FALSE(WriteSettings(unreadable, section,
                               {{QStringLiteral("FontSize"), QStringLiteral("12")},
                                {QStringLiteral("DiaryDir"), QStringLiteral("/d")}}));
    EXPECT_TRUE(isSocket());
    // The listing includes hidden and system entries too, so it shows that neither failed call
    // left a temporary file behind.
    EXPECT_EQ(QDir(m_dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kovrane4.ini")}); // no temporary file left beside it
}

TEST_F(SettingsFile, MigratesTheOldFile) {
    struct Case {
        const char* name;
        // nullopt means that file is not created before the call.
        std::optional<QByteArray> oldFile, newFile;
        std::optional<QByteArray> expected; // the new file afterwards; nullopt: none
    };
    const QByteArray threeLines =
        "[Kovrane3]\r\nDiaryDir=C:\\\x93\xfa\x8b\x4c\r\nFontSize = 10\r\n";
    // Conversion replaces the first line with [Kovrane4] and a blank line, then copies the
    // remaining lines with CR LF ends. The DiaryDir bytes pass through unchanged.
    const QByteArray converted =
        "[Kovrane4]\r\n\r\nDiaryDir=C:\\\x93\xfa\x8b\x4c\r\nFontSize = 10\r\n";
    // The first line is dropped whatever it holds, [x] or [Zeruriru3] alike. In A=1\r\r\n the lone
    // CR ends one line and the CR LF ends an empty one, giving A=1, a blank line, then the
    // comment. B=3 has no line break, so one is added.
    const Case cases[] = {
        {"three lines", threeLines, std::nullopt, converted},
        {"header only", QByteArray("[Zeruriru3]\r\n"), std::nullopt,
         QByteArray("[Kovrane4]\r\n\r\n")},
        {"empty old file", QByteArray(), std::nullopt, QByteArray("[Kovrane4]\r\n\r\n")},
        {"lines kept as they are", QByteArray("[x]\r\nA=1\r\r\n; c\r\nB=3"), std::nullopt,
         QByteArray("[Kovrane4]\r\n\r\nA=1\r\n\r\n; c\r\nB=3\r\n")},
        {"bare line feeds", QByteArray("[Kovrane3]\nDiaryDir=/home/u/web\nFontSize=10\n"),
         std::nullopt, QByteArray("[Kovrane4]\r\n\r\nDiaryDir=/home/u/web\r\nFontSize=10\r\n")},
        {"no old file", std::nullopt, QByteArray("[Kovrane4]\r\nFontSize=20\r\n"),
         QByteArray("[Kovrane4]\r\nFontSize=20\r\n")},
        {"neither file", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own program folder, so files from earlier cases cannot leak in.
        QTemporaryDir programDir;
        ASSERT_TRUE(programDir.isValid());
        const QString oldPath = programDir.filePath(QStringLiteral("kovrane3.ini"));
        const QString newPath = programDir.filePath(QStringLiteral("kovrane4.ini"));
        if (c.oldFile)
            putBytes(oldPath, *c.oldFile);
        if (c.newFile)
            putBytes(newPath, *c.newFile);
        int told = 0;
        // Across these cases, the call returns true and invokes the callback once exactly when the
        // old file existed. When only the new file exists, it returns false and leaves that file
        // untouched.
        EXPECT_EQ(MigrateOldSettings(programDir.path(), [&told] { ++told; }),
                  c.oldFile.has_value());

        EXPECT_FALSE(QFile::exists(oldPath));
        EXPECT_EQ(QFile::exists(newPath), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(fileBytes(newPath), *c.expected);
        }
        EXPECT_EQ(told, c.oldFile ? 1 : 0);
        // The old file is gone, so a second start converts nothing.
        told = 0;
        // The first call deletes the old file, so this second call finds nothing to convert and
        // must not invoke the callback.
        EXPECT_FALSE(MigrateOldSettings(programDir.path(), [&told] { ++told; }));
        EXPECT_EQ(told, 0);
    }
}

TEST_F(SettingsFile, MigrationLeavesBothFilesAloneWhenACurrentFileExists) {
    // The current file holds what the user set since the old version; the old file must not
    // take its place.
    const QByteArray current = "[Kovrane4]\r\nDiaryDir=/home/user/Web\r\nFontSize=20\r\n";
    const QByteArray old = "[Kovrane3]\r\nDiaryDir=C:\\Web\r\nFontSize=10\r\n";
    putBytes(path(QStringLiteral("kovrane4.ini")), current);
    putBytes(path(QStringLiteral("kovrane3.ini")), old);
    int told = 0;

    // With a current file present, the call returns false, never invokes the callback and changes
    // neither file.
    EXPECT_FALSE(MigrateOldSettings(m_dir.path(), [&told] { ++told; }));

    EXPECT_EQ(fileBytes(path(QStringLiteral("kovrane4.ini"))), current);
    EXPECT_EQ(fileBytes(path(QStringLiteral("kovrane3.ini"))), old);
    EXPECT_EQ(told, 0);
}

TEST_F(SettingsFile, MigrationThatCannotWriteKeepsTheOldFile) {
    // The new name is taken by a folder that cannot be replaced by a file.
    const QByteArray old = "[Kovrane3]\r\nDiaryDir=/d\r\n";
    putBytes(path(QStringLiteral("kovrane3.ini")), old);
    // mkpath makes kovrane4.ini a folder with something inside it, so no file can take that name.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("kovrane4.ini/inside")));
    int told = 0;
    // The call still returns true and invokes the callback once, because an old file was found.
    // The old file is not deleted when the new one cannot be written.
    EXPECT_TRUE(MigrateOldSettings(m_dir.path(), [&told] { ++told; }));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(fileBytes(path(QStringLiteral("kovrane3.ini"))), old);
}
