#pragma once

#include <QApplication>
#include <QColor>
#include <QWidget>

// Colours are kept as the settings file stores them: 0x00BBGGRR, red in the lowest byte.
namespace colours {

inline QColor fromValue(quint32 value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
inline quint32 toValue(const QColor& colour) {
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

// Gives a control an opaque background.
inline void setBack(QWidget* widget, const QColor& colour) {
    // Hover resets run on every pointer move: repaint only what changes.
    if (widget->autoFillBackground() && widget->palette().color(widget->backgroundRole()) == colour)
        return;
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
inline QColor back(const QWidget* widget) {
    return widget->palette().color(widget->backgroundRole());
}
inline void setText(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(widget->foregroundRole(), colour);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// The desktop colours the layout refers to.
inline QColor buttonFace() {
    return QApplication::palette().color(QPalette::Button);
}
inline QColor windowBackground() {
    return QApplication::palette().color(QPalette::Base);
}

constexpr quint32 navy = 0x800000;
constexpr quint32 highlight = 0xC0E0FF;

} // namespace colours
