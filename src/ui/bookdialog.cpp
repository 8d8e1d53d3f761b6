/*
 * Runs the dialog that turns a range of diary days into a PDF book, or exports their text to a
 * folder. The dialog takes its data from setSource, which must come before makeBook or exportText.
 * job() and textJob() then turn the widget states into a BookJob or TextExport. Each run creates
 * one QThread for MakeBook or ExportText and shares a fresh stop flag with it. Progress and the
 * final result are posted back to the GUI thread through a QPointer, so they are dropped if the
 * dialog is gone, and setRunning locks the inputs until bookDone or textDone releases them.
 */
#include "ui/bookdialog.h"

#include "book/fontcheck.h"
#include "book/outputplace.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>

// Shrinks a photo to fit box and writes it as a JPEG at target, returning true only when it wrote
// one. For example, a 4000×3000 photo with a 1000×1000 box becomes a 1000×750 page. A photo tagged
// to rotate a quarter turn reads as 4000×3000, is transposed to 3000×4000, and becomes 750×1000.
bool FitPhotoForPrint(const QString& source, const QSize& box, const QString& target) {
    QImageReader reader(source);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // An unreadable header gives an invalid size, and an empty box cannot be fitted; both return
    // false without writing anything.
    if (!size.isValid() || box.isEmpty())
        return false;
    // With autoTransform on, read() returns the rotated image, so the header size is turned to
    // match before it is compared and scaled.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    // Photos that already fit are never enlarged or rewritten; false here means nothing was
    // written to target.
    if (size.width() <= box.width() && size.height() <= box.height())
        return false;
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // JPEG has no alpha, so the page is opaque and filled white; transparent parts of the photo
    // come out white instead of black.
    QImage page(size.scaled(box, Qt::KeepAspectRatio), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Draws the whole image stretched to the page rectangle, which already has the photo's
        // aspect ratio, so nothing is distorted.
        painter.drawImage(page.rect(), image);
    }
    // The result of write() is the function's result, so a failed write also reports false.
    QImageWriter writer(target, "jpeg");
    writer.setQuality(92);
    return writer.write(page);
}

