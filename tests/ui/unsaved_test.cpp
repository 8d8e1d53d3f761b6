#include "app/quitsignals.h"
#include "diary/draft.h"
#include "platform/qtprompts.h"
#include "ui/outputpanel.h"
#include "ui/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest/QTest>

#include <csignal>
#include <functional>
#include <tuple>

using Button = Prompts::Button;
using Icon = Prompts::Icon;

namespace {

const QString closeQuestion =
    QStringLiteral("保存されていない日記があります。終了してもよろしいですか？");
const QString clearQuestion = QStringLiteral("記述されている日記はクリアーされちゃうけどいい？");
const QString savedPage = QStringLiteral(
    "<HTML>\r\n<HEAD>\r\n<TITLE>Saved</TITLE>\r\n<!--雪-->\r\n</HEAD>\r\n"
    "<BODY>\r\n<BASEFONT SIZE=\"3\">x<BR>\r\nsaved body<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n");

} // namespace

// A window on 2002/06/14 whose page may hold a saved entry.
class UnsavedTest : public StartedWindowTest {
public:
    QString dayPage = diaryDir + QStringLiteral("/Diary/2002_06/06_14.html");

    QLineEdit* titleEdit() const { return control<QLineEdit>("Text2"); }
    QPlainTextEdit* bodyEdit() const { return control<QPlainTextEdit>("Text1"); }
    void type(const QString& title, const QString& body) {
        titleEdit()->setText(title);
        bodyEdit()->setPlainText(body);
    }
    // The day has a page, read into the editor.
    void readSavedPage() {
        writeBytes(dayPage, textfile::encode(savedPage));
        ASSERT_EQ(window->ReadDiary(), MainWindow::ReadOutcome::Read);
        ASSERT_FALSE(window->entryDirty());
    }
    void chooseWeather(int index) {
        QTest::mouseClick(control("Picture9"), Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseClick(control(("Image9_" + std::to_string(index)).c_str()), Qt::LeftButton);
    }
    void clickDay(int cell) {
        QTest::mouseClick(control(("Label11_" + std::to_string(cell)).c_str()), Qt::LeftButton);
    }
    // Closes the window, answering No to a close question; whether one was asked.
    bool closeAsks() {
        window->show();
        prompts.clear();
        prompts.answer(Button::No);
        window->close();
        bool asked = false;
        for (const auto& box : prompts.boxes())
            asked = asked || box.text == closeQuestion;
        if (!asked)
            prompts.clear();
        return asked;
    }
    FakePrompts& fakePrompts() { return prompts; }
    using WindowTest::control;
    using WindowTest::labelText;
    using WindowTest::settingsControl;
    MainWindow& mainWindow() { return *window; }
};

// Every path that touches the entry leaves the unsaved state exact, and the close box asks
// exactly when text would be lost.
struct Path {
    const char* name;
    std::function<void(UnsavedTest&)> act;
    bool dirty;
};

class UnsavedPathTest : public UnsavedTest, public ::testing::WithParamInterface<Path> {};

TEST_P(UnsavedPathTest, UnsavedStateAndCloseQuestion) {
    GetParam().act(*this);
    EXPECT_TRUE(prompts.scriptUsedUp());
    EXPECT_EQ(window->entryDirty(), GetParam().dirty);
    EXPECT_EQ(closeAsks(), GetParam().dirty);
}

namespace {

const Path paths[] = {
    {"CalendarTile",
     [](UnsavedTest& t) {
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.mainWindow().outputTileClicked(1);
     },
     true},
    {"FrameTile",
     [](UnsavedTest& t) {
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answerInput(QStringLiteral("F"));
         t.mainWindow().outputTileClicked(2);
     },
     true},
    {"DiaryTileNewDay",
     [](UnsavedTest& t) {
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answer(Button::No); // no calendar page
         t.mainWindow().outputTileClicked(0);
     },
     false},
    {"DiaryTileOverwriteNo",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answer(Button::No);
         t.mainWindow().outputTileClicked(0);
     },
     true},
    {"DiaryTileOverwriteYes",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answer(Button::Yes);
         t.mainWindow().outputTileClicked(0);
     },
     false},
    {"CtrlSOverwriteNo",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answer(Button::No);
         t.mainWindow().show();
         QApplication::setActiveWindow(&t.mainWindow());
         t.titleEdit()->setFocus();
         QTest::keyClick(t.titleEdit(), Qt::Key_S, Qt::ControlModifier);
     },
     true},
    {"ReadYes",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answer(Button::Yes);
         t.mainWindow().MenuClick(1);
     },
     false},
    {"ReadNo",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answer(Button::No);
         t.mainWindow().MenuClick(1);
     },
     true},
    {"ReadNoWithoutDayPage",
     [](UnsavedTest& t) {
         QDir().mkpath(QFileInfo(t.dayPage).path());
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answer(Button::No);
         t.mainWindow().MenuClick(1);
     },
     true},
    {"ReadNoWithoutMonthFolder",
     [](UnsavedTest& t) {
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answer(Button::No);
         t.mainWindow().MenuClick(1);
     },
     true},
    {"ReadYesWithoutDayPage",
     [](UnsavedTest& t) {
         QDir().mkpath(QFileInfo(t.dayPage).path());
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answer(Button::Yes);
         t.mainWindow().MenuClick(1);
     },
     false},
    {"DayClickWithClickReadNo",
     [](UnsavedTest& t) {
         t.settingsControl<QCheckBox>("Check2")->setChecked(true);
         t.readSavedPage();
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answer(Button::No);
         t.clickDay(20); // 2002/06/15
         // The kept text stays with its day: the next save is not another day's.
         EXPECT_EQ(t.mainWindow().selectedDate(), QStringLiteral("2002/06/14"));
         EXPECT_EQ(t.labelText("StatusBar1_Panel1"), QStringLiteral("指定日の日記：有り"));
     },
     true},
    {"MonthChange",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         QTest::mouseClick(t.control("Label1_1"), Qt::LeftButton);
     },
     true},
    {"SingleSheetSave",
     [](UnsavedTest& t) {
         t.settingsControl<QRadioButton>("Option1_0")->click();
         t.fakePrompts().clear();
         t.type(QStringLiteral("T"), QStringLiteral("b"));
         t.fakePrompts().answer(Button::No); // no calendar page
         t.mainWindow().MenuClick(0);
     },
     false},
    {"WeatherOnAReadEntry",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.chooseWeather(0);
     },
     true},
    {"WeatherChosenBack",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.chooseWeather(0);
         t.chooseWeather(7); // 雪, as saved
     },
     false},
    {"PhotoOnAReadEntry",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.mainWindow().setPhotoName(QStringLiteral("p.jpg"));
     },
     true},
    {"ReadNoTitleOnly",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.type(QStringLiteral("T"), QString());
         t.fakePrompts().answer(Button::No);
         t.mainWindow().MenuClick(1);
     },
     true},
    {"ReadNoBodyOnly",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.type(QString(), QStringLiteral("b"));
         t.fakePrompts().answer(Button::No);
         t.mainWindow().MenuClick(1);
     },
     true},
    {"ClearedSavedDay",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.type(QString(), QString());
     },
     true},
    {"WeatherOnlyOnAnEmptyDay", [](UnsavedTest& t) { t.chooseWeather(0); }, true},
    {"DayClickIntoAMonthWithoutFolderKeepsTitleAndWeather",
     [](UnsavedTest& t) {
         t.settingsControl<QCheckBox>("Check2")->setChecked(true);
         t.type(QStringLiteral("T"), QString());
         t.chooseWeather(0);
         QTest::mouseClick(t.control("Label1_1"), Qt::LeftButton); // July: no folder
         t.fakePrompts().answer(Button::No);
         t.clickDay(10);
         EXPECT_EQ(t.mainWindow().selectedDate(), QStringLiteral("2002/06/14"));
         EXPECT_EQ(t.mainWindow().weatherName(), QStringLiteral("晴れ"));
         EXPECT_EQ(t.titleEdit()->text(), QStringLiteral("T"));
     },
     true},
    {"TypedAndUndone",
     [](UnsavedTest& t) {
         t.readSavedPage();
         t.mainWindow().show();
         QTest::keyClicks(t.titleEdit(), "abc");
         for (int i = 0; i < 3; ++i)
             QTest::keyClick(t.titleEdit(), Qt::Key_Backspace);
     },
     false},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Paths, UnsavedPathTest, ::testing::ValuesIn(paths),
                         [](const ::testing::TestParamInfo<Path>& info) {
                             return std::string(info.param.name);
                         });

