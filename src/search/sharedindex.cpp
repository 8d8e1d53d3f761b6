#include "search/sharedindex.h"

void SharedSearchIndex::setPlace(const QString& dayPageRoot, const QString& extension,
                                 const QString& file) {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_index && (dayPageRoot != m_root || extension != m_extension || file != m_file)) {
        m_index->save();
        m_index.reset();
    }
    m_root = dayPageRoot;
    m_extension = extension;
    m_file = file;
}

SharedSearchIndex::Result SharedSearchIndex::search(const QStringList& words,
                                                    const std::function<void(int, int)>& progress) {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (!m_index)
        m_index = std::make_unique<SearchIndex>(m_root, m_extension, m_file);
    Result result;
    result.refresh = m_index->refresh(progress);
    result.hits = m_index->search(words);
    return result;
}

void SharedSearchIndex::pageChanged(const QString& date) {
    std::unique_lock<std::mutex> hold(m_lock, std::try_to_lock);
    if (hold.owns_lock() && m_index)
        m_index->pageChanged(date);
}

bool SharedSearchIndex::save(QString* error) {
    const std::lock_guard<std::mutex> hold(m_lock);
    return !m_index || m_index->save(error);
}
