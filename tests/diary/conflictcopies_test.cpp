/*
 * Tests how conflict copies left by file-sync tools are found. ParseConflictName maps a copy's
 * file name to the name of the file it stands for and the engine whose pattern it matched.
 * MayBeConflictName is a cheaper byte-level first look that must let through every name the full
 * parse accepts. GitConflictSides and HasGitConflictMarkers split a page holding git conflict
 * markers into its two versions. FindConflictCopies walks the program and diary folders and lists
 * each copy with its original, a label and a kind.
 */
#include "diary/conflictcopies.h"

#include "fakes/filebytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Every engine's forms of a copy's name, and names that only look like one.
TEST(ConflictCopies, NamesOfEveryEngineAndLookAlikes) {
    // expected is nullopt for a name that is not a conflict copy at all.
    struct Case {
        QString name;
        std::optional<ConflictName> expected;
    };
    // Builds the expected result for a real copy: the original file name together with the engine
    // that made the copy.
    const auto copy = [](const QString& original, SyncEngine engine) {
        return std::optional<ConflictName>(ConflictName{original, engine});
    };
    const Case cases[] = {
        {u"06_14.sync-conflict-20261214-101112-ABCDEF7.html"_s,
         copy(u"06_14.html"_s, SyncEngine::Syncthing)},
        {u"atom.sync-conflict-20261214-101112-ABCDEF7.xml"_s,
         copy(u"atom.xml"_s, SyncEngine::Syncthing)},
        // Two syncs apart: a copy of a copy stands for the page.
        {u"06_14.sync-conflict-20261214-101112-ABCDEF7.sync-conflict-20261215-090000-XWEC5YD.html"_s,
         copy(u"06_14.html"_s, SyncEngine::Syncthing)},
        {u"06_14 (conflicted copy 2026-12-14 101112).html"_s,
         copy(u"06_14.html"_s, SyncEngine::Nextcloud)},
        {u"06_14 (conflicted copy taro 2026-12-14 101112).html"_s,
         copy(u"06_14.html"_s, SyncEngine::Nextcloud)},
        {u"m_02_06 (conflicted copy 山田 太郎 2026-12-14 101112).html"_s,
         copy(u"m_02_06.html"_s, SyncEngine::Nextcloud)},
        {u"06_14_conflict-20261214-101112.html"_s, copy(u"06_14.html"_s, SyncEngine::NextcloudOld)},
        {u"06_14 (Host's conflicted copy 2026-12-14).html"_s,
         copy(u"06_14.html"_s, SyncEngine::Dropbox)},
        {u"06_14 (Host's conflicted copy 2026-12-14 (1)).html"_s,
         copy(u"06_14.html"_s, SyncEngine::Dropbox)},
        {u"06_14 (Host's conflicted copy 2026-12-14) (2).html"_s,
         copy(u"06_14.html"_s, SyncEngine::Dropbox)},
        {u"06_14 (Host’s conflicted copy 2026-12-14).html"_s,
         copy(u"06_14.html"_s, SyncEngine::Dropbox)},
        // Look-alikes.
        {u"06_14 (conflict resolution notes).html"_s, std::nullopt},
        {u"06_14.html"_s, std::nullopt},
        {u"06_14.sync-conflict.html"_s, std::nullopt},
        {u"06_14.sync-conflict-2026121-101112-ABCDEF7.html"_s, std::nullopt},
        {u"06_14.sync-conflict-20261214-101112-abcdef7.html"_s, std::nullopt},
        {u"06_14 (conflicted copy).html"_s, std::nullopt},
        {u"06_14 (conflicted copy 2026-12-14).html"_s, std::nullopt},
        {u"06_14_conflict.html"_s, std::nullopt},
        {u"conflict.html"_s, std::nullopt},
        {u".syncthing.06_14.html.tmp"_s, std::nullopt},
        {u"sync-conflict-20261214-101112-ABCDEF7.html"_s, std::nullopt},
    };
    // The look-alikes show what each pattern demands. The date must be full width, so a
    // seven-digit date fails, and the device code must be upper case. The bare "(conflicted copy
    // …)" form needs a time after its date, while the possessive "(…'s conflicted copy …)" form
    // takes a date alone. There must also be a real name before the marker.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ParseConflictName(c.name), c.expected);
        // The cheap first look never turns away a copy.
        if (c.expected) {
            // MayBeConflictName takes the name as local 8-bit bytes, as a directory listing gives
            // them, so the QString is encoded with QFile::encodeName first.
            EXPECT_TRUE(MayBeConflictName(QFile::encodeName(c.name).constData()));
        }
    }
    // A plain page name is turned away by the first look as well.
    EXPECT_FALSE(MayBeConflictName("06_14.html"));
}