// ---- drafts -------------------------------------------------------------------------------

TEST_F(UnsavedTest, UnsavedTextIsKeptAsADraftWithinTwoSecondsAndGoesOnceSaved) {
    const QString draft = window->draftPath();
    type(QStringLiteral("題"), QStringLiteral("一行目\r\n二行目"));
    window->setWeatherName(QStringLiteral("雨"));
    EXPECT_FALSE(QFile::exists(draft)); // never written on the key path
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(draft) && waited.elapsed() < 2000)
        QTest::qWait(50);
    window->keepDraftNow(); // the write that was due is on disk now
    ASSERT_TRUE(QFile::exists(draft));
    const auto kept = ParseDraft(*textfile::readLines(draft));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->date, QStringLiteral("2002/06/14"));
    EXPECT_EQ(kept->title, QStringLiteral("題"));
    EXPECT_EQ(kept->body, QStringLiteral("一行目\r\n二行目"));
    EXPECT_EQ(kept->weather, QStringLiteral("雨"));

    prompts.answer(Button::No); // no calendar page
    ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    window->keepDraftNow();
    EXPECT_FALSE(QFile::exists(draft));
}

TEST_F(UnsavedTest, DraftRoundTripsEveryField) {
    // Typed references stay typed: a draft is not a page.
    const DiaryEntry e{QStringLiteral("2024/02/29"), QStringLiteral("T <&> 髙 &#9731; &amp;"),
                       QStringLiteral("\r\na\nb\r\n\r\n😀 x &#128512;&amp;amp;\r\n"),
                       QStringLiteral("晴れ"), QStringLiteral("p&#38;q.jpg")};
    const QString path = programDir + QStringLiteral("/d.sav");
    ASSERT_TRUE(textfile::writeText(path, DraftText(e)));
    const auto back = ParseDraft(*textfile::readLines(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->date, e.date);
    EXPECT_TRUE(SameEntryContent(*back, e));
    EXPECT_EQ(back->title, e.title);
    EXPECT_EQ(back->body, e.body);
    EXPECT_EQ(back->photo, e.photo);
    // A draft an earlier version left reads as it was written.
    const auto old = ParseDraft({QStringLiteral("Zeruriru4 draft 1"),
                                 QStringLiteral("date=2024/02/29"), QStringLiteral("weather="),
                                 QStringLiteral("photo="), QStringLiteral("title=a &amp; b"),
                                 QStringLiteral("body"), QStringLiteral("☃")});
    ASSERT_TRUE(old);
    EXPECT_EQ(old->title, QStringLiteral("a &amp; b"));
    EXPECT_EQ(old->body, QStringLiteral("☃"));
    EXPECT_FALSE(ParseDraft({QStringLiteral("Zeruriru4 draft 1"), QStringLiteral("date=2023/02/29"),
                             QStringLiteral("weather="), QStringLiteral("photo="),
                             QStringLiteral("title="), QStringLiteral("body")}));
}

class DraftStartTest : public WindowTest {
protected:
    QString draftPath() const { return programDir + QStringLiteral("/draft.sav"); }
    void SetUp() override { writeSettingsWith({}); }
    void writeDraft(const DiaryEntry& e) {
        ASSERT_TRUE(textfile::writeText(draftPath(), DraftText(e)));
    }
    const DiaryEntry draft{QStringLiteral("2002/05/03"), QStringLiteral("消えない日記"),
                           QStringLiteral("途中まで\r\n書いた"), QStringLiteral("曇り"), QString()};
};

TEST_F(DraftStartTest, YesRestoresTheDraftOnItsDayUnsaved) {
    writeDraft(draft);
    prompts.answer(Button::Yes);
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    ASSERT_EQ(prompts.boxes().size(), 1);
    const auto& box = prompts.boxes()[0];
    EXPECT_EQ(box.text, QStringLiteral("保存されていない日記が残っています。復元しますか？"));
    EXPECT_EQ(box.caption, QStringLiteral("確認"));
    EXPECT_EQ(box.icon, Icon::Question);
    EXPECT_EQ(box.buttons, Prompts::Buttons::YesNo);
    EXPECT_EQ(box.defaultButton, Button::Yes);
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2002/05/03"));
    EXPECT_EQ(window->shownMonth(), QStringLiteral("2002/05"));
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), draft.title);
    EXPECT_EQ(control<QPlainTextEdit>("Text1")->toPlainText(), QStringLiteral("途中まで\n書いた"));
    EXPECT_EQ(window->weatherName(), QStringLiteral("曇り"));
    EXPECT_TRUE(window->entryDirty());
    EXPECT_TRUE(QFile::exists(draftPath()));

    // Saved, it is in its day's page and the draft is gone.
    prompts.answer(Button::No);
    ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    window->keepDraftNow();
    EXPECT_FALSE(QFile::exists(draftPath()));
    EXPECT_TRUE(textfile::readText(diaryDir + QStringLiteral("/Diary/2002_05/05_03.html"))
                    ->contains(QStringLiteral("消えない日記")));
}

