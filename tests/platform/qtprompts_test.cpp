/*
 * Tests QtPrompts and its builders against real Qt widgets, so a QApplication must exist. The
 * boxes that makeMessageBox and makeInputDialog build are inspected without being shown. message,
 * input and notify are driven through their real event loops. Because exec() blocks,
 * whenModalShown is called before the prompt and acts from a timer inside the dialog's own loop
 * once the dialog is visible.
 */
#include "platform/qtprompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Icon = Prompts::Icon;
using Buttons = Prompts::Buttons;
using Button = Prompts::Button;

namespace {

// Runs act on the next modal window once it is up, from inside its exec() loop.
void whenModalShown(std::function<void(QWidget*)> act) {
    // The timer has no parent and is started before the dialog exists. It fires every 5 ms until
    // it finds a visible modal widget, then deletes itself.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal widget that is registered but not yet visible is passed over, so that clicks and
        // keys reach a shown window.
        if (!modal || !modal->isVisible())
            return;
        // Stopping before acting keeps a slow action, or a dialog opened by the action, from
        // triggering the timer again.
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

// The combinations the program uses, with what the box must show.
TEST(QtPrompts, MessageBoxesShowEachCombination) {
    // Each row maps a Prompts icon, button set and default to the QMessageBox values the box must
    // carry. An empty caption gives the program name as the title.
    struct Row {
        const char* name;
        QString caption;
        Icon icon;
        Buttons buttons;
        Button defaultButton;
        QMessageBox::Icon wantIcon;
        QMessageBox::StandardButtons wantButtons;
        QMessageBox::StandardButton wantDefault;
        QString wantTitle;
    };
    const auto yesNo = QMessageBox::Yes | QMessageBox::No;
    const QList<Row> rows = {
        {"notice", u"情報"_s, Icon::None, Buttons::Ok, Button::Ok, QMessageBox::NoIcon,
         QMessageBox::Ok, QMessageBox::Ok, u"情報"_s},
        {"notice without caption", u""_s, Icon::None, Buttons::Ok, Button::Ok, QMessageBox::NoIcon,
         QMessageBox::Ok, QMessageBox::Ok, u"Zeruriru4"_s},
        {"refusal", u"警告"_s, Icon::Stop, Buttons::Ok, Button::Ok, QMessageBox::Critical,
         QMessageBox::Ok, QMessageBox::Ok, u"警告"_s},
        {"missing folder", u"注意"_s, Icon::Exclamation, Buttons::Ok, Button::Ok,
         QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, u"注意"_s},
        {"question", u"確認"_s, Icon::Question, Buttons::YesNo, Button::Yes, QMessageBox::Question,
         yesNo, QMessageBox::Yes, u"確認"_s},
        {"overwrite question", u"上書きの確認"_s, Icon::Information, Buttons::YesNo, Button::No,
         QMessageBox::Information, yesNo, QMessageBox::No, u"上書きの確認"_s},
        {"retry or quit", u"注意！！"_s, Icon::Stop, Buttons::RetryQuit, Button::Retry,
         QMessageBox::Critical, QMessageBox::Retry | QMessageBox::Close, QMessageBox::Retry,
         u"注意！！"_s},
        {"missing diary folder", u"注意！！"_s, Icon::Exclamation, Buttons::RetryChooseCreateQuit,
         Button::Retry, QMessageBox::Warning,
         QMessageBox::Retry | QMessageBox::Open | QMessageBox::Apply | QMessageBox::Close,
         QMessageBox::Retry, u"注意！！"_s},
    };
    const QString text = u"カレンダーを出力しますか?\n<b>2002/06</b>"_s;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The box is built but never shown, so its properties can be read without an event loop.
        const auto box =
            makeMessageBox(text, row.caption, row.icon, row.buttons, row.defaultButton);
        EXPECT_EQ(box->windowTitle(), row.wantTitle);
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->textFormat(), Qt::PlainText); // "<b>" shows as typed
        EXPECT_EQ(box->icon(), row.wantIcon);
        EXPECT_EQ(box->standardButtons(), row.wantButtons);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->standardButton(box->defaultButton()), row.wantDefault);
        // Yes/No boxes carry Japanese labels, and Esc acts as No. The four-choice set reuses the
        // Retry, Open, Apply and Close standard buttons under its own labels. Both Retry sets put
        // Esc on Retry.
        if (row.buttons == Buttons::YesNo) {
            EXPECT_EQ(box->button(QMessageBox::Yes)->text(), u"はい"_s);
            EXPECT_EQ(box->button(QMessageBox::No)->text(), u"いいえ"_s);
            EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
        } else if (row.buttons == Buttons::RetryChooseCreateQuit) {
            EXPECT_EQ(box->button(QMessageBox::Retry)->text(), u"再試行"_s);
            EXPECT_EQ(box->button(QMessageBox::Open)->text(), u"別のフォルダ…"_s);
            EXPECT_EQ(box->button(QMessageBox::Apply)->text(), u"作成"_s);
            EXPECT_EQ(box->button(QMessageBox::Close)->text(), u"終了"_s);
            EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Retry));
        } else if (row.buttons == Buttons::RetryQuit) {
            EXPECT_EQ(box->button(QMessageBox::Retry)->text(), u"再試行"_s);
            EXPECT_EQ(box->button(QMessageBox::Close)->text(), u"終了"_s);
            // Only the button ends: what is unwritten is never dropped by Esc.
            EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Retry));
        } else {
            EXPECT_EQ(box->button(QMessageBox::Ok)->text(), u"OK"_s);
        }
    }
}

