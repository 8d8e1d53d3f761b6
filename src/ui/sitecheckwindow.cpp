/*
 * Shows a site check's result as a heading with the page, link and broken-link counts, above a
 * read-only table of broken links with one selectable row each. showResult fills both. A
 * double-click on a row turns its page path into a date through dayOfPage and emits dayChosen when
 * the path is a day page.
 */
#include "ui/sitecheckwindow.h"

#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

SiteCheckWindow::SiteCheckWindow(QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("SiteCheckWindow"));
    setWindowTitle(QStringLiteral("サイトを確かめる"));
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("SiteCheckHeading"));
    m_heading->setWordWrap(true);
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("SiteCheckRows"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("ページ"), QStringLiteral("リンク"), QStringLiteral("理由")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // Column 0 holds the page path; rows of pages that are not day pages emit nothing.
        if (const QString date = dayOfPage(m_table->item(row, 0)->text()); !date.isEmpty())
            emit dayChosen(date);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_table, 1);
    resize(720, 360);
}

QString SiteCheckWindow::dayOfPage(const QString& page) {
    // Built once and reused; capture 1 is the year, 2 the folder's month, 3 the file's month and 4
    // the day.
    static const QRegularExpression day(
        QStringLiteral("^Diary/(\\d{4})_(\\d{2})/(\\d{2})_(\\d{2})\\.[^/]+$"));
    const QRegularExpressionMatch m = day.match(page);
    // Diary/2002_06/06_14.html has year 2002, month 06 in both places and day 14, so it gives
    // 2002/06/14. 2002_06/07_14 fails because the months differ, and 2002_02/02_30 fails because
    // that date does not exist.
    if (!m.hasMatch() || m.captured(2) != m.captured(3) ||
        !QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(4).toInt()).isValid())
        return {};
    return m.captured(1) + u'/' + m.captured(2) + u'/' + m.captured(4);
}

void SiteCheckWindow::showResult(const SiteCheckResult& result) {
    m_heading->setText(
        result.broken.isEmpty()
            ? QStringLiteral("%1 ページの %2 個のリンクを確かめました。すべて開けます。")
                  .arg(result.pages)
                  .arg(result.links)
            : QStringLiteral("%1 ページの %2 個のリンクを確かめました。開けないリンク: %3 個"
                             "（日記のページはダブルクリックで開きます）")
                  .arg(result.pages)
                  .arg(result.links)
                  .arg(result.broken.size()));
    // Setting the row count drops rows past the new count, and the table takes ownership of each
    // new item, so a new result replaces the old rows.
    m_table->setRowCount(int(result.broken.size()));
    for (int row = 0; row < result.broken.size(); ++row) {
        const BrokenLink& b = result.broken[row];
        m_table->setItem(row, 0, new QTableWidgetItem(b.page));
        m_table->setItem(row, 1, new QTableWidgetItem(b.link));
        m_table->setItem(row, 2, new QTableWidgetItem(b.reason));
    }
    m_table->resizeColumnsToContents();
}
