/*
 * Builds the weather controls on the given window: a heading, a white box whose picture shows the
 * current weather, and a hidden palette of eight pictures with a "天気なし" row below them. Clicking
 * the box or its picture opens the palette and installs an application-wide event filter; a press
 * elsewhere in the same window closes the palette and removes the filter again. Choosing an entry
 * sets the box's picture and tooltip, closes the palette and emits weatherChosen with the name, or
 * with an empty string for none. showWeather sets the picture from a stored name without emitting
 * anything.
 */
#include "ui/weatherpicker.h"

#include "diary/daypage.h"

#include "ui/artwork.h"
#include "ui/colours.h"
#include "ui/designcontrols.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>

using namespace design;

WeatherPicker::WeatherPicker(QWidget* window)
    : QObject(window) {
    m_heading = transparentLabel(window, QStringLiteral("Label32"), 8400, 1680, 855, 255,
                                 QStringLiteral("天気"));
    m_heading->setFont(font(12, true));
    m_box = panel(window, QStringLiteral("Picture9"), 8400, 1920, 915, 585);
    colours::setBack(m_box, Qt::white);
    m_image = picture(m_box, QStringLiteral("Image10"), 30, 15, 855, 555, {});
    // The palette holds the eight 540-high cells (4320 in all) and the 300-high none row below
    // them.
    m_palette = panel(window, QStringLiteral("Picture8"), 8400, 1920, 1095, 4335 + 300);
    colours::setBack(m_palette, Qt::white);
    // names[i] relies on WeatherNames giving at least eight names, in the palette's order.
    const QStringList names = weatherNames();
    for (int i = 0; i < 8; ++i) {
        m_choices[i] = picture(m_palette, arrayName("Image9", i), 0, 540 * i, 1095, 540, {});
        m_choices[i]->setToolTip(names[i]);
        m_choices[i]->setAccessibleName(names[i] + QStringLiteral("を選ぶ"));
        // i is captured by value, so each picture reports its own index.
        connect(m_choices[i], &ClickLabel::clicked, this, [this, i] { choose(i); });
    }
    // Below the eight pictures, the way back to no weather at all.
    m_none = label(m_palette, QStringLiteral("Image9None"), 0, 540 * 8, 1095, 300,
                   QStringLiteral("天気なし"));
    m_none->setAlignment(Qt::AlignCenter);
    m_none->setAccessibleName(QStringLiteral("天気なしにする"));
    connect(m_none, &ClickLabel::clicked, this, &WeatherPicker::chooseNone);
    m_palette->hide();
    m_box->setAccessibleName(QStringLiteral("天気を選ぶ"));
    m_image->setAccessibleName(QStringLiteral("天気を選ぶ"));

    // The picture covers most of the box, so both need a click handler to open the palette.
    onClick(m_box, [this] { openPalette(); });
    connect(m_image, &ClickLabel::clicked, this, &WeatherPicker::openPalette);
}

void WeatherPicker::openPalette() {
    // The eight pictures are looked up when the palette first opens, not with the window.
    if (m_choices[0]->pixmap().isNull()) {
        for (int i = 0; i < 8; ++i)
            m_choices[i]->setPixmap(
                artwork::weatherIcon(i, twips::toPixelRect(0, 0, 1095, 540).size()));
    }
    m_palette->show();
    m_palette->raise();
    qApp->installEventFilter(this);
}

void WeatherPicker::closePalette() {
    m_palette->hide();
    qApp->removeEventFilter(this);
}

bool WeatherPicker::eventFilter(QObject* watched, QEvent* event) {
    // Only presses count, and only while the palette is shown. Presses on the box count as inside,
    // so clicking it keeps the palette open; presses in another top-level window leave it open as
    // well.
    if (event->type() == QEvent::MouseButtonPress && !m_palette->isHidden()) {
        auto* w = qobject_cast<QWidget*>(watched);
        const bool inside = w && (w == m_palette || m_palette->isAncestorOf(w) || w == m_box ||
                                  m_box->isAncestorOf(w));
        if (w && !inside && w->window() == m_palette->window())
            closePalette();
    }
    // The event is never consumed, so a press on another control both closes the palette and
    // reaches that control.
    return QObject::eventFilter(watched, event);
}

QStringList WeatherPicker::weatherNames() {
    return WeatherNames();
}

QList<QWidget*> WeatherPicker::windowlessControls() const {
    return {m_heading};
}

QList<QWidget*> WeatherPicker::windowedControls() const {
    return {m_box, m_palette};
}

bool WeatherPicker::paletteShown() const {
    return !m_palette->isHidden();
}

// Clears the picture and tip, then emits an empty name.
void WeatherPicker::chooseNone() {
    m_image->setPixmap({});
    closePalette();
    setTip(QString());
    emit weatherChosen(QString());
}

void WeatherPicker::choose(int index) {
    // The icon is made at the picture's current size before it is re-centred.
    m_image->setPixmap(artwork::weatherIcon(index, m_image->size()));
    closePalette();
    centre();
    setTip(weatherNames()[index]);
    emit weatherChosen(weatherNames()[index]);
}

bool WeatherPicker::showWeather(const QString& name) {
    const int index = weatherNames().indexOf(name);
    // An unknown name leaves the picture and tip as they were, though the picture is still
    // re-centred; the result tells the caller which case happened.
    if (index >= 0) {
        m_image->setPixmap(artwork::weatherIcon(index, m_image->size()));
        setTip(name);
    }
    centre();
    return index >= 0;
}

void WeatherPicker::clearPicture() {
    m_image->setPixmap({});
}

void WeatherPicker::setTip(const QString& name) {
    m_image->setToolTip(name);
}

void WeatherPicker::centre() {
    // Centres horizontally only and keeps y; with integer halves, a 61-pixel box and a 57-pixel
    // picture give x = 30 - 28 = 2.
    m_image->move(m_box->width() / 2 - m_image->width() / 2, m_image->y());
}
