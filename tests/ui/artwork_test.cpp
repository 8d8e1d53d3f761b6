/*
 * Checks the painted artwork: each picture's size, colour variety and transparency, that pictures
 * of one family differ, the blank result for bad indices, the application icon, packed pictures
 * against freshly drawn ones, dense painting, and which pictures a starting window asks for.
 * allPictures builds one table of every picture with its expected size and fill. The helpers
 * image, distinctColours and fullyOpaque inspect those pictures in a single ARGB32 format. The
 * window tests read artwork's request counters before and after building a MainWindow, so they
 * measure only the requests that window makes.
 */
#include "ui/artwork.h"

#include "fakes/fakeprompts.h"
#include "fakes/fakeshell.h"
#include "ui/artworkdraw.h"
#include "ui/mainwindow.h"

#include <QDir>

#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace artwork {
// Declared here so PackedPicturesAreThePaintedOnes can compare each stored picture with what
// artwork::draw paints for the same key.
QImage packedPicture(const PictureKey& key);
}

using namespace Qt::StringLiterals;

namespace {

// Chooses the alpha check: Opaque needs alpha 255 on every pixel, TransparentCorners needs alpha 0
// at the top-left and bottom-right pixels.
enum class Fill { Opaque, TransparentCorners };

// One row of the table: the name shown by SCOPED_TRACE, the pixmap as produced, the size it must
// have and which alpha check applies.
struct Picture {
    QString name;
    QPixmap pixmap;
    QSize size;
    Fill fill;
};

// Lists every family at the sizes given here, so one loop in EveryPictureHasItsSizeAndRealContent
// covers them all; toolbar and weather icons appear twice, once per size.
std::vector<Picture> allPictures() {
    using namespace artwork;
    const auto icon = Fill::TransparentCorners;
    std::vector<Picture> pictures;
    for (int i = 0; i < toolbarIconCount; ++i) {
        // Without a size argument a toolbar icon is expected at 33x33.
        pictures.push_back({u"toolbar %1"_s.arg(i), toolbarIcon(i), QSize(33, 33), icon});
        pictures.push_back(
            {u"toolbar %1 large"_s.arg(i), toolbarIcon(i, QSize(48, 40)), QSize(48, 40), icon});
    }
    for (int i = 0; i < outputIconCount; ++i)
        pictures.push_back({u"output %1"_s.arg(i), outputIcon(i), QSize(32, 32), icon});
    for (int i = 0; i < weatherIconCount; ++i) {
        pictures.push_back(
            {u"weather %1 display"_s.arg(i), weatherIcon(i, QSize(61, 39)), QSize(61, 39), icon});
        pictures.push_back(
            {u"weather %1 palette"_s.arg(i), weatherIcon(i, QSize(73, 36)), QSize(73, 36), icon});
    }
    for (int i = 0; i < layoutPreviewCount; ++i)
        pictures.push_back(
            {u"layout %1"_s.arg(i), layoutPreview(i), QSize(52, 52), Fill::TransparentCorners});
    pictures.push_back({u"title skin"_s, titleSkin(), QSize(759, 33), Fill::Opaque});
    pictures.push_back({u"edge skin"_s, edgeSkin(), QSize(32, 540), Fill::Opaque});
    pictures.push_back({u"photo bar closed"_s, photoBar(false), QSize(620, 14), Fill::Opaque});
    pictures.push_back({u"photo bar open"_s, photoBar(true), QSize(620, 14), Fill::Opaque});
    // The same three sides that ApplicationIconOffersThreeSizes looks for in the icon.
    for (int side : {16, 32, 64})
        pictures.push_back(
            {u"emblem %1"_s.arg(side), emblem(QSize(side, side)), QSize(side, side), icon});
    return pictures;
}

// QImage equality also compares format, and pixmaps may come back in different formats, so every
// comparison and alpha read goes through this one conversion.
QImage image(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// A count of unique ARGB values: a flat fill gives 1, a painted picture with edges and shading
// gives many; the tests use more than 12 for real content and exactly 1 for blank.
int distinctColours(const QImage& img) {
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            colours.insert(img.pixel(x, y));
    return int(colours.size());
}

// Stops at the first pixel whose alpha is not 255.
bool fullyOpaque(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 255)
                return false;
    return true;
}

// Checks that no two pictures of one family came out the same.
void expectPairwiseDifferent(const std::vector<QPixmap>& family, const char* what) {
    // Each unordered pair is compared once, so 4 pictures give 6 comparisons; the message names
    // the family and both indices.
    for (size_t a = 0; a < family.size(); ++a)
        for (size_t b = a + 1; b < family.size(); ++b)
            EXPECT_NE(image(family[a]), image(family[b])) << what << ' ' << a << " vs " << b;
}

} // namespace

