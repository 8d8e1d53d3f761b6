/*
 * Lists a day's kept versions and shows the selected one read-only, either as title, weather and
 * body or as the kept file's own text through PageText. List rows and m_versions share indices,
 * because the list is filled in the same order as versions. Selecting a row calls showVersion,
 * which also enables both choice buttons. After the dialog closes, chosen() gives the row and
 * choice() tells Use from Restore: Restore sets both itself, while every other acceptance goes
 * through the accepted handler.
 */
#include "ui/versionsdialog.h"

#include "diary/pagetext.h"
#include "ui/designcontrols.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only "\r\n" splits lines, so a body using bare "\n" comes back whole, trimmed. For "\r\n
// Rain\r\nmore" the result is "Rain"; an empty or all-blank body gives an empty string.
QString firstLine(const QString& body) {
    for (const QString& line : body.split(QStringLiteral("\r\n"))) {
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    }
    return QString();
}

} // namespace

VersionsDialog::VersionsDialog(const QString& date, const QList<Version>& versions, QWidget* parent)
    : QDialog(parent)
    , m_versions(versions) {
    setObjectName(QStringLiteral("FormVersions"));
    setWindowTitle(QStringLiteral("以前の版"));
    setFont(design::font(9));
    auto* layout = new QVBoxLayout(this);
    auto* heading =
        new QLabel(versions.isEmpty() ? date + QStringLiteral(" の以前の版はありません。")
                                      : date + QStringLiteral(" の以前の版（新しい順）"),
                   this);
    heading->setObjectName(QStringLiteral("VersionHeading"));
    layout->addWidget(heading);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("VersionList"));
    // Row i is versions[i]: time, "（未保存）" for unsaved text, the title or a placeholder, then the
    // body's first line, joined by full-width spaces.
    for (const Version& v : versions) {
        const QString title =
            v.entry.title.isEmpty() ? QStringLiteral("（タイトルなし）") : v.entry.title;
        m_list->addItem(v.time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) +
                        (v.unsaved ? QStringLiteral("　（未保存）") : QString()) +
                        QStringLiteral("　") + title + QStringLiteral("　") +
                        firstLine(v.entry.body));
    }
    // With stretch 1 for the list and 2 for the text, the text gets twice the list's share of
    // spare height.
    layout->addWidget(m_list, 1);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("VersionText"));
    m_text->setReadOnly(true);
    layout->addWidget(m_text, 2);
    m_raw = new QCheckBox(QStringLiteral("ファイルのまま表示"), this);
    m_raw->setObjectName(QStringLiteral("VersionRaw"));
    layout->addWidget(m_raw);

    auto* buttons = new QDialogButtonBox(this);
    m_use = buttons->addButton(QStringLiteral("この版を使う"), QDialogButtonBox::AcceptRole);
    m_use->setObjectName(QStringLiteral("VersionUse"));
    // Both buttons start disabled; showVersion enables them once a row is current.
    m_use->setEnabled(false);
    m_restore =
        buttons->addButton(QStringLiteral("この版に戻す(&R)"), QDialogButtonBox::ActionRole);
    m_restore->setObjectName(QStringLiteral("VersionRestore"));
    m_restore->setToolTip(
        QStringLiteral("保管したファイルをそのまま日記に戻します。今の日記は以前の版に残ります。"));
    m_restore->setEnabled(false);
    QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("VersionClose"));
    layout->addWidget(buttons);
    resize(560, 420);

    connect(m_list, &QListWidget::currentRowChanged, this, &VersionsDialog::showVersion);
    // Toggling redraws the current row in the other form.
    connect(m_raw, &QCheckBox::toggled, this, [this] { showVersion(m_list->currentRow()); });
    connect(m_list, &QListWidget::itemActivated, this, [this] { accept(); });
    // Restore records the row and the choice before done(Accepted). The accepted handler then runs
    // as well, setting the same row again and keeping Restore because the choice is no longer
    // None.
    connect(m_restore, &QPushButton::clicked, this, [this] {
        m_chosen = m_list->currentRow();
        m_choice = Choice::Restore;
        done(QDialog::Accepted);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // For "この版を使う", Enter or a double-click, the choice is still None here, so it becomes Use when
    // a row is current; with no row it stays None and chosen() is -1.
    connect(this, &QDialog::accepted, this, [this] {
        m_chosen = m_list->currentRow();
        if (m_choice == Choice::None)
            m_choice = m_chosen >= 0 ? Choice::Use : Choice::None;
    });
    // Selecting the newest row fires currentRowChanged, which fills the text and enables the
    // buttons; with no versions they stay disabled.
    if (!versions.isEmpty())
        m_list->setCurrentRow(0);
}

void VersionsDialog::showVersion(int row) {
    m_use->setEnabled(row >= 0);
    m_restore->setEnabled(row >= 0);
    // The bounds check covers -1 (no current row) and any row past m_versions.
    if (row < 0 || row >= m_versions.size()) {
        m_text->clear();
        return;
    }
    if (m_raw->isChecked()) { // what the file holds, markup and all
        m_text->setPlainText(PageText(m_versions[row].bytes));
        return;
    }
    const DiaryEntry& e = m_versions[row].entry;
    // The editor's form: a title line, a weather line only when weather is set, a blank line, then
    // the body with CRLF turned into LF.
    QString text = QStringLiteral("タイトル：") + e.title + u'\n';
    if (!e.weather.isEmpty())
        text += QStringLiteral("天気：") + e.weather + u'\n';
    text += u'\n' + QString(e.body).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(text);
}