namespace {

// Used both as the window title and as the caption of the overwrite prompt in makeBook.
constexpr auto Caption = "日記を本にする";

// Every control gets an object name through this helper, like the other widgets below.
QRadioButton* radio(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Builds the two option groups, the status area, the progress bar, the message list and the
// buttons; the radio texts for the month, year and search-day choices stay empty until setSource
// fills them.
BookDialog::BookDialog(QWidget* owner, Shell& shell, Prompts& prompts)
    : QDialog(owner)
    , m_shell(shell)
    , m_prompts(prompts) {
    setObjectName(QStringLiteral("BookDialog"));
    setWindowTitle(QString::fromUtf8(Caption));

    auto* what = new QGroupBox(QStringLiteral("範囲"), this);
    m_month = radio(QStringLiteral("BookMonth"), QString(), what);
    m_year = radio(QStringLiteral("BookYear"), QString(), what);
    m_period = radio(QStringLiteral("BookPeriod"), QStringLiteral("期間"), what);
    m_searchDays = radio(QStringLiteral("BookSearchDays"), QString(), what);
    m_from = new QDateEdit(what);
    m_from->setObjectName(QStringLiteral("BookFrom"));
    m_to = new QDateEdit(what);
    m_to->setObjectName(QStringLiteral("BookTo"));
    // Both date edits accept any day from year 1 to 9999 and pop up a calendar.
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setCalendarPopup(true);
        edit->setMinimumDate(QDate(1, 1, 1));
        edit->setMaximumDate(QDate(9999, 12, 31));
    }
    auto* period = new QHBoxLayout;
    period->addWidget(m_period);
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("～"), what));
    period->addWidget(m_to);
    period->addStretch();
    auto* whatLayout = new QVBoxLayout(what);
    whatLayout->addWidget(m_month);
    whatLayout->addWidget(m_year);
    whatLayout->addLayout(period);
    whatLayout->addWidget(m_searchDays);
    // The month range is the default, so job() always has one range button checked.
    m_month->setChecked(true);

    auto* how = new QGroupBox(QStringLiteral("本"), this);
    m_paper = new QComboBox(how);
    m_paper->setObjectName(QStringLiteral("BookPaper"));
    m_paper->addItem(QStringLiteral("文庫（A6、105×148 mm）"), int(Paper::Bunko));
    m_paper->addItem(QStringLiteral("B6（128×182 mm）"), int(Paper::B6));
    m_paper->addItem(QStringLiteral("A5（148×210 mm）"), int(Paper::A5));
    m_paper->addItem(QStringLiteral("A4（210×297 mm）"), int(Paper::A4));
    // Index 2 is the A5 item, given the order the four items are added in.
    m_paper->setCurrentIndex(2);
    m_vertical = radio(QStringLiteral("BookVertical"), QStringLiteral("縦書き"), how);
    m_horizontal = radio(QStringLiteral("BookHorizontal"), QStringLiteral("横書き"), how);
    m_vertical->setChecked(true);
    auto* writing = new QHBoxLayout;
    writing->addWidget(m_vertical);
    writing->addWidget(m_horizontal);
    writing->addStretch();
    // All four radios in this box share the parent how, so by default they would exclude one
    // another as one set. The two button groups split them into writing direction and day layout,
    // which are independent choices.
    auto* writingGroup = new QButtonGroup(this);
    writingGroup->addButton(m_vertical);
    writingGroup->addButton(m_horizontal);
    m_runOn = radio(QStringLiteral("BookRunOn"), QStringLiteral("日を続けて"), how);
    m_pagePerDay =
        radio(QStringLiteral("BookPagePerDay"), QStringLiteral("一日ごとに新しいページ"), how);
    m_runOn->setChecked(true);
    auto* layout = new QHBoxLayout;
    layout->addWidget(m_runOn);
    layout->addWidget(m_pagePerDay);
    layout->addStretch();
    auto* layoutGroup = new QButtonGroup(this);
    layoutGroup->addButton(m_runOn);
    layoutGroup->addButton(m_pagePerDay);
    m_era = new QCheckBox(QStringLiteral("年を和暦で（令和8年12月13日）"), how);
    m_era->setObjectName(QStringLiteral("BookEra"));
    m_title = new QLineEdit(how);
    m_title->setObjectName(QStringLiteral("BookTitle"));
    m_file = new QLineEdit(how);
    m_file->setObjectName(QStringLiteral("BookFile"));
    m_chooseFile = new QPushButton(QStringLiteral("参照(&R)…"), how);
    m_chooseFile->setObjectName(QStringLiteral("BookChooseFile"));
    connect(m_chooseFile, &QPushButton::clicked, this, &BookDialog::chooseFile);
    auto* file = new QHBoxLayout;
    file->addWidget(m_file, 1);
    file->addWidget(m_chooseFile);
    auto* form = new QFormLayout(how);
    form->addRow(QStringLiteral("紙"), m_paper);
    form->addRow(QStringLiteral("組み方"), writing);
    form->addRow(QStringLiteral("日の区切り"), layout);
    form->addRow(QString(), m_era);
    form->addRow(QStringLiteral("題"), m_title);
    form->addRow(QStringLiteral("PDF"), file);

    m_perYear = new QCheckBox(QStringLiteral("本文の書き出しは一年を一つのファイルに"), this);
    m_perYear->setObjectName(QStringLiteral("BookPerYear"));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("BookStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("BookProgress"));
    m_progress->setVisible(false);
    m_messages = new QPlainTextEdit(this);
    m_messages->setObjectName(QStringLiteral("BookMessages"));
    m_messages->setReadOnly(true);
    m_messages->setVisible(false);

    m_make = new QPushButton(QStringLiteral("本を作る(&B)"), this);
    m_make->setObjectName(QStringLiteral("BookMake"));
    m_make->setDefault(true);
    m_export = new QPushButton(QStringLiteral("本文を書き出す(&T)…"), this);
    m_export->setObjectName(QStringLiteral("BookExportText"));
    m_cancel = new QPushButton(QStringLiteral("中止"), this);
    m_cancel->setObjectName(QStringLiteral("BookCancel"));
    // Cancel only becomes usable while a worker runs; setRunning toggles it.
    m_cancel->setEnabled(false);
    m_close = new QPushButton(QStringLiteral("閉じる"), this);
    m_close->setObjectName(QStringLiteral("BookClose"));
    connect(m_make, &QPushButton::clicked, this, &BookDialog::makeBook);
    connect(m_export, &QPushButton::clicked, this, &BookDialog::exportText);
    connect(m_cancel, &QPushButton::clicked, this, &BookDialog::stop);
    connect(m_close, &QPushButton::clicked, this, &BookDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_make);
    buttons->addWidget(m_export);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);

    // The dialog keeps its size whatever is said: the status line scrolls in three lines of
    // its own, the progress bar and the message list keep their place while hidden, so the
    // buttons never move under the pointer.
    auto* statusArea = new QScrollArea(this);
    statusArea->setObjectName(QStringLiteral("BookStatusArea"));
    statusArea->setWidget(m_status);
    statusArea->setWidgetResizable(true);
    statusArea->setFrameShape(QFrame::NoFrame);
    statusArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    statusArea->setFixedHeight(m_status->fontMetrics().lineSpacing() * 3 + 4);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Six lines plus both frame edges and a margin, fixed so showing a list never grows the
    // dialog.
    m_messages->setFixedHeight(m_messages->fontMetrics().lineSpacing() * 6 +
                               2 * m_messages->frameWidth() + 8);
    for (QWidget* w : std::initializer_list<QWidget*>{m_progress, m_messages}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    auto* all = new QVBoxLayout(this);
    all->addWidget(what);
    all->addWidget(how);
    all->addWidget(m_perYear);
    all->addWidget(statusArea);
    all->addWidget(m_progress);
    all->addWidget(m_messages);
    all->addLayout(buttons);

    // Any change of range choice re-evaluates which date edits and buttons are enabled.
    for (QRadioButton* r : {m_month, m_year, m_period, m_searchDays})
        connect(r, &QRadioButton::toggled, this, &BookDialog::updateChoices);
}

