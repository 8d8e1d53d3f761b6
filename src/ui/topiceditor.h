#pragma once

#include "panel/topicnode.h"

#include <QDialog>
#include <functional>
#include <optional>

class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class Shell;

// Form2: asks for a topic name and a text, a file or a web address. It only gathers what
// is to be registered; the side panel puts it into the tree.
class TopicEditor : public QDialog {
    Q_OBJECT
public:
    enum class Mode { New, Change, Add };
    enum Tab { TextTab = 0, FileTab = 1, UrlTab = 2 };

    // What "登録" hands back: the topic and the item (display name and target for files and
    // web addresses; the text alone for a text item).
    struct Registration {
        QString topicName;
        TopicItem item;
    };

    // favoritesDir is where the web-address browser starts.
    TopicEditor(QWidget* owner, Mode mode, Prompts& prompts, Shell& shell,
                const QString& programDir, const QString& favoritesDir);

    // Fills the fields from the selected item, as "変更" and "追加" open the dialog: the topic
    // name, the text or target, the tab of its kind and its group date as caption.
    void fillFrom(const TopicNode& item, const QString& topicName, const QString& groupText);

    // Asked by "登録" before the dialog closes: why this registration cannot go in, or
    // nothing when it can. A reason is shown and the dialog stays open.
    void setRefusal(std::function<QString(const Registration&)> refusal) {
        m_refusal = std::move(refusal);
    }

    Mode mode() const { return m_mode; }
    // The target taken so far (file path or web address); empty when none.
    QString itemTarget() const;
    // Set once "登録" has accepted the dialog.
    const std::optional<Registration>& registration() const { return m_registration; }

    void selectTab(int tab);
    void RegisterTopic();
    void BrowseTarget();

private:
    void tabChanged(int tab);
    void setItemTarget(const QString& target);
    void browseFile();
    void browseUrl();

    Mode m_mode;
    Prompts& m_prompts;
    Shell& m_shell;
    QString m_programDir;
    QString m_favoritesDir;
    // The item the dialog was filled from: its display name is offered when the new item is
    // named.
    std::optional<TopicNode> m_source;
    std::optional<Registration> m_registration;
    std::function<QString(const Registration&)> m_refusal;

    QLabel* m_topicLabel;    // Label1
    QLineEdit* m_topicEdit;  // Text1
    QLabel* m_bodyLabel;     // Label2
    QLineEdit* m_bodyEdit;   // Text2; its tooltip holds the item's target
    QTabBar* m_tabs;         // TabStrip1
    QPushButton* m_register; // Command1
    QPushButton* m_cancel;   // Command2
    QPushButton* m_browse;   // Command3
};
