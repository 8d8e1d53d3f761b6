#pragma once

#include "web/sitecheck.h"

#include <QDialog>

class QLabel;
class QTableWidget;

// サイトを確かめる: the links of the site that lead nowhere, one row each (page, link, why). A
// double-click on a row of a day page asks the window to open that day.
class SiteCheckWindow : public QDialog {
    Q_OBJECT
public:
    explicit SiteCheckWindow(QWidget* owner);

    void showResult(const SiteCheckResult& result);
    QTableWidget* table() const { return m_table; }
    QLabel* heading() const { return m_heading; }

    // The date of a day page's path relative to the diary folder ("Diary/2002_06/06_14.html"
    // → "2002/06/14"); empty for any other page.
    static QString dayOfPage(const QString& page);

signals:
    void dayChosen(const QString& date);

private:
    QLabel* m_heading;
    QTableWidget* m_table;
};