// A running worker is told to stop and waited for, so the thread never outlives the dialog that
// owns it.
BookDialog::~BookDialog() {
    if (m_worker) {
        m_stop->store(true);
        m_worker->wait();
    }
}

// An empty root together with an empty frame title marks the first call, which also sets the
// dates, era box and file name defaults.
void BookDialog::setSource(const BookSource& source) {
    const bool first = m_source.root.isEmpty() && m_source.frameTitle.isEmpty();
    // A title the user wrote stays; the frame title follows the settings.
    if (first || m_title->text() == m_source.frameTitle)
        m_title->setText(source.frameTitle);
    // Assigned only after the comparison above, which needs the previous frame title to tell an
    // untouched title from a user's one.
    m_source = source;
    const QDate month = source.shownMonth;
    m_month->setText(QStringLiteral("この月（%1年%2月）").arg(month.year()).arg(month.month()));
    m_year->setText(QStringLiteral("この年（%1年）").arg(month.year()));
    m_searchDays->setText(
        source.searchDays.isEmpty()
            ? QStringLiteral("検索結果の日（検索の窓に日がありません）")
            : QStringLiteral("検索結果の日（%1日）").arg(source.searchDays.size()));
    m_searchDays->setEnabled(!source.searchDays.isEmpty());
    // If the search results went empty while their button was chosen, the choice falls back to the
    // month so job() never builds an empty day list.
    if (m_searchDays->isChecked() && source.searchDays.isEmpty())
        m_month->setChecked(true);
    if (first) {
        // The default period runs from the first of the shown year to the selected day, or to the
        // shown month's date when no day is selected.
        m_from->setDate(QDate(month.year(), 1, 1));
        m_to->setDate(source.selected.isValid() ? source.selected : month);
        m_era->setChecked(source.eraYears);
        m_file->setText(QDir::homePath() + QStringLiteral("/日記.pdf"));
    }
    // Chromium is looked up again on every call. While a run is going, its status text is not
    // overwritten, but the missing text is still kept so updateChoices can disable making a book.
    const std::optional<QString> chromium = FindChromium();
    m_chromiumMissing = chromium ? QString() : ChromiumMissingText();
    if (!running())
        say(m_chromiumMissing, !m_chromiumMissing.isEmpty());
    updateChoices();
}