TEST_F(DraftStartTest, NoMovesTheDraftIntoTheDaysEarlierVersions) {
    writeDraft(draft);
    prompts.answer(Button::No);
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_FALSE(QFile::exists(draftPath()));
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2002/06/14"));
    const auto versions = window->history().dayVersions({"2002", "05", "03"});
    ASSERT_EQ(versions.size(), 1);
    EXPECT_TRUE(
        versions[0].path.startsWith(programDir + QStringLiteral("/History/2002_05/05_03/")));
    const QString kept = *textfile::readText(versions[0].path);
    EXPECT_TRUE(kept.contains(QStringLiteral("<TITLE>消えない日記</TITLE>")));
    EXPECT_TRUE(kept.contains(QStringLiteral("<!--曇り-->")));
}

TEST_F(DraftStartTest, ADraftThatTheDaysPageAlreadyHoldsIsNotOffered) {
    QDir().mkpath(diaryDir + QStringLiteral("/Diary/2002_05"));
    PageSettings settings{0xFFFFFF, 0,     0xC0FFC0, 0, QStringLiteral("3"), QStringLiteral("pict"),
                          false,    false, false,    0};
    ASSERT_TRUE(textfile::writeText(diaryDir + QStringLiteral("/Diary/2002_05/05_03.html"),
                                    DayPageWriter(draft, settings)));
    writeDraft(draft);
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_FALSE(QFile::exists(draftPath()));
}

// ---- earlier versions -----------------------------------------------------------------------

TEST_F(UnsavedTest, OverwritingKeepsTheOldPageWholeInTheHistory) {
    readSavedPage();
    const QByteArray old = bytes(dayPage);
    type(QStringLiteral("new"), QStringLiteral("new body"));
    prompts.answer(Button::Yes);
    ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    const auto versions = window->history().dayVersions({"2002", "06", "14"});
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(bytes(versions[0].path), old);
    EXPECT_TRUE(versions[0].path.endsWith(QStringLiteral(".html")));
    EXPECT_FALSE(versions[0].path.startsWith(diaryDir));

    // A second save keeps the first save's page too, newest first.
    const QByteArray first = bytes(dayPage);
    type(QStringLiteral("newer"), QStringLiteral("b"));
    prompts.answer(Button::Yes);
    ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    const auto two = window->history().dayVersions({"2002", "06", "14"});
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(bytes(two[0].path), first);
    EXPECT_EQ(bytes(two[1].path), old);
}

TEST_F(UnsavedTest, APageWhoseOldVersionCannotBeKeptIsNotOverwritten) {
    readSavedPage();
    writeBytes(programDir + QStringLiteral("/History"), "a file in the way");
    type(QStringLiteral("new"), QStringLiteral("b"));
    prompts.answer(Button::Yes);
    EXPECT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Failed);
    ASSERT_EQ(prompts.boxes().size(), 2);
    EXPECT_TRUE(prompts.boxes()[1].text.startsWith(
        QStringLiteral("以前の版を保管できないため、日記を上書きしませんでした。")));
    EXPECT_EQ(textfile::decode(bytes(dayPage)), savedPage);
    EXPECT_TRUE(window->entryDirty());
}

