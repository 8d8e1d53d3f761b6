#pragma once

#include "diary/daypage.h"

#include <QDateTime>
#include <QDialog>
#include <QList>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// "以前の版": the kept versions of one day, newest first, each shown read-only; one may be
// chosen to go into the editor.
class VersionsDialog : public QDialog {
    Q_OBJECT
public:
    struct Version {
        QDateTime time;
        DiaryEntry entry;
    };

    VersionsDialog(const QString& date, const QList<Version>& versions, QWidget* parent = nullptr);

    // The version chosen with "この版を使う" (or a double-click, or Enter); -1 for none.
    int chosen() const { return m_chosen; }

private:
    void showVersion(int row);

    QList<Version> m_versions;
    QListWidget* m_list;
    QPlainTextEdit* m_text;
    QPushButton* m_use;
    int m_chosen = -1;
};
