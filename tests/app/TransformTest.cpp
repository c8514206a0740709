// The transform engine: every entity kind moved, copied and joined by a translation and a rotation,
// projections onto a tilted plane checked against the projection worked out here (circles seen at
// an angle or edge on, lines end on, arcs and ellipses parallel or tilted, splines, points, clouds),
// the join lines with shared ends taken once, the layers and colours of the results, a move that
// keeps what nothing was made of, the frame conversions and ScreenToWorld against the view's
// projection.
#include "AppFixture.h"

#include "algorithms/Frames.h"
#include "algorithms/SplineFit.h"
#include "foundation/GraphicsDevice.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/PntCurve.h"
#include "ui/GraphicsView.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// The source's layer 3 and the document's current layer 9 differ on purpose, so the layer of a
// result shows which of the two it was taken from. The same goes for colour 5 against the 7 that
// the join test makes current.
constexpr int kColour = 5;
constexpr int kLayer = 3;
constexpr int kCurrentLayer = 9;

void ExpectNear(const CPosition& a, const CPosition& b, double tol, const std::string& what) {
    EXPECT_NEAR(a.X(), b.X(), tol) << what;
    EXPECT_NEAR(a.Y(), b.Y(), tol) << what;
    EXPECT_NEAR(a.Z(), b.Z(), tol) << what;
}

CNurbsCurve* NewSpline(double z) {
    CPntCloud points(12, 0, 0);
    for (int i = 0; i < 12; ++i)
        points.AddPoint(i, std::sin(0.4 * i), z + 0.1 * i, 1, 0);
    int status = -1;
    return fit_nurbs_curve(&points, 3, 4, 0, nullptr, &status);
}

// A spline whose control points lie in the XY plane of its own, tilted placement.
CNurbsCurve* NewSplineFlat() {
    // The fit is made on points with z = 0 and the tilt is applied to the finished curve. Fitting
    // points that were already tilted would not give a flat spline inside a tilted placement,
    // which is the case wanted here.
    CPntCloud points(12, 0, 0);
    for (int i = 0; i < 12; ++i)
        points.AddPoint(i, std::cos(0.3 * i), 0, 1, 0);
    int status = -1;
    CNurbsCurve* spline = fit_nurbs_curve(&points, 3, 4, 0, nullptr, &status);
    spline->Transform(CTransf(0.0, 0.9, 0.5, CVector(0, 0, 4)));
    return spline;
}

CPntCloud* NewCloud() {
    auto* cloud = new CPntCloud(3, 0, 0);
    cloud->AddPoint(1, 0, 0, 1, 0);
    cloud->AddPoint(2, 5, 1, 1, 0);
    cloud->AddPoint(-3, 4, 2, 1, 0);
    return cloud;
}

// Points that stand for an entity: a curve's points at nine parameters over its range, or a cloud's
// points.
std::vector<CPosition> Samples(const CGeoEntity* entity) {
    // The order is fixed, so samples taken before and after a transform can be compared index by
    // index. An entity that is neither a cloud nor a curve gives an empty list.
    std::vector<CPosition> out;
    if (auto* cloud = dynamic_cast<const CPntCloud*>(entity)) {
        for (int i = 0; i < cloud->GetCount(); ++i)
            out.push_back(cloud->GetPosition(i));
    } else if (auto* curve = dynamic_cast<const CCurve*>(entity)) {
        const CInterval r = curve->GetParamRange();
        // Both ends of the range are included: over a range from 0 to 1 the samples lie at 0,
        // 0.125, 0.25 and so on up to 1. The projection test relies on this when it takes the
        // first and last sample as the curve's ends.
        for (int i = 0; i <= 8; ++i)
            out.push_back(curve->PointAt(r.Low() + (r.High() - r.Low()) * i / 8));
    }
    return out;
}

// One row of the table of kinds. The factory makes a fresh entity at each call, which matters
// because a move takes its source out of the document and the tests run the same row several
// times.
struct EntityKind {
    const char* name;
    std::function<CGeoEntity*()> make;
    // An open curve has 2, a point or a closed curve 1, and a cloud 0. The join test expects this
    // many lines on top of the transformed copy.
    int ends; // points a join line starts from
};

