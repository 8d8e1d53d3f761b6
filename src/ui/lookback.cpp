/*
 * Builds the two look-back windows, 連用日記 and 一年を見る, on top of a LookBackSource. Each request bumps
 * the window's serial and runs the index query on a worker thread through offThread; for same-day
 * rows the page reads and thumbnail decoding run there too. The answer reaches fill on the GUI
 * thread only if its serial is still the newest, so a slow earlier answer never replaces a later
 * one. fill writes the widgets and keeps the rows, and showWhole and row clicks read back from
 * those kept rows by table row.
 */
#include "ui/lookback.h"

#include "diary/era.h"
#include "diary/holidays.h"
#include "diary/lookback.h"
#include "search/sharedindex.h"
#include "ui/yeargrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace {

// Runs work on a thread of its own and hands its answer to done on the window's thread,
// unless the receiver is gone by then.
template <class Answer, class Work, class Done>
void offThread(QObject* receiver, Work work, Done done) {
    // QPointer turns null once the receiver is destroyed, so the answer for a window deleted while
    // its query ran is dropped.
    QPointer<QObject> alive(receiver);
    // The work lambda runs on the new thread, so it may touch no widget; work and done are moved
    // into the thread's function.
    QThread* worker = QThread::create([alive, work = std::move(work), done = std::move(done)] {
        Answer answer = work();
        // Called from the worker, invokeMethod with qApp as context queues this lambda to the
        // application's thread, where widgets may be used; the answer is moved into it.
        QMetaObject::invokeMethod(qApp, [alive, done, answer = std::move(answer)] {
            // Tested on the thread that also deletes windows, so the receiver cannot vanish
            // between this test and the call to done.
            if (alive)
                done(answer);
        });
    });
    // The thread object deletes itself once it has finished; nothing else keeps the pointer.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

// Text not in the form "2002/06/14" gives an invalid QDate, which every caller here checks.
QDate dateOf(const QString& text) {
    return QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
}

// The first lines of a body, for a row: at most three, empty ones left out.
QString firstLines(const QString& body) {
    QStringList lines;
    for (const QStringView line : QStringView(body).tokenize(u'\n')) {
        // Bodies with CRLF line ends leave a \r on each token, and it is cut: "a\r\n\r\nb\nc\nd"
        // yields "a\nb\nc".
        const QStringView text = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (!text.trimmed().isEmpty())
            lines.append(text.toString());
        // Scanning stops once three lines are kept, so a long body is not walked to its end.
        if (lines.size() == 3)
            break;
    }
    return lines.join(u'\n');
}

// Side in pixels of the square photos are scaled into, and the table's icon size.
constexpr int kThumbnail = 64;

} // namespace

// ---- 連用日記 -------------------------------------------------------------------------------

SameDayWindow::SameDayWindow(QWidget* owner)
    : QDialog(owner, Qt::Window) {
    setObjectName(QStringLiteral("SameDayWindow"));
    setWindowTitle(QStringLiteral("連用日記"));
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("SameDayHeading"));
    // Plain text keeps the heading from reading markup in what it is given.
    m_heading->setTextFormat(Qt::PlainText);
    QFont bold = m_heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_heading->setFont(bold);
    layout->addWidget(m_heading);

    auto* split = new QSplitter(Qt::Vertical, this);
    // Six columns, in the order fill writes items 0 to 5.
    m_table = new QTableWidget(0, 6, split);
    m_table->setObjectName(QStringLiteral("SameDayRows"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("年"), QStringLiteral("曜日"),
                                        QStringLiteral("祝日"), QStringLiteral("天気"),
                                        QStringLiteral("タイトル"), QStringLiteral("本文")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The body column, index 5, takes the leftover width; the others fit their contents.
    m_table->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    m_table->setIconSize(QSize(kThumbnail, kThumbnail));
    m_whole = new QPlainTextEdit(split);
    m_whole->setObjectName(QStringLiteral("SameDayWhole"));
    m_whole->setReadOnly(true);
    m_whole->setPlaceholderText(QStringLiteral("行を選ぶと、その日の本文をすべて表示します。"));
    // The table gets three parts of the height for every one part of the whole-body view.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &SameDayWindow::showWhole);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) {
        // The row index comes from the table, which fill keeps the same length as m_rows; a row
        // outside it asks for nothing.
        if (row >= 0 && row < m_rows.size())
            emit dayChosen(DateTextOf(m_rows[row].day.date));
    });
    resize(720, 520);
}

