// The rotation bars: the scroll codes and positions they post to the active view for a thumb drag,
// arrow and page clicks and keys (with the end of scroll on release), the thumb springing back,
// nothing without an active child, a refused alignment, the stretched sizes, and the view resetting
// the bars when it is activated.
#include "AppFixture.h"

#include "platform/MDIChildWnd.h"
#include "platform/Message.h"
#include "platform/ScrollCodes.h"
#include "ui/GraphicsView.h"

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

namespace {

// One posted message reduced to its wParam and lParam. The equality and stream operators let
// EXPECT_EQ compare whole vectors, order included, and print a mismatch as pairs such as "(5,
// 12)".
struct Code {
    WPARAM code;
    LPARAM pos;
    friend bool operator==(const Code& a, const Code& b) { return a.code == b.code && a.pos == b.pos; }
    friend std::ostream& operator<<(std::ostream& os, const Code& c) {
        return os << "(" << c.code << ", " << c.pos << ")";
    }
};

// Holds the frame and the view that are active once the application has started. The view pointer
// is taken once, so Codes checks against that view even if a test activates another document
// later.
class RotationBarTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
        // frame and view without checking them for null again.
        ASSERT_TRUE(Start());
        frame = GetMainFrame();
        ASSERT_NE(frame, nullptr);
        view = GetActiveGraphicsView();
        ASSERT_NE(view, nullptr);
    }
    // What a watcher saw of one message, all to the active view.
    std::vector<Code> Codes(const CPostWatcher& w, UINT message) {
        // Keeps the order in which the watcher lists the messages. A message to another window
        // fails the test but still enters the result, so the later comparison shows the full
        // sequence.
        std::vector<Code> codes;
        for (const CPostedMessage& m : w.Posted(message)) {
            EXPECT_EQ(m.pWnd, static_cast<CWnd*>(view));
            codes.push_back({m.wParam, m.lParam});
        }
        return codes;
    }
    static void Release(QScrollBar* bar) {
        // The button is named as the one released and the held buttons are empty, as in a real
        // release. sendEvent delivers at once, so the caller can check the result on its next
        // line.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), bar->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &release);
    }
    // Drags the thumb through the positions and lets it go.
    static void Drag(QScrollBar* bar, const std::vector<int>& positions) {
        // QAbstractSlider emits sliderMoved only while the slider is down, so this must come
        // before the positions. Setting it up again emits sliderReleased, which stands for letting
        // the thumb go.
        bar->setSliderDown(true);
        for (int p : positions)
            bar->setSliderPosition(p);
        bar->setSliderDown(false);
    }

    CMainFrame* frame = nullptr;
    CGraphicsView* view = nullptr;
};

