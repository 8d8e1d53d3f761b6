#include "ui/sidepanel.h"

#include "ui/designcontrols.h"

#include <QFrame>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

using namespace design;

SidePanel::SidePanel(QWidget* window)
    : QObject(window) {
    m_buttons[0] =
        button(window, QStringLiteral("Command2"), 8280, 2520, 855, 255, QStringLiteral("新規"));
    m_buttons[1] =
        button(window, QStringLiteral("Command4"), 9120, 2520, 735, 255, QStringLiteral("変更"));
    m_buttons[2] =
        button(window, QStringLiteral("Command5"), 9840, 2520, 735, 255, QStringLiteral("追加"));
    m_buttons[3] =
        button(window, QStringLiteral("Command3"), 10560, 2520, 765, 255, QStringLiteral("削除"));
    m_heading = transparentLabel(window, QStringLiteral("Label16"), 8280, 2640, 3030, 255);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setTextFormat(Qt::PlainText);
    for (int i = 0; i < 3; ++i) {
        m_trees[i] = place(new QTreeWidget(window), QStringLiteral("TreeView%1").arg(i + 1), 8280,
                           2760, 2685, 4305);
        m_trees[i]->setHeaderHidden(true);
        m_trees[i]->setVisible(i == 0);
    }
    m_tabs = place(new QTabBar(window), QStringLiteral("TabStrip2"), 10920, 2760, 390, 4305);
    m_tabs->setShape(QTabBar::RoundedEast);
    m_tabs->addTab(QStringLiteral("小ネタ"));
    m_tabs->addTab(QStringLiteral("ブックマーク"));
    m_tabs->addTab(QStringLiteral("ファイル"));
    m_iconCanvas = design::panel(window, QStringLiteral("Picture4"), 0, 0, 270, 270);
    m_iconCanvas->hide();

    connect(m_heading, &ClickLabel::clicked, this, &SidePanel::clicked);
    connect(m_heading, &ClickLabel::moved, this, &SidePanel::pointerMoved);
    for (QPushButton* b : m_buttons)
        onPointerMove(b, [this] { emit pointerMoved(); });
    for (QTreeWidget* tree : m_trees) {
        onPointerMove(tree->viewport(), [this] { emit pointerMoved(); });
        onClick(tree->viewport(), [this] { emit clicked(); });
    }
}

QList<QWidget*> SidePanel::windowlessControls() const {
    return {m_heading};
}

QList<QWidget*> SidePanel::windowedControls() const {
    return {m_buttons[0], m_buttons[1], m_buttons[2], m_buttons[3],
            m_trees[0],   m_trees[1],   m_trees[2],   m_tabs};
}

void SidePanel::followSplitter(int byTwips) {
    const int dx = twips::toPixels(byTwips);
    QTreeWidget* first = m_trees[0];
    first->setGeometry(first->x() + dx, first->y(), first->width() - dx, first->height());
    for (QTreeWidget* tree : {m_trees[1], m_trees[2]})
        tree->setGeometry(first->x(), tree->y(), tree->width() - dx, tree->height());
    m_heading->setGeometry(m_heading->x() + dx, m_heading->y(), m_heading->width() - dx,
                           m_heading->height());
    spreadButtons();
}

void SidePanel::placeFromDesign(double byTwips) {
    auto widen = [](QWidget* w, double by) {
        w->resize(w->width() + twips::toPixels(by), w->height());
    };
    auto shift = [](QWidget* w, double by) { w->move(w->x() + twips::toPixels(by), w->y()); };
    widen(m_trees[0], -byTwips);
    shift(m_trees[0], byTwips);
    // The second and third trees come out a little narrower, as they always have.
    m_trees[1]->setGeometry(m_trees[0]->x(), m_trees[1]->y(),
                            m_trees[1]->width() - twips::toPixels(byTwips + 30),
                            m_trees[1]->height());
    m_trees[2]->setGeometry(m_trees[0]->x(), m_trees[2]->y(),
                            m_trees[2]->width() - twips::toPixels(byTwips + 40),
                            m_trees[2]->height());
    widen(m_heading, -byTwips);
    shift(m_heading, byTwips);
    spreadButtons();
}

void SidePanel::spreadButtons() {
    // Four buttons, each a quarter of the heading strip, side by side from its left.
    const int quarter = m_heading->width() / 4;
    int left = m_heading->x();
    for (QPushButton* b : m_buttons) {
        b->setGeometry(left, b->y(), quarter, b->height());
        left += quarter;
    }
}