// Static and free of widgets, so showDay can run it on the worker thread; it reads only the source
// it is given.
QList<SameDayWindow::Row> SameDayWindow::rowsOf(const QString& date, const LookBackSource& source) {
    const QDate day = dateOf(date);
    // An unreadable date or no index gives no rows, which fill shows as the empty-day message.
    if (!day.isValid() || !source.index)
        return {};
    const int month = day.month(), dayOfMonth = day.day(), year = day.year();
    QList<IndexedDay> days =
        source.index->days([=](quint32 d) { return OnThisDay(d, month, dayOfMonth, year); }, true);
    // Newest year first; within a year, the 28th before the 29th.
    std::stable_sort(days.begin(), days.end(), [](const IndexedDay& a, const IndexedDay& b) {
        // Day numbers are packed as yyyymmdd, so this compares years only: 20240229 and 20230228
        // order by 2024 > 2023, and stable_sort keeps the index's order within one year.
        return a.date / 10000 > b.date / 10000;
    });
    QList<Row> rows;
    rows.reserve(days.size());
    for (IndexedDay& d : days) {
        Row row{std::move(d), {}, {}, {}};
        // Weather and photo come from the page itself through readPage; without readPage they stay
        // empty.
        if (source.readPage) {
            if (const auto entry = source.readPage(DateTextOf(row.day.date))) {
                row.weather = entry->weather;
                // A photo field of "False" counts as no photo, the same as an empty one.
                if (!entry->photo.isEmpty() && entry->photo != QLatin1String("False"))
                    row.photo = entry->photo;
            }
        }
        // A photo is decoded at the thumbnail's size, off the window's thread.
        if (!row.photo.isEmpty() && !source.pictureFolder.isEmpty()) {
            QImageReader reader(source.pictureFolder + u'/' + row.photo);
            // Applies the orientation stored in the image, so the thumbnail stands the way the
            // photo is meant to be viewed.
            reader.setAutoTransform(true);
            // Knowing the size first lets the reader decode straight at the small size, so
            // 4000×3000 becomes 64×48; when the size is unknown the image is read whole.
            const QSize size = reader.size();
            if (size.isValid())
                reader.setScaledSize(size.scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio));
            // A photo that cannot be read leaves a null image, and fill then shows no icon.
            row.thumbnail = reader.read();
        }
        rows.append(std::move(row));
    }
    return rows;
}

void SameDayWindow::showDay(const QString& date, const LookBackSource& source) {
    // Source and date are stored before the query, so refresh, fill and showWhole use the ones
    // asked for last.
    m_source = source;
    m_date = date;
    const QDate day = dateOf(date);
    m_heading->setText(day.isValid() ? QStringLiteral("%1月%2日").arg(day.month()).arg(day.day())
                                     : QString());
    const int serial = ++m_serial;
    // date and source are captured by value because the worker may outlive this call.
    offThread<QList<Row>>(
        this, [date, source] { return rowsOf(date, source); },
        [this, serial](const QList<Row>& rows) {
            // Answers for days asked for before the newest request are dropped here.
            if (serial == m_serial)
                fill(rows);
        });
}

void SameDayWindow::refresh() {
    // Before the first showDay there is nothing to refresh.
    if (!m_date.isEmpty())
        showDay(m_date, m_source);
}

void SameDayWindow::setConflictDays(const QSet<QString>& days) {
    if (days == m_conflictDays)
        return;
    m_conflictDays = days;
    // Rows already shown are refilled from a copy with no new query, so the conflict marks change
    // at once.
    if (!m_rows.isEmpty())
        fill(QList<Row>(m_rows));
}

