/*
 * Reads another diary program's export, shows what importing it would do to each day, and then
 * writes it into the diary. The path runs choosePath or the path box, then preview, which reads
 * the source with ReadImportSource and turns it into m_plan with PlanImport, then showPlan, which
 * draws m_plan, then runImport, which hands m_plan to RunImport. m_plan is the state everything
 * shares: it is dropped whenever the source kind or path is edited, and after a successful run.
 * The target given to setTarget is the one both preview and runImport use.
 */
#include "ui/import/importdialog.h"

#include "platform/prompts.h"
#include "platform/shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used as the window title and as the caption of every prompt and file picker the dialog opens.
const QString caption = QStringLiteral("ほかの日記を読み込む");

// The sources in the order the list shows them.
constexpr ImportKind kinds[] = {ImportKind::DayOne, ImportKind::Jrnl, ImportKind::RedNotebook,
                                ImportKind::Almanah, ImportKind::Text};

// The label for a day's action in the list. A skipped day reads as already imported when
// alreadyThere is set (Skip, true gives "読み込み済み"), and as left alone otherwise.
QString actionText(DayAction action, bool alreadyThere) {
    switch (action) {
    case DayAction::New:
        return QStringLiteral("新しく書く");
    case DayAction::Append:
        return QStringLiteral("書き足す");
    case DayAction::Skip:
        // The break falls through to the last return, and so does any value outside the three
        // enumerators.
        break;
    }
    return alreadyThere ? QStringLiteral("読み込み済み") : QStringLiteral("そのまま");
}

} // namespace

// Run starts disabled: setRunning(false) and showPlan with an empty plan leave it off until a
// preview yields days.
ImportDialog::ImportDialog(QWidget* owner, Shell& shell, Prompts& prompts)
    : QDialog(owner)
    , m_shell(shell)
    , m_prompts(prompts) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(caption);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("ImportKind"));
    for (const ImportKind kind : kinds)
        m_kind->addItem(ImportKindName(kind));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("ImportPath"));
    m_path->setPlaceholderText(QStringLiteral("書き出したフォルダやファイル"));
    m_choose = new QPushButton(QStringLiteral("参照(&R)…"), this);
    m_choose->setObjectName(QStringLiteral("ImportChoose"));
    m_previewButton = new QPushButton(QStringLiteral("確かめる(&C)"), this);
    m_previewButton->setObjectName(QStringLiteral("ImportPreview"));
    m_existing = new QComboBox(this);
    m_existing->setObjectName(QStringLiteral("ImportExisting"));
    m_existing->addItems(
        {QStringLiteral("その日の日記の下に書き足す"), QStringLiteral("その日はそのままにする")});
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("ImportSummary"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_days = new QTreeWidget(this);
    m_days->setObjectName(QStringLiteral("ImportDays"));
    m_days->setHeaderLabels(
        {QStringLiteral("日付"), QStringLiteral("すること"), QStringLiteral("タイトル")});
    m_days->setRootIsDecorated(false);
    m_days->setMinimumHeight(200);
    m_days->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ImportProgress"));
    m_run = new QPushButton(QStringLiteral("読み込む(&I)"), this);
    m_run->setObjectName(QStringLiteral("ImportRun"));
    m_cancelButton = new QPushButton(QStringLiteral("中止"), this);
    m_cancelButton->setObjectName(QStringLiteral("ImportCancel"));
    m_close = new QPushButton(QStringLiteral("閉じる"), this);
    m_close->setObjectName(QStringLiteral("ImportClose"));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("ImportResult"));
    m_result->setWordWrap(true);

    auto* source = new QHBoxLayout;
    source->addWidget(m_path, 1);
    source->addWidget(m_choose);
    source->addWidget(m_previewButton);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("読み込む日記"), m_kind);
    form->addRow(QStringLiteral("場所"), source);
    form->addRow(QStringLiteral("日記のある日"), m_existing);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_run);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_summary);
    layout->addWidget(m_days, 1);
    layout->addWidget(m_result);
    layout->addLayout(buttons);
    resize(640, 480);

    connect(m_choose, &QPushButton::clicked, this, &ImportDialog::choosePath);
    connect(m_previewButton, &QPushButton::clicked, this, &ImportDialog::preview);
    connect(m_run, &QPushButton::clicked, this, &ImportDialog::runImport);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancel = true; });
    connect(m_close, &QPushButton::clicked, this, &ImportDialog::close);
    // A day's choice for all days that have a page; each can then be changed in the list.
    connect(m_existing, &QComboBox::currentIndexChanged, this, [this] {
        // Only days that already have a page and were not imported before follow the choice. New
        // days stay New, and already-imported days stay Skip. Index 0 is the first item, the one
        // that appends.
        for (DayPlan& day : m_plan.days)
            if (day.existed && !day.alreadyThere)
                day.action = m_existing->currentIndex() == 0 ? DayAction::Append : DayAction::Skip;
        // The list is rebuilt so every changed label shows.
        showPlan();
    });
    // A click on a day that has a page turns it between added to and left as it is.
    connect(m_days, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Rows map straight onto m_plan.days, because showPlan adds one item per day in plan
        // order.
        const int row = m_days->indexOfTopLevelItem(item);
        // The plan is not changed while an import runs.
        if (m_running || row < 0 || row >= m_plan.days.size())
            return;
        DayPlan& day = m_plan.days[row];
        // New days and days already imported cannot be toggled: only a day with a page has the
        // choice between appending and skipping.
        if (!day.existed || day.alreadyThere)
            return;
        day.action = day.action == DayAction::Append ? DayAction::Skip : DayAction::Append;
        item->setText(1, actionText(day.action, day.alreadyThere));
    });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        // Any change of source drops the plan, so Run cannot import days read from a different
        // source.
        m_plan = {};
        showPlan();
    });
    // textEdited fires only on the user's typing, not on setText, so the path written by
    // choosePath does not clear the plan here; preview rebuilds it.
    connect(m_path, &QLineEdit::textEdited, this, [this] {
        m_plan = {};
        showPlan();
    });
    setRunning(false);
    showPlan();
}

