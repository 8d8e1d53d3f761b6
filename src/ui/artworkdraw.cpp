/*
 * Paints every program picture in code from a PictureKey and lists which keys are prepared ahead.
 * draw allocates a transparent premultiplied ARGB image of the key's size times its scale. The
 * image's pixel ratio lets the painter work in device-independent units, and draw then dispatches
 * on the kind. Most scenes are drawn on a fixed design box that fit scales and centres, while the
 * skins and the photo bar are laid out on the real size. The helpers paint only through the
 * painter they are given and keep nothing between calls, so one key always yields the same pixels.
 */
#include "ui/artworkdraw.h"

#include "base/twips.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace artwork {
namespace {

// Maps a design box of w×h units onto the centre of the target, keeping proportions.
void fit(QPainter& p, QSize target, qreal w, qreal h) {
    // The smaller ratio wins and the leftover axis is centred. Example: a 61×39 target with the
    // 64×36 weather box gives scale 61/64 = 0.953, a drawn height of 34.31, and a vertical offset
    // of (39 − 34.31) / 2 = 2.34.
    const qreal scale = qMin(target.width() / w, target.height() / h);
    p.translate((target.width() - w * scale) / 2, (target.height() - h * scale) / 2);
    p.scale(scale, scale);
}

// Round caps and joins keep short strokes and path corners soft at small sizes.
QPen pen(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QLinearGradient vertical(qreal top, qreal bottom, const QColor& from, const QColor& to) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

void line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2) {
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// ---- Weather parts -------------------------------------------------------------------

void drawSun(QPainter& p, QPointF c, qreal r) {
    // Twelve rays, one every 30°. Each ray starts at 1.3 r, leaving a gap from the disc. Odd rays
    // end at 1.62 r and even ones at 1.8 r, so long and short rays alternate.
    p.setPen(pen(QColor(0xf2, 0xa1, 0x2c), r * 0.22));
    for (int i = 0; i < 12; ++i) {
        const qreal a = qDegreesToRadians(i * 30.0);
        const qreal inner = r * 1.3;
        const qreal outer = i % 2 ? r * 1.62 : r * 1.8;
        p.drawLine(c + QPointF(qCos(a) * inner, qSin(a) * inner),
                   c + QPointF(qCos(a) * outer, qSin(a) * outer));
    }
    // The gradient's focus sits up and to the left of the centre, so the disc looks lit from
    // there.
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.4);
    g.setColorAt(0, QColor(0xff, 0xf6, 0xb8));
    g.setColorAt(0.45, QColor(0xff, 0xd2, 0x4a));
    g.setColorAt(1, QColor(0xf5, 0x9e, 0x1b));
    p.setPen(pen(QColor(0xe0, 0x86, 0x1a), r * 0.1));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

QPainterPath cloudShape(const QRectF& box) {
    // Drawn on a 40×24 grid, then stretched into the box.
    QPainterPath cloud;
    // The base is a rounded bar across the lower half of the 40×24 grid, and the puffs rise above
    // it.
    cloud.addRoundedRect(QRectF(2, 12, 36, 12), 6, 6);
    // Each puff is joined on its own: overlapping circles in one path would cut holes.
    const struct { qreal x, y, r; } puffs[] = {{12, 14, 7}, {22, 10, 9.5}, {31, 14.5, 6.5}};
    for (const auto& puff : puffs) {
        QPainterPath circle;
        circle.addEllipse(QPointF(puff.x, puff.y), puff.r, puff.r);
        cloud = cloud.united(circle);
    }
    // With translate called before scale, each point is scaled first and then moved. So grid point
    // (40, 24) lands on the box's bottom-right corner.
    QTransform t;
    t.translate(box.x(), box.y());
    t.scale(box.width() / 40, box.height() / 24);
    return t.map(cloud);
}

struct CloudTone {
    QColor top, bottom, outline;
};
const CloudTone whiteCloud{QColor(0xff, 0xff, 0xff), QColor(0xd9, 0xe2, 0xee),
                           QColor(0x8a, 0x9a, 0xb0)};
const CloudTone greyCloud{QColor(0xe6, 0xe8, 0xec), QColor(0xa4, 0xab, 0xb6),
                          QColor(0x72, 0x7b, 0x88)};
const CloudTone rainCloud{QColor(0xc6, 0xd2, 0xe2), QColor(0x7f, 0x90, 0xaa),
                          QColor(0x55, 0x64, 0x7c)};

void drawCloud(QPainter& p, const QRectF& box, const CloudTone& tone) {
    // The outline width follows the box height, so a smaller cloud gets a thinner line: a 24-tall
    // box gives 1.2.
    p.setPen(pen(tone.outline, box.height() * 0.05));
    p.setBrush(vertical(box.top(), box.bottom(), tone.top, tone.bottom));
    p.drawPath(cloudShape(box));
}

// The tip is the top point. The drop is 2 r wide and 3.2 r tall, and its fill gradient spans
// exactly that height.
void drawDrop(QPainter& p, QPointF tip, qreal r) {
    const qreal x = tip.x();
    const qreal y = tip.y();
    QPainterPath drop(tip);
    drop.cubicTo(x + 0.3 * r, y + 0.8 * r, x + r, y + 1.4 * r, x + r, y + 2.2 * r);
    // Draws the lower half of a circle of radius r centred 2.2 r below the tip. Starting at 0° and
    // sweeping −180° runs from its right end through the lowest point to its left end, so the
    // bottom lies at y + 3.2 r.
    drop.arcTo(QRectF(x - r, y + 1.2 * r, 2 * r, 2 * r), 0, -180);
    drop.cubicTo(x - r, y + 1.4 * r, x - 0.3 * r, y + 0.8 * r, x, y);
    p.setPen(pen(QColor(0x2a, 0x6b, 0xc0), r * 0.25));
    p.setBrush(vertical(y, y + 3.2 * r, QColor(0x9c, 0xd0, 0xff), QColor(0x3b, 0x8a, 0xe0)));
    p.drawPath(drop);
}

void drawFlake(QPainter& p, QPointF c, qreal r) {
    p.setPen(pen(QColor(0x4f, 0x8f, 0xd0), r * 0.26));
    // Three strokes through the centre, at 90°, 150° and 210°, give six arms.
    for (int i = 0; i < 3; ++i) {
        const qreal a = qDegreesToRadians(90.0 + i * 60);
        const QPointF d(qCos(a) * r, qSin(a) * r);
        p.drawLine(c - d, c + d);
    }
    // Little forks near the tips make it read as a snowflake, not a star.
    p.setPen(pen(QColor(0x4f, 0x8f, 0xd0), r * 0.18));
    // Each of the six arms gets a fork 0.6 r from the centre: two branches at ±45°, each 0.38 r
    // long.
    for (int i = 0; i < 6; ++i) {
        const qreal a = qDegreesToRadians(90.0 + i * 60);
        const QPointF mid = c + QPointF(qCos(a), qSin(a)) * r * 0.6;
        for (int side : {-1, 1}) {
            const qreal b = a + side * qDegreesToRadians(45.0);
            p.drawLine(mid, mid + QPointF(qCos(b), qSin(b)) * r * 0.38);
        }
    }
}

void drawArrow(QPainter& p, qreal x1, qreal x2, qreal y) {
    p.setPen(pen(QColor(0x8a, 0x95, 0xa8), 1.6));
    // The shaft stops 1.5 short of x2, so its round end stays under the head instead of showing
    // past the tip.
    p.drawLine(QPointF(x1, y), QPointF(x2 - 1.5, y));
    p.setPen(pen(QColor(0x8a, 0x95, 0xa8), 1.0));
    p.setBrush(QColor(0x8a, 0x95, 0xa8));
    const QPointF head[] = {{x2, y}, {x2 - 4, y - 3}, {x2 - 4, y + 3}};
    p.drawPolygon(head, 3);
}

// A small rain cloud, 24 wide, with three drops 6.5 apart at alternating heights. Cases 5 and 6
// place it at x 1 or 39, inside the 64-wide box (39 + 24 = 63).
void drawSmallRain(QPainter& p, qreal left) {
    drawCloud(p, QRectF(left, 5, 24, 15), rainCloud);
    for (int i = 0; i < 3; ++i)
        drawDrop(p, QPointF(left + 6 + i * 6.5, 22.5 + (i % 2) * 3), 1.7);
}

// Scenes on a 64×36 design box.
void drawWeather(QPainter& p, int index) {
    // An index outside 0 to 7 paints nothing, so the picture stays fully transparent.
    switch (index) {
    case 0: // sunny
        drawSun(p, QPointF(32, 18), 9);
        break;
    case 1: // cloudy
        drawCloud(p, QRectF(12, 6, 40, 24), whiteCloud);
        break;
    case 2: // sunny with occasional clouds
        // The sun is painted first, so the cloud covers its lower right. The cloud box 34 × 20.4
        // keeps the grid's 40:24 ratio (34 / 40 × 24 = 20.4).
        drawSun(p, QPointF(24, 14), 7.5);
        drawCloud(p, QRectF(24, 13, 34, 20.4), whiteCloud);
        break;
    case 3: // rain
        drawCloud(p, QRectF(13, 1, 38, 21), rainCloud);
        // Five drops 6.5 apart, from x 19 to 45. The odd ones sit 4 lower, staggering the rain.
        for (int i = 0; i < 5; ++i)
            drawDrop(p, QPointF(19 + i * 6.5, 23 + (i % 2) * 4), 2.1);
        break;
    case 4: // cloudy with occasional rain
        drawCloud(p, QRectF(11, 2, 42, 25), greyCloud);
        drawDrop(p, QPointF(25, 27.5), 2.0);
        drawDrop(p, QPointF(39, 27.5), 2.0);
        break;
    case 5: // rain, then sunny
        drawSmallRain(p, 1);
        drawArrow(p, 27, 37, 18);
        drawSun(p, QPointF(51, 18), 6.5);
        break;
    case 6: // sunny, then rain
        drawSun(p, QPointF(13, 18), 6.5);
        drawArrow(p, 27, 37, 18);
        drawSmallRain(p, 39);
        break;
    case 7: // snow
        drawCloud(p, QRectF(13, 1, 38, 21), whiteCloud);
        drawFlake(p, QPointF(20, 27.5), 3.6);
        drawFlake(p, QPointF(32, 30), 3.6);
        drawFlake(p, QPointF(44, 27.5), 3.6);
        break;
    default:
        break;
    }
}

// ---- Toolbar icons, on a 32×32 design box ----------------------------------------------

void drawFloppy(QPainter& p) {
    // The top-right corner is cut straight from (26, 3) to (29, 6). The other three corners are
    // rounded with quadTo curves.
    QPainterPath body;
    body.moveTo(5, 3);
    body.lineTo(26, 3);
    body.lineTo(29, 6);
    body.lineTo(29, 27);
    body.quadTo(29, 29, 27, 29);
    body.lineTo(5, 29);
    body.quadTo(3, 29, 3, 27);
    body.lineTo(3, 5);
    body.quadTo(3, 3, 5, 3);
    p.setPen(pen(QColor(0x1f, 0x3b, 0x6e), 1));
    p.setBrush(vertical(3, 29, QColor(0x6a, 0x95, 0xd6), QColor(0x2f, 0x55, 0x97)));
    p.drawPath(body);

    // Metal shutter with its window.
    p.setPen(pen(QColor(0x6f, 0x78, 0x86), 0.8));
    // The shutter's gradient runs over its own height, 3 to 12, not the whole disk.
    p.setBrush(vertical(3, 12, QColor(0xf0, 0xf3, 0xf7), QColor(0xb0, 0xb8, 0xc3)));
    p.drawRoundedRect(QRectF(9, 3.5, 14, 8.5), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0x46, 0x54));
    p.drawRect(QRectF(17.5, 5, 3, 5.5));

    // Paper label.
    p.setPen(pen(QColor(0x9a, 0xa6, 0xb8), 0.8));
    p.setBrush(QColor(0xfd, 0xfc, 0xf6));
    p.drawRoundedRect(QRectF(7, 16, 18, 11.5), 1.2, 1.2);
    p.setPen(pen(QColor(0x9c, 0xb8, 0xdc), 0.9));
    for (qreal y : {19.5, 22.3, 25.1})
        line(p, 9.5, y, 22.5, y);
}

// Painted back to front: the cover, then both pages over it, then the spine line on top.
void drawOpenBook(QPainter& p) {
    // Cover peeking out below the pages.
    QPainterPath cover;
    cover.moveTo(16, 29.5);
    cover.cubicTo(11, 27, 6, 27, 1.5, 28);
    cover.lineTo(1.5, 10);
    cover.lineTo(30.5, 10);
    cover.lineTo(30.5, 28);
    cover.cubicTo(26, 27, 21, 27, 16, 29.5);
    p.setPen(pen(QColor(0x6e, 0x2a, 0x2a), 0.9));
    p.setBrush(QColor(0xa8, 0x45, 0x45));
    p.drawPath(cover);

    // side −1 draws the left page and +1 draws its mirror image right of x = 16, from the same
    // coordinates.
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(16, 9);
        page.cubicTo(16 + side * 4, 6, 16 + side * 9, 6, 16 + side * 13.5, 7);
        page.lineTo(16 + side * 13.5, 25.5);
        page.cubicTo(16 + side * 9, 24.5, 16 + side * 4, 25, 16, 27.5);
        page.closeSubpath();
        // The gradient runs from the spine outward and is darker at the fold.
        QLinearGradient g(16, 0, 16 + side * 13.5, 0);
        g.setColorAt(0, QColor(0xe6, 0xdc, 0xc2));
        g.setColorAt(0.25, QColor(0xff, 0xfc, 0xf2));
        g.setColorAt(1, QColor(0xf7, 0xf1, 0xe0));
        p.setPen(pen(QColor(0x8b, 0x73, 0x55), 0.8));
        p.setBrush(g);
        p.drawPath(page);

        // Text lines follow the page's curve.
        p.setPen(pen(QColor(0x9a, 0xae, 0xc8), 0.8));
        for (int i = 0; i < 4; ++i) {
            const qreal y = 11.5 + i * 3.4;
            QPainterPath text(QPointF(16 + side * 3, y + 0.4));
            text.quadTo(16 + side * 7, y - 1.2, 16 + side * 11, y - 0.6);
            // The page's gradient brush is still set. Without clearing it, each open curve would
            // be filled as though it were closed.
            p.setBrush(Qt::NoBrush);
            p.drawPath(text);
        }
    }
    p.setPen(pen(QColor(0x8b, 0x73, 0x55), 0.9));
    line(p, 16, 9, 16, 27.5);
}

