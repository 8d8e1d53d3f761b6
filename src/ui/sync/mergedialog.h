#pragma once

#include "diary/daypage.h"
#include "diary/pagemerge.h"

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "版をまとめる": two versions of one day side by side (date, title, weather, photo, body), the
// body lines one has and the other lacks marked in bold with a shaded background. The user
// takes either version or both (the other's lines added in place), chooses a title, weather or
// photo the two fill in differently, edits the result and saves it. Versions are told apart by
// what they hold and when their files last changed, never by the name a sync engine gave them.
class MergeDialog : public QDialog {
    Q_OBJECT
public:
    struct Version {
        DiaryEntry entry;
        QString what; // "日記のページ", "競合したコピー", "編集中の日記" …
        QDateTime modified; // the file's last change; invalid for text not on disk
    };

    // first is "this" of the merge (its lines come first where both add lines in one place).
    MergeDialog(const QString& date, const Version& first, const Version& second,
                QWidget* parent = nullptr);

    // The result as the fields hold it now.
    DiaryEntry result() const;
    // Fills the result from either version, or both; what a take leaves open (a title,
    // weather or photo filled in differently) is offered in its field's list.
    void take(MergeTake how);
    // The conflicts the last take left for the user (tests).
    const QList<FieldConflict>& openConflicts() const { return m_conflicts; }

private:
    QWidget* sideOf(const Version& version, const QList<bool>& differs, const QString& name,
                    const QString& heading);
    static void offer(QComboBox* box, const QStringList& values, const QString& current);

    QString m_date;
    Version m_first, m_second;
    QList<FieldConflict> m_conflicts;
    QComboBox* m_title;
    QComboBox* m_weather;
    QComboBox* m_photo;
    QPlainTextEdit* m_body;
    QLabel* m_note;
};
