#pragma once

#include "import/importwriter.h"

#include <QDate>
#include <QDialog>
#include <QList>

class Prompts;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class Shell;

// ほかの日記を読み込む: another program's diary (Day One, jrnl, RedNotebook, Almanah, text files)
// brought in. 確かめる reads it and shows what would happen: the range, the days and entries,
// the days that have a page already (each to be added to or left as it is), the photos and
// the characters kept as references. Nothing is written until 読み込む; then the days are
// written one by one with their progress and a cancel, each whole, and what was done is said.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(QWidget* owner, Shell& shell, Prompts& prompts);

    // Where the days go, as the window writes them now.
    void setTarget(const ImportTarget& target);
    // Reads the source chosen and shows the preview; false (said in a box) when it cannot.
    bool preview();
    // Writes the previewed days; false when nothing was written or it failed.
    bool runImport();
    const ImportPlan& plan() const { return m_plan; }

signals:
    // Days were written (made or added to): the window shows them.
    void imported(const QList<QDate>& days);

private:
    void choosePath();
    void showPlan();
    void setRunning(bool on);

    Shell& m_shell;
    Prompts& m_prompts;
    ImportTarget m_target;
    ImportPlan m_plan;
    bool m_cancel = false;
    bool m_running = false;
    QComboBox* m_kind;
    QLineEdit* m_path;
    QPushButton* m_choose;
    QPushButton* m_previewButton;
    QComboBox* m_existing;
    QLabel* m_summary;
    QTreeWidget* m_days;
    QProgressBar* m_progress;
    QPushButton* m_run;
    QPushButton* m_cancelButton;
    QPushButton* m_close;
    QLabel* m_result;
};
