/*
 * Builds a raised strip, hidden at first, of three tiles that each hold a picture and a caption,
 * and turns pointer input on them into two signals carrying the tile's index, 0 to 2. A click on a
 * tile or its picture emits tileClicked. Pointer movement over a tile lights that tile alone and
 * emits tileHovered. setShown loads the pictures the first time the strip is shown and brings it
 * to the front, and resetHover returns every tile to the plain face colour.
 */
#include "ui/outputpanel.h"

#include "ui/artwork.h"
#include "ui/colours.h"
#include "ui/designcontrols.h"

#include <QFrame>

using namespace design;

OutputPanel::OutputPanel(QWidget* window)
    : QObject(window) {
    m_panel = design::panel(window, QStringLiteral("Picture3"), 1200, 1440, 3255, 975);
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    colours::setBack(m_panel, colours::buttonFace());
    const QStringList captions = {QStringLiteral("日記"), QStringLiteral("カレンダー"),
                                  QStringLiteral("フレーム")};
    const int captionLeft[3] = {360, 1200, 2280};
    const int captionWidth[3] = {495, 855, 735};
    const int iconLeft[3] = {360, 1320, 2400};
    for (int i = 0; i < 3; ++i) {
        // Tiles are 1095 wide at steps of 1080, so each overlaps the next by 15, and the strip's
        // width 3255 is 2160 plus 1095. Each caption sits inside its tile: the second caption
        // spans 1200 to 2055, within its tile's 1080 to 2175.
        m_tiles[i] = opaqueLabel(m_panel, arrayName("Label17", i), 1080 * i, 0, 1095, 975,
                                 colours::buttonFace());
        m_icons[i] = picture(m_panel, arrayName("Image2", i), iconLeft[i], 120, 480, 480, {});
        m_captions[i] = transparentLabel(m_panel, arrayName("Label22", i), captionLeft[i], 720,
                                         captionWidth[i], 255, captions[i]);
        colours::setText(m_captions[i], colours::fromValue(colours::navy));
        // A click on the caption is a click on its tile, as the user expects; the pointer
        // over it lights the same tile as before.
        m_captions[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QStringList accessibleNames = {QStringLiteral("日記を保存"),
                                         QStringLiteral("カレンダーを保存"),
                                         QStringLiteral("フレームを保存")};
    for (int i = 0; i < 3; ++i) {
        m_tiles[i]->setAccessibleName(accessibleNames[i]);
        m_icons[i]->setAccessibleName(accessibleNames[i]);
    }
    for (int i = 0; i < 3; ++i) {
        // Tiles lie behind their icons and captions.
        m_tiles[i]->lower();
        // Captions pass clicks through to the tile, but pictures take their own clicks, so both
        // the tile and the picture are connected.
        connect(m_tiles[i], &ClickLabel::clicked, this, [this, i] { emit tileClicked(i); });
        connect(m_icons[i], &ClickLabel::clicked, this, [this, i] { emit tileClicked(i); });
        // Every tile is reset before one is lit, so only the tile last moved over stays
        // highlighted.
        auto hover = [this, i] {
            for (ClickLabel* tile : m_tiles)
                colours::setBack(tile, colours::buttonFace());
            colours::setBack(m_tiles[i], colours::fromValue(colours::highlight));
            emit tileHovered(i);
        };
        connect(m_tiles[i], &ClickLabel::moved, this, hover);
    }
    m_panel->hide();
}

bool OutputPanel::isShown() const {
    return !m_panel->isHidden();
}

void OutputPanel::setShown(bool shown) {
    // The icons are looked up when the strip first shows, not with the window.
    if (shown && m_icons[0]->pixmap().isNull()) {
        for (int i = 0; i < 3; ++i)
            m_icons[i]->setPixmap(artwork::outputIcon(i));
    }
    m_panel->setVisible(shown);
    if (shown)
        m_panel->raise();
}

// Only the colours change here; no signal is emitted.
void OutputPanel::resetHover() {
    for (ClickLabel* tile : m_tiles)
        colours::setBack(tile, colours::buttonFace());
}
