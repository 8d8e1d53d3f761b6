/*
 * Shows two versions of one diary day side by side and lets the user build one merged entry from
 * them. The constructor computes the per-line differences once with DiffBodies, builds each
 * read-only side with sideOf, and then calls take(Both) so the result fields start filled. Each
 * take runs MergeEntries on the stored versions, refills the three combo boxes through offer and
 * the body editor, and keeps the field conflicts for the note label. result() reads the fields
 * back. Bodies use "\r\n" between lines everywhere except inside the result editor, which uses
 * '\n'.
 */
#include "ui/sync/mergedialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Text shown for an empty value in the side fields and in the combo lists; the item's data stays
// the empty string, so this text is never saved.
const QString none = QStringLiteral("（なし）");

// A photo of "False" counts as no photo, the same as an empty one; result() writes "False" back
// for an empty choice, so the two conversions match each other.
QString photoOf(const QString& photo) {
    return photo.isEmpty() || photo == QLatin1String("False") ? QString() : photo;
}

QString shown(const QString& value) {
    return value.isEmpty() ? none : value;
}

// An empty body gives no lines rather than one empty line, so its heading counts 0 lines and its
// side view stays empty. Only "\r\n" splits, so a lone '\n' stays inside a line: "x\r\ny" gives 2
// lines.
QStringList linesOf(const QString& body) {
    return body.isEmpty() ? QStringList() : body.split(QStringLiteral("\r\n"));
}

// A version's file time and size, by which the user tells the two apart: on a line of their
// own under its name, so that both headings break alike and no figure is cut from its unit.
QString headingOf(const MergeDialog::Version& v, const MergeDialog::Version& other) {
    QString text = v.what + u'\n';
    if (v.modified.isValid()) {
        text += QStringLiteral("最終変更 ") +
                v.modified.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        // The newer or older tag appears only when both times are valid and differ; two equal
        // times, such as both sides of one file, get no tag.
        if (other.modified.isValid() && v.modified != other.modified)
            text += v.modified > other.modified ? QStringLiteral("（新しい方）")
                                                : QStringLiteral("（古い方）");
    }
    const int lines = int(linesOf(v.entry.body).size());
    // The full-width space separates the size from the time only when a time was written before
    // it.
    if (v.modified.isValid())
        text += u'　';
    // The character count is the title's length plus the body's in UTF-16 units, with each "\r\n"
    // counted as two. Title "ab" with body "x\r\ny" gives 2行・6文字.
    text +=
        QStringLiteral("%1行・%2文字").arg(lines).arg(v.entry.title.size() + v.entry.body.size());
    return text;
}

} // namespace

