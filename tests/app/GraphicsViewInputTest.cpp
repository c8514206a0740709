// Navigation and input of the graphics view: the pivot picked on a circle with the picture kept
// still, the rotation bars turning and moving the picture (thumb drags, arrows, pages, translation
// mode), the bar modes' menu states, User Window's band, the Shift drag, the navigation keys, ESC in
// the sub-modes and the commands, RETURN's transform steps, the right-click Views menu, and the
// cursor and prompt of each pick step.  Mouse and keys come as synthesised Qt events where the Qt
// side matters, else through the handlers.
#include "ViewClickFixture.h"

#include "app/CommandIds.h"
#include "foundation/PntCloud.h"
#include "platform/CmdTarget.h"
#include "platform/DeviceContext.h"
#include "platform/Message.h"
#include "platform/StringTable.h"
#include "platform/VirtualKeys.h"
#include "ui/PointCloudPlaneDlg.h"
#include "ui/TranslationDlg.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Radians per degree (pi / 180); the tests state their angles in degrees and the matrix
// constructor takes radians.
constexpr double kDeg = 0.017453292519943295;

// Rx, Ry and Rz use the same three-angle constructor and differ only in the argument that gets the
// angle: the third, the second and the first. With one angle non-zero, no order of turns inside
// the constructor matters; the tests spell the order out as products instead.
CMatrix Rx(double d) {
    return CMatrix(0.0, 0.0, d * kDeg);
}
CMatrix Ry(double d) {
    return CMatrix(0.0, d * kDeg, 0.0);
}
CMatrix Rz(double d) {
    return CMatrix(d * kDeg, 0.0, 0.0);
}

// Compares the 3 x 3 elements one by one and labels a failure with `what` and the row and column.
// The tolerance of 1e-12 leaves room for rounding only, so a product taken in the wrong order
// fails.
void ExpectNear(const CMatrix& a, const CMatrix& b, const char* what) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.Element(r, c), b.Element(r, c), 1e-12) << what << " " << r << c;
}

// Records what an update handler sets.
class CRecordingCmdUI : public CCmdUI {
public:
    // Overrides both setters so that a test can call an OnUpdate handler directly, without a menu,
    // and read the result back. A recorder keeps its last values, so one object can go through
    // several updates.
    void Enable(BOOL bOn) override { m_bEnabled = bOn; }
    void SetCheck(int nCheck) override { m_nCheck = nCheck; }
    BOOL m_bEnabled = -1;
    // Starts at a value that is neither 0 nor 1, so an expected check state cannot be met by a
    // handler that did not set it.
    int m_nCheck = -1;
};

// Adds synthesised input to the click fixture. Key and Mouse go through Qt's event delivery and
// Bar through the view's message handling, each finishing before it returns, so a test can check
// the view's state on the next line. Dialog answers therefore have to be queued before the key or
// click that opens the dialog.
class GraphicsViewInputTest : public ViewClickTest {
protected:
    // The base runs first, so the frame is looked up only after the fixture has set itself up.
    void SetUp() override {
        ViewClickTest::SetUp();
        m_frame = GetMainFrame();
    }
    // Redraws before reading, so state set directly on the view shows in the result. The deep copy
    // keeps an earlier picture unchanged when the next drawing reuses the offscreen image.
    QImage Picture() {
        m_view->DrawOffscreen();
        return m_view->m_device.GetOffscreenContext()->Image()->copy();
    }
    // The modifiers are part of what is tested: Key_6 with KeypadModifier turns the picture, and
    // without it does nothing. sendEvent delivers at once, so the event can live on the stack.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool release = false) {
        QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(m_view, &e);
    }
    // `button` is the one that caused the event and `buttons` those held after it, as in Qt: a
    // drag move has NoButton and LeftButton, a left release LeftButton and NoButton. The keyboard
    // modifiers are always empty, so a Shift drag made with this helper depends on the sub-mode
    // set by the Shift key event.
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF p(x, y);
        QMouseEvent e(type, p, m_view->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view, &e);
    }
    // Sends the pairs in the order given, code as the first parameter and position as the second,
    // and expects 0 from each. The order matters, since a thumb step is counted from the position
    // before it.
    void Bar(UINT message, std::initializer_list<std::pair<UINT, int>> codes) {
        for (auto [code, pos] : codes)
            EXPECT_EQ(m_view->SendMessage(message, code, pos), 0);
    }
    // The world point at the client pixel (x, y) in the top view.
    CPosition WorldAt(int x, int y) const {
        // Inverts the top view's projection: the distance from the offset divided by the scale,
        // added to the pivot, with y flipped because pixels grow downwards. At scale 4 a pixel 40
        // to the right of the offset is 10 units from the pivot. It ignores m_rotation, so it
        // holds only while the view is unturned.
        return CPosition(m_view->m_pivot.X() + (x - m_view->m_offset.x) / m_view->m_dScale,
                         m_view->m_pivot.Y() + (m_view->m_offset.y - y) / m_view->m_dScale, 0.0);
    }

    CMainFrame* m_frame = nullptr;
};

// ---- pivot ----

