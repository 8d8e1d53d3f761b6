#include "diary/presencenote.h"
#include "search/sharedindex.h"
#include "ui/calendarpanel.h"
#include "ui/lookback.h"
#include "ui/searchdialog.h"
#include "ui/statusbar.h"
#include "ui/sync/mergedialog.h"
#include "ui/windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using Button = Prompts::Button;

namespace {

QByteArray pageOf(const QString& title, const QString& body, const QString& weather = {}) {
    return textfile::encode(DayPageWriter({u"2002/06/14"_s, title, body, weather, {}}, {})) +
           "\r\n";
}

// Runs what a modal window shown next should see and do, then lets it close; a window that
// never comes is no hang.
void whenModal(std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        QTimer::singleShot(10000, dialog, &QDialog::reject); // never a hang
        act(dialog);
    });
}

// A file as a sync engine puts it: written beside, then renamed over the name.
void arrive(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(textfile::writeBytes(path, bytes));
}

void click(QDialog* dialog, const char* name) {
    auto* b = dialog->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

// Every file under a folder with a checksum of its bytes: what a sync engine would see.
QMap<QString, QByteArray> checksums(const QString& root) {
    QMap<QString, QByteArray> sums;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = QDir(root).relativeFilePath(info.filePath());
        sums[name] =
            info.isDir()
                ? QByteArray("dir")
                : QCryptographicHash::hash(fileBytes(info.filePath()), QCryptographicHash::Sha256)
                          .toHex() +
                      ' ' + info.lastModified().toString(Qt::ISODateWithMs).toLatin1();
    }
    return sums;
}

} // namespace

// ---- the merge window on its own ----------------------------------------------------------------

TEST(MergeDialog, ShowsBothVersionsWithTheDifferingLinesInBoldAndTakesEitherOrBoth) {
    const MergeDialog::Version a{
        {u"2002/06/14"_s, u"朝"_s, u"起きた\r\n雨だった\r\n寝た"_s, u"雨"_s, u"False"_s},
        u"日付の名前のページ"_s,
        QDateTime(QDate(2002, 6, 14), QTime(21, 0))};
    const MergeDialog::Version b{
        {u"2002/06/14"_s, u"夜"_s, u"起きた\r\n散歩した\r\n寝た"_s, u"晴れ"_s, u"cat.jpg"_s},
        u"競合したコピー"_s,
        QDateTime(QDate(2002, 6, 14), QTime(22, 0))};
    MergeDialog dialog(u"2002/06/14"_s, a, b);

    // Side by side: date, title, weather, photo, and which is newer by its file time.
    EXPECT_EQ(dialog.findChild<QLineEdit*>(u"MergeThisDate"_s)->text(), u"2002/06/14"_s);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(u"MergeOtherTitle"_s)->text(), u"夜"_s);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(u"MergeThisWeather"_s)->text(), u"雨"_s);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(u"MergeThisPhoto"_s)->text(), u"（なし）"_s);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(u"MergeOtherPhoto"_s)->text(), u"cat.jpg"_s);
    EXPECT_TRUE(dialog.findChild<QLabel*>(u"MergeOtherHeading"_s)->text().contains(u"新しい方"_s));
    EXPECT_FALSE(dialog.findChild<QLabel*>(u"MergeThisHeading"_s)->text().contains(u"パソコン"_s));
    // Only the line the other lacks is marked.
    auto bold = [&](const char* name) {
        QList<bool> marks;
        const QTextDocument* doc =
            dialog.findChild<QPlainTextEdit*>(QLatin1String(name))->document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            marks.append(block.begin().fragment().charFormat().fontWeight() == QFont::Bold);
        return marks;
    };
    EXPECT_EQ(bold("MergeThisBody"), (QList<bool>{false, true, false}));
    EXPECT_EQ(bold("MergeOtherBody"), (QList<bool>{false, true, false}));

    struct Case {
        const char* button;
        QString title, body, weather, photo;
        int open;
    };
    const Case cases[] = {
        {"MergeTakeThis", u"朝"_s, u"起きた\r\n雨だった\r\n寝た"_s, u"雨"_s, u"False"_s, 0},
        {"MergeTakeOther", u"夜"_s, u"起きた\r\n散歩した\r\n寝た"_s, u"晴れ"_s, u"cat.jpg"_s, 0},
        // Both: the other's line added in place; title and weather wait for a choice (this
        // one's meanwhile); the photo only one has is taken.
        {"MergeTakeBoth", u"朝"_s, u"起きた\r\n雨だった\r\n散歩した\r\n寝た"_s, u"雨"_s,
         u"cat.jpg"_s, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        dialog.findChild<QPushButton*>(QLatin1String(c.button))->click();
        const DiaryEntry r = dialog.result();
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.weather, c.weather);
        EXPECT_EQ(r.photo, c.photo);
        EXPECT_EQ(dialog.openConflicts().size(), c.open);
    }
    // The other's title and weather chosen from their lists, the body edited by hand.
    auto* title = dialog.findChild<QComboBox*>(u"MergeTitle"_s);
    title->setCurrentIndex(title->findText(u"夜"_s));
    auto* weather = dialog.findChild<QComboBox*>(u"MergeWeather"_s);
    weather->setCurrentIndex(weather->findData(u"晴れ"_s));
    dialog.findChild<QPlainTextEdit*>(u"MergeBody"_s)->setPlainText(u"一行\n二行"_s);
    const DiaryEntry r = dialog.result();
    EXPECT_EQ(r.title, u"夜"_s);
    EXPECT_EQ(r.weather, u"晴れ"_s);
    EXPECT_EQ(r.body, u"一行\r\n二行"_s);
}

