// Measured features end to end through the substitute controller: points, lines, circles with probe
// compensation on either side, the plane offset, RETURN, and fits that fail and keep their cloud.
#include "ControllerFixture.h"

#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/NurbsCurve.h"
#include "geometry/Line.h"
#include "geometry/PntCurve.h"
#include "ui/GraphicsView.h"
#include "ui/MainFrame.h"
#include "ui/SegmentCountDlg.h"

#include <QSlider>

#include <cmath>
#include <functional>
#include <string>

namespace {

class MeasurementTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        if (!IsSkipped() && controller)
            controller->WorkingPlane(0);
    }
    // The curves of the document of one type code.
    std::vector<CCurve*> Curves(int type) const { return CurvesOfType(doc, type); }
    // Sends n points of the circle about (cx, cy) with the given radius; every approach vector
    // is (ax, ay, 0).
    void SendCircle(double cx, double cy, double r, int n, double ax, double ay) {
        for (int i = 0; i < n; ++i) {
            double t = 2 * M_PI * i / n + 0.3;
            controller->SendPoint(cx + r * std::cos(t), cy + r * std::sin(t), 0.0, ax, ay, 0.0);
        }
    }
};

TEST_F(MeasurementTest, CircleCompensatedTowardAndAwayFromTheCentre) {
    struct Case {
        double ax, ay;  // approach of the first point, which lies at angle 0.3
        double radius;
    };
    const double c = std::cos(0.3), s = std::sin(0.3);
    const Case cases[] = {
        {-c, -s, 11.0},  // toward the centre
        {c, s, 9.0},     // away from the centre
    };
    controller->SendTip("Tip1", 1.0);
    for (const Case& k : cases) {
        doc->OnMeasureCircle();
        SendCircle(5, -3, 10, 4, k.ax, k.ay);
        auto arcs = Curves(202);
        ASSERT_FALSE(arcs.empty());
        auto* arc = static_cast<CArc*>(arcs.back());
        EXPECT_NEAR(arc->GetRadius(), k.radius, 1e-7);
        EXPECT_NEAR(arc->GetPlacement().GetTranslation().X(), 5.0, 1e-7);
        EXPECT_EQ(doc->m_pMeasureCloud, nullptr);
        EXPECT_EQ(CommandMode, MODE_MEASURE);
    }
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 0);
}

TEST_F(MeasurementTest, CompensatedRadiusThatIsNotPositiveFails) {
    controller->SendTip("Tip1", 3.0);
    doc->OnMeasureCircle();
    const double c = std::cos(0.3), s = std::sin(0.3);
    SendCircle(0, 0, 2.0, 4, c, s);  // from inside, radius 2 - 3 < 0
    EXPECT_TRUE(Curves(202).empty());
    ASSERT_FALSE(m_ui->MessageTexts().empty());
    EXPECT_EQ(m_ui->MessageTexts().back(), "Invalid operation");
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 1);  // the cloud stays
}

TEST_F(MeasurementTest, LineReplacesItsCloudAndTheNextPointStartsAnother) {
    doc->OnMeasureLine();
    controller->SendPoint(0, 0, 0);
    controller->SendPoint(5, 5, 0);
    ASSERT_NE(doc->m_pMeasureCloud, nullptr);
    controller->SendPoint(10, 10, 0);
    auto lines = Curves(201);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(static_cast<CLine*>(lines[0])->GetRadius(), std::sqrt(200.0), 1e-9);
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 0);
    EXPECT_EQ(doc->m_pLastBuilt, lines[0]);
    controller->SendPoint(1, 2, 0);
    ASSERT_NE(doc->m_pMeasureCloud, nullptr);
    EXPECT_EQ(doc->m_pMeasureCloud->GetCount(), 1);
    EXPECT_EQ(doc->m_nMeasureKind, 1);
}