// git's markers: the lines of each side, the rest of the page common to both; CR LF kept.
TEST(ConflictCopies, APageWithGitMarkersGivesItsTwoSides) {
    // Two conflict blocks. The first is a plain ours/theirs pair. The second is in diff3 form,
    // with a "|||||||" base section and an empty theirs side, and its base lines go to neither
    // side.
    const QByteArray page = "<HTML>\r\n"
                            "<<<<<<< HEAD\r\n"
                            "<TITLE>家</TITLE>\r\n"
                            "=======\r\n"
                            "<TITLE>旅</TITLE>\r\n"
                            ">>>>>>> 1a2b3c (laptop)\r\n"
                            "common<BR>\r\n"
                            "<<<<<<< HEAD\r\n"
                            "ours<BR>\r\n"
                            "||||||| base\r\n"
                            "base<BR>\r\n"
                            "=======\r\n"
                            ">>>>>>> 1a2b3c\r\n"
                            "</HTML>\r\n";
    const auto sides = GitConflictSides(page);
    ASSERT_TRUE(sides);
    // Lines outside the markers appear in both sides in their order, and the CR LF endings and the
    // UTF-8 title bytes come through unchanged.
    EXPECT_EQ(sides->ours, "<HTML>\r\n<TITLE>家</TITLE>\r\ncommon<BR>\r\nours<BR>\r\n</HTML>\r\n");
    EXPECT_EQ(sides->theirs, "<HTML>\r\n<TITLE>旅</TITLE>\r\ncommon<BR>\r\n</HTML>\r\n");
    EXPECT_TRUE(HasGitConflictMarkers(page));

    // Lines that merely start alike, and an unfinished set, are no conflict.
    for (const QByteArray& none : {QByteArray("a\r\n<<<<<<<<<< arrows\r\n=======\r\n>>>>>>>\r\n"),
                                   QByteArray("<<<<<<< HEAD\r\nours\r\n=======\r\ntheirs\r\n"),
                                   QByteArray("=======\r\n<<<<<<< HEAD\r\n")}) {
        // The inputs are: a line of ten "<" characters that only starts like a marker, a set that
        // is opened and split but never closed, and a separator standing before any opening
        // marker.
        SCOPED_TRACE(none.toStdString());
        EXPECT_FALSE(GitConflictSides(none));
        EXPECT_FALSE(HasGitConflictMarkers(none));
    }
}