void SameDayWindow::fill(const QList<Row>& rows) {
    // m_rows is replaced first, because showWhole and the click handler index it by table row.
    m_rows = rows;
    const QDate shown = dateOf(m_date);
    // The row highlighted is the day the editor shows, and no other: a year the editor has
    // left is not highlighted any more.
    const quint32 keep =
        shown.isValid() ? quint32(shown.year() * 10000 + shown.month() * 100 + shown.day()) : 0;
    // Dropping to zero rows first clears every old item before the new count is set.
    m_table->setRowCount(0);
    m_table->setRowCount(int(rows.size()));
    // Thumbnails appear only when the source names a picture folder.
    const bool photos = !m_source.pictureFolder.isEmpty();
    int keepRow = -1;
    for (int r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const QDate date = DateOfNumber(row.day.date);
        QString year = QString::number(date.year()) + u'年';
        if (m_source.eraYears && EraOf(date))
            year += QStringLiteral("\n") + EraYearText(date);
        // A 29 February listed on a 28th says so.
        if (date.day() != shown.day())
            year += QStringLiteral("\n（%1月%2日）").arg(date.month()).arg(date.day());
        // Conflict days are kept as "yyyy/MM/dd" text, so the row's date is put in that form to
        // match.
        if (m_conflictDays.contains(date.toString(QStringLiteral("yyyy/MM/dd"))))
            year += QStringLiteral("\n※競合あり");
        auto* yearItem = new QTableWidgetItem(year);
        if (photos && !row.thumbnail.isNull())
            yearItem->setIcon(QPixmap::fromImage(row.thumbnail));
        m_table->setItem(r, 0, yearItem);
        m_table->setItem(r, 1, new QTableWidgetItem(WeekdayName(date)));
        m_table->setItem(r, 2, new QTableWidgetItem(JapaneseHoliday(date)));
        m_table->setItem(r, 3, new QTableWidgetItem(row.weather));
        m_table->setItem(r, 4, new QTableWidgetItem(row.day.title));
        auto* body = new QTableWidgetItem(firstLines(row.day.body));
        body->setToolTip(QStringLiteral("文字数 ") + QString::number(row.day.characters));
        m_table->setItem(r, 5, body);
        if (row.day.date == keep)
            keepRow = r;
    }
    m_table->resizeRowsToContents();
    // Selecting the row fires itemSelectionChanged and so showWhole; with no matching row the
    // current item is cleared so no old year stays marked.
    if (keepRow >= 0)
        m_table->selectRow(keepRow);
    else
        m_table->setCurrentItem(nullptr);
    // Called directly as well, so the body view follows the new rows even when no selection signal
    // fires.
    showWhole();
    // The empty message is set after showWhole, which has just cleared the view.
    if (rows.isEmpty())
        m_whole->setPlainText(QStringLiteral("この日の日記は、どの年にもまだありません。"));
    emit rowsShown();
}

void SameDayWindow::showWhole() {
    const int row = m_table->currentRow();
    const bool selected = !m_table->selectedItems().isEmpty();
    // Both a selected item and a current row inside m_rows are needed; otherwise the view is
    // emptied, as after setCurrentItem(nullptr).
    if (!selected || row < 0 || row >= m_rows.size()) {
        m_whole->clear();
        return;
    }
    const Row& r = m_rows[row];
    // Full date (with era years when set), two spaces, the title, a blank line, then the body with
    // every \r removed.
    m_whole->setPlainText(ShownDate(DateOfNumber(r.day.date), m_source.eraYears) +
                          QStringLiteral("  ") + r.day.title + QStringLiteral("\n\n") +
                          QString(r.day.body).remove(u'\r'));
}

// ---- 一年を見る -----------------------------------------------------------------------------

QString YearWindow::yearTitle(int year, bool eraYears) {
    const QDate first(year, 1, 1), last(year, 12, 31);
    // The era is judged at 31 December: without era years, or with no era on that day, the title
    // is the plain year.
    const auto eraAtEnd = EraOf(last);
    if (!eraYears || !eraAtEnd)
        return QStringLiteral("%1年").arg(year);
    // A year in which the era changed was both: 1989 began in 昭和64年.
    const auto eraAtStart = EraOf(first);
    // When 1 January has a different era from 31 December both era years are named; if 1 January
    // has none, only the year-end era is.
    if (eraAtStart && eraAtStart->era != eraAtEnd->era)
        return QStringLiteral("%1年（%2・%3）")
            .arg(year)
            .arg(EraYearText(first), EraYearText(last));
    return QStringLiteral("%1年（%2）").arg(year).arg(EraYearText(last));
}