TEST_F(UnsavedTest, APageChangedElsewhereIsNotOverwrittenBlindly) {
    readSavedPage();
    const QByteArray theirs = "<HTML>\r\n<HEAD>\r\n<TITLE>Synced</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                              "<BASEFONT SIZE=\"3\">x<BR>\r\nfrom the phone<BR>\r\n</BODY>\r\n"
                              "</HTML>\r\n\r\n";
    writeBytes(dayPage, theirs);
    type(QStringLiteral("mine"), QStringLiteral("b"));
    prompts.answer(Button::No);
    EXPECT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Declined);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text,
              QStringLiteral("この日の日記はほかで変更されています。上書きしますか？"));
    EXPECT_EQ(prompts.boxes()[0].defaultButton, Button::No);
    EXPECT_EQ(bytes(dayPage), theirs);

    prompts.answer(Button::Yes);
    EXPECT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    const auto versions = window->history().dayVersions({"2002", "06", "14"});
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(bytes(versions[0].path), theirs);
    // Its own page again: the next save asks the ordinary question.
    prompts.clear();
    prompts.answer(Button::No);
    window->DiarySave();
    EXPECT_EQ(prompts.boxes()[0].caption, QStringLiteral("上書きの確認"));
    EXPECT_TRUE(prompts.boxes()[0].text.endsWith(QStringLiteral("上書きしますか？")));
    EXPECT_TRUE(prompts.boxes()[0].text.startsWith(QStringLiteral("2002/06/14 の日記")));
}

TEST_F(UnsavedTest, EarlierVersionsAreListedNewestFirstAndOneGoesIntoTheEditorUnsaved) {
    readSavedPage();
    for (const char* title : {"first", "second"}) {
        type(QString::fromLatin1(title), QStringLiteral("body of ") + QString::fromLatin1(title));
        prompts.answer(Button::Yes);
        ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
        QTest::qWait(2); // a millisecond apart at least
    }
    // From the day's menu: the right-click on a day.
    QTest::mouseClick(control("Label1_1"), Qt::LeftButton); // July shown; the day is in June
    QTest::mouseClick(control("Label1_0"), Qt::LeftButton);
    emit control("Label11_19")->customContextMenuRequested(QPoint(2, 2));
    auto* menu = window->findChild<QMenu*>(QStringLiteral("DayMenu"));
    ASSERT_NE(menu, nullptr);
    auto* versionsAction = menu->findChild<QAction*>(QStringLiteral("DayMenuVersions"));
    ASSERT_NE(versionsAction, nullptr);
    EXPECT_EQ(versionsAction->text(), QStringLiteral("以前の版…"));

    QStringList rows;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("VersionList"));
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        list->setCurrentRow(1);
        shown = dialog->findChild<QPlainTextEdit*>(QStringLiteral("VersionText"))->toPlainText();
        dialog->findChild<QPushButton*>(QStringLiteral("VersionUse"))->click();
    });
    QTimer::singleShot(10000, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    versionsAction->trigger();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("first"))); // replaced by the second save
    EXPECT_TRUE(rows[1].contains(QStringLiteral("Saved")));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("x")));
    EXPECT_TRUE(shown.contains(QStringLiteral("saved body")));
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), QStringLiteral("Saved"));
    EXPECT_EQ(window->weatherName(), QStringLiteral("雪"));
    EXPECT_TRUE(window->entryDirty()); // the page still holds the second save
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2002/06/14"));
}