void ImportDialog::setTarget(const ImportTarget& target) {
    m_target = target;
}

void ImportDialog::choosePath() {
    // The combo's items were added in the order of kinds, so its index picks the kind.
    const ImportKind kind = kinds[m_kind->currentIndex()];
    std::optional<QString> chosen;
    // RedNotebook and text files come as folders; jrnl and Almanah as one file; Day One as
    // its zip, or the journal's JSON in the unpacked folder (its photos are found beside it).
    if (kind == ImportKind::Jrnl || kind == ImportKind::Almanah || kind == ImportKind::DayOne) {
        OpenFileRequest request;
        request.title = caption;
        request.filterPieces =
            kind == ImportKind::Almanah
                ? QStringList{QStringLiteral("Almanah の日記"), QStringLiteral("*.db")}
            : kind == ImportKind::DayOne
                ? QStringList{QStringLiteral("Day One の書き出し"), QStringLiteral("*.zip;*.json")}
                : QStringList{QStringLiteral("jrnl の日記"), QStringLiteral("*.json;*.txt")};
        request.filterIndex = 1;
        request.initDir = QFileInfo(m_path->text()).absolutePath();
        chosen = m_shell.pickOpenFile(this, request);
    } else {
        chosen = m_shell.pickFolder(caption, m_path->text());
    }
    // A cancelled picker leaves the path and the plan as they were.
    if (!chosen)
        return;
    m_path->setText(QDir::toNativeSeparators(*chosen));
    // A chosen path is checked at once, so the list fills without a second click.
    preview();
}

// Returns false for an empty path or a failed read. The plan is cleared first, so either failure
// leaves an empty plan and a disabled Run button.
bool ImportDialog::preview() {
    m_result->clear();
    m_plan = {};
    const QString path = QDir::fromNativeSeparators(m_path->text().trimmed());
    if (path.isEmpty()) {
        m_prompts.stop(QStringLiteral("読み込む日記の場所を指定してください。"), caption);
        showPlan();
        return false;
    }
    // Reading a large export can take a while. The cursor is restored before any prompt is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportKind kind = kinds[m_kind->currentIndex()];
    const ImportRead read = ReadImportSource(kind, path);
    // A plan is made only from a read without error; the combo's index 0 plans existing days as
    // appended.
    if (read.error.isEmpty())
        m_plan =
            PlanImport(read.entries, kind, m_target,
                       m_existing->currentIndex() == 0 ? ExistingDays::Append : ExistingDays::Skip);
    QApplication::restoreOverrideCursor();
    showPlan();
    if (!read.error.isEmpty()) {
        m_prompts.stop(QStringLiteral("読み込めませんでした。\n") + read.error, caption);
        return false;
    }
    return true;
}