// ---- the window ---------------------------------------------------------------------------------

class SyncWindowTest : public StartedWindowTest {
protected:
    QString dayPage = diaryDir + u"/Diary/2002_06/06_14.html"_s;
    QString copy = diaryDir + u"/Diary/2002_06/06_14.sync-conflict-20261214-192915-XWEC5YD.html"_s;

    QLabel* cellOf(int day) const {
        // June 2002 starts on a Saturday: day 1 is cell 6.
        return control<QLabel>(QStringLiteral("Label11_%1").arg(5 + day).toLatin1().constData());
    }
    QStringList historyOf14() const {
        QStringList kept;
        QDirIterator it(programDir + u"/History/2002_06/06_14"_s, QDir::Files);
        while (it.hasNext())
            kept.append(QString::fromLatin1(fileBytes(it.next())));
        kept.sort();
        return kept;
    }
    void type(const QString& title, const QString& body) {
        control<QLineEdit>("Text2")->setText(title);
        control<QPlainTextEdit>("Text1")->setPlainText(body);
    }
};

TEST_F(SyncWindowTest, ADayWithACopyIsMarkedInWordsAndMergedFromItsMenuWithEveryVersionKept) {
    putBytes(dayPage, pageOf(u"this"_s, u"common\r\nmine"_s));
    putBytes(copy, pageOf(u"this"_s, u"common\r\ntheirs"_s));
    window->syncFolderChanged();

    // The mark reads without colour: a sign in the cell, a frame, and its name says it.
    EXPECT_EQ(cellOf(14)->text(), u"14!"_s);
    EXPECT_EQ(cellOf(14)->frameShape(), QFrame::Box);
    EXPECT_TRUE(cellOf(14)->accessibleName().contains(u"競合した版あり"_s));
    EXPECT_EQ(cellOf(13)->text(), u"13"_s);
    auto* count = control<QLabel>("ConflictCount");
    EXPECT_FALSE(count->isHidden());
    EXPECT_EQ(count->text(), u"※競合 1日"_s);
    EXPECT_EQ(window->conflictDays(), QStringList{u"2002/06/14"_s});

    // 連用日記 says it in the day's row.
    window->showSameDay(u"2002/06/14"_s);
    QSignalSpy rows(window->sameDayWindow(), &SameDayWindow::rowsShown);
    ASSERT_TRUE(rows.wait(5000));
    EXPECT_TRUE(window->sameDayWindow()->table()->item(0, 0)->text().contains(u"※競合あり"_s));
    window->sameDayWindow()->close();

    // The day's menu offers the merge.
    emit window->findChild<CalendarPanel*>()->dayMenuRequested(5 + 14, QPoint(0, 0));
    auto* menu = window->findChild<QMenu*>(u"DayMenu"_s);
    ASSERT_NE(menu, nullptr);
    auto* merge = menu->findChild<QAction*>(u"DayMenuMerge"_s);
    ASSERT_NE(merge, nullptr);

    const QByteArray oldPage = fileBytes(dayPage), oldCopy = fileBytes(copy);
    whenModal([](QDialog* d) {
        click(d, "MergeTakeBoth");
        click(d, "MergeSave");
    });
    merge->trigger();
    menu->close();
    EXPECT_TRUE(prompts.boxes().isEmpty());

    // The merged page through the usual save, the copy gone, both versions in the History.
    EXPECT_EQ(window->entry().body, u"common\r\nmine\r\ntheirs"_s);
    EXPECT_EQ(fileBytes(dayPage),
              textfile::encode(DayPageWriter(window->entry(), window->pageSettings())) + "\r\n");
    EXPECT_FALSE(QFile::exists(copy));
    QStringList expected{QString::fromLatin1(oldPage), QString::fromLatin1(oldCopy)};
    expected.sort();
    EXPECT_EQ(historyOf14(), expected);
    EXPECT_EQ(control<QPlainTextEdit>("Text1")->toPlainText(), u"common\nmine\ntheirs"_s);
    EXPECT_FALSE(window->entryDirty());
    EXPECT_EQ(cellOf(14)->text(), u"14"_s);
    EXPECT_TRUE(count->isHidden());
}