// The read's question over unsaved text: Enter keeps the text, and はい keeps it too, whole,
// as an unsaved version of the day it was typed for, listed under 以前の版.
TEST_F(UnsavedTest, TextClearedAtTheReadQuestionIsKeptAsAnUnsavedVersionOfItsDay) {
    settingsControl<QCheckBox>("Check2")->setChecked(true);     // a day click reads
    QDir().mkpath(diaryDir + QStringLiteral("/Diary/2002_06")); // the month has pages
    type(QStringLiteral("消える題"), QStringLiteral("一行目\r\n二行目"));
    chooseWeather(2);
    const QString weather = window->weatherName();
    ASSERT_FALSE(weather.isEmpty());
    window->setPhotoName(QStringLiteral("旅.jpg"));
    prompts.answer(Button::Yes);
    clickDay(25);                         // 2002/06/20, which has no page
    ASSERT_EQ(prompts.boxes().size(), 2); // "指定日の日記はないよ？", then the question
    EXPECT_EQ(prompts.boxes()[1].text, clearQuestion);
    EXPECT_EQ(prompts.boxes()[1].defaultButton, Button::No);
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2002/06/20"));
    EXPECT_TRUE(titleEdit()->text().isEmpty());

    const auto versions = window->history().dayVersions({"2002", "06", "14"});
    ASSERT_EQ(versions.size(), 1);
    EXPECT_TRUE(versions[0].unsaved);
    QStringList rows;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("VersionList"));
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        list->setCurrentRow(0);
        dialog->findChild<QPushButton*>(QStringLiteral("VersionUse"))->click();
    });
    QTimer::singleShot(10000, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    window->showVersions(QStringLiteral("2002/06/14"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("（未保存）"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].contains(QStringLiteral("消える題")));
    // Everything the question let go comes back, on its own day.
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2002/06/14"));
    EXPECT_EQ(titleEdit()->text(), QStringLiteral("消える題"));
    EXPECT_EQ(bodyEdit()->toPlainText(), QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(window->weatherName(), weather);
    EXPECT_EQ(window->photoName(), QStringLiteral("旅.jpg"));
    EXPECT_EQ(prompts.boxes().size(), 2);
}

TEST_F(UnsavedTest, AKeptFileIsShownAsItIsAndPutBackByteForByte) {
    // A page edited by hand, with what no editor holds: a table, a script, LF line ends.
    const QByteArray handWritten = textfile::encode(QStringLiteral(
        "<html><head><title>手書き</title></head>\n<body>\n<table><tr><td>表の中</td></tr>"
        "</table>\n<script>var x = 1;</script>\n最後の行"));
    writeBytes(dayPage, handWritten);
    ASSERT_EQ(window->ReadDiary(), MainWindow::ReadOutcome::Read);
    type(QStringLiteral("書き直し"), QStringLiteral("新しい本文"));
    prompts.answer(Button::Yes);
    ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved); // the hand page is kept
    const QByteArray saved = bytes(dayPage);
    type(QStringLiteral("書き直し"), QStringLiteral("まだ保存していない"));

    QString asEditor, asFile;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("VersionText"));
        asEditor = text->toPlainText();
        dialog->findChild<QCheckBox*>(QStringLiteral("VersionRaw"))->setChecked(true);
        asFile = text->toPlainText();
        dialog->findChild<QPushButton*>(QStringLiteral("VersionRestore"))->click();
    });
    QTimer::singleShot(10000, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    prompts.clear();
    prompts.answer(Button::Yes); // the unsaved text may go
    window->showVersions(QStringLiteral("2002/06/14"));
    EXPECT_FALSE(asEditor.contains(QStringLiteral("<table>")));
    EXPECT_EQ(asFile, textfile::decode(handWritten));
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, clearQuestion);

    EXPECT_EQ(bytes(dayPage), handWritten); // byte for byte
    const DateKey day = DateKeyFromSelectedDate(QStringLiteral("2002/06/14"));
    const auto versions = window->history().dayVersions(day);
    ASSERT_EQ(versions.size(), 3);
    EXPECT_EQ(bytes(versions[0].path), saved); // what it replaced is a version now
    EXPECT_FALSE(versions[0].unsaved);
    // The text the question let go was kept first, as a version never saved.
    EXPECT_TRUE(versions[1].unsaved);
    EXPECT_TRUE(
        textfile::readText(versions[1].path)->contains(QStringLiteral("まだ保存していない")));
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), QStringLiteral("手書き"));
    EXPECT_FALSE(window->entryDirty());

    // The version the page already is: put back, nothing is kept twice.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->findChild<QListWidget*>(QStringLiteral("VersionList"))->setCurrentRow(2);
        dialog->findChild<QPushButton*>(QStringLiteral("VersionRestore"))->click();
    });
    window->showVersions(QStringLiteral("2002/06/14"));
    EXPECT_EQ(bytes(dayPage), handWritten);
    EXPECT_EQ(window->history().dayVersions(day).size(), 3);
}

// ---- a conversion still in preedit -----------------------------------------------------------

namespace {

const QString pending = QStringLiteral("くもり");

struct PendingAct {
    const char* name;
    std::function<void(UnsavedTest&)> act;
    // The question that keeps the text, answered No; empty when the text is saved instead.
    QString question;
};

const PendingAct pendingActs[] = {
    {"DayClickWithClickRead",
     [](UnsavedTest& t) {
         t.fakePrompts().answer(Button::No);
         t.clickDay(20);
     },
     clearQuestion},
    {"ReadTile",
     [](UnsavedTest& t) {
         t.fakePrompts().answer(Button::No);
         t.mainWindow().MenuClick(Toolbar::Read);
     },
     clearQuestion},
    {"CloseBox", [](UnsavedTest& t) { EXPECT_TRUE(t.closeAsks()); }, closeQuestion},
    {"SaveDiaryTile",
     [](UnsavedTest& t) {
         t.fakePrompts().answer(Button::Yes); // overwrite
         t.mainWindow().MenuClick(Toolbar::Save);
         t.mainWindow().outputTileClicked(OutputPanel::Diary);
     },
     QString()},
};

void PrintTo(const PendingAct& act, std::ostream* os) {
    *os << act.name;
}

} // namespace

class PendingInputTest : public UnsavedTest,
                         public ::testing::WithParamInterface<std::tuple<bool, PendingAct>> {
public:
    // What an input method shows while a conversion is open: text not yet in the field.
    static void preedit(QWidget* field, const QString& text) {
        QInputMethodEvent e(text, {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0,
                                                                int(text.size()), {})});
        QCoreApplication::sendEvent(field, &e);
    }
};

// Whatever takes, saves or replaces the entry, a conversion left open is part of the text
// of the field and the day it was typed in.
TEST_P(PendingInputTest, AConversionInPreeditBelongsToItsFieldAndDay) {
    const auto& [inTitle, act] = GetParam();
    settingsControl<QCheckBox>("Check2")->setChecked(true);
    readSavedPage();
    window->show();
    QWidget* field = inTitle ? static_cast<QWidget*>(titleEdit()) : bodyEdit();
    field->setFocus();
    preedit(field, pending);
    prompts.clear();
    act.act(*this);
    EXPECT_TRUE(prompts.scriptUsedUp());
    const QString shown = inTitle ? titleEdit()->text() : bodyEdit()->toPlainText();
    EXPECT_TRUE(shown.contains(pending)) << shown.toStdString();
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2002/06/14"));
    if (act.question.isEmpty()) {
        EXPECT_TRUE(textfile::decode(bytes(dayPage)).contains(pending));
        EXPECT_FALSE(window->entryDirty()); // the page holds what the window shows
    } else {
        ASSERT_FALSE(prompts.boxes().isEmpty());
        EXPECT_EQ(prompts.boxes().last().text, act.question);
        EXPECT_TRUE(window->entryDirty());
        EXPECT_EQ(textfile::decode(bytes(dayPage)), savedPage);
    }
}

