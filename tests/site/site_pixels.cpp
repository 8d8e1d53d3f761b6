// Looks at the browser's screenshots for site_in_browser.sh. Each command prints what it found
// and exits 0 when the picture passes, 1 when not, 2 on a usage or file error.
//
//   site_pixels same SHOT X Y REF
//       The part of SHOT at X,Y of REF's size is REF, pixel for pixel (a very few pixels of
//       smoothed text may differ), and is not one plain colour.
//   site_pixels shows SHOT RRGGBB WxH
//       SHOT holds a rectangle of that colour (within a small tolerance, as JPEG keeps it)
//       and at least that size.

#include <QCoreApplication>
#include <QImage>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

int usage() {
    std::fprintf(stderr, "usage: site_pixels same SHOT X Y REF | shows SHOT RRGGBB WxH\n");
    return 2;
}

bool load(const QString& path, QImage& image) {
    if (!image.load(path)) {
        std::fprintf(stderr, "site_pixels: cannot read %s\n", qPrintable(path));
        return false;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int same(const QImage& shot, int x, int y, const QImage& ref) {
    if (x < 0 || y < 0 || x + ref.width() > shot.width() || y + ref.height() > shot.height()) {
        std::printf("the part %dx%d at %d,%d lies outside the %dx%d screenshot\n", ref.width(),
                    ref.height(), x, y, shot.width(), shot.height());
        return 1;
    }
    qint64 differing = 0, unlikeFirst = 0;
    const QRgb first = ref.pixel(0, 0);
    for (int j = 0; j < ref.height(); ++j)
        for (int i = 0; i < ref.width(); ++i) {
            const QRgb r = ref.pixel(i, j);
            differing += shot.pixel(x + i, y + j) != r;
            unlikeFirst += r != first;
        }
    const qint64 all = qint64(ref.width()) * ref.height();
    std::printf("%lld of %lld pixels differ; %lld are not the background\n",
                static_cast<long long>(differing), static_cast<long long>(all),
                static_cast<long long>(unlikeFirst));
    // A page with something on it, shown as it is shown alone.
    return differing * 1000 <= all && unlikeFirst * 1000 >= all ? 0 : 1;
}

// Whether a whole w x h rectangle of the colour stands anywhere in the screenshot, found
// with a summed-area table of the matching pixels.
int shows(const QImage& shot, QRgb colour, int w, int h) {
    const int W = shot.width(), H = shot.height();
    std::vector<int> sum(size_t(W + 1) * (H + 1), 0);
    auto at = [&](int i, int j) -> int& { return sum[size_t(j) * (W + 1) + i]; };
    qint64 matching = 0;
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
            const int m = near(shot.pixel(i, j), colour, 12);
            matching += m;
            at(i + 1, j + 1) = m + at(i, j + 1) + at(i + 1, j) - at(i, j);
        }
    for (int j = 0; j + h <= H; ++j)
        for (int i = 0; i + w <= W; ++i)
            if (at(i + w, j + h) - at(i, j + h) - at(i + w, j) + at(i, j) == w * h) {
                std::printf("a %dx%d rectangle of the colour at %d,%d\n", w, h, i, j);
                return 0;
            }
    std::printf("no %dx%d rectangle of the colour (%lld pixels of it)\n", w, h,
                static_cast<long long>(matching));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // image plug-ins (JPEG), without a screen
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == QLatin1String("same")) {
        QImage shot, ref;
        bool okX = false, okY = false;
        const int x = args[3].toInt(&okX), y = args[4].toInt(&okY);
        if (!okX || !okY)
            return usage();
        if (!load(args[2], shot) || !load(args[5], ref))
            return 2;
        return same(shot, x, y, ref);
    }
    if (args.size() == 5 && args[1] == QLatin1String("shows")) {
        QImage shot;
        bool okColour = false, okW = false, okH = false;
        const QRgb colour = 0xFF000000u | args[3].toUInt(&okColour, 16);
        const QStringList size = args[4].split(QLatin1Char('x'));
        if (size.size() != 2)
            return usage();
        const int w = size[0].toInt(&okW), h = size[1].toInt(&okH);
        if (!okColour || !okW || !okH || w <= 0 || h <= 0)
            return usage();
        if (!load(args[2], shot))
            return 2;
        return shows(shot, colour, w, h);
    }
    return usage();
}
