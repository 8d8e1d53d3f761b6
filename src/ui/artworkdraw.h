#pragma once

#include <QImage>
#include <QSize>
#include <vector>

// The painting behind the program's pictures. It runs at build time to pack the pictures
// the window shows at start into the executable, and at run time for any other size.
namespace artwork {

enum class Kind { Toolbar, Output, Weather, Title, Edge, Emblem, PhotoBar, Layout };

struct PictureKey {
    Kind kind;
    int index;       // -1 for an index outside its family: a transparent picture
    QSize size;      // in device-independent pixels
    qreal scale = 1; // device pixels per size unit: 2 on a screen of double density
    friend bool operator==(const PictureKey&, const PictureKey&) = default;
};

// An image of size × scale pixels that carries scale as its device pixel ratio, so a
// picture for a dense screen is painted at that screen's resolution, not stretched.
QImage draw(const PictureKey& key);

// The pixels a picture of size takes at scale, rounded up.
QSize deviceSize(QSize size, qreal scale);

// The pictures of the window at its design sizes, at 1× and 2×, packed at build time. The
// first *shownAtStart of them are those a started window shows, at either density.
std::vector<PictureKey> packedPictureKeys(size_t* shownAtStart = nullptr);

} // namespace artwork
