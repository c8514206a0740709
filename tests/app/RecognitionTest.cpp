// Automatic recognition of gathered points: the kind decided for noisy points on a line, circle,
// arc, ellipse and curve, and for one or two points; the status-bar text; the kinds the override
// offers; the override rebuilding the kept copy as each other kind, or cancelled; the RMS measure;
// and one recognition of points sent by the controller.
#include "ControllerFixture.h"

#include "foundation/DevCloud.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/PntCurve.h"
#include "ui/OverrideFeatureDlg.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Points = std::vector<CPosition>;

// A deterministic disturbance of amplitude a: +a, -a, +a/2, -a/2, ...
double Noise(int i, double a) {
    const double sign = i % 2 == 0 ? 1.0 : -1.0;
    return sign * (i % 4 < 2 ? a : a / 2);
}

Points LinePoints(int n, double noise) {
    Points p;
    const double ux = 0.6, uy = 0.8;
    for (int i = 0; i < n; ++i) {
        const double s = 4.0 * i, d = Noise(i, noise);
        p.emplace_back(3 + s * ux - d * uy, -1 + s * uy + d * ux, 0);
    }
    return p;
}

// n points of the ellipse (a cos t, b sin t) about (cx, cy), t from t0 over the sweep (a full
// sweep leaves the end out), each moved by the noise along the radius.
Points EllipsePoints(int n, double cx, double cy, double a, double b, double t0, double sweep, double noise) {
    Points p;
    const bool full = sweep >= 2 * M_PI;
    for (int i = 0; i < n; ++i) {
        const double t = t0 + sweep * i / (full ? n : n - 1);
        const double x = a * std::cos(t), y = b * std::sin(t), r = std::hypot(x, y), d = Noise(i, noise);
        p.emplace_back(cx + x * (1 + d / r), cy + y * (1 + d / r), 0);
    }
    return p;
}

Points CirclePoints(int n, double r, double t0, double sweep, double noise) {
    return EllipsePoints(n, 5, -3, r, r, t0, sweep, noise);
}

Points WavePoints(int n) {
    Points p;
    for (int i = 0; i < n; ++i)
        p.emplace_back(i, 5 * std::sin(0.25 * i), 0);
    return p;
}

class RecognitionTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        doc = GetActiveDoc();
        ASSERT_NE(doc, nullptr);
    }
    // The points gathered as the data port gathers them in idle: a cloud of the document, projected
    // into the projection plane.
    void Gather(const Points& points) {
        auto* cloud = new CPntCloud(static_cast<int>(points.size()) + 10, 0, 0);
        doc->m_pMeasureCloud = cloud;
        doc->AddEntity(cloud);
        for (const CPosition& p : points)
            cloud->AddPoint(p.X(), p.Y(), p.Z(), 1, 0);
        cloud->ProjectOntoPlane(doc->m_projectionPlane);
    }
    std::vector<CCurve*> Curves() const {
        std::vector<CCurve*> out;
        for (POSITION p = doc->m_curves.GetHeadPosition(); p;)
            out.push_back(static_cast<CCurve*>(doc->m_curves.GetNext(p)));
        return out;
    }
    std::vector<int> Allowed() const {
        return {std::begin(doc->m_allowOverride), std::end(doc->m_allowOverride)};
    }

    CTobrinDoc* doc = nullptr;
};

struct RecognitionCase {
    const char* name;
    std::function<Points()> points;
    int kind;
    int type;
    const char* status;
    std::vector<int> allowed; // m_allowOverride afterwards: point, line, circle, arc, ellipse, spline
};

