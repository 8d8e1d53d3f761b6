#include "ui/artwork.h"

#include "ui/artworkdraw.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>

namespace artwork {

// Defined by the pictures packed at build time: the picture, or a null image.
QImage packedPicture(const PictureKey& key);

namespace {

int unpackedRequests = 0;

quint64 cacheKey(const PictureKey& key) {
    return quint64(key.kind) << 56 | quint64(key.index & 0xFF) << 48 |
           quint64(key.size.width() & 0xFFFF) << 32 | quint64(key.size.height() & 0xFFFF) << 16 |
           quint64(qRound(key.scale * 100) & 0xFFFF);
}

struct Picture {
    QPixmap pixmap; // shared by every copy handed out
    bool packed = false;
    int asked = 0;
};

QHash<quint64, Picture>& cache() {
    static QHash<quint64, Picture> pictures;
    return pictures;
}

// The density the pictures are painted for: the densest screen's, so a picture is sharp
// wherever the window goes.
qreal screenScale() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// Kept per kind, index, size and density for the life of the program. A picture packed at
// build time is only decoded; any other is painted.
QPixmap cached(Kind kind, int index, QSize size, qreal scale = screenScale()) {
    if (size.isEmpty())
        return {};
    const PictureKey key{kind, index, size, scale};
    auto found = cache().find(cacheKey(key));
    if (found == cache().end()) {
        Picture picture;
        QImage image = packedPicture(key);
        picture.packed = !image.isNull();
        if (!picture.packed)
            image = draw(key);
        // A packed picture says whether it is opaque (see tools/artworkpack.cpp): looking for a
        // see-through pixel would read every one of its pages from the program.
        picture.pixmap = QPixmap::fromImage(std::move(image),
                                            picture.packed ? Qt::NoOpaqueDetection : Qt::AutoColor);
        found = cache().insert(cacheKey(key), picture);
    }
    ++found->asked;
    if (!found->packed)
        ++unpackedRequests;
    return found->pixmap;
}

int checked(int index, int count) {
    return index >= 0 && index < count ? index : -1;
}

} // namespace

int unpackedPictureRequests() {
    return unpackedRequests;
}

int timesAskedFor(const PictureKey& key) {
    const auto found = cache().constFind(cacheKey(key));
    return found == cache().constEnd() ? 0 : found->asked;
}

QPixmap toolbarIcon(int index, QSize size) {
    return cached(Kind::Toolbar, checked(index, toolbarIconCount), size);
}

QPixmap outputIcon(int index) {
    return cached(Kind::Output, checked(index, outputIconCount), QSize(32, 32));
}

QPixmap weatherIcon(int index, QSize size) {
    return cached(Kind::Weather, checked(index, weatherIconCount), size);
}

QPixmap titleSkin(QSize size) {
    return cached(Kind::Title, 0, size);
}

QPixmap edgeSkin(QSize size) {
    return cached(Kind::Edge, 0, size);
}

QPixmap emblem(QSize size) {
    return cached(Kind::Emblem, 0, size);
}

QPixmap photoBar(bool open, QSize size) {
    return cached(Kind::PhotoBar, open ? 1 : 0, size);
}

QPixmap layoutPreview(int index, QSize size) {
    return cached(Kind::Layout, checked(index, layoutPreviewCount), size);
}

QIcon applicationIcon() {
    QIcon icon;
    // Each size is a pixmap of its own; the icon picks the one nearest to what is asked.
    for (int side : {16, 32, 64})
        icon.addPixmap(cached(Kind::Emblem, 0, QSize(side, side), 1));
    return icon;
}

} // namespace artwork
