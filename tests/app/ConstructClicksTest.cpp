// The construct clicks, driven by left clicks at world points of a top view (scale 1, the world
// origin at the client centre): each kind of constructed point, lines, arcs and circles through the
// points of each point source or fitted to a cloud, splines, and the projection plane from each kind
// of entity; the geometry built, the refusals with their messages, and the construction's crosses
// shown and cleared when the command ends.
#include "ViewClickFixture.h"

#include "algorithms/Frames.h"
#include "app/PickMarker.h"
#include "foundation/PntCloud.h"
#include "geometry/Ellipse.h"
#include "geometry/PntCurve.h"
#include "ui/CreateLineDlg.h"
#include "ui/PointCloudPlaneDlg.h"

#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Only x and y: the view looks down the z axis, so an entity at any height is picked at its x and
// y, and the height in an expected result has to come from the entity.
struct WorldClick {
    double x, y;
};

// The members are public because the scene lambdas reach them through a ConstructClicksTest
// reference; from the derived test classes that TEST_F makes, protected members could not be used
// that way.
class ConstructClicksTest : public ViewClickTest {
public:
    // A fresh construction of the kind: empty document, selection, points and markers.
    void Begin(int kind) {
        m_doc->DeleteContents();
        m_doc->ClearSelection();
        m_doc->ClearMarkers();
        // The gathered points belong to whoever replaces the pointer, so the old cloud is deleted
        // first. It may be null here, as it is after a command has ended, and deleting null does
        // nothing.
        delete m_doc->m_pConstructPoints;
        m_doc->m_pConstructPoints = new CPntCloud;
        m_view->DestroyInvalidPickNotice();
        // Drops what earlier cases recorded, so Messages() holds only the texts of the
        // construction that starts here.
        m_ui->Clear();
        CommandMode = MODE_CONSTRUCT;
        m_doc->m_nConstructKind = kind;
    }
    // The fourth argument of AddPoint marks the point as active; the cloud test below sets it to 0
    // through SetPoint to get an inactive one.
    CPntCloud* AddCloud(const std::vector<CPosition>& points) {
        auto* cloud = new CPntCloud;
        for (const CPosition& p : points)
            cloud->AddPoint(p.X(), p.Y(), p.Z(), 1, 0);
        return Add(cloud);
    }
    void ClickAt(const WorldClick& c) { Click(c.x, c.y); }
    // Clicks on without looking at the command mode, so a command that ends early still receives
    // the remaining clicks.
    void ClickAll(const std::vector<WorldClick>& clicks) {
        for (const WorldClick& c : clicks)
            ClickAt(c);
    }
    // Keeps the order of the document's list, which lets a test compare the results with its input
    // by index.
    std::vector<CGeoEntity*> Curves(int type) const {
        std::vector<CGeoEntity*> v;
        POSITION pos = m_doc->m_curves.GetHeadPosition();
        while (pos) {
            auto* e = static_cast<CGeoEntity*>(m_doc->m_curves.GetNext(pos));
            if (e->GetType() == type)
                v.push_back(e);
        }
        return v;
    }
    std::vector<CString> Messages() const { return m_ui->MessageTexts(); }
};

// Uses EXPECT, not ASSERT, so that one failure shows all three coordinates; the label tells which
// point of the case was wrong.
void ExpectAt(const CPosition& p, const CPosition& q, const char* what) {
    EXPECT_NEAR(p.X(), q.X(), 1e-6) << what;
    EXPECT_NEAR(p.Y(), q.Y(), 1e-6) << what;
    EXPECT_NEAR(p.Z(), q.Z(), 1e-6) << what;
}