// clang-format off
const RecognitionCase kRecognitionCases[] = {
    {"one point", [] { return Points{{1, 2, 0}}; }, 0, ENT_PNTCURVE, "POINT entity is recognized", {}},
    {"two points", [] { return Points{{1, 2, 0}, {4, 6, 0}}; }, 1, ENT_LINE, "LINE entity is recognized", {}},
    {"three collinear points", [] { return LinePoints(3, 0.0); }, 1, ENT_LINE, "LINE entity is recognized",
     {0, 0, 1, 1, 0, 0}},
    {"noisy line", [] { return LinePoints(8, 0.05); }, 1, ENT_LINE, "LINE entity is recognized",
     {0, 0, 1, 1, 1, 1}},
    {"noisy circle", [] { return CirclePoints(12, 20, 0.3, 2 * M_PI, 0.1); }, 2, ENT_ARC,
     "CIRCLE entity is recognized", {0, 1, 0, 1, 1, 1}},
    {"three points of a quarter circle", [] { return CirclePoints(3, 20, 0.0, M_PI / 2, 0.0); }, 3, ENT_ARC,
     "ARC entity is recognized", {0, 1, 1, 0, 0, 0}},
    {"noisy arc of 120 degrees", [] { return CirclePoints(8, 20, 1.0, 2 * M_PI / 3, 0.05); }, 3, ENT_ARC,
     "ARC entity is recognized", {0, 1, 1, 0, 1, 1}},
    {"noisy ellipse", [] { return EllipsePoints(16, 2, 7, 30, 12, 0.0, 2 * M_PI, 0.05); }, 4, ENT_ELLIPSE,
     "ELLIPSE entity is recognized", {0, 1, 1, 1, 0, 1}},
    // Five points are too few for the ellipse test; they fit no circle either.
    {"five points of an ellipse", [] { return EllipsePoints(5, 0, 0, 30, 8, 0.2, 2 * M_PI, 0.0); }, 5,
     ENT_NURBSCURVE, "SPLINE entity is recognized", {0, 1, 1, 1, 1, 0}},
    {"wave", [] { return WavePoints(30); }, 5, ENT_NURBSCURVE, "SPLINE entity is recognized",
     {0, 1, 1, 1, 1, 0}},
    // 5 m across in a millimetre document: beyond the 160 inches of a circle or ellipse.
    {"circle of 5 m", [] { return CirclePoints(12, 2500, 0.0, 2 * M_PI, 0.0); }, 5, ENT_NURBSCURVE,
     "SPLINE entity is recognized", {0, 1, 1, 1, 1, 0}},
};
// clang-format on

TEST_F(RecognitionTest, PointsBecomeTheKindTheyFitBest) {
    for (const RecognitionCase& c : kRecognitionCases) {
        SCOPED_TRACE(c.name);
        doc->DeleteContents();
        m_ui->AnswerDialogOk(); // the segment count of a spline
        const Points points = c.points();
        Gather(points);
        ASSERT_TRUE(doc->AutoRecognizeFeature());
        const auto curves = Curves();
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_EQ(curves[0]->GetType(), c.type);
        EXPECT_EQ(doc->m_pLastBuilt, curves[0]);
        EXPECT_EQ(doc->m_pMeasureCloud, nullptr);
        EXPECT_EQ(doc->m_pointClouds.GetCount(), 0); // the gathered cloud went
        EXPECT_EQ(GetMainFrame()->GetStatusText(), c.status);
        if (c.allowed.empty()) {
            EXPECT_EQ(doc->m_pRecognized, nullptr);
        } else {
            ASSERT_NE(doc->m_pRecognized, nullptr);
            EXPECT_EQ(doc->m_pRecognized->GetCount(), static_cast<int>(points.size()));
            EXPECT_FALSE(doc->Contains(doc->m_pRecognized));
            EXPECT_EQ(Allowed(), c.allowed);
        }
        m_ui->Clear();
    }
}

TEST_F(RecognitionTest, RecognisedFeaturesHaveTheShapeOfThePoints) {
    Gather(CirclePoints(12, 20, 0.3, 2 * M_PI, 0.1));
    ASSERT_TRUE(doc->AutoRecognizeFeature());
    auto* circle = dynamic_cast<CArc*>(doc->m_pLastBuilt);
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->GetRadius(), 20.0, 0.05);
    EXPECT_NEAR(circle->GetPlacement().GetTranslation().X(), 5.0, 0.05);
    EXPECT_NEAR(circle->GetSweepAngle(), 2 * M_PI, 1e-12);

    Gather(EllipsePoints(16, 2, 7, 30, 12, 0.0, 2 * M_PI, 0.0));
    ASSERT_TRUE(doc->AutoRecognizeFeature());
    auto* ellipse = dynamic_cast<CEllipse*>(doc->m_pLastBuilt);
    ASSERT_NE(ellipse, nullptr);
    EXPECT_NEAR(ellipse->GetRadius(), 30.0, 1e-6);
    EXPECT_NEAR(ellipse->GetMinorRadius(), 12.0, 1e-6);
    EXPECT_EQ(Curves().size(), 2u); // the earlier circle stays
}

