/*
 * Builds the entry area's controls on the given window at fixed twip places, and turns their
 * clicks, pointer moves and text changes into its own signals. It keeps two kinds of state. The
 * first is each field's current preedit, which the event filter records from input method events.
 * The second is the splitter's left edge in twips. commitPendingInput relies on that filter: it
 * asks the input method to commit, waits in a local event loop for pendingInputSettled, then types
 * in whatever preedit is left itself. Opening the photo panel swaps the fields between two fixed
 * layouts, and dragging the splitter widens the body and refits the panel.
 */
#include "ui/entryeditor.h"

#include "ui/artwork.h"
#include "ui/colours.h"
#include "ui/controlvalues.h"
#include "ui/designcontrols.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace design;

namespace {

// Twips the splitter stays short of the calendar and of the window's right edge in dragSplitter.
constexpr int splitterMargin = 120;
// Where the weather heading and box stand, right of the title field.
constexpr int weatherBoxLeft = 8400;

// Where the fields stand with the photo panel closed and open (twips).
struct FieldTops {
    // Each control's top in twips, plus the body field's height, which shrinks from 4515 to 945
    // while the panel is open.
    int photoBar, titleHeading, title, bodyHeading, body, bodyHeight;
};
constexpr FieldTops panelClosed{1470, 1680, 1935, 2280, 2535, 4515};
// The panel starts at 1440 and is 3600 high, so it ends at 5040, where the photo bar then sits.
constexpr FieldTops panelOpen{5040, 5250, 5505, 5850, 6105, 945};

} // namespace

// Parented to the window. The background label is created first, so later sibling controls stack
// above it.
EntryEditor::EntryEditor(QWidget* window)
    : QObject(window)
    , m_window(window) {
    m_background = opaqueLabel(window, QStringLiteral("Label7"), 0, 1440, 11340, 5640,
                               colours::fromValue(0xC0C0C0));
    setBorder(m_background);
    // The bar's artwork is drawn closed, at the pixel size of its 9300 by 210 twip rectangle.
    m_photoBar = picture(window, QStringLiteral("Image6"), 30, 1470, 9300, 210,
                         artwork::photoBar(false, twips::toPixelRect(0, 0, 9300, 210).size()));
    m_titleHeading = opaqueLabel(window, QStringLiteral("Label15"), 30, 1680, 11250, 255,
                                 colours::fromValue(0xE0E0E0), QStringLiteral("タイトル"));
    m_titleEdit = place(new QLineEdit(window), QStringLiteral("Text2"), 120, 1935, 8220, 270);
    m_bodyHeading = opaqueLabel(window, QStringLiteral("Label8"), 45, 2280, 11250, 255,
                                colours::fromValue(0xE0E0E0), QStringLiteral("本文"));
    for (ClickLabel* l : {m_titleHeading, m_bodyHeading})
        l->setFont(font(12, true));
    m_bodyEdit = place(new QPlainTextEdit(window), QStringLiteral("Text1"), 120, 2520, 8115, 4515);
    m_bodyEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_bodyEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setBodyFont keeps this name for bodyFont while the field shows its substitute.
    setBodyFont(font(QStringLiteral("MS UI Gothic"), 12));
    m_splitter = transparentLabel(window, QStringLiteral("Label24"), 8160, 2280, 135, 4815);
    m_splitter->setCursor(Qt::SizeHorCursor);

    // Hidden until opened; setPhotoPanelOpen raises it above the controls it overlaps.
    m_photoPanel = design::panel(window, QStringLiteral("Picture7"), 15, 1440, 9300, 3600);
    m_photoPanel->setFrameShape(QFrame::Panel);
    m_photoImage = new QLabel(m_photoPanel);
    m_photoImage->setObjectName(QStringLiteral("Picture7Image"));
    m_photoImage->setGeometry(m_photoPanel->rect());
    m_photoImage->setAlignment(Qt::AlignCenter);
    // Pointer events pass through the image to the panel, where onClick and onPointerMove report
    // them.
    m_photoImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_photoPanel->hide();

    // The filter sees each input method event before the field does, which keeps the preedit
    // bookkeeping current.
    m_titleEdit->installEventFilter(this);
    m_bodyEdit->installEventFilter(this);
    connect(m_titleEdit, &QLineEdit::textChanged, this, &EntryEditor::edited);
    connect(m_bodyEdit, &QPlainTextEdit::textChanged, this, &EntryEditor::edited);
    onClick(m_titleEdit, [this] { emit fieldClicked(); });
    // A plain text edit gets its mouse events on its viewport, so the handlers go there.
    onClick(m_bodyEdit->viewport(), [this] { emit fieldClicked(); });
    onClick(m_photoPanel, [this] { emit photoPanelClicked(); });
    for (ClickLabel* l : {m_titleHeading, m_bodyHeading, m_background})
        connect(l, &ClickLabel::clicked, this, &EntryEditor::backgroundClicked);
    for (ClickLabel* l : {m_titleHeading, m_bodyHeading, m_background})
        connect(l, &ClickLabel::moved, this, &EntryEditor::pointerMoved);
    for (QWidget* w : {static_cast<QWidget*>(m_titleEdit), m_bodyEdit->viewport(),
                       static_cast<QWidget*>(m_photoPanel)})
        onPointerMove(w, [this] { emit pointerMoved(); });

    m_photoBar->setAccessibleName(QStringLiteral("写真パネルを開く・閉じる"));
    connect(m_photoBar, &ClickLabel::clicked, this, &EntryEditor::photoBarClicked);
    connect(m_photoBar, &ClickLabel::moved, this, &EntryEditor::photoBarHovered);

    // Only a left-button press starts a drag; the release ends it whichever button it was.
    connect(m_splitter, &ClickLabel::pressed, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            m_dragging = true;
    });
    connect(m_splitter, &ClickLabel::released, this, [this] { m_dragging = false; });
    // pos is in the splitter's own pixels, so its x becomes twips from the splitter's left edge,
    // as dragSplitter expects.
    connect(m_splitter, &ClickLabel::moved, this, [this](QPoint pos) {
        if (m_dragging)
            dragSplitter(twips::fromPixels(pos.x()));
    });
}