TEST_F(GraphicsViewInputTest, APivotPickedOnACircleMovesThePivotToItsCentreAndNotThePicture) {
    // The circle has its centre at (50, 20) and radius 30. The pivot has to land on that centre
    // although the click is on the rim, and the offset has to make up for the move so that nothing
    // shifts on the screen.
    CTransf at = CTransf::Translation(CVector(50, 20, 0));
    auto* circle = new CArc(at, 30.0, 0.0, CArc::kFullSweep);
    m_doc->AddEntityWithAttributes(circle, PAL_RED, 0);
    m_doc->AddEntityWithAttributes(new CLine(CPosition(-150, -100, 0), CPosition(120, 90, 40)), PAL_BLUE, 0);
    m_view->m_rotation = Rx(-30) * Rz(20); // not the top view: the kept picture is no accident
    // The last probe, (80, 20, 0), is the circle's point at angle 0 (50 + 30) and doubles as the
    // place to click. The second is an end of the line, far enough from the new pivot to show a
    // later turn.
    const CPosition probes[] = {CPosition(0, 0, 0), CPosition(-150, -100, 0), CPosition(120, 90, 40),
                                CPosition(80, 20, 0)};
    std::vector<CPosition> before;
    for (const CPosition& p : probes)
        before.push_back(m_view->m_device.ProjectToScreen(p));
    // Taken before the command starts, because the command switches the pivot marker on.
    const QImage pictureBefore = Picture();

    m_view->SendCommand(ID_SET_ROTATION_PIVOT);
    EXPECT_EQ(m_view->m_nSubMode, 2);
    EXPECT_TRUE(m_view->m_bPivotChecked);
    EXPECT_TRUE(m_view->m_nShowPivot & 1);
    m_view->OnSetCursor();
    EXPECT_EQ(m_view->m_nCursor, 1331u);

    // The casts drop the fraction, so the click can be almost a pixel off the projected point in
    // each direction and the pick has to accept that.
    const CPosition onCircle = before[3];
    Mouse(QEvent::MouseButtonPress, static_cast<int>(onCircle.X()), static_cast<int>(onCircle.Y()),
          Qt::LeftButton, Qt::LeftButton);
    // The centre of the circle's world box, which its sampling bounds.
    EXPECT_NEAR(m_view->m_pivot.X(), 50.0, 0.2);
    EXPECT_NEAR(m_view->m_pivot.Y(), 20.0, 0.2);
    // Z is held much tighter than X and Y: the circle lies in z = 0, so sampling it cannot widen
    // its box in that direction.
    EXPECT_NEAR(m_view->m_pivot.Z(), 0.0, 1e-9);
    EXPECT_EQ(m_view->m_nSubMode, 0);
    EXPECT_FALSE(m_view->m_bPivotChecked);
    // The pick only supplies a pivot; the circle must not stay selected for a later command.
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_FALSE(circle->IsSelected());
    // Every point stays on its pixel, up to the truncation of the offset to whole pixels.
    for (size_t i = 0; i < before.size(); ++i) {
        const CPosition now = m_view->m_device.ProjectToScreen(probes[i]);
        EXPECT_LT(std::fabs(now.X() - before[i].X()), 1.0) << i;
        EXPECT_LT(std::fabs(now.Y() - before[i].Y()), 1.0) << i;
    }
    // Switches the marker off so that only the two entities are counted in the second picture.
    m_view->m_nShowPivot = 0;
    const QImage pictureAfter = Picture();
    // The pictures may differ by a fraction of a pixel, so they are compared by their number of
    // non-black pixels and not pixel by pixel. The integer division allows a twentieth: 50 for
    // 1000.
    int nonBlackBefore = 0, nonBlackAfter = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            nonBlackBefore += pictureBefore.pixel(x, y) != qRgb(0, 0, 0);
            nonBlackAfter += pictureAfter.pixel(x, y) != qRgb(0, 0, 0);
        }
    EXPECT_NEAR(nonBlackAfter, nonBlackBefore, nonBlackBefore / 20);

    // Later turns go about the new pivot: its pixel stays.
    const CPosition pivotPixel = m_view->m_device.ProjectToScreen(m_view->m_pivot);
    // A page on the bottom bar is a turn of 30 degrees. The pivot's pixel must not move, while the
    // far end of the line has to move by more than 10 pixels, which shows that the turn took
    // place.
    Bar(WM_ROTBAR_BOTTOM, {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}});
    const CPosition turned = m_view->m_device.ProjectToScreen(m_view->m_pivot);
    EXPECT_NEAR(turned.X(), pivotPixel.X(), 1e-9);
    EXPECT_NEAR(turned.Y(), pivotPixel.Y(), 1e-9);
    const CPosition far = m_view->m_device.ProjectToScreen(probes[1]);
    EXPECT_GT(std::fabs(far.X() - before[1].X()), 10.0);
}

// ---- rotation bars ----

TEST_F(GraphicsViewInputTest, ScrollStepsFollowTheCodeAndTheBarMode) {
    // `last` is the thumb position before the call and `lastAfter` the one ScrollStep leaves.
    // `rotate` is the step in degrees for bar mode 0, `translate` the step in pixels for bar mode
    // 1.
    struct Case {
        UINT code;
        int pos, last;
        int rotate, translate, lastAfter;
    };
    // Arrows step 5 degrees or 10 pixels, pages 30 of either, and none of them touch the last
    // position. Tracking gives the difference and stores the new position: 20 after 7 is 13, -40
    // after 20 is -60. The release, SB_THUMBPOSITION, steps by 0 and sets the last position back
    // to 0, ready for the next drag. An unknown code such as 99 changes nothing.
    const Case cases[] = {
        {SB_LINEUP, 0, 7, -5, -10, 7},
        {SB_TOP, 0, 7, -5, -10, 7},
        {SB_LINEDOWN, 0, 7, 5, 10, 7},
        {SB_BOTTOM, 0, 7, 5, 10, 7},
        {SB_PAGEUP, 0, 7, -30, -30, 7},
        {SB_PAGEDOWN, 0, 7, 30, 30, 7},
        {SB_THUMBTRACK, 20, 7, 13, 13, 20},
        {SB_THUMBTRACK, -40, 20, -60, -60, -40},
        {SB_THUMBPOSITION, 30, 7, 0, 0, 0},
        {SB_ENDSCROLL, 0, 7, 0, 0, 0},
        {99, 5, 7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (int mode : {0, 1}) {
            m_view->m_nBarMode = mode;
            // ScrollStep writes to this argument, so each mode starts from a fresh copy of the
            // case's value.
            int last = c.last;
            EXPECT_EQ(m_view->ScrollStep(c.code, c.pos, last), mode ? c.translate : c.rotate) << c.code;
            EXPECT_EQ(last, c.lastAfter) << c.code;
        }
    }
}

TEST_F(GraphicsViewInputTest, TheBarsTurnThePictureAboutTheScreenAxes) {
    // A thumb drag 0..30 and its release: 30 degrees about the vertical axis, none back.
    Bar(WM_ROTBAR_BOTTOM, {{SB_THUMBTRACK, 10}, {SB_THUMBTRACK, 20}, {SB_THUMBTRACK, 30}});
    // The marker shows while the thumb is dragged and goes at the end of the scroll. The three
    // tracks add 10 degrees each, and the release adds none.
    EXPECT_TRUE(m_view->m_nShowPivot & 1);
    Bar(WM_ROTBAR_BOTTOM, {{SB_THUMBPOSITION, 30}, {SB_ENDSCROLL, 0}});
    ExpectNear(m_view->m_rotation, Ry(30), "thumb");
    EXPECT_FALSE(m_view->m_nShowPivot & 1);
    EXPECT_EQ(m_view->m_nLastBar, 0);
    // Three arrow clicks on the right bar, each with its end of scroll: 15 degrees; a page 30 more.
    m_view->m_rotation = CMatrix();
    for (int i = 0; i < 3; ++i)
        Bar(WM_ROTBAR_RIGHT, {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}});
    ExpectNear(m_view->m_rotation, Rx(15), "arrows");
    Bar(WM_ROTBAR_RIGHT, {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}});
    ExpectNear(m_view->m_rotation, Rx(45), "page");
    // The left bar turns in the screen plane; every turn multiplies from the left.
    Bar(WM_ROTBAR_LEFT, {{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}});
    // The new turn stands on the left of the product, which makes it a turn about the screen's
    // axis and not about an axis already tilted by the earlier 45 degrees.
    ExpectNear(m_view->m_rotation, Rz(-30) * Rx(45), "left");
    // Another bar last moved the picture: a thumb on the bottom bar starts again from 0.
    LastBarPosition[0] = 25;
    Bar(WM_ROTBAR_BOTTOM, {{SB_THUMBTRACK, 5}});
    ExpectNear(m_view->m_rotation, Ry(5) * Rz(-30) * Rx(45), "fresh thumb");
    // A position beyond the bar's range is held at its end.
    m_view->m_rotation = CMatrix();
    // The release code sets the last position to 0 first, so the whole held position becomes the
    // turn: 100000 is cut to 180 and gives 180 degrees.
    Bar(WM_ROTBAR_BOTTOM, {{SB_THUMBPOSITION, 0}, {SB_THUMBTRACK, 100000}});
    ExpectNear(m_view->m_rotation, Ry(180), "held");
}

