#pragma once

#include <QObject>
#include <QString>

class QEvent;

class ClickLabel;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Where an entry is written: the title and body fields on their grey background, the
// splitter beside the body, and the photo bar with the photo panel it opens.
class EntryEditor : public QObject {
    Q_OBJECT
public:
    explicit EntryEditor(QWidget* window);

    QString title() const;
    void setTitle(const QString& title);
    // Lines separated by CR LF, as entries keep them.
    QString body() const;
    void setBody(const QString& body);
    bool bodyEmpty() const;
    // A conversion the input method still holds in preedit goes into the field it was typed
    // in: the input method commits it, and where it cannot (or there is none), the text
    // shown is taken as typed. Every operation that takes or replaces the entry's text
    // calls this first.
    void commitPendingInput();
    // Whether a field shows text still in preedit.
    bool hasPendingInput() const;
    void clearBody();
    void clearTitle();
    // The body's font as the settings name it; the editor shows the installed family a
    // Windows name stands for (see design::uiFontFamily).
    void setBodyFont(const QFont& font);
    QFont bodyFont() const;

    void showPhoto(const QString& path);
    void clearPhoto();
    void setPhotoTip(const QString& name);
    bool photoPanelShown() const;
    void openPhotoPanel();
    void closePhotoPanel();
    // The border the photo bar shows while the pointer is over it.
    void setPhotoBarBorder(bool shown);
    bool photoBarBorder() const;

    // The splitter's left edge in twips, as the settings keep it.
    double splitterLeft() const { return m_splitterLeft; }
    // Places the splitter from the settings without moving the fields; see widenBody.
    void setSplitterLeft(double left);
    void widenBody(double byTwips);
    // The calendar's left edge, which the splitter never passes.
    void setSplitterLimit(int calendarLeftTwips) { m_calendarLeft = calendarLeftTwips; }

    QList<QWidget*> windowlessControls() const;
    QList<QWidget*> windowedControls() const;
    QWidget* background() const;
    QWidget* photoPanel() const;

signals:
    void edited();
    void fieldClicked();
    void backgroundClicked();
    void pointerMoved();
    void photoPanelClicked();
    void photoBarClicked();
    void photoBarHovered();
    // The splitter moved by this many twips; the side panel follows.
    void splitterMoved(int byTwips);
    // No field shows text in preedit any more.
    void pendingInputSettled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dragSplitter(int x);
    void setPhotoPanelOpen(bool open);
    void fitPhotoPanel();

    QWidget* m_window;
    ClickLabel* m_background;   // Label7
    ClickLabel* m_photoBar;     // Image6
    ClickLabel* m_titleHeading; // Label15
    QLineEdit* m_titleEdit;     // Text2
    ClickLabel* m_bodyHeading;  // Label8
    QPlainTextEdit* m_bodyEdit; // Text1
    QString m_bodyFamily;       // as the settings name it
    // The preedit each field shows now, as its input method events said.
    QString m_titlePreedit;
    QString m_bodyPreedit;
    // Whether text was committed into the field since the commit asked for began.
    bool m_titleCommitted = false;
    bool m_bodyCommitted = false;
    ClickLabel* m_splitter; // Label24
    QFrame* m_photoPanel;   // Picture7
    QLabel* m_photoImage;
    bool m_dragging = false; // SplitterDragging
    double m_splitterLeft = 8160;
    int m_calendarLeft = 9330;
};