MergeDialog::MergeDialog(const QString& date, const Version& first, const Version& second,
                         QWidget* parent)
    : QDialog(parent)
    , m_date(date)
    , m_first(first)
    , m_second(second) {
    setObjectName(QStringLiteral("MergeDialog"));
    setWindowTitle(QStringLiteral("版をまとめる"));
    setAccessibleName(QStringLiteral("%1 の二つの版をまとめる").arg(date));

    // thisDiffers and otherDiffers hold one flag per line of first's and second's body, telling
    // whether that line is missing from the other version; they are computed once, since the
    // versions never change while the dialog is open.
    const BodyDifference diff = DiffBodies(first.entry.body, second.entry.body);
    auto* sides = new QHBoxLayout;
    sides->addWidget(sideOf(first, diff.thisDiffers, QStringLiteral("This"),
                            QStringLiteral("版 1：") + headingOf(first, second)));
    sides->addWidget(sideOf(second, diff.otherDiffers, QStringLiteral("Other"),
                            QStringLiteral("版 2：") + headingOf(second, first)));

    auto* takes = new QHBoxLayout;
    // Each take button rebuilds every result field through take(), which throws away edits made
    // there. Turning off autoDefault leaves Enter to the save button, which is the default.
    auto button = [this, takes](const QString& name, const QString& text, MergeTake how) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, how] { take(how); });
        takes->addWidget(b);
        return b;
    };
    button(QStringLiteral("MergeTakeThis"), QStringLiteral("版 1 を取る"), MergeTake::This);
    button(QStringLiteral("MergeTakeOther"), QStringLiteral("版 2 を取る"), MergeTake::Other);
    button(QStringLiteral("MergeTakeBoth"), QStringLiteral("両方を合わせる"), MergeTake::Both)
        ->setToolTip(QStringLiteral("版 1 に、版 2 にしかない行をその場所に加えます"));
    takes->addStretch();

    auto* form = new QFormLayout;
    m_title = new QComboBox(this);
    m_title->setObjectName(QStringLiteral("MergeTitle"));
    // The title box is editable so a new title can be typed; result() reads currentText, so typed
    // text counts even if it matches no list item.
    m_title->setEditable(true);
    m_title->setAccessibleName(QStringLiteral("まとめた題名"));
    m_weather = new QComboBox(this);
    m_weather->setObjectName(QStringLiteral("MergeWeather"));
    m_weather->setAccessibleName(QStringLiteral("まとめた天気"));
    m_photo = new QComboBox(this);
    m_photo->setObjectName(QStringLiteral("MergePhoto"));
    m_photo->setAccessibleName(QStringLiteral("まとめた写真"));
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("MergeBody"));
    m_body->setAccessibleName(QStringLiteral("まとめた本文"));
    // Without wrapping, each line on screen is one line of the saved body.
    m_body->setLineWrapMode(QPlainTextEdit::NoWrap);
    form->addRow(QStringLiteral("題名"), m_title);
    form->addRow(QStringLiteral("天気"), m_weather);
    form->addRow(QStringLiteral("写真"), m_photo);
    form->addRow(QStringLiteral("本文"), m_body);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("MergeNote"));
    m_note->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("まとめて保存"), this);
    save->setObjectName(QStringLiteral("MergeSave"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("MergeCancel"));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    // Accepting only closes the dialog; the caller reads result() afterwards.
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(
        QStringLiteral("%1 の日記に二つの版があります。太字の行は、もう一方の版にない行です。")
            .arg(date),
        this);
    heading->setObjectName(QStringLiteral("MergeHeading"));
    heading->setWordWrap(true);
    layout->addWidget(heading);
    // The stretch factors give the two sides three parts of the spare height and the result form
    // two.
    layout->addLayout(sides, 3);
    layout->addLayout(takes);
    auto* resultHeading = new QLabel(QStringLiteral("保存する日記（書き直せます）"), this);
    layout->addWidget(resultHeading);
    layout->addLayout(form, 2);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
    resize(900, 640);

    // Nothing lost unless the user says so: both, to start with.
    take(MergeTake::Both);
}

// Builds one side: a heading spanning both grid columns, four read-only fields and the body view
// with marked lines. name ("This" or "Other") goes into every object name, such as
// "MergeThisTitle".
QWidget* MergeDialog::sideOf(const Version& v, const QList<bool>& differs, const QString& name,
                             const QString& heading) {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("Merge") + name);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* head = new QLabel(heading, box);
    head->setObjectName(QStringLiteral("Merge") + name + QStringLiteral("Heading"));
    head->setWordWrap(true);
    grid->addWidget(head, 0, 0, 1, 2);
    // The lambda captures by reference and is used only within this call, while box, grid and name
    // are still alive.
    auto field = [&](int row, const QString& label, const QString& suffix, const QString& value) {
        grid->addWidget(new QLabel(label, box), row, 0);
        auto* edit = new QLineEdit(value, box);
        edit->setObjectName(QStringLiteral("Merge") + name + suffix);
        edit->setReadOnly(true);
        edit->setAccessibleName(label);
        grid->addWidget(edit, row, 1);
    };
    // The date is the dialog's own date, so it reads the same on both sides.
    field(1, QStringLiteral("日付"), QStringLiteral("Date"), m_date);
    field(2, QStringLiteral("題名"), QStringLiteral("Title"), v.entry.title);
    field(3, QStringLiteral("天気"), QStringLiteral("Weather"), shown(v.entry.weather));
    field(4, QStringLiteral("写真"), QStringLiteral("Photo"), shown(photoOf(v.entry.photo)));

    // A plain text view lays out only the lines it shows, where a rich text one lays out the
    // whole text (and again when its size changes) before it first shows anything. The text
    // goes in in one edit, without undo steps.
    auto* body = new QPlainTextEdit(box);
    body->setObjectName(QStringLiteral("Merge") + name + QStringLiteral("Body"));
    body->setReadOnly(true);
    body->setLineWrapMode(QPlainTextEdit::NoWrap);
    body->setAccessibleName(QStringLiteral("本文（太字はもう一方にない行）"));
    body->document()->setUndoRedoEnabled(false);
    QTextCursor cursor(body->document());
    cursor.beginEditBlock();
    const QStringList lines = linesOf(v.entry.body);
    QTextCharFormat plain;
    QTextCharFormat marked;
    // Bold reads as a mark without colour; the shade helps those who see it.
    marked.setFontWeight(QFont::Bold);
    marked.setBackground(QColor(0xFF, 0xF0, 0xB0));
    // The document starts with one empty block, so a new block is inserted only before the second
    // and later lines: n lines give n blocks. differs.value(i) is false when the list is shorter
    // than the lines, and such lines stay plain.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(lines[i], differs.value(i) ? marked : plain);
    }
    cursor.endEditBlock();
    grid->addWidget(body, 5, 0, 1, 2);
    // The body row takes the side's spare height; the rows above keep their natural size.
    grid->setRowStretch(5, 1);
    return box;
}