void ImportDialog::showPlan() {
    m_days->clear();
    // With no days there is nothing to import, so a hint replaces the summary.
    if (m_plan.days.isEmpty()) {
        m_summary->setText(QStringLiteral("場所を選んで「確かめる」を押すと、読み込む前に"
                                          "何が書かれるかを表示します。"));
        m_run->setEnabled(false);
        return;
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(m_plan.days.size());
    for (const DayPlan& day : std::as_const(m_plan.days))
        items.append(new QTreeWidgetItem(
            {DateText(day.date), actionText(day.action, day.alreadyThere), day.title}));
    m_days->addTopLevelItems(items);
    QString text = QStringLiteral("期間: %1 〜 %2\n%3日・%4件　日記のある日: %5日　写真: %6枚")
                       .arg(DateText(m_plan.first), DateText(m_plan.last))
                       .arg(m_plan.days.size())
                       .arg(m_plan.entries)
                       .arg(m_plan.existingDays)
                       .arg(m_plan.photos);
    // Characters Shift_JIS cannot hold are listed with their count; the label says they are kept
    // as &#N; character references.
    text += m_plan.referenced.isEmpty()
                ? QStringLiteral("\nShift_JIS にない文字: なし")
                : QStringLiteral("\nShift_JIS にない文字（文字参照 &#N; で残します）: %1（%2字）")
                      .arg(m_plan.referenced)
                      .arg(m_plan.referencedCount);
    text += QStringLiteral("\n新しく書く日: %1　書き足す日: %2　そのままの日: %3")
                .arg(m_plan.count(DayAction::New))
                .arg(m_plan.count(DayAction::Append))
                .arg(m_plan.count(DayAction::Skip));
    m_summary->setText(text);
    // Run needs at least one day to write. A plan whose days are all Skip cannot run; for example,
    // three skipped days leave Run disabled.
    m_run->setEnabled(!m_running &&
                      m_plan.count(DayAction::New) + m_plan.count(DayAction::Append) > 0);
}

// While on, only Cancel stays usable. Run is enabled for any non-empty plan here, and showPlan
// narrows that to plans with something to write.
void ImportDialog::setRunning(bool on) {
    m_running = on;
    for (QWidget* w : std::initializer_list<QWidget*>{m_kind, m_path, m_choose, m_previewButton,
                                                      m_existing, m_close})
        w->setEnabled(!on);
    m_cancelButton->setEnabled(on);
    m_run->setEnabled(!on && !m_plan.days.isEmpty());
}

bool ImportDialog::runImport() {
    if (m_running || m_plan.days.isEmpty())
        return false;
    // The flag is reset so that a Cancel from an earlier run does not stop this one.
    m_cancel = false;
    setRunning(true);
    m_progress->setRange(0, int(m_plan.days.size()));
    // Called with the count of days done. processEvents lets a click on Cancel reach m_cancel, and
    // the callback returns false once it has.
    const ImportResult result = RunImport(m_plan, m_target, [this](int done, int, const QDate&) {
        m_progress->setValue(done);
        QCoreApplication::processEvents();
        return !m_cancel;
    });
    setRunning(false);
    QString text = ImportSummary(result);
    if (result.cancelled)
        text = QStringLiteral("中止しました。") + text;
    // The first and last entries of result.written are shown as the range of days written.
    if (!result.written.isEmpty())
        text += QStringLiteral("\n書いた日: %1 〜 %2")
                    .arg(DateText(result.written.first()), DateText(result.written.last()));
    m_result->setText(text);
    // Sent even for a cancelled or failed run, since the days listed were written.
    if (!result.written.isEmpty())
        emit imported(result.written);
    // On failure the plan stays, and the prompt gives how many days were written in full.
    if (!result.ok) {
        m_prompts.stop(result.error + QStringLiteral("\n\n書いた日（それぞれ全部書けています）: "
                                                     "%1日")
                                          .arg(result.written.size()),
                       caption);
        return false;
    }
    // What was written is the diary's now: a second import of it would add nothing.
    m_plan = {};
    showPlan();
    // True only when at least one day was written.
    return !result.written.isEmpty();
}
