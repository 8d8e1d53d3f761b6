#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class ClickLabel;
class QWidget;

// The window's own title bar: the skin with the selected date on it, which moves the
// window, the minimise and close boxes, the strip along the right edge and the emblem.
class TitleArea : public QObject {
    Q_OBJECT
public:
    explicit TitleArea(QWidget* window);

    // The selected date, "YYYY/MM/DD"; shown as it is, or with its era year
    // (令和8年12月13日(日)) when era is set.
    void setDate(const QString& date, bool era);
    QString date() const { return m_date; }
    // The boxes back at the window colour.
    void resetHover();
    // Front to back, for the window's stacking.
    QList<QWidget*> windowlessControls() const;

signals:
    void closeClicked();
    void minimiseClicked();
    void backgroundClicked();
    void pointerMoved();

private:
    void startMove(Qt::MouseButton button, QPoint pos);
    void hoverBox(ClickLabel* box);

    QWidget* m_window;
    ClickLabel* m_emblem;    // Image5
    ClickLabel* m_closeBox;  // Label18
    ClickLabel* m_minimise;  // Label23
    ClickLabel* m_dateLabel; // Label2
    ClickLabel* m_titleSkin; // Image4
    ClickLabel* m_edgeSkin;  // Image3
    QString m_date;
    bool m_movingByHand = false;
    QPoint m_grabOffset;
};