void BookDialog::updateChoices() {
    m_from->setEnabled(m_period->isChecked());
    m_to->setEnabled(m_period->isChecked());
    // A book needs Chromium; a text export does not, so it only waits for the run to end.
    m_make->setEnabled(!running() && m_chromiumMissing.isEmpty());
    m_export->setEnabled(!running());
}

// Turns the range choice into dates. A month with 30 days runs from its 1st to the 1st of the next
// month minus one day, the 30th. A period takes the two edits as they are. The search-day choice
// leaves from and to invalid and fills only instead.
BookJob BookDialog::job() const {
    BookJob job;
    job.root = m_source.root;
    job.extension = m_source.extension;
    job.pictureFolder = m_source.pictureFolder;
    const QDate month = m_source.shownMonth;
    if (m_month->isChecked()) {
        job.from = QDate(month.year(), month.month(), 1);
        job.to = job.from.addMonths(1).addDays(-1);
    } else if (m_year->isChecked()) {
        job.from = QDate(month.year(), 1, 1);
        job.to = QDate(month.year(), 12, 31);
    } else if (m_period->isChecked()) {
        job.from = m_from->date();
        job.to = m_to->date();
    } else {
        job.only = m_source.searchDays;
    }
    job.options.paper = Paper(m_paper->currentData().toInt());
    job.options.vertical = m_vertical->isChecked();
    job.options.pagePerDay = m_pagePerDay->isChecked();
    job.options.eraYears = m_era->isChecked();
    job.options.title = m_title->text();
    // A missing .pdf suffix is appended, compared without case. "diary" becomes diary.pdf,
    // "Book.PDF" is kept, and "notes.txt" becomes notes.txt.pdf. An empty name stays empty, which
    // makeBook rejects.
    QString file = m_file->text().trimmed();
    if (!file.isEmpty() && QFileInfo(file).suffix().compare(u"pdf", Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".pdf");
    // A relative name is resolved against the process's current directory at the time job() is
    // called.
    job.pdfFile = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
    job.fitPhoto = FitPhotoForPrint;
    job.pdf = LinkedPdfTools();
    return job;
}

// Reuses job() for the range so both actions read the range controls the same way. The picture
// folder comes from the source's photoFolder, not the book's pictureFolder.
TextExport BookDialog::textJob(const QString& outDir) const {
    const BookJob book = job();
    TextExport text;
    text.root = book.root;
    text.extension = book.extension;
    text.diaryDir = m_source.diaryDir;
    text.pictureFolder = m_source.photoFolder;
    text.from = book.from;
    text.to = book.to;
    text.only = book.only;
    text.outDir = outDir;
    text.perYear = m_perYear->isChecked();
    return text;
}

// The current file name is offered as the starting point. A cancelled picker returns nothing and
// leaves the field unchanged.
void BookDialog::chooseFile() {
    if (const auto chosen = m_shell.pickSaveFile(this, QStringLiteral("本の PDF"), m_file->text(),
                                                 QStringLiteral("PDF (*.pdf)")))
        m_file->setText(QDir::toNativeSeparators(*chosen));
}

// Errors are shown in red; any other text, including an empty one, resets the colour.
void BookDialog::say(const QString& text, bool error) {
    m_status->setText(text);
    m_status->setStyleSheet(error ? QStringLiteral("color: #c00000;") : QString());
}

// Every input is locked for the run. Afterwards the search-day button is re-enabled only when
// there are search days, and updateChoices restores the date edits and action buttons.
void BookDialog::setRunning(bool on) {
    m_progress->setVisible(on);
    m_cancel->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_month, m_year, m_period, m_searchDays, m_from, m_to, m_paper, m_vertical,
             m_horizontal, m_runOn, m_pagePerDay, m_era, m_title, m_file, m_chooseFile, m_perYear})
        w->setEnabled(!on);
    if (!on) {
        m_searchDays->setEnabled(!m_source.searchDays.isEmpty());
        updateChoices();
    } else {
        m_make->setEnabled(false);
        m_export->setEnabled(false);
    }
}