// The circle and the ellipse sweep a full 2 pi, so their two ends coincide and count as one. The
// arc starts at 0.5 and sweeps 1.5, which keeps its ends apart. A new kind added here is picked up
// by the move, copy and join tests.
const EntityKind kKinds[] = {
    {"point", [] { return new CPntCurve(CPosition(1, 2, 3)); }, 1},
    {"line", [] { return new CLine(CPosition(0, 1, 0), CPosition(4, 3, 2)); }, 2},
    {"circle", [] { return new CArc(CTransf(0.2, 0.1, 0.0, CVector(2, 1, 0)), 3.0, 0.5, 2 * M_PI); }, 1},
    {"arc", [] { return new CArc(CTransf(0.0, 0.0, 0.4, CVector(2, 1, 0)), 3.0, 0.5, 1.5); }, 2},
    {"ellipse",
     [] { return new CEllipse(CTransf(0.3, 0.0, 0.0, CVector(-1, 1, 2)), 4.0, 2.0, 0.0, 2 * M_PI, 1); }, 1},
    {"spline", [] { return NewSpline(0.0); }, 2},
    {"cloud", [] { return NewCloud(); }, 0},
};

// Shared ground for the transform tests. A test picks entities into the document's selection, runs
// the engine with a kind, an action and a transform, and reads back what was made from the
// document's result list.
class TransformTest : public AppTest {
protected:
    // The base fixture has to be set up before the application is started, and the active document
    // exists only after that. A failed assertion here keeps the test body from running, so the
    // tests use doc without checking it.
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        doc = GetActiveDoc();
        ASSERT_NE(doc, nullptr);
        doc->m_nCurrentLayer = kCurrentLayer;
    }
    // Adds the entity and picks it into the transform set.
    CGeoEntity* Pick(CGeoEntity* entity) {
        // Being picked is recorded twice, as a flag on the entity and as an entry in the
        // document's selection list. Both are set here, and the tests check that a run clears
        // both.
        doc->AddEntityWithAttributes(entity, kColour, kLayer);
        entity->SetSelected(TRUE);
        doc->m_selection.AddTail(entity);
        return entity;
    }
    // Kind and action are passed through document fields, so they must be set before the call. The
    // count returned includes join lines: a line joined to its copy gives 1 + 2 = 3.
    int Run(int kind, int action, const CTransf& t) {
        doc->m_nTransformKind = kind;
        doc->m_nTransformAction = action;
        return doc->TransformEntities(t);
    }
    std::vector<CGeoEntity*> Results() const {
        std::vector<CGeoEntity*> out;
        // GetNext returns the element at p and moves p on, so the loop has no step of its own and
        // ends when p becomes null. The pointers are copied in list order, which the join tests
        // rely on: transformed entities first, join lines after them.
        for (POSITION p = doc->m_transformResults.GetHeadPosition(); p;)
            out.push_back(static_cast<CGeoEntity*>(doc->m_transformResults.GetNext(p)));
        return out;
    }

    CTobrinDoc* doc = nullptr;
};

