#include "ui/imagechooser.h"

#include "fakes/filebytes.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

QImage filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// An 80×40 JPEG, red on the left half and blue on the right, carrying an EXIF block
// whose only entry is the orientation tag.
QByteArray jpegWithOrientation(quint16 orientation) {
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 40, 40, Qt::red);
    QByteArray jpeg = encoded(image, "JPEG");

    QByteArray exif("\xFF\xE1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2A\x00\x00\x00\x08"       // big-endian TIFF header, first IFD at 8
                    "\x00\x01"                         // one entry
                    "\x01\x12\x00\x03\x00\x00\x00\x01" // orientation, SHORT, count 1
                    "\x00\x00\x00\x00"                 // value, set below
                    "\x00\x00\x00\x00",                // no next IFD
                    36);
    exif[28] = char(orientation >> 8);
    exif[29] = char(orientation & 0xFF);
    // After SOI and the JFIF segment, where cameras put it.
    const int app0End = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    jpeg.insert(app0End, exif);
    return jpeg;
}

bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) < 48 && qAbs(a.green() - b.green()) < 48 &&
           qAbs(a.blue() - b.blue()) < 48;
}

QListWidget* listOf(ImageChooser& chooser) {
    return chooser.findChild<QListWidget*>(u"ListView1"_s);
}

QStringList names(ImageChooser& chooser) {
    QStringList result;
    for (int row = 0; row < listOf(chooser)->count(); ++row)
        result.append(listOf(chooser)->item(row)->text());
    return result;
}

QImage iconImage(QListWidget* list, int row) {
    return list->item(row)->icon().pixmap(ImageChooser::ThumbnailSize).toImage();
}

// As a mouse does it: QTest's double-click on a widget sends only the second press,
// which item views take for a first press unless a click came before.
void doubleClick(ImageChooser& chooser, int row) {
    QListWidget* list = listOf(chooser);
    const QPoint centre = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

// Waits for every file to be tried. The spy must be made right after construction:
// results only arrive through the event loop.
void waitForThumbnails(QSignalSpy& finished) {
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
}

class ImageChooserTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    QString folder = temp.path();

    QString path(const QString& name) const { return folder + u'/' + name; }
};

TEST_F(ImageChooserTest, ListsFilesByNameAndGivesThumbnailsToPicturesOnly) {
    struct File {
        QString name;
        QByteArray bytes;
        QSize thumbnail; // empty: keeps the generic file icon
        QColor colour;
        bool locked = false;
    };
    QByteArray garbage("\xFF\xD8\xFF\xE0 not really a picture");
    for (int i = 0; i < 200; ++i)
        garbage.append(char(QRandomGenerator::global()->bounded(256)));
    // In the order the list shows them: case-sensitive, by code unit.
    const std::vector<File> files = {
        {u"B_broken.jpg"_s, garbage, {}, {}},
        {u"a_photo.png"_s, encoded(filled({40, 30}, Qt::red), "PNG"), {40, 30}, Qt::red},
        {u"c_notes.txt"_s, u"今日は晴れ。\n"_s.toUtf8(), {}, {}},
        {u"d_locked.png"_s, encoded(filled({40, 30}, Qt::green), "PNG"), {}, {}, true},
        {u"日記.jpg"_s, encoded(filled({200, 100}, Qt::blue), "JPEG"), {64, 32}, Qt::blue},
    };
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        putBytes(path(it->name), it->bytes);
        if (it->locked)
            QFile::setPermissions(path(it->name), {});
    }
    // Neither folders nor hidden files are offered.
    QDir(folder).mkdir(u"e_folder.png"_s);
    putBytes(path(u".hidden.png"_s), files[1].bytes);

    ImageChooser chooser(folder);
    QSignalSpy finished(&chooser, &ImageChooser::thumbnailsFinished);
    QStringList expected;
    for (const File& file : files)
        expected.append(file.name);
    EXPECT_EQ(names(chooser), expected);

    waitForThumbnails(finished);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(chooser.thumbnailsPending());

    QListWidget* list = listOf(chooser);
    const QImage generic = chooser.style()
                               ->standardIcon(QStyle::SP_FileIcon)
                               .pixmap(ImageChooser::ThumbnailSize)
                               .toImage();
    ASSERT_FALSE(generic.isNull());
    for (int row = 0; row < int(files.size()); ++row) {
        const File& file = files[row];
        SCOPED_TRACE(file.name.toStdString());
        // Root reads a file whatever its permissions; then the locked row proves nothing.
        if (file.locked && QFile(path(file.name)).open(QIODevice::ReadOnly))
            continue;
        const QImage icon = iconImage(list, row);
        if (file.thumbnail.isEmpty()) {
            EXPECT_EQ(icon, generic);
        } else {
            EXPECT_EQ(icon.size(), file.thumbnail);
            EXPECT_TRUE(near(icon.pixelColor(icon.rect().center()), file.colour));
        }
    }

    // Any listed file can be chosen, picture or not; each choice closes the window.
    for (int row = 0; row < int(files.size()); ++row) {
        SCOPED_TRACE(row);
        chooser.show();
        doubleClick(chooser, row);
        EXPECT_EQ(chooser.chosenFile(), files[row].name);
        EXPECT_FALSE(chooser.isVisible());
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
    }
}