QList<QWidget*> EntryEditor::windowlessControls() const {
    return {m_photoBar, m_titleHeading, m_bodyHeading, m_splitter};
}

QList<QWidget*> EntryEditor::windowedControls() const {
    return {m_titleEdit, m_bodyEdit};
}

QWidget* EntryEditor::background() const {
    return m_background;
}

QWidget* EntryEditor::photoPanel() const {
    return m_photoPanel;
}

QString EntryEditor::title() const {
    return m_titleEdit->text();
}

void EntryEditor::setTitle(const QString& title) {
    m_titleEdit->setText(title);
}

QString EntryEditor::body() const {
    // The inverse of setBody's conversion, so a body set and read back keeps the entry's line
    // form.
    return controlvalues::bodyToEntry(m_bodyEdit->toPlainText());
}

void EntryEditor::setBody(const QString& body) {
    m_bodyEdit->setPlainText(controlvalues::entryToEditor(body));
}

bool EntryEditor::bodyEmpty() const {
    return m_bodyEdit->document()->isEmpty();
}

// Records each field's latest preedit. It returns the base result, so the field still handles
// every event.
bool EntryEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::InputMethod) {
        const auto* e = static_cast<QInputMethodEvent*>(event);
        if (watched == m_titleEdit) {
            m_titlePreedit = e->preeditString();
            // The committed flag is sticky: once set, it stays until commitPendingInput clears it,
            // so a commit in any event during the wait counts.
            m_titleCommitted = m_titleCommitted || !e->commitString().isEmpty();
        } else if (watched == m_bodyEdit) {
            m_bodyPreedit = e->preeditString();
            m_bodyCommitted = m_bodyCommitted || !e->commitString().isEmpty();
        }
        // Emitted on every input method event after which no field holds preedit; this ends
        // waitForAnswer's loop early.
        if (!hasPendingInput())
            emit pendingInputSettled();
    }
    return QObject::eventFilter(watched, event);
}