TEST_F(TransformTest, EveryKindIsMovedOrCopiedByTheTransform) {
    struct Case {
        const char* what;
        CTransf t;
        int action;
    };
    // The rotation by 90 degrees about an axis through (1, 1, 0), composed as the rotate clicks do.
    CTransf about = CTransf::Translation(CVector(-1, -1, 0));
    about *= CTransf::Rotation(M_PI / 2, CVector(0, 1, 1));
    about *= CTransf::Translation(CVector(1, 1, 0));
    const Case cases[] = {
        {"moved by (10, 0, 0)", CTransf::Translation(CVector(10, 0, 0)), ACTION_MOVE},
        {"copied by (1, -2, 3)", CTransf::Translation(CVector(1, -2, 3)), ACTION_COPY},
        {"rotated and moved", about, ACTION_MOVE},
        {"rotated and copied", about, ACTION_COPY},
    };
    for (const Case& c : cases) {
        for (const EntityKind& k : kKinds) {
            SCOPED_TRACE(std::string(c.what) + ", " + k.name);
            // Each case starts from an empty document, so nothing left by the case before can be
            // picked or counted. The layer check below also relies on the current layer from SetUp
            // surviving this call.
            doc->DeleteContents();
            CGeoEntity* source = Pick(k.make());
            // Type and samples are noted before the run, because a move takes the source out of
            // the document and puts another object in its place. After a move the source pointer
            // is used for nothing but the Contains check.
            const int type = source->GetType();
            const std::vector<CPosition> before = Samples(source);
            EXPECT_EQ(Run(TRANSFORM_DELTA, c.action, c.t), 1);
            const auto results = Results();
            ASSERT_EQ(results.size(), 1u);
            CGeoEntity* result = results[0];
            EXPECT_TRUE(doc->Contains(result));
            EXPECT_EQ(result->GetType(), type);
            EXPECT_FALSE(result->IsSelected());
            EXPECT_EQ(result->GetColorIndex(), kColour);
            // A move puts the result in the source's place, so it stays on layer 3, while a copy
            // is a new entity and goes to the current layer 9. The colour is the source's in both
            // cases.
            EXPECT_EQ(result->GetLayer(), c.action == ACTION_MOVE ? kLayer : kCurrentLayer);
            const std::vector<CPosition> after = Samples(result);
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i)
                ExpectNear(after[i], c.t * before[i], 1e-9, "sample " + std::to_string(i));
            EXPECT_EQ(doc->Contains(source), c.action != ACTION_MOVE);
            if (c.action != ACTION_MOVE) {
                EXPECT_FALSE(source->IsSelected());
            }
            EXPECT_TRUE(doc->m_selection.IsEmpty());
        }
    }
}

TEST_F(TransformTest, JoinLinesRunFromEachEndToItsImage) {
    const CTransf t = CTransf::Translation(CVector(0, 0, 5));
    for (const EntityKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        doc->DeleteContents();
        CGeoEntity* source = Pick(k.make());
        // Colour 7 differs from the source's 5, so a join line that wrongly took the source's
        // colour would be noticed.
        doc->m_nCurrentColour = 7;
        EXPECT_EQ(Run(TRANSFORM_DELTA, ACTION_JOIN, t), 1 + k.ends);
        const auto results = Results();
        // Result 0 is the transformed copy and the join lines follow from index 1. A cloud has no
        // ends, so its list holds the copy alone and the loop below does not run.
        ASSERT_EQ(results.size(), 1u + k.ends);
        EXPECT_TRUE(doc->Contains(source));
        for (int i = 1; i <= k.ends; ++i) {
            auto* join = dynamic_cast<CLine*>(results[i]);
            ASSERT_NE(join, nullptr);
            EXPECT_EQ(join->GetColorIndex(), 7);
            EXPECT_EQ(join->GetLayer(), kCurrentLayer);
            // The direction counts: a join line starts on the source and ends on the image. As the
            // transform is a shift by 5 along z, each line must also be 5 long.
            ExpectNear(join->GetEndPoint(), t * join->GetStartPoint(), 1e-12, "join");
            EXPECT_NEAR(join->GetLength(), 5.0, 1e-12);
        }
        // The first line starts at the curve's start.
        if (auto* curve = dynamic_cast<CCurve*>(source); curve && k.ends > 0)
            ExpectNear(static_cast<CLine*>(results[1])->GetStartPoint(),
                       curve->PointAt(curve->GetParamRange().Low()), 1e-12, "first end");
    }
}

