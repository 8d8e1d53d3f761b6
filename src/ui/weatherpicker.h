#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

class ClickLabel;
class QFrame;
class QWidget;

// The day's weather: a box showing the chosen picture, which opens a palette of eight.
class WeatherPicker : public QObject {
    Q_OBJECT
public:
    explicit WeatherPicker(QWidget* window);

    // The names pages store, in the palette's order.
    static QStringList weatherNames();

    // Shows the picture of a known name, centred; an unknown name changes nothing.
    bool showWeather(const QString& name);
    void clearPicture();
    void setTip(const QString& name);
    bool paletteShown() const;

    QList<QWidget*> windowlessControls() const;
    QList<QWidget*> windowedControls() const;

    void closePalette();

signals:
    // A weather of the palette, or "" for none.
    void weatherChosen(const QString& name);

protected:
    // While the palette is open, a press anywhere else closes it, as the window's other
    // panels close.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int index);
    void chooseNone();
    void openPalette();
    void centre();

    ClickLabel* m_heading;                  // Label32
    QFrame* m_box;                          // Picture9
    ClickLabel* m_image;                    // Image10
    QFrame* m_palette;                      // Picture8
    std::array<ClickLabel*, 8> m_choices{}; // Image9
    ClickLabel* m_none;                     // no weather
};
