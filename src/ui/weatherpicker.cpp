#include "ui/weatherpicker.h"

#include "ui/artwork.h"
#include "ui/colours.h"
#include "ui/designcontrols.h"

#include <QFrame>

using namespace design;

WeatherPicker::WeatherPicker(QWidget* window)
    : QObject(window) {
    m_heading = transparentLabel(window, QStringLiteral("Label32"), 8400, 1680, 855, 255,
                                 QStringLiteral("天気"));
    m_heading->setFont(font(12, true));
    m_box = panel(window, QStringLiteral("Picture9"), 8400, 1920, 915, 585);
    colours::setBack(m_box, Qt::white);
    m_image = picture(m_box, QStringLiteral("Image10"), 30, 15, 855, 555, {});
    m_palette = panel(window, QStringLiteral("Picture8"), 8400, 1920, 1095, 4335);
    colours::setBack(m_palette, Qt::white);
    const QStringList names = weatherNames();
    for (int i = 0; i < 8; ++i) {
        m_choices[i] = picture(m_palette, arrayName("Image9", i), 0, 540 * i, 1095, 540,
                               artwork::weatherIcon(i, twips::toPixelRect(0, 0, 1095, 540).size()));
        m_choices[i]->setToolTip(names[i]);
        m_choices[i]->setAccessibleName(names[i] + QStringLiteral("を選ぶ"));
        connect(m_choices[i], &ClickLabel::clicked, this, [this, i] { choose(i); });
    }
    m_palette->hide();
    m_box->setAccessibleName(QStringLiteral("天気を選ぶ"));
    m_image->setAccessibleName(QStringLiteral("天気を選ぶ"));

    auto openPalette = [this] {
        m_palette->show();
        m_palette->raise();
    };
    onClick(m_box, openPalette);
    connect(m_image, &ClickLabel::clicked, this, openPalette);
}

QStringList WeatherPicker::weatherNames() {
    return {QStringLiteral("晴れ"),         QStringLiteral("曇り"),
            QStringLiteral("晴れ時々曇り"), QStringLiteral("雨"),
            QStringLiteral("曇り時々雨"),   QStringLiteral("雨のち晴れ"),
            QStringLiteral("晴れのち雨"),   QStringLiteral("雪")};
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

void WeatherPicker::choose(int index) {
    m_image->setPixmap(artwork::weatherIcon(index, m_image->size()));
    m_palette->hide();
    centre();
    setTip(weatherNames()[index]);
    emit weatherChosen(weatherNames()[index]);
}

bool WeatherPicker::showWeather(const QString& name) {
    const int index = weatherNames().indexOf(name);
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
    m_image->move(m_box->width() / 2 - m_image->width() / 2, m_image->y());
}