TEST_F(TransformTest, SharedEndsAreJoinedOnce) {
    // Two lines meeting at (4, 0, 0), an arc starting there too, and a point elsewhere.
    Pick(new CLine(CPosition(0, 0, 0), CPosition(4, 0, 0)));
    Pick(new CLine(CPosition(4, 0, 0), CPosition(4, 3, 0)));
    // The arc of radius 3 about (4, 3, 0) starts at -90 degrees, which is (4, 0, 0), and ends at 0
    // degrees, which is (7, 3, 0). Its start therefore meets both lines.
    Pick(new CArc(CTransf::Translation(CVector(4, 3, 0)), 3.0, -M_PI / 2, M_PI / 2));
    Pick(new CPntCurve(CPosition(9, 9, 9)));
    // The picked entities have 2 + 2 + 2 + 1 = 7 ends. (4, 0, 0) occurs three times and is joined
    // once, which leaves 5 join lines beside the 4 copies.
    EXPECT_EQ(Run(TRANSFORM_DELTA, ACTION_JOIN, CTransf::Translation(CVector(1, 1, 1))), 4 + 5);
    const auto results = Results();
    std::vector<CPosition> starts;
    for (size_t i = 4; i < results.size(); ++i)
        starts.push_back(static_cast<CLine*>(results[i])->GetStartPoint());
    // The join lines come in the order in which each end is first met while going through the
    // picks, so the repeated (4, 0, 0) keeps its place from the first line.
    const CPosition expected[] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {7, 3, 0}, {9, 9, 9}};
    ASSERT_EQ(starts.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        ExpectNear(starts[i], expected[i], 1e-12, "join " + std::to_string(i));
    // The sources stay in the document: 4 sources, 4 copies and 5 join lines make 13. The point is
    // counted among the curves as well.
    EXPECT_EQ(doc->m_curves.GetCount(), 4 + 4 + 5);
}

// Projection onto the XY plane of a tilted placement.
class ProjectionTest : public TransformTest {
protected:
    ProjectionTest() : plane(0.3, -0.4, 0.2, CVector(1, 2, 3)) {}
    // Column 2 of the rotation is the plane's local z axis. It has unit length, which the
    // projection and the height below need.
    CVector Normal() const { return plane.GetMatrix().GetColumn(2); }
    CPosition Origin() const {
        const CVector& t = plane.GetTranslation();
        return CPosition(t.X(), t.Y(), t.Z());
    }
    // Takes away the part of p that stands off the plane along the normal. A point 7 above the
    // plane is moved 7 back along the normal, and a point in the plane stays where it is. The
    // engine is not called, so its results are checked against independent values.
    CPosition Project(const CPosition& p) const {
        const CVector n = Normal();
        return p - CVector::DotProduct(p - Origin(), n) * n;
    }
    // The signed distance from the plane, negative on the side the normal points away from. Zero
    // is the test for lying in the plane.
    double Height(const CPosition& p) const { return CVector::DotProduct(p - Origin(), Normal()); }
    // A placement in the plane's frame: rotated about its local x by `tilt`, at the local point o.
    CTransf InPlane(double tilt, const CVector& o) const { return plane * CTransf(0.0, 0.0, tilt, o); }
    // Null is returned unless exactly one result was made, so callers must check before use. With
    // the default copy the source stays in the document and can still be read afterwards; a caller
    // that asks for a move has to sample it first.
    CGeoEntity* ProjectOne(CGeoEntity* entity, int action = ACTION_COPY) {
        Pick(entity);
        Run(TRANSFORM_PROJECT, action, plane);
        const auto results = Results();
        return results.size() == 1 ? results[0] : nullptr;
    }

    CTransf plane;
};