void drawGlobe(QPainter& p) {
    const QPointF c(16, 16);
    const qreal r = 13;
    // The sea's gradient focus sits up and left of the centre, lighting the globe from there.
    QRadialGradient sea(QPointF(11.5, 10.5), r * 1.5);
    sea.setColorAt(0, QColor(0xc8, 0xe8, 0xff));
    sea.setColorAt(0.5, QColor(0x5c, 0xa8, 0xe8));
    sea.setColorAt(1, QColor(0x22, 0x63, 0xae));
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawEllipse(c, r, r);

    // save and restore bracket the clip. Land and grid are cut to the disc, and after restore the
    // outline is drawn unclipped, so its full width shows.
    p.save();
    QPainterPath clip;
    clip.addEllipse(c, r, r);
    p.setClipPath(clip);
    QPainterPath land;
    land.moveTo(6, 8);
    land.cubicTo(10, 4, 15, 6, 14, 10);
    land.cubicTo(13, 13, 16, 14, 14, 18);
    land.cubicTo(12, 22, 8, 19, 8, 15);
    land.cubicTo(8, 12, 3, 12, 6, 8);
    land.moveTo(19, 13);
    land.cubicTo(23, 11, 29, 13, 28, 18);
    land.cubicTo(27, 23, 22, 27, 19, 25);
    land.cubicTo(17, 22, 21, 19, 19, 13);
    p.setBrush(vertical(4, 28, QColor(0x9c, 0xd8, 0x8a), QColor(0x4c, 0x9a, 0x52)));
    p.drawPath(land);

    // Meridians and parallels.
    p.setPen(pen(QColor(255, 255, 255, 130), 0.8));
    p.setBrush(Qt::NoBrush);
    // A narrow ellipse, 0.45 of the radius wide, stands in for two meridians on either side of the
    // central one.
    p.drawEllipse(c, r * 0.45, r);
    line(p, 16, 3, 16, 29);
    line(p, 3, 16, 29, 16);
    for (qreal dy : {-7.0, 7.0})
        line(p, 3, 16 + dy, 29, 16 + dy);
    p.restore();

    // The outline comes last so it covers the clipped edges of the land and grid.
    p.setPen(pen(QColor(0x1b, 0x4f, 0x8a), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
}

void drawPicture(QPainter& p) {
    p.setPen(pen(QColor(0x6b, 0x45, 0x20), 1));
    p.setBrush(vertical(4, 28, QColor(0xd8, 0xa2, 0x5e), QColor(0x94, 0x60, 0x2c)));
    p.drawRoundedRect(QRectF(2, 4, 28, 24), 1.5, 1.5);

    // The scene's window. The mountains reach past it on three sides, to x 4 and 28 and y 26, and
    // the clip below cuts them off.
    const QRectF inner(5, 7, 22, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(7, 25, QColor(0x9f, 0xd3, 0xfb), QColor(0xe6, 0xf5, 0xff)));
    p.drawRect(inner);

    p.save();
    p.setClipRect(inner);
    p.setPen(pen(QColor(0xf0, 0x9a, 0x1e), 0.7));
    p.setBrush(QColor(0xff, 0xcd, 0x3a));
    p.drawEllipse(QPointF(22, 11.5), 2.8, 2.8);

    const QPointF back[] = {{4, 26}, {12.5, 12}, {21, 26}};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x74, 0xa8, 0x7a));
    p.drawPolygon(back, 3);
    // The snowcap starts at the back peak (12.5, 12) and zigzags across its slopes.
    const QPointF cap[] = {{12.5, 12}, {15.1, 16.3}, {13.5, 15.4}, {12.2, 16.6}, {10.4, 15.5}};
    p.setBrush(QColor(0xfb, 0xfd, 0xff));
    p.drawPolygon(cap, 5);
    const QPointF front[] = {{10, 26}, {19.5, 15}, {28, 22}, {28, 26}};
    p.setBrush(QColor(0x4c, 0x8a, 0x52));
    p.drawPolygon(front, 4);
    p.restore();

    // Stroking the window after restore draws a clean border over the clipped edges of the scene.
    p.setPen(pen(QColor(0x6b, 0x45, 0x20), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner);
}

// A magnifying glass over a lined page.
void drawMagnifier(QPainter& p) {
    p.setPen(pen(QColor(0x80, 0x80, 0x80), 0.8));
    p.setBrush(QColor(0xfa, 0xfa, 0xf5));
    p.drawRect(QRectF(3.5, 3.5, 18, 23));
    p.setPen(pen(QColor(0x9a, 0xa8, 0xc0), 1));
    // Four rules on the page, at y 8, 12, 16 and 20.
    for (int y = 8; y <= 22; y += 4)
        p.drawLine(QPointF(6.5, y), QPointF(18.5, y));
    // The handle, then the rim with its glass.
    p.setPen(pen(QColor(0x5a, 0x3a, 0x1e), 4.2));
    // The handle is drawn before the rim, so the rim covers its inner end.
    p.drawLine(QPointF(22, 22), QPointF(28.5, 28.5));
    p.setPen(pen(QColor(0x2f, 0x55, 0x97), 2.2));
    // The glass brush is partly transparent, so the page rules show through the lens.
    p.setBrush(QColor(0xc8, 0xe0, 0xff, 0xb0));
    p.drawEllipse(QPointF(17, 17), 7, 7);
    p.setPen(pen(QColor(0xff, 0xff, 0xff), 1.2));
    // drawArc takes angles in sixteenths of a degree. This is a 70° highlight starting at 100°
    // (counter-clockwise from three o'clock), on the lens's upper left.
    p.drawArc(QRectF(12.5, 12.5, 9, 9), 100 * 16, 70 * 16);
}

// Three calendar leaves, one behind the other, the front one with its grid: the same day in
// other years.
void drawYearsStack(QPainter& p) {
    const QColor leaves[3] = {QColor(0xd8, 0xd8, 0xd0), QColor(0xec, 0xec, 0xe4),
                              QColor(0xfa, 0xfa, 0xf5)};
    for (int k = 0; k < 3; ++k) {
        // Each leaf moves 3 right and 1 up: k = 0, 1, 2 gives x 6, 9, 12 and y 9.5, 8.5, 7.5.
        // Later leaves paint over earlier ones, so the last and lightest leaf is in front.
        const double o = 2.0 + 3.0 * k;
        p.setPen(pen(QColor(0x80, 0x80, 0x80), 0.8));
        p.setBrush(leaves[k]);
        p.drawRect(QRectF(o + 4, 9.5 - o + 2 * k + 2, 18, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc0, 0x30, 0x30));
        // The red strip is the top 4 units of each leaf.
        p.drawRect(QRectF(o + 4, 9.5 - o + 2 * k + 2, 18, 4));
    }
    // The grid of the front leaf, and one day marked.
    p.setPen(pen(QColor(0x9a, 0xa8, 0xc0), 0.8));
    for (double x = 14.5; x < 30; x += 4)
        p.drawLine(QPointF(x, 11.5), QPointF(x, 26.5));
    for (double y = 15.5; y < 27; y += 4)
        p.drawLine(QPointF(10.5, y), QPointF(28, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x8a, 0x3a));
    p.drawRect(QRectF(18.8, 15.8, 3.4, 3.4));
}

void drawGear(QPainter& p) {
    QPainterPath gear;
    // Built around the origin, so each tooth's rotation turns about the gear's centre. The
    // translate to (16, 16) comes only when painting.
    gear.addEllipse(QPointF(0, 0), 10.5, 10.5);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        // A tooth spans y −14.5 to −7.5, sinking 3 units into the 10.5 rim so the union makes one
        // outline. The 22.5° offset keeps every tooth off the vertical.
        tooth.addRoundedRect(QRectF(-2.8, -14.5, 5.6, 7), 1.2, 1.2);
        QTransform t;
        t.rotate(i * 45.0 + 22.5);
        gear = gear.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0), 4.3, 4.3);
    // simplified merges the overlapping subpaths that the unions and the cut-out hole leave
    // behind.
    gear = gear.subtracted(hole).simplified();

    p.translate(16, 16);
    p.setPen(pen(QColor(0x4a, 0x55, 0x66), 1));
    // The gradient spans ±14, close to the teeth's reach of 14.5, so the shading covers the whole
    // gear.
    p.setBrush(vertical(-14, 14, QColor(0xd4, 0xda, 0xe3), QColor(0x74, 0x80, 0x90)));
    p.drawPath(gear);
    // An inner ring gives the flat shape some depth.
    p.setPen(pen(QColor(255, 255, 255, 110), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 7.6, 7.6);
}

