/*
 * Builds the fixed-size modal progress dialog for one sheet build: a bar that counts pages, the
 * name of the page being read and the sheet it goes into. After construction, showPage updates the
 * name and the bar together for each page.
 */
#include "ui/sheetprogress.h"

#include "ui/designcontrols.h"

#include <QLabel>
#include <QProgressBar>

using namespace design;

SheetProgress::SheetProgress(int pageCount, const QString& sheetName, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("作成中"));
    setModal(true);
    setFixedSize(twips::toPixelRect(0, 0, 2550, 840).size());
    setFont(design::font(9));

    m_progress = place(new QProgressBar(this), QStringLiteral("ProgressBar1"), 15, 15, 2520, 255);
    m_progress->setTextVisible(false);
    // A month without pages still shows a finished bar rather than a busy one.
    m_progress->setRange(0, std::max(pageCount, 1));
    m_progress->setValue(pageCount == 0 ? 1 : 0);
    label(this, QStringLiteral("Label1"), 60, 330, 840, 210, QStringLiteral("作業内容"));
    m_page = label(this, QStringLiteral("Label2"), 60, 570, 1035, 210);
    m_page->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_page->setTextFormat(Qt::PlainText);
    label(this, QStringLiteral("Label4"), 1140, 570, 300, 210, QStringLiteral(">>>"));
    auto* sheet = label(this, QStringLiteral("Label3"), 1470, 570, 1050, 210, sheetName);
    sheet->setTextFormat(Qt::PlainText);
}

void SheetProgress::showPage(int index, const QString& pageName) {
    m_page->setText(pageName);
    // The bar counts pages already read: while the page at index 2 of 5 is read, it stands at 2 of
    // 5.
    m_progress->setValue(index);
}