TEST_F(SyncWindowTest, CancellingTheMergeChangesNothing) {
    putBytes(dayPage, pageOf(u"a"_s, u"x"_s));
    putBytes(copy, pageOf(u"b"_s, u"y"_s));
    window->syncFolderChanged();
    whenModal([](QDialog* d) { click(d, "MergeCancel"); });
    EXPECT_EQ(window->mergeDay(u"2002/06/14"_s), MainWindow::SaveOutcome::Declined);
    EXPECT_EQ(fileBytes(dayPage), pageOf(u"a"_s, u"x"_s));
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(historyOf14().isEmpty());
    EXPECT_EQ(window->conflictDays(), QStringList{u"2002/06/14"_s});
}

TEST_F(SyncWindowTest, APageHoldingGitMarkersIsMarkedAndMergedFromItsTwoSides) {
    const QByteArray marked =
        "<HTML>\r\n<HEAD>\r\n<TITLE>t</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
        "<BASEFONT SIZE=\"3\">common<BR>\r\n<<<<<<< HEAD\r\nours<BR>\r\n"
        "=======\r\ntheirs<BR>\r\n>>>>>>> origin/main\r\n</BODY>\r\n</HTML>\r\n";
    putBytes(dayPage, marked);
    window->syncFolderChanged();
    EXPECT_EQ(window->conflictDays(), QStringList{u"2002/06/14"_s});
    whenModal([](QDialog* d) {
        click(d, "MergeTakeBoth");
        click(d, "MergeSave");
    });
    ASSERT_EQ(window->mergeDay(u"2002/06/14"_s), MainWindow::SaveOutcome::Saved);
    const QString text = textfile::decode(fileBytes(dayPage));
    EXPECT_FALSE(text.contains(u"<<<<<<<"_s));
    EXPECT_TRUE(text.contains(u"ours<BR>"_s) && text.contains(u"theirs<BR>"_s))
        << text.toStdString();
    EXPECT_EQ(historyOf14(), QStringList{QString::fromLatin1(marked)});
    EXPECT_TRUE(window->conflictDays().isEmpty());
}