// ---- Output icons, 32×32 ---------------------------------------------------------------

void drawDiaryPage(QPainter& p) {
    // The page's top-right corner is cut off, and the fold triangle drawn next fills exactly that
    // cut.
    const QPointF page[] = {{6, 2}, {21.5, 2}, {27, 7.5}, {27, 30}, {6, 30}};
    p.setPen(pen(QColor(0x7d, 0x8a, 0xa0), 1));
    p.setBrush(vertical(2, 30, QColor(0xff, 0xff, 0xff), QColor(0xee, 0xf2, 0xf8)));
    p.drawPolygon(page, 5);
    const QPointF fold[] = {{21.5, 2}, {21.5, 7.5}, {27, 7.5}};
    p.setBrush(QColor(0xd6, 0xde, 0xea));
    p.drawPolygon(fold, 3);

    p.setPen(pen(QColor(0x4a, 0x62, 0x8a), 1.4));
    line(p, 9, 7, 17, 7);
    p.setPen(pen(QColor(0x8f, 0xb3, 0xe0), 1));
    for (int i = 0; i < 5; ++i)
        line(p, 9, 11.5 + i * 3.7, i == 4 ? 18 : 24, 11.5 + i * 3.7);
}

void drawCalendar(QPainter& p) {
    p.setPen(pen(QColor(0x7a, 0x84, 0x96), 1));
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawRoundedRect(QRectF(3, 5, 26, 24.5), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(5, 12, QColor(0xee, 0x6e, 0x6a), QColor(0xc4, 0x32, 0x32)));
    p.drawRoundedRect(QRectF(3.5, 5.5, 25, 6.5), 1.2, 1.2);
    p.setPen(pen(QColor(0x4a, 0x50, 0x5c), 1.3));
    // The two binding rings, at x 10 and 22, rise above the red header from y 3.
    line(p, 10, 3, 10, 7.5);
    line(p, 22, 3, 22, 7.5);

    // A 4 × 7 grid of day cells 3.25 apart. The first column is tinted red and one cell, row 2
    // column 3, is blue. Later assignments override earlier ones, so that cell's blue wins.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 7; ++col) {
            QColor c(0xc6, 0xcd, 0xd9);
            if (col == 0)
                c = QColor(0xf0, 0xa0, 0xa0);
            if (row == 2 && col == 3)
                c = QColor(0x3f, 0x7f, 0xd6);
            p.setBrush(c);
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(5 + col * 3.25, 14.5 + row * 3.5, 2.3, 2.3));
        }
    }
}

