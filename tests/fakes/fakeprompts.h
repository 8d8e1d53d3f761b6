#pragma once

#include "platform/prompts.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

// Records every box and answers from a script. A box the script did not expect
// fails the test (and is answered with the default button, or "" for an input box).
class FakePrompts : public Prompts {
public:
    struct Box {
        QString text, caption;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        Button defaultButton = Button::Ok;
        bool isInput = false;
        QString preset;
        std::optional<QPoint> position;
        bool waits = true; // false for a notice that leaves the keyboard where it is
    };

    void answer(Button button) { m_answers.append({button, {}}); }
    // Runs while a question is open, before its scripted answer is given: what happens
    // meanwhile (a signal, space freed on the disk).
    std::function<void()> whileAsking;
    void answerInput(const QString& text) { m_answers.append({Button::Ok, text}); }

    Button message(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                   Button defaultButton) override {
        m_boxes.append({text, caption, icon, buttons, defaultButton, false, {}, {}});
        if (buttons == Buttons::Ok)
            return Button::Ok; // an OK-only notice needs no scripted answer
        if (whileAsking)
            whileAsking();
        if (m_answers.isEmpty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            // A retry offered again and again would hold the test for ever.
            return buttons == Buttons::RetryQuit || buttons == Buttons::RetryChooseCreateQuit
                       ? Button::Quit
                       : defaultButton;
        }
        return m_answers.takeFirst().button;
    }

    void notify(const QString& text, const QString& caption, Icon icon) override {
        Box box{text, caption, icon, Buttons::Ok, Button::Ok, false, {}, {}};
        box.waits = false;
        m_boxes.append(box);
    }

    QString input(const QString& prompt, const QString& caption, const QString& preset,
                  std::optional<QPoint> position) override {
        m_boxes.append(
            {prompt, caption, Icon::None, Buttons::Ok, Button::Ok, true, preset, position});
        if (m_answers.isEmpty()) {
            ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
            return {};
        }
        return m_answers.takeFirst().text;
    }

    const QList<Box>& boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }
    bool scriptUsedUp() const { return m_answers.isEmpty(); }

private:
    struct Answer {
        Button button;
        QString text;
    };
    QList<Box> m_boxes;
    QList<Answer> m_answers;
};
