// Controller calls that arrive while the program shows a box or a dialog: they are answered at once
// and run, in order, once it has closed.  The attributes dialog keeps the cloud it was opened on; the
// "plane not set" box of a stream of points comes once, not nested per point; the override dialog
// replaces the feature it was opened for and the feature measured meanwhile stays; a second spline
// completed while the first one's segment dialog is open gets its own dialog afterwards.
#include "ControllerFixture.h"

#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "platform/BusyState.h"
#include "ui/EntityAttribDlg.h"
#include "ui/GraphicsView.h"
#include "ui/OverrideFeatureDlg.h"

#include <QApplication>
#include <QComboBox>

#include <cmath>
#include <vector>

namespace {

constexpr const char* kPlaneNotSet = "The projection plane is not set!\nMeasurement can not continue.";

class ModalCallsTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        if (!Ready())
            return;
        // The view as the click tests have it: world (x, y, 0) at pixel (400 + x, 300 - y).
        view = GetActiveGraphicsView();
        ASSERT_NE(view, nullptr);
        view->parentWidget()->resize(800, 600);
        QApplication::processEvents();
        ASSERT_EQ(view->m_offset, (CPoint{400, 300}));
        doc->m_bConfirmPick = 0;
    }
    // Serves events until every call has its answer (they must not wait for the dialog to close).
    static bool AllAnswered(const std::vector<QDBusPendingCall>& calls) {
        return WaitFor([&] {
            for (const auto& c : calls)
                if (!c.isFinished())
                    return false;
            return true;
        });
    }
    std::vector<CCurve*> Curves() const {
        std::vector<CCurve*> out;
        for (POSITION p = doc->m_curves.GetHeadPosition(); p;)
            out.push_back(static_cast<CCurve*>(doc->m_curves.GetNext(p)));
        return out;
    }
    void Points(std::vector<QDBusPendingCall>& calls, const std::vector<CPosition>& points) {
        for (const CPosition& p : points)
            calls.push_back(controller->SendPointAsync(p.X(), p.Y(), p.Z()));
    }
    // n points over 300 degrees of a circle of radius r about (5, -3): recognised as a circle.
    static std::vector<CPosition> Circle(int n, double r) {
        std::vector<CPosition> p;
        for (int i = 0; i < n; ++i) {
            const double t = kSweep * i / (n - 1);
            p.emplace_back(5 + r * std::cos(t), -3 + r * std::sin(t), 0);
        }
        return p;
    }
    static constexpr double kSweep = 5 * M_PI / 3;

    CGraphicsView* view = nullptr;
};

TEST_F(ModalCallsTest, AttributesDialogKeepsTheCloudAnAbortDeletesMeanwhile) {
    controller->WorkingPlane(0);
    for (int i = 0; i < 5; ++i)
        controller->SendPoint(-100 + 10 * i, 50, 0);
    CPntCloud* cloud = doc->m_pMeasureCloud;
    ASSERT_NE(cloud, nullptr);
    CommandMode = MODE_ATTRIBUTES;
    bool keptDuringDialog = false;
    m_ui->AnswerDialog([&](CDialog& d) {
        std::vector<QDBusPendingCall> calls{controller->PortAsync("AbortShape")};
        EXPECT_TRUE(AllAnswered(calls));
        keptDuringDialog = doc->Contains(cloud) && doc->m_pMeasureCloud == cloud;
        d.SetDlgItemText(CEntityAttribDlg::IDC_LAYER, "4");
        d.ClickButton(IDOK);
    });
    view->OnLButtonDown(0, 400 - 80, 300 - 50);
    ASSERT_EQ(m_ui->Events(CUiRecorder::Dialog).size(), 1u);
    EXPECT_TRUE(keptDuringDialog);
    // The abort runs once the dialog has closed: the cloud goes then.
    EXPECT_TRUE(WaitFor([&] { return !doc->Contains(cloud); }));
    EXPECT_EQ(doc->m_pMeasureCloud, nullptr);
    EXPECT_EQ(CommandMode, MODE_IDLE);
}

// A recorder whose message boxes stay open while the test serves events, as a real box does.
class CLingeringBoxes : public CUiRecorder {
public:
    std::function<void()> whileOpen;
    int depth = 0, maxDepth = 0;
    int ShowMessageBox(const CString& text, const CString& caption, UINT nType) override {
        maxDepth = std::max(maxDepth, ++depth);
        if (whileOpen)
            whileOpen();
        --depth;
        return CUiRecorder::ShowMessageBox(text, caption, nType);
    }
};