TEST(Artwork, EveryPictureHasItsSizeAndRealContent) {
    for (const Picture& picture : allPictures()) {
        SCOPED_TRACE(picture.name.toStdString());
        ASSERT_FALSE(picture.pixmap.isNull());
        EXPECT_EQ(picture.pixmap.size(), picture.size);
        const QImage img = image(picture.pixmap);
        // Twelve colours rule out a blank or single-colour fill that happens to have the right
        // size.
        EXPECT_GT(distinctColours(img), 12);
        if (picture.fill == Fill::Opaque) {
            // Backgrounds of window areas: a hole would show whatever lies beneath.
            EXPECT_TRUE(fullyOpaque(img));
        } else {
            // Icons sit on controls of any colour.
            EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
            // Both opposite corners are checked, so an icon that is see-through on one side only
            // still fails.
            EXPECT_EQ(qAlpha(img.pixel(img.width() - 1, img.height() - 1)), 0);
        }
    }
}

TEST(Artwork, PicturesOfOneFamilyAreAllDifferent) {
    using namespace artwork;
    // Each weather size is painted separately, so the two sizes are checked on their own.
    for (QSize size : {QSize(61, 39), QSize(73, 36)}) {
        std::vector<QPixmap> weathers;
        for (int i = 0; i < weatherIconCount; ++i)
            weathers.push_back(weatherIcon(i, size));
        expectPairwiseDifferent(weathers, "weather");
    }
    std::vector<QPixmap> toolbar, output, layouts;
    for (int i = 0; i < toolbarIconCount; ++i)
        toolbar.push_back(toolbarIcon(i));
    for (int i = 0; i < outputIconCount; ++i)
        output.push_back(outputIcon(i));
    for (int i = 0; i < layoutPreviewCount; ++i)
        layouts.push_back(layoutPreview(i));
    expectPairwiseDifferent(toolbar, "toolbar");
    expectPairwiseDifferent(output, "output");
    expectPairwiseDifferent(layouts, "layout");
    // The open and closed photo bar must look different.
    expectPairwiseDifferent({photoBar(false), photoBar(true)}, "photo bar");
}

TEST(Artwork, OutOfRangeIndexGivesAnEmptyPictureOfTheSize) {
    using namespace artwork;
    // Index 0 goes into the cache first, so that an index wrapping onto it would show.
    toolbarIcon(0);
    // Called without a size, so it caches the 61x39 weather icon that the out-of-range cases are
    // compared against.
    weatherIcon(0);
    const struct {
        const char* name;
        QPixmap pixmap;
        QSize size;
    } cases[] = {
        {"toolbar -1", toolbarIcon(-1), QSize(33, 33)},
        {"toolbar 256", toolbarIcon(256), QSize(33, 33)},
        {"output 3", outputIcon(outputIconCount), QSize(32, 32)},
        {"weather 8", weatherIcon(weatherIconCount), QSize(61, 39)},
        {"weather 264", weatherIcon(264), QSize(61, 39)},
        {"layout 3", layoutPreview(layoutPreviewCount), QSize(52, 52)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pixmap.size(), c.size);
        const QImage img = image(c.pixmap);
        // A blank picture is one fully transparent colour, yet it keeps its size so the layout
        // does not shift.
        EXPECT_EQ(distinctColours(img), 1);
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    }
    // A zero width gives a null pixmap rather than a blank one.
    EXPECT_TRUE(artwork::weatherIcon(0, QSize(0, 39)).isNull());
}

TEST(Artwork, ApplicationIconOffersThreeSizes) {
    const QIcon icon = artwork::applicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 32, 64}) {
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
        // The pixmap the icon hands out at each side must be exactly the emblem painted at that
        // side.
        EXPECT_EQ(image(icon.pixmap(QSize(side, side))), image(artwork::emblem(QSize(side, side))))
            << side;
    }
}

TEST(Artwork, PackedPicturesAreThePaintedOnes) {
    for (const artwork::PictureKey& key : artwork::packedPictureKeys()) {
        const QImage packed = artwork::packedPicture(key);
        // The kind and index are printed because a PictureKey cannot be streamed directly.
        ASSERT_FALSE(packed.isNull()) << int(key.kind) << ' ' << key.index;
        // One without a see-through pixel is packed as opaque: the same pixels all the same.
        EXPECT_EQ(packed.convertToFormat(QImage::Format_ARGB32_Premultiplied), artwork::draw(key))
            << int(key.kind) << ' ' << key.index;
    }
}

// The counter must not change while the window is built, so construction uses stored pictures
// only.
TEST(Artwork, TheWindowPaintsNoPictureWhileItStarts) {
    const int before = artwork::unpackedPictureRequests();
    FakePrompts prompts;
    FakeShell shell;
    MainWindow window(QDir::tempPath(), QDate(2002, 6, 14), prompts, shell);
    EXPECT_EQ(artwork::unpackedPictureRequests(), before);
}

