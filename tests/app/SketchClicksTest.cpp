// The sketch commands by clicks in an offscreen view (scale 1, the pivot at the client centre): the
// world point of each click in the plane through the pivot parallel to the screen, the line, arc,
// circle and ellipse fitted to the clicked points with the points kept as a cloud, the refusal of
// points that give no ellipse, the point sketches that RETURN ends, the sketch cloud forgotten
// when it leaves the document or its sketch is given up, and the Construct menu's Sketch popup and
// Intersection Point as the user chooses them, with a line and the intersection of two built by clicks.
#include "ViewClickFixture.h"

#include "app/CommandIds.h"
#include "foundation/PntCloud.h"
#include "geometry/Ellipse.h"
#include "geometry/PntCurve.h"
#include "platform/Menu.h"
#include "platform/VirtualKeys.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <cmath>
#include <set>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-6;

class SketchClicksTest : public ViewClickTest {
protected:
    void SetUp() override {
        ViewClickTest::SetUp();
        // The pivot above the origin: every click of the top view lies at its height.
        m_view->m_pivot = CPosition(0, 0, kDepth);
    }

public:
    static constexpr double kDepth = 5.0;

    void Return() { m_view->OnKeyDown(VK_RETURN, 1, 0); }
    std::vector<CPntCloud*> Clouds() const { return All<CPntCloud>(m_doc->m_pointClouds); }
    // The popup of a menu with the title.
    static QMenu* Popup(const QList<QAction*>& actions, const QString& title) {
        for (QAction* a : actions)
            if (a->menu() && a->text() == title)
                return a->menu();
        return nullptr;
    }
    QMenu* Construct() const { return Popup(GetMainFrame()->menuBar()->actions(), "&Construct"); }
    QMenu* Sketch() const {
        QMenu* construct = Construct();
        return construct ? Popup(construct->actions(), "S&ketch") : nullptr;
    }
    // Opens the menu as the user does (its items are brought up to date as it opens) and finds an item.
    static QAction* OpenAt(QMenu* pMenu, const QString& text) {
        if (!pMenu)
            return nullptr;
        pMenu->popup(QPoint(100, 100));
        QApplication::processEvents();
        for (QAction* a : pMenu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Chooses an item of the Construct menu, or of its Sketch popup.
    void Choose(const QString& text, bool bSketch) {
        QMenu* pMenu = bSketch ? Sketch() : Construct();
        QAction* item = OpenAt(pMenu, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        pMenu->hide();
    }
    std::vector<CPosition> PointsOf(const CPntCloud* cloud) const {
        std::vector<CPosition> v;
        for (int i = 0; i < cloud->GetCount(); ++i)
            v.push_back(cloud->GetPosition(i));
        return v;
    }
};

void ExpectAt(const CPosition& p, const CPosition& q, const char* what) {
    EXPECT_LT((p - q).Length(), kTol) << what << ": (" << p.X() << ", " << p.Y() << ", " << p.Z() << ")";
}

// The distance of d from the plane through a, b, c.
double OffPlane(const CPosition& a, const CPosition& b, const CPosition& c, const CPosition& d) {
    const CVector n = CVector::CrossProduct(b - a, c - a);
    return std::fabs(CVector::DotProduct(n, d - a)) / n.Length();
}

// ---- line, arc, circle, ellipse ----

TEST_F(SketchClicksTest, ALineOfTwoClicksAddsItsEndPointsAndTheLine) {
    m_doc->OnSketch();
    Click(-50, 20);
    EXPECT_EQ(CommandMode, MODE_SKETCH);
    ASSERT_EQ(All<CPntCurve>(m_doc->m_curves).size(), 1u);
    Click(70, -40);
    const CPosition a(-50, 20, kDepth), b(70, -40, kDepth);
    const auto points = All<CPntCurve>(m_doc->m_curves);
    ASSERT_EQ(points.size(), 2u);
    ExpectAt(points[0]->GetPosition(), a, "first point");
    ExpectAt(points[1]->GetPosition(), b, "second point");
    const auto lines = All<CLine>(m_doc->m_curves);
    ASSERT_EQ(lines.size(), 1u);
    ExpectAt(lines[0]->GetStartPoint(), a, "line start");
    ExpectAt(lines[0]->GetEndPoint(), b, "line end");
    ExpectAt(SketchPoint1, a, "SketchPoint1");
    ExpectAt(SketchPoint2, b, "SketchPoint2");
    EXPECT_TRUE(Clouds().empty());
    EXPECT_EQ(CommandMode, MODE_IDLE);
}

TEST_F(SketchClicksTest, ThreeClicksOnACircleGiveTheCircleOrArcThroughThemAndTheirCloud) {
    // Three points of the circle about (20, 10) of radius 100, at 0, 90 and 180 degrees.
    const std::vector<CPosition> clicked = {{120, 10, kDepth}, {20, 110, kDepth}, {-80, 10, kDepth}};
    for (int kind : {DRAW_CIRCLE, DRAW_ARC}) {
        SCOPED_TRACE(kind == DRAW_CIRCLE ? "circle" : "arc");
        m_doc->DeleteContents();
        kind == DRAW_CIRCLE ? m_doc->OnSketch2() : m_doc->OnSketch1();
        for (size_t i = 0; i < clicked.size(); ++i) {
            EXPECT_EQ(CommandMode, MODE_SKETCH);
            Click(clicked[i].X(), clicked[i].Y());
            if (i + 1 < clicked.size()) {
                ASSERT_NE(SketchCloud, nullptr);
                EXPECT_TRUE(m_doc->Contains(SketchCloud));
                EXPECT_EQ(SketchCloud->GetCount(), static_cast<int>(i + 1));
            }
        }
        EXPECT_TRUE(m_ui->MessageTexts().empty());
        EXPECT_EQ(CommandMode, MODE_IDLE);
        EXPECT_EQ(SketchCloud, nullptr);
        const auto arcs = All<CArc>(m_doc->m_curves);
        ASSERT_EQ(arcs.size(), 1u);
        CArc* arc = arcs[0];
        EXPECT_NEAR(arc->GetRadius(), 100.0, kTol);
        const CVector& centre = arc->GetPlacement().GetTranslation();
        ExpectAt(CPosition(centre.X(), centre.Y(), centre.Z()), CPosition(20, 10, kDepth), "centre");
        if (kind == DRAW_CIRCLE) {
            EXPECT_NEAR(arc->GetSweepAngle(), CArc::kFullSweep, kTol);
        } else {
            // The half circle from the first point over the second to the third, either way round.
            EXPECT_NEAR(arc->GetSweepAngle(), kPi, kTol);
            const CInterval range = arc->GetParamRange();
            ExpectAt(arc->PointAt((range.lo + range.hi) / 2), clicked[1], "arc middle");
            const CPosition s = arc->StartPoint(), e = arc->EndPoint();
            EXPECT_LT(std::min((s - clicked[0]).Length(), (s - clicked[2]).Length()), kTol);
            EXPECT_LT(std::min((e - clicked[0]).Length(), (e - clicked[2]).Length()), kTol);
        }
        // The sketch's own cloud has gone; a cloud of the three points stays.
        const auto clouds = Clouds();
        ASSERT_EQ(clouds.size(), 1u);
        const auto kept = PointsOf(clouds[0]);
        ASSERT_EQ(kept.size(), 3u);
        for (size_t i = 0; i < kept.size(); ++i)
            ExpectAt(kept[i], clicked[i], "kept point");
    }
}

TEST_F(SketchClicksTest, FiveClicksGiveTheEllipseAndCollinearOnesAreRefusedButKept) {
    // Points of the ellipse x^2 / 100^2 + y^2 / 60^2 = 1 on whole pixels.
    m_doc->OnSketch3();
    for (const CPosition& p : {CPosition(100, 0, 0), CPosition(0, 60, 0), CPosition(-100, 0, 0),
                               CPosition(0, -60, 0), CPosition(60, 48, 0)}) {
        EXPECT_EQ(CommandMode, MODE_SKETCH);
        Click(p.X(), p.Y());
    }
    EXPECT_TRUE(m_ui->MessageTexts().empty());
    const auto ellipses = All<CEllipse>(m_doc->m_curves);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_NEAR(ellipses[0]->GetRadius(), 100.0, 1e-4);
    EXPECT_NEAR(ellipses[0]->GetMinorRadius(), 60.0, 1e-4);
    ASSERT_EQ(Clouds().size(), 1u);
    EXPECT_EQ(Clouds()[0]->GetCount(), 5);
    EXPECT_EQ(CommandMode, MODE_IDLE);

    // Five points on one line: no plane, no ellipse; the message, and the points stay as clicked.
    m_doc->DeleteContents();
    m_doc->OnSketch3();
    std::vector<CPosition> line;
    for (int i = 0; i < 5; ++i)
        line.emplace_back(-100 + 50 * i, 30, kDepth);
    for (const CPosition& p : line)
        Click(p.X(), p.Y());
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Invalid operation"});
    EXPECT_TRUE(All<CEllipse>(m_doc->m_curves).empty());
    const auto clouds = Clouds();
    ASSERT_EQ(clouds.size(), 1u);
    const auto kept = PointsOf(clouds[0]);
    ASSERT_EQ(kept.size(), 5u);
    for (size_t i = 0; i < kept.size(); ++i)
        ExpectAt(kept[i], line[i], "kept point");
    EXPECT_EQ(SketchCloud, nullptr);
    EXPECT_EQ(CommandMode, MODE_IDLE);
}

// ---- the point sketches and RETURN ----

TEST_F(SketchClicksTest, ReturnFlattensTheFreePointsIntoTheirPlaneAndEndsTheSketch) {
    m_doc->OnSketch4();
    // Two clicks in the top view and two in the front view: four points in no common plane.
    Click(10, 20);
    Click(60, -30);
    ASSERT_TRUE(m_view->SetStandardRotation(CGraphicsView::VIEW_FRONT));
    Click(40, 50);
    Click(-30, 70);
    EXPECT_EQ(GetMainFrame()->GetStatusText(), CString("Hit RETURN to end the drawing"));
    ASSERT_NE(SketchCloud, nullptr);
    CPntCloud* cloud = SketchCloud;
    ASSERT_EQ(cloud->GetCount(), 4);
    std::vector<CPosition> before = PointsOf(cloud);
    ASSERT_GT(OffPlane(before[0], before[1], before[2], before[3]), 1.0);
    EXPECT_EQ(CommandMode, MODE_SKETCH);

    Return();
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_EQ(SketchCloud, nullptr);
    ASSERT_TRUE(m_doc->Contains(cloud));
    const std::vector<CPosition> after = PointsOf(cloud);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_LT(OffPlane(after[0], after[1], after[2], after[3]), 1e-6);
    // Each point moved along the one normal of the plane, by less than its distance to the others.
    const CVector n = CVector::CrossProduct(after[1] - after[0], after[2] - after[0]);
    for (size_t i = 0; i < 4; ++i) {
        const CVector moved = before[i] - after[i];
        EXPECT_LT(CVector::CrossProduct(moved, n).Length(), 1e-6 * n.Length() * (1 + moved.Length())) << i;
    }
    EXPECT_TRUE(m_ui->MessageTexts().empty());
}

TEST_F(SketchClicksTest, PointsOnTheProjectionPlaneAreProjectedAtEveryClick) {
    // The projection plane 10 above the XY plane, seen in a front view.
    m_doc->m_projectionPlane = CTransf::Translation(CVector(0, 0, 10));
    m_doc->m_bPlaneSet = TRUE;
    m_doc->OnSketch5();
    ASSERT_TRUE(m_view->SetStandardRotation(CGraphicsView::VIEW_FRONT));
    Click(40, 50);
    ASSERT_NE(SketchCloud, nullptr);
    EXPECT_NEAR(SketchCloud->GetPosition(0).Z(), 10.0, kTol);
    Click(-30, -70);
    CPntCloud* cloud = SketchCloud;
    ASSERT_EQ(cloud->GetCount(), 2);
    for (const CPosition& p : PointsOf(cloud))
        EXPECT_NEAR(p.Z(), 10.0, kTol);
    EXPECT_NEAR(cloud->GetPosition(0).X(), 40.0, kTol);
    EXPECT_NEAR(cloud->GetPosition(1).X(), -30.0, kTol);
    Return();
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_EQ(SketchCloud, nullptr);
    EXPECT_TRUE(m_doc->Contains(cloud));
    EXPECT_EQ(cloud->GetCount(), 2);
}

TEST_F(SketchClicksTest, ReturnLeavesTheOtherSketchesToTheirClicks) {
    m_doc->OnSketch2();
    Click(0, 0);
    Return();
    EXPECT_EQ(CommandMode, MODE_SKETCH);
    ASSERT_NE(SketchCloud, nullptr);
    m_doc->OnSketch();
    Return();
    EXPECT_EQ(CommandMode, MODE_SKETCH);
    EXPECT_TRUE(m_ui->Events().empty());
}

// ---- the sketch cloud's life ----

TEST_F(SketchClicksTest, AGivenUpOrDeletedSketchCloudIsNeverUsedAgain) {
    // An arc sketch given up after one click: a new circle is fitted to its own three points only.
    m_doc->OnSketch1();
    Click(300, 250);
    CPntCloud* abandoned = SketchCloud;
    ASSERT_NE(abandoned, nullptr);
    m_doc->OnSketch2();
    for (const CPosition& p : {CPosition(120, 10, 0), CPosition(20, 110, 0), CPosition(-80, 10, 0)})
        Click(p.X(), p.Y());
    const auto arcs = All<CArc>(m_doc->m_curves);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->GetRadius(), 100.0, kTol);
    ASSERT_TRUE(m_doc->Contains(abandoned));
    EXPECT_EQ(abandoned->GetCount(), 1);
    EXPECT_EQ(Clouds().size(), 2u);

    // The sketch cloud deleted from the document while the sketch runs: the next click starts anew.
    m_doc->OnSketch4();
    Click(0, 0);
    Click(10, 0);
    ASSERT_NE(SketchCloud, nullptr);
    m_doc->DeleteEntity(SketchCloud);
    EXPECT_EQ(SketchCloud, nullptr);
    Click(20, 0);
    ASSERT_NE(SketchCloud, nullptr);
    EXPECT_EQ(SketchCloud->GetCount(), 1);

    // The document's contents cleared: forgotten as well.
    m_doc->DeleteContents();
    EXPECT_EQ(SketchCloud, nullptr);
    Click(30, 0);
    ASSERT_NE(SketchCloud, nullptr);
    EXPECT_TRUE(m_doc->Contains(SketchCloud));
    EXPECT_EQ(SketchCloud->GetCount(), 1);
}

// ---- the Construct menu ----

// The letters after "&" in the texts of a menu's items.
std::vector<char> Mnemonics(const QMenu* pMenu) {
    std::vector<char> letters;
    for (const QAction* a : pMenu->actions()) {
        const QString text = a->text();
        for (int i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '&' && text[i + 1] != '&') {
                letters.push_back(static_cast<char>(text[i + 1].toLower().toLatin1()));
                break;
            }
    }
    return letters;
}

TEST_F(SketchClicksTest, EachSketchItemEntersItsDrawKindAndShowsItsCheckWhileItsModeRuns) {
    struct Case {
        const char* text;
        int kind;
        UINT nID;
    };
    const Case cases[] = {
        {"&Line", DRAW_LINE, ID_SKETCH},
        {"&Arc", DRAW_ARC, ID_SKETCH1},
        {"&Circle", DRAW_CIRCLE, ID_SKETCH2},
        {"&Ellipse", DRAW_ELLIPSE, ID_SKETCH3},
        {"&Points for Fitted Plane", DRAW_PLANE_POINTS, ID_SKETCH4},
        {"Points &on Projection Plane", DRAW_PROJECTED_POINTS, ID_SKETCH5},
    };
    QMenu* sketch = Sketch();
    ASSERT_NE(sketch, nullptr);
    ASSERT_EQ(sketch->actions().size(), static_cast<qsizetype>(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GetMainFrame()->SetStatusText("");
        Choose(c.text, true);
        EXPECT_EQ(CommandMode, MODE_SKETCH);
        EXPECT_EQ(m_doc->m_nDrawKind, c.kind);
        EXPECT_EQ(SketchClickCount, 0);
        // The arc's prompt; the other sketches leave the status bar to their clicks.
        EXPECT_EQ(GetMainFrame()->GetStatusText(),
                  CString(c.kind == DRAW_ARC ? "Pick 3 points using the left button of the mouse" : ""));
        // Opened again, this item alone carries the check.
        OpenAt(sketch, c.text);
        for (QAction* a : sketch->actions())
            EXPECT_EQ(a->isChecked(), CMenu::GetActionId(a) == c.nID) << a->text().toStdString();
        sketch->hide();
    }
    // Intersection Point beside the popup; its check takes over from the sketch's.
    Choose("&Intersection Point", false);
    EXPECT_EQ(CommandMode, MODE_INTERSECT);
    QAction* intersection = OpenAt(Construct(), "&Intersection Point");
    ASSERT_NE(intersection, nullptr);
    EXPECT_TRUE(intersection->isChecked());
    Construct()->hide();
    OpenAt(sketch, "&Line");
    for (QAction* a : sketch->actions())
        EXPECT_FALSE(a->isCheckable()) << a->text().toStdString();
    sketch->hide();
    CommandMode = MODE_IDLE;
    EXPECT_FALSE(OpenAt(Construct(), "&Intersection Point")->isCheckable());
    Construct()->hide();

    // Every item of the Construct menu, and of the Sketch popup, has a letter of its own.
    for (QMenu* pMenu : {Construct(), sketch}) {
        const std::vector<char> letters = Mnemonics(pMenu);
        EXPECT_EQ(std::set<char>(letters.begin(), letters.end()).size(), letters.size())
            << pMenu->title().toStdString();
    }
    EXPECT_EQ(Mnemonics(Construct()).size(), 9u); // seven constructions, Sketch and Intersection Point
}

TEST_F(SketchClicksTest, ALineAndTheIntersectionOfTwoSketchedLinesThroughTheMenus) {
    // y = x / 2 + 10 and y = -3x / 2 + 25 cross at (7.5, 13.75), in the plane of the clicks.
    Choose("&Line", true);
    Click(-60, -20);
    Click(60, 40);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    Choose("&Line", true);
    Click(-30, 70);
    Click(50, -50);
    const auto lines = All<CLine>(m_doc->m_curves);
    ASSERT_EQ(lines.size(), 2u);
    constexpr double kExact = 1e-9;
    EXPECT_LT((lines[0]->GetStartPoint() - CPosition(-60, -20, kDepth)).Length(), kExact);
    EXPECT_LT((lines[0]->GetEndPoint() - CPosition(60, 40, kDepth)).Length(), kExact);
    EXPECT_LT((lines[1]->GetStartPoint() - CPosition(-30, 70, kDepth)).Length(), kExact);
    EXPECT_LT((lines[1]->GetEndPoint() - CPosition(50, -50, kDepth)).Length(), kExact);
    ASSERT_EQ(All<CPntCurve>(m_doc->m_curves).size(), 4u);

    // Intersection Point, then a click on each line away from its ends.
    Choose("&Intersection Point", false);
    Click(-40, -10);
    EXPECT_EQ(CommandMode, MODE_INTERSECT);
    Click(30, -20);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    const auto points = All<CPntCurve>(m_doc->m_curves);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_LT((points.back()->GetPosition() - CPosition(7.5, 13.75, kDepth)).Length(), kExact);
    EXPECT_EQ(GetMainFrame()->GetStatusText(), CString("Found 1 intersection(s)"));
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_TRUE(m_ui->MessageTexts().empty());
}

TEST_F(SketchClicksTest, TheProgramEndsCleanlyWithASketchRunning) {
    m_doc->OnSketch4();
    Click(0, 0);
    Click(10, 10);
    ASSERT_NE(SketchCloud, nullptr);
    m_app->ShutDown();
    EXPECT_EQ(SketchCloud, nullptr);
}

} // namespace
