/*
 * Tests how the main window's frame behaves: the splitter drag and its limits, the photo bar and
 * its panel, hover highlights, background clicks that close panels, moving the window by its date
 * label, and the close prompt. Each test starts from StartedWindowTest, so a settings file names
 * the diary folder and start-up has returned Ready. FrameTest adds a splitter drag and pixel
 * readers for named controls. Some tests close the window and read the settings file back to check
 * what was stored, in twips.
 */
#include "base/twips.h"
#include "settings/settings.h"
#include "ui/colours.h"
#include "ui/windowfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest/QTest>

using Button = Prompts::Button;

// Splitter and geometry helpers shared by the frame tests; each test gets a fresh started window.
class FrameTest : public StartedWindowTest {
protected:
    // The splitter is pressed, dragged by these steps (pixels) and released.
    void drag(std::initializer_list<int> steps, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* splitter = control("Label24");
        // The press is at x=2 in the splitter's own coordinates, and each step is sent as a move
        // with the same button held.
        QTest::mousePress(splitter, button, {}, QPoint(2, 100));
        for (int dx : steps)
            moveOver(splitter, QPoint(dx, 100), button);
        QTest::mouseRelease(splitter, button, {}, QPoint(0, 100));
    }
    // Pixel positions and sizes relative to the parent, as read from the widget's geometry.
    int left(const char* name) const { return control(name)->x(); }
    int width(const char* name) const { return control(name)->width(); }
};

TEST_F(FrameTest, SplitterMovesTheEditorAndTheSidePanelTogether) {
    const int splitter = left("Label24"), body = width("Text1"), tree = left("TreeView1"),
              treeWidth = width("TreeView1"), heading = width("Label16");
    // One step of -20 shifts the splitter, the editor's right edge and the side panel left by 20
    // pixels; the side panel and its heading widen by the same amount.
    drag({-20});
    EXPECT_EQ(left("Label24"), splitter - 20);
    EXPECT_EQ(width("Text1"), body - 20);
    EXPECT_EQ(left("TreeView1"), tree - 20);
    EXPECT_EQ(width("TreeView1"), treeWidth + 20);
    EXPECT_EQ(left("TreeView2"), left("TreeView1"));
    EXPECT_EQ(left("TreeView3"), left("TreeView1"));
    EXPECT_EQ(width("Label16"), heading + 20);
    // The four buttons share the heading's width, side by side from its left.
    const int quarter = width("Label16") / 4;
    const char* buttons[] = {"Command2", "Command4", "Command5", "Command3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(left(buttons[i]), left("Label16") + i * quarter) << buttons[i];
        EXPECT_EQ(width(buttons[i]), quarter) << buttons[i];
    }
    // The first step, at 0, is part of the drag; the second, at 20, returns the splitter to where
    // it started.
    drag({0, 20}); // and back
    EXPECT_EQ(left("Label24"), splitter);
    EXPECT_EQ(width("Text1"), body);

    drag({-30}, Qt::RightButton); // only the left button drags
    EXPECT_EQ(left("Label24"), splitter);
    moveOver(control("Label24"), QPoint(-30, 100)); // nor does a move without a press
    EXPECT_EQ(left("Label24"), splitter);

    window->close();
    // The default splitter place is stored in twips on close; at the 15 twips per pixel seen in
    // the position test this is 544 pixels.
    EXPECT_EQ(ReadSettingsFile(settingsPath()).sepLeft, 8160.0);
}

