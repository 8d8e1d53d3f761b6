#pragma once

#include <QLabel>
#include <QMouseEvent>

// A label that reports clicks, presses and pointer movement, as the window's
// windowless controls (captions, pictures, hover squares) do.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr)
        : QLabel(parent) {
        setMouseTracking(true);
    }

signals:
    void clicked();
    void pressed(Qt::MouseButton button, QPoint pos);
    void released(Qt::MouseButton button);
    void moved(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override {
        emit pressed(event->button(), event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        emit released(event->button());
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
    }
    void mouseMoveEvent(QMouseEvent* event) override { emit moved(event->position().toPoint()); }
};
