#pragma once

#include "platform/prompts.h"

#include <QMessageBox>
#include <QPointer>
#include <memory>

class QInputDialog;
class QWidget;

// Message and input boxes on the desktop, with Japanese button texts of their own so they
// read the same whether or not Qt's translation is installed.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr);

    // The window the boxes are centred on and modal to; may change once it exists.
    void setParentWidget(QWidget* parent);

    Button message(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                   Button defaultButton) override;
    QString input(const QString& prompt, const QString& caption, const QString& preset,
                  std::optional<QPoint> position = std::nullopt) override;
    void notify(const QString& text, const QString& caption, Icon icon) override;

private:
    QPointer<QWidget> m_parent;
};

// The box message() shows, ready to exec(); kept apart so its parts can be checked.
std::unique_ptr<QMessageBox> makeMessageBox(const QString& text, const QString& caption,
                                            Prompts::Icon icon, Prompts::Buttons buttons,
                                            Prompts::Button defaultButton,
                                            QWidget* parent = nullptr);
// The answer for the button a box was closed with.
Prompts::Button answerOf(QMessageBox::StandardButton button, Prompts::Buttons buttons);

// The dialog input() shows; position is its top left corner in twips.
std::unique_ptr<QInputDialog> makeInputDialog(const QString& prompt, const QString& caption,
                                              const QString& preset, std::optional<QPoint> position,
                                              QWidget* parent = nullptr);