TEST_F(ProjectionTest, CircleAtSixtyDegreesBecomesAnEllipseOfHalfTheWidth) {
    // The tilt is about the local x axis, so the diameter along x keeps its full length while the
    // one across shrinks to 4 cos 60 = 2. The local height 7 is lost in the projection.
    auto* circle = new CArc(InPlane(M_PI / 3, CVector(2, 1, 7)), 4.0, 0.0, 2 * M_PI);
    // The circle starts at angle 0, so PointAt(0) lies one radius along the local x axis from the
    // centre. Stepping back by 4 along that axis gives the centre.
    const CPosition centre =
        circle->PointAt(0) - 4.0 * CVector(circle->GetPlacement().GetMatrix().GetColumn(0));
    auto* ellipse = dynamic_cast<CEllipse*>(ProjectOne(circle));
    ASSERT_NE(ellipse, nullptr);
    EXPECT_NEAR(ellipse->GetRadius(), 4.0, 1e-12);
    EXPECT_NEAR(ellipse->GetMinorRadius(), 2.0, 1e-12);
    EXPECT_EQ(ellipse->GetLayer(), kCurrentLayer);
    EXPECT_EQ(ellipse->GetColorIndex(), kColour);
    EXPECT_TRUE(doc->Contains(circle));
    // The ellipse is the projected circle: every point of one lies on the other's projection.
    ExpectNear(EntityOrigin(ellipse), Project(centre), 1e-12, "centre");
    for (int i = 0; i < 12; ++i) {
        const CPosition p = Project(circle->PointAt(i * M_PI / 6));
        EXPECT_NEAR(Height(p), 0.0, 1e-12);
        // In the ellipse's own frame the point must satisfy (x/4)^2 + (y/2)^2 = 1 with z = 0.
        // Testing the equation rather than matching points keeps the check free of where the
        // ellipse starts and which way it runs.
        const CPosition local = CTobrinDoc::PointToFrame(p, ellipse->GetPlacement());
        EXPECT_NEAR(std::pow(local.X() / 4.0, 2) + std::pow(local.Y() / 2.0, 2), 1.0, 1e-12) << i;
        EXPECT_NEAR(local.Z(), 0.0, 1e-12);
    }
}

TEST_F(ProjectionTest, CircleSeenEdgeOnBecomesItsDiameter) {
    // At 90 degrees the circle's plane contains the normal, so the minor radius would be 4 cos 90
    // = 0. The outcome is a line as long as the diameter, 8.
    auto* circle = new CArc(InPlane(M_PI / 2, CVector(2, 1, 7)), 4.0, 0.0, 2 * M_PI);
    auto* line = dynamic_cast<CLine*>(ProjectOne(circle));
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->GetLength(), 8.0, 1e-12);
    // The middle is compared instead of the two ends, so the line may run either way. It must be
    // the projection of the circle's centre, local (2, 1, 7).
    const CPosition mid = line->GetStartPoint() + 0.5 * (line->GetEndPoint() - line->GetStartPoint());
    ExpectNear(mid, Project(CTobrinDoc::PointFromFrame(CPosition(2, 1, 7), plane)), 1e-12, "middle");
    EXPECT_NEAR(Height(line->GetStartPoint()), 0.0, 1e-12);
    EXPECT_NEAR(Height(line->GetEndPoint()), 0.0, 1e-12);
}

TEST_F(ProjectionTest, LineAlongTheNormalBecomesAPoint) {
    // Both ends have the local position (3, 4) and differ only in height, 2 against 9, so they
    // fall on the same point. Projecting a instead of b would give the same expected position.
    const CPosition a = CTobrinDoc::PointFromFrame(CPosition(3, 4, 2), plane);
    const CPosition b = CTobrinDoc::PointFromFrame(CPosition(3, 4, 9), plane);
    auto* point = dynamic_cast<CPntCurve*>(ProjectOne(new CLine(a, b)));
    ASSERT_NE(point, nullptr);
    ExpectNear(point->GetPosition(), Project(b), 1e-12, "point");
}

