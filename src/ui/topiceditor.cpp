/*
 * Implements the dialog that gathers one topic entry: a topic name plus a text, a file or a web
 * address, with the chosen tab deciding which. The body field's tooltip serves as hidden storage
 * for the item's target (a path or an address), and its visible text holds the display name or the
 * text itself. A caller may prefill the dialog with fillFrom and set a refusal check;
 * RegisterTopic then validates the fields, asks for a display name when no target has been taken
 * yet, consults the refusal check, stores the registration and accepts. The browse methods set the
 * target and the name directly, so no name prompt follows.
 */
#include "ui/topiceditor.h"

#include "base/textfile.h"
#include "base/twips.h"
#include "platform/pickers.h"
#include "platform/prompts.h"
#include "ui/designcontrols.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

using namespace design;

namespace {

constexpr int wideBody = 4335;   // the text tab has no browse button beside the field
constexpr int narrowBody = 4095; // room for "..."

// A picked file's name without its extension: the last four characters go whatever the
// extension's length ("report.html" gives "report.").
QString withoutLastFour(const QString& title) {
    // A title shorter than four characters gives an empty string: "ab" has size 2, and 2 − 4 is
    // clamped to 0.
    return title.left(std::max<qsizetype>(0, title.size() - 4));
}

} // namespace

TopicEditor::TopicEditor(QWidget* owner, Mode mode, Prompts& prompts, Shell& shell,
                         const QString& programDir, const QString& favoritesDir)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_mode(mode)
    , m_prompts(prompts)
    , m_shell(shell)
    , m_programDir(programDir)
    , m_favoritesDir(favoritesDir) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("小ネタの登録"));
    setFont(design::font(9));
    // The fixed size is given in the same placement units as the controls and converted to pixels
    // once.
    setFixedSize(twips::toPixelRect(0, 0, 4575, 1980).size());

    m_tabs = place(new QTabBar(this), QStringLiteral("TabStrip1"), 120, 60, 4335, 330);
    m_tabs->addTab(QStringLiteral("テキスト"));
    m_tabs->addTab(QStringLiteral("ファイル"));
    m_tabs->addTab(QStringLiteral("URL"));
    m_tabs->setExpanding(false);
    m_topicLabel =
        label(this, QStringLiteral("Label1"), 120, 450, 2000, 210, QStringLiteral("トピック名"));
    m_topicEdit = place(new QLineEdit(this), QStringLiteral("Text1"), 120, 660, 4335, 285);
    m_bodyLabel =
        label(this, QStringLiteral("Label2"), 120, 990, 2000, 210, QStringLiteral("本文"));
    // The body starts wide with the browse button hidden, set here by hand: the tabs are added
    // before currentChanged is connected, so tabChanged does not run for the first tab.
    m_bodyEdit = place(new QLineEdit(this), QStringLiteral("Text2"), 120, 1200, wideBody, 285);
    m_browse =
        button(this, QStringLiteral("Command3"), 4230, 1200, 225, 285, QStringLiteral("..."));
    m_browse->hide();
    m_register =
        button(this, QStringLiteral("Command1"), 2160, 1560, 1080, 315, QStringLiteral("登録"));
    m_cancel =
        button(this, QStringLiteral("Command2"), 3375, 1560, 1080, 315, QStringLiteral("取消"));
    // Enter in either field presses 登録.
    m_register->setDefault(true);

    connect(m_tabs, &QTabBar::currentChanged, this, &TopicEditor::tabChanged);
    connect(m_register, &QPushButton::clicked, this, &TopicEditor::RegisterTopic);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, &TopicEditor::BrowseTarget);
}

QString TopicEditor::itemTarget() const {
    return m_bodyEdit->toolTip();
}

void TopicEditor::setItemTarget(const QString& target) {
    m_bodyEdit->setToolTip(target);
}

void TopicEditor::fillFrom(const TopicNode& item, const QString& topicName,
                           const QString& groupText) {
    m_source = item;
    m_topicEdit->setText(topicName);
    // A text item shows its text in the body field; a file or web-address item shows its target
    // there. The target is then cleared, so 登録 treats that field as the target and asks for a name
    // again.
    m_bodyEdit->setText(item.kind() == TopicNodeKind::TextItem ? item.text : item.target);
    setItemTarget({});
    switch (item.kind()) {
    case TopicNodeKind::FileItem:
        selectTab(FileTab);
        break;
    case TopicNodeKind::UrlItem:
        selectTab(UrlTab);
        break;
    default:
        selectTab(TextTab);
        break;
    }
    setWindowTitle(groupText);
}

void TopicEditor::selectTab(int tab) {
    // setCurrentIndex emits nothing when the index is unchanged, so the handler is called directly
    // to resize the field and set the browse button anyway.
    if (m_tabs->currentIndex() == tab)
        tabChanged(tab); // the tab handler runs also when the tab stays
    else
        m_tabs->setCurrentIndex(tab);
}

void TopicEditor::tabChanged(int tab) {
    const bool browses = tab != TextTab;
    // Only the width changes: narrower on the file and URL tabs so the "..." button fits beside
    // the field.
    m_bodyEdit->resize(twips::toPixels(browses ? narrowBody : wideBody), m_bodyEdit->height());
    m_browse->setVisible(browses);
    if (tab == UrlTab && m_bodyEdit->text().isEmpty())
        m_bodyEdit->setText(QStringLiteral("http://"));
}