// On a screen of double density a picture keeps its size in the layout and brings twice
// the pixels each way, painted at that resolution rather than stretched from 1×.
TEST(Artwork, DensePicturesArePaintedAtTheirResolution) {
    using artwork::Kind;
    // Scale 1.5 cases have sides that are not whole device pixels, such as 73 giving 109.5.
    const artwork::PictureKey keys[] = {
        {Kind::Toolbar, 0, QSize(33, 33), 2},   {Kind::Weather, 3, QSize(73, 36), 2},
        {Kind::Title, 0, QSize(759, 33), 2},    {Kind::Emblem, 0, QSize(64, 64), 2},
        {Kind::Weather, 3, QSize(73, 36), 1.5}, {Kind::Output, 1, QSize(32, 32), 1.5},
    };
    for (const artwork::PictureKey& key : keys) {
        SCOPED_TRACE(std::to_string(int(key.kind)) + " at " + std::to_string(key.scale));
        const QImage dense = artwork::draw(key);
        // For 73x36 at 1.5 the 109.5-pixel width rounds up to 110, and 110 / 1.5 is about 73.33,
        // inside the 1/1.5 tolerance checked below.
        EXPECT_EQ(dense.size(), artwork::deviceSize(key.size, key.scale));
        EXPECT_EQ(dense.devicePixelRatio(), key.scale);
        // At 1.5 a side of odd pixels rounds up by less than one device pixel.
        EXPECT_NEAR(dense.deviceIndependentSize().width(), key.size.width(), 1 / key.scale);
        EXPECT_NEAR(dense.deviceIndependentSize().height(), key.size.height(), 1 / key.scale);
        const QImage single = artwork::draw({key.kind, key.index, key.size, 1});
        // Given the same format and ratio as the dense picture, so the inequality below can only
        // come from the pixels.
        QImage stretched = single.scaled(dense.size()).convertToFormat(dense.format());
        stretched.setDevicePixelRatio(key.scale);
        EXPECT_NE(dense, stretched);
        // Painting at the finer resolution adds edge and shading colours that a 1x picture lacks.
        EXPECT_GT(distinctColours(dense), distinctColours(single));
    }
}

// A started window shows only pictures packed to be used in place; those of the weather
// palette and of the output strip, packed smaller, are looked up when these first open.
TEST(Artwork, AStartedWindowAsksOnlyForThePicturesPackedForItsStart) {
    // Receives the index where the keys shown at start end; keys from there on are those of the
    // weather palette and the output strip.
    size_t shownAtStart = 0;
    const std::vector<artwork::PictureKey> packed = artwork::packedPictureKeys(&shownAtStart);
    // Each count is kept as a baseline, so requests made by earlier tests are subtracted.
    std::vector<int> before;
    for (const artwork::PictureKey& key : packed)
        before.push_back(artwork::timesAskedFor(key));
    const int unpackedBefore = artwork::unpackedPictureRequests();
    FakePrompts prompts;
    FakeShell shell;
    MainWindow window(QDir::tempPath(), QDate(2002, 6, 14), prompts, shell);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int asked = 0;
    for (size_t i = 0; i < packed.size(); ++i) {
        const int times = artwork::timesAskedFor(packed[i]) - before[i];
        asked += times;
        // Pictures for the palette and output strip must not be asked for until those parts open.
        if (i >= shownAtStart) {
            EXPECT_EQ(times, 0) << int(packed[i].kind) << ' ' << packed[i].index << ' '
                                << packed[i].size.width() << 'x' << packed[i].size.height();
        }
    }
    // At least ten start-up pictures must actually be used.
    EXPECT_GE(asked, 10); // toolbar, title, edge, chosen weather …
    EXPECT_EQ(artwork::unpackedPictureRequests(), unpackedBefore);

    auto label = [&window](const QString& name) { return window.findChild<QLabel*>(name); };
    // Clicking the weather box opens the palette; each choice must then hold the icon painted at
    // the label's own size.
    QTest::mouseClick(window.findChild<QWidget*>(u"Picture9"_s), Qt::LeftButton, {}, QPoint(1, 1));
    for (int i = 0; i < artwork::weatherIconCount; ++i) {
        const QLabel* choice = label(u"Image9_"_s + QString::number(i));
        EXPECT_EQ(image(choice->pixmap()), image(artwork::weatherIcon(i, choice->size()))) << i;
    }
    // Opening the output panel must show each output icon unchanged.
    window.showOutputPanel();
    for (int i = 0; i < artwork::outputIconCount; ++i)
        EXPECT_EQ(image(label(u"Image2_"_s + QString::number(i))->pixmap()),
                  image(artwork::outputIcon(i)))
            << i;
}