TEST_F(ProjectionTest, CurvesAndPointsLandOnTheirProjection) {
    struct Case {
        const char* what;
        std::function<CGeoEntity*()> make;
        int type;
        bool exact; // every sample projects onto the result's; else only the ends (a fitted spline)
        double tol;
    };
    // An arc parallel to the plane stays an arc, while a tilted partial arc becomes a fitted
    // spline. The parallel ellipse is turned by pi, so it faces the other way yet is still
    // parallel. The tilted ellipse has the loosest tolerance for its ends, 0.05.
    const Case cases[] = {
        {"point", [] { return new CPntCurve(CPosition(1, 2, 3)); }, ENT_PNTCURVE, true, 1e-12},
        {"line", [] { return new CLine(CPosition(0, 1, 0), CPosition(4, 3, 2)); }, ENT_LINE, true, 1e-12},
        {"parallel arc", [this] { return new CArc(InPlane(0.0, CVector(1, 2, 5)), 3.0, 0.5, 2.0); }, ENT_ARC,
         true, 1e-12},
        {"parallel ellipse",
         [this] { return new CEllipse(InPlane(M_PI, CVector(1, 2, -5)), 4.0, 1.0, 0.0, 2 * M_PI, 1); },
         ENT_ELLIPSE, true, 1e-12},
        {"tilted arc", [this] { return new CArc(InPlane(0.7, CVector(1, 2, 5)), 3.0, 0.5, 2.0); },
         ENT_NURBSCURVE, false, 1e-9},
        {"tilted ellipse",
         [this] { return new CEllipse(InPlane(0.7, CVector(1, 2, 5)), 4.0, 1.0, 0.0, 2 * M_PI, 1); },
         ENT_NURBSCURVE, false, 0.05},
        {"spline", [] { return NewSpline(2.0); }, ENT_NURBSCURVE, true, 1e-9},
        {"spline flat in a plane of its own", [] { return NewSplineFlat(); }, ENT_NURBSCURVE, true, 1e-9},
        {"cloud", [] { return NewCloud(); }, ENT_PNTCLOUD, true, 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->DeleteContents();
        CGeoEntity* source = c.make();
        const std::vector<CPosition> before = Samples(source);
        CGeoEntity* result = ProjectOne(source, ACTION_MOVE);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetType(), c.type);
        EXPECT_FALSE(doc->Contains(source));
        EXPECT_EQ(result->GetLayer(), kLayer);
        const std::vector<CPosition> after = Samples(result);
        // This holds for fitted splines too. Their inner samples must lie in the plane, but they
        // are not compared one by one with the source, as equal parameters need not mean equal
        // points after a fit.
        for (const CPosition& p : after)
            EXPECT_NEAR(Height(p), 0.0, 1e-9);
        // Ends and, for the exact kinds, every sample are the projections of the source's.
        if (c.exact) {
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i)
                ExpectNear(after[i], Project(before[i]), c.tol, "sample " + std::to_string(i));
        } else {
            ExpectNear(after.front(), Project(before.front()), c.tol, "start");
            ExpectNear(after.back(), Project(before.back()), c.tol, "end");
            auto* spline = static_cast<CNurbsCurve*>(result);
            // A fitted projection has to be marked as flat in its own XY plane as well as lie in
            // the projection plane, and it has to be a cubic.
            EXPECT_EQ(spline->GetPlanarState(), PLANAR_XY);
            EXPECT_EQ(spline->GetData()->degree, 3);
        }
    }
}

TEST_F(ProjectionTest, MoveKeepsWhatNothingWasMadeOf) {
    auto* odd = new CCurve; // a curve kind the projection does not know
    odd->SetType(ENT_PARABOLA);
    Pick(odd);
    CGeoEntity* line = Pick(new CLine(CPosition(0, 1, 0), CPosition(4, 3, 2)));
    // The unknown curve is picked first, so the count of 1 also shows that failing on it does not
    // stop the line behind it from being projected. The unknown curve stays in the document but is
    // no longer selected.
    EXPECT_EQ(Run(TRANSFORM_PROJECT, ACTION_MOVE, plane), 1);
    EXPECT_TRUE(doc->Contains(odd));
    EXPECT_FALSE(odd->IsSelected());
    EXPECT_FALSE(doc->Contains(line));
    EXPECT_TRUE(doc->m_selection.IsEmpty());
}

