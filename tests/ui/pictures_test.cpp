#include "ui/imagechooser.h"
#include "ui/windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>

using Button = Prompts::Button;
using Icon = Prompts::Icon;

class PicturesTest : public StartedWindowTest {
protected:
    QString pictureDir = diaryDir + QStringLiteral("/pict");

    void writePicture(const QString& name) {
        QDir().mkpath(pictureDir);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(pictureDir + u'/' + name, "PNG"));
    }
    // Once the chooser is open, double-clicks the file of that name (or, for an empty name,
    // closes the chooser with Escape); returns whether a chooser was seen.
    std::shared_ptr<bool> answerChooser(const QString& name) {
        auto seen = std::make_shared<bool>(false);
        QTimer::singleShot(0, [seen, name] {
            auto* chooser = qobject_cast<ImageChooser*>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            *seen = true;
            if (name.isEmpty()) {
                chooser->reject();
                return;
            }
            auto* list = chooser->findChild<QListWidget*>(QStringLiteral("ListView1"));
            const auto items = list->findItems(name, Qt::MatchExactly);
            if (items.isEmpty())
                return chooser->reject();
            const QPoint at = list->visualItemRect(items[0]).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        });
        // Never hang the run on a chooser left open.
        QTimer::singleShot(10000, [] {
            if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                w->reject();
        });
        return seen;
    }
    QString body() const { return control<QPlainTextEdit>("Text1")->toPlainText(); }
};

TEST_F(PicturesTest, MissingFolderIsOfferedAndAnEmptyOneSaidSo) {
    prompts.answer(Button::No);
    window->MenuClick(3);
    ASSERT_EQ(prompts.boxes().size(), 2);
    EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("画像用ディレクトリが存在しません。"));
    EXPECT_EQ(prompts.boxes()[0].caption, QStringLiteral("注意"));
    EXPECT_EQ(prompts.boxes()[0].icon, Icon::Exclamation);
    // The folder that Yes would make is named.
    EXPECT_EQ(prompts.boxes()[1].text, QDir::toNativeSeparators(pictureDir) +
                                           QStringLiteral("\nディレクトリを作成しますか？"));
    EXPECT_EQ(prompts.boxes()[1].caption, QStringLiteral("確認"));
    EXPECT_FALSE(QFileInfo::exists(pictureDir));

    prompts.clear();
    prompts.answer(Button::Yes);
    window->MenuClick(3);
    ASSERT_EQ(prompts.boxes().size(), 3);
    EXPECT_TRUE(QFileInfo(pictureDir).isDir());
    EXPECT_EQ(prompts.boxes()[2].text, QStringLiteral("画像が存在しません"));
    EXPECT_EQ(prompts.boxes()[2].caption, QStringLiteral("警告"));
    EXPECT_EQ(prompts.boxes()[2].icon, Icon::Stop);
}

TEST_F(PicturesTest, ImageCommandAppendsTheLinkAsANewLastLine) {
    writePicture(QStringLiteral("b.png"));
    writePicture(QStringLiteral("写真.png"));
    auto seen = answerChooser(QStringLiteral("写真.png"));
    window->MenuClick(3);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(window->entry().body,
              QStringLiteral("\r\n<img border=\"0\" src=\"../../pict/写真.png\">"));
    EXPECT_TRUE(window->entryDirty());

    control<QPlainTextEdit>("Text1")->setPlainText(QStringLiteral("first\nsecond"));
    control<QPlainTextEdit>("Text1")->moveCursor(QTextCursor::Start); // the caret does not count
    seen = answerChooser(QStringLiteral("b.png"));
    window->MenuClick(3);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(body(), QStringLiteral("first\nsecond\n<img border=\"0\" src=\"../../pict/b.png\">"));

    seen = answerChooser(QString()); // closed without a choice: nothing changes
    window->MenuClick(3);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(body(), QStringLiteral("first\nsecond\n<img border=\"0\" src=\"../../pict/b.png\">"));
}