INSTANTIATE_TEST_SUITE_P(FieldsAndActs, PendingInputTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(pendingActs)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, PendingAct>>& info) {
                             return std::string(std::get<0>(info.param) ? "Title" : "Body") +
                                    std::get<1>(info.param).name;
                         });

// An input method that answers the commit a moment later (fcitx5 does, over its bus) has its
// answer taken, once: the conversion is not typed twice.
TEST_F(UnsavedTest, AConversionCommittedByALateInputMethodComesOnce) {
    readSavedPage();
    window->show();
    bodyEdit()->setFocus();
    PendingInputTest::preedit(bodyEdit(), QStringLiteral("くもり"));
    QTimer::singleShot(20, bodyEdit(), [this] {
        QInputMethodEvent answer;
        answer.setCommitString(QStringLiteral("曇り"));
        QCoreApplication::sendEvent(bodyEdit(), &answer);
    });
    prompts.answer(Button::Yes); // overwrite
    ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    EXPECT_EQ(bodyEdit()->toPlainText(), QStringLiteral("曇りx\nsaved body"));
    EXPECT_FALSE(window->entryDirty());
}

// ---- where the draft goes ------------------------------------------------------------------

namespace {

// Waits up to two and a half seconds for what the draft beside the program holds to pass.
bool draftBecomes(const QString& path, const std::function<bool(const DiaryEntry&)>& wanted) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2500) {
        if (const auto lines = textfile::readLines(path))
            if (const auto d = ParseDraft(*lines); d && wanted(*d))
                return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace

// With a day click that only selects, the text goes to the day a save would write: so does
// its draft, without another keystroke.
TEST_F(UnsavedTest, TheDraftFollowsTheDayASaveWouldWrite) {
    type(QStringLiteral("題"), QStringLiteral("本文"));
    ASSERT_TRUE(draftBecomes(window->draftPath(), [](const DiaryEntry& d) {
        return d.date == QStringLiteral("2002/06/14");
    }));
    clickDay(25); // 2002/06/20
    ASSERT_EQ(window->selectedDate(), QStringLiteral("2002/06/20"));
    EXPECT_TRUE(draftBecomes(window->draftPath(), [](const DiaryEntry& d) {
        return d.date == QStringLiteral("2002/06/20") && d.title == QStringLiteral("題");
    }));
}

TEST_F(UnsavedTest, ClosingWithYesAtTheQuestionRemovesTheDraft) {
    type(QStringLiteral("題"), QStringLiteral("本文"));
    window->keepDraftNow();
    ASSERT_TRUE(QFile::exists(window->draftPath()));
    prompts.answer(Button::Yes);
    window->show();
    window->close();
    EXPECT_TRUE(window->isHidden());
    EXPECT_FALSE(QFile::exists(window->draftPath()));
}

namespace {

int failDraft(textfile::WriteStep step, const QString& path) {
    return step == textfile::WriteStep::Write && path.endsWith(QStringLiteral("draft.sav")) ? ENOSPC
                                                                                            : 0;
}

} // namespace

// A draft that cannot be written is said once, with the folder and why, and stays in the
// status bar; each change tries again, and the first that works ends the warning.
TEST_F(UnsavedTest, ADraftThatCannotBeWrittenIsSaidOnceAndRetried) {
    textfile::setWriteFaultForTesting(failDraft);
    // The boxes shown once more than `before` came, or two and a half seconds passed.
    auto boxesAfter = [this](qsizetype before) {
        QElapsedTimer waited;
        waited.start();
        while (prompts.boxes().size() <= before && waited.elapsed() < 2500)
            QTest::qWait(50);
        QTest::qWait(100);
        return prompts.boxes().size();
    };
    type(QStringLiteral("題"), QStringLiteral("満杯"));
    ASSERT_EQ(boxesAfter(0), 1);
    const auto& box = prompts.boxes()[0];
    EXPECT_TRUE(
        box.text.startsWith(QStringLiteral("書きかけの日記の下書きを保存できませんでした。\n") +
                            QDir::toNativeSeparators(programDir) +
                            QStringLiteral("\nディスクの空き容量が足りません。")))
        << box.text.toStdString();
    EXPECT_EQ(box.icon, Icon::Stop);
    EXPECT_FALSE(box.waits); // a notice beside the window: the user is typing
    const QString warning =
        window->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->currentMessage();
    EXPECT_TRUE(warning.contains(QStringLiteral("ディスクの空き容量が足りません。")));
    moveOver(control("Label7")); // a pointer moving on does not end the warning
    EXPECT_EQ(window->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->currentMessage(),
              warning);

    bodyEdit()->appendPlainText(QStringLiteral("まだ満杯"));
    QTest::qWait(1500);
    EXPECT_EQ(prompts.boxes().size(), 1); // said once
    EXPECT_FALSE(QFile::exists(window->draftPath()));

    textfile::setWriteFaultForTesting(nullptr);
    bodyEdit()->appendPlainText(QStringLiteral("空いた"));
    EXPECT_TRUE(draftBecomes(window->draftPath(), [](const DiaryEntry& d) {
        return d.body.endsWith(QStringLiteral("空いた"));
    }));
    QTest::qWait(100);
    EXPECT_TRUE(
        window->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->currentMessage().isEmpty());
    EXPECT_EQ(prompts.boxes().size(), 1);

    // The disk fills again later: that is said again.
    textfile::setWriteFaultForTesting(failDraft);
    bodyEdit()->appendPlainText(QStringLiteral("また満杯"));
    EXPECT_EQ(boxesAfter(1), 2);
    textfile::setWriteFaultForTesting(nullptr);
}

// The disk fills while the user types: the keys typed after the draft failed go on into the
// editor, a space among them, and the notice waits beside the window until it is closed.
TEST_F(WindowTest, TypingGoesOnIntoTheEditorWhileTheDraftCannotBeWritten) {
    QtPrompts boxes; // the desktop's own boxes: a modal one would take the keys
    writeSettingsWith({});
    window = std::make_unique<MainWindow>(programDir, QDate(2002, 6, 14), boxes, shell);
    boxes.setParentWidget(window.get());
    ASSERT_EQ(startWindow(), DiaryProgram::StartResult::Ready);
    window->show();
    QApplication::setActiveWindow(window.get());
    auto* body = control<QPlainTextEdit>("Text1");
    body->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == body; }));
    auto* statusBar = control<QStatusBar>("StatusBar1");

    textfile::setWriteFaultForTesting(failDraft);
    QTest::keyClicks(body, QStringLiteral("so"));
    // The hand goes on typing from a timer, as a person does, whatever the program opens: it
    // types into whatever has the keyboard once the failure is said.
    const QString rest = QStringLiteral("me text");
    int typed = 0;
    QTimer hand;
    hand.setInterval(40);
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (typed == 0 && statusBar->currentMessage().isEmpty())
            return;
        if (typed < rest.size()) {
            if (QWidget* target = QApplication::focusWidget())
                QTest::keyClick(target, rest.at(typed).toLatin1());
            ++typed;
            return;
        }
        // A box that took the keys would hold the test: it is closed when the hand is done.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    hand.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return typed == rest.size(); }, 10000));
    QTest::qWait(200);
    hand.stop();
    textfile::setWriteFaultForTesting(nullptr);

    EXPECT_EQ(body->toPlainText(), QStringLiteral("some text"));
    EXPECT_EQ(QApplication::focusWidget(), body);
    EXPECT_TRUE(statusBar->currentMessage().startsWith(QStringLiteral("下書きを保存できません：")))
        << statusBar->currentMessage().toStdString();
    QMessageBox* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            notice = box;
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().startsWith(
        QStringLiteral("書きかけの日記の下書きを保存できませんでした。")));
    EXPECT_EQ(notice->windowModality(), Qt::NonModal);
    notice->close();
    // The window goes without its close question, which would be a box of the desktop's.
    program.reset();
    window.reset();
}