// Clears the box, since take runs again on each button, then adds each distinct value in order,
// with shown(value) as its text and the raw value as its data. The current value is added if it is
// missing and then selected. Values {"晴れ", "晴れ", ""} with current "晴れ" give two items, 晴れ and
// （なし）, with the first one selected.
void MergeDialog::offer(QComboBox* box, const QStringList& values, const QString& current) {
    box->clear();
    for (const QString& v : values)
        if (box->findData(v) < 0)
            box->addItem(shown(v), v);
    if (box->findData(current) < 0)
        box->addItem(shown(current), current);
    // current is always in the list by now, so the index is never -1.
    box->setCurrentIndex(box->findData(current));
}

void MergeDialog::take(MergeTake how) {
    const MergedEntry merged = MergeEntries(m_first.entry, m_second.entry, how);
    m_conflicts = merged.conflicts;
    const DiaryEntry& a = m_first.entry;
    const DiaryEntry& b = m_second.entry;
    // Every value either version holds stays in the list, whatever was taken.
    QStringList titles;
    // Empty titles are left out, so the title list only offers （なし） when the merged title itself
    // is empty.
    for (const QString& t : {a.title, b.title})
        if (!t.isEmpty())
            titles.append(t);
    offer(m_title, titles, merged.entry.title);
    // When the merged title is empty, offer leaves the placeholder text in the edit line. Setting
    // the edit text restores the raw title, which currentText then returns.
    m_title->setEditText(merged.entry.title);
    // Weather and photo lists always include the empty value, so "none" can be picked even when
    // both versions fill the field in.
    offer(m_weather, {a.weather, b.weather, QString()}, merged.entry.weather);
    // Photos are compared in their photoOf form, so "False" and empty become one item.
    offer(m_photo, {photoOf(a.photo), photoOf(b.photo), QString()}, photoOf(merged.entry.photo));
    // The editor separates lines with '\n'; result() turns them back into "\r\n".
    m_body->setPlainText(merged.entry.body.split(QStringLiteral("\r\n")).join(u'\n'));

    QStringList open;
    // Each conflict is named by its field; any field that is neither Title nor Weather is named as
    // the photo. No conflicts clear the note.
    for (const FieldConflict& c : std::as_const(m_conflicts))
        open.append(c.field == MergeField::Title     ? QStringLiteral("題名")
                    : c.field == MergeField::Weather ? QStringLiteral("天気")
                                                     : QStringLiteral("写真"));
    m_note->setText(open.isEmpty()
                        ? QString()
                        : QStringLiteral("二つの版で違う%1は、版 1 のものにしてあります。"
                                         "一覧から選べます。")
                              .arg(open.join(u'・')));
}

DiaryEntry MergeDialog::result() const {
    DiaryEntry e;
    // The date comes from the constructor, never from either version's entry.
    e.date = m_date;
    e.title = m_title->currentText();
    // Weather and photo come from the item data, so the （なし） text is never saved.
    e.weather = m_weather->currentData().toString();
    const QString photo = m_photo->currentData().toString();
    e.photo = photo.isEmpty() ? QStringLiteral("False") : photo;
    const QString body = m_body->toPlainText();
    // An empty editor gives an empty body: splitting gives one empty string, and joining it gives
    // nothing.
    e.body = body.split(u'\n').join(QStringLiteral("\r\n"));
    return e;
}
