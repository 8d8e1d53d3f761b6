#pragma once

#include <QObject>
#include <QString>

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
    ClickLabel* m_splitter;     // Label24
    QFrame* m_photoPanel;       // Picture7
    QLabel* m_photoImage;
    bool m_dragging = false; // SplitterDragging
    double m_splitterLeft = 8160;
    int m_calendarLeft = 9330;
};
