/*
 * Searches the diary as the user types and lists the days found. A single-shot timer of 150 ms,
 * restarted on each change to the field, starts a search on its own thread. That thread holds a
 * copy of the shared index and a guarded pointer to the dialog, and it posts progress and hits
 * back through qApp. Only one search runs at a time: text typed meanwhile sets a flag that reruns
 * the search when the first one ends. SearchResultModel turns the hits into heading text and
 * highlighted rich text, which HitDelegate paints as two lines. Closing the dialog saves the index
 * on another thread.
 */
#include "ui/searchdialog.h"

#include "diary/era.h"
#include "search/fold.h"
#include "search/sharedindex.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

// The context as rich text: each match bold on a yellow ground.
QString contextHtml(const SearchHit& hit) {
    // Highlights are taken in list order, and any that starts before the end of the last one is
    // skipped. For the context "abcabc" with highlights (0,1) and (3,1), the result is a bold "a",
    // then "bc", a bold "a", then "bc".
    QString html;
    int at = 0;
    for (const auto& [from, length] : hit.highlights) {
        if (from < at)
            continue;
        html += hit.context.mid(at, from - at).toHtmlEscaped();
        html += QStringLiteral("<b style=\"background-color:#ffe680; color:#000000\">") +
                hit.context.mid(from, length).toHtmlEscaped() + QStringLiteral("</b>");
        at = from + length;
    }
    html += hit.context.mid(at).toHtmlEscaped();
    return html;
}

// Two lines a day: the heading, and the context in rich text.
class HitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        o.text.clear();
        // The text is cleared so the style paints only the row's background, selection and focus;
        // the two lines are drawn below by hand.
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const QRect r = option.rect.adjusted(4, 2, -4, -2);
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        QFont bold = option.font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const int line = QFontMetrics(bold).height();
        p->drawText(
            QRect(r.left(), r.top(), r.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(bold).elidedText(index.data(SearchResultModel::HeadingRole).toString(),
                                          Qt::ElideRight, r.width()));
        QTextDocument doc;
        doc.setDefaultFont(option.font);
        doc.setDocumentMargin(0);
        doc.setHtml(index.data(SearchResultModel::ContextHtmlRole).toString());
        p->translate(r.left(), r.top() + line + 1);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(
            QPalette::Text,
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The clip is one line plus 2 pixels, so only the first line of the context shows. With a
        // font 16 high the row is 40 high, the heading takes 16 and the context starts at 17.
        context.clip = QRectF(0, 0, r.width(), line + 2);
        p->setClipRect(context.clip);
        doc.documentLayout()->draw(p, context);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Two lines plus 8 pixels: the 2 pixels trimmed at the top and bottom, the 1-pixel gap and
        // the 2-pixel clip margin fit inside it.
        return {200, 2 * option.fontMetrics.height() + 8};
    }
};

} // namespace

void SearchResultModel::setEraYears(bool on) {
    // std::exchange returns the old value, so rows are repainted only on a real change. The empty
    // check keeps index(-1) from being used.
    if (std::exchange(m_eraYears, on) != on && !m_hits.isEmpty())
        emit dataChanged(index(0), index(int(m_hits.size()) - 1));
}

// A reset drops the view's current row; finished selects the first row again.
void SearchResultModel::setHits(QList<SearchHit> hits) {
    beginResetModel();
    m_hits = std::move(hits);
    endResetModel();
}

void SearchResultModel::setConflictDays(const QSet<QString>& days) {
    // An equal set returns early, so the view keeps its selection.
    if (days == m_conflictDays)
        return;
    beginResetModel();
    m_conflictDays = days;
    endResetModel();
}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_hits.size());
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    const SearchHit& hit = m_hits[index.row()];
    switch (role) {
    case DateRole:
        return hit.date;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case HeadingRole:
        // Display and accessible text add the plain context after the heading, so a screen reader
        // hears the whole row. HeadingRole leaves it out, because the delegate paints the context
        // separately as rich text.
        return (m_conflictDays.contains(hit.date) ? QStringLiteral("※競合あり  ") : QString()) +
               ShownDate(QDate::fromString(hit.date, QStringLiteral("yyyy/MM/dd")), m_eraYears) +
               QStringLiteral("  ") +
               (hit.title.isEmpty() ? QStringLiteral("（タイトルなし）") : hit.title) +
               QStringLiteral("  — ") + QString::number(hit.matches) + QStringLiteral("件") +
               (role == HeadingRole ? QString() : QStringLiteral("  ") + hit.context);
    case ContextHtmlRole:
        return contextHtml(hit);
    default:
        return {};
    }
}

SearchDialog::SearchDialog(QWidget* owner, std::shared_ptr<SharedSearchIndex> index)
    : QDialog(owner)
    , m_index(std::move(index))
    , m_model(this) {
    setObjectName(QStringLiteral("FormSearch"));
    setWindowTitle(QStringLiteral("日記を検索"));
    setModal(false);
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("SearchText"));
    m_field->setPlaceholderText(QStringLiteral("探す言葉（空白で区切ると、すべてを含む日）"));
    m_field->setAccessibleName(QStringLiteral("探す言葉"));
    m_field->setClearButtonEnabled(true);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("SearchCount"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("SearchProgress"));
    m_progress->hide();
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("SearchResults"));
    m_list->setAccessibleName(QStringLiteral("見つかった日"));
    m_list->setModel(&m_model);
    m_list->setItemDelegate(new HitDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_field);
    layout->addWidget(m_count);
    layout->addWidget(m_progress);
    layout->addWidget(m_list, 1);

    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(150);
    // Each keystroke restarts the timer, so the search starts 150 ms after the last change.
    connect(m_field, &QLineEdit::textChanged, m_pause, qOverload<>(&QTimer::start));
    connect(m_pause, &QTimer::timeout, this, &SearchDialog::start);
    connect(m_list, &QListView::activated, this, [this] { chooseCurrent(); });
    // The filter handles Enter in both the field and the list, and Up and Down in the field.
    m_field->installEventFilter(this);
    m_list->installEventFilter(this);
}