bool EntryEditor::hasPendingInput() const {
    return !m_titlePreedit.isEmpty() || !m_bodyPreedit.isEmpty();
}

void EntryEditor::commitPendingInput() {
    if (!hasPendingInput())
        return;
    // shown copies the preedit before anything is committed, so the text survives the clearing
    // below.
    struct Field {
        QWidget* widget;
        QString* preedit;
        bool* committed;
        QString shown;
    };
    Field fields[] = {{m_titleEdit, &m_titlePreedit, &m_titleCommitted, m_titlePreedit},
                      {m_bodyEdit, &m_bodyPreedit, &m_bodyCommitted, m_bodyPreedit}};
    // Cleared so that only commits arriving during this call mark a field as done.
    for (Field& f : fields)
        *f.committed = false;
    // Some input methods answer over their own connection, a moment later: each step is
    // waited for, taking no user input meanwhile.
    auto waitForAnswer = [this](int ms) {
        if (!hasPendingInput())
            return;
        // The loop ends on whichever comes first, the settle signal or the timeout. Keys and
        // clicks stay queued until then.
        QEventLoop answer;
        connect(this, &EntryEditor::pendingInputSettled, &answer, &QEventLoop::quit);
        QTimer::singleShot(ms, &answer, &QEventLoop::quit);
        answer.exec(QEventLoop::ExcludeUserInputEvents);
    };
    // The short first wait covers input methods that commit at once or soon after.
    QGuiApplication::inputMethod()->commit();
    waitForAnswer(50);
    // Input methods that leave commit to their engine (fcitx5 with mozc) commit on a reset;
    // a commit still on its way arrives meanwhile all the same.
    if (hasPendingInput()) {
        // The longer wait is for engines that answer a reset asynchronously.
        QGuiApplication::inputMethod()->reset();
        waitForAnswer(300);
    }
    // One that dropped the conversion, never answered, or is not there at all: the field
    // takes the conversion as the user last saw it.
    for (Field& f : fields) {
        // A field with no preedit at the start, or one that received a commit meanwhile, is
        // skipped so its text is never inserted twice.
        if (f.shown.isEmpty() || *f.committed)
            continue;
        f.preedit->clear();
        // The sent event goes through eventFilter as well: it records an empty preedit and a
        // commit for that field.
        QInputMethodEvent commit;
        commit.setCommitString(f.shown);
        QCoreApplication::sendEvent(f.widget, &commit);
    }
}

void EntryEditor::clearBody() {
    // Emptying an empty body is no change of the entry.
    if (!bodyEmpty())
        m_bodyEdit->clear();
}

void EntryEditor::clearTitle() {
    m_titleEdit->clear();
}

// QFont::substitute returns the name itself when no substitute is set. bodyFont then gives back
// the settings name, such as "MS UI Gothic", whatever family is shown.
void EntryEditor::setBodyFont(const QFont& font) {
    m_bodyFamily = font.family();
    QFont shown = font;
    shown.setFamily(QFont::substitute(m_bodyFamily));
    m_bodyEdit->setFont(shown);
}

QFont EntryEditor::bodyFont() const {
    QFont font = m_bodyEdit->font();
    font.setFamily(m_bodyFamily);
    return font;
}