// A page that came from the other computer while this one wrote the same day: its save opens
// the merge, never the question whether to write over it.
TEST_F(SyncWindowTest, APageThatArrivedWhileTheDayWasWrittenIsMergedOnSave) {
    type(u"mine"_s, u"written here"_s);
    const QByteArray arrived = pageOf(u"theirs"_s, u"written there"_s);
    putBytes(dayPage, arrived);
    bool merged = false;
    whenModal([&](QDialog* d) {
        merged = qobject_cast<MergeDialog*>(d) != nullptr;
        click(d, "MergeTakeBoth");
        click(d, "MergeSave");
    });
    EXPECT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    EXPECT_TRUE(merged);
    EXPECT_TRUE(prompts.boxes().isEmpty()); // no overwrite question
    const QString text = textfile::decode(fileBytes(dayPage));
    EXPECT_TRUE(text.contains(u"written&nbsp;here<BR>"_s) &&
                text.contains(u"written&nbsp;there<BR>"_s))
        << text.toStdString();
    EXPECT_EQ(historyOf14(), QStringList{QString::fromLatin1(arrived)});
}

TEST_F(SyncWindowTest, APageThatWasThereAndNotReadKeepsTheOverwriteQuestion) {
    putBytes(dayPage, pageOf(u"old"_s, u"old"_s));
    window->setSelectedDate(u"2002/06/14"_s); // the day comes to the editor with its page there
    type(u"new"_s, u"new"_s);
    prompts.answer(Button::No);
    EXPECT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Declined);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text, u"2002/06/14 の日記は既に存在します。\n上書きしますか？"_s);
}

// What the engine brings while the window is open, seen by the window's own watcher.
TEST_F(SyncWindowTest, ArrivingPagesAndCopiesAreSeenWhileTheWindowIsOpen) {
    // Nothing typed: the arriving page of the open day is read into the editor.
    arrive(dayPage, pageOf(u"arrived"_s, u"from elsewhere"_s));
    arrive(diaryDir + u"/Diary/2002_06/06_03.html"_s, pageOf(u"third"_s, u"x"_s));
    const auto until = [](auto done) {
        for (int i = 0; i < 100 && !done(); ++i)
            QTest::qWait(50);
        return done();
    };
    EXPECT_TRUE(until([&] { return control<QLineEdit>("Text2")->text() == u"arrived"_s; }));
    EXPECT_EQ(control<QPlainTextEdit>("Text1")->toPlainText(), u"from elsewhere"_s);
    EXPECT_FALSE(window->entryDirty());
    // The new day's page shows on the calendar, and its calendar page was made for it.
    EXPECT_TRUE(until([&] {
        return fileBytes(diaryDir + u"/Diary/m_02_06.html"_s).contains("2002_06/06_03.html");
    }));

    // With text typed, the editor keeps it and says the page changed elsewhere.
    type(u"arrived"_s, u"typed here"_s);
    arrive(dayPage, pageOf(u"again"_s, u"changed there"_s));
    auto* status = window->findChild<StatusBar*>();
    EXPECT_TRUE(until([&] { return !status->warning().isEmpty(); }));
    EXPECT_EQ(status->warning(),
              u"この日の日記がほかで変更されました。保存するときに確かめます。"_s);
    EXPECT_EQ(control<QPlainTextEdit>("Text1")->toPlainText(), u"typed here"_s);

    // A new copy is marked at once.
    arrive(copy, pageOf(u"c"_s, u"copy"_s));
    EXPECT_TRUE(until([&] { return cellOf(14)->text() == u"14!"_s; }));

    // The search knows the arrived text.
    window->showSearch();
    auto* field = window->searchDialog()->findChild<QLineEdit*>(u"SearchText"_s);
    field->setText(u"changed"_s);
    QSignalSpy shown(window->searchDialog(), &SearchDialog::resultsShown);
    window->searchDialog()->searchNow();
    ASSERT_TRUE(shown.wait(5000));
    ASSERT_EQ(window->searchDialog()->results().rowCount(), 1);
    EXPECT_TRUE(window->searchDialog()
                    ->results()
                    .index(0)
                    .data(SearchResultModel::HeadingRole)
                    .toString()
                    .startsWith(u"※競合あり"_s));
}