// One walk finds the copies of day pages and of made files, each with what it stands for;
// pages, look-alikes and other months' names are passed over.
TEST(ConflictCopies, FoundInADiaryFolderWithWhatTheyAreCopiesOf) {
    // The temporary folder gets day pages in month folders, the top page and a month sheet under
    // Diary, and index, feed and other files at the top, each beside a copy or a look-alike.
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const QString& name : {u"Diary/2002_06/06_14.html"_s,
                                u"Diary/2002_06/06_14.sync-conflict-20261214-101112-ABCDEF7.html"_s,
                                u"Diary/2002_06/06_14 (conflict resolution notes).html"_s,
                                u"Diary/2002_06/05_14.sync-conflict-20261214-101112-ABCDEF7.html"_s,
                                u"Diary/2002_06/06_14.sync-conflict-20261214-101112-ABCDEF7.txt"_s,
                                u"Diary/2002_06/06_02 (Host's conflicted copy 2026-12-14).html"_s,
                                u"Diary/1999_12/12_31_conflict-20261214-101112.html"_s,
                                u"Diary/m_02_06.sync-conflict-20261214-101112-ABCDEF7.html"_s,
                                u"Diary/Diary_Top.sync-conflict-20261214-101112-ABCDEF7.html"_s,
                                u"index.sync-conflict-20261214-101112-ABCDEF7.html"_s,
                                u"atom.sync-conflict-20261214-101112-ABCDEF7.xml"_s,
                                u"notes.sync-conflict-20261214-101112-ABCDEF7.html"_s})
        putBytes(d + u'/' + name, "x");
    // The program folder and the diary folder are both the temporary folder here. They are
    // followed by the page suffix and the name of the index page.
    const auto copies = FindConflictCopies({d, d, u".html"_s, u"index.html"_s});
    QStringList seen;
    for (const ConflictCopy& c : copies)
        seen << QDir(d).relativeFilePath(c.path) + u" -> "_s +
                    QDir(d).relativeFilePath(c.original) + u" "_s + ConflictCopyLabel(c) + u" "_s +
                    QString::number(int(c.kind));
    // Each line reads copy -> original, label, kind. Day pages are labelled by their date and
    // others by the original's file name. Passed over are the "(conflict resolution notes)"
    // look-alike, the 05_14 copy that sits in the 2002_06 folder, the .txt copy whose suffix is
    // not the page suffix, and notes.html, which is no file the diary makes.
    EXPECT_EQ(
        seen,
        (QStringList{
            u"Diary/1999_12/12_31_conflict-20261214-101112.html -> Diary/1999_12/12_31.html 1999/12/31 0"_s,
            u"Diary/2002_06/06_02 (Host's conflicted copy 2026-12-14).html -> Diary/2002_06/06_02.html 2002/06/02 0"_s,
            u"Diary/2002_06/06_14.sync-conflict-20261214-101112-ABCDEF7.html -> Diary/2002_06/06_14.html 2002/06/14 0"_s,
            u"Diary/Diary_Top.sync-conflict-20261214-101112-ABCDEF7.html -> Diary/Diary_Top.html Diary_Top.html 4"_s,
            u"Diary/m_02_06.sync-conflict-20261214-101112-ABCDEF7.html -> Diary/m_02_06.html m_02_06.html 1"_s,
            u"atom.sync-conflict-20261214-101112-ABCDEF7.xml -> atom.xml atom.xml 5"_s,
            u"index.sync-conflict-20261214-101112-ABCDEF7.html -> index.html index.html 3"_s,
        }));

    // Single sheet: the day pages under the program folder, the sheets under the diary folder.
    QTemporaryDir program;
    putBytes(program.path() + u"/Diary/2002_06/06_14.sync-conflict-20261214-101112-ABCDEF7.html"_s,
             "x");
    // A copy of the month page 2002_06.html in the diary folder comes back labelled with the month
    // and with kind 2.
    putBytes(d + u"/Diary/2002_06 (conflicted copy 2026-12-14 101112).html"_s, "x");
    // The diary folder still holds the files of the first part. Its day-page copies are not listed
    // now, because day pages are only looked for under the program folder, while its sheet, top
    // page, feed and index copies still are.
    const auto single = FindConflictCopies({program.path(), d, u".html"_s, u"index.html"_s});
    QStringList kinds;
    for (const ConflictCopy& c : single)
        kinds << ConflictCopyLabel(c) + u" "_s + QString::number(int(c.kind));
    // Joining into one string prints the whole list on failure. The program folder's day pages
    // come first, then the diary folder's files.
    EXPECT_EQ(kinds.join(u'|').toStdString(),
              (QStringList{u"2002/06/14 0"_s, u"2002/06 2"_s, u"Diary_Top.html 4"_s,
                           u"m_02_06.html 1"_s, u"atom.xml 5"_s, u"index.html 3"_s})
                  .join(u'|')
                  .toStdString());
}
