/*
 * Creates the window's controls at given positions and sizes, through place, and gives each its
 * caption, font and colours: labels plain, transparent, opaque or holding a picture, colour
 * swatches, headings, buttons, check boxes and panels. Fonts come from one interface family unless
 * a family is given. EventHook attaches a plain callback to one event type of a widget, which
 * onPointerMove and onClick use for widgets that have no signal of their own.
 */
#include "ui/designcontrols.h"

#include "ui/colours.h"
#include "ui/controlvalues.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>

namespace design {

namespace {

const QString uiFontName = QStringLiteral("ＭＳ Ｐゴシック");

class EventHook : public QObject {
public:
    // The hook is a child of the widget, so it is deleted together with it.
    EventHook(QWidget* widget, QEvent::Type type, std::function<void()> handler)
        : QObject(widget)
        , m_type(type)
        , m_handler(std::move(handler)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // For a release only the left button counts, so onClick ignores right and middle clicks.
        if (event->type() == m_type &&
            (m_type != QEvent::MouseButtonRelease ||
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton))
            m_handler();
        // Returning false lets the widget still receive the event after the handler runs.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_handler;
};

} // namespace

QFont font(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString uiFontFamily() {
    // QFont::substitute gives the first substitute registered for the name, or the name itself
    // when none is registered.
    return QFont::substitute(uiFontName);
}

QFont font(double points, bool bold) {
    return font(uiFontFamily(), points, bold);
}

QString arrayName(const char* name, int index) {
    // "Label1" with index 0 gives "Label1_0".
    return QLatin1String(name) + u'_' + QString::number(index);
}

ClickLabel* label(QWidget* parent, const QString& name, int left, int top, int width, int height,
                  const QString& caption) {
    auto* l = place(new ClickLabel(parent), name, left, top, width, height);
    l->setText(caption);
    return l;
}

ClickLabel* transparentLabel(QWidget* parent, const QString& name, int left, int top, int width,
                             int height, const QString& caption) {
    auto* l = label(parent, name, left, top, width, height, caption);
    l->setAttribute(Qt::WA_TranslucentBackground);
    // The fill is turned off after label() so the translucent attribute is not covered by a
    // painted background.
    l->setAutoFillBackground(false);
    return l;
}

ClickLabel* opaqueLabel(QWidget* parent, const QString& name, int left, int top, int width,
                        int height, const QColor& back, const QString& caption) {
    auto* l = label(parent, name, left, top, width, height, caption);
    colours::setBack(l, back);
    return l;
}

ClickLabel* picture(QWidget* parent, const QString& name, int left, int top, int width, int height,
                    const QPixmap& pixmap) {
    auto* l = transparentLabel(parent, name, left, top, width, height);
    l->setPixmap(pixmap);
    // The pixmap is stretched to the label's whole rectangle, whatever its own proportions.
    l->setScaledContents(true);
    return l;
}

void setBorder(QFrame* frame) {
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
}

QLabel* swatch(QWidget* parent, const QString& name, int left, int top, quint32 value) {
    // Swatches have a fixed size; the colour value is stored on the label next to the colour it
    // shows.
    auto* l = place(new QLabel(parent), name, left, top, 375, 255);
    setBorder(l);
    controlvalues::setSwatch(l, value);
    return l;
}

QLabel* heading(QWidget* parent, const QString& name, int left, int top, int width,
                const QString& caption, double points) {
    // Headings have a fixed height of 255 and navy text.
    auto* l = place(new QLabel(caption, parent), name, left, top, width, 255);
    l->setFont(font(points));
    colours::setText(l, colours::fromValue(colours::navy));
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, int left, int top, int width, int height,
                    const QString& caption) {
    auto* b = place(new QPushButton(caption, parent), name, left, top, width, height);
    b->setFont(font(9));
    return b;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, int left, int top, int width,
                    const QString& caption, double points) {
    auto* c = place(new QCheckBox(caption, parent), name, left, top, width, 255);
    c->setLayoutDirection(Qt::RightToLeft); // the box stands to the right of its text
    c->setFont(font(points));
    colours::setText(c, colours::fromValue(colours::navy));
    return c;
}

QFrame* panel(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* p = place(new QFrame(parent), name, left, top, width, height);
    // Tracking lets moves be reported with no button held, which onPointerMove relies on for the
    // panel.
    p->setMouseTracking(true);
    return p;
}

void onPointerMove(QWidget* widget, std::function<void()> handler) {
    // Tracking is set here as well, so the hook sees moves without a pressed button.
    widget->setMouseTracking(true);
    new EventHook(widget, QEvent::MouseMove, std::move(handler));
}

void onClick(QWidget* widget, std::function<void()> handler) {
    // The handler runs on a left-button release anywhere, without checking that the pointer is
    // still over the widget.
    new EventHook(widget, QEvent::MouseButtonRelease, std::move(handler));
}

} // namespace design