// ---- the note that the diary is open here
// --------------------------------------------------------

TEST_F(SyncWindowTest, TheNoteIsKeptWhileOpenAndGoesAtClose) {
    const QString note = presence::notePath(diaryDir, presence::computerName());
    ASSERT_TRUE(QFile::exists(note));
    EXPECT_TRUE(QFileInfo(note).fileName().startsWith(u".zeruriru4-open-"_s));
    EXPECT_TRUE(textfile::decode(fileBytes(note)).startsWith(presence::computerName()));
    window->close();
    EXPECT_FALSE(QFile::exists(note));
}

class PresenceTest : public WindowTest {};

TEST_F(PresenceTest, AFreshNoteOfAnotherComputerIsSaidAndTheWindowOpensAll) {
    writeSettingsWith({});
    const QDateTime seen = QDateTime::currentDateTimeUtc().addSecs(-120);
    ASSERT_TRUE(presence::writeNote(diaryDir, u"laptop"_s, seen));
    ASSERT_TRUE(presence::writeNote(diaryDir, u"oldbox"_s, seen.addDays(-3))); // stale: quiet
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(
        prompts.boxes()[0].text,
        u"この日記は laptop でも開かれています。\n（"_s +
            seen.toLocalTime().toString(u"yyyy/MM/dd HH:mm"_s) +
            u" に確かめました）\n同じ日を両方で書くと、競合した版ができます。そのときは「版をまとめる…」でまとめられます。"_s);
    EXPECT_EQ(prompts.boxes()[0].buttons, Prompts::Buttons::Ok);
    // The other computers' notes are theirs: left alone.
    EXPECT_TRUE(QFile::exists(presence::notePath(diaryDir, u"laptop"_s)));
    EXPECT_TRUE(QFile::exists(presence::notePath(diaryDir, presence::computerName())));
}

// Starting, reading, moving through the calendar, searching, 連用日記 and the year view write
// nothing into the diary folder a sync engine would carry (the note aside, gone at close).
TEST_F(PresenceTest, AWindowSessionWithoutSavesLeavesTheDiaryFolderByteForByte) {
    writeSettingsWith({});
    putBytes(diaryDir + u"/Diary/2002_06/06_14.html"_s, pageOf(u"t"_s, u"words"_s));
    putBytes(diaryDir + u"/Diary/2002_05/05_01.html"_s, pageOf(u"t"_s, u"may"_s));
    putBytes(diaryDir + u"/Diary/m_02_06.html"_s, "calendar\r\n");
    putBytes(diaryDir + u"/index.html"_s, "frame\r\n");
    const auto before = checksums(diaryDir);
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    window->ReadDiary();
    window->MenuClick(Toolbar::Read);
    window->findChild<CalendarPanel*>()->arrowClicked(0);
    window->findChild<CalendarPanel*>()->arrowClicked(1);
    window->showSearch();
    window->searchDialog()->findChild<QLineEdit*>(u"SearchText"_s)->setText(u"words"_s);
    QSignalSpy shown(window->searchDialog(), &SearchDialog::resultsShown);
    window->searchDialog()->searchNow();
    ASSERT_TRUE(shown.wait(5000));
    window->showSameDay(u"2002/06/14"_s);
    window->showYear(u"2002/06/14"_s);
    window->syncFolderChanged();
    QTest::qWait(400);
    EXPECT_TRUE(QFile::exists(presence::notePath(diaryDir, presence::computerName())));
    window->close();
    EXPECT_EQ(checksums(diaryDir), before);
}
