#pragma once

#include "ui/artworkdraw.h"

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The program's pictures, painted in code so the executable carries no image files.
// Every picture is drawn at the exact size asked for, in device-independent pixels, at the
// density of the screen (a pixmap of size × devicePixelRatio pixels), and is the same pixel
// for pixel on every call; results are cached per size, so repeated calls are cheap.
// Use from the user-interface thread only.
namespace artwork {

// Counts of the indexed picture families. An index outside its range gives a fully
// transparent picture of the requested size; an empty size gives a null pixmap.
inline constexpr int toolbarIconCount = 7;
inline constexpr int outputIconCount = 3;
inline constexpr int weatherIconCount = 8;
inline constexpr int layoutPreviewCount = 3;

// 0 save (floppy disk), 1 read (open book), 2 view (globe), 3 image (framed
// landscape), 4 settings (gear), 5 search (magnifying glass over a page).
QPixmap toolbarIcon(int index, QSize size = QSize(33, 33));

// 32×32: 0 diary page, 1 month calendar, 2 frame page.
QPixmap outputIcon(int index);

// 0 sunny, 1 cloudy, 2 sunny with occasional clouds, 3 rain, 4 cloudy with occasional
// rain, 5 rain then sunny, 6 sunny then rain, 7 snow. The scene keeps its proportions
// and is centred in the requested size.
QPixmap weatherIcon(int index, QSize size = QSize(61, 39));

// Background of the title area; the date is written over it in a light colour.
QPixmap titleSkin(QSize size = QSize(759, 33));

// The strip along the window's right edge, in the colours of the title skin.
QPixmap edgeSkin(QSize size = QSize(32, 540));

// The diary emblem at the top left: a book with a crescent moon and a star.
QPixmap emblem(QSize size = QSize(64, 64));

// The thin bar above the title field that opens and closes the photo panel.
QPixmap photoBar(bool open, QSize size = QSize(620, 14));

// Month sheet layouts: 0 entries between horizontal rules, 1 entries in boxes with a
// coloured title bar, 2 entries under a coloured title bar.
QPixmap layoutPreview(int index, QSize size = QSize(52, 52));

// The emblem at 16, 32 and 64 pixels.
QIcon applicationIcon();

// How many times a picture was asked for that was not packed at build time, and so was
// painted at run time.
int unpackedPictureRequests();

// How many times the picture was asked for so far.
int timesAskedFor(const PictureKey& key);

} // namespace artwork