TEST_F(ConstructClicksTest, EachPointKindAddsItsPoint) {
    struct Case {
        const char* what;
        int kind;
        std::function<void(ConstructClicksTest&)> scene;
        std::vector<WorldClick> clicks;
        std::vector<CPosition> made; // the new points
        const char* message;         // nullptr: none
    };
    // The points differ in height, so the expected midpoint (30, 40, 2) takes its z from the
    // entities, (0 + 4) / 2, and not from the clicks.
    auto points = [](ConstructClicksTest& t) {
        t.Add(new CPntCurve(CPosition(10, 20, 0)));
        t.Add(new CPntCurve(CPosition(50, 60, 4)));
    };
    // The line is 160 long with its middle at x = -20. A click at x = 50 is 10 from the end and
    // 150 from the start, so it means the end; one at x = -70 is 30 from the start and 130 from
    // the end.
    auto line = [](ConstructClicksTest& t) { t.Add(new CLine(CPosition(-100, 0, 0), CPosition(60, 0, 0))); };
    // The circle reaches x = 20 + 50 = 70 at y = 10, which is where the case clicks: the pick is
    // on the curve, the result is the centre with its height of 5.
    auto circle = [](ConstructClicksTest& t) {
        t.Add(new CArc(CTransf::Translation(CVector(20, 10, 5)), 50.0, 0.0, CArc::kFullSweep));
    };
    // Both clicks keep away from the crossing at (30, 10), so each of them can hit only one of the
    // lines.
    auto crossing = [](ConstructClicksTest& t) {
        t.Add(new CLine(CPosition(-100, 10, 0), CPosition(100, 10, 0)));
        t.Add(new CLine(CPosition(30, -100, 0), CPosition(30, 100, 0)));
    };
    // Extended, the lines would cross at (30, 0), but the first one stops at x = -50. The expected
    // refusal shows that the intersection must lie on the lines as drawn.
    auto apart = [](ConstructClicksTest& t) {
        t.Add(new CLine(CPosition(-100, 0, 0), CPosition(-50, 0, 0)));
        t.Add(new CLine(CPosition(30, -100, 0), CPosition(30, 100, 0)));
    };
    // The arc case clicks 20 degrees along a quarter circle of radius 50: 50 cos 20 = 46.98 and 50
    // sin 20 = 17.10. That is nearer to the start at 0 degrees than to the end at 90, so (50, 0,
    // 0) is expected.
    const Case cases[] = {
        {"midpoint of two points",
         CPOINT_MIDPOINT_OF_POINTS,
         points,
         {{10, 20}, {50, 60}},
         {{30, 40, 2}},
         nullptr},
        {"endpoint near the end", CPOINT_ENDPOINT, line, {{50, 0}}, {{60, 0, 0}}, nullptr},
        {"endpoint near the start", CPOINT_ENDPOINT, line, {{-70, 0}}, {{-100, 0, 0}}, nullptr},
        {"endpoint of an arc",
         CPOINT_ENDPOINT,
         [](ConstructClicksTest& t) { t.Add(new CArc(CTransf(), 50.0, 0.0, kPi / 2)); },
         {{46.98, 17.10}},
         {{50, 0, 0}},
         nullptr},
        {"midpoint of a line", CPOINT_MIDPOINT_OF_LINE, line, {{50, 0}}, {{-20, 0, 0}}, nullptr},
        {"centre of a circle", CPOINT_CENTER, circle, {{70, 10}}, {{20, 10, 5}}, nullptr},
        {"intersection of two lines",
         CPOINT_INTERSECTION,
         crossing,
         {{-50, 10}, {30, -50}},
         {{30, 10, 0}},
         nullptr},
        {"lines that do not meet",
         CPOINT_INTERSECTION,
         apart,
         {{-70, 0}, {30, -50}},
         {},
         "Intersection Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(CONSTRUCT_POINT);
        m_doc->m_nConstructPointKind = c.kind;
        c.scene(*this);
        // Some scenes hold point entities themselves, of the same type as the result, so the new
        // points are told apart by address.
        std::set<CGeoEntity*> before;
        for (CGeoEntity* e : Curves(ENT_PNTCURVE))
            before.insert(e);
        ClickAll(c.clicks);
        std::vector<CPosition> made;
        for (CGeoEntity* e : Curves(ENT_PNTCURVE))
            if (!before.count(e))
                made.push_back(static_cast<CPntCurve*>(e)->GetPosition());
        ASSERT_EQ(made.size(), c.made.size());
        for (size_t i = 0; i < made.size(); ++i)
            ExpectAt(made[i], c.made[i], "point");
        // The command ends after a refused intersection as well, so this holds for every row.
        EXPECT_EQ(CommandMode, MODE_IDLE);
        EXPECT_EQ(GetMainFrame()->GetStatusText(), CString("Ready"));
        if (c.message)
            EXPECT_EQ(Messages(), std::vector<CString>{c.message});
        else
            EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(ConstructClicksTest, PointsFromACloudReplaceTheCloudAndAMissChangesNothing) {
    Begin(CONSTRUCT_POINT);
    m_doc->m_nConstructPointKind = CPOINT_FROM_CLOUD;
    // Each point has its own height, so a lost, repeated or reordered point shows up in the
    // comparison by index. The click at (40, 0) falls on the point with i = 4.
    std::vector<CPosition> ten;
    for (int i = 0; i < 10; ++i)
        ten.emplace_back(i * 10.0, 0.0, i);
    CPntCloud* cloud = AddCloud(ten);
    // The coordinates stay those of point 3, (30, 0, 3); only its active flag changes, so ten
    // points are still expected.
    cloud->SetPoint(3, 30, 0, 3, 0, 0); // an inactive point counts as well
    ClickAt({40, 0});
    const std::vector<CGeoEntity*> made = Curves(ENT_PNTCURVE);
    ASSERT_EQ(made.size(), 10u);
    for (int i = 0; i < 10; ++i)
        ExpectAt(static_cast<CPntCurve*>(made[i])->GetPosition(), ten[i], "cloud point");
    EXPECT_FALSE(m_doc->Contains(cloud));
    EXPECT_TRUE(m_doc->m_pointClouds.IsEmpty());
    EXPECT_EQ(CommandMode, MODE_IDLE);

    // A click beside the entity: the notice, nothing made, the command still waits.
    Begin(CONSTRUCT_POINT);
    m_doc->m_nConstructPointKind = CPOINT_ENDPOINT;
    Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
    // The line runs along y = 0, and at scale 1 the click is 60 away from it.
    ClickAt({0, 60});
    EXPECT_NE(m_view->m_pInvalidPickDlg, nullptr);
    EXPECT_TRUE(Curves(ENT_PNTCURVE).empty());
    EXPECT_EQ(CommandMode, MODE_CONSTRUCT);

    // No kind chosen: the click does nothing.
    Begin(CONSTRUCT_POINT);
    m_doc->m_nConstructPointKind = CPOINT_NONE;
    // The point lies right under the click, so the empty selection comes from the missing kind and
    // not from a miss.
    Add(new CPntCurve(CPosition(0, 0, 0)));
    ClickAt({0, 0});
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_EQ(CommandMode, MODE_CONSTRUCT);
}

TEST_F(ConstructClicksTest, LinesArcsAndCirclesThroughThePointsOfEachSource) {
    struct Case {
        const char* what;
        int kind, source;
        std::function<void(ConstructClicksTest&)> scene;
        std::vector<WorldClick> clicks;
        std::vector<CPosition> through; // the points the curve is built through
    };
    auto twoPoints = [](ConstructClicksTest& t) {
        t.Add(new CPntCurve(CPosition(10, 10, 0)));
        t.Add(new CPntCurve(CPosition(60, 40, 7)));
    };
    // The clicks at x = -30 and x = 90 are each 10 from one end, which gives (-20, 0) and (100,
    // 50) as end points. The midpoint source turns the same clicks into (-60, 0) and (60, 50).
    auto twoLines = [](ConstructClicksTest& t) {
        t.Add(new CLine(CPosition(-100, 0, 0), CPosition(-20, 0, 0)));
        t.Add(new CLine(CPosition(20, 50, 0), CPosition(100, 50, 0)));
    };
    // Radius 10, so every circle is clicked 10 to the right of its centre.
    auto threeCircles = [](ConstructClicksTest& t) {
        for (const CPosition& c : {CPosition(0, 0, 0), CPosition(100, 0, 0), CPosition(0, 100, 0)})
            t.Add(new CArc(CTransf::Translation(CVector(c.X(), c.Y(), c.Z())), 10.0, 0.0, CArc::kFullSweep));
    };
    // Two horizontal and two vertical lines: (-100, 0), (100, 0) and (100, 100) where they cross.
    auto grid = [](ConstructClicksTest& t) {
        t.Add(new CLine(CPosition(-200, 0, 0), CPosition(200, 0, 0)));
        t.Add(new CLine(CPosition(-200, 100, 0), CPosition(200, 100, 0)));
        t.Add(new CLine(CPosition(-100, -100, 0), CPosition(-100, 200, 0)));
        t.Add(new CLine(CPosition(100, -100, 0), CPosition(100, 200, 0)));
    };
    // Sources that read one entity need a click per point, an intersection needs two: the six
    // clicks of the arc case pair up as (-150, 0) with (-100, -50) for the corner (-100, 0), and
    // so on. The line y = 0 serves the first two corners, so a line must be free to be picked
    // again after its point is made.
    const Case cases[] = {
        {"line through two points",
         CONSTRUCT_LINE,
         SOURCE_POINT,
         twoPoints,
         {{10, 10}, {60, 40}},
         {{10, 10, 0}, {60, 40, 7}}},
        {"line between two ends",
         CONSTRUCT_LINE,
         SOURCE_ENDPOINT,
         twoLines,
         {{-30, 0}, {90, 50}},
         {{-20, 0, 0}, {100, 50, 0}}},
        {"line between two midpoints",
         CONSTRUCT_LINE,
         SOURCE_MIDPOINT,
         twoLines,
         {{-30, 0}, {90, 50}},
         {{-60, 0, 0}, {60, 50, 0}}},
        {"circle through three centres",
         CONSTRUCT_CIRCLE,
         SOURCE_CENTER,
         threeCircles,
         {{10, 0}, {110, 0}, {10, 100}},
         {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}},
        {"arc through three intersections",
         CONSTRUCT_ARC,
         SOURCE_INTERSECTION,
         grid,
         {{-150, 0}, {-100, -50}, {150, 0}, {100, -50}, {150, 100}, {100, 150}},
         {{-100, 0, 0}, {100, 0, 0}, {100, 100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(c.kind);
        m_doc->m_nPointSource = c.source;
        c.scene(*this);
        // The scene's own entities are in the same list, so the result is counted against this
        // number.
        const int curvesBefore = m_doc->m_curves.GetCount();
        // Every click but the last must leave the command waiting for more.
        for (size_t i = 0; i + 1 < c.clicks.size(); ++i) {
            ClickAt(c.clicks[i]);
            EXPECT_EQ(CommandMode, MODE_CONSTRUCT);
        }
        // Each point picked so far is a construction point with its cross.
        const int pointsSoFar = static_cast<int>(c.through.size()) - 1;
        EXPECT_EQ(m_doc->m_pConstructPoints->GetCount(), pointsSoFar);
        EXPECT_EQ(m_doc->m_markers.GetCount(), pointsSoFar);
        ClickAt(c.clicks.back());
        EXPECT_EQ(CommandMode, MODE_IDLE);
        ASSERT_EQ(m_doc->m_curves.GetCount(), curvesBefore + 1);
        // The new curve is appended, so it is the tail of the list.
        auto* made = static_cast<CCurve*>(m_doc->m_curves.GetTail());
        EXPECT_EQ(made->GetColorIndex(), m_doc->m_nCurrentColour);
        if (c.kind == CONSTRUCT_LINE) {
            auto* line = dynamic_cast<CLine*>(made);
            ASSERT_NE(line, nullptr);
            ExpectAt(line->GetStartPoint(), c.through[0], "start");
            ExpectAt(line->GetEndPoint(), c.through[1], "end");
        } else {
            auto* arc = dynamic_cast<CArc*>(made);
            ASSERT_NE(arc, nullptr);
            // A circle must have exactly the full sweep and an arc must not, so one comparison
            // covers both kinds.
            EXPECT_EQ(arc->GetSweepAngle() == CArc::kFullSweep, c.kind == CONSTRUCT_CIRCLE);
            // Every defining point lies on the circle, at the radius from the centre.
            const CPosition centre = EntityOrigin(arc);
            for (const CPosition& p : c.through)
                EXPECT_NEAR((p - centre).Length(), arc->GetRadius(), 1e-6);
            // The arc has to run from the first picked point to the third. The second point is
            // checked only by its distance from the centre in the loop above; for the grid corners
            // that centre is (0, 50), halfway between the first and the third.
            if (c.kind == CONSTRUCT_ARC) {
                const CInterval range = arc->GetParamRange();
                ExpectAt(arc->PointAt(range.lo), c.through[0], "arc start");
                ExpectAt(arc->PointAt(range.hi), c.through[2], "arc end");
            }
        }
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(ConstructClicksTest, CurvePicksThatCannotBuildAreRefused) {
    // Three points on one straight line: no circle.
    Begin(CONSTRUCT_CIRCLE);
    m_doc->m_nPointSource = SOURCE_POINT;
    // All on the x axis, so no finite circle passes through them.
    for (double x : {0.0, 50.0, 100.0})
        Add(new CPntCurve(CPosition(x, 0, 0)));
    ClickAll({{0, 0}, {50, 0}, {100, 0}});
    EXPECT_EQ(Messages(), std::vector<CString>{"Invalid operation"});
    EXPECT_TRUE(Curves(ENT_ARC).empty());
    EXPECT_EQ(CommandMode, MODE_IDLE);

    // The same point twice spans no line.
    Begin(CONSTRUCT_LINE);
    m_doc->m_nPointSource = SOURCE_POINT;
    Add(new CPntCurve(CPosition(20, 20, 0)));
    // The second click on the same point is not ignored: it ends the command with the refusal. The
    // spline picks below treat a repeated point differently and take it once.
    ClickAll({{20, 20}, {20, 20}});
    EXPECT_EQ(Messages(), std::vector<CString>{"Invalid operation"});
    EXPECT_TRUE(Curves(ENT_LINE).empty());

    // A click beside the points: the notice, no point, the command waits.
    Begin(CONSTRUCT_LINE);
    m_doc->m_nPointSource = SOURCE_POINT;
    Add(new CPntCurve(CPosition(0, 0, 0)));
    ClickAt({40, 40});
    EXPECT_NE(m_view->m_pInvalidPickDlg, nullptr);
    EXPECT_EQ(m_doc->m_pConstructPoints->GetCount(), 0);
    EXPECT_EQ(CommandMode, MODE_CONSTRUCT);

    // Parallel lines do not meet: the message, the selection gone, the source none, the command on.
    Begin(CONSTRUCT_LINE);
    m_doc->m_nPointSource = SOURCE_INTERSECTION;
    // Parallel and 50 apart, so each click picks its own line without doubt and only the missing
    // intersection can stop the construction.
    Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
    Add(new CLine(CPosition(-100, 50, 0), CPosition(100, 50, 0)));
    ClickAt({0, 0});
    EXPECT_EQ(m_doc->m_selection.GetCount(), 1); // the first pick only keeps its parameter
    ClickAt({0, 50});
    EXPECT_EQ(Messages(), std::vector<CString>{"Intersection Error"});
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_EQ(m_doc->m_nPointSource, SOURCE_NONE);
    EXPECT_EQ(m_doc->m_pConstructPoints->GetCount(), 0);
    EXPECT_EQ(CommandMode, MODE_CONSTRUCT);
}

TEST_F(ConstructClicksTest, FeaturesFittedToAPickedCloud) {
    // Eight points 45 degrees apart on a circle of radius 40 about (20, 30). The first is (60,
    // 30), which is where the cases click; the first five cover 0 to 180 degrees and serve as the
    // half circle of the arc case.
    std::vector<CPosition> ring;
    for (int i = 0; i < 8; ++i)
        ring.emplace_back(20 + 40 * std::cos(i * kPi / 4), 30 + 40 * std::sin(i * kPi / 4), 0.0);
    struct Case {
        const char* what;
        int kind;
        BOOL planeSet;
        std::vector<CPosition> cloud;
        WorldClick click;
    };
    // The 3-D line rises from z = 0 to 20 over 100 in x, so its length is the square root of
    // 10400, about 101.98, where a line flattened into the plane would give 100. That difference
    // shows which of the two fits was run.
    const Case cases[] = {
        {"a 3-D line without a projection plane",
         CONSTRUCT_LINE,
         FALSE,
         {{0, 0, 0}, {25, 0, 5}, {50, 0, 10}, {100, 0, 20}},
         {50, 0}},
        {"a 2-D line in the plane",
         CONSTRUCT_LINE,
         TRUE,
         {{0, 0, 0}, {25, 0, 0}, {50, 0, 0}, {100, 0, 0}},
         {50, 0}},
        {"a circle in the plane", CONSTRUCT_CIRCLE, TRUE, ring, {60, 30}},
        {"an arc in the plane", CONSTRUCT_ARC, TRUE, {ring[0], ring[1], ring[2], ring[3], ring[4]}, {60, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(c.kind);
        m_doc->m_nPointSource = SOURCE_FIT_CLOUD;
        m_doc->m_bPlaneSet = c.planeSet;
        m_doc->m_projectionPlane = CTransf();
        CPntCloud* cloud = AddCloud(c.cloud);
        // The answer is queued before the click because the dialog and its box open and close
        // inside it.
        m_ui->AnswerMessageBox(IDOK);
        ClickAt(c.click);
        EXPECT_EQ(CommandMode, MODE_IDLE);
        // A successful fit takes the cloud out of the document, so the fitted curve is the only
        // one in the list checked next.
        EXPECT_FALSE(m_doc->Contains(cloud));
        ASSERT_EQ(m_doc->m_curves.GetCount(), 1);
        auto* made = static_cast<CCurve*>(m_doc->m_curves.GetHead());
        if (c.kind == CONSTRUCT_LINE) {
            auto* line = dynamic_cast<CLine*>(made);
            ASSERT_NE(line, nullptr);
            // The points of both line clouds are collinear, so the fitted line must reach exactly
            // from the first point to the last.
            EXPECT_NEAR(line->GetLength(), (c.cloud.back() - c.cloud.front()).Length(), 1e-6);
        } else {
            auto* arc = dynamic_cast<CArc*>(made);
            ASSERT_NE(arc, nullptr);
            ExpectAt(EntityOrigin(arc), CPosition(20, 30, 0), "centre");
            EXPECT_NEAR(arc->GetRadius(), 40.0, 1e-6);
            EXPECT_EQ(arc->GetSweepAngle() == CArc::kFullSweep, c.kind == CONSTRUCT_CIRCLE);
        }
        // The dialog announced the plane's choice in a message box and ended by itself.
        EXPECT_EQ(m_ui->Events(CUiRecorder::MessageBox).size(), 1u);
    }

    // A failed fit shows the message and leaves the cloud as it was.
    Begin(CONSTRUCT_LINE);
    m_doc->m_nPointSource = SOURCE_FIT_CLOUD;
    m_doc->m_bPlaneSet = TRUE;
    m_doc->m_projectionPlane = CTransf();
    // Three times the same point gives no direction, so no line can be fitted.
    CPntCloud* same = AddCloud({{10, 10, 5}, {10, 10, 5}, {10, 10, 5}});
    // Here the dialog is driven by hand: the 2-D line is chosen and then confirmed, so that the
    // fit works in the projection plane.
    m_ui->AnswerDialog([](CDialog& d) {
        EXPECT_EQ(d.GetTemplateId(), CCreateLineDlg::kTemplateId);
        d.ClickButton(CCreateLineDlg::IDC_2D_LINE);
        d.ClickButton(IDOK);
    });
    ClickAt({10, 10});
    EXPECT_EQ(Messages(), std::vector<CString>{"Invalid operation"});
    ASSERT_TRUE(m_doc->Contains(same));
    // The projection plane is z = 0, so a height of 5 after the failure shows that the cloud's own
    // points were not left flattened.
    EXPECT_DOUBLE_EQ(same->GetPosition(0).Z(), 5.0);
    EXPECT_TRUE(m_doc->m_curves.IsEmpty());
    EXPECT_EQ(CommandMode, MODE_IDLE);
}

TEST_F(ConstructClicksTest, SplinePicksGatherCrossesThatTheEndOfTheCommandClears) {
    Begin(CONSTRUCT_SPLINE);
    m_doc->m_nPointSource = SOURCE_POINT;
    // The heights follow x * x / 100, which gives the y values of the clicks: 81 at -90 and 90, 9
    // at -30 and 30.
    for (double x : {-90.0, -30.0, 30.0, 90.0})
        Add(new CPntCurve(CPosition(x, x * x / 100, 0)));
    ClickAll({{-90, 81}, {-30, 9}, {-30, 9}, {30, 9}, {90, 81}});
    // The point picked twice is taken once: it stays selected.
    ASSERT_EQ(m_doc->m_pConstructPoints->GetCount(), 4);
    // Had the repeated click added a second point, (-30, 9) would stand at this index.
    ExpectAt(m_doc->m_pConstructPoints->GetPosition(2), CPosition(30, 9, 0), "third");
    ASSERT_EQ(m_doc->m_markers.GetCount(), 4);
    ExpectAt(static_cast<CPickMarker*>(m_doc->m_markers.GetTail())->m_position, CPosition(90, 81, 0),
             "cross");
    EXPECT_EQ(static_cast<CPickMarker*>(m_doc->m_markers.GetTail())->m_nMode, CPickMarker::MARK_CROSS);
    // The end of construct mode takes the crosses, the selection and the construction points.
    CommandMode = MODE_IDLE;
    // Assigning CommandMode alone does not run the clean-up; the frame is told of the change here,
    // with the old mode first and the new one second.
    GetMainFrame()->OnCommandModeChanged(MODE_CONSTRUCT, MODE_IDLE);
    EXPECT_TRUE(m_doc->m_markers.IsEmpty());
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_EQ(m_doc->m_pConstructPoints, nullptr);

    // A cloud of three points is not enough.
    Begin(CONSTRUCT_SPLINE);
    m_doc->m_nPointSource = SOURCE_FIT_CLOUD;
    // One point short of the four a spline needs. The click hits the middle point, and the refusal
    // leaves the cloud in the document but ends the command.
    CPntCloud* three = AddCloud({{0, 0, 0}, {50, 20, 0}, {100, 0, 0}});
    ClickAt({50, 20});
    EXPECT_EQ(Messages(), std::vector<CString>{"Not enough points; at least 4 points"});
    EXPECT_TRUE(m_doc->Contains(three));
    EXPECT_EQ(CommandMode, MODE_IDLE);
}

TEST_F(ConstructClicksTest, TheProjectionPlaneFromEachKindOfEntity) {
    struct Case {
        const char* what;
        int from;
        std::function<void(ConstructClicksTest&)> scene;
        std::vector<WorldClick> clicks;
        CVector normal;    // up to its sign
        CPosition onPlane; // a point the plane passes through
    };
    auto tilted = CTransf(0.0, 0.6, 0.0, CVector(5, 5, 5)); // Rz 0, Ry 0.6, Rx 0
    // Column 2 of a frame's matrix is its z axis, the normal of the plane the frame describes.
    const CVector tiltedNormal = tilted.GetMatrix().GetColumn(2);
    // The tilted circle and ellipse are turned about y only, so their topmost points keep their y
    // and are clicked straight above the centre (5, 5): 5 + 50 = 55 for the circle, and 5 + 40 =
    // 45 for the ellipse with its smaller half axis.
    const Case cases[] = {
        {"two crossing lines",
         PLANE_TWO_LINES,
         [](ConstructClicksTest& t) {
             t.Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
             // This line passes through (30, 0, 0), so it meets the first one. Its direction (0,
             // 200, 200) crossed with the x axis gives a multiple of (0, -1, 1), the expected
             // normal.
             t.Add(new CLine(CPosition(30, -100, -100), CPosition(30, 100, 100)));
         },
         {{-50, 0}, {30, 50}},
         CVector(0, -1, 1),
         CPosition(-100, 0, 0)},
        {"two parallel lines",
         PLANE_TWO_LINES,
         [](ConstructClicksTest& t) {
             // The directions are parallel and their cross product is zero, so the normal has to
             // come from the offset between the lines. Both lie at z = 3, which the plane must
             // keep.
             t.Add(new CLine(CPosition(-100, 0, 3), CPosition(100, 0, 3)));
             t.Add(new CLine(CPosition(-100, 50, 3), CPosition(100, 50, 3)));
         },
         {{0, 0}, {0, 50}},
         CVector(0, 0, 1),
         CPosition(0, 0, 3)},
        {"a line and a point",
         PLANE_LINE_AND_POINT,
         [](ConstructClicksTest& t) {
             t.Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
             // The line is the x axis, so the plane also contains the direction (0, 50, 50), and
             // its normal is again along (0, -1, 1).
             t.Add(new CPntCurve(CPosition(0, 50, 50)));
         },
         {{50, 0}, {0, 50}},
         CVector(0, -1, 1),
         CPosition(0, 50, 50)},
        {"a line and a circle's centre",
         PLANE_LINE_AND_POINT,
         [](ConstructClicksTest& t) {
             t.Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
             // The click is on the circle's edge, 20 to the right, while the centre (0, 80, 0) is
             // the point the plane must contain.
             t.Add(new CArc(CTransf::Translation(CVector(0, 80, 0)), 20.0, 0.0, CArc::kFullSweep));
         },
         {{50, 0}, {20, 80}},
         CVector(0, 0, 1),
         CPosition(0, 80, 0)},
        {"three points",
         PLANE_THREE_POINTS,
         [](ConstructClicksTest& t) {
             t.Add(new CPntCurve(CPosition(0, 0, 0)));
             // From the first point, (100, 0, 100) crossed with (0, 100, 0) gives (-10000, 0,
             // 10000), the expected normal with the opposite sign.
             t.Add(new CPntCurve(CPosition(100, 0, 100)));
             t.Add(new CPntCurve(CPosition(0, 100, 0)));
         },
         {{0, 0}, {100, 0}, {0, 100}},
         CVector(1, 0, -1),
         CPosition(100, 0, 100)},
        {"a circle",
         PLANE_CIRCLE,
         [tilted](ConstructClicksTest& t) { t.Add(new CArc(tilted, 50.0, 0.0, CArc::kFullSweep)); },
         {{5, 55}},
         tiltedNormal,
         CPosition(5, 5, 5)},
        {"an ellipse",
         PLANE_ELLIPSE,
         [tilted](ConstructClicksTest& t) { t.Add(new CEllipse(tilted, 60.0, 40.0, 0.0, 2 * kPi, 0)); },
         {{5, 45}},
         tiltedNormal,
         CPosition(5, 5, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(CONSTRUCT_PLANE);
        m_doc->m_nPlaneFromEntities = c.from;
        m_doc->m_bPlaneSet = FALSE;
        // A far-off plane to start with: if the command set the flag but left the plane alone, the
        // last check would miss by hundreds of units.
        m_doc->m_projectionPlane = CTransf::Translation(CVector(0, 0, 999));
        c.scene(*this);
        ClickAll(c.clicks);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(CommandMode, MODE_IDLE);
        ASSERT_TRUE(m_doc->m_bPlaneSet);
        const CTransf& plane = m_doc->m_projectionPlane;
        const CVector n = plane.GetMatrix().GetColumn(2);
        EXPECT_NEAR(n.Length(), 1.0, 1e-9);
        // Parallel vectors have a zero cross product whichever way they point, so the sign of the
        // normal stays free. The tolerance grows with the expected normal, which need not have
        // unit length.
        EXPECT_NEAR(CVector::CrossProduct(n, c.normal).Length(), 0.0, 1e-6 * c.normal.Length());
        // In the coordinates of the plane's frame, z is the distance from the plane, so zero means
        // that the point lies on it.
        EXPECT_NEAR(PointToFrame(plane, c.onPlane).Z(), 0.0, 1e-6);
    }
}

TEST_F(ConstructClicksTest, ProjectionPlaneRefusalsKeepTheOldPlane) {
    struct Case {
        const char* what;
        int from;
        std::function<void(ConstructClicksTest&)> scene;
        std::vector<WorldClick> clicks;
        const char* message; // nullptr: nothing at all happens
    };
    const Case cases[] = {
        {"skew lines",
         PLANE_TWO_LINES,
         [](ConstructClicksTest& t) {
             t.Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
             // Seen from above the lines cross at (30, 0), but one is at z = 0 and the other at z
             // = 10, so only the heights show that no plane holds both.
             t.Add(new CLine(CPosition(30, -100, 10), CPosition(30, 100, 10)));
         },
         {{-50, 0}, {30, 50}},
         "The selected lines are not coplanar"},
        {"a point on the line",
         PLANE_LINE_AND_POINT,
         [](ConstructClicksTest& t) {
             t.Add(new CLine(CPosition(-100, 0, 0), CPosition(0, 0, 0)));
             // The line ends at x = 0, and the point lies 60 beyond it on the same straight line.
             // The refusal is expected all the same, because the plane would be undetermined.
             t.Add(new CPntCurve(CPosition(60, 0, 0)));
         },
         {{-50, 0}, {60, 0}},
         "The selected point is on the line"},
        {"three points on a straight line",
         PLANE_THREE_POINTS,
         [](ConstructClicksTest& t) {
             for (double x : {0.0, 40.0, 80.0})
                 t.Add(new CPntCurve(CPosition(x, x, 0)));
         },
         {{0, 0}, {40, 40}, {80, 80}},
         "The selected points are not coplanar"},
        {"no method chosen",
         PLANE_NONE,
         [](ConstructClicksTest& t) { t.Add(new CArc(CTransf(), 50.0, 0.0, CArc::kFullSweep)); },
         {{50, 0}},
         nullptr},
    };
    // The height of 3 is the mark by which the old plane is recognised after each refusal.
    const CTransf old = CTransf::Translation(CVector(1, 2, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(CONSTRUCT_PLANE);
        m_doc->m_nPlaneFromEntities = c.from;
        m_doc->m_bPlaneSet = FALSE;
        m_doc->m_projectionPlane = old;
        c.scene(*this);
        ClickAll(c.clicks);
        EXPECT_FALSE(m_doc->m_bPlaneSet);
        EXPECT_EQ(m_doc->m_projectionPlane.GetTranslation().Z(), 3.0);
        if (c.message) {
            EXPECT_EQ(Messages(), std::vector<CString>{c.message});
            // A refusal ends the command, whereas the row without a method leaves it waiting.
            EXPECT_EQ(CommandMode, MODE_IDLE);
        } else {
            EXPECT_TRUE(Messages().empty());
            // The circle lies under the click at (50, 0), so an empty selection means that the
            // click was not even used to pick.
            EXPECT_TRUE(m_doc->m_selection.IsEmpty());
            EXPECT_EQ(CommandMode, MODE_CONSTRUCT);
        }
    }
}

} // namespace
