// The window frame under real mouse events: which presses become the window system's move or
// resize, and what the caption buttons' clicks do.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWindow>

#include "chart/gp.h"
#include "peerform.h"

namespace {

class FrameTest : public PeerFormTest {
protected:
    enum class Gesture { Click, DoubleClick, RightClick, PressAndReleaseBelow };

    // `gesture` at `at` in `target`'s coordinates, given to the window: the widget on top there
    // takes it, as on the screen.
    void Perform(QWidget* target, QPoint at, Gesture gesture) {
        const QPoint inWindow = target->mapTo(&Form(), at);
        QWindow* window = Form().windowHandle();
        switch (gesture) {
        case Gesture::Click:
            QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
            break;
        case Gesture::DoubleClick:
            QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow);
            break;
        case Gesture::RightClick:
            QTest::mouseClick(window, Qt::RightButton, {}, inWindow);
            break;
        case Gesture::PressAndReleaseBelow:
            QTest::mousePress(window, Qt::LeftButton, {}, inWindow);
            QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow + QPoint(0, 30));
            break;
        }
    }
};

TEST_F(FrameTest, CaptionButtonsKeepTheirPressesTheStripMovesAndTheBorderResizes) {
    LogIn();
    TForm1& form = Form();
    ASSERT_NE(form.GP1, nullptr);
    ASSERT_EQ(form.WindowMaximized, 1);
    using enum Gesture;
    const QList<Qt::Edges> none, move = {Qt::Edges()};
    const QList<Qt::Edges> top = {Qt::TopEdge}, left = {Qt::LeftEdge};
    const QList<Qt::Edges> corner = {Qt::BottomEdge | Qt::RightEdge};
    const QPoint centre(-1, -1);
    const QPoint bottomRight(form.width() - 1, form.height() - 1);
    // In order, on one window. A press on a caption button used to reach the window and start a
    // move as well (the window manager finished it at the next click), and a press on the title
    // strip started two: one from the strip, one from the window.
    const struct {
        const char* what;
        QWidget* target;
        QPoint at; // in the target; centre when (-1, -1)
        Gesture gesture;
        QList<Qt::Edges> started;
        int maximized;
        bool minimized;
        QList<int> ended;
    } cases[] = {
        {"title strip", form.Image1, {10, 20}, Click, move, 1, false, {}},
        {"title strip's top edge", form.Image1, {200, 1}, Click, top, 1, false, {}},
        {"title strip's left edge", form.Image1, {1, 20}, Click, left, 1, false, {}},
        {"window's bottom-right corner", &form, bottomRight, Click, corner, 1, false, {}},
        {"navigation row's background",
         form.Image3,
         {form.Image3->width() - 300, 5},
         Click,
         move,
         1,
         false,
         {}},
        // Presses the controls passed on used to start a move from anywhere on the screen.
        {"navigation item (shows the chart)", form.lb[1], centre, Click, none, 1, false, {}},
        {"main chart", form.GP1, centre, Click, none, 1, false, {}},
        // Only the left button acts on a caption button.
        {"− right-clicked", form.simgmin3, centre, RightClick, none, 1, false, {}},
        {"□ right-clicked", form.simgmax2, centre, RightClick, none, 1, false, {}},
        {"× right-clicked", form.simgclose, centre, RightClick, none, 1, false, {}},
        {"title strip double-clicked", form.Image1, {10, 20}, DoubleClick, move, 0, false, {}},
        {"− released off it", form.simgmin3, centre, PressAndReleaseBelow, none, 0, false, {}},
        {"−", form.simgmin3, centre, Click, none, 0, true, {}},
        {"− double-clicked", form.simgmin3, centre, DoubleClick, none, 0, true, {}},
        {"□", form.simgmax2, centre, Click, none, 1, false, {}},
        {"× released off it", form.simgclose, centre, PressAndReleaseBelow, none, 1, false, {}},
        {"×", form.simgclose, centre, Click, none, 1, true, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MovesAndResizes.clear();
        const QPoint at = c.at == centre ? c.target->rect().center() : c.at;
        if (c.target != &form) {
            ASSERT_EQ(form.childAt(c.target->mapTo(&form, at)), c.target);
        }
        Perform(c.target, at, c.gesture);
        EXPECT_EQ(MovesAndResizes, c.started);
        EXPECT_EQ(form.WindowMaximized, c.maximized);
        EXPECT_EQ(form.isMinimized(), c.minimized);
        EXPECT_EQ(EndedWith, c.ended);
        if (form.isMinimized())
            form.showNormal();
    }
    // The title picture, shown in a wide window, is background too.
    form.resize(1700, form.height());
    ASSERT_TRUE(form.imgtitle->isVisible());
    const QPoint onTitle(100, 20);
    ASSERT_EQ(form.childAt(form.imgtitle->mapTo(&form, onTitle)), form.imgtitle);
    MovesAndResizes.clear();
    Perform(form.imgtitle, onTitle, Click);
    EXPECT_EQ(MovesAndResizes, move);
}

// Before the login the panel's background picture drags the window; the close picture and the
// fields keep their presses (a press on the close picture used to start a move too). Only a left
// click on the close picture ends the program: any release of any button used to.
TEST_F(FrameTest, BeforeTheLoginTheBackgroundDragsTheWindowAndOnlyTheCloseClickEnds) {
    TForm1& form = Form();
    ASSERT_TRUE(form.Panel3->isVisible());
    using enum Gesture;
    const QList<Qt::Edges> none, move = {Qt::Edges()};
    const struct {
        const char* what;
        QWidget* target;
        QPoint at;
        Gesture gesture;
        QList<Qt::Edges> started;
        bool terminated;
    } cases[] = {
        {"background picture", form.Image9, {20, 20}, Click, move, false},
        {"phone field", form.le_userphone, {5, 5}, Click, none, false},
        {"close picture, released off it",
         form.simgclose1,
         {10, 10},
         PressAndReleaseBelow,
         none,
         false},
        {"close picture, right-clicked", form.simgclose1, {10, 10}, RightClick, none, false},
        {"close picture", form.simgclose1, {10, 10}, Click, none, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MovesAndResizes.clear();
        CancelTerminate();
        ASSERT_EQ(form.childAt(c.target->mapTo(&form, c.at)), c.target);
        Perform(c.target, c.at, c.gesture);
        EXPECT_EQ(MovesAndResizes, c.started);
        EXPECT_EQ(TerminateRequested(), c.terminated);
        EXPECT_TRUE(EndedWith.isEmpty());
    }
}

} // namespace
