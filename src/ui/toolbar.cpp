/*
 * Builds the toolbar's seven commands from three parallel arrays of labels (a caption, an icon and
 * a square per command), plus a shadow and a strip behind them, and turns their clicks and pointer
 * moves into signals that carry the command index. Whether a command is lit is held only in its
 * square's background colour: light, addLight and resetHover write that colour, isLit reads it
 * back, and hover uses it to decide whether anything must change.
 */
#include "ui/toolbar.h"

#include "ui/artwork.h"
#include "ui/colours.h"
#include "ui/designcontrols.h"

#include <QApplication>

using namespace design;

Toolbar::Toolbar(QWidget* window)
    : QObject(window) {
    // The captions follow command index order, not screen order: index 3 (画像) stands left of index
    // 2 (表示), as the left edges below show (3900 against 4890).
    const QStringList captions = {QStringLiteral("保存"), QStringLiteral("読む"),
                                  QStringLiteral("表示"), QStringLiteral("画像"),
                                  QStringLiteral("設定"), QStringLiteral("検索"),
                                  QStringLiteral("回顧")};
    // Search stands after settings, one square on, in the same rhythm; look back after it.
    const int captionLeft[count] = {1560, 2700, 4890, 3900, 6120, 7230, 8340};
    const int iconLeft[count] = {1440, 2640, 4800, 3720, 6000, 7110, 8220};
    // Squares step 1110 apart (1200, 2310, 3420, ...), and each is 1095 wide and tall.
    const int squareLeft[count] = {1200, 2310, 4530, 3420, 5640, 6750, 7860};
    for (int i = 0; i < count; ++i) {
        m_captions[i] = transparentLabel(window, arrayName("Label21", i), captionLeft[i], 1200, 375,
                                         255, captions[i]);
        m_captions[i]->setAlignment(Qt::AlignCenter);
        colours::setText(m_captions[i], colours::fromValue(colours::navy));
    }
    for (int i = 0; i < count; ++i) {
        // Icon 1 is 480 wide and the others 495, and each picture is made at the pixel size of
        // that same rectangle, so artwork and label agree in size.
        const int width = i == 1 ? 480 : 495;
        m_icons[i] = picture(window, arrayName("Image1", i), iconLeft[i], 600, width, 495,
                             artwork::toolbarIcon(i, twips::toPixelRect(0, 0, width, 495).size()));
    }
    for (int i = 0; i < count; ++i)
        m_squares[i] = opaqueLabel(window, arrayName("Label5", i), squareLeft[i], 360, 1095, 1095,
                                   colours::buttonFace());
    // The shadow starts 45 right of and 45 below the first square, and its width of 5535 + 2 ×
    // 1110 = 7755 reaches two square steps past 5535.
    m_shadow = opaqueLabel(window, QStringLiteral("Label6"), 1245, 405, 5535 + 2 * 1110, 1095,
                           QApplication::palette().color(QPalette::Dark));
    m_strip =
        opaqueLabel(window, QStringLiteral("Label19"), 1200, 360, 8295, 495, colours::buttonFace());

    // What a screen reader says for each command: the caption alone is too short for some.
    const QStringList accessibleNames = {QStringLiteral("保存"),
                                         QStringLiteral("日記を読む"),
                                         QStringLiteral("ホームページを表示"),
                                         QStringLiteral("画像を入れる"),
                                         QStringLiteral("設定"),
                                         QStringLiteral("日記を検索"),
                                         QStringLiteral("年ごとに振り返る")};
    // All three labels of a command get the same name, so a screen reader says the same whichever
    // one it lands on.
    for (int i = 0; i < count; ++i) {
        for (ClickLabel* l : {m_icons[i], m_squares[i], m_captions[i]})
            l->setAccessibleName(accessibleNames[i]);
    }
    for (int i = 0; i < count; ++i) {
        for (ClickLabel* l : {m_icons[i], m_squares[i], m_captions[i]})
            connect(l, &ClickLabel::clicked, this, [this, i] { emit commandClicked(i); });
        // The icons have no hover reaction of their own.
        for (ClickLabel* l : {m_squares[i], m_captions[i]})
            connect(l, &ClickLabel::moved, this, [this, i] { emit commandHovered(i); });
    }
    connect(m_strip, &ClickLabel::clicked, this, &Toolbar::backgroundClicked);
    connect(m_strip, &ClickLabel::moved, this, &Toolbar::pointerMoved);
}

QList<QWidget*> Toolbar::windowlessControls() const {
    QList<QWidget*> controls;
    // Captions come first, then icons, then squares, then the shadow and the strip that lie under
    // them.
    for (auto* l : m_captions)
        controls << l;
    for (auto* l : m_icons)
        controls << l;
    for (auto* l : m_squares)
        controls << l;
    return controls << m_shadow << m_strip;
}

void Toolbar::light(int command) {
    // Clearing every square first is what makes light leave only this one command lit.
    resetHover();
    addLight(command);
}

void Toolbar::addLight(int command) {
    colours::setBack(m_squares[command], colours::fromValue(colours::highlight));
}

bool Toolbar::isLit(int command) const {
    // A square counts as lit only when its background is exactly the highlight colour.
    return colours::back(m_squares[command]) == colours::fromValue(colours::highlight);
}

void Toolbar::hover(int command, int openPanelCommand) {
    // While a panel is open, its command's square is lit on top of whatever is lit already, and
    // the hovered command is not lit.
    if (openPanelCommand >= 0) {
        addLight(openPanelCommand);
        return;
    }
    // Only the first lit square is checked. If command 2 is lit, the pointer over 2 changes
    // nothing, and the pointer over 4 breaks out here and light(4) clears 2.
    for (int i = 0; i < count; ++i) {
        if (isLit(i)) {
            if (i == command)
                return;
            break;
        }
    }
    light(command);
}

void Toolbar::resetHover() {
    for (ClickLabel* square : m_squares)
        colours::setBack(square, colours::buttonFace());
}
