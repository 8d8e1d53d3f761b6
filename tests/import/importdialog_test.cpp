/*
 * Drives the import dialog end to end inside a started main window. SetUp writes one existing
 * diary page and three text-diary day files before the window starts. Each test opens the dialog
 * from the look-back menu, picks a source kind by combo index and supplies a path, either through
 * a shell answer followed by a click on the choose button or by typing it in. The tests then check
 * the summary, the per-day tree, that a preview writes nothing, and what runImport writes, reports
 * and leaves behind. Failure cases check the message shown and what was or was not written.
 */
#include "ui/import/importdialog.h"
#include "ui/windowfixture.h"

#include "diary/daypage.h"
#include "diary/pagetext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

class ImportDialogTest : public StartedWindowTest {
protected:
    // Must stay declared before source, because members initialize in declaration order and source
    // is taken from this directory's path.
    QTemporaryDir sourceTemp;
    QString source = sourceTemp.path();

    void SetUp() override {
        // A page the diary has, and a text diary of June 2002 to bring in.
        const QString own = diaryDir + u"/Diary/2002_06/06_05.html"_s;
        // The month folder is created first so that the existing page can be written into it.
        QDir().mkpath(QFileInfo(own).absolutePath());
        ASSERT_TRUE(textfile::writeText(
            own, DayPageWriter({u"2002/06/05"_s, u"自分の日"_s, u"もとの本文"_s, {}, {}}, {})));
        // Three source days, of which only 06-05 matches the existing page. The preview therefore
        // counts two days to write new and one to add to, and the Friday text holds the one
        // character the summary lists as missing from Shift_JIS.
        putBytes(source + u"/2002-06-03.txt"_s, u"月曜の日記\n本文の行\n"_s.toUtf8());
        putBytes(source + u"/2002-06-05.txt"_s, u"水曜に書いたもの\n足される行\n"_s.toUtf8());
        putBytes(source + u"/2002-06-07.txt"_s, u"金曜\n𠮟と書いた\n"_s.toUtf8());
        // The base SetUp runs only after the files exist, so the window starts with the existing
        // page already on disk.
        StartedWindowTest::SetUp();
        window->show();
    }
    // Looks a child up by object name and records a non-fatal failure naming it when absent; the
    // caller still gets the pointer, null included.
    template <class T = QWidget> T* in(ImportDialog* dialog, const char* name) {
        T* w = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Clicks the calendar control at (5,5) to open the look-back menu, checks the import action's
    // label and triggers it. Returns the window's dialog, or null after a failed expectation when
    // the menu or the action is missing.
    ImportDialog* openFromTheMenu() {
        QTest::mouseClick(control("Label5_6"), Qt::LeftButton, {}, QPoint(5, 5));
        auto* menu = window->findChild<QMenu*>(u"LookBackMenu"_s);
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        QAction* import = menu->findChild<QAction*>(u"LookBackImport"_s);
        EXPECT_NE(import, nullptr);
        if (!import)
            return nullptr;
        EXPECT_EQ(import->text(), u"ほかの日記を読み込む…"_s);
        import->trigger();
        menu->close();
        return window->importDialog();
    }
};

TEST_F(ImportDialogTest, ThePreviewShowsWhatWillHappenAndTheImportShowsInTheCalendar) {
    ImportDialog* dialog = openFromTheMenu();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Run stays disabled until a source has been previewed.
    EXPECT_FALSE(in<QPushButton>(dialog, "ImportRun")->isEnabled());

    in<QComboBox>(dialog, "ImportKind")->setCurrentIndex(4); // テキスト
    // Set before the click, because choosing asks the shell for a folder and previews right away.
    shell.folderAnswer = source;
    const auto before = treeSnapshot(diaryDir);
    in<QPushButton>(dialog, "ImportChoose")->click();
    EXPECT_EQ(in<QLineEdit>(dialog, "ImportPath")->text(), source);
    // The span runs 06/03 to 06/07 with three days, one of them already in the diary; the
    // character 𠮟 is counted once, and 2 new + 1 added + 0 kept gives 3.
    EXPECT_EQ(in<QLabel>(dialog, "ImportSummary")->text(),
              u"期間: 2002/06/03 〜 2002/06/07\n3日・3件　日記のある日: 1日　写真: 0枚\n"
              "Shift_JIS にない文字（文字参照 &#N; で残します）: 𠮟（1字）\n"
              "新しく書く日: 2　書き足す日: 1　そのままの日: 0"_s);
    auto* days = in<QTreeWidget>(dialog, "ImportDays");
    ASSERT_EQ(days->topLevelItemCount(), 3);
    // Row 1 is 2002/06/05, the day with a page; its third column shows the first line of that
    // day's source text.
    EXPECT_EQ(days->topLevelItem(1)->text(0), u"2002/06/05"_s);
    EXPECT_EQ(days->topLevelItem(1)->text(1), u"書き足す"_s);
    EXPECT_EQ(days->topLevelItem(1)->text(2), u"水曜に書いたもの"_s);
    // The preview writes nothing.
    EXPECT_EQ(treeSnapshot(diaryDir), before);

    // The day that has a page, left as it is for all; the calendar's cells before.
    auto* existing = in<QComboBox>(dialog, "ImportExisting");
    existing->setCurrentIndex(1);
    EXPECT_EQ(days->topLevelItem(1)->text(1), u"そのまま"_s);
    // Day by day: a double click turns the day to being added to, and back.
    emit days->itemDoubleClicked(days->topLevelItem(1), 1);
    EXPECT_EQ(days->topLevelItem(1)->text(1), u"書き足す"_s);
    emit days->itemDoubleClicked(days->topLevelItem(1), 1);
    EXPECT_EQ(days->topLevelItem(1)->text(1), u"そのまま"_s);
    // Taken before the import: Monday has no page and Wednesday has one, so their colours differ.
    // Monday matching Wednesday afterwards shows that the calendar was refreshed.
    const QColor monday = backOf("Label11_8"), wednesday = backOf("Label11_10");
    EXPECT_NE(monday, wednesday);

    // With Wednesday left as it is, the result reads 2 new, 0 added, 1 kept, no box appears, and
    // the progress bar ends at 3, one step per day.
    ASSERT_TRUE(dialog->runImport());
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_EQ(
        in<QLabel>(dialog, "ImportResult")->text(),
        u"2日を新しく書き、0日に書き足しました。1日はそのままです。写真 0 枚をコピーしました。"
        "\n書いた日: 2002/06/03 〜 2002/06/07"_s);
    EXPECT_EQ(in<QProgressBar>(dialog, "ImportProgress")->value(), 3);
    // The kept page's body is unchanged, while the new Monday page takes its title from the first
    // line of its source file.
    EXPECT_EQ(DayPageReader(PageLines(fileBytes(diaryDir + u"/Diary/2002_06/06_05.html"_s))).body,
              u"もとの本文"_s);
    EXPECT_EQ(DayPageReader(PageLines(fileBytes(diaryDir + u"/Diary/2002_06/06_03.html"_s))).title,
              u"月曜の日記"_s);
    // The calendar marks the days written as it marks a day with a page.
    EXPECT_EQ(backOf("Label11_8"), wednesday);
    // A file for the month of June 2002 is written as well.
    EXPECT_TRUE(QFileInfo::exists(diaryDir + u"/Diary/m_02_06.html"_s));

    // Brought in again: the days are there, nothing is to be written.
    ASSERT_TRUE(dialog->preview());
    EXPECT_EQ(days->topLevelItem(0)->text(1), u"読み込み済み"_s);
    EXPECT_FALSE(in<QPushButton>(dialog, "ImportRun")->isEnabled());
}

TEST_F(ImportDialogTest, AFailureIsSaidWithTheDaysWrittenEachWhole) {
    ImportDialog* dialog = openFromTheMenu();
    ASSERT_NE(dialog, nullptr);
    in<QComboBox>(dialog, "ImportKind")->setCurrentIndex(4); // テキスト
    shell.folderAnswer = source;
    // Previewed with the default choice for existing days, so Wednesday is to be added to.
    in<QPushButton>(dialog, "ImportChoose")->click();
    // The last day's page cannot be written: a folder stands where it would go.
    ASSERT_TRUE(QDir().mkpath(diaryDir + u"/Diary/2002_06/06_07.html"_s));
    // Only 06_07 fails, so the box counts the other two days as written whole.
    EXPECT_FALSE(dialog->runImport());
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_TRUE(prompts.boxes()[0].text.endsWith(u"書いた日（それぞれ全部書けています）: 2日"_s))
        << prompts.boxes()[0].text.toStdString();
    // The page written before the failure stays on disk.
    EXPECT_EQ(DayPageReader(PageLines(fileBytes(diaryDir + u"/Diary/2002_06/06_03.html"_s))).title,
              u"月曜の日記"_s);
}

TEST_F(ImportDialogTest, ADayOneZipIsPreviewedAndItsPhotosCopiedLater) {
    // Where the zip's photos are unpacked, to see that nothing stays there.
    QTemporaryDir unpackTemp;
    // TMPDIR points at a fresh directory and the scope guard restores it even when an assertion
    // returns early, so the test can see whether unpacked files are left behind.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(unpackTemp.path()));
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", tmpdir); });

    ImportDialog* dialog = openFromTheMenu();
    ASSERT_NE(dialog, nullptr);
    // Day One reads a file, so the shell's open-file answer is used rather than the folder answer.
    in<QComboBox>(dialog, "ImportKind")->setCurrentIndex(0); // Day One
    const QString fixtures = QStringLiteral(IMPORT_FIXTURES);
    shell.openFileAnswer = fixtures + u"/dayone.zip"_s;
    in<QPushButton>(dialog, "ImportChoose")->click();
    EXPECT_TRUE(prompts.boxes().isEmpty());
    // Only the start is compared: 2 days, 3 entries, 2 photos, with no day already in the diary.
    EXPECT_TRUE(in<QLabel>(dialog, "ImportSummary")
                    ->text()
                    .startsWith(u"期間: 2026/12/14 〜 2026/12/15\n2日・3件　日記のある日: 0日　"
                                "写真: 2枚\n"_s))
        << in<QLabel>(dialog, "ImportSummary")->text().toStdString();
    // The preview copies no photo into the diary.
    EXPECT_FALSE(QFileInfo::exists(diaryDir + u"/pict"_s));

    // The photos unpacked for the preview are still there when the import comes.
    ASSERT_TRUE(dialog->runImport());
    EXPECT_TRUE(prompts.boxes().isEmpty());
    // Each photo lands under pict with its own name and the same bytes as the fixture.
    for (const QString& photo :
         {u"5d41402abc4b2a76b9719d911017c592.png"_s, u"7d793037a0760186574b0282f2f435e7.png"_s})
        EXPECT_EQ(fileBytes(diaryDir + u"/pict/"_s + photo),
                  fileBytes(fixtures + u"/dayone/photos/"_s + photo));
    // Nothing remains in the unpack directory once the import is done.
    EXPECT_EQ(QDir(unpackTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(ImportDialogTest, ASourceThatCannotBeReadIsSaidAndNothingIsWritten) {
    ImportDialog* dialog = openFromTheMenu();
    ASSERT_NE(dialog, nullptr);
    in<QComboBox>(dialog, "ImportKind")->setCurrentIndex(0); // Day One
    // The path is typed in and the preview is called directly; the folder holds text files but no
    // Journal.json.
    in<QLineEdit>(dialog, "ImportPath")->setText(source);
    const auto before = treeSnapshot(diaryDir);
    // Queues Ok so that the error box is answered.
    prompts.answer(Prompts::Button::Ok);
    EXPECT_FALSE(dialog->preview());
    ASSERT_EQ(prompts.boxes().size(), 1);
    // The message puts the path, in native separators, between the failure line and the reason.
    EXPECT_EQ(prompts.boxes()[0].text, u"読み込めませんでした。\n"_s +
                                           QDir::toNativeSeparators(source) +
                                           u": Day One の書き出し（Journal.json）がありません"_s);
    EXPECT_EQ(prompts.boxes()[0].caption, u"ほかの日記を読み込む"_s);
    // The failed preview leaves Run disabled and the diary untouched.
    EXPECT_FALSE(in<QPushButton>(dialog, "ImportRun")->isEnabled());
    EXPECT_EQ(treeSnapshot(diaryDir), before);
}

} // namespace