TEST_F(ProjectionTest, JoinLinesRunToTheProjectedEnds) {
    Pick(new CLine(CPosition(0, 1, 0), CPosition(4, 3, 2)));
    // One projected line and two join lines, one for each end. Each join runs from the end on the
    // source to that end's place in the plane.
    EXPECT_EQ(Run(TRANSFORM_PROJECT, ACTION_JOIN, plane), 3);
    const auto results = Results();
    for (size_t i = 1; i < 3; ++i) {
        auto* join = static_cast<CLine*>(results[i]);
        ExpectNear(join->GetEndPoint(), Project(join->GetStartPoint()), 1e-12, "join");
    }
}

TEST_F(TransformTest, FrameConversionsGoBothWays) {
    const CTransf frame(0.3, -0.4, 0.2, CVector(1, 2, 3));
    const CPosition p(4, -5, 6);
    const CPosition local = CTobrinDoc::PointToFrame(p, frame);
    ExpectNear(CTobrinDoc::PointFromFrame(local, frame), p, 1e-12, "point");
    // Local x, y and z are the distances along the frame's axes from its origin.
    const CVector d = p - CPosition(1, 2, 3);
    // Each local coordinate is checked against the dot product of the offset from the origin with
    // the matching matrix column. A round trip alone would also pass if both conversions shared
    // the same mistake.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR((axis == 0   ? local.X()
                     : axis == 1 ? local.Y()
                                 : local.Z()),
                    CVector::DotProduct(d, frame.GetMatrix().GetColumn(axis)), 1e-12);
    const CVector v(0.5, 2, -1);
    const CVector w = CTobrinDoc::VectorFromFrame(CTobrinDoc::VectorToFrame(v, frame), frame);
    EXPECT_NEAR(w.X(), v.X(), 1e-12);
    EXPECT_NEAR(w.Y(), v.Y(), 1e-12);
    EXPECT_NEAR(w.Z(), v.Z(), 1e-12);
    // The scale of a placement is not applied.
    const CTransf scaled(frame.GetMatrix(), frame.GetTranslation(), 3.0, 1);
    ExpectNear(CTobrinDoc::PointToFrame(p, scaled), local, 1e-12, "scaled");
}

TEST_F(TransformTest, ScreenToWorldInvertsTheViewsProjection) {
    CGraphicsView* view = GetActiveGraphicsView();
    ASSERT_NE(view, nullptr);
    // Rotation, pivot, offset and scale are all set away from their neutral values, so that
    // leaving one of them out of the inverse would spoil the round trip.
    view->m_rotation = CMatrix(0.4, -0.7, 1.1);
    view->m_pivot = CPosition(3, -2, 8);
    view->m_offset = CPoint(210, 160);
    view->m_dScale = 2.5;
    const CPosition points[] = {{0, 0, 0}, {10, -4, 3}, {-7.5, 2, 100}};
    for (const CPosition& p : points) {
        // The screen position alone does not fix a point in space, as a whole line of points
        // shares one pixel. The depth is therefore read separately and handed back as the z of the
        // last argument.
        const CPosition s = view->m_device.ProjectToScreen(p);
        const double depth = view->m_device.ViewDepth(p);
        ExpectNear(doc->ScreenToWorld(s.X(), s.Y(), CVector(0, 0, depth)), p, 1e-9, "round trip");
    }
    // A screen point comes back to the same pixel at any depth.
    for (double depth : {-50.0, 0.0, 20.0}) {
        // Starts from the screen this time: the depth may change the world point but not the pixel
        // it is seen at, and the depth itself must come back too.
        const CPosition w = doc->ScreenToWorld(37, 91, CVector(0, 0, depth));
        const CPosition s = view->m_device.ProjectToScreen(w);
        EXPECT_NEAR(s.X(), 37, 1e-9);
        EXPECT_NEAR(s.Y(), 91, 1e-9);
        EXPECT_NEAR(view->m_device.ViewDepth(w), depth, 1e-9);
    }
    // Without a view: the projection at rest.
    ExpectNear(CTobrinDoc::ScreenToWorld(nullptr, 4, 5, CVector(0, 0, 6)), CPosition(4, -5, 6), 0, "at rest");
}

} // namespace
