#pragma once

#include "search/searchindex.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

// The window's search index, shared between the window (which tells it of every save) and
// the thread that searches. A save never waits for a search: when the index is busy, the
// next search finds the page changed by its time and size, as any change made elsewhere.
//
// Looking at every page's time and size is what a search costs most on a diary of many
// years, so the window watches the diary's folders (inotify) and looks again only after
// something in them changed; where they cannot be watched, every search looks.
class SharedSearchIndex {
public:
    SharedSearchIndex();
    ~SharedSearchIndex();
    SharedSearchIndex(const SharedSearchIndex&) = delete;
    SharedSearchIndex& operator=(const SharedSearchIndex&) = delete;

    // Where the pages and the index file are; an index of another place is let go. Without
    // wait, nothing happens while the index is busy (a search or a write runs): the place is
    // given again before the next search.
    void setPlace(const QString& dayPageRoot, const QString& extension, const QString& file,
                  bool wait = true);

    struct Result {
        QList<SearchHit> hits;
        SearchIndex::Refresh refresh;
        bool looked = false; // the pages were looked at for this search
    };
    // On the searching thread: brings the index up to date, then searches.
    Result search(const QStringList& words, const std::function<void(int, int)>& progress = {});
    // The same for days(): the days whose date (yyyymmdd) wanted takes, oldest first.
    QList<IndexedDay> days(const std::function<bool(quint32)>& wanted, bool texts,
                           const std::function<void(int, int)>& progress = {});
    // On the window's thread, after a day page was written or removed.
    void pageChanged(const QString& date);
    // Writes the index file if it changed (at the end, or when the search window closes).
    bool save(QString* error = nullptr);

private:
    // Opens the index and looks at the pages when something changed since the last look.
    template <class Answer>
    Answer ask(const std::function<Answer(SearchIndex&, bool look, SearchIndex::Refresh*)>& query,
               SearchIndex::Refresh* refreshed);
    bool changedSinceLastLook();
    void watchFolders();
    void stopWatching();

    std::mutex m_lock; // everything below
    std::unique_ptr<SearchIndex> m_index;
    QString m_root, m_extension, m_file;
    int m_watch = -1; // inotify descriptor; -1 when the folders are not watched
    QStringList m_watched;
};