TEST_F(FrameTest, SplitterStopsExactlyAtTheMiddleAndShortOfTheCalendarHoweverFastTheDrag) {
    // A button is wide enough if its caption fits with 8 pixels to spare, and its right edge must
    // stay inside the window.
    auto buttonsKeepTheirCaptions = [this] {
        for (const char* name : {"Command2", "Command4", "Command5", "Command3"}) {
            auto* b = control<QPushButton>(name);
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8) << name;
            EXPECT_LE(b->x() + b->width(), window->width()) << name;
        }
    };
    struct Case {
        const char* name;
        std::initializer_list<int> steps;
        int expected; // twips
    };
    // The cases run in order on one window, so each starts where the last stopped. The limits are
    // 5805 twips (387 pixels) and 9210 (614 pixels). Starting from the right limit, a step of -2
    // pixels gives 9210 - 2 × 15 = 9180.
    const Case cases[] = {
        {"slow, left past the middle", {-40, -40, -40, -40, -40}, 5805},
        {"slow, right towards the calendar", {40, 40, 40, 40, 40, 40, 40}, 9210},
        {"one fast step left", {-700}, 5805},
        {"one fast step right", {700}, 9210},
        {"a step back from the limit", {-2}, 9180},
        {"fast steps to and fro", {-500, 900, -900}, 5805},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag(c.steps);
        EXPECT_EQ(twips::fromPixels(left("Label24")), c.expected);
        buttonsKeepTheirCaptions();
    }
    // The side panel followed every step: its heading starts where the design puts it
    // relative to the splitter.
    const int offset = left("Label16") - left("Label24");
    drag({400});
    EXPECT_EQ(left("Label16") - left("Label24"), offset);
    window->close();
    EXPECT_EQ(ReadSettingsFile(settingsPath()).sepLeft, 9210.0);
}

TEST_F(FrameTest, PhotoBarOpensThePanelOnlyInPhotoMode) {
    QWidget* bar = control("Image6");
    const int titleTop = control("Text2")->y();
    // Outside photo mode a click on the bar opens nothing and moves nothing, and hovering it gives
    // it no border.
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_TRUE(control("Picture7")->isHidden());
    EXPECT_EQ(control("Text2")->y(), titleTop);
    moveOver(bar);
    EXPECT_EQ(control<QLabel>("Image6")->frameShape(), QFrame::NoFrame);

    // Check3, on the settings panel, turns photo mode on; settingsControl opens and closes the
    // panel around the click.
    settingsControl<QCheckBox>("Check3")->click();
    moveOver(bar);
    EXPECT_NE(control<QLabel>("Image6")->frameShape(), QFrame::NoFrame);
    moveOver(control("Label7"));
    EXPECT_EQ(control<QLabel>("Image6")->frameShape(), QFrame::NoFrame);

    const QImage closedPicture = control<QLabel>("Image6")->pixmap().toImage();
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_FALSE(control("Picture7")->isHidden());
    // Expected tops in twips, converted to pixels: with the panel open, the editor shrinks from
    // 4515 to 945 twips, 3570 twips or 238 pixels.
    const std::pair<const char*, int> openTops[] = {
        {"Image6", 5040}, {"Label15", 5250}, {"Text2", 5505}, {"Label8", 5850}, {"Text1", 6105}};
    for (const auto& [name, top] : openTops)
        EXPECT_EQ(control(name)->y(), twips::toPixels(top)) << name;
    EXPECT_EQ(control("Text1")->height(), twips::toPixels(945));
    EXPECT_NE(control<QLabel>("Image6")->pixmap().toImage(), closedPicture);

    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_TRUE(control("Picture7")->isHidden());
    EXPECT_EQ(control("Text2")->y(), titleTop);
    EXPECT_EQ(control("Text1")->height(), twips::toPixels(4515));
    // On closing, the bar's picture returns to the one shown while closed.
    EXPECT_EQ(control<QLabel>("Image6")->pixmap().toImage(), closedPicture);

    // Switching photo mode off closes an open panel.
    QTest::mouseClick(bar, Qt::LeftButton);
    settingsControl<QCheckBox>("Check3")->click();
    EXPECT_TRUE(control("Picture7")->isHidden());
    EXPECT_EQ(control("Text2")->y(), titleTop);
}