// Checks, in order: a file name, the range order, that the PDF lies outside the diary folders, and
// overwrite consent. Chromium is looked up again since it may have gone since setSource. Returns
// true only when a worker was started.
bool BookDialog::makeBook() {
    if (running() || !m_chromiumMissing.isEmpty())
        return false;
    const BookJob book = job();
    if (book.pdfFile.isEmpty()) {
        say(QStringLiteral("作る PDF のファイル名を入れてください。"), true);
        return false;
    }
    // Skipped for search days, whose dates are invalid, so no range order is checked there.
    if (book.from.isValid() && book.to.isValid() && book.from > book.to) {
        say(QStringLiteral("期間の始めの日が終わりの日より後です。"), true);
        return false;
    }
    if (const auto inside = InsideDiaryFolderText(
            book.pdfFile, {m_source.diaryDir, m_source.root + QStringLiteral("/Diary")})) {
        say(*inside, true);
        return false;
    }
    // No is the default button, so an accidental Enter keeps the existing file.
    if (QFileInfo::exists(book.pdfFile) &&
        m_prompts.message(QStringLiteral("%1 はもうあります。置き換えますか？")
                              .arg(QDir::toNativeSeparators(book.pdfFile)),
                          QString::fromUtf8(Caption), Prompts::Icon::Question,
                          Prompts::Buttons::YesNo, Prompts::Button::No) != Prompts::Button::Yes)
        return false;
    const std::optional<QString> chromium = FindChromium();
    if (!chromium) {
        m_chromiumMissing = ChromiumMissingText();
        say(m_chromiumMissing, true);
        updateChoices();
        return false;
    }
    m_messages->clear();
    m_messages->setVisible(false);
    // A placeholder scale until the first progress report sets the real step count.
    m_progress->setRange(0, 5);
    m_progress->setValue(0);
    // Each run gets its own flag. The worker holds a shared copy, so the flag stays alive even
    // after the dialog is deleted.
    m_stop = std::make_shared<std::atomic_bool>(false);
    // Callbacks check this guard, so anything queued after the dialog is deleted does nothing.
    QPointer<BookDialog> self(this);
    const auto stopFlag = m_stop;
    // The job and the Chromium path are copied into the thread; the worker never reads the
    // dialog's widgets.
    m_worker = QThread::create([self, stopFlag, book, chromium = *chromium] {
        const BookResult result = MakeBook(
            book, chromium,
            [self](int step, int steps, const QString& text) {
                // Posting through qApp runs the lambda on the GUI thread, the only thread allowed
                // to touch the widgets.
                QMetaObject::invokeMethod(qApp, [self, step, steps, text] {
                    if (self)
                        self->showProgress(step, steps, text);
                });
            },
            [stopFlag] { return stopFlag->load(); });
        QMetaObject::invokeMethod(qApp, [self, result, pdf = book.pdfFile] {
            if (self)
                self->bookDone(result, pdf);
        });
    });
    setRunning(true);
    say(QStringLiteral("日記を読んでいます…"));
    m_worker->start();
    return true;
}

