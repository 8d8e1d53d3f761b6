// Renders the application icon's SVG into the PNG sizes of the icon theme, at build time,
// so the launchers that want bitmaps get pixels drawn for their size.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // iconrender ICON.svg SIZE OUT.png [SIZE OUT.png ...]
    if (argc < 4 || argc % 2 != 0) {
        qWarning("usage: iconrender ICON.svg SIZE OUT.png [SIZE OUT.png ...]");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        qWarning("iconrender: cannot read %s", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; i += 2) {
        const int side = QByteArray(argv[i]).toInt();
        if (side <= 0) {
            qWarning("iconrender: bad size %s", argv[i]);
            return 2;
        }
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter, QRectF(0, 0, side, side));
        }
        if (!image.save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
            qWarning("iconrender: cannot write %s", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