TEST_F(MeasurementTest, LineIsMovedSidewaysInThePlaneAgainstTheApproach) {
    controller->SendTip("Tip1", 0.5);
    doc->OnMeasureLine();
    for (int i = 0; i < 3; ++i)
        controller->SendPoint(i * 10.0, 0, 0, 0, 1, 0);  // the probe on the +y side of the face
    auto lines = Curves(201);
    ASSERT_EQ(lines.size(), 1u);
    const CVector& t = lines[0]->GetPlacement().GetTranslation();
    EXPECT_NEAR(t.Y(), -0.5, 1e-9);
    EXPECT_NEAR(t.Z(), 0.0, 1e-12);
    EXPECT_NEAR(static_cast<CLine*>(lines[0])->GetRadius(), 20.0, 1e-9);
}

TEST_F(MeasurementTest, PointMeasurementAtTheFirstPoint) {
    doc->OnMeasurePoint();
    controller->SendPoint(3, 4, 9);
    auto points = Curves(200);
    ASSERT_EQ(points.size(), 1u);
    CPosition p = static_cast<CPntCurve*>(points[0])->PointAt(0.0);
    EXPECT_EQ(p.X(), 3.0);
    EXPECT_EQ(p.Y(), 4.0);
    EXPECT_EQ(p.Z(), 0.0);  // projected into the plane like every measured point
}

TEST_F(MeasurementTest, PlaneOffsetMovesThePlaneThroughTheCompensatedPoint) {
    controller->SendTip("Tip1", 1.0);
    doc->OnPlaneOffset();
    // The probe's centre at z 12 above a face, the approach vector pointing from the face to it.
    controller->SendPoint(4, 5, 12, 0, 0, 1);
    EXPECT_NEAR(doc->m_projectionPlane.GetTranslation().Z(), 11.0, 1e-12);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 0);
}

TEST_F(MeasurementTest, LoweredCountNeedsReturn) {
    doc->OnMeasureCircle();
    SendCircle(0, 0, 10, 3, 0, 0);
    ASSERT_NE(doc->m_pMeasureCloud, nullptr);
    AutoMeasureCounts[AM_CIRCLE] = 2;  // below the points already collected
    SendCircle(0, 0, 10, 1, 0, 0);
    EXPECT_TRUE(Curves(202).empty());
    CGraphicsView* view = GetActiveGraphicsView();
    ASSERT_NE(view, nullptr);
    view->OnReturnKey(0x0D, 1, 0);
    EXPECT_EQ(Curves(202).size(), 1u);
    // RETURN with too few points says so and goes on.
    SendCircle(0, 0, 10, 1, 0, 0);
    view->OnReturnKey(0x0D, 1, 0);
    EXPECT_EQ(m_ui->MessageTexts().back(), "Insufficient number of measured points");
    EXPECT_NE(doc->m_pMeasureCloud, nullptr);
}

TEST_F(MeasurementTest, FailingFitKeepsTheCloud) {
    doc->OnMeasureCircle();
    for (int i = 0; i < 4; ++i)
        controller->SendPoint(i, i, 0);  // collinear: no circle
    EXPECT_TRUE(Curves(202).empty());
    EXPECT_EQ(m_ui->MessageTexts().back(), "Invalid operation");
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 1);
    EXPECT_EQ(doc->m_pMeasureCloud, nullptr);
}

