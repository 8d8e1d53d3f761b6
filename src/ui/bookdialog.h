#pragma once

#include "book/bookprinter.h"
#include "book/textexport.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <atomic>
#include <memory>

class Prompts;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;
class Shell;

// Writes a copy of the photo at source to target (JPEG), upright and scaled to fit box;
// false when it fits already or cannot be read. A transparent photo is set on white.
bool FitPhotoForPrint(const QString& source, const QSize& box, const QString& target);

// What the window tells the book dialog each time it is opened.
struct BookSource {
    QString root, extension; // the day pages
    QString diaryDir;        // the diary folder, which a text copy must not go into
    QString pictureFolder;   // the photos of a photo diary; empty for none
    QString photoFolder;     // the picture folder whatever the mode: a text copy's photos
    QString frameTitle;
    QDate shownMonth;        // the month the calendar shows (its first day)
    QDate selected;          // the day chosen in the calendar
    QList<QDate> searchDays; // the days the search window shows, empty when none
    bool eraYears = false;
};

// 日記を本にする: a month, a year, a period or the days a search found, as a book (PDF) or
// as plain text (Markdown). The book is made on a thread of its own, with its progress shown
// and a cancel; the window stays usable.
class BookDialog : public QDialog {
    Q_OBJECT
public:
    BookDialog(QWidget* owner, Shell& shell, Prompts& prompts);
    ~BookDialog() override;

    // Fills the choices from the window's state; a choice the user made stays.
    void setSource(const BookSource& source);
    // The days the choices stand for, and the book they ask for (tests).
    BookJob job() const;
    TextExport textJob(const QString& outDir) const;
    bool running() const { return m_worker != nullptr; }

    // Starts the book, or the text copy into a folder asked for; false when nothing started
    // (the reason is in the status line).
    bool makeBook();
    bool exportText();

signals:
    // The book or the text copy is finished, made or not (tests).
    void bookFinished(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void updateChoices();
    void chooseFile();
    void showProgress(int step, int steps, const QString& text);
    void bookDone(const BookResult& result, const QString& pdf);
    void textDone(const TextExportResult& result, const QString& folder);
    void setRunning(bool on);
    void stop();
    void say(const QString& text, bool error = false);

    Shell& m_shell;
    Prompts& m_prompts;
    BookSource m_source;
    QString m_chromiumMissing; // what to install, when Chromium is not there
    QRadioButton* m_month;
    QRadioButton* m_year;
    QRadioButton* m_period;
    QRadioButton* m_searchDays;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_paper;
    QRadioButton* m_vertical;
    QRadioButton* m_horizontal;
    QRadioButton* m_runOn;
    QRadioButton* m_pagePerDay;
    QCheckBox* m_era;
    QLineEdit* m_title;
    QLineEdit* m_file;
    QPushButton* m_chooseFile;
    QCheckBox* m_perYear;
    QLabel* m_status;
    QProgressBar* m_progress;
    QPlainTextEdit* m_messages;
    QPushButton* m_make;
    QPushButton* m_export;
    QPushButton* m_cancel;
    QPushButton* m_close;
    QThread* m_worker = nullptr;
    std::shared_ptr<std::atomic_bool> m_stop;
};