// The last second's typing is in the draft whichever way the program is told to end.
TEST_F(UnsavedTest, TextTypedJustBeforeTheEndIsInTheDraft) {
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, program.get(), &DiaryProgram::quit);
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"SIGTERM", [] { ::raise(SIGTERM); }},
        {"SIGHUP", [] { ::raise(SIGHUP); }},
        {"SIGINT", [] { ::raise(SIGINT); }},
        {"session end", [this] { program->sessionEnding(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        QFile::remove(window->draftPath());
        type(QStringLiteral("題"), QStringLiteral("最後の一秒 ") + QString::fromLatin1(name));
        end();
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(window->draftPath()) && waited.elapsed() < 500)
            QCoreApplication::processEvents();
        ASSERT_TRUE(QFile::exists(window->draftPath()));
        const auto d = ParseDraft(*textfile::readLines(window->draftPath()));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->body, QStringLiteral("最後の一秒 ") + QString::fromLatin1(name));
    }
}

// A quit signal while start-up asks about a draft is no answer: the draft stays as it is.
TEST_F(DraftStartTest, AQuitSignalDuringTheRestoreQuestionKeepsTheDraft) {
    writeDraft(draft);
    const QByteArray before = bytes(draftPath());
    window = std::make_unique<MainWindow>(programDir, QDate(2002, 6, 14), prompts, shell);
    program = std::make_unique<DiaryProgram>(*window, programDir, prompts, shell);
    prompts.whileAsking = [this] { program->quit(); };
    prompts.answer(Button::No); // what the box gives back once its loop has ended
    EXPECT_EQ(program->startUp(), DiaryProgram::StartResult::QuitRequested);
    EXPECT_EQ(bytes(draftPath()), before);
    EXPECT_TRUE(window->history().dayVersions({"2002", "05", "03"}).isEmpty());
}

// A declined draft that cannot join the history stays where it is, and the message says so;
// the drafts of this run go beside it, and the next start offers both.
TEST_F(DraftStartTest, ADeclinedDraftThatCannotBeKeptStaysUntilItIsPutSomewhere) {
    writeDraft(draft);
    const QByteArray before = bytes(draftPath());
    writeBytes(programDir + QStringLiteral("/History"), "a file in the way");
    prompts.answer(Button::No);
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    ASSERT_EQ(prompts.boxes().size(), 2);
    EXPECT_TRUE(prompts.boxes()[1].text.startsWith(
        QStringLiteral("下書きを以前の版に移せなかったため、そのまま残します。\n") +
        QDir::toNativeSeparators(draftPath())));
    EXPECT_NE(window->draftPath(), draftPath());

    control<QLineEdit>("Text2")->setText(QStringLiteral("新しい日記"));
    window->keepDraftNow();
    EXPECT_EQ(bytes(draftPath()), before);
    const auto newer = ParseDraft(*textfile::readLines(window->draftPath()));
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->title, QStringLiteral("新しい日記"));

    // The next start (the history still blocked) offers each, and keeps each.
    const QString second = window->draftPath();
    program.reset();
    window.reset();
    prompts.clear();
    prompts.answer(Button::No);
    prompts.answer(Button::No);
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_TRUE(prompts.scriptUsedUp());
    EXPECT_EQ(bytes(draftPath()), before);
    EXPECT_TRUE(QFile::exists(second));
}