void drawFramePage(QPainter& p) {
    p.setPen(pen(QColor(0x5a, 0x6a, 0x85), 1));
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawRect(QRectF(2.5, 4, 27, 24));
    p.setPen(Qt::NoPen);
    // The top bar's gradient runs horizontally across the page's width, 2.5 to 29.5.
    QLinearGradient bar(2.5, 0, 29.5, 0);
    bar.setColorAt(0, QColor(0x1e, 0x3f, 0x8a));
    bar.setColorAt(1, QColor(0x6a, 0x9c, 0xd8));
    p.setBrush(bar);
    p.drawRect(QRectF(2.5, 4, 27, 4.5));

    p.setBrush(QColor(0xe3, 0xec, 0xfa));
    // A tinted left column, closed off by a vertical rule at x 10.5, beside the main text area.
    p.drawRect(QRectF(3, 8.5, 7.5, 19));
    p.setPen(pen(QColor(0x80, 0x90, 0xa8), 0.9));
    line(p, 10.5, 8.5, 10.5, 28);

    p.setPen(pen(QColor(0x3f, 0x6f, 0xc0), 0.9));
    // The left column's lines alternate between 3 and 4.5 units long.
    for (int i = 0; i < 5; ++i)
        line(p, 4.5, 11.5 + i * 3.2, i % 2 ? 7.5 : 9, 11.5 + i * 3.2);
    p.setPen(pen(QColor(0x4a, 0x5a, 0x75), 1.3));
    line(p, 13, 11.5, 21, 11.5);
    p.setPen(pen(QColor(0xa8, 0xb2, 0xc2), 0.9));
    for (int i = 0; i < 4; ++i)
        line(p, 13, 15 + i * 3.2, i == 3 ? 22 : 27, 15 + i * 3.2);
}

