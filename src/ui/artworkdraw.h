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
    int index; // -1 for an index outside its family: a transparent picture
    QSize size;
    friend bool operator==(const PictureKey&, const PictureKey&) = default;
};

QImage draw(const PictureKey& key);

// The pictures of the window at its design sizes, packed at build time.
std::vector<PictureKey> packedPictureKeys();

} // namespace artwork
