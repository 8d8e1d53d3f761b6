#pragma once

#include "ui/clicklabel.h"

#include <QFont>
#include <QString>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Makes the window's controls at their design places (twips) with their design names, so
// every area lists its rectangles the same way.
namespace design {

// The family of the window's texts: the installed one the Windows name stands for (see
// substituteWindowsJapaneseFonts), named as itself. A name missing from the font list sends
// each new size and script of the window's texts through fontconfig's search for a family.
QString uiFontFamily();
// The window's text font at the given size.
QFont font(double points, bool bold = false);
QFont font(const QString& family, double points, bool bold = false);
// "Label11_5": element 5 of a control array.
QString arrayName(const char* name, int index);

// Names a control and gives it its place.
template <class Widget>
Widget* place(Widget* widget, const QString& name, int left, int top, int width, int height);

ClickLabel* label(QWidget* parent, const QString& name, int left, int top, int width, int height,
                  const QString& caption = {});
// A windowless label without a background of its own.
ClickLabel* transparentLabel(QWidget* parent, const QString& name, int left, int top, int width,
                             int height, const QString& caption = {});
ClickLabel* opaqueLabel(QWidget* parent, const QString& name, int left, int top, int width,
                        int height, const QColor& back, const QString& caption = {});
ClickLabel* picture(QWidget* parent, const QString& name, int left, int top, int width, int height,
                    const QPixmap& pixmap);
void setBorder(QFrame* frame);
QLabel* swatch(QWidget* parent, const QString& name, int left, int top, quint32 value);
QLabel* heading(QWidget* parent, const QString& name, int left, int top, int width,
                const QString& caption, double points = 9.75);
QPushButton* button(QWidget* parent, const QString& name, int left, int top, int width, int height,
                    const QString& caption);
QCheckBox* checkBox(QWidget* parent, const QString& name, int left, int top, int width,
                    const QString& caption, double points);
// A picture box: a frame that reports the pointer moving over it.
QFrame* panel(QWidget* parent, const QString& name, int left, int top, int width, int height);

// Fields, buttons, trees and boxes keep their pointer moves and clicks to themselves; these
// let an area hear of them too. The widget still gets every event.
void onPointerMove(QWidget* widget, std::function<void()> handler);
void onClick(QWidget* widget, std::function<void()> handler);

} // namespace design

#include "base/twips.h"

template <class Widget>
Widget* design::place(Widget* widget, const QString& name, int left, int top, int width,
                      int height) {
    widget->setObjectName(name);
    widget->setGeometry(twips::toPixelRect(left, top, width, height));
    return widget;
}