TEST_F(GraphicsViewInputTest, TranslationModeMovesTheOffsetAndDisablesTheLeftBar) {
    CRecordingCmdUI rot, trans, pivot;
    m_view->SendCommand(ID_SET_TRANSLATION);
    EXPECT_EQ(m_view->m_nBarMode, 1);
    // In this mode the bottom bar moves the offset in x and the right bar in y, which leaves the
    // left bar nothing to do.
    EXPECT_FALSE(m_frame->m_wndRotBarLeft.IsWindowEnabled());
    m_view->OnUpdateSetRotation(&rot);
    m_view->OnUpdateSetTranslation(&trans);
    m_view->OnUpdateSetRotationPivot(&pivot);
    EXPECT_EQ(rot.m_nCheck, 0);
    EXPECT_EQ(trans.m_nCheck, 1);
    EXPECT_TRUE(rot.m_bEnabled);
    EXPECT_TRUE(trans.m_bEnabled);
    EXPECT_FALSE(pivot.m_bEnabled);

    const CPoint start = m_view->m_offset;
    // The bottom bar's arrow adds 10 to x. On the right bar the page takes 30 from y, the thumb
    // adds 7 counted from 0, and its release adds nothing. The left bar's messages are still
    // answered with 0 but must move nothing, even when sent past its disabled window.
    Bar(WM_ROTBAR_BOTTOM, {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}});
    Bar(WM_ROTBAR_RIGHT, {{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}, {SB_THUMBTRACK, 7}, {SB_THUMBPOSITION, 7}});
    Bar(WM_ROTBAR_LEFT, {{SB_PAGEDOWN, 0}, {SB_THUMBTRACK, 50}});
    EXPECT_EQ(m_view->m_offset, (CPoint{start.x + 10, start.y - 30 + 7}));
    ExpectNear(m_view->m_rotation, CMatrix(), "no turn");
    EXPECT_FALSE(m_view->m_nShowPivot & 1);

    m_view->SendCommand(ID_SET_ROTATION);
    EXPECT_EQ(m_view->m_nBarMode, 0);
    EXPECT_TRUE(m_frame->m_wndRotBarLeft.IsWindowEnabled());
    m_view->OnUpdateSetRotation(&rot);
    m_view->OnUpdateSetTranslation(&trans);
    m_view->OnUpdateSetRotationPivot(&pivot);
    EXPECT_EQ(rot.m_nCheck, 1);
    EXPECT_EQ(trans.m_nCheck, 0);
    EXPECT_TRUE(pivot.m_bEnabled);

    // The shared left bar follows the mode of the view that is activated.
    m_view->OnSetTranslation();
    m_view->OnActivateView(TRUE, m_view, nullptr);
    EXPECT_FALSE(m_frame->m_wndRotBarLeft.IsWindowEnabled());
    // Set directly and not through the command, so the bar stays disabled until the activation
    // that follows enables it.
    m_view->m_nBarMode = 0;
    m_view->OnActivateView(TRUE, m_view, nullptr);
    EXPECT_TRUE(m_frame->m_wndRotBarLeft.IsWindowEnabled());
    m_view->OnSetRotation();

    // Set Translation ends a running pivot pick and hides its marker.
    m_view->OnSetRotationPivot();
    m_view->OnSetTranslation();
    EXPECT_EQ(m_view->m_nSubMode, 0);
    EXPECT_FALSE(m_view->m_bPivotChecked);
    EXPECT_FALSE(m_view->m_nShowPivot & 1);
}

// ---- User Window ----

