#include "ui/titlearea.h"

#include "diary/era.h"
#include "ui/artwork.h"
#include "ui/colours.h"
#include "ui/designcontrols.h"

#include <QDate>
#include <QPainter>
#include <QWindow>

using namespace design;

namespace {

constexpr quint32 boxHover = 0xFFC0FF;

// The close and minimise boxes are smaller than a line of their font: centring the line
// would cut the underscore off, so the ink of the caption is centred instead.
class CaptionBox : public ClickLabel {
public:
    using ClickLabel::ClickLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFrame(&painter);
        painter.setPen(palette().color(foregroundRole()));
        const QRect ink = fontMetrics().tightBoundingRect(text());
        const QPoint centre = contentsRect().center();
        painter.drawText(centre - ink.center(), text());
    }
};

CaptionBox* captionBox(QWidget* window, const QString& name, int left, int top, const QColor& back,
                       const QString& caption) {
    auto* box = place(new CaptionBox(window), name, left, top, 180, 180);
    box->setText(caption);
    colours::setBack(box, back);
    return box;
}

} // namespace

TitleArea::TitleArea(QWidget* window)
    : QObject(window)
    , m_window(window) {
    m_emblem = picture(window, QStringLiteral("Image5"), 120, 360, 960, 960,
                       artwork::emblem(twips::toPixelRect(0, 0, 960, 960).size()));
    m_dateLabel = transparentLabel(window, QStringLiteral("Label2"), -120, 0, 11835, 375);
    m_dateLabel->setAlignment(Qt::AlignCenter);
    m_dateLabel->setTextFormat(Qt::PlainText);
    m_dateLabel->setFont(font(15.75, true));
    colours::setText(m_dateLabel, colours::buttonFace());
    m_closeBox =
        captionBox(window, QStringLiteral("Label18"), 11400, 30, Qt::white, QStringLiteral("×"));
    m_minimise = captionBox(window, QStringLiteral("Label23"), 11400, 240,
                            colours::windowBackground(), QStringLiteral("_"));
    m_closeBox->setAccessibleName(QStringLiteral("閉じる"));
    m_minimise->setAccessibleName(QStringLiteral("最小化"));
    for (ClickLabel* box : {m_closeBox, m_minimise}) {
        box->setAlignment(Qt::AlignCenter);
        box->setFont(font(8.25, true));
        setBorder(box);
        connect(box, &ClickLabel::moved, this, [this, box] { hoverBox(box); });
    }
    m_titleSkin = picture(window, QStringLiteral("Image4"), 0, 0, 11385, 495,
                          artwork::titleSkin(twips::toPixelRect(0, 0, 11385, 495).size()));
    m_edgeSkin = picture(window, QStringLiteral("Image3"), 11280, 0, 480, 8100,
                         artwork::edgeSkin(twips::toPixelRect(0, 0, 480, 8100).size()));

    connect(m_closeBox, &ClickLabel::clicked, this, &TitleArea::closeClicked);
    connect(m_minimise, &ClickLabel::clicked, this, &TitleArea::minimiseClicked);
    connect(m_emblem, &ClickLabel::clicked, this, &TitleArea::backgroundClicked);
    for (ClickLabel* l : {m_emblem, m_titleSkin, m_edgeSkin, m_dateLabel})
        connect(l, &ClickLabel::moved, this, &TitleArea::pointerMoved);

    connect(m_dateLabel, &ClickLabel::pressed, this, &TitleArea::startMove);
    connect(m_dateLabel, &ClickLabel::moved, this, [this](QPoint pos) {
        if (m_movingByHand)
            m_window->move(m_dateLabel->mapToGlobal(pos) - m_grabOffset);
    });
    connect(m_dateLabel, &ClickLabel::released, this, [this] { m_movingByHand = false; });
}

QList<QWidget*> TitleArea::windowlessControls() const {
    // The emblem lies behind the toolbar; the boxes lie in front of the date label that spans
    // the whole title area, or the label would take their clicks.
    return {m_emblem, m_closeBox, m_minimise, m_dateLabel, m_titleSkin, m_edgeSkin};
}

void TitleArea::setDate(const QString& date, bool era) {
    m_date = date;
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy/MM/dd"));
    m_dateLabel->setText(era && day.isValid() ? EraDateText(day) : date);
}

void TitleArea::resetHover() {
    colours::setBack(m_closeBox, colours::windowBackground());
    colours::setBack(m_minimise, colours::windowBackground());
}

void TitleArea::hoverBox(ClickLabel* box) {
    if (colours::back(box) == colours::fromValue(boxHover))
        return;
    emit pointerMoved();
    colours::setBack(box, colours::fromValue(boxHover));
}

void TitleArea::startMove(Qt::MouseButton, QPoint pos) {
    // Any button drags the window as its system title bar would. Without a window manager
    // that runs the move, the window follows the pointer by hand until the release.
    QWindow* handle = m_window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_movingByHand = true;
    m_grabOffset = m_dateLabel->mapToGlobal(pos) - m_window->pos();
}
