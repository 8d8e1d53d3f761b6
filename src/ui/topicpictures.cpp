/*
 * Draws small pictures by number onto a transparent square pixmap of topicPictureSize pixels, one
 * picture per TopicImage case handled in the switch. Three of them (Group, File, Url) start from
 * the shared folded sheet, and the two folder pictures differ only by drawFolder's open flag.
 * Coordinates are pixels of the 16-pixel square, mostly at half-pixel positions so that one-pixel
 * antialiased outlines fall on pixel centres and stay sharp.
 */
#include "ui/topicpictures.h"

#include "panel/topicnode.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A sheet of paper with a folded corner, the base of three pictures.
void drawSheet(QPainter& p) {
    // The outline runs from the top-left corner and skips the top-right corner between (10.5, 0.5)
    // and (13.5, 3.5); the two lines drawn after the path add the fold's edges inside that cut.
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
}

// The body is 14 wide (0.5 to 14.5); the open flap's top edge runs to 15.5, so it stands one pixel
// past the body's right side, still inside the 16-pixel square.
void drawFolder(QPainter& p, bool open) {
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    // The tab (y 2.5 to 5.5) is drawn before the body (from y 4.5), so the body's outline covers
    // the tab's lower edge.
    p.drawRect(QRectF(0.5, 2.5, 6, 3)); // the tab
    p.drawRect(QRectF(0.5, 4.5, 14, 10));
    if (open) {
        // The front flap lies tilted forward, showing the inside.
        p.setBrush(QColor(255, 225, 130));
        const QPointF flap[] = {{3.5, 7.5}, {15.5, 7.5}, {13.5, 14.5}, {0.5, 14.5}};
        p.drawPolygon(flap, 4);
    }
}

} // namespace

QPixmap drawTopicPicture(int index) {
    // A new QPixmap's contents are undefined, so it is filled transparent first; an index that no
    // case handles returns it blank.
    QPixmap pixmap(topicPictureSize, topicPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case TopicImage::Group: {
        drawSheet(p);
        p.setPen(QColor(160, 40, 30));
        p.setBrush(QColor(220, 70, 50));
        // Group: a house on the sheet, with the roof's peak at (8, 5.5), a wall 5 wide under it
        // from y 9.5 to 13.5, and a brown door.
        const QPointF roof[] = {{4.5, 9.5}, {8, 5.5}, {11.5, 9.5}};
        p.drawPolygon(roof, 3);
        p.setBrush(QColor(250, 230, 180));
        p.drawRect(QRectF(5.5, 9.5, 5, 4));
        p.setBrush(QColor(120, 70, 30));
        p.drawRect(QRectF(7.5, 11, 1.5, 2.5));
        break;
    }
    case TopicImage::Topic:
        drawFolder(p, false);
        break;
    case TopicImage::OpenTopic:
        drawFolder(p, true);
        break;
    case TopicImage::Text: {
        p.setPen(QColor(40, 70, 140));
        p.setBrush(QColor(90, 130, 210));
        p.drawEllipse(QRectF(1.5, 6.5, 4, 4));             // head
        // Qt measures arcs in sixteenths of a degree, so 180 * 16 is half a turn; the chord keeps
        // the ellipse's upper half, y 10.5 to 14.5.
        p.drawChord(QRectF(0.5, 10.5, 6, 8), 0, 180 * 16); // shoulders
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(6.5, 0.5, 9, 7), 2, 2);
        // The bubble's tail drops from its bottom edge at y 7.5 to a point beside the head.
        const QPointF tail[] = {{8, 7.5}, {6.5, 10}, {10, 7.5}};
        p.drawPolygon(tail, 3);
        p.setPen(QColor(90, 90, 90));
        p.drawLine(QPointF(8.5, 3), QPointF(13.5, 3));
        p.drawLine(QPointF(8.5, 5), QPointF(12, 5));
        break;
    }
    case TopicImage::File:
        drawSheet(p);
        p.setPen(QColor(30, 60, 120));
        p.setBrush(QColor(230, 235, 245));
        // File: a small window with a blue title bar, drawn on the sheet.
        p.drawRect(QRectF(4.5, 6.5, 7, 6));
        p.setBrush(QColor(40, 90, 180));
        p.drawRect(QRectF(4.5, 6.5, 7, 1.5)); // the window's title bar
        break;
    case TopicImage::Url:
        drawSheet(p);
        p.setPen(QColor(20, 110, 60));
        p.setBrush(QColor(170, 220, 240));
        // Url: a globe on the sheet, with a blue line left of the fold.
        p.drawEllipse(QRectF(4.5, 6.5, 7, 7));
        p.setBrush(QColor(60, 170, 80));
        p.drawEllipse(QRectF(5.5, 8, 3, 2.5)); // land on the globe
        p.setPen(QColor(40, 90, 180));
        p.drawLine(QPointF(4, 3.5), QPointF(9, 3.5));
        break;
    default:
        break;
    }
    return pixmap;
}