YearWindow::YearWindow(QWidget* owner, const QDate& today)
    : QDialog(owner, Qt::Window)
    , m_today(today) {
    setObjectName(QStringLiteral("YearWindow"));
    setWindowTitle(QStringLiteral("一年を見る"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("◀"), this);
    m_previous->setObjectName(QStringLiteral("YearPrevious"));
    m_previous->setToolTip(QStringLiteral("前の年（←）"));
    m_next = new QPushButton(QStringLiteral("▶"), this);
    m_next->setObjectName(QStringLiteral("YearNext"));
    m_next->setToolTip(QStringLiteral("次の年（→）"));
    // The arrow buttons take no focus, so Left and Right keep reaching keyPressEvent.
    for (QPushButton* b : {m_previous, m_next}) {
        b->setFixedWidth(40);
        b->setFocusPolicy(Qt::NoFocus);
    }
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("YearHeading"));
    m_heading->setAlignment(Qt::AlignCenter);
    QFont bold = m_heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_heading->setFont(bold);
    top->addWidget(m_previous);
    top->addWidget(m_heading, 1);
    top->addWidget(m_next);
    layout->addLayout(top);
    auto* body = new QHBoxLayout;
    m_grid = new YearGrid(today, this);
    m_grid->setObjectName(QStringLiteral("YearGrid"));
    body->addWidget(m_grid, 1);
    m_figures = new QLabel(this);
    m_figures->setObjectName(QStringLiteral("YearFigures"));
    m_figures->setTextFormat(Qt::PlainText);
    m_figures->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_figures->setMinimumWidth(170);
    body->addWidget(m_figures);
    layout->addLayout(body, 1);
    connect(m_previous, &QPushButton::clicked, this, [this] { showYear(m_year - 1, m_source); });
    connect(m_next, &QPushButton::clicked, this, [this] { showYear(m_year + 1, m_source); });
    connect(m_grid, &YearGrid::dayClicked, this,
            [this](const QDate& d) { emit dayChosen(d.toString(QStringLiteral("yyyy/MM/dd"))); });
    // Strong focus lets the window itself receive the arrow and page keys.
    setFocusPolicy(Qt::StrongFocus);
    resize(860, 600);
}

void YearWindow::showYear(int year, const LookBackSource& source) {
    // A year out of range is refused before any state changes, so the shown year stays as it was.
    if (year < 1 || year > 9999)
        return;
    m_source = source;
    m_year = year;
    m_heading->setText(yearTitle(year, m_source.eraYears));
    m_previous->setEnabled(year > 1);
    m_next->setEnabled(year < 9999);
    const int serial = ++m_serial;
    offThread<QList<IndexedDay>>(
        this,
        [index = source.index, year]() -> QList<IndexedDay> {
            if (!index)
                return {};
            return index->days([year](quint32 d) { return int(d / 10000) == year; }, true);
        },
        [this, serial, year](const QList<IndexedDay>& days) {
            if (serial == m_serial)
                fill(year, days);
        });
}

void YearWindow::refresh() {
    // m_year is 0 until a year has been shown, and then there is nothing to refresh.
    if (m_year > 0)
        showYear(m_year, m_source);
}

void YearWindow::fill(int year, const QList<IndexedDay>& days) {
    // Characters per packed date for the figures; emplace keeps the first count if a date came
    // twice.
    std::map<quint32, int> characters;
    QList<YearGrid::Day> cells;
    cells.reserve(days.size());
    for (const IndexedDay& d : days) {
        characters.emplace(d.date, d.characters);
        cells.append({DateOfNumber(d.date), d.title, d.characters});
    }
    m_grid->setYear(year, cells, m_source.eraYears);
    // Figures are worked out against the today given at construction, not the clock.
    const YearFigures f = FiguresOfYear(year, characters, m_today);
    QString text = QStringLiteral("書いた日\n  %1日\n\n文字数\n  %2\n\n最長連続\n  %3日\n")
                       .arg(f.days)
                       .arg(QLocale(QLocale::Japanese).toString(f.characters))
                       .arg(f.longestRun);
    if (year == m_today.year())
        text += QStringLiteral("\n今の連続\n  %1日\n").arg(f.currentRun);
    // busiestMonth 0 is shown as "—"; otherwise monthCharacters is indexed from 0, hence
    // busiestMonth - 1.
    text += QStringLiteral("\n一番書いた月\n  %1\n")
                .arg(f.busiestMonth ? QStringLiteral("%1月（%2文字）")
                                          .arg(f.busiestMonth)
                                          .arg(QLocale(QLocale::Japanese)
                                                   .toString(f.monthCharacters[f.busiestMonth - 1]))
                                    : QStringLiteral("—"));
    m_figures->setText(text);
    emit yearShown();
}

// Left and Page Up go back a year, Right and Page Down forward; every other key, Escape included,
// goes to QDialog.
void YearWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        showYear(m_year - 1, m_source);
        return;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        showYear(m_year + 1, m_source);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