// ---- Skins -----------------------------------------------------------------------------

void skinStops(QGradient& g) {
    // Both skins share these stops, so the title and the edge strip match. They run across the
    // title and down the edge.
    g.setColorAt(0, QColor(0x14, 0x20, 0x5a));
    g.setColorAt(0.45, QColor(0x2a, 0x2e, 0x7c));
    g.setColorAt(0.75, QColor(0x3a, 0x2c, 0x7a));
    g.setColorAt(1, QColor(0x1a, 0x23, 0x66));
}

// Faint diagonal hatching and a sprinkle of tiny stars; the positions come from a fixed
// sequence so every start paints the same skin.
void skinPattern(QPainter& p, QSize size) {
    // At this faintness smoothing is invisible and only costs time.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Near-transparent 45° lines every 6 pixels. Starting at x = −height makes the first lines
    // cross the bottom-left corner.
    p.setPen(QPen(QColor(255, 255, 255, 12), 1));
    const int span = size.width() + size.height();
    for (int x = -size.height(); x < span; x += 6)
        p.drawLine(QPointF(x, size.height()), QPointF(x + size.height(), 0));
    p.setRenderHint(QPainter::Antialiasing);

    // The seed restarts on every call, so a given size always gets the same stars. Each call of
    // next is a linear congruential step that wraps at 2^32. The low bits of such a step repeat in
    // short cycles, so the shift by 8 keeps the upper 24 bits.
    quint32 seed = 0x2f6b1d3u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // One star per 260 square units: a 759×33 title skin gets 25047 / 260 = 96 stars.
    const int stars = size.width() * size.height() / 260;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < stars; ++i) {
        // Positions fall on quarter pixels, since the modulus is four times the side. draw turns
        // away empty sizes, so the modulus is never zero.
        const qreal x = next() % quint32(size.width() * 4) / 4.0;
        const qreal y = next() % quint32(size.height() * 4) / 4.0;
        // Star alpha ranges from 25 to 69 and radius from 0.45 to 0.85.
        const int alpha = 25 + int(next() % 45);
        const qreal r = 0.45 + (next() % 5) / 10.0;
        p.setBrush(QColor(0xdc, 0xe4, 0xff, alpha));
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

void drawTitleSkin(QPainter& p, QSize size) {
    QLinearGradient g(0, 0, size.width(), 0);
    skinStops(g);
    p.fillRect(QRect(QPoint(0, 0), size), g);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, QColor(255, 255, 255, 28));
    shade.setColorAt(0.5, QColor(255, 255, 255, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(QRect(QPoint(0, 0), size), shade);
    skinPattern(p, size);
    // Antialiasing is turned off so the light top line and the dark bottom line each fall on one
    // row of pixels instead of blurring across two.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x6a, 0x74, 0xc0));
    p.drawLine(0, 0, size.width() - 1, 0);
    p.setPen(QColor(0x0a, 0x10, 0x34));
    p.drawLine(0, size.height() - 1, size.width() - 1, size.height() - 1);
}

// The title skin turned on its side: the stops run down, the shade runs across, and the light and
// dark lines sit on the left and right edges.
void drawEdgeSkin(QPainter& p, QSize size) {
    QLinearGradient g(0, 0, 0, size.height());
    skinStops(g);
    p.fillRect(QRect(QPoint(0, 0), size), g);
    QLinearGradient shade(0, 0, size.width(), 0);
    shade.setColorAt(0, QColor(255, 255, 255, 28));
    shade.setColorAt(0.5, QColor(255, 255, 255, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(QRect(QPoint(0, 0), size), shade);
    skinPattern(p, size);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x6a, 0x74, 0xc0));
    p.drawLine(0, 0, 0, size.height() - 1);
    p.setPen(QColor(0x0a, 0x10, 0x34));
    p.drawLine(size.width() - 1, 0, size.width() - 1, size.height() - 1);
}

// ---- Emblem, on a 64×64 design box -------------------------------------------------------

QPainterPath starShape(QPointF c, qreal outer, qreal inner) {
    // Ten points 36° apart, starting straight up at −90°, alternating between the outer and inner
    // radius. The emblem's star uses 4.6 and 2.0.
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal a = qDegreesToRadians(-90.0 + i * 36);
        const qreal r = i % 2 ? inner : outer;
        const QPointF pt = c + QPointF(qCos(a) * r, qSin(a) * r);
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    return star;
}

// Painted back to front: the page block, the ribbon, the cover with its spine and gold details,
// then the moon, the star and two sparkles.
void drawEmblem(QPainter& p) {
    // Page block behind the cover.
    p.setPen(pen(QColor(0x9a, 0x8a, 0x68), 1.2));
    p.setBrush(vertical(8, 58, QColor(0xfb, 0xf6, 0xe6), QColor(0xe8, 0xdd, 0xc0)));
    // The page block reaches 6 units further right and 4 lower than the cover, so its edges show
    // past it.
    p.drawRoundedRect(QRectF(13, 9, 42, 49), 3, 3);
    p.setPen(pen(QColor(0xc9, 0xbb, 0x98), 0.8));
    for (qreal y : {52.5, 55.0})
        line(p, 16, y, 53, y);
    line(p, 50.5, 12, 50.5, 52);

    // Ribbon bookmark.
    const QPointF ribbon[] = {{40, 50}, {45, 50}, {45, 62}, {42.5, 59.5}, {40, 62}};
    // The ribbon is drawn before the cover, which hides its top. It hangs down to y 62, below the
    // page block's edge at 58.
    p.setPen(pen(QColor(0x8e, 0x22, 0x22), 0.8));
    p.setBrush(QColor(0xd0, 0x3e, 0x3e));
    p.drawPolygon(ribbon, 5);

    // Cover.
    QLinearGradient cover(9, 4, 49, 54);
    cover.setColorAt(0, QColor(0x52, 0x5e, 0xc0));
    cover.setColorAt(1, QColor(0x22, 0x26, 0x6e));
    p.setPen(pen(QColor(0x14, 0x18, 0x48), 1.4));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(9, 4, 40, 50), 3.5, 3.5);
    // A light rim keeps the cover apart from the dark title skin it sits on.
    p.setPen(pen(QColor(0x9a, 0xa6, 0xf0, 170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10.2, 5.2, 37.6, 47.6), 2.6, 2.6);
    p.setPen(Qt::NoPen);
    // A translucent dark band along the left of the cover acts as its spine.
    p.setBrush(QColor(0x16, 0x1b, 0x52, 200));
    p.drawRoundedRect(QRectF(9.7, 4.7, 7, 48.6), 3, 3);
    p.setPen(pen(QColor(0xe8, 0xc4, 0x5c), 1.3));
    line(p, 10.5, 12, 16, 12);
    line(p, 10.5, 46, 16, 46);

    // Thin gold frame on the cover.
    p.setPen(pen(QColor(0xe8, 0xc4, 0x5c, 150), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(20, 9, 25, 40), 2, 2);

    // Crescent moon and a star.
    QPainterPath full;
    full.addEllipse(QPointF(32, 25), 9.5, 9.5);
    QPainterPath bite;
    bite.addEllipse(QPointF(36.5, 21.5), 8.2, 8.2);
    QRadialGradient gold(QPointF(27, 22), 13);
    gold.setColorAt(0, QColor(0xff, 0xf0, 0xa8));
    gold.setColorAt(1, QColor(0xe6, 0xb2, 0x3a));
    p.setPen(pen(QColor(0xb8, 0x86, 0x1e), 0.8));
    p.setBrush(gold);
    // The crescent is a 9.5 disc minus an 8.2 disc shifted 4.5 right and 3.5 up. What remains is a
    // curved band open toward the upper right.
    p.drawPath(full.subtracted(bite));
    p.drawPath(starShape(QPointF(38.5, 37.5), 4.6, 2.0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xf0, 0xb8, 200));
    p.drawEllipse(QPointF(41, 14), 0.9, 0.9);
    p.drawEllipse(QPointF(26, 41), 0.8, 0.8);
}

// ---- Photo bar ---------------------------------------------------------------------------

void drawPhotoBar(QPainter& p, bool open, QSize size) {
    // Laid out on the real size, not on a design box. The arrow and the dot row are scaled by the
    // height.
    const qreal w = size.width();
    const qreal h = size.height();
    const QColor top = open ? QColor(0xfb, 0xf6, 0xe8) : QColor(0xf5, 0xf7, 0xfb);
    const QColor bottom = open ? QColor(0xe8, 0xdc, 0xbe) : QColor(0xdb, 0xe1, 0xeb);
    p.fillRect(QRectF(0, 0, w, h), vertical(0, h, top, bottom));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, 0, size.width() - 1, 0);
    p.setPen(open ? QColor(0xb8, 0xa8, 0x88) : QColor(0xb0, 0xb9, 0xc8));
    p.drawLine(0, size.height() - 1, size.width() - 1, size.height() - 1);
    p.setRenderHint(QPainter::Antialiasing);

    // Worked for height 14: cx 9.1, half 4.2, rise 2.38. The closed bar's triangle has its top
    // edge at y 4.62 and its tip at 9.86.
    const qreal cx = h * 0.65;
    const qreal half = h * 0.3;
    const qreal rise = h * 0.17;
    const qreal cy = h / 2;
    const QPointF down[] = {{cx - half, cy - rise}, {cx + half, cy - rise}, {cx, cy + rise * 1.2}};
    const QPointF up[] = {{cx - half, cy + rise}, {cx + half, cy + rise}, {cx, cy - rise * 1.2}};
    p.setPen(pen(open ? QColor(0x7a, 0x5e, 0x2e) : QColor(0x4a, 0x5a, 0x7a), 0.8));
    p.setBrush(open ? QColor(0x9a, 0x7a, 0x42) : QColor(0x5a, 0x6c, 0x90));
    // An open bar shows the upward triangle and a closed one the downward triangle.
    p.drawPolygon(open ? up : down, 3);

    p.setPen(Qt::NoPen);
    p.setBrush(open ? QColor(0xa8, 0x92, 0x6a, 140) : QColor(0x90, 0x9c, 0xb4, 140));
    // For 620×14 the dots start at 19.6 and step by 4 while x < 617, which gives 150 dots.
    for (qreal x = h * 1.4; x < w - 3; x += 4)
        p.drawEllipse(QPointF(x, cy), 0.7, 0.7);
}

// ---- Layout previews, on a 52×52 design box -----------------------------------------------

void drawLayout(QPainter& p, int index) {
    // A negative index paints nothing, not even the page, so the picture stays fully transparent.
    if (index < 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 30));
    // The shadow lies 1.5 right and down and is painted first, so only its right and bottom edges
    // show past the page.
    p.drawRect(QRectF(5.5, 3.5, 44, 48));
    p.setPen(pen(QColor(0x9a, 0xa3, 0xb2), 1));
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawRect(QRectF(4, 2, 44, 48));

    const QColor titleInk(0x4a, 0x58, 0x74);
    const QColor textInk(0xb5, 0xbd, 0xc9);
    const QColor bar(0x5b, 0x86, 0xc5);
    for (int i = 0; i < 3; ++i) {
        // Three entries 14 apart, at y 6, 20 and 34. The second text line of each shortens by 3
        // per entry.
        const qreal y = 6 + i * 14;
        switch (index) {
        case 0:
            p.setPen(pen(titleInk, 1.6));
            line(p, 9, y + 1, 22, y + 1);
            p.setPen(pen(textInk, 1.2));
            line(p, 9, y + 5, 42, y + 5);
            line(p, 9, y + 8, 34 - i * 3, y + 8);
            // The dividing rule appears only between entries, not after the last one.
            if (i < 2) {
                p.setPen(pen(QColor(0x7d, 0x8a, 0xa0), 0.8));
                line(p, 8, y + 11.5, 44, y + 11.5);
            }
            break;
        case 1:
            p.setPen(pen(QColor(0x7e, 0x92, 0xb4), 0.8));
            p.setBrush(QColor(0xf6, 0xf8, 0xfc));
            p.drawRect(QRectF(8, y, 36, 12));
            p.setPen(Qt::NoPen);
            p.setBrush(bar);
            p.drawRect(QRectF(8, y, 36, 3.6));
            p.setPen(pen(textInk, 1.2));
            line(p, 11, y + 6.5, 41, y + 6.5);
            line(p, 11, y + 9.3, 33 - i * 3, y + 9.3);
            break;
        case 2:
            p.setPen(Qt::NoPen);
            p.setBrush(bar);
            p.drawRect(QRectF(8, y, 36, 3.6));
            p.setPen(pen(textInk, 1.2));
            line(p, 9, y + 7, 43, y + 7);
            line(p, 9, y + 10, 35 - i * 3, y + 10);
            break;
        default:
            break;
        }
    }
}

// Out-of-range indexes all share one empty picture.
} // namespace

