#include "ui/versionsdialog.h"

#include "ui/designcontrols.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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
    for (const Version& v : versions) {
        const QString title =
            v.entry.title.isEmpty() ? QStringLiteral("（タイトルなし）") : v.entry.title;
        m_list->addItem(v.time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) +
                        QStringLiteral("　") + title + QStringLiteral("　") +
                        firstLine(v.entry.body));
    }
    layout->addWidget(m_list, 1);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("VersionText"));
    m_text->setReadOnly(true);
    layout->addWidget(m_text, 2);

    auto* buttons = new QDialogButtonBox(this);
    m_use = buttons->addButton(QStringLiteral("この版を使う"), QDialogButtonBox::AcceptRole);
    m_use->setObjectName(QStringLiteral("VersionUse"));
    m_use->setEnabled(false);
    QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("VersionClose"));
    layout->addWidget(buttons);
    resize(560, 420);

    connect(m_list, &QListWidget::currentRowChanged, this, &VersionsDialog::showVersion);
    connect(m_list, &QListWidget::itemActivated, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_chosen = m_list->currentRow();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::accepted, this, [this] { m_chosen = m_list->currentRow(); });
    if (!versions.isEmpty())
        m_list->setCurrentRow(0);
}

void VersionsDialog::showVersion(int row) {
    m_use->setEnabled(row >= 0);
    if (row < 0 || row >= m_versions.size()) {
        m_text->clear();
        return;
    }
    const DiaryEntry& e = m_versions[row].entry;
    QString text = QStringLiteral("タイトル：") + e.title + u'\n';
    if (!e.weather.isEmpty())
        text += QStringLiteral("天気：") + e.weather + u'\n';
    text += u'\n' + QString(e.body).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(text);
}