TEST_F(FrameTest, BoxesLightUnderThePointerUntilItMovesOn) {
    // A box under the pointer turns pink, and only one box is lit at a time.
    const QColor pink = colours::fromValue(0xFFC0FF);
    const QColor resting = colours::windowBackground();
    moveOver(control("Label18"));
    EXPECT_EQ(backOf("Label18"), pink);
    moveOver(control("Label23"));
    EXPECT_EQ(backOf("Label23"), pink);
    EXPECT_EQ(backOf("Label18"), resting);
    window->show();
    // A move sent straight to the window, not to a child, counts as the pointer over the window's
    // own background.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 50), window->mapToGlobal(QPointF(3, 50)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &move); // the window's own background
    EXPECT_EQ(backOf("Label23"), resting);
}

TEST_F(FrameTest, BackgroundClicksCloseThePanels) {
    window->show();
    for (const char* name : {"Label15", "Label8", "Label19", "Image5", "Label16", "Text2"}) {
        SCOPED_TRACE(name);
        // The previous click closed the settings panel, so each round opens it again before
        // clicking the next background control.
        window->MenuClick(4);
        ASSERT_FALSE(control("Picture2")->isHidden());
        QWidget* w = control(name);
        // A plain text edit receives its mouse events on its viewport, so the click is sent there.
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            w = edit->viewport();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_TRUE(control("Picture2")->isHidden());
    }
    window->MenuClick(0);
    QTest::mouseClick(control<QTreeView>("TreeView1")->viewport(), Qt::LeftButton);
    EXPECT_TRUE(control("Picture3")->isHidden());
}