// Rounds up so a fractional scale never loses a pixel row: 33 at scale 1.5 is 49.5, which becomes
// 50.
QSize deviceSize(QSize size, qreal scale) {
    return QSize(qCeil(size.width() * scale), qCeil(size.height() * scale));
}

QImage draw(const PictureKey& key) {
    const QSize size = key.size;
    if (size.isEmpty())
        return {};
    // Painted into a QImage: no window system needed, identical pixels on every run. The
    // painter works in device-independent units; the image's ratio scales it to the pixels.
    QImage image(deviceSize(size, key.scale), QImage::Format_ARGB32_Premultiplied);
    // A size too large to allocate gives a null image, which is returned unpainted.
    if (image.isNull())
        return image;
    // With the ratio set, the painter's coordinates stay device-independent: a 33×33 key at scale
    // 2 paints 66×66 pixels with the same drawing code.
    image.setDevicePixelRatio(key.scale);
    // A new QImage's pixels are not initialised. This fill gives the transparent background that
    // every unpainted area and every unknown index relies on.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int index = key.index;
    // Toolbar, Weather, Emblem and Layout are fitted to a design box. Output is drawn unscaled in
    // its own 32-unit coordinates, so it fills only a 32×32 size. Title, Edge and PhotoBar use the
    // key's size directly.
    switch (key.kind) {
    case Kind::Toolbar:
        fit(p, size, 32, 32);
        switch (index) {
        case 0:
            drawFloppy(p);
            break;
        case 1:
            drawOpenBook(p);
            break;
        case 2:
            drawGlobe(p);
            break;
        case 3:
            drawPicture(p);
            break;
        case 4:
            drawGear(p);
            break;
        case 5:
            drawMagnifier(p);
            break;
        case 6:
            drawYearsStack(p);
            break;
        default:
            break;
        }
        break;
    case Kind::Output:
        switch (index) {
        case 0:
            drawDiaryPage(p);
            break;
        case 1:
            drawCalendar(p);
            break;
        case 2:
            drawFramePage(p);
            break;
        default:
            break;
        }
        break;
    case Kind::Weather:
        fit(p, size, 64, 36);
        drawWeather(p, index);
        break;
    case Kind::Title:
        drawTitleSkin(p, size);
        break;
    case Kind::Edge:
        drawEdgeSkin(p, size);
        break;
    case Kind::Emblem:
        fit(p, size, 64, 64);
        drawEmblem(p);
        break;
    case Kind::PhotoBar:
        // Index 1 draws the open bar; any other index draws the closed one.
        drawPhotoBar(p, index == 1, size);
        break;
    case Kind::Layout:
        fit(p, size, 52, 52);
        drawLayout(p, index);
        break;
    }
    return image;
}

} // namespace artwork