SearchDialog::~SearchDialog() {
    // A search still running finishes on its own; its result finds no dialog.
}

void SearchDialog::searchNow() {
    // Stopping the pending timer keeps the same text from being searched a second time.
    m_pause->stop();
    start();
}

void SearchDialog::start() {
    // While a search runs, a new request only sets m_again; finished then searches the current
    // text.
    if (m_running) {
        m_again = true;
        return;
    }
    const QStringList words = SearchWords(m_field->text());
    // Text with no words clears the results at once, with no thread, and cancels any pending open
    // from Enter.
    if (words.isEmpty()) {
        m_openWhenShown = false;
        m_model.setHits({});
        m_count->clear();
        m_shownWords.clear();
        emit resultsShown();
        return;
    }
    emit aboutToSearch();
    m_running = true;
    // Each search gets a new serial; results carrying an older one are not shown.
    const int serial = ++m_serial;
    // The guarded pointer lets posted work see whether the dialog still exists. The copied
    // shared_ptr keeps the index alive for the thread after the dialog is gone.
    QPointer<SearchDialog> self(this);
    std::shared_ptr<SharedSearchIndex> index = m_index;
    QThread* worker = QThread::create([self, index, words, serial] {
        // This is called on the worker thread, so the widget updates are posted to qApp's thread.
        // A rebuild of 150 pages shows no bar; a longer one shows the bar until done reaches
        // total.
        auto progress = [self](int done, int total) {
            if (total < 200)
                return; // only a long rebuild shows its progress
            QMetaObject::invokeMethod(qApp, [self, done, total] {
                if (!self)
                    return;
                self->m_count->setText(QStringLiteral("日記を索引に入れています…"));
                self->m_progress->setRange(0, total);
                self->m_progress->setValue(done);
                self->m_progress->setVisible(done < total);
            });
        };
        SharedSearchIndex::Result result = index->search(words, progress);
        // The hits are moved into the posted call, and finished runs on qApp's thread only if the
        // dialog still exists.
        QMetaObject::invokeMethod(qApp, [self, words, serial, hits = std::move(result.hits)] {
            if (self)
                self->finished(words, serial, hits);
        });
    });
    // The thread deletes itself when done; nothing waits for it.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void SearchDialog::finished(const QStringList& words, int serial, QList<SearchHit> hits) {
    // m_running is cleared first so the restart below can start.
    m_running = false;
    m_progress->hide();
    if (m_again) { // the field changed meanwhile: its text is what counts
        m_again = false;
        start();
        return;
    }
    if (serial != m_serial)
        return;
    const int days = int(hits.size());
    m_model.setHits(std::move(hits));
    m_shownWords = words;
    m_count->setText(days == 0 ? QStringLiteral("見つかりませんでした。")
                               : QString::number(days) + QStringLiteral("日見つかりました。"));
    // The first day is made current, so Enter opens it.
    if (days > 0)
        m_list->setCurrentIndex(m_model.index(0));
    emit resultsShown();
    // The flag is cleared whether or not any day was found.
    if (std::exchange(m_openWhenShown, false) && days > 0)
        chooseCurrent();
}

void SearchDialog::chooseCurrent() {
    QModelIndex current = m_list->currentIndex();
    // With no current row, the first day is chosen; an empty list emits nothing.
    if (!current.isValid() && m_model.rowCount() > 0)
        current = m_model.index(0);
    if (current.isValid())
        emit dayChosen(current.data(SearchResultModel::DateRole).toString());
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter) {
            // If a search is running, start only sets m_again. m_openWhenShown stays set through
            // the rerun, so the day opened comes from the newest words.
            if (watched == m_field && (m_pause->isActive() || m_running)) {
                // The words typed last are searched first, and their first day opened: never
                // a day of the results still shown for the words before.
                m_pause->stop();
                m_openWhenShown = true;
                start();
                return true;
            }
            // Enter anywhere else opens the current day, or the first day if none is current.
            chooseCurrent();
            return true;
        }
        // Up and down in the field move through the days.
        if (watched == m_field && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            // The key event is forwarded as is, so the list moves its current row while focus
            // stays in the field.
            QApplication::sendEvent(m_list, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The index file is written on a thread of its own: it may wait for a search to end.
void SearchDialog::keepIndex() {
    std::shared_ptr<SharedSearchIndex> index = m_index;
    // The copied shared_ptr keeps the index alive until the save ends, even if the dialog is gone.
    QThread* writer = QThread::create([index] { index->save(); });
    connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    writer->start();
}

void SearchDialog::closeEvent(QCloseEvent* event) {
    // Closing from the window frame also saves the index.
    keepIndex();
    QDialog::closeEvent(event);
}

void SearchDialog::reject() {
    // Escape and other rejections also save the index.
    keepIndex();
    QDialog::reject();
}
