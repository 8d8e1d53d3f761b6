#pragma once

#include <QObject>
#include <array>

class ClickLabel;
class QWidget;

// The commands above the editor, left to right save, read, image, view, settings, search,
// look back,
// each an icon on a square that lights while the pointer is over it.
class Toolbar : public QObject {
    Q_OBJECT
public:
    enum Command {
        Save = 0,
        Read = 1,
        View = 2,
        Image = 3,
        Settings = 4,
        Search = 5,
        LookBack = 6
    };
    static constexpr int count = 7;

    explicit Toolbar(QWidget* window);

    // Lights command i alone.
    void light(int command);
    // Lights command i without touching the others.
    void addLight(int command);
    bool isLit(int command) const;
    // The pointer is over command i; openPanelCommand is the command whose panel is shown
    // (-1 for none), which stays lit instead.
    void hover(int command, int openPanelCommand);
    void resetHover();
    QList<QWidget*> windowlessControls() const;

signals:
    void commandClicked(int command);
    void commandHovered(int command);
    void backgroundClicked();
    void pointerMoved();

private:
    std::array<ClickLabel*, count> m_captions{}; // Label21
    std::array<ClickLabel*, count> m_icons{};    // Image1
    std::array<ClickLabel*, count> m_squares{};  // Label5
    ClickLabel* m_shadow;                        // Label6
    ClickLabel* m_strip;                         // Label19
};
