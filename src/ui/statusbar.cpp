/*
 * Places the main window's status bar and keeps its panels. The first panel shows whether the day
 * has a page, with a conflict count and a character count laid out at its right end; the second
 * and third, added later, show the frame. Warnings are stored one per Warning kind and shown
 * together as the bar's message, and clearNote puts them back after any passing message.
 */
#include "ui/statusbar.h"

#include "ui/clicklabel.h"
#include "ui/controlvalues.h"
#include "ui/designcontrols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>

StatusBar::StatusBar(QWidget* window)
    : QObject(window) {
    m_bar =
        design::place(new QStatusBar(window), QStringLiteral("StatusBar1"), 0, 7080, 11610, 255);
    m_bar->setSizeGripEnabled(false);
    m_panels[0] = new QLabel(m_bar);
    m_panels[0]->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    m_panels[0]->setTextFormat(Qt::PlainText);
    m_bar->addWidget(m_panels[0]);
    // At the right end of the first panel, whose text is short: the panels keep their widths.
    m_characters = new QLabel(m_panels[0]);
    m_characters->setObjectName(QStringLiteral("CharacterCount"));
    m_characters->setText(QStringLiteral("文字数 0"));
    m_characters->setTextFormat(Qt::PlainText);
    m_characters->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A layout inside the first panel's label: the stretch pushes the conflict count and the
    // character count to the right, 6 pixels from the edge and 8 pixels apart.
    auto* inside = new QHBoxLayout(m_panels[0]);
    inside->setContentsMargins(0, 0, 6, 0);
    inside->addStretch(1);
    m_conflicts = new ClickLabel(m_panels[0]);
    m_conflicts->setObjectName(QStringLiteral("ConflictCount"));
    m_conflicts->setTextFormat(Qt::PlainText);
    m_conflicts->setCursor(Qt::PointingHandCursor);
    m_conflicts->setToolTip(QStringLiteral("クリックすると、版をまとめます"));
    m_conflicts->hide();
    connect(m_conflicts, &ClickLabel::clicked, this, &StatusBar::conflictsClicked);
    inside->addWidget(m_conflicts);
    inside->addSpacing(8);
    inside->addWidget(m_characters);
}

void StatusBar::setCharacterCount(int count) {
    m_characters->setText(QStringLiteral("文字数 ") + QString::number(count));
}

void StatusBar::setConflictCount(int days) {
    // A sign and words: it reads as a warning without its colour.
    const QString text = QStringLiteral("※競合 %1日").arg(days);
    m_conflicts->setText(text);
    m_conflicts->setAccessibleName(
        QStringLiteral("競合した版のある日が%1日あります。クリックすると、版をまとめます")
            .arg(days));
    // Zero or fewer days hides the label, but its text is still set, so it is current when it
    // shows again.
    m_conflicts->setVisible(days > 0);
}

void StatusBar::addFramePanels() {
    for (int i = 1; i < 3; ++i) {
        m_panels[i] = new QLabel(m_bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i + 1));
        m_panels[i]->setTextFormat(Qt::PlainText);
        m_bar->addWidget(m_panels[i]);
    }
    const double widths[3] = {0.4, 0.1, 0.6};
    // The widths are fractions of 11340 twips, so the three panels get 4536, 1134 and 6804 twips;
    // this can run only after panels 2 and 3 exist.
    for (int i = 0; i < 3; ++i)
        m_panels[i]->setFixedWidth(twips::toPixels(11340 * widths[i]));
    m_panels[1]->setText(QStringLiteral("フレーム："));
}

void StatusBar::moveToBottom(int windowHeight) {
    m_bar->move(0, windowHeight - m_bar->height());
}

void StatusBar::setEntryStatus(bool pageExists) {
    m_panels[0]->setText(pageExists ? controlvalues::entryExists : controlvalues::entryMissing);
}

void StatusBar::setFrameStatus(const QString& text) {
    // Before addFramePanels there is no third panel, and the text is dropped.
    if (m_panels[2])
        m_panels[2]->setText(text);
}

void StatusBar::setWarning(Warning about, const QString& text) {
    m_warnings[std::size_t(about)] = text;
    // Setting any warning also ends a passing note, so the new set of warnings shows at once; an
    // empty text removes that kind.
    clearNote();
}

QString StatusBar::warning() const {
    QStringList standing;
    for (const QString& text : m_warnings)
        if (!text.isEmpty())
            standing.append(text);
    // Non-empty warnings come in Warning order, joined with a full-width space; with none, the
    // result is an empty string.
    return standing.join(QStringLiteral("　"));
}

void StatusBar::clearNote() {
    const QString text = warning();
    // showMessage without a timeout keeps the warnings up until the next message or clear.
    if (text.isEmpty())
        m_bar->clearMessage();
    else
        m_bar->showMessage(text);
}