void TopicEditor::RegisterTopic() {
    // Both fields are checked before any name is asked for, so the prompt never comes up for an
    // empty entry.
    if (m_topicEdit->text().isEmpty() || m_bodyEdit->text().isEmpty()) {
        m_prompts.exclamation(
            QStringLiteral("未入力項目があります。\nちゃんと入力してくださいね！！"),
            QStringLiteral("注意"));
        return;
    }
    const int tab = m_tabs->currentIndex();
    // A target already taken, for example by "...", skips the prompt: the body then already holds
    // the display name.
    const bool naming = tab != TextTab && itemTarget().isEmpty();
    if (naming) {
        // The name shown in the trees is asked for once the target is known: what the body
        // field holds, or what "..." took. Changing or adding from a file or web-address
        // item offers that item's name, and its target stays unless the user typed another.
        const bool fromItem =
            m_mode != Mode::New && m_source && m_source->kind() != TopicNodeKind::TextItem;
        setItemTarget(m_bodyEdit->text());
        if (fromItem)
            m_bodyEdit->setText(m_source->text);
        const QRect frame = frameGeometry();
        // QRect::bottom is one pixel above the true bottom edge, hence the +1; the prompt is
        // placed at the dialog's lower-left corner in placement units.
        const QPoint corner(twips::fromPixels(frame.left()), twips::fromPixels(frame.bottom() + 1));
        const QString name =
            m_prompts.input(QStringLiteral("小ネタに表示する名前を入力してください"),
                            QStringLiteral("タイトルの入力"), m_bodyEdit->text(), corner);
        // An empty answer puts the target back into the body and clears it, leaving the dialog as
        // it was before 登録.
        if (name.isEmpty()) {
            m_bodyEdit->setText(itemTarget());
            setItemTarget({});
            return;
        }
        m_bodyEdit->setText(name);
    }
    TopicItem item;
    item.image = tab == FileTab  ? TopicImage::File
                 : tab == UrlTab ? TopicImage::Url
                                 : TopicImage::Text;
    item.text = m_bodyEdit->text();
    // A text item keeps no target; its whole content is in text.
    if (tab != TextTab)
        item.target = itemTarget();
    const Registration registration{m_topicEdit->text(), item};
    if (m_refusal) {
        // A non-empty reason from the caller's check blocks registration, and the dialog stays
        // open.
        if (const QString reason = m_refusal(registration); !reason.isEmpty()) {
            m_prompts.exclamation(reason, QStringLiteral("注意"));
            if (naming) { // back to the target, as before the name was asked
                m_bodyEdit->setText(itemTarget());
                setItemTarget({});
            }
            return;
        }
    }
    // The registration is stored before accept, so it can be read once exec returns.
    m_registration = registration;
    accept();
}

void TopicEditor::BrowseTarget() {
    // The target is cleared first, so a file dialog that returns nothing leaves no old target
    // behind, and 登録 will ask for a name again.
    setItemTarget({});
    if (m_tabs->currentIndex() == FileTab)
        browseFile();
    else if (m_tabs->currentIndex() == UrlTab)
        browseUrl();
}

void TopicEditor::browseFile() {
    FileDialogInfo info;
    info.DialogTitle = QStringLiteral("ファイルを選択して下さい。");
    // "All files" lists every file, also names without a dot.
    info.Filter = QStringLiteral("全てのファイル(*.*)|*");
    info.FilterIndex = 1;
    info.Flags = 4;
    info.InitDir = m_programDir;
    info = OpenFileDialog(m_shell, this, info);
    // A zero Result takes nothing, and the fields keep their text.
    if (info.Result == 0)
        return;
    setItemTarget(info.FilePath);
    // The full path becomes the target and the file's title, shortened, becomes the display name,
    // so 登録 asks for no name.
    m_bodyEdit->setText(withoutLastFour(info.FileTitle));
}

void TopicEditor::browseUrl() {
    FileDialogInfo info;
    info.DefaultExt = QStringLiteral("url");
    info.DialogTitle = QStringLiteral("ファイルを選択して下さい。");
    info.Filter = QStringLiteral("インターネットアドレス|*.url");
    info.FilterIndex = 1;
    info.Flags = 4;
    info.InitDir = m_favoritesDir;
    info = OpenFileDialog(m_shell, this, info);
    if (info.Result == 0)
        return;
    // A pick not ending in "url" (the check is case-sensitive) puts its title into both the name
    // and the target.
    if (!info.FilePath.endsWith(QLatin1String("url"))) {
        m_bodyEdit->setText(info.FileTitle);
        setItemTarget(info.FileTitle);
        return;
    }
    // An Internet shortcut names its address on a line "URL=...".
    if (const auto lines = textfile::readLines(info.FilePath)) {
        for (const QString& line : *lines) {
            const QString trimmed = line.trimmed();
            // The first trimmed line starting with "URL=" wins; mid(4) drops those four characters
            // and keeps the address.
            if (trimmed.startsWith(QLatin1String("URL="))) {
                setItemTarget(trimmed.mid(4));
                break;
            }
        }
    }
    m_bodyEdit->setText(withoutLastFour(info.FileTitle));
}