TEST_F(RecognitionTest, NoPointsRecogniseNothing) {
    EXPECT_FALSE(doc->AutoRecognizeFeature());
    Gather({});
    EXPECT_FALSE(doc->AutoRecognizeFeature());
    EXPECT_TRUE(Curves().empty());
}

TEST_F(RecognitionTest, FailedBuildKeepsTheCloudAndBuildsNothing) {
    // An earlier measured feature must not count as the recognised one.
    auto* earlier = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    doc->AddEntity(earlier);
    doc->m_pLastBuilt = earlier;
    m_ui->AnswerDialogCancel(); // the segment count of the spline
    Gather(WavePoints(30));
    EXPECT_FALSE(doc->AutoRecognizeFeature());
    EXPECT_EQ(doc->m_pLastBuilt, nullptr);
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 1);
    EXPECT_EQ(GetMainFrame()->GetStatusText(), "SPLINE entity is recognized");
    // The override that follows deletes nothing built before.
    m_ui->AnswerDialog([](CDialog& d) {
        d.ClickButton(COverrideFeatureDlg::IDC_LINE);
        d.ClickButton(IDOK);
    });
    EXPECT_TRUE(doc->OverrideRecognizedFeature());
    EXPECT_TRUE(doc->Contains(earlier));
    EXPECT_EQ(doc->m_pLastBuilt->GetType(), ENT_LINE);
    EXPECT_NE(doc->m_pLastBuilt, earlier);
}

TEST_F(RecognitionTest, OverrideRebuildsTheKeptPointsAsTheChosenKind) {
    struct Case {
        int button;
        int type;
        double radius; // of a circle or arc; 0 for the other kinds
        double sweep;  // of an arc; 0 for the other kinds
    };
    // A recognised circle of 24 points over 300 degrees, rebuilt as each other kind.
    const Case cases[] = {
        {COverrideFeatureDlg::IDC_LINE, ENT_LINE, 0, 0},
        {COverrideFeatureDlg::IDC_ARC, ENT_ARC, 20, 5 * M_PI / 3},
        {COverrideFeatureDlg::IDC_ELLIPSE, ENT_ELLIPSE, 0, 0},
        {COverrideFeatureDlg::IDC_SPLINE, ENT_NURBSCURVE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        doc->DeleteContents();
        Gather(CirclePoints(24, 20, 0.0, 5 * M_PI / 3, 0.0));
        ASSERT_TRUE(doc->AutoRecognizeFeature());
        ASSERT_EQ(doc->m_pLastBuilt->GetType(), ENT_ARC);
        ASSERT_GT(static_cast<CArc*>(doc->m_pLastBuilt)->GetSweepAngle(), M_PI);
        CommandMode = MODE_RECOGNIZED;
        bool sawCloud = false;
        m_ui->AnswerDialog([&](CDialog& d) {
            // The points are shown again while the user chooses; circle is no choice.
            sawCloud = doc->m_pointClouds.GetCount() == 1;
            EXPECT_FALSE(d.GetDlgItem(COverrideFeatureDlg::IDC_CIRCLE)->isEnabled());
            EXPECT_EQ(d.GetCheckedRadioButton(1017, 1021), COverrideFeatureDlg::IDC_LINE);
            d.ClickButton(c.button);
            d.ClickButton(IDOK);
        });
        m_ui->AnswerDialogOk(); // the segment count of a spline
        EXPECT_TRUE(doc->OverrideRecognizedFeature());
        EXPECT_TRUE(sawCloud);
        EXPECT_EQ(CommandMode, MODE_IDLE);
        EXPECT_EQ(doc->m_pRecognized, nullptr);
        EXPECT_EQ(doc->m_pointClouds.GetCount(), 0);
        const auto curves = Curves();
        ASSERT_EQ(curves.size(), 1u); // the recognised circle was replaced
        EXPECT_EQ(curves[0]->GetType(), c.type);
        EXPECT_EQ(doc->m_pLastBuilt, curves[0]);
        if (c.radius > 0) {
            auto* arc = static_cast<CArc*>(curves[0]);
            EXPECT_NEAR(arc->GetRadius(), c.radius, 1e-6);
            EXPECT_NEAR(arc->GetSweepAngle(), c.sweep, 1e-6);
        }
        m_ui->Clear();
    }
}

TEST_F(RecognitionTest, CancelledOverrideKeepsTheRecognisedFeature) {
    Gather(LinePoints(6, 0.0));
    ASSERT_TRUE(doc->AutoRecognizeFeature());
    CGeoEntity* line = doc->m_pLastBuilt;
    CommandMode = MODE_RECOGNIZED;
    m_ui->AnswerDialogCancel();
    EXPECT_TRUE(doc->OverrideRecognizedFeature());
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_TRUE(doc->Contains(line));
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 0);
    EXPECT_EQ(doc->m_pRecognized, nullptr);
    // Nothing is left to override.
    EXPECT_FALSE(doc->OverrideRecognizedFeature());
    EXPECT_EQ(m_ui->Events(CUiRecorder::Dialog).size(), 1u);
}

