/*
 * Implements Prompts with Qt dialogs. makeMessageBox builds a QMessageBox for one of the four
 * button sets, gives each standard button a Japanese text and chooses which button Esc and the
 * default stand for. answerOf maps the standard button that closed the box back to a
 * Prompts::Button of the same set. message joins the two around a modal exec(), notify shows the
 * same box without blocking and lets it delete itself, and input runs a text dialog that can be
 * placed by twips. Boxes are parented to the widget held in a QPointer, which reads as null once
 * that widget is destroyed.
 */
#include "platform/qtprompts.h"

#include "base/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>

using namespace Qt::StringLiterals;

namespace {

// Each Prompts icon maps onto one QMessageBox icon; the return after the switch covers only a
// value outside the enum.
QMessageBox::Icon boxIcon(Prompts::Icon icon) {
    switch (icon) {
    case Prompts::Icon::None:
        return QMessageBox::NoIcon;
    case Prompts::Icon::Stop:
        return QMessageBox::Critical;
    case Prompts::Icon::Exclamation:
        return QMessageBox::Warning;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const QString& text, const QString& caption,
                                            Prompts::Icon icon, Prompts::Buttons buttons,
                                            Prompts::Button defaultButton, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(captionOrTitle(caption));
    // Plain text: a message quoting a file name with "<" must not turn into markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setIcon(boxIcon(icon));
    if (buttons == Prompts::Buttons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->button(QMessageBox::Yes)->setText(u"はい"_s);
        box->button(QMessageBox::No)->setText(u"いいえ"_s);
        // Closing the window or Esc answers No, never Yes.
        box->setEscapeButton(QMessageBox::No);
        // Any default other than No, Ok included, makes Yes the default.
        box->setDefaultButton(defaultButton == Prompts::Button::No ? QMessageBox::No
                                                                   : QMessageBox::Yes);
    } else if (buttons == Prompts::Buttons::RetryQuit) {
        // Close carries 終了 so that answerOf can tell the quit answer apart from Retry.
        box->setStandardButtons(QMessageBox::Retry | QMessageBox::Close);
        box->button(QMessageBox::Retry)->setText(u"再試行"_s);
        box->button(QMessageBox::Close)->setText(u"終了"_s);
        // Only the button ends the program: Esc and the window's close box try again.
        box->setEscapeButton(QMessageBox::Retry);
        box->setDefaultButton(defaultButton == Prompts::Button::Quit ? QMessageBox::Close
                                                                     : QMessageBox::Retry);
    } else if (buttons == Prompts::Buttons::RetryChooseCreateQuit) {
        // Open and Apply are used only because they are distinct standard buttons for 別のフォルダ and
        // 作成; answerOf maps them back to Choose and Create.
        box->setStandardButtons(QMessageBox::Retry | QMessageBox::Open | QMessageBox::Apply |
                                QMessageBox::Close);
        box->button(QMessageBox::Retry)->setText(u"再試行"_s);
        box->button(QMessageBox::Open)->setText(u"別のフォルダ…"_s);
        box->button(QMessageBox::Apply)->setText(u"作成"_s);
        box->button(QMessageBox::Close)->setText(u"終了"_s);
        // Esc and the window's close box look again: nothing is made or ended by a slip.
        box->setEscapeButton(QMessageBox::Retry);
        // defaultButton is not read for this set: Retry is the default whatever the caller asks.
        box->setDefaultButton(QMessageBox::Retry);
    } else {
        // Reached for Buttons::Ok, the one set not handled above: a single OK that is both default
        // and escape.
        box->setStandardButtons(QMessageBox::Ok);
        box->button(QMessageBox::Ok)->setText(u"OK"_s);
        box->setEscapeButton(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
    }
    return box;
}

Prompts::Button answerOf(QMessageBox::StandardButton button, Prompts::Buttons buttons) {
    // An OK box answers Ok whatever closed it.
    if (buttons == Prompts::Buttons::Ok)
        return Prompts::Button::Ok;
    // Anything but Close counts as Retry, including Esc, which presses the Retry escape button.
    if (buttons == Prompts::Buttons::RetryQuit)
        return button == QMessageBox::Close ? Prompts::Button::Quit : Prompts::Button::Retry;
    if (buttons == Prompts::Buttons::RetryChooseCreateQuit) {
        switch (button) {
        case QMessageBox::Open:
            return Prompts::Button::Choose;
        case QMessageBox::Apply:
            return Prompts::Button::Create;
        case QMessageBox::Close:
            return Prompts::Button::Quit;
        default:
            return Prompts::Button::Retry;
        }
    }
    // Only YesNo gets here; Esc presses No, so a dismissed box answers No.
    return button == QMessageBox::Yes ? Prompts::Button::Yes : Prompts::Button::No;
}

std::unique_ptr<QInputDialog> makeInputDialog(const QString& prompt, const QString& caption,
                                              const QString& preset, std::optional<QPoint> position,
                                              QWidget* parent) {
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(captionOrTitle(caption));
    dialog->setLabelText(prompt);
    dialog->setTextValue(preset);
    dialog->setOkButtonText(u"OK"_s);
    dialog->setCancelButtonText(u"キャンセル"_s);
    // Without a position Qt places the dialog itself; with one, each coordinate is converted from
    // twips to pixels.
    if (position)
        dialog->move(twips::toPixels(position->x()), twips::toPixels(position->y()));
    return dialog;
}

QtPrompts::QtPrompts(QWidget* parent)
    : m_parent(parent) {}

void QtPrompts::setParentWidget(QWidget* parent) {
    m_parent = parent;
}

Prompts::Button QtPrompts::message(const QString& text, const QString& caption, Icon icon,
                                   Buttons buttons, Button defaultButton) {
    const auto box = makeMessageBox(text, caption, icon, buttons, defaultButton, m_parent);
    // exec() returns the standard button that closed the box; Esc and the close box press the
    // escape button set in makeMessageBox, so they arrive here as that button.
    const auto pressed = QMessageBox::StandardButton(box->exec());
    return answerOf(pressed, buttons);
}

void QtPrompts::notify(const QString& text, const QString& caption, Icon icon) {
    // release() hands the box to Qt: WA_DeleteOnClose frees it when the user closes it, so notify
    // returns at once and owns nothing afterwards.
    QMessageBox* box =
        makeMessageBox(text, caption, icon, Buttons::Ok, Button::Ok, m_parent).release();
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    // The keys being typed go on into the field that has them, never to the box's OK; where
    // the desktop activates every window shown, the typing window is made active again.
    QPointer<QWidget> typing = QApplication::focusWidget();
    box->show();
    // Checked because the widget that had focus may have been destroyed while the box was shown;
    // the QPointer then reads as null.
    if (typing) {
        typing->activateWindow();
        typing->setFocus(Qt::OtherFocusReason);
    }
}

QString QtPrompts::input(const QString& prompt, const QString& caption, const QString& preset,
                         std::optional<QPoint> position) {
    const auto dialog = makeInputDialog(prompt, caption, preset, position, m_parent);
    // A cancel and an accepted empty entry both give an empty string.
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->textValue();
}