TEST_F(PicturesTest, InSingleSheetModeTheInsertedImageShowsOnTheMonthSheet) {
    // The month sheet, one folder above the day pages' month folders, is what shows the line;
    // the day page keeps the line as the image command wrote it.
    writePicture(QStringLiteral("地図.png"));
    settingsControl<QRadioButton>("Option1_0")->click();
    ASSERT_EQ(window->diaryMode(), DiaryMode::SingleSheet);
    control<QLineEdit>("Text2")->setText(QStringLiteral("T"));
    auto seen = answerChooser(QStringLiteral("地図.png"));
    window->MenuClick(3);
    ASSERT_TRUE(*seen);
    prompts.answer(Button::No); // no calendar page
    window->MenuClick(0);

    const QString sheetFolder = diaryDir + QStringLiteral("/Diary");
    const auto sheet = textfile::readText(sheetFolder + QStringLiteral("/2002_06.html"));
    ASSERT_TRUE(sheet);
    // The picture the sheet's image line names, resolved as a browser does from the sheet.
    const QString tag = QStringLiteral("<img border=\"0\" src=\"");
    const qsizetype from = sheet->indexOf(tag) + tag.size();
    ASSERT_GE(from, tag.size());
    const QString src = sheet->mid(from, sheet->indexOf(u'"', from) - from);
    EXPECT_EQ(src.toStdString(), "../pict/地図.png");
    EXPECT_TRUE(QFileInfo(QDir(sheetFolder).filePath(src)).isFile()) << src.toStdString();
    const auto dayPage =
        textfile::readText(programDir + QStringLiteral("/Diary/2002_06/06_14.html"));
    ASSERT_TRUE(dayPage);
    EXPECT_TRUE(dayPage->contains(QStringLiteral("src=\"../../pict/地図.png\"")));
}

TEST_F(PicturesTest, PhotoPanelPicksTheEntrysPhoto) {
    writePicture(QStringLiteral("p.png"));
    settingsControl<QCheckBox>("Check3")->click();
    QTest::mouseClick(control("Image6"), Qt::LeftButton);
    window->MenuClick(4); // the settings panel is open; the click closes it
    auto seen = answerChooser(QStringLiteral("p.png"));
    QTest::mouseClick(control("Picture7"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(*seen);
    EXPECT_TRUE(control("Picture2")->isHidden());
    EXPECT_EQ(window->photoName(), QStringLiteral("p.png"));
    EXPECT_EQ(control("Picture7")->toolTip(), QStringLiteral("p.png"));
    EXPECT_FALSE(control<QLabel>("Picture7Image")->pixmap().isNull());
    EXPECT_EQ(body(), QString());

    settingsControl<QCheckBox>("Check1")->click(); // the photo row belongs to the header table
    control<QLineEdit>("Text2")->setText(QStringLiteral("T"));
    prompts.answer(Button::No);
    window->DiarySave();
    EXPECT_TRUE(bytes(diaryDir + QStringLiteral("/Diary/2002_06/06_14.html"))
                    .contains("<IMG SRC=\"../../pict/p.png\""));
}

TEST_F(PicturesTest, InSingleSheetModeThePhotoReachesTheSheetAndComesBack) {
    // The header box is greyed out in this mode and off here; the photo must not be lost.
    writePicture(QStringLiteral("p.png"));
    settingsControl<QRadioButton>("Option1_0")->click();
    settingsControl<QCheckBox>("Check3")->click();
    ASSERT_FALSE(settingsControl<QCheckBox>("Check1")->isChecked());
    window->setPhotoName(QStringLiteral("p.png"));
    control<QLineEdit>("Text2")->setText(QStringLiteral("T"));
    prompts.clear();
    prompts.answer(Button::No); // no calendar page
    window->MenuClick(0);
    const QString sheet = textfile::decode(bytes(diaryDir + QStringLiteral("/Diary/2002_06.html")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<IMG SRC=\"../pict/p.png\">")))
        << sheet.toStdString();

    window->setPhotoName(QString());
    control<QLineEdit>("Text2")->clear();
    window->ReadDiary();
    EXPECT_EQ(window->photoName(), QStringLiteral("p.png"));
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), QStringLiteral("T"));
}

// A file name with what a URL reads as its own ('#', '?', '%', quotes, spaces) still links
// the picture: the link names it percent-encoded, and decoding gives the name chosen back,
// also after a save and a read.
TEST_F(PicturesTest, ImageLinksOfAwkwardNamesLeadToTheirPictures) {
    const QString name = QStringLiteral("夏 #1?50% \"best\".png");
    writePicture(name);
    auto seen = answerChooser(name);
    window->MenuClick(3);
    ASSERT_TRUE(*seen);
    const QString line =
        QStringLiteral("<img border=\"0\" src=\"../../pict/夏%20%231%3F50%25%20%22best%22.png\">");
    EXPECT_EQ(window->entry().body, QStringLiteral("\r\n") + line);
    const QString src = line.section(u'"', 3, 3);
    const QString resolved = QUrl::fromPercentEncoding(src.toUtf8());
    EXPECT_TRUE(QFileInfo(QDir::cleanPath(diaryDir + QStringLiteral("/Diary/2002_06/") + resolved))
                    .isFile())
        << resolved.toStdString();

    control<QLineEdit>("Text2")->setText(QStringLiteral("T"));
    prompts.answer(Button::No);
    ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    control<QPlainTextEdit>("Text1")->clear();
    prompts.answer(Button::Yes);
    window->ReadDiary();
    EXPECT_TRUE(body().endsWith(line)) << body().toStdString();
}