TEST_F(RotationBarTest, SliderActionsMapToTheScrollCodes) {
    struct Case {
        int action;
        int code;
    };
    // The rows cover each action of QAbstractSlider, and -1 means that no scroll code belongs to
    // it. Code 4, SB_THUMBPOSITION, is missing because no action maps to it; it is posted when a
    // drag ends.
    const Case cases[] = {
        {QAbstractSlider::SliderNoAction, -1},     {QAbstractSlider::SliderSingleStepSub, 0},
        {QAbstractSlider::SliderSingleStepAdd, 1}, {QAbstractSlider::SliderPageStepSub, 2},
        {QAbstractSlider::SliderPageStepAdd, 3},   {QAbstractSlider::SliderMove, 5},
        {QAbstractSlider::SliderToMinimum, 6},     {QAbstractSlider::SliderToMaximum, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxScrollCodeOfSliderAction(c.action), c.code) << c.action;
}

TEST_F(RotationBarTest, ADragPostsTrackingPositionsThenTheReleaseAndTheEndAndTheThumbSpringsBack) {
    struct Case {
        CRotationBar* bar;
        UINT message;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {&frame->m_wndRotBarBottom, WM_ROTBAR_BOTTOM, {5, 12, 20, 30}},
        {&frame->m_wndRotBarRight, WM_ROTBAR_RIGHT, {90, 179, 250}}, // held at the end of the range
        {&frame->m_wndRotBarLeft, WM_ROTBAR_LEFT, {-60, -120, -180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh watcher for each bar keeps the messages of the previous drag out of the count at
        // the end of the loop.
        CPostWatcher watcher;
        QScrollBar* bar = c.bar->GetScrollBar();
        Drag(bar, c.positions);
        std::vector<Code> expected;
        // The bar clamps before it posts: the right bar's 90, 179, 250 is expected as 90, 179,
        // 180, followed by the thumb position 180 and the end of scroll with 0.
        for (int p : c.positions)
            expected.push_back({SB_THUMBTRACK, std::clamp(p, -180, 180)});
        // The release must report where the thumb was let go, not the 0 it springs back to, so the
        // last clamped position is kept for it.
        const LPARAM last = expected.back().pos;
        expected.push_back({SB_THUMBPOSITION, last});
        expected.push_back({SB_ENDSCROLL, 0});
        EXPECT_EQ(Codes(watcher, c.message), expected);
        EXPECT_EQ(c.bar->GetPosition(), 0);
        EXPECT_EQ(bar->sliderPosition(), 0);
        // Only this bar spoke.
        EXPECT_EQ(watcher.Posted().size(), expected.size());
    }
}

TEST_F(RotationBarTest, ArrowPageAndKeyScrollsPostTheirCodeThenTheEndAndLeaveTheThumb) {
    struct Case {
        const char* what;
        int action;
        WPARAM code;
    };
    const Case cases[] = {
        {"arrow up", QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {"arrow down", QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {"page up", QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {"page down", QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {"home", QAbstractSlider::SliderToMinimum, SB_TOP},
        {"end", QAbstractSlider::SliderToMaximum, SB_BOTTOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPostWatcher watcher;
        QScrollBar* bar = frame->m_wndRotBarBottom.GetScrollBar();
        // A plain QScrollBar would move on these actions, "end" for instance to its maximum. The
        // zero checks below show that the bar undoes the move, so the view gets a code and no
        // position.
        bar->triggerAction(static_cast<QAbstractSlider::SliderAction>(c.action));
        EXPECT_EQ(Codes(watcher, WM_ROTBAR_BOTTOM), (std::vector<Code>{{c.code, 0}}));
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(bar->sliderPosition(), 0);
        // triggerAction involves no mouse button, so the release is sent by hand. The comparison
        // before it shows that the end of scroll waits for the release.
        Release(bar);
        EXPECT_EQ(Codes(watcher, WM_ROTBAR_BOTTOM), (std::vector<Code>{{c.code, 0}, {SB_ENDSCROLL, 0}}));
        // A second release ends nothing more.
        Release(bar);
        EXPECT_EQ(watcher.Posted(WM_ROTBAR_BOTTOM).size(), 2u);
    }
    // A held key repeats its code; its release ends the scroll once.
    CPostWatcher watcher;
    QScrollBar* bar = frame->m_wndRotBarLeft.GetScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The last argument marks the event as auto-repeat. Such a release can arrive while the key is
    // still held, so it must not post SB_ENDSCROLL; only the plain release further down may.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(bar, &repeat);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &up);
    EXPECT_EQ(Codes(watcher, WM_ROTBAR_LEFT),
              (std::vector<Code>{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(RotationBarTest, NothingIsPostedWithoutAnActiveChild) {
    m_app->CloseActiveDocument();
    DeliverPosted();
    ASSERT_EQ(frame->MDIGetActive(), nullptr);
    // Created after the close has been delivered, so that messages posted by the closing itself do
    // not count; the test accepts no message of any kind.
    CPostWatcher watcher;
    QScrollBar* bar = frame->m_wndRotBarBottom.GetScrollBar();
    Drag(bar, {10, 20});
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Release(bar);
    // Calls the handler directly, without the scroll bar widget, to show that the handler itself
    // posts nothing and does not keep the position 40.
    frame->m_wndRotBarRight.OnVScroll(SB_THUMBTRACK, 40);
    EXPECT_TRUE(watcher.Posted().empty());
    EXPECT_EQ(frame->m_wndRotBarBottom.GetPosition(), 0);
    EXPECT_EQ(frame->m_wndRotBarRight.GetPosition(), 0);
}

TEST_F(RotationBarTest, ABarNeedsABottomLeftOrRightAlignment) {
    struct Case {
        DWORD style;
        BOOL created;
        // Expected m_nBar: 0 for the horizontal bar, 1 for either vertical one, the values of
        // SB_HORZ and SB_VERT. The -1 of a refused row is not compared, since the loop continues
        // before that.
        int bar;
    };
    const Case cases[] = {
        {CBRS_BOTTOM, TRUE, 0}, {CBRS_LEFT, TRUE, 1}, {CBRS_RIGHT, TRUE, 1},
        {CBRS_TOP, FALSE, -1},  {0, FALSE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CRotationBar bar;
        // The bottom template serves all rows, so orientation must follow from the style alone.
        // The last argument is the control id read back below.
        EXPECT_EQ(bar.Create(frame, CRotationBar::kBottomTemplateId, c.style, 0x8600), c.created);
        EXPECT_EQ(bar.GetScrollBar() != nullptr, c.created != FALSE);
        // A refused bar has no scroll bar, so the range checks below would dereference null.
        if (!c.created)
            continue;
        EXPECT_EQ(bar.m_nBar, c.bar);
        EXPECT_EQ(bar.GetDlgCtrlID(), 0x8600u);
        EXPECT_EQ(bar.GetScrollBar()->minimum(), -180);
        EXPECT_EQ(bar.GetScrollBar()->maximum(), 180);
        EXPECT_EQ(bar.GetPosition(), 0);
    }
}

TEST_F(RotationBarTest, AStretchedBarAsksForTheWholeLengthAndTheScrollBarsThickness) {
    // Read from the widget's own style, so the expected thickness holds under whichever style the
    // tests run.
    const int extent =
        frame->m_wndRotBarBottom.GetScrollBar()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The horizontal bar is one pixel thicker than the style's scroll bar, while the vertical one
    // matches it exactly.
    EXPECT_EQ(frame->m_wndRotBarBottom.CalcFixedLayout(TRUE, TRUE), QSize(32767, extent + 1));
    EXPECT_EQ(frame->m_wndRotBarLeft.CalcFixedLayout(TRUE, FALSE), QSize(extent, 32767));
    // Unstretched: the template's 150 x 10 and 10 x 150 dialog units.
    const QSize bottom = frame->m_wndRotBarBottom.CalcFixedLayout(FALSE, TRUE);
    const QSize right = frame->m_wndRotBarRight.CalcFixedLayout(FALSE, FALSE);
    // Dialog units scale with the font, so only the proportion is tested. With characters 6 wide
    // and 13 high, 150 x 10 units are about 225 x 16 pixels, well above the factor of 5.
    EXPECT_GT(bottom.width(), 5 * bottom.height());
    EXPECT_GT(right.height(), 5 * right.width());
}

TEST_F(RotationBarTest, AnActivatedViewFindsTheBarsAtRest) {
    for (CRotationBar* bar : {&frame->m_wndRotBarBottom, &frame->m_wndRotBarRight, &frame->m_wndRotBarLeft}) {
        // Moves each bar away from its resting state first; otherwise the checks at the end would
        // pass even if activation reset nothing.
        bar->SetRange(-10, 10);
        bar->SetPosition(7);
    }
    // The new document's view becomes the active one. Posted messages are delivered before the
    // bars are read, so a reset that arrives by message is included.
    CTobrinDoc* second = NewDocument();
    ASSERT_NE(second, nullptr);
    DeliverPosted();
    for (CRotationBar* bar : {&frame->m_wndRotBarBottom, &frame->m_wndRotBarRight, &frame->m_wndRotBarLeft}) {
        EXPECT_EQ(bar->m_nRangeLow, -180);
        EXPECT_EQ(bar->m_nRangeHigh, 180);
        EXPECT_EQ(bar->GetScrollBar()->minimum(), -180);
        EXPECT_EQ(bar->GetPosition(), 0);
    }
}

} // namespace
