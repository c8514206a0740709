// The transform clicks, driven by left clicks at world points of a view (scale 1) and RETURN: the
// set picked in the first phase, the old and new bases of Old-New by the base point of each kind of
// entity, Project onto the plane of each plane method, Rotate about a picked point and the normal of
// a picked plane turned towards the viewer, and the refusals of the plane picks with what they leave
// behind (the method none, the picks kept, the auxiliary cloud gone).
#include "ViewClickFixture.h"

#include "algorithms/Frames.h"
#include "app/PickMarker.h"
#include "foundation/PntCloud.h"
#include "geometry/Ellipse.h"
#include "geometry/NurbsCurve.h"
#include "geometry/PntCurve.h"
#include "platform/VirtualKeys.h"
#include "ui/RotationAngleDlg.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

class TransformClicksTest : public ViewClickTest {
public:
    // A fresh transform of the kind and action in its first phase, seen from the standard view.
    void Begin(int kind, int action, int standardView = CGraphicsView::VIEW_TOP) {
        m_doc->DeleteContents();
        m_doc->ClearSelection();
        m_doc->ClearSelection2();
        m_doc->ClearMarkers();
        m_view->DestroyInvalidPickNotice();
        m_view->SetStandardRotation(standardView);
        m_view->m_pivot = CPosition(0, 0, 0);
        m_ui->Clear();
        CommandMode = MODE_TRANSFORM;
        m_doc->m_nTransformKind = kind;
        m_doc->m_nTransformAction = action;
        m_doc->m_nTransformPhase = 1;
        m_doc->m_nPlaneFromEntities = PLANE_NONE;
    }
    // Where the world point shows in the view, in client pixels.
    void ClickAt(const CPosition& p) {
        const CVector v = m_view->m_rotation.RotateVector(p - m_view->m_pivot);
        m_view->OnLButtonDown(0, m_view->m_offset.x + static_cast<int>(std::lround(v.X() * m_view->m_dScale)),
                              m_view->m_offset.y - static_cast<int>(std::lround(v.Y() * m_view->m_dScale)));
    }
    void ClickAll(const std::vector<CPosition>& points) {
        for (const CPosition& p : points)
            ClickAt(p);
    }
    void Return() { m_view->OnReturnKey(VK_RETURN, 1, 0); }
    // The set picked by clicks and RETURN: the command in its second phase.
    void PickSet(const std::vector<CPosition>& clicks) {
        ClickAll(clicks);
        ASSERT_EQ(m_doc->m_selection.GetCount(), static_cast<int>(clicks.size()));
        Return();
        ASSERT_EQ(m_doc->m_nTransformPhase, 2);
    }
    void AnswerAngle(const char* degrees) {
        m_ui->AnswerDialog([degrees](CDialog& d) {
            EXPECT_EQ(d.GetTemplateId(), CRotationAngleDlg::kTemplateId);
            d.SetDlgItemText(CRotationAngleDlg::IDC_ANGLE, degrees);
            d.ClickButton(IDOK);
        });
    }
    std::vector<CGeoEntity*> Results() const {
        std::vector<CGeoEntity*> v;
        POSITION pos = m_doc->m_transformResults.GetHeadPosition();
        while (pos)
            v.push_back(static_cast<CGeoEntity*>(m_doc->m_transformResults.GetNext(pos)));
        return v;
    }
    CPosition ResultPoint(size_t i) const {
        const std::vector<CGeoEntity*> results = Results();
        if (i >= results.size())
            return CPosition(1e9, 1e9, 1e9);
        auto* point = dynamic_cast<CPntCurve*>(results[i]);
        return point ? point->GetPosition() : CPosition(1e9, 1e9, 1e9);
    }
    std::vector<CString> Messages() const { return m_ui->MessageTexts(); }
};

void ExpectAt(const CPosition& p, const CPosition& q, const char* what) {
    EXPECT_NEAR(p.X(), q.X(), 1e-6) << what;
    EXPECT_NEAR(p.Y(), q.Y(), 1e-6) << what;
    EXPECT_NEAR(p.Z(), q.Z(), 1e-6) << what;
}