// A zero approach vector: every side rule reads its dot product 0 as "otherwise"; only the point's
// move along the unit approach has no direction and refuses.
TEST_F(MeasurementTest, ZeroApproachTakesTheOtherwiseSide) {
    auto curveCount = [this](int type) { return static_cast<int>(Curves(type).size()); };
    struct Case {
        const char* what;
        std::function<void()> measure;     // enters the command and sends its points, approach 0
        std::function<void(double)> check; // given the tip value
    };
    const Case cases[] = {
        {"point, compensation on",
         [&] {
             GetMainFrame()->m_bProbeCompensation = TRUE;
             doc->OnMeasurePoint();
             controller->SendPoint(3, 4, 0, 0, 0, 0);
             GetMainFrame()->m_bProbeCompensation = FALSE;
         },
         [&](double tip) {
             // Without a tip nothing moves; with one there is no direction to move along.
             EXPECT_EQ(curveCount(200), tip == 0.0 ? 1 : 0);
             if (tip != 0.0) {
                 EXPECT_EQ(m_ui->MessageTexts().back(), "Invalid operation");
             }
         }},
        {"point, compensation off",
         [&] {
             doc->OnMeasurePoint();
             controller->SendPoint(3, 4, 0, 0, 0, 0);
         },
         [&](double) {
             ASSERT_EQ(curveCount(200), 1);
             EXPECT_EQ(static_cast<CPntCurve*>(Curves(200)[0])->PointAt(0.0).X(), 3.0);
         }},
        {"line: N not turned",
         [&] {
             doc->OnMeasureLine();
             for (int i = 0; i < 3; ++i)
                 controller->SendPoint(i * 10.0, 0, 0, 0, 0, 0);
         },
         [&](double tip) {
             ASSERT_EQ(curveCount(201), 1);
             // N = (D.y, -D.x, 0) for the line's direction D (along x), kept since N . A is 0.
             const CTransf& placement = Curves(201)[0]->GetPlacement();
             EXPECT_NEAR(placement.GetTranslation().Y(), -tip * placement.GetMatrix().GetColumn(0).X(), 1e-9);
         }},
        {"circle: radius R + t",
         [&] {
             doc->OnMeasureCircle();
             SendCircle(5, -3, 10, 4, 0, 0);
         },
         [&](double tip) {
             ASSERT_EQ(curveCount(202), 1);
             EXPECT_NEAR(static_cast<CArc*>(Curves(202)[0])->GetRadius(), 10.0 + tip, 1e-7);
         }},
        {"arc: radius R + t",
         [&] {
             doc->OnMeasureArc();
             for (int i = 0; i < 4; ++i) {
                 const double t = 0.3 + 0.5 * i;
                 controller->SendPoint(5 + 10 * std::cos(t), -3 + 10 * std::sin(t), 0, 0, 0, 0);
             }
         },
         [&](double tip) {
             ASSERT_EQ(curveCount(202), 1);
             EXPECT_NEAR(static_cast<CArc*>(Curves(202)[0])->GetRadius(), 10.0 + tip, 1e-7);
         }},
        {"ellipse: side 1",
         [&] {
             // Points offset outward by the tip, as the probe's centres lie: side 1 takes them back.
             const double tip = GetTobrinApp()->m_dTipDiameter;
             doc->OnMeasureEllipse();
             const int n = AutoMeasureCounts[AM_ELLIPSE];
             for (int i = 0; i < n; ++i) {
                 const double t = 2 * M_PI * i / n + 0.2;
                 double nx = 10 * std::cos(t), ny = 20 * std::sin(t);
                 const double len = std::hypot(nx, ny);
                 controller->SendPoint(3 + 20 * std::cos(t) + tip * nx / len,
                                       -2 + 10 * std::sin(t) + tip * ny / len, 0, 0, 0, 0);
             }
         },
         [&](double) {
             ASSERT_EQ(curveCount(203), 1);
             EXPECT_NEAR(static_cast<CEllipse*>(Curves(203)[0])->GetRadius(), 20.0, 1e-4);
             EXPECT_NEAR(static_cast<CEllipse*>(Curves(203)[0])->GetMinorRadius(), 10.0, 1e-4);
         }},
        {"projection plane: normal not turned",
         [&] {
             doc->OnPlaneMeasurement();
             const double pts[4][2] = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
             for (const auto& p : pts)
                 controller->SendPoint(p[0], p[1], 5.0, 0, 0, 0);
         },
         [&](double tip) {
             // Moved by t along the fitted normal itself, whichever way that one points.
             const CVector n = doc->m_projectionPlane.GetMatrix().GetColumn(2);
             const double along = CVector::DotProduct(doc->m_projectionPlane.GetTranslation(), n);
             EXPECT_NEAR(along, 5.0 * n.Z() + tip, 1e-9);
             EXPECT_EQ(CommandMode, MODE_IDLE);
         }},
        {"plane offset: d + t",
         [&] {
             doc->OnPlaneOffset();
             controller->SendPoint(4, 5, 12, 0, 0, 0);
         },
         [&](double tip) { EXPECT_NEAR(doc->m_projectionPlane.GetTranslation().Z(), 12.0 + tip, 1e-12); }},
    };
    for (double tip : {0.0, 1.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (tip == 0.0 ? ", tip 0" : ", tip 1"));
            doc->DeleteContents();
            controller->WorkingPlane(0);
            CommandMode = MODE_IDLE;
            m_ui->Clear();
            controller->SendTip("Tip1", tip);
            c.measure();
            c.check(tip);
        }
    }
}