TEST_F(GraphicsViewInputTest, AUserWindowBandFillsTheClientOnItsTighterSide) {
    // The line gives the view some content. The start state is checked before the command, so the
    // check mark seen afterwards comes from the sub-mode.
    m_doc->AddEntityWithAttributes(new CLine(CPosition(-300, -200, 0), CPosition(300, 200, 0)), PAL_RED, 0);
    CRecordingCmdUI ui;
    m_view->OnUpdateUserWindow(&ui);
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_EQ(ui.m_nCheck, 0);
    m_view->SendCommand(ID_USER_WINDOW);
    EXPECT_EQ(m_view->m_nSubMode, 1);
    m_view->OnUpdateUserWindow(&ui);
    EXPECT_EQ(ui.m_nCheck, 1);
    m_view->OnSetCursor();
    EXPECT_EQ(m_view->m_nCursor, 1330u);

    // Dragged up and to the left: 200 x 100 pixels about (200, 150).
    const CPosition centre = WorldAt(200, 150);
    // The press alone starts no band. The first move with the button held fixes one corner at
    // (300, 200), later moves stretch the band, and the release at (100, 100) sets the final
    // corner, not the last move at (150, 120).
    Mouse(QEvent::MouseButtonPress, 300, 200, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(m_view->BandActive());
    Mouse(QEvent::MouseMove, 300, 200, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 150, 120, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(m_view->BandActive());
    Mouse(QEvent::MouseButtonRelease, 100, 100, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(m_view->BandActive());
    EXPECT_EQ(m_view->m_nSubMode, 0);
    // The band's two sides ask for different factors, and the smaller one is taken so that the
    // whole band stays visible; here that is the width's, 800 / 200 = 4.
    EXPECT_NEAR(m_view->m_dScale, 4.0, 1e-12); // the width 200 fills 800
    // The band's centre must now lie at (kX0, kY0). The offset holds whole pixels, and at scale 4
    // a pixel is 0.25 units, so 0.5 leaves room for the rounding.
    const CPosition now = WorldAt(kX0, kY0);
    EXPECT_NEAR(now.X(), centre.X(), 0.5);
    EXPECT_NEAR(now.Y(), centre.Y(), 0.5);

    // A band cancelled by ESC keeps the sub-mode and the picture; ESC then ends User Window.
    m_view->OnUserWindow();
    // This drag has no press: a move with the button held is enough to start a band.
    Mouse(QEvent::MouseMove, 10, 10, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 90, 50, Qt::NoButton, Qt::LeftButton);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(m_view->BandActive());
    // The button is still down when ESC cancels the band, so its release follows and must not
    // zoom.
    Mouse(QEvent::MouseButtonRelease, 90, 50, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_view->m_nSubMode, 1);
    EXPECT_NEAR(m_view->m_dScale, 4.0, 1e-12);
    // Remembered to show that ESC in a sub-mode ends only the sub-mode and leaves the running
    // command alone.
    const int mode = CommandMode;
    Key(Qt::Key_Escape);
    EXPECT_EQ(m_view->m_nSubMode, 0);
    EXPECT_EQ(CommandMode, mode);
    // A double click ends it too.
    m_view->OnUserWindow();
    Mouse(QEvent::MouseButtonDblClick, 10, 10, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(m_view->m_nSubMode, 0);
}

TEST_F(GraphicsViewInputTest, TheBandIsDrawnInvertedOverThePicture) {
    m_view->OnUserWindow();
    // The first move fixes the corner at (100, 100) and the second makes a band of 100 x 50
    // pixels.
    m_view->OnMouseMove(MK_LBUTTON, 100, 100);
    m_view->OnMouseMove(MK_LBUTTON, 200, 150);
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        // The inner block ends the device context before the image's pixels are read.
        CDeviceContext dc(&img);
        m_view->DrawRubberBand(&dc);
    }
    EXPECT_EQ(img.pixel(100, 100), qRgb(255, 255, 255));
    // On the bottom edge one of two neighbouring pixels is enough, so the test does not depend on
    // where the line pattern has its gaps.
    EXPECT_EQ(img.pixel(150, 150) != qRgb(0, 0, 0) || img.pixel(151, 150) != qRgb(0, 0, 0), true);
    EXPECT_EQ(img.pixel(150, 125), qRgb(0, 0, 0)); // inside stays
}

// ---- Shift drag and keys ----

TEST_F(GraphicsViewInputTest, AShiftDragTurnsOneDegreePerFivePixelsAndDropsTheRest) {
    // The Shift key alone enters sub-mode 5 and shows the marker, before any mouse button is
    // pressed.
    Key(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(m_view->m_nSubMode, 5);
    EXPECT_TRUE(m_view->m_nShowPivot & 1);
    m_view->OnSetCursor();
    EXPECT_EQ(m_view->m_nCursor, 0u);
    Mouse(QEvent::MouseButtonPress, 100, 100, Qt::LeftButton, Qt::LeftButton);
    // 23 / 5 gives 4 degrees, and the drag point moves to 123 and not to 120: the 3 pixels left
    // over are dropped. That is why 127 in the next move is only 4 pixels away and does nothing;
    // counted from 120 it would turn a degree.
    Mouse(QEvent::MouseMove, 123, 100, Qt::NoButton, Qt::LeftButton);
    ExpectNear(m_view->m_rotation, Ry(4), "23 pixels");
    Mouse(QEvent::MouseMove, 127, 103, Qt::NoButton, Qt::LeftButton); // under 5 from the drag point
    ExpectNear(m_view->m_rotation, Ry(4), "4 pixels");
    // From the drag point (123, 100), which the short move left in place, this is 5 pixels right
    // and 10 up: 1 degree about y, then -2 about x on its left.
    Mouse(QEvent::MouseMove, 128, 90, Qt::NoButton, Qt::LeftButton);
    ExpectNear(m_view->m_rotation, Rx(-2) * Ry(1) * Ry(4), "both");
    EXPECT_EQ(m_view->m_nLastBar, 3);
    // ESC does nothing while Shift is held.
    m_view->OnEscapeKey(VK_ESCAPE, 1, 0);
    EXPECT_EQ(m_view->m_nSubMode, 5);
    // Letting go of Shift ends the sub-mode although no mouse release has been sent.
    Key(Qt::Key_Shift, Qt::NoModifier, true);
    EXPECT_EQ(m_view->m_nSubMode, 0);
    EXPECT_FALSE(m_view->m_nShowPivot & 1);

    // In translation mode the drag moves the offset a pixel per 5.
    m_view->OnSetTranslation();
    const CPoint start = m_view->m_offset;
    Key(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(m_view->m_nShowPivot & 1);
    m_view->OnLButtonDown(MK_LBUTTON | MK_SHIFT, 0, 0);
    // -12 / 5 is -2 and 29 / 5 is 5: the division cuts towards zero, where rounding down would
    // give -3.
    m_view->OnMouseMove(MK_LBUTTON | MK_SHIFT, -12, 29);
    EXPECT_EQ(m_view->m_offset, (CPoint{start.x - 2, start.y + 5}));
}

TEST_F(GraphicsViewInputTest, NavigationKeysPanZoomAndTurn) {
    // `zoom` is the factor on the scale and `turn` the matrix expected on the left of the current
    // rotation. Page Up and Page Down are inverses, 3/2 and 2/3.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int dx, dy;
        double zoom;
        CMatrix turn;
    };
    const Case cases[] = {
        {Qt::Key_Left, Qt::NoModifier, -50, 0, 1.0, CMatrix()},
        {Qt::Key_Right, Qt::NoModifier, 50, 0, 1.0, CMatrix()},
        {Qt::Key_Up, Qt::NoModifier, 0, -50, 1.0, CMatrix()},
        {Qt::Key_Down, Qt::NoModifier, 0, 50, 1.0, CMatrix()},
        // The keypad's arrows with Num Lock off pan like the arrows.
        {Qt::Key_Down, Qt::KeypadModifier, 0, 50, 1.0, CMatrix()},
        {Qt::Key_PageUp, Qt::NoModifier, 0, 0, 1.5, CMatrix()},
        {Qt::Key_PageDown, Qt::NoModifier, 0, 0, 2.0 / 3.0, CMatrix()},
        {Qt::Key_2, Qt::KeypadModifier, 0, 0, 1.0, Rx(10)},
        {Qt::Key_8, Qt::KeypadModifier, 0, 0, 1.0, Rx(-10)},
        {Qt::Key_4, Qt::KeypadModifier, 0, 0, 1.0, Ry(-10)},
        {Qt::Key_6, Qt::KeypadModifier, 0, 0, 1.0, Ry(10)},
        {Qt::Key_3, Qt::KeypadModifier, 0, 0, 1.0, Rz(-10)},
        {Qt::Key_9, Qt::KeypadModifier, 0, 0, 1.0, Rz(10)},
        // The digits of the main keyboard do nothing.
        {Qt::Key_6, Qt::NoModifier, 0, 0, 1.0, CMatrix()},
    };
    for (const Case& c : cases) {
        // Each case starts from the same state, so none depends on the one before. The rotation is
        // not the identity, so that a turn multiplied from the wrong side is noticed: Ry(10) *
        // Rx(20) differs from Rx(20) * Ry(10).
        m_view->m_rotation = Rx(20);
        m_view->m_dScale = 2.0;
        m_view->m_offset = CPoint{kX0, kY0};
        Key(c.key, c.mods);
        EXPECT_EQ(m_view->m_offset, (CPoint{kX0 + c.dx, kY0 + c.dy})) << c.key;
        EXPECT_DOUBLE_EQ(m_view->m_dScale, 2.0 * c.zoom) << c.key;
        ExpectNear(m_view->m_rotation, c.turn * Rx(20), "turn");
    }
    // Zooming stays in range however long a key is held.
    for (int i = 0; i < 100; ++i)
        Key(Qt::Key_PageUp);
    // A hundred steps of 1.5 would pass any practical limit, so the scale has to stop at exactly
    // the maximum, hence the exact comparison.
    EXPECT_EQ(m_view->m_dScale, CGraphicsView::kMaxScale);
}

// ---- ESC and RETURN in the commands ----

TEST_F(GraphicsViewInputTest, EscDropsTheLastPickThenEndsTheCommand) {
    auto* a = new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0));
    auto* b = new CLine(CPosition(0, -100, 0), CPosition(0, 100, 0));
    m_doc->AddEntityWithAttributes(a, PAL_RED, 0);
    m_doc->AddEntityWithAttributes(b, PAL_RED, 0);
    // Appends a and then b, so b is the last pick and the first that ESC has to drop. It also sets
    // the selected flag by hand, because no click does it here.
    auto pickBoth = [&](CObList& list) {
        for (CLine* l : {a, b}) {
            list.AddTail(l);
            l->SetSelected(TRUE);
        }
    };
    // Construct: the second, the first, then the command ends with its context bar.
    m_doc->OnConstruct(ID_CONSTRUCT_POINT);
    m_doc->OnConstructMidpointOfPoints();
    ASSERT_EQ(CommandMode, MODE_CONSTRUCT);
    // The context bar comes up through posted messages, so they are delivered before its
    // visibility is checked.
    DeliverPosted();
    QApplication::processEvents();
    ASSERT_TRUE(m_frame->m_wndConstructPointBar.IsWindowVisible());
    pickBoth(m_doc->m_selection);
    Key(Qt::Key_Escape);
    EXPECT_EQ(m_doc->m_selection.GetCount(), 1);
    EXPECT_FALSE(b->IsSelected());
    Key(Qt::Key_Escape);
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_EQ(CommandMode, MODE_CONSTRUCT);
    Key(Qt::Key_Escape);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_FALSE(m_frame->m_wndConstructPointBar.IsWindowVisible());

    // Transform after RETURN: the second list, then the end.
    CommandMode = MODE_TRANSFORM;
    // Phase 1 collects the entities to transform in m_selection; RETURN moves on to phase 2, which
    // collects in m_selection2. The phase stays at 1 as long as nothing is picked.
    m_doc->m_nTransformKind = TRANSFORM_OLD_NEW;
    m_doc->m_nTransformPhase = 1;
    Key(Qt::Key_Return); // nothing picked: nothing happens
    EXPECT_EQ(m_doc->m_nTransformPhase, 1);
    m_doc->m_selection.AddTail(a);
    // A leftover in the second list: RETURN has to empty it, so that phase 2 starts with no picks.
    m_doc->m_selection2.AddTail(b);
    Key(Qt::Key_Return);
    EXPECT_EQ(m_doc->m_nTransformPhase, 2);
    EXPECT_TRUE(m_doc->m_selection2.IsEmpty());
    m_doc->m_selection2.AddTail(b);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(m_doc->m_selection2.IsEmpty());
    EXPECT_EQ(m_doc->m_selection.GetCount(), 1);
    // With the second list empty, ESC ends the command at once, although m_selection still holds a
    // pick.
    Key(Qt::Key_Escape);
    EXPECT_EQ(CommandMode, MODE_IDLE);

    // Edit: one pick dropped, then the end.
    CommandMode = MODE_EDIT;
    m_doc->m_selection.RemoveAll();
    m_doc->m_selection.AddTail(a);
    m_view->OnEscapeKey(VK_ESCAPE, 1, 0);
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_EQ(CommandMode, MODE_EDIT);
    m_view->OnEscapeKey(VK_ESCAPE, 1, 0);
    EXPECT_EQ(CommandMode, MODE_IDLE);
}

TEST_F(GraphicsViewInputTest, EscDropsTheGatheredOrMeasuredPoints) {
    // A cloud can gather with no command running as well as in a measurement. In both modes one
    // ESC clears the document's pointer, takes the cloud out of the document and ends in idle.
    for (int mode : {MODE_IDLE, MODE_MEASURE}) {
        auto* cloud = new CPntCloud;
        cloud->AddPoint(1, 2, 3, 0, 0);
        m_doc->AddEntity(cloud);
        m_doc->m_pMeasureCloud = cloud;
        CommandMode = mode;
        Key(Qt::Key_Escape);
        EXPECT_EQ(m_doc->m_pMeasureCloud, nullptr) << mode;
        EXPECT_FALSE(m_doc->Contains(cloud)) << mode;
        EXPECT_EQ(CommandMode, MODE_IDLE);
    }
}

TEST_F(GraphicsViewInputTest, ReturnInAProjectingTransformAsksForItsPlane) {
    auto* line = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    m_doc->AddEntityWithAttributes(line, PAL_RED, 0);
    // The helper and PLANE_CIRCLE stand for an earlier choice of plane. RETURN must drop both
    // before the plane is asked for again; otherwise the old choice would pass for the new one.
    auto* helper = new CPntCloud;
    m_doc->AddEntity(helper);
    m_doc->m_pTransformHelper = helper;
    CommandMode = MODE_TRANSFORM;
    m_doc->m_nTransformKind = TRANSFORM_PROJECT;
    m_doc->m_nTransformPhase = 1;
    m_doc->m_nPlaneFromEntities = PLANE_CIRCLE;
    m_doc->m_selection.AddTail(line);
    m_view->OnReturnKey(VK_RETURN, 1, 0);
    EXPECT_EQ(m_doc->m_nTransformPhase, 2);
    EXPECT_EQ(m_doc->m_nPlaneFromEntities, PLANE_NONE);
    EXPECT_EQ(m_doc->m_pTransformHelper, nullptr);
    EXPECT_FALSE(m_doc->Contains(helper));
    QApplication::processEvents();
    EXPECT_TRUE(m_frame->m_wndPlaneFromEntitiesBar.IsWindowVisible());
    EXPECT_EQ(CommandMode, MODE_TRANSFORM);
}

// Three points are one too few: the message comes and the command goes on, so more points can be
// added.
TEST_F(GraphicsViewInputTest, ReturnInASplineConstructionNeedsFourPoints) {
    CommandMode = MODE_CONSTRUCT;
    m_doc->m_nConstructKind = CONSTRUCT_SPLINE;
    m_doc->m_pConstructPoints = new CPntCloud;
    for (int i = 0; i < 3; ++i)
        m_doc->m_pConstructPoints->AddPoint(i, i * i, 0, 0, 0);
    Key(Qt::Key_Return);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Not enough points; at least 4 points"});
    EXPECT_EQ(CommandMode, MODE_CONSTRUCT);
    // Four points and the plane dialog cancelled: the command ends, the points stay.
    m_doc->m_pConstructPoints->AddPoint(3, 9, 0.5, 0, 0);
    // Clears the recorded message before the second RETURN, then queues the cancel, which must be
    // in place before the key because the dialog runs inside it.
    m_ui->Clear();
    m_ui->AnswerDialogCancel();
    Key(Qt::Key_Return);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_NE(m_doc->m_pConstructPoints, nullptr);
}

TEST_F(GraphicsViewInputTest, ReturnBuildsTheConstructedSplineInThePlaneChosen) {
    CommandMode = MODE_CONSTRUCT;
    m_doc->m_nConstructKind = CONSTRUCT_SPLINE;
    // The plane dialog's projection-plane choice needs a plane already set; the identity placement
    // makes it z = 0. The points alternate between z = 0 and 0.5, so a flat spline can only come
    // from projecting them.
    m_doc->m_bPlaneSet = TRUE;
    m_doc->m_projectionPlane = CTransf();
    m_doc->m_pConstructPoints = new CPntCloud;
    for (int i = 0; i < 5; ++i)
        m_doc->m_pConstructPoints->AddPoint(i * 10, i * i, 0.5 * (i % 2), 1, 0);
    m_ui->AnswerDialog([](CDialog& d) {
        EXPECT_EQ(d.GetTemplateId(), CPointCloudPlaneDlg::kTemplateId);
        d.ClickButton(CPointCloudPlaneDlg::IDC_PROJECTION_PLANE);
        d.ClickButton(IDOK);
    });
    Key(Qt::Key_Return);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_EQ(m_doc->m_pConstructPoints, nullptr);
    ASSERT_EQ(m_doc->m_curves.GetCount(), 1);
    auto* spline = dynamic_cast<CCurve*>(m_doc->m_curves.GetHead());
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->GetType(), 206);
    // Built through the points projected into the projection plane z = 0.
    const CInterval range = spline->GetParamRange();
    // Samples both ends of the parameter range and three places between. Without the projection
    // the curve would leave z = 0 on its way through the raised points.
    for (int i = 0; i <= 4; ++i)
        EXPECT_NEAR(spline->PointAt(range.lo + (range.hi - range.lo) * i / 4).Z(), 0.0, 1e-9);
    // No dialog or message came up beyond the one answered above.
    EXPECT_EQ(m_ui->UnscriptedCount(), 0);
}

TEST_F(GraphicsViewInputTest, ReturnInIdleRecognisesTheGatheredPointsAndEscOverridesThem) {
    // Nothing gathered: RETURN does nothing and shows nothing.
    Key(Qt::Key_Return);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_TRUE(m_ui->MessageTexts().empty());

    // Five points on a line, gathered as the data port gathers them without a command.
    auto* cloud = new CPntCloud;
    // The points (0, 1), (2, 2) up to (8, 5) all lie on y = 1 + x / 2, so a line fits them
    // exactly.
    for (int i = 0; i < 5; ++i)
        cloud->AddPoint(2.0 * i, 1.0 + i, 0.0, 1, 0);
    m_doc->AddEntity(cloud);
    m_doc->m_pMeasureCloud = cloud;
    Key(Qt::Key_Return);
    EXPECT_EQ(CommandMode, MODE_RECOGNIZED);
    ASSERT_NE(m_doc->m_pRecognized, nullptr);
    ASSERT_EQ(m_doc->m_curves.GetCount(), 1);
    EXPECT_EQ(static_cast<CGeoEntity*>(m_doc->m_curves.GetHead())->GetType(), 201);

    // ESC offers the other kinds; cancelling keeps the line and leaves the recognised mode.
    m_ui->AnswerDialogCancel();
    // Opens the dialog whose cancel is queued above; the recognised line stays as the document's
    // single curve.
    Key(Qt::Key_Escape);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_EQ(m_doc->m_curves.GetCount(), 1);
    EXPECT_EQ(m_ui->UnscriptedCount(), 0);
}

TEST_F(GraphicsViewInputTest, ReturnInADeltaTransformMovesTheSelectionByTheVectorAsked) {
    auto* line = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    m_doc->AddEntityWithAttributes(line, PAL_RED, 0);
    CommandMode = MODE_TRANSFORM;
    m_doc->m_nTransformKind = TRANSFORM_DELTA;
    // With the copy action the picked line stays and the moved one is added, so the count goes
    // from 1 to 2 and the copy is at the tail. Its start is the origin plus the vector typed, (5,
    // -2, 0.5).
    m_doc->m_nTransformAction = ACTION_COPY;
    m_doc->m_nTransformPhase = 1;
    m_doc->m_selection.AddTail(line);
    m_ui->AnswerDialog([](CDialog& d) {
        d.SetDlgItemText(CTranslationDlg::IDC_DX, "5");
        d.SetDlgItemText(CTranslationDlg::IDC_DY, "-2");
        d.SetDlgItemText(CTranslationDlg::IDC_DZ, "0.5");
        d.ClickButton(IDOK);
    });
    Key(Qt::Key_Return);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    ASSERT_EQ(m_doc->m_curves.GetCount(), 2);
    auto* copy = dynamic_cast<CCurve*>(m_doc->m_curves.GetTail());
    ASSERT_NE(copy, nullptr);
    const CPosition start = copy->PointAt(copy->GetParamRange().lo);
    EXPECT_NEAR(start.X(), 5.0, 1e-12);
    EXPECT_NEAR(start.Y(), -2.0, 1e-12);
    EXPECT_NEAR(start.Z(), 0.5, 1e-12);

    // Cancelled: nothing moves, and the command ends all the same.
    CommandMode = MODE_TRANSFORM;
    // Only the mode and the selection are set again; kind, action and phase are whatever the first
    // run left in the document.
    m_doc->m_selection.RemoveAll();
    m_doc->m_selection.AddTail(line);
    m_ui->AnswerDialogCancel();
    Key(Qt::Key_Return);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_EQ(m_doc->m_curves.GetCount(), 2);
}

// ---- right click ----

TEST_F(GraphicsViewInputTest, ARightClickOpensTheViewsMenuForThisView) {
    // User view 0 needs its rotation and a count of 1. ID_USER_VIEW_FIRST then selects this slot,
    // and the angle of 33 degrees cannot be mistaken for the front view's -90.
    m_doc->m_userViews[0].m_strLabel = "Slanted";
    m_doc->m_userViews[0].m_rotation = Rx(33);
    m_doc->m_nUserViewCount = 1;
    CommandMode = MODE_EDIT; // whatever runs
    // The menu's answer is queued before the click. The chosen command arrives as a posted
    // message, so the rotation is checked only after DeliverPosted.
    m_ui->AnswerPopupMenu(ID_VIEW_FRONT);
    Mouse(QEvent::MouseButtonPress, 50, 60, Qt::RightButton, Qt::RightButton);
    DeliverPosted();
    ASSERT_EQ(m_ui->Events(CUiRecorder::PopupMenu).size(), 1u);
    ExpectNear(m_view->m_rotation, Rx(-90), "front");
    m_ui->AnswerPopupMenu(ID_USER_VIEW_FIRST);
    m_view->OnRButtonDown(MK_RBUTTON, 50, 60);
    DeliverPosted();
    ExpectNear(m_view->m_rotation, Rx(33), "user view");
}

// ---- cursor and prompt ----

TEST_F(GraphicsViewInputTest, EachPickStepHasItsCursorAndPrompt) {
    auto* line = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    m_doc->AddEntityWithAttributes(line, PAL_RED, 0);
    // The setters capture this variable by reference. The loop points it at each case's new cloud
    // before calling the setter, so the points go into the cloud the document holds at that
    // moment.
    CPntCloud* points = nullptr;
    struct Case {
        const char* what;
        std::function<void(CTobrinDoc&)> set;
        UINT cursor;
        UINT prompt;                // 0: the prompt is left as it was
        const char* text = nullptr; // a composed prompt
    };
    // Builds a setter that sets the command mode and then applies the extra settings. It captures
    // by value because the returned lambda outlives the call.
    auto mode = [](int m, std::function<void(CTobrinDoc&)> more = {}) {
        return [m, more](CTobrinDoc& d) {
            CommandMode = m;
            if (more)
                more(d);
        };
    };
    // The step is judged by how much has been picked, so the setters fill lists and clouds with
    // just enough: the same line twice makes the third pick of a divide, two points make the third
    // centre of a circle, four points are enough for a spline. Kinds and sources carry over from
    // case to case, so a case sets those its step depends on.
    const Case cases[] = {
        {"idle", mode(MODE_IDLE), 0, 0},
        {"measure", mode(MODE_MEASURE), 20020, 0},
        {"scan", mode(MODE_SCAN), 0, 0},
        {"edit, nothing chosen", mode(MODE_EDIT, [](CTobrinDoc& d) { d.m_nEditOp = EDIT_NONE; }), 0, 0},
        {"trim, first", mode(MODE_EDIT, [](CTobrinDoc& d) { d.m_nEditOp = EDIT_TRIM_EXTEND_BOTH; }), 1331,
         61456},
        {"divide, third",
         mode(MODE_EDIT,
              [&](CTobrinDoc& d) {
                  d.m_nEditOp = EDIT_DIVIDE;
                  d.m_selection.AddTail(line);
                  d.m_selection.AddTail(line);
              }),
         1331, 61459},
        {"delete", mode(MODE_EDIT, [](CTobrinDoc& d) { d.m_nEditOp = EDIT_DELETE; }), 1331, 61460},
        {"midpoint, second",
         mode(MODE_CONSTRUCT,
              [&](CTobrinDoc& d) {
                  d.m_nConstructKind = CONSTRUCT_POINT;
                  d.m_nConstructPointKind = CPOINT_MIDPOINT_OF_POINTS;
                  d.m_selection.AddTail(line);
              }),
         1331, 61482},
        {"point kind none",
         mode(MODE_CONSTRUCT,
              [](CTobrinDoc& d) {
                  d.m_nConstructKind = CONSTRUCT_POINT;
                  d.m_nConstructPointKind = CPOINT_NONE;
              }),
         0, 61545},
        {"line from points, first",
         mode(MODE_CONSTRUCT,
              [](CTobrinDoc& d) {
                  d.m_nConstructKind = CONSTRUCT_LINE;
                  d.m_nPointSource = SOURCE_POINT;
              }),
         1331, 0, "Pick a point to create the first point"},
        {"circle from centres, third",
         mode(MODE_CONSTRUCT,
              [&](CTobrinDoc& d) {
                  d.m_nConstructKind = CONSTRUCT_CIRCLE;
                  d.m_nPointSource = SOURCE_CENTER;
                  points->AddPoint(0, 0, 0, 0, 0);
                  points->AddPoint(1, 0, 0, 0, 0);
              }),
         1331, 0, "Pick a circle or an arc to use its center point to create the third point "},
        {"fillet after a line",
         mode(MODE_CONSTRUCT,
              [&](CTobrinDoc& d) {
                  d.m_nConstructKind = CONSTRUCT_FILLET;
                  d.m_selection.AddTail(line);
              }),
         1331, 61498},
        {"spline, enough points",
         mode(MODE_CONSTRUCT,
              [&](CTobrinDoc& d) {
                  d.m_nConstructKind = CONSTRUCT_SPLINE;
                  d.m_nPointSource = SOURCE_POINT;
                  for (int i = 0; i < 4; ++i)
                      points->AddPoint(i, 0, 0, 0, 0);
              }),
         1331, 61496},
        {"plane of three points, second",
         mode(MODE_CONSTRUCT,
              [&](CTobrinDoc& d) {
                  d.m_nConstructKind = CONSTRUCT_PLANE;
                  d.m_nPlaneFromEntities = PLANE_THREE_POINTS;
                  points->AddPoint(0, 0, 0, 0, 0);
              }),
         1331, 61516},
        {"transform, collecting",
         mode(MODE_TRANSFORM,
              [](CTobrinDoc& d) {
                  d.m_nTransformKind = TRANSFORM_ROTATE;
                  d.m_nTransformPhase = 1;
              }),
         1331, 61522},
        {"old-new, new base",
         mode(MODE_TRANSFORM,
              [&](CTobrinDoc& d) {
                  d.m_nTransformKind = TRANSFORM_OLD_NEW;
                  d.m_nTransformPhase = 2;
                  d.m_selection2.AddTail(line);
              }),
         1331, 61524},
        {"rotate, axis plane not chosen",
         mode(MODE_TRANSFORM,
              [](CTobrinDoc& d) {
                  d.m_nTransformKind = TRANSFORM_ROTATE;
                  d.m_nTransformPhase = 3;
                  d.m_nPlaneFromEntities = PLANE_NONE;
              }),
         0, 61526},
        {"attributes", mode(MODE_ATTRIBUTES), 1331, 61533},
        {"dimension of an arc",
         mode(MODE_DIMENSION, [](CTobrinDoc& d) { d.m_nDimensionKind = DIMENSION_ARC; }), 1331, 61563},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc->m_selection.RemoveAll();
        m_doc->m_selection2.RemoveAll();
        // The document's pointer is about to be overwritten, so the previous case's cloud is
        // deleted here; each case starts with an empty one.
        delete m_doc->m_pConstructPoints;
        points = m_doc->m_pConstructPoints = new CPntCloud;
        c.set(*m_doc);
        // A known text, so that a step without a prompt can be seen to leave the status line
        // alone.
        m_frame->SetStatusText("unchanged");
        // A plain move with no button held is what brings the cursor and the prompt up to date.
        Mouse(QEvent::MouseMove, 30, 30, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(m_view->m_nCursor, c.cursor);
        // A composed text comes first, then a string resource, and with neither the status line
        // must still read as set above.
        const CString expected = c.text     ? CString(c.text)
                                 : c.prompt ? AfxLoadString(c.prompt)
                                            : CString("unchanged");
        EXPECT_EQ(m_frame->GetStatusText(), expected);
        EXPECT_EQ(m_view->cursor().shape(), c.cursor ? Qt::BitmapCursor : Qt::ArrowCursor);
    }
    // The last case leaves the dimension command running and earlier ones put the same line into a
    // list twice; lists and mode are put back before the fixture is taken down.
    m_doc->m_selection.RemoveAll();
    m_doc->m_selection2.RemoveAll();
    CommandMode = MODE_IDLE;
}

} // namespace