bool BookDialog::exportText() {
    if (running())
        return false;
    const std::optional<QString> folder =
        m_shell.pickFolder(QStringLiteral("本文を書き出すフォルダを選んでください"),
                           QFileInfo(m_file->text()).absolutePath());
    if (!folder || folder->isEmpty())
        return false;
    const TextExport text = textJob(*folder);
    if (text.from.isValid() && text.to.isValid() && text.from > text.to) {
        say(QStringLiteral("期間の始めの日が終わりの日より後です。"), true);
        return false;
    }
    m_messages->clear();
    m_messages->setVisible(false);
    // An empty range makes the bar a busy indicator, since no steps are reported for a text
    // export.
    m_progress->setRange(0, 0);
    m_stop = std::make_shared<std::atomic_bool>(false);
    QPointer<BookDialog> self(this);
    m_worker = QThread::create([self, text] {
        const TextExportResult result = ExportText(text);
        QMetaObject::invokeMethod(qApp, [self, result, folder = text.outDir] {
            if (self)
                self->textDone(result, folder);
        });
    });
    setRunning(true);
    say(QStringLiteral("本文を書き出しています…"));
    m_worker->start();
    return true;
}

// Reports that arrive after the run has ended are ignored, so they cannot overwrite the final
// status.
void BookDialog::showProgress(int step, int steps, const QString& text) {
    if (!running())
        return;
    m_progress->setRange(0, steps);
    m_progress->setValue(step);
    say(text);
}

void BookDialog::bookDone(const BookResult& result, const QString& pdf) {
    // The result is posted at the very end of the worker's function, so this wait is short; it
    // ensures the thread has finished before it is deleted.
    m_worker->wait();
    m_worker->deleteLater();
    m_worker = nullptr;
    setRunning(false);
    if (!result.ok) {
        say(result.error, true);
    } else {
        say(BookMadeText(result, pdf));
    }
    // Missing characters are listed even when the book was made, so the user can see what will not
    // show in it.
    if (!result.missing.isEmpty()) {
        m_messages->setPlainText(MissingCharactersList(result.missing, QString()));
        m_messages->setVisible(true);
    }
    emit bookFinished(result.ok);
}

void BookDialog::textDone(const TextExportResult& result, const QString& folder) {
    m_worker->wait();
    m_worker->deleteLater();
    m_worker = nullptr;
    setRunning(false);
    if (!result.ok)
        say(result.error, true);
    else
        say(TextExportedText(result, folder));
    if (!result.missing.isEmpty()) {
        // One line per missing photo, built by MissingPhotoText.
        QString list;
        for (const QString& missing : result.missing)
            list += MissingPhotoText(missing) + u'\n';
        m_messages->setPlainText(list);
        m_messages->setVisible(true);
    }
    emit bookFinished(result.ok);
}

// Only raises the flag; the worker notices it and ends through the usual done callback, which
// resets the controls.
void BookDialog::stop() {
    if (m_stop)
        m_stop->store(true);
    say(QStringLiteral("やめています…"));
}

// Blocks until the worker has returned, so closing never leaves a thread running.
void BookDialog::closeEvent(QCloseEvent* event) {
    // A book being made is stopped: Chromium is ended and nothing is left behind.
    if (m_worker) {
        m_stop->store(true);
        m_worker->wait();
    }
    QDialog::closeEvent(event);
}

// Escape and other rejects land here, so the first one only stops the run.
void BookDialog::reject() {
    if (running()) {
        stop(); // Escape stops the book first; a second closes the dialog
        return;
    }
    QDialog::reject();
}
