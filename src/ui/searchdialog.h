#pragma once

#include "search/searchindex.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QSet>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QTimer;
class SharedSearchIndex;

// The days a search found, for the result list: two lines each, the date with its weekday,
// the title and the number of matches, then the context with every match marked.
class SearchResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DateRole = Qt::UserRole + 1, HeadingRole, ContextHtmlRole };
    using QAbstractListModel::QAbstractListModel;
    void setHits(QList<SearchHit> hits);
    // Dates with era years (令和8年12月13日(日)).
    void setEraYears(bool on);
    // Days with a conflict copy ("2002/06/14"): their rows say so, in words.
    void setConflictDays(const QSet<QString>& days);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<SearchHit> m_hits;
    bool m_eraYears = false;
    QSet<QString> m_conflictDays;
};

// "日記を検索": one field and the days found, searched as the user types (after a short
// pause, on a thread of its own, so typing never waits). Enter or a double-click on a day
// asks the window to open it; the search window stays open. Escape closes it.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    // The index is shared with the threads that search and write it, which may outlive the
    // dialog and the window.
    SearchDialog(QWidget* owner, std::shared_ptr<SharedSearchIndex> index);
    ~SearchDialog() override;

    // Searches for the field's text now, without the pause (tests).
    void searchNow();
    // True while a search runs.
    bool searching() const { return m_running; }
    const SearchResultModel& results() const { return m_model; }
    void setEraYears(bool on) { m_model.setEraYears(on); }
    void setConflictDays(const QSet<QString>& days) { m_model.setConflictDays(days); }

signals:
    void dayChosen(const QString& date);
    // Right before each search: the window tells the index where the pages are now (the
    // output mode or the diary folder may have changed while the search window was open).
    void aboutToSearch();
    // A search has shown its results (tests, benchmarks).
    void resultsShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void start();
    void finished(const QStringList& words, int serial, QList<SearchHit> hits);
    void chooseCurrent();
    void keepIndex();

    std::shared_ptr<SharedSearchIndex> m_index;
    SearchResultModel m_model;
    QLineEdit* m_field;
    QLabel* m_count;
    QListView* m_list;
    QProgressBar* m_progress;
    QTimer* m_pause;
    bool m_running = false;
    bool m_again = false;         // the text changed while a search ran
    bool m_openWhenShown = false; // Enter came before the results of the words typed
    int m_serial = 0;
    QStringList m_shownWords;
};