TEST_F(TransformClicksTest, TheFirstPhaseCollectsEachEntityOnce) {
    Begin(TRANSFORM_OLD_NEW, ACTION_MOVE);
    auto* line = Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
    auto* point = Add(new CPntCurve(CPosition(0, 80, 0)));
    auto* cloud = new CPntCloud;
    cloud->AddPoint(-50, -80, 0, 1, 0);
    Add(cloud);
    // The line twice, the point, the cloud (not a point or curve).
    ClickAll({{50, 0, 0}, {-50, 0, 0}, {0, 80, 0}, {-50, -80, 0}});
    ASSERT_EQ(m_doc->m_selection.GetCount(), 2);
    EXPECT_EQ(m_doc->m_selection.GetHead(), line);
    EXPECT_EQ(m_doc->m_selection.GetTail(), point);
    EXPECT_NE(m_view->m_pInvalidPickDlg, nullptr);
    EXPECT_TRUE(m_doc->m_selection2.IsEmpty());
}

TEST_F(TransformClicksTest, OldNewMovesOrCopiesByTheStepBetweenTheBases) {
    struct Case {
        const char* what;
        int action;
        CPosition oldClick, newClick;
        CVector step;
    };
    // The old base is a point or a line (by the third of it clicked); the new base a circle's centre.
    auto scene = [](TransformClicksTest& t) {
        t.Add(new CPntCurve(CPosition(-100, -100, 0)));
        t.Add(new CLine(CPosition(-150, 100, 0), CPosition(-30, 100, 30)));
        t.Add(new CArc(CTransf::Translation(CVector(50, -80, 10)), 20.0, 0.0, CArc::kFullSweep));
        const double x[] = {-150, -100, 0}, y[] = {-150, -150, -150}, z[] = {0, 0, 20};
        t.Add(new CNurbsCurve(3, x, y, z));
    };
    const CPosition centre(50, -80, 10);
    const Case cases[] = {
        {"point to circle, move",
         ACTION_MOVE,
         {-100, -100, 0},
         {70, -80, 10},
         centre - CPosition(-100, -100, 0)},
        {"point to circle, copy",
         ACTION_COPY,
         {-100, -100, 0},
         {70, -80, 10},
         centre - CPosition(-100, -100, 0)},
        {"line near its start", ACTION_COPY, {-140, 100, 0}, {70, -80, 10}, centre - CPosition(-150, 100, 0)},
        {"line near its middle", ACTION_COPY, {-80, 100, 0}, {70, -80, 10}, centre - CPosition(-90, 100, 15)},
        {"line near its end", ACTION_COPY, {-40, 100, 0}, {70, -80, 10}, centre - CPosition(-30, 100, 30)},
        {"spline in its first half",
         ACTION_COPY,
         {-140, -150, 0},
         {70, -80, 10},
         centre - CPosition(-150, -150, 0)},
        {"spline in its second half",
         ACTION_COPY,
         {-20, -150, 0},
         {70, -80, 10},
         centre - CPosition(0, -150, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(TRANSFORM_OLD_NEW, c.action);
        auto* source = Add(new CPntCurve(CPosition(150, 150, 5)));
        scene(*this);
        PickSet({{150, 150, 5}});
        ClickAt(c.oldClick);
        // The old base is marked, its pick taken back: it is no entity of the set.
        ASSERT_EQ(m_doc->m_markers.GetCount(), 1);
        EXPECT_EQ(static_cast<CPickMarker*>(m_doc->m_markers.GetHead())->m_nMode, CPickMarker::MARK_CROSS);
        ExpectAt(OldBasePoint, centre - c.step, "old base");
        EXPECT_TRUE(m_doc->m_selection2.IsEmpty());
        EXPECT_EQ(CommandMode, MODE_TRANSFORM);
        ClickAt(c.newClick);
        EXPECT_EQ(CommandMode, MODE_IDLE);
        ExpectAt(ResultPoint(0), CPosition(150, 150, 5) + c.step, "moved point");
        EXPECT_EQ(m_doc->Contains(source), c.action != ACTION_MOVE);
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(TransformClicksTest, AnOldBaseOfTheSetStaysHighlightedAndAMissChangesNothing) {
    Begin(TRANSFORM_OLD_NEW, ACTION_COPY);
    auto* line = Add(new CLine(CPosition(0, 0, 0), CPosition(90, 0, 0)));
    auto* point = Add(new CPntCurve(CPosition(0, 60, 0)));
    Add(new CPntCurve(CPosition(-100, -100, 0)));
    PickSet({{45, 0, 0}, {0, 60, 0}});
    // Beside everything: the notice, no base.
    ClickAt({-200, 200, 0});
    EXPECT_NE(m_view->m_pInvalidPickDlg, nullptr);
    EXPECT_TRUE(m_doc->m_markers.IsEmpty());
    // The old base is the set's point: it keeps its highlight and stays in the set.
    ClickAt({0, 60, 0});
    ASSERT_EQ(m_doc->m_markers.GetCount(), 1);
    EXPECT_TRUE(point->IsSelected());
    EXPECT_EQ(m_doc->m_selection.GetCount(), 2);
    EXPECT_EQ(m_doc->m_selection2.GetCount(), 1);
    ClickAt({-100, -100, 0});
    EXPECT_EQ(CommandMode, MODE_IDLE);
    const std::vector<CGeoEntity*> results = Results();
    ASSERT_EQ(results.size(), 2u);
    auto* moved = dynamic_cast<CLine*>(results[0]);
    ASSERT_NE(moved, nullptr);
    ExpectAt(moved->GetStartPoint(), CPosition(-100, -160, 0), "line start");
    ExpectAt(ResultPoint(1), CPosition(-100, -100, 0), "point");
    EXPECT_TRUE(m_doc->Contains(line));
}

TEST_F(TransformClicksTest, ProjectOntoThePlaneOfEachMethod) {
    // The target plane is tilted by 45 degrees about the x axis through (100, 100, 0).
    const CTransf tilted(0.0, 0.0, kPi / 4, CVector(100, 100, 0));
    const CVector u = tilted.GetMatrix().GetColumn(0), v = tilted.GetMatrix().GetColumn(1);
    const CPosition o(100, 100, 0);
    auto at = [&](double a, double b) { return o + a * u + b * v; };
    struct Case {
        const char* what;
        void (*method)(CTobrinDoc&);
        std::function<void(TransformClicksTest&)> scene;
        std::vector<CPosition> clicks;
    };
    const Case cases[] = {
        {"a circle",
         [](CTobrinDoc& d) { d.OnPlaneFromCircle(); },
         [&](TransformClicksTest& t) { t.Add(new CArc(tilted, 30.0, 0.0, CArc::kFullSweep)); },
         {at(30, 0)}},
        {"an ellipse",
         [](CTobrinDoc& d) { d.OnPlaneFromEllipse(); },
         [&](TransformClicksTest& t) { t.Add(new CEllipse(tilted, 40.0, 20.0, 0.0, 2 * kPi, 1)); },
         {at(40, 0)}},
        {"two lines",
         [](CTobrinDoc& d) { d.OnPlaneFromTwoLines(); },
         [&](TransformClicksTest& t) {
             t.Add(new CLine(at(0, 0), at(60, 0)));
             t.Add(new CLine(at(0, 0), at(0, 60)));
         },
         {at(40, 0), at(0, 40)}},
        {"a line and a circle's centre",
         [](CTobrinDoc& d) { d.OnPlaneFromLineAndPoint(); },
         [&](TransformClicksTest& t) {
             t.Add(new CLine(at(0, 0), at(60, 0)));
             t.Add(new CArc(CTransf::Translation(at(20, 50) - CPosition(0, 0, 0)), 10.0, 0.0,
                            CArc::kFullSweep));
         },
         {at(40, 0), at(20, 50) + CVector(10, 0, 0)}},
        {"three points",
         [](CTobrinDoc& d) { d.OnPlaneFromThreePoints(); },
         [&](TransformClicksTest& t) {
             for (const CPosition& p : {at(0, 0), at(60, 0), at(0, 60)})
                 t.Add(new CPntCurve(p));
         },
         {at(0, 0), at(60, 0), at(0, 60)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(TRANSFORM_PROJECT, ACTION_COPY);
        auto* line = Add(new CLine(CPosition(-150, -100, 0), CPosition(-50, -120, 40)));
        Add(new CPntCurve(CPosition(-100, 50, 7)));
        c.scene(*this);
        PickSet({{-100, -110, 20}, {-100, 50, 7}});
        EXPECT_EQ(m_doc->m_nPlaneFromEntities, PLANE_NONE);
        // Before a method is chosen a click does nothing.
        ClickAt(c.clicks.front());
        EXPECT_TRUE(m_doc->m_selection2.IsEmpty());
        EXPECT_EQ(m_view->m_pInvalidPickDlg, nullptr);
        c.method(*m_doc);
        ClickAll(c.clicks);
        EXPECT_EQ(CommandMode, MODE_IDLE);
        EXPECT_TRUE(Messages().empty());
        const std::vector<CGeoEntity*> results = Results();
        ASSERT_EQ(results.size(), 2u);
        auto* projected = dynamic_cast<CLine*>(results[0]);
        ASSERT_NE(projected, nullptr);
        for (const CPosition& p : {projected->GetStartPoint(), projected->GetEndPoint(), ResultPoint(1)})
            EXPECT_NEAR(PointToFrame(tilted, p).Z(), 0.0, 1e-6);
        EXPECT_TRUE(m_doc->Contains(line));
        // The three points' cloud has left the document.
        EXPECT_EQ(m_doc->m_pTransformHelper, nullptr);
        EXPECT_TRUE(m_doc->m_pointClouds.IsEmpty());
    }
}

TEST_F(TransformClicksTest, SkewLinesAreRefusedAndTheNextClickWaitsForAMethod) {
    Begin(TRANSFORM_PROJECT, ACTION_MOVE);
    auto* source = Add(new CPntCurve(CPosition(0, 0, 50)));
    Add(new CLine(CPosition(-150, -50, 0), CPosition(-50, -50, 0)));
    Add(new CLine(CPosition(50, -100, 20), CPosition(50, 100, 20)));
    Add(new CLine(CPosition(-150, 100, 0), CPosition(-50, 150, 0)));
    PickSet({{0, 0, 50}});
    m_doc->OnPlaneFromTwoLines();
    m_ui->AnswerMessageBox(IDOK);
    ClickAll({{-100, -50, 0}, {50, 0, 20}});
    EXPECT_EQ(Messages(), std::vector<CString>{"The selected lines are not coplanar"});
    EXPECT_EQ(m_doc->m_nPlaneFromEntities, PLANE_NONE);
    EXPECT_EQ(GetMainFrame()->GetStatusText(), CString("Ready"));
    EXPECT_EQ(CommandMode, MODE_TRANSFORM);
    EXPECT_EQ(m_doc->m_selection2.GetCount(), 2);
    // Nothing happens on a click until a method is chosen again.
    ClickAt({-100, 125, 0});
    EXPECT_EQ(m_doc->m_selection2.GetCount(), 2);
    EXPECT_TRUE(m_doc->Contains(source));
    m_doc->OnPlaneFromTwoLines();
    EXPECT_TRUE(m_doc->m_selection2.IsEmpty());
    ClickAll({{-100, -50, 0}, {-100, 125, 0}});
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_FALSE(m_doc->Contains(source));
    ExpectAt(ResultPoint(0), CPosition(0, 0, 0), "projected");
}

TEST_F(TransformClicksTest, RotationTurnsCounterClockwiseAsSeenFromEitherSide) {
    const CPosition centre(20, 10, 0), start(70, 10, 0);
    for (int side : {CGraphicsView::VIEW_TOP, CGraphicsView::VIEW_BOTTOM, CGraphicsView::VIEW_FRONT}) {
        SCOPED_TRACE(side);
        Begin(TRANSFORM_ROTATE, ACTION_COPY, side);
        Add(new CPntCurve(start));
        auto* pivot = Add(new CPntCurve(centre));
        // The axis circle lies in the XY plane for the top and bottom views, in the XZ plane for the
        // front view (seen face on in each).
        const CTransf placement = side == CGraphicsView::VIEW_FRONT
                                      ? CTransf(0.0, 0.0, kPi / 2, CVector(-100, 0, -100))
                                      : CTransf::Translation(CVector(-100, -100, 0));
        auto* circle = Add(new CArc(placement, 30.0, 0.0, CArc::kFullSweep));
        PickSet({start});
        ClickAt(centre);
        EXPECT_EQ(m_doc->m_nTransformPhase, 3);
        EXPECT_EQ(m_doc->m_nPlaneFromEntities, PLANE_NONE);
        EXPECT_FALSE(pivot->IsSelected());
        ExpectAt(RotationCentre, centre, "rotation centre");
        ASSERT_EQ(m_doc->m_markers.GetCount(), 1);
        m_doc->OnPlaneFromCircle();
        AnswerAngle("90");
        ClickAt(circle->PointAt(0.0));
        EXPECT_EQ(CommandMode, MODE_IDLE);
        const CPosition turned = ResultPoint(0);
        EXPECT_NEAR((turned - centre).Length(), 50.0, 1e-6);
        // In the view's own axes (y up, towards the viewer z) a quarter turn to the left.
        const CVector a = m_view->m_rotation.RotateVector(start - centre);
        const CVector b = m_view->m_rotation.RotateVector(turned - centre);
        EXPECT_NEAR(a.X() * b.X() + a.Y() * b.Y(), 0.0, 1e-6);
        EXPECT_NEAR(a.X() * b.Y() - a.Y() * b.X(), 2500.0, 1e-6);
    }
}

TEST_F(TransformClicksTest, RotationRefusalsAndCancel) {
    // The rotation point on the set: the set keeps it, highlighted.  Three collinear points refuse
    // the axis plane and their cloud goes; Cancel in the angle dialog ends without a change.
    Begin(TRANSFORM_ROTATE, ACTION_MOVE);
    auto* source = Add(new CPntCurve(CPosition(0, 0, 0)));
    for (double x : {-100.0, -50.0, 0.0})
        Add(new CPntCurve(CPosition(x, 100, 0)));
    Add(new CPntCurve(CPosition(-50, 150, 0)));
    PickSet({{0, 0, 0}});
    ClickAt({0, 0, 0});
    EXPECT_EQ(m_doc->m_nTransformPhase, 3);
    EXPECT_TRUE(source->IsSelected());
    EXPECT_EQ(m_doc->m_selection.GetCount(), 1);
    EXPECT_TRUE(m_doc->m_selection2.IsEmpty());

    m_doc->OnPlaneFromThreePoints();
    m_ui->AnswerMessageBox(IDOK);
    ClickAt({-100, 100, 0});
    ASSERT_NE(m_doc->m_pTransformHelper, nullptr);
    EXPECT_TRUE(m_doc->Contains(m_doc->m_pTransformHelper));
    EXPECT_EQ(m_doc->m_pTransformHelper->GetCount(), 1);
    ClickAll({{-50, 100, 0}, {0, 100, 0}});
    EXPECT_EQ(Messages(), std::vector<CString>{"The selected points are not coplanar"});
    EXPECT_EQ(m_doc->m_pTransformHelper, nullptr);
    EXPECT_TRUE(m_doc->m_pointClouds.IsEmpty());
    EXPECT_EQ(m_doc->m_nPlaneFromEntities, PLANE_NONE);
    EXPECT_EQ(CommandMode, MODE_TRANSFORM);

    m_doc->OnPlaneFromThreePoints();
    m_ui->AnswerDialogCancel();
    ClickAll({{-100, 100, 0}, {-50, 100, 0}, {-50, 150, 0}});
    EXPECT_EQ(m_ui->PendingAnswers(), 0u);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_TRUE(m_doc->Contains(source));
    ExpectAt(source->GetPosition(), CPosition(0, 0, 0), "unchanged");
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(m_doc->m_pTransformHelper, nullptr);
}

TEST_F(TransformClicksTest, EscapeAndANewMethodTakeBackEarlierPicks) {
    // Old-New: a base off the set is marked and taken back; the prompt asks for the new base.
    Begin(TRANSFORM_OLD_NEW, ACTION_COPY);
    Add(new CPntCurve(CPosition(0, 60, 0)));
    Add(new CPntCurve(CPosition(-100, -100, 0)));
    Add(new CPntCurve(CPosition(100, -100, 0)));
    PickSet({{0, 60, 0}});
    m_view->OnSetCursor();
    EXPECT_EQ(GetMainFrame()->GetStatusText(),
              CString("Pick an entity to define the old base of the translation"));
    ClickAt({-100, -100, 0});
    EXPECT_TRUE(m_doc->m_selection2.IsEmpty());
    m_view->OnSetCursor();
    EXPECT_EQ(GetMainFrame()->GetStatusText(),
              CString("Pick an entity to define the new base of the translation"));

    // An old base of the set: ESC gives it back, the set keeps it highlighted, the next pick is the
    // old base again.
    Begin(TRANSFORM_OLD_NEW, ACTION_COPY);
    auto* point = Add(new CPntCurve(CPosition(0, 60, 0)));
    Add(new CPntCurve(CPosition(-100, -100, 0)));
    Add(new CPntCurve(CPosition(100, -100, 0)));
    PickSet({{0, 60, 0}});
    ClickAt({0, 60, 0});
    m_view->OnEscapeKey(VK_ESCAPE, 1, 0);
    EXPECT_EQ(CommandMode, MODE_TRANSFORM);
    EXPECT_TRUE(m_doc->m_selection2.IsEmpty());
    EXPECT_TRUE(m_doc->m_markers.IsEmpty());
    EXPECT_TRUE(point->IsSelected());
    EXPECT_EQ(m_doc->m_selection.GetCount(), 1);
    ClickAt({-100, -100, 0});
    EXPECT_EQ(CommandMode, MODE_TRANSFORM);
    ClickAt({100, -100, 0});
    EXPECT_EQ(CommandMode, MODE_IDLE);
    ExpectAt(ResultPoint(0), CPosition(200, 60, 0), "moved by the second pair");

    // Three points: ESC drops the last pick and its point of the cloud.
    Begin(TRANSFORM_PROJECT, ACTION_COPY);
    Add(new CPntCurve(CPosition(0, 0, 50)));
    Add(new CPntCurve(CPosition(-100, 0, 0)));
    Add(new CPntCurve(CPosition(-100, 100, 30)));
    Add(new CPntCurve(CPosition(100, 100, 0)));
    Add(new CPntCurve(CPosition(100, -100, 0)));
    PickSet({{0, 0, 50}});
    m_doc->OnPlaneFromThreePoints();
    ClickAll({{-100, 0, 0}, {-100, 100, 30}});
    m_view->OnEscapeKey(VK_ESCAPE, 1, 0);
    EXPECT_EQ(m_doc->m_selection2.GetCount(), 1);
    ASSERT_NE(m_doc->m_pTransformHelper, nullptr);
    EXPECT_EQ(m_doc->m_pTransformHelper->GetCount(), 1);
    EXPECT_TRUE(m_doc->Contains(m_doc->m_pTransformHelper));
    ClickAll({{100, 100, 0}, {100, -100, 0}});
    EXPECT_EQ(CommandMode, MODE_IDLE);
    ExpectAt(ResultPoint(0), CPosition(0, 0, 0), "projected into z = 0");
    EXPECT_TRUE(m_doc->m_pointClouds.IsEmpty());
}

TEST_F(TransformClicksTest, PointsOfAnAbandonedThreePointPlaneDoNotCount) {
    // A point picked, another method chosen, three points again: the plane is that of the new picks.
    Begin(TRANSFORM_PROJECT, ACTION_COPY);
    Add(new CPntCurve(CPosition(0, 0, 50)));
    Add(new CPntCurve(CPosition(-100, 100, 30)));
    for (const CPosition& p : {CPosition(-100, 0, 0), CPosition(100, 100, 0), CPosition(100, -100, 0)})
        Add(new CPntCurve(p));
    PickSet({{0, 0, 50}});
    m_doc->OnPlaneFromThreePoints();
    ClickAt({-100, 100, 30});
    m_doc->OnPlaneFromCircle();
    m_doc->OnPlaneFromThreePoints();
    ClickAll({{-100, 0, 0}, {100, 100, 0}});
    ASSERT_NE(m_doc->m_pTransformHelper, nullptr);
    EXPECT_EQ(m_doc->m_pTransformHelper->GetCount(), 2);
    EXPECT_EQ(CommandMode, MODE_TRANSFORM);
    ClickAt({100, -100, 0});
    EXPECT_EQ(CommandMode, MODE_IDLE);
    ExpectAt(ResultPoint(0), CPosition(0, 0, 0), "projected into z = 0");
}

} // namespace
