#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The small window that shows the month sheet being built: which day page is read and
// which sheet it goes into. It lives for one build and closes itself when done.
class SheetProgress : public QDialog {
    Q_OBJECT
public:
    SheetProgress(int pageCount, const QString& sheetName, QWidget* parent = nullptr);

    // Page `index` (from 0) of the month, named `pageName`, is being read.
    void showPage(int index, const QString& pageName);

private:
    QProgressBar* m_progress; // ProgressBar1
    QLabel* m_page;           // Label2
};