// The spline's side rule with a zero approach: "+t when N . A < 0, else -t" gives -t, the same
// curve as an approach on the N side, and another than one on the far side.
TEST_F(MeasurementTest, ZeroApproachSplineIsOffsetAsFromTheNormalSide) {
    controller->SendTip("Tip1", 1.0);
    AutoMeasureCounts[AM_SPLINE] = 12;
    auto measure = [&](double ay) {
        doc->DeleteContents();
        controller->WorkingPlane(0);
        m_ui->AnswerDialogOk();
        doc->OnMeasureSpline();
        for (int i = 0; i < 12; ++i)
            controller->SendPoint(5.0 * i, 3 * std::sin(0.4 * i), 0, 0, i == 0 ? ay : 0, 0);
        auto splines = Curves(206);
        std::vector<CPosition> at;
        if (splines.size() != 1u)
            return at;
        const CInterval range = splines[0]->GetParamRange();
        for (int k = 0; k <= 4; ++k)
            at.push_back(splines[0]->PointAt(range.lo + (range.hi - range.lo) * k / 4));
        return at;
    };
    // The start runs along +x (rising): its in-plane normal (T.y, -T.x) points toward -y.
    const auto zero = measure(0.0), normalSide = measure(-1.0), farSide = measure(1.0);
    ASSERT_EQ(zero.size(), 5u);
    ASSERT_EQ(normalSide.size(), 5u);
    ASSERT_EQ(farSide.size(), 5u);
    for (int k = 0; k <= 4; ++k) {
        EXPECT_LT((zero[k] - normalSide[k]).Length(), 1e-9) << k;
        EXPECT_GT((zero[k] - farSide[k]).Length(), 1.0) << k;
    }
}

} // namespace

namespace {

TEST(SplineSpans, RangeOfferedByPointCount) {
    struct Case {
        int points, maximum, minimum, step;
    };
    const Case cases[] = {
        {50, 20, 2, 2}, {32, 20, 2, 2}, {31, 20, 2, 2}, {30, 18, 2, 2}, {18, 12, 2, 2},
        {16, 12, 1, 1}, {15, 12, 1, 1}, {10, 7, 1, 1},  {5, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SplineSpanRange r = SplineSpanRangeFor(c.points);
        EXPECT_EQ(r.maximum, c.maximum) << c.points;
        EXPECT_EQ(r.minimum, c.minimum) << c.points;
        EXPECT_EQ(r.step, c.step) << c.points;
    }
}

} // namespace


namespace {

// Points of the ellipse with semi-axes a, b about (cx, cy), pushed outward along the normal by
// `offset`; the approach vector of each is that normal (from the face toward the probe's centre).
void SendEllipse(SubstituteController& c, double cx, double cy, double a, double b, double offset, int n) {
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n + 0.2;
        double nx = b * std::cos(t), ny = a * std::sin(t), len = std::hypot(nx, ny);
        nx /= len;
        ny /= len;
        c.SendPoint(cx + a * std::cos(t) + offset * nx, cy + b * std::sin(t) + offset * ny, 0.0, nx, ny, 0.0);
    }
}

TEST_F(MeasurementTest, EllipseMeasuredWithAndWithoutAProbe) {
    struct Case {
        double tip;
    };
    for (const Case& k : {Case{0.0}, Case{1.0}}) {
        controller->SendTip("Tip1", k.tip);
        doc->OnMeasureEllipse();
        SendEllipse(*controller, 3, -2, 20, 10, k.tip, AutoMeasureCounts[AM_ELLIPSE]);
        auto ellipses = Curves(203);
        ASSERT_FALSE(ellipses.empty()) << k.tip;
        auto* e = static_cast<CEllipse*>(ellipses.back());
        EXPECT_NEAR(e->GetRadius(), 20.0, 1e-4) << k.tip;
        EXPECT_NEAR(e->GetMinorRadius(), 10.0, 1e-4) << k.tip;
        EXPECT_NEAR(e->GetPlacement().GetTranslation().X(), 3.0, 1e-4);
    }
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 0);
}