TEST_F(FrameTest, DateLabelMovesTheWindowAndMinimiseRecordsThePosition) {
    window->move(300, 200);
    window->show();
    QWidget* date = control("Label2");
    // Without a window manager the window follows the pointer itself, whatever the button.
    QTest::mousePress(date, Qt::RightButton, {}, QPoint(100, 10));
    moveOver(date, QPoint(140, 30), Qt::RightButton);
    QTest::mouseRelease(date, Qt::RightButton, {}, QPoint(140, 30));
    EXPECT_EQ(window->pos(), QPoint(340, 220));
    moveOver(date, QPoint(10, 10)); // released: no more moving
    EXPECT_EQ(window->pos(), QPoint(340, 220));

    // Clicking Label23 minimises the window, and the place it held is recorded in twips.
    QTest::mouseClick(control("Label23"), Qt::LeftButton);
    EXPECT_EQ(window->lastLeft(), twips::fromPixels(340));
    EXPECT_EQ(window->lastTop(), twips::fromPixels(220));
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(FrameTest, PositionRecordKeepsTheLastPlaceWithBothCoordinatesPositive) {
    window->move(100, 50);
    // The record is checked after a 250 ms wait, so it need not be taken at the moment of the
    // move.
    QTest::qWait(250);
    EXPECT_EQ(window->lastLeft(), 1500);
    EXPECT_EQ(window->lastTop(), 750);
    // Only places where both coordinates are positive are recorded, so the record keeps the left
    // of 1500 from the earlier move.
    window->move(-20, 50); // pushed past the left edge: not recorded
    QTest::qWait(250);
    EXPECT_EQ(window->lastLeft(), 1500);
    window->close();
    EXPECT_EQ(ReadSettingsFile(settingsPath()).formLeft, 1500.0);
}

TEST_F(FrameTest, ClosingWithUnsavedTextAsksFirst) {
    window->show();
    control<QPlainTextEdit>("Text1")->setPlainText(QStringLiteral("unsaved"));
    const QByteArray settingsBefore = bytes(settingsPath());
    // The answer is set before close shows the box; No keeps the window open and writes no
    // settings.
    prompts.answer(Button::No);
    window->close();
    ASSERT_EQ(prompts.boxes().size(), 1);
    const auto& box = prompts.boxes()[0];
    EXPECT_EQ(box.text,
              QStringLiteral("保存されていない日記があります。終了してもよろしいですか？"));
    EXPECT_EQ(box.icon, Prompts::Icon::Question);
    EXPECT_EQ(box.buttons, Prompts::Buttons::YesNo);
    EXPECT_EQ(box.defaultButton, Button::No);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(control<QPlainTextEdit>("Text1")->toPlainText(), QStringLiteral("unsaved"));
    // The unchanged settings bytes show that no shutdown step ran before the answer.
    EXPECT_EQ(bytes(settingsPath()), settingsBefore); // no shutdown yet

    prompts.answer(Button::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FrameTest, ClosingAfterSavingOrWithEmptyFieldsAsksNothing) {
    window->show();
    control<QLineEdit>("Text2")->setText(QStringLiteral("x"));
    // The title was changed but is empty again, so nothing is lost and no box is shown.
    control<QLineEdit>("Text2")->clear(); // changed, but nothing left to lose
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(FrameTest, MovingOverTheWindowEndsEveryHighlight) {
    settingsControl<QCheckBox>("Check3")->click(); // so the photo bar takes a border on hover
    window->MenuClick(4);
    window->MenuClick(4); // the settings panel closed again; its command stays lit
    const char* sources[] = {"Picture2",  "Picture1", "Label8",  "Command2", "Label7",
                             "Command3",  "Label3",   "Label16", "Text1",    "Command4",
                             "Image5",    "Text2",    "Image4",  "Image3",   "Label19",
                             "Label2",    "Picture7", "Label15", "Command5", "TreeView1",
                             "TreeView2", "TreeView3"};
    const QColor pink = colours::fromValue(0xFFC0FF);
    const QColor lit = colours::fromValue(colours::highlight);
    // Each hover below ends the others, so each source is tried on one of them in turn,
    // plus a lit command (a click lights it without ending anything).
    const char* hovers[] = {"Label18", "Label11_10", "Image6"};
    // turn++ % 3 rotates the three hovers over the 22 sources: 8 for Label18 and 7 each for the
    // others.
    int turn = 0;
    for (const char* name : sources) {
        SCOPED_TRACE(name);
        const char* hovered = hovers[turn++ % 3];
        moveOver(control(hovered));
        // MenuClick(2) lights Label5_2 in the highlight colour; the ASSERT stops this source's
        // round if it did not.
        window->MenuClick(2);
        ASSERT_EQ(backOf("Label5_2"), lit);
        QWidget* w = control(name);
        // A scroll area receives pointer moves on its viewport, so the move is sent there.
        if (auto* view = qobject_cast<QAbstractScrollArea*>(w))
            w = view->viewport();
        moveOver(w);
        EXPECT_NE(backOf("Label5_2"), lit);
        EXPECT_NE(backOf("Label18"), pink);
        EXPECT_EQ(control<QLabel>("Image6")->frameShape(), QFrame::NoFrame);
        // Both boxes must return to their resting blue, 0xC0E0FF, once the pointer moves on.
        EXPECT_EQ(backOf("Label11_10"), colours::fromValue(0xC0E0FF));
        EXPECT_EQ(backOf("Label4_3"), colours::fromValue(0xC0E0FF));
    }
}

TEST_F(FrameTest, TheOpenPhotoPanelStaysLeftOfTheWeatherBoxAndTheSidePanel) {
    settingsControl<QCheckBox>("Check3")->click();
    QTest::mouseClick(control("Image6"), Qt::LeftButton);
    ASSERT_FALSE(control("Picture7")->isHidden());
    // Step 0 checks the panel where it is now; the steps of 700 and -700 push the splitter to its
    // right and left limits.
    for (int step : {0, 700, -700}) {
        SCOPED_TRACE(step);
        if (step)
            drag({step});
        const QRect panel = control("Picture7")->geometry();
        for (const char* name : {"Picture9", "Label32", "TreeView1", "TreeView2", "TreeView3",
                                 "Label16", "Command2", "Label24"})
            EXPECT_FALSE(panel.intersects(control(name)->geometry())) << name;
        // QRect::right() is the last pixel inside the panel, so adding 1 gives the first pixel of
        // whichever comes first, the splitter or the weather box.
        EXPECT_EQ(panel.right() + 1, std::min(left("Label24"), left("Picture9")));
        EXPECT_EQ(control("Picture7Image")->size(), panel.size());
    }
}
