#pragma once

#include <QPoint>
#include <QString>
#include <optional>

// Every message and input box of the program goes through this seam, so tests can
// record each box and answer it from a script.
class Prompts {
public:
    enum class Icon { None, Stop, Exclamation, Question, Information };
    // RetryChooseCreateQuit: a folder that is missing, looked for again (再試行), another
    // chosen (別のフォルダ), made (作成) or the program ended (終了).
    enum class Buttons { Ok, YesNo, RetryQuit, RetryChooseCreateQuit };
    enum class Button { Ok, Yes, No, Retry, Quit, Choose, Create };

    virtual ~Prompts() = default;

    // A box without a caption shows the program's title.
    virtual Button message(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                           Button defaultButton) = 0;
    // Returns the text entered, or "" when cancelled. position is the box's top left
    // corner on the screen, in twips.
    virtual QString input(const QString& prompt, const QString& caption, const QString& preset,
                          std::optional<QPoint> position = std::nullopt) = 0;
    // A box that waits for nobody: shown beside the window while the keyboard stays where it
    // is, for what goes wrong while the user types (a draft that cannot be written). The user
    // closes it when read.
    virtual void notify(const QString& text, const QString& caption, Icon icon) = 0;

    // The combinations the program uses.
    Button notice(const QString& text, const QString& caption) {
        return message(text, caption, Icon::None, Buttons::Ok, Button::Ok);
    }
    Button stop(const QString& text, const QString& caption) {
        return message(text, caption, Icon::Stop, Buttons::Ok, Button::Ok);
    }
    Button exclamation(const QString& text, const QString& caption) {
        return message(text, caption, Icon::Exclamation, Buttons::Ok, Button::Ok);
    }
    bool ask(const QString& text, const QString& caption) {
        return message(text, caption, Icon::Question, Buttons::YesNo, Button::Yes) == Button::Yes;
    }
    // The overwrite question of the calendar and frame pages: No is preselected.
    bool askOverwrite(const QString& text, const QString& caption) {
        return message(text, caption, Icon::Information, Buttons::YesNo, Button::No) == Button::Yes;
    }
};

// The title every box without a caption of its own shows.
inline QString captionOrTitle(const QString& caption) {
    return caption.isEmpty() ? QStringLiteral("Zeruriru4") : caption;
}