TEST_F(MeasurementTest, SplineMeasurementThroughTheSegmentCountDialog) {
    int offered = 0, sliderMax = 0;
    m_ui->AnswerDialog([&](CDialog& d) {
        auto& dlg = static_cast<CSegmentCountDlg&>(d);
        offered = dlg.m_nCount;
        sliderMax = dlg.Slider()->maximum();
        dlg.OnThumbPosition(sliderMax);  // the thumb released at the right end
        d.ClickButton(IDOK);
    });
    doc->OnMeasureSpline();
    for (int i = 0; i < AutoMeasureCounts[AM_SPLINE]; ++i)
        controller->SendPoint(i, std::sin(i * 0.2) * 5, 0);
    EXPECT_EQ(offered, 10);
    EXPECT_EQ(sliderMax, 10);
    auto splines = Curves(206);
    ASSERT_EQ(splines.size(), 1u);  // the earlier preview was replaced
    EXPECT_EQ(doc->m_pLastBuilt, splines[0]);
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 0);
    EXPECT_EQ(m_ui->UnscriptedCount(), 0);
}

TEST_F(MeasurementTest, FewSplinePointsBuildWithoutAChoice) {
    AutoMeasureCounts[AM_SPLINE] = 5;
    doc->OnMeasureSpline();
    for (int i = 0; i < 5; ++i)
        controller->SendPoint(i, i * i * 0.1, 0);
    EXPECT_EQ(Curves(206).size(), 1u);
    EXPECT_EQ(m_ui->UnscriptedCount(), 0);
}

TEST_F(MeasurementTest, SplineDialogCancelledKeepsTheCloud) {
    m_ui->AnswerDialogCancel();
    doc->OnMeasureSpline();
    for (int i = 0; i < AutoMeasureCounts[AM_SPLINE]; ++i)
        controller->SendPoint(i, std::cos(i * 0.3), 0);
    EXPECT_EQ(m_ui->MessageTexts().back(), "Invalid operation");
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 1);
}

TEST_F(MeasurementTest, PlaneMeasurementSetsTheProjectionPlane) {
    controller->SendTip("Tip1", 1.0);
    doc->OnPlaneMeasurement();
    // The face z = 5, probed from above: the probe's centres at z 6, approach +z.
    const double pts[4][2] = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
    for (const auto& p : pts)
        controller->SendPoint(p[0], p[1], 6.0, 0, 0, 1);
    EXPECT_TRUE(doc->m_bPlaneSet);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    const CVector n = doc->m_projectionPlane.GetMatrix().GetColumn(2);
    EXPECT_NEAR(std::fabs(n.Z()), 1.0, 1e-12);
    EXPECT_NEAR(doc->m_projectionPlane.GetTranslation().Z(), 5.0, 1e-9);
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 0);
}

TEST_F(MeasurementTest, CollinearPlanePointsSetNoPlane) {
    const CTransf before = doc->m_projectionPlane;
    doc->OnPlaneMeasurement();
    for (int i = 0; i < AutoMeasureCounts[AM_SETPLANE]; ++i)
        controller->SendPoint(i, 2 * i, 3 * i);
    EXPECT_EQ(m_ui->MessageTexts().back(), "Invalid operation");
    EXPECT_EQ(doc->m_projectionPlane.GetTranslation().X(), before.GetTranslation().X());
    EXPECT_EQ(doc->m_projectionPlane.GetMatrix().GetColumn(2).Z(), before.GetMatrix().GetColumn(2).Z());
}

} // namespace