namespace artwork {

std::vector<PictureKey> packedPictureKeys(size_t* shownAtStart) {
    // The sizes at which the window shows each picture (its design sizes in twips).
    auto px = [](int widthTwips, int heightTwips) {
        // Each design size goes through twips::toPixelRect as a rectangle at the origin, and only
        // its size is kept.
        return twips::toPixelRect(0, 0, widthTwips, heightTwips).size();
    };
    // Those the window shows at start.
    std::vector<PictureKey> atStart;
    for (int i = 0; i < 7; ++i) // artwork::toolbarIconCount
        atStart.push_back({Kind::Toolbar, i, i == 1 ? px(480, 495) : px(495, 495)});
    atStart.push_back({Kind::Title, 0, px(11385, 495)});
    atStart.push_back({Kind::Edge, 0, px(480, 8100)});
    // These three emblem sizes are the ones applicationIcon adds to its icon.
    for (int side : {16, 32, 64})
        atStart.push_back({Kind::Emblem, 0, QSize(side, side)});
    atStart.push_back({Kind::PhotoBar, 0, px(9300, 210)});
    atStart.push_back({Kind::PhotoBar, 1, px(9300, 210)});
    for (int i = 0; i < 8; ++i)
        atStart.push_back({Kind::Weather, i, px(855, 555)}); // chosen weather
    // The panels' pictures, shown when these open.
    std::vector<PictureKey> later;
    for (int i = 0; i < 8; ++i)
        later.push_back({Kind::Weather, i, px(1095, 540)}); // palette
    for (int i = 0; i < 3; ++i) {
        later.push_back({Kind::Output, i, QSize(32, 32)});
        later.push_back({Kind::Layout, i, px(780, 780)});
    }
    // Each also for screens of double density, the common high-density setting; the
    // application icon's sizes are whole pixmaps of their own and stay at 1×. Those shown at
    // start come first, the usual screen's leading, so that they lie together in the program
    // and it reads and keeps only their pages.
    auto dense = [](const std::vector<PictureKey>& single) {
        std::vector<PictureKey> keys;
        for (PictureKey key : single) {
            // Of the emblem keys, only the 64 one gets a scale-2 copy; the 16 and 32 ones are
            // skipped.
            if (key.kind == Kind::Emblem && key.size.width() != 64)
                continue;
            key.scale = 2;
            keys.push_back(key);
        }
        return keys;
    };
    // Counts: atStart holds 22 keys and its dense copy 20, so shownAtStart is 42. later adds 14,
    // and its dense copy 14 more, for 70 keys in all.
    std::vector<PictureKey> keys = atStart;
    const std::vector<PictureKey> denseAtStart = dense(atStart);
    keys.insert(keys.end(), denseAtStart.begin(), denseAtStart.end());
    if (shownAtStart)
        *shownAtStart = keys.size();
    const std::vector<PictureKey> denseLater = dense(later);
    // Final order: the start set as listed, the start set at scale 2, the later set as listed, the
    // later set at scale 2.
    keys.insert(keys.end(), later.begin(), later.end());
    keys.insert(keys.end(), denseLater.begin(), denseLater.end());
    return keys;
}

} // namespace artwork