TEST_F(RecognitionTest, FailedOverrideLeavesThePointsAsACloud) {
    // Three collinear points: a line; as a circle they cannot be built.
    Gather(LinePoints(3, 0.0));
    ASSERT_TRUE(doc->AutoRecognizeFeature());
    m_ui->AnswerDialog([](CDialog& d) {
        d.ClickButton(COverrideFeatureDlg::IDC_CIRCLE);
        d.ClickButton(IDOK);
    });
    EXPECT_FALSE(doc->OverrideRecognizedFeature());
    EXPECT_TRUE(Curves().empty());
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 1);
    EXPECT_EQ(doc->m_pLastBuilt, nullptr);
    EXPECT_EQ(doc->m_pRecognized, nullptr);
}

TEST_F(RecognitionTest, SingleFitTestsAndTheirRatios) {
    Gather(CirclePoints(12, 20, 0.0, 2 * M_PI, 0.1));
    BOOL pass = TRUE;
    double ratio = -1;
    TestFeatureFit(doc, 1, pass, ratio);
    EXPECT_TRUE(pass);
    // Radial deviations of 0.1 and 0.05 in turn: RMS sqrt(0.00625) over the diameter 40.
    EXPECT_NEAR(ratio, std::sqrt(0.00625) / 40, 2e-4);
    // Points of a third of a circle are far from their best line.
    doc->DeleteContents();
    Gather(CirclePoints(8, 20, 1.0, 2 * M_PI / 3, 0.0));
    TestFeatureFit(doc, 0, pass, ratio);
    EXPECT_FALSE(pass);
    EXPECT_GT(ratio, 0.05);
    // A failed fit leaves the ratio as it was.
    doc->DeleteContents();
    Gather(LinePoints(3, 0.0));
    ratio = -1;
    TestFeatureFit(doc, 1, pass, ratio);
    EXPECT_FALSE(pass);
    EXPECT_EQ(ratio, -1);
    TestFeatureFit(doc, 2, pass, ratio);
    EXPECT_FALSE(pass);
}

TEST(RmsOfValues, RootMeanSquareOfTheDeviations) {
    CDevCloud deviations(3);
    const double values[3] = {3.0, -4.0, 0.0};
    for (int i = 0; i < 3; ++i)
        deviations.SetDeviation(i, 0, 0, 0, 1, 0, 0, values[i], 1);
    EXPECT_NEAR(RmsOfValues(&deviations), std::sqrt(25.0 / 3), 1e-12);
    CDevCloud empty;
    EXPECT_EQ(RmsOfValues(&empty), 0.0);
}

class RecognitionFromControllerTest : public ControllerTest {};

TEST_F(RecognitionFromControllerTest, IdlePointsOfTheControllerBecomeACircle) {
    controller->WorkingPlane(0);
    ASSERT_EQ(CommandMode, MODE_IDLE);
    for (const CPosition& p : CirclePoints(8, 20, 0.0, 2 * M_PI, 0.0))
        controller->SendPoint(p.X(), p.Y(), 4.0); // above the plane: projected into it
    ASSERT_NE(doc->m_pMeasureCloud, nullptr);
    ASSERT_TRUE(doc->AutoRecognizeFeature());
    auto* circle = dynamic_cast<CArc*>(doc->m_pLastBuilt);
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->GetRadius(), 20, 1e-6);
    EXPECT_NEAR(circle->GetPlacement().GetTranslation().Z(), 0, 1e-9);
    EXPECT_EQ(GetMainFrame()->GetStatusText(), "CIRCLE entity is recognized");
    EXPECT_EQ(doc->m_pointClouds.GetCount(), 0);
}

} // namespace
