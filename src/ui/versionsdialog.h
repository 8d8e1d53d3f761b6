#pragma once

#include "diary/daypage.h"

#include <QDateTime>
#include <QDialog>
#include <QList>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// "以前の版": the kept versions of one day, newest first, each shown read-only as the editor
// would hold it or as the kept file's own text; one may be chosen to go into the editor, or
// to be put back as the day's page, byte for byte.
class VersionsDialog : public QDialog {
    Q_OBJECT
public:
    struct Version {
        QDateTime time;
        DiaryEntry entry;
        QByteArray bytes;     // the kept file
        bool unsaved = false; // text never saved, kept before it was cleared
    };
    enum class Choice { None, Use, Restore };

    VersionsDialog(const QString& date, const QList<Version>& versions, QWidget* parent = nullptr);

    // The version chosen with "この版を使う" (or a double-click, or Enter) or "この版に戻す";
    // -1 for none.
    int chosen() const { return m_chosen; }
    Choice choice() const { return m_choice; }

private:
    void showVersion(int row);

    QList<Version> m_versions;
    QListWidget* m_list;
    QPlainTextEdit* m_text;
    QCheckBox* m_raw;
    QPushButton* m_use;
    QPushButton* m_restore;
    int m_chosen = -1;
    Choice m_choice = Choice::None;
};