void EntryEditor::showPhoto(const QString& path) {
    // A path that does not load leaves the image empty. Otherwise the photo is scaled to fit the
    // label, keeping its aspect ratio.
    const QPixmap photo(path);
    m_photoImage->setPixmap(photo.isNull() ? QPixmap()
                                           : photo.scaled(m_photoImage->size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

void EntryEditor::clearPhoto() {
    m_photoImage->clear();
}

void EntryEditor::setPhotoTip(const QString& name) {
    m_photoPanel->setToolTip(name);
}

// isHidden rather than isVisible, so the answer holds even while the window itself is hidden.
bool EntryEditor::photoPanelShown() const {
    return !m_photoPanel->isHidden();
}

void EntryEditor::openPhotoPanel() {
    setPhotoPanelOpen(true);
}

void EntryEditor::closePhotoPanel() {
    setPhotoPanelOpen(false);
}

void EntryEditor::setPhotoPanelOpen(bool open) {
    // The panel takes the upper part of the editor; the fields move down below it.
    const FieldTops& t = open ? panelOpen : panelClosed;
    m_photoPanel->setVisible(open);
    // raise keeps the panel above the background label and the fields it covers.
    if (open)
        m_photoPanel->raise();
    m_photoBar->move(m_photoBar->x(), twips::toPixels(t.photoBar));
    m_photoBar->setPixmap(artwork::photoBar(open, m_photoBar->size()));
    m_titleHeading->move(m_titleHeading->x(), twips::toPixels(t.titleHeading));
    m_titleEdit->move(m_titleEdit->x(), twips::toPixels(t.title));
    m_bodyHeading->move(m_bodyHeading->x(), twips::toPixels(t.bodyHeading));
    // Only the top and height change; the width is kept, because the splitter may have widened the
    // body.
    m_bodyEdit->setGeometry(m_bodyEdit->x(), twips::toPixels(t.body), m_bodyEdit->width(),
                            twips::toPixels(t.bodyHeight));
}

void EntryEditor::setPhotoBarBorder(bool shown) {
    // Nothing is done when the border is already as asked.
    if (photoBarBorder() == shown)
        return;
    if (shown)
        setBorder(m_photoBar);
    else
        m_photoBar->setFrameShape(QFrame::NoFrame);
}

bool EntryEditor::photoBarBorder() const {
    return m_photoBar->frameShape() != QFrame::NoFrame;
}

// The panel is refitted because the splitter may now stand left of the weather box.
void EntryEditor::setSplitterLeft(double left) {
    m_splitterLeft = left;
    m_splitter->move(twips::toPixels(left), m_splitter->y());
    fitPhotoPanel();
}

// A negative byTwips narrows the body.
void EntryEditor::widenBody(double byTwips) {
    m_bodyEdit->resize(m_bodyEdit->width() + twips::toPixels(byTwips), m_bodyEdit->height());
    fitPhotoPanel();
}

void EntryEditor::fitPhotoPanel() {
    // The panel ends before the weather box and the splitter, whichever comes first: its
    // frame never runs under the weather box or the side panel.
    const int right = std::min(twips::toPixels(weatherBoxLeft), m_splitter->x());
    // Capped at the panel's 9300 twip design width. With the splitter at 8160 and the panel at 15
    // twips, the weather box at 8400 is the nearer edge and sets the width.
    const int width = std::min(twips::toPixels(9300), right - m_photoPanel->x());
    m_photoPanel->resize(width, m_photoPanel->height());
    m_photoImage->setGeometry(m_photoPanel->rect());
}

void EntryEditor::dragSplitter(int x) {
    // x: the pointer from the splitter's left edge, in twips. However fast the drag, the
    // splitter stops exactly at its limits: not left of the window's middle, and 120 twips
    // short of the calendar and of the window's right edge, so the side panel's buttons
    // always keep their room. Steps are whole pixels, as the pointer moves.
    const int windowWidth = twips::fromPixels(m_window->width());
    const double minLeft = windowWidth / 2.0;
    const double maxLeft = std::min(m_calendarLeft, windowWidth) - splitterMargin;
    const double left = m_splitterLeft;
    int pixels = twips::toPixels(x);
    // Both bounds always include 0, so a splitter already beyond a limit is only let back toward
    // the allowed range. With an 11340 twip window, for example, minLeft is 5670 and maxLeft is
    // 9330 - 120 = 9210; at left 9210, most is 0 and a rightward drag returns without moving.
    const int fewest = int(std::ceil((minLeft - left) / twips::perPixel));
    const int most = int(std::floor((maxLeft - left) / twips::perPixel));
    pixels = std::clamp(pixels, std::min(fewest, 0), std::max(most, 0));
    if (pixels == 0)
        return;
    // The step is a whole number of pixels, so the stored left edge, the body's width and the side
    // panel all move by the same amount.
    const int step = pixels * twips::perPixel;
    m_splitterLeft += step;
    m_splitter->move(m_splitter->x() + pixels, m_splitter->y());
    widenBody(step);
    emit splitterMoved(step);
}
