// How the image chooser copes with a real photo folder: 300 camera-sized JPEGs.
//
//   QT_QPA_PLATFORM=offscreen build/bench/imagechooser_bench [folder]
//
// The photos are made once and kept in the folder (default /tmp/zeruriru4-photos).
// Prints the time from constructing the window until its list is first painted, the
// time until every thumbnail is in, and the peak resident memory of the process.
#include "ui/imagechooser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int photoCount = 300;
constexpr int photoWidth = 4000;
constexpr int photoHeight = 3000;

QString photoPath(const QString& folder, int index) {
    return folder + u"/photo%1.jpg"_s.arg(index, 3, 10, QChar(u'0'));
}

// A gradient whose colours and direction change from photo to photo, a few soft blobs
// and sensor-like grain, so each file compresses like a photo to a few megabytes.
QImage makePhoto(int index) {
    QImage image(photoWidth, photoHeight, QImage::Format_RGB32);
    quint32 state = 2463534242u + quint32(index) * 7919u;
    const auto random = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const double angle = (index % 12) * 0.5236;
    const double dx = std::cos(angle) / photoWidth, dy = std::sin(angle) / photoHeight;
    const int r0 = int(random() % 256), g0 = int(random() % 256), b0 = int(random() % 256);
    const int r1 = int(random() % 256), g1 = int(random() % 256), b1 = int(random() % 256);
    const int blobX = int(random() % photoWidth), blobY = int(random() % photoHeight);
    for (int y = 0; y < photoHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < photoWidth; ++x) {
            const double t = std::clamp(0.5 + (x * dx + y * dy) * 0.7, 0.0, 1.0);
            const int bx = (x - blobX) / 16, by = (y - blobY) / 16;
            const int glow = qMax(0, 60 - (bx * bx + by * by) / 64);
            const int grain = int(random() % 24) - 12;
            const auto mix = [&](int a, int b) {
                return qBound(0, int(a + (b - a) * t) + glow + grain, 255);
            };
            line[x] = qRgb(mix(r0, r1), mix(g0, g1), mix(b0, b1));
        }
    }
    return image;
}

// Writes the photos the folder lacks, two at a time, each through a temporary file so
// that an interrupted run leaves no half photo behind.
bool ensurePhotos(const QString& folder) {
    QDir().mkpath(folder);
    std::atomic<int> made{0};
    std::atomic<bool> failed{false};
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    for (int i = 0; i < photoCount; ++i) {
        const QString path = photoPath(folder, i);
        if (QFile::exists(path))
            continue;
        pool.start([&, i, path] {
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || !makePhoto(i).save(&file, "JPEG", 90) ||
                !file.commit())
                failed = true;
            if (++made % 25 == 0)
                std::printf("  %d photos made\n", made.load());
        });
    }
    pool.waitForDone();
    if (made > 0)
        std::printf("made %d photos in %s\n", made.load(), qPrintable(folder));
    return !failed;
}

qint64 statusKb(const char* key) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Making the photos took far more memory than the chooser will; "5" tells Linux to
// start the peak (VmHWM) again from the current size.
bool resetPeakMemory() {
    QFile clear(u"/proc/self/clear_refs"_s);
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Notes when the list is first painted: the moment the user sees the window filled.
class PaintProbe : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"/tmp/zeruriru4-photos"_s;
    if (!ensurePhotos(folder)) {
        std::fprintf(stderr, "could not write the photos in %s\n", qPrintable(folder));
        return 1;
    }
    qint64 folderBytes = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
        folderBytes += info.size();
    if (!resetPeakMemory())
        std::printf("note: could not reset the peak memory; run again once the photos exist\n");
    std::printf("folder %s: %lld MB in %d photos of %d x %d; %d worker threads\n",
                qPrintable(folder), folderBytes / (1024 * 1024), photoCount, photoWidth,
                photoHeight, QThread::idealThreadCount());
    const qint64 before = statusKb("VmRSS:");

    QElapsedTimer timer;
    timer.start();
    ImageChooser chooser(folder);
    PaintProbe probe;
    QListWidget* list = chooser.findChild<QListWidget*>(u"ListView1"_s);
    list->viewport()->installEventFilter(&probe);
    chooser.show();
    while (!probe.painted && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 shownMs = timer.elapsed();

    if (chooser.thumbnailsPending()) {
        QEventLoop loop;
        QObject::connect(&chooser, &ImageChooser::thumbnailsFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const qint64 thumbnailsMs = timer.elapsed();
    const qint64 peak = statusKb("VmHWM:");

    std::printf("files listed:             %d\n", list->count());
    std::printf("open until painted:       %lld ms (target < 300 ms)\n", shownMs);
    std::printf("open until all thumbnails: %lld ms (%.1f ms per photo)\n", thumbnailsMs,
                double(thumbnailsMs) / photoCount);
    std::printf("resident before opening:  %lld MB\n", before / 1024);
    std::printf("peak resident (VmHWM):    %lld MB (target < 200 MB)\n", peak / 1024);
    return chooser.thumbnailsPending() ? 1 : 0;
}
