#pragma once

#include <QObject>
#include <QString>
#include <array>

class ClickLabel;
class QLabel;
class QStatusBar;
class QWidget;

// The status bar along the bottom: whether the selected day has a page, and the frame.
class StatusBar : public QObject {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* window);

    // The second and third panels, which start-up adds.
    void addFramePanels();
    void moveToBottom(int windowHeight);
    void setEntryStatus(bool pageExists);
    void setFrameStatus(const QString& text);
    // The entry's 文字数 as it is typed, at the right end of the bar.
    void setCharacterCount(int count);
    // How many days have a conflict copy (another version from a sync) waiting to be
    // merged; nothing shows for none. A click on it asks for the merge.
    void setConflictCount(int days);
    QStatusBar* bar() const { return m_bar; }
    // What a warning is about: each stays until it is set empty again, the others with it.
    enum class Warning { Draft, Topics, Sync, Count };
    // A warning that stays across the bar until it is set empty again (a draft or the topics
    // that cannot be written); a passing note (a holiday's name) shows over it for a while.
    void setWarning(Warning about, const QString& text);
    // Every warning standing, in one line.
    QString warning() const;
    // Ends the passing note; the warning, if any, shows again.
    void clearNote();

signals:
    void conflictsClicked();

private:
    QStatusBar* m_bar; // StatusBar1
    std::array<QLabel*, 3> m_panels{};
    QLabel* m_characters;    // CharacterCount
    ClickLabel* m_conflicts; // ConflictCount
    std::array<QString, std::size_t(Warning::Count)> m_warnings;
};