// Through the real exec(): the button pressed, Enter on the default, Esc, are answered.
TEST(QtPrompts, MessageAnswersTheButtonPressed) {
    // Each row presses a button or key on the shown box and gives what message must return. Close
    // maps to Quit, Open to Choose and Apply to Create. Esc gives No, Ok or Retry depending on the
    // button set.
    struct Row {
        const char* name;
        Buttons buttons;
        Button defaultButton;
        std::function<void(QMessageBox*)> press;
        Button want;
    };
    // click and key build the per-row actions, so one table can mix button clicks with keystrokes.
    const auto click = [](QMessageBox::StandardButton which) {
        return [which](QMessageBox* box) { box->button(which)->click(); };
    };
    const auto key = [](Qt::Key k) { return [k](QMessageBox* box) { QTest::keyClick(box, k); }; };
    const QList<Row> rows = {
        {"yes", Buttons::YesNo, Button::Yes, click(QMessageBox::Yes), Button::Yes},
        {"no", Buttons::YesNo, Button::Yes, click(QMessageBox::No), Button::No},
        {"enter takes Yes by default", Buttons::YesNo, Button::Yes, key(Qt::Key_Return),
         Button::Yes},
        {"enter takes the preselected No", Buttons::YesNo, Button::No, key(Qt::Key_Return),
         Button::No},
        {"escape says no", Buttons::YesNo, Button::Yes, key(Qt::Key_Escape), Button::No},
        {"ok", Buttons::Ok, Button::Ok, click(QMessageBox::Ok), Button::Ok},
        {"escape on a notice", Buttons::Ok, Button::Ok, key(Qt::Key_Escape), Button::Ok},
        {"retry", Buttons::RetryQuit, Button::Retry, click(QMessageBox::Retry), Button::Retry},
        {"quit", Buttons::RetryQuit, Button::Retry, click(QMessageBox::Close), Button::Quit},
        {"enter retries", Buttons::RetryQuit, Button::Retry, key(Qt::Key_Return), Button::Retry},
        {"escape retries", Buttons::RetryQuit, Button::Retry, key(Qt::Key_Escape), Button::Retry},
        {"look again", Buttons::RetryChooseCreateQuit, Button::Retry, click(QMessageBox::Retry),
         Button::Retry},
        {"choose another", Buttons::RetryChooseCreateQuit, Button::Retry, click(QMessageBox::Open),
         Button::Choose},
        {"create", Buttons::RetryChooseCreateQuit, Button::Retry, click(QMessageBox::Apply),
         Button::Create},
        {"end", Buttons::RetryChooseCreateQuit, Button::Retry, click(QMessageBox::Close),
         Button::Quit},
        {"escape looks again", Buttons::RetryChooseCreateQuit, Button::Retry, key(Qt::Key_Escape),
         Button::Retry},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtPrompts prompts;
        // The lambda captures row by reference. It runs inside message's modal loop, before
        // message returns and the loop moves on to the next row.
        whenModalShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // A failing ASSERT here returns from the lambda only. The box then stays open and the
            // test waits on it.
            ASSERT_NE(box, nullptr);
            row.press(box);
        });
        EXPECT_EQ(prompts.message(u"上書きしますか?"_s, u""_s, Icon::Question, row.buttons,
                                  row.defaultButton),
                  row.want);
    }
}