// ---- earlier versions put back, and pages changed elsewhere ---------------------------------

namespace {

// Opens the earlier versions of a day and puts the one in row back (the dialog's own button).
void putBack(MainWindow& window, const QString& date, int row) {
    QTimer::singleShot(0, [row] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->findChild<QListWidget*>(QStringLiteral("VersionList"))->setCurrentRow(row);
        dialog->findChild<QPushButton*>(QStringLiteral("VersionUse"))->click();
    });
    window.showVersions(date);
}

const QString otherDayPage =
    QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>Kept</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                   "<BASEFONT SIZE=\"3\">kept body<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n");

} // namespace

TEST_F(UnsavedTest, PuttingBackAVersionOverUnsavedTextAsksAndNoKeepsTheText) {
    readSavedPage();
    ASSERT_TRUE(window->history().keepDay({"2002", "06", "14"}, textfile::encode(otherDayPage),
                                          QStringLiteral(".html"), QDateTime::currentDateTime()));
    type(QStringLiteral("書きかけ"), QStringLiteral("まだ保存していない"));
    prompts.answer(Button::No);
    putBack(*window, QStringLiteral("2002/06/14"), 0);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text, clearQuestion);
    EXPECT_EQ(titleEdit()->text(), QStringLiteral("書きかけ"));
    EXPECT_EQ(bodyEdit()->toPlainText(), QStringLiteral("まだ保存していない"));
}

// A version of another day goes into the editor as that day's entry: its save is checked
// against that day's page, which may have changed since.
TEST_F(UnsavedTest, AVersionOfAnotherDayIsCheckedAgainstThatDaysPageWhenSaved) {
    const QString page15 = diaryDir + QStringLiteral("/Diary/2002_06/06_15.html");
    writeBytes(page15, textfile::encode(otherDayPage));
    ASSERT_TRUE(window->history().keepDay({"2002", "06", "15"}, textfile::encode(savedPage),
                                          QStringLiteral(".html"), QDateTime::currentDateTime()));
    putBack(*window, QStringLiteral("2002/06/15"), 0);
    ASSERT_EQ(window->selectedDate(), QStringLiteral("2002/06/15"));
    ASSERT_EQ(titleEdit()->text(), QStringLiteral("Saved"));
    const QByteArray theirs = textfile::encode(
        QString(otherDayPage)
            .replace(QStringLiteral("kept body"), QStringLiteral("from the phone")));
    writeBytes(page15, theirs);
    prompts.answer(Button::No);
    EXPECT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Declined);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text,
              QStringLiteral("この日の日記はほかで変更されています。上書きしますか？"));
    EXPECT_EQ(bytes(page15), theirs);
}

// 読む on a day without a page forgets the page read before: saving that earlier day again
// later asks the ordinary question, not whether it changed elsewhere.
TEST_F(UnsavedTest, AfterReadFindsNoPageALaterSaveOfTheEarlierDayAsksTheOrdinaryQuestion) {
    readSavedPage();
    clickDay(20); // 2002/06/15, no page; click-to-read is off
    ASSERT_EQ(window->ReadDiary(), MainWindow::ReadOutcome::NoPage);
    clickDay(19); // back to 2002/06/14
    type(QStringLiteral("new"), QStringLiteral("b"));
    prompts.answer(Button::Yes);
    EXPECT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    ASSERT_EQ(prompts.boxes().size(), 2); // 指定日の日記はないよ？, then the save's question
    EXPECT_EQ(prompts.boxes()[1].text,
              QStringLiteral("2002/06/14 の日記は既に存在します。\n上書きしますか？"));
}

// In single-sheet output every save rebuilds the month sheet; the sheet it replaces is kept
// in the history exactly as it was.
TEST_F(UnsavedTest, ASingleSheetSaveKeepsTheReplacedSheetByteForByte) {
    settingsControl<QRadioButton>("Option1_0")->click();
    prompts.clear();
    type(QStringLiteral("T"), QStringLiteral("first"));
    prompts.answer(Button::No); // no calendar page
    window->MenuClick(Toolbar::Save);
    const QString sheet = diaryDir + QStringLiteral("/Diary/2002_06.html");
    ASSERT_TRUE(QFile::exists(sheet));
    const QByteArray first = bytes(sheet);

    type(QStringLiteral("T"), QStringLiteral("second"));
    prompts.answer(Button::Yes); // overwrite the day
    window->MenuClick(Toolbar::Save);
    EXPECT_NE(bytes(sheet), first);
    const QDir kept(programDir + QStringLiteral("/History/2002_06/sheet"));
    const QStringList files = kept.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(bytes(kept.filePath(files[0])), first);
}

// ---- the calendar's today mark --------------------------------------------------------------

TEST_F(UnsavedTest, OnlyTodaysCellInTodaysMonthShowsTheTodayColour) {
    const QColor today(0xFF, 0xC0, 0xFF);
    auto todayCells = [&] {
        QList<int> cells;
        for (int i = 0; i < 42; ++i)
            if (backOf(("Label11_" + std::to_string(i)).c_str()) == today)
                cells.append(i);
        return cells;
    };
    EXPECT_EQ(todayCells(), QList<int>{19}); // 2002/06/14
    QTest::mouseClick(control("Label1_1"), Qt::LeftButton);
    clickDay(19); // 2002/07/17: a day of another month selected
    moveOver(control("Label11_10"));
    moveOver(control("Label7"));
    EXPECT_TRUE(todayCells().isEmpty());
    QTest::mouseClick(control("Label1_0"), Qt::LeftButton);
    moveOver(control("Label7"));
    EXPECT_EQ(todayCells(), QList<int>{19});
}