TEST_F(ImageChooserTest, ThumbnailFollowsTheExifOrientation) {
    struct Case {
        quint16 orientation;
        QSize size;
        QPointF red, blue; // where each half of the picture ends up, as fractions
    };
    const std::vector<Case> cases = {
        {1, {64, 32}, {0.25, 0.5}, {0.75, 0.5}}, // as stored
        {3, {64, 32}, {0.75, 0.5}, {0.25, 0.5}}, // upside down
        {6, {32, 64}, {0.5, 0.25}, {0.5, 0.75}}, // turned a quarter clockwise
        {8, {32, 64}, {0.5, 0.75}, {0.5, 0.25}}, // a quarter anticlockwise
    };
    for (const Case& c : cases)
        putBytes(path(u"turn%1.jpg"_s.arg(c.orientation)), jpegWithOrientation(c.orientation));

    ImageChooser chooser(folder);
    QSignalSpy finished(&chooser, &ImageChooser::thumbnailsFinished);
    waitForThumbnails(finished);
    for (int row = 0; row < int(cases.size()); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.orientation);
        const QImage icon = iconImage(listOf(chooser), row);
        ASSERT_EQ(icon.size(), c.size);
        const auto at = [&](QPointF f) {
            return icon.pixelColor(int(f.x() * icon.width()), int(f.y() * icon.height()));
        };
        EXPECT_TRUE(near(at(c.red), Qt::red));
        EXPECT_TRUE(near(at(c.blue), Qt::blue));
    }
}

TEST_F(ImageChooserTest, OpensModalOverTheCallingWindowAndReturnsTheDoubleClickedFile) {
    putBytes(path(u"a.png"_s), encoded(filled({10, 10}, Qt::red), "PNG"));
    putBytes(path(u"b.png"_s), encoded(filled({10, 10}, Qt::red), "PNG"));
    QWidget window;
    window.setGeometry(150, 120, 600, 400);
    window.show();

    ImageChooser chooser(folder, &window);
    EXPECT_EQ(chooser.objectName(), u"Form3"_s);
    EXPECT_EQ(chooser.windowTitle(), u"画像を選択してください"_s);
    EXPECT_TRUE(chooser.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(chooser.minimumSize(), chooser.maximumSize());
    auto* label = chooser.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), u"リンクを張りたい画像を選択してください"_s);

    QPoint shownAt;
    bool modal = false;
    QTimer::singleShot(0, &chooser, [&] {
        shownAt = chooser.frameGeometry().topLeft();
        modal = QApplication::activeModalWidget() == &chooser;
        doubleClick(chooser, 1);
    });
    QTimer::singleShot(10000, &chooser, &QDialog::reject); // never hang the run
    EXPECT_EQ(chooser.exec(), QDialog::Accepted);
    EXPECT_EQ(chooser.chosenFile(), u"b.png"_s);
    EXPECT_EQ(shownAt, window.frameGeometry().topLeft());
    EXPECT_TRUE(modal);
}

