#pragma once

#include "diary/daypage.h"
#include "search/searchindex.h"

#include <QDate>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class SharedSearchIndex;
class YearGrid;

// What the look-back windows need of the diary: the search index, and a day's page as the
// editor reads it (its weather and photo are not in the index). readPage runs on another
// thread; it holds copies of what it needs.
struct LookBackSource {
    std::shared_ptr<SharedSearchIndex> index;
    std::function<std::optional<DiaryEntry>(const QString& date)> readPage;
    QString pictureFolder; // where the photos of a photo diary are, empty when not one
    bool eraYears = false;
};

// 連用日記: the page of the selected day's month and day in every year that has one, newest
// year first: year, weekday, holiday, weather, title and the first lines of the body (the
// whole body of the current row below), and the photo in a photo diary. A click on a row asks
// the window to read that day. On 28 February of a year without a 29th the 29ths are listed
// too, marked as such.
class SameDayWindow : public QDialog {
    Q_OBJECT
public:
    explicit SameDayWindow(QWidget* owner);

    // The rows of that day, asked of the index on another thread; shown when they come.
    void showDay(const QString& date, const LookBackSource& source);
    // The same day again (a page was saved).
    void refresh();
    QString day() const { return m_date; }
    // Days with a conflict copy ("2002/06/14"): their rows say so, in words.
    void setConflictDays(const QSet<QString>& days);
    QTableWidget* table() const { return m_table; }

    struct Row {
        IndexedDay day;
        QString weather, photo;
        QImage thumbnail; // of the photo, made on the asking thread
    };
    // The rows of a day, newest year first (tests, benchmarks).
    static QList<Row> rowsOf(const QString& date, const LookBackSource& source);

signals:
    void dayChosen(const QString& date);
    // The rows of the day asked for last are shown (tests, benchmarks).
    void rowsShown();

private:
    void fill(const QList<Row>& rows);
    void showWhole();

    LookBackSource m_source;
    QString m_date;
    int m_serial = 0;
    QLabel* m_heading;
    QTableWidget* m_table;
    QPlainTextEdit* m_whole;
    QList<Row> m_rows;
    QSet<QString> m_conflictDays;
};

// 一年を見る: the twelve months of a year, each day shaded by its 文字数, with the year's
// figures beside them. Arrows (and Left/Right, Page Up/Page Down) move between years; a click
// on a day asks the window to open it.
class YearWindow : public QDialog {
    Q_OBJECT
public:
    YearWindow(QWidget* owner, const QDate& today);

    void showYear(int year, const LookBackSource& source);
    void refresh();
    int year() const { return m_year; }
    // The year as the window names it: "1989年", or with era years "2002年（平成14年）", both
    // eras where one ended in the year ("1989年（昭和64年・平成元年）").
    static QString yearTitle(int year, bool eraYears);
    YearGrid* grid() const { return m_grid; }
    QLabel* figures() const { return m_figures; }

signals:
    void dayChosen(const QString& date);
    void yearShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(int year, const QList<IndexedDay>& days);

    LookBackSource m_source;
    QDate m_today;
    int m_year = 0;
    int m_serial = 0;
    QLabel* m_heading;
    YearGrid* m_grid;
    QLabel* m_figures;
    QPushButton* m_previous;
    QPushButton* m_next;
};