// With a position, the title, label, preset text and Japanese button labels are set as given.
// Without one, the title falls back to the program name and Qt places the dialog itself.
TEST(QtPrompts, InputDialogShowsPromptPresetAndPosition) {
    const auto placed = makeInputDialog(u"フレームのタイトルを入力してください"_s, u"入力"_s,
                                        u"日記"_s, QPoint(1500, 3015));
    EXPECT_EQ(placed->windowTitle(), u"入力"_s);
    EXPECT_EQ(placed->labelText(), u"フレームのタイトルを入力してください"_s);
    EXPECT_EQ(placed->textValue(), u"日記"_s);
    EXPECT_EQ(placed->inputMode(), QInputDialog::TextInput);
    EXPECT_EQ(placed->okButtonText(), u"OK"_s);
    EXPECT_EQ(placed->cancelButtonText(), u"キャンセル"_s);
    // The requested point is not kept as given; the test pins the position makeInputDialog derives
    // from (1500, 3015).
    EXPECT_EQ(placed->pos(), QPoint(100, 201));

    const auto centred = makeInputDialog(u"?"_s, u""_s, u""_s, std::nullopt);
    EXPECT_EQ(centred->windowTitle(), u"Zeruriru4"_s);
    EXPECT_FALSE(centred->testAttribute(Qt::WA_Moved)); // placed by Qt, beside its parent
}

// Accepting returns the edited text in place of the preset. Esc cancels and returns an empty
// string.
TEST(QtPrompts, InputReturnsTheTextOrNothingWhenCancelled) {
    QtPrompts prompts;
    whenModalShown([](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(u"旅行記"_s);
        qobject_cast<QDialog*>(modal)->accept();
    });
    EXPECT_EQ(prompts.input(u"題"_s, u""_s, u"日記"_s), u"旅行記"_s);

    whenModalShown([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(prompts.input(u"題"_s, u""_s, u"日記"_s), u""_s);
}

} // namespace

// A notice waits for nobody: it shows beside the window, and the keys typed meanwhile go on
// into the field that had them, a space included, not to the notice's OK.
TEST(QtPrompts, ANoticeLeavesTheKeyboardWhereItWas) {
    // notify is modeless: no modal widget becomes active, and the field keeps focus. Typing goes
    // on into the field, including the space, which would press a focused OK button. The notice is
    // a child of the window, found with findChild, and after closing it is gone within 50 ms.
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    // Focus arrives through the event loop after show, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }));
    QtPrompts prompts(&window);
    prompts.notify(u"下書きを保存できませんでした。"_s, u"注意！！"_s, Icon::Stop);
    // Gives the notice time to show and any focus change to happen before focus is checked.
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(QApplication::focusWidget(), u"a b"_s);
    EXPECT_EQ(field->text(), u"a b"_s);
    QMessageBox* notice = window.findChild<QMessageBox*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), u"下書きを保存できませんでした。"_s);
    EXPECT_EQ(notice->windowTitle(), u"注意！！"_s);
    EXPECT_EQ(notice->icon(), QMessageBox::Critical);
    notice->close(); // closed when read, and gone
    QTest::qWait(50);
    EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
}