TEST_F(ImageChooserTest, ClosingAnyOtherWayChoosesNothing) {
    putBytes(path(u"a.png"_s), encoded(filled({10, 10}, Qt::red), "PNG"));
    putBytes(path(u"b.png"_s), encoded(filled({10, 10}, Qt::red), "PNG"));
    const std::vector<std::pair<const char*, std::function<void(ImageChooser&)>>> closers = {
        {"Escape", [](ImageChooser& c) { QTest::keyClick(listOf(c), Qt::Key_Escape); }},
        {"close box", [](ImageChooser& c) { c.close(); }},
        {"reject", [](ImageChooser& c) { c.reject(); }},
    };
    for (const auto& [how, closeIt] : closers) {
        SCOPED_TRACE(how);
        ImageChooser chooser(folder);
        // A choice made on an earlier opening must not survive this one.
        chooser.show();
        doubleClick(chooser, 0);
        ASSERT_EQ(chooser.chosenFile(), u"a.png"_s);

        chooser.show();
        QListWidget* list = listOf(chooser);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        ASSERT_EQ(list->currentRow(), 1);
        closeIt(chooser);
        EXPECT_FALSE(chooser.isVisible());
        EXPECT_EQ(chooser.result(), QDialog::Rejected);
        EXPECT_EQ(chooser.chosenFile(), QString());
    }
}

TEST_F(ImageChooserTest, FolderWithoutFilesFinishesAtOnce) {
    for (const QString& where : {folder, folder + u"/missing"_s}) {
        SCOPED_TRACE(where.toStdString());
        ImageChooser chooser(where);
        QSignalSpy finished(&chooser, &ImageChooser::thumbnailsFinished);
        EXPECT_EQ(listOf(chooser)->count(), 0);
        EXPECT_FALSE(chooser.thumbnailsPending());
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.count(), 1);
    }
}

// Camera-sized work: one 2000×1500 noisy photo under many names, so that decoding all
// of them takes far longer than opening and closing the window.
class ImageChooserLoadTest : public ImageChooserTest {
protected:
    static constexpr int photoCount = 40;

    void SetUp() override {
        QImage photo(2000, 1500, QImage::Format_RGB32);
        auto* random = QRandomGenerator::global();
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x] = qRgb(x / 8, y / 6, int(random->bounded(256)));
        }
        const QByteArray bytes = encoded(photo, "JPEG");
        for (int i = 0; i < photoCount; ++i)
            putBytes(path(u"photo%1.jpg"_s.arg(i, 2, 10, QChar(u'0'))), bytes);
    }

    static int thumbnailCount(ImageChooser& chooser, qint64 placeholderKey) {
        int count = 0;
        for (int row = 0; row < listOf(chooser)->count(); ++row)
            count += listOf(chooser)->item(row)->icon().cacheKey() != placeholderKey;
        return count;
    }
};

TEST_F(ImageChooserLoadTest, ClosingStopsTheThumbnailWork) {
    auto chooser = std::make_unique<ImageChooser>(folder);
    QSignalSpy finished(chooser.get(), &ImageChooser::thumbnailsFinished);
    const qint64 placeholder = listOf(*chooser)->item(0)->icon().cacheKey();
    chooser->show();
    chooser->close();

    // Decodes already running may still land; then nothing more happens.
    QDeadlineTimer deadline(20000);
    while (chooser->thumbnailsPending() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(chooser->thumbnailsPending());
    const int loaded = thumbnailCount(*chooser, placeholder);
    EXPECT_LT(loaded, photoCount);
    QTest::qWait(200);
    EXPECT_EQ(thumbnailCount(*chooser, placeholder), loaded);
    EXPECT_EQ(finished.count(), 0);

    // Opening it again picks up where it stopped.
    chooser->show();
    waitForThumbnails(finished);
    EXPECT_EQ(thumbnailCount(*chooser, placeholder), photoCount);
}

TEST_F(ImageChooserLoadTest, DestroyingWhileLoadingDropsLateResults) {
    auto chooser = std::make_unique<ImageChooser>(folder);
    chooser->show();
    // Let workers post results that the event loop has not delivered yet.
    QThread::msleep(50);
    ASSERT_TRUE(chooser->thumbnailsPending());
    chooser.reset();
    // A result delivered to the destroyed window would crash here (or show under ASan).
    QTest::qWait(200);
    SUCCEED();
}

} // namespace

TEST_F(ImageChooserTest, EnterOnTheSelectedPictureChoosesIt) {
    putBytes(path(u"a.png"_s), encoded(filled({10, 10}, Qt::red), "PNG"));
    putBytes(path(u"b.png"_s), encoded(filled({10, 10}, Qt::red), "PNG"));
    ImageChooser chooser(folder);
    chooser.show();
    QListWidget* list = listOf(chooser);
    QTest::keyClick(list, Qt::Key_Return); // nothing selected yet: nothing chosen
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_TRUE(chooser.chosenFile().isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.chosenFile(), u"b.png"_s);
}