TEST_F(ModalCallsTest, PointsBeforeAWorkingPlaneRaiseOneBoxNotOnePerPoint) {
    CLingeringBoxes boxes;
    std::vector<QDBusPendingCall> calls;
    boxes.whileOpen = [&] { EXPECT_TRUE(AllAnswered(calls)); };
    for (int i = 0; i < 200; ++i)
        calls.push_back(controller->SendPointAsync(i, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return AfxBusyDepth() == 0 && boxes.Events().size() >= 1; }));
    DeliverPosted();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.maxDepth, 1);
    ASSERT_EQ(boxes.MessageTexts().size(), 1u);
    EXPECT_EQ(boxes.MessageTexts()[0], kPlaneNotSet);
    EXPECT_EQ(doc->m_pMeasureCloud, nullptr);
    // A point that comes after the box has closed is told again.
    controller->SendPoint(1, 1, 1);
    DeliverPosted();
    EXPECT_EQ(boxes.MessageTexts().size(), 2u);
}

TEST_F(ModalCallsTest, OverrideActsOnItsFeatureAndTheLineMeasuredMeanwhileStays) {
    controller->WorkingPlane(0);
    for (const CPosition& p : Circle(24, 20))
        controller->SendPoint(p.X(), p.Y(), 0);
    controller->Port("OnKeyDownRCURETURN");
    ASSERT_EQ(CommandMode, MODE_RECOGNIZED);
    ASSERT_NE(doc->m_pLastBuilt, nullptr);
    ASSERT_EQ(doc->m_pLastBuilt->GetType(), ENT_ARC);
    ASSERT_NEAR(static_cast<CArc*>(doc->m_pLastBuilt)->GetSweepAngle(), 2 * M_PI, 1e-9);
    m_ui->AnswerDialog([&](CDialog& d) {
        // The controller measures a line and presses its RETURN while the user chooses.
        std::vector<QDBusPendingCall> calls;
        Points(calls, {CPosition(100, 100, 0), CPosition(110, 101, 0), CPosition(120, 102, 0),
                       CPosition(130, 103, 0)});
        calls.push_back(controller->PortAsync("OnKeyDownRCURETURN"));
        EXPECT_TRUE(AllAnswered(calls));
        d.ClickButton(COverrideFeatureDlg::IDC_ARC);
        d.ClickButton(IDOK);
    });
    EXPECT_TRUE(doc->OverrideRecognizedFeature());
    EXPECT_TRUE(WaitFor([&] { return Curves().size() == 2; }));
    DeliverPosted();
    const auto curves = Curves();
    ASSERT_EQ(curves.size(), 2u);
    // The circle became the arc (of the circle's 300 degrees); the line recognised afterwards is
    // there too.
    EXPECT_EQ(curves[0]->GetType(), ENT_ARC);
    EXPECT_NEAR(static_cast<CArc*>(curves[0])->GetRadius(), 20, 1e-6);
    EXPECT_NEAR(static_cast<CArc*>(curves[0])->GetSweepAngle(), kSweep, 1e-6);
    EXPECT_EQ(curves[1]->GetType(), ENT_LINE);
}

TEST_F(ModalCallsTest, SecondSplineGetsItsSegmentDialogAfterTheFirst) {
    controller->WorkingPlane(0);
    const int savedCount = AutoMeasureCounts[AM_SPLINE];
    AutoMeasureCounts[AM_SPLINE] = 10;
    doc->OnMeasureSpline();
    int depth = 0, maxDepth = 0;
    auto wave = [](double y0) {
        std::vector<CPosition> p;
        for (int i = 0; i < 10; ++i)
            p.emplace_back(10.0 * i, y0 + 5 * std::sin(0.5 * i), 0);
        return p;
    };
    m_ui->AnswerDialog([&](CDialog& d) {
        maxDepth = std::max(maxDepth, ++depth);
        // The second spline's points all arrive while the first dialog is open.
        std::vector<QDBusPendingCall> calls;
        Points(calls, wave(100));
        EXPECT_TRUE(AllAnswered(calls));
        d.ClickButton(IDOK);
        --depth;
    });
    m_ui->AnswerDialog([&](CDialog& d) {
        maxDepth = std::max(maxDepth, ++depth);
        d.ClickButton(IDOK);
        --depth;
    });
    for (const CPosition& p : wave(0))
        controller->SendPoint(p.X(), p.Y(), 0);
    EXPECT_TRUE(
        WaitFor([&] { return m_ui->Events(CUiRecorder::Dialog).size() == 2 && AfxBusyDepth() == 0; }));
    AutoMeasureCounts[AM_SPLINE] = savedCount;
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(Curves().size(), 2u);
    EXPECT_EQ(doc->m_pMeasureCloud, nullptr);
}

} // namespace
