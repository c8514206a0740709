// Points on lines, arcs and splines: midpoints and near ends at their boundaries, the three-point arc in and
// out of the XY plane, and the end and coplanarity tests.
#include "algorithms/CurvePoints.h"

#include "foundation/Angles.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kPi = 3.141592653589793;

double Deg(double d) {
    return d * kPi / 180.0;
}

// The tolerance is absolute and applies to each coordinate separately. Near 1e4 neighbouring
// doubles already lie about 1.8e-12 apart, so callers with large coordinates must pass a wider one
// than the default.
void ExpectNear(const CPosition& a, const CPosition& b, double tol = 1e-12) {
    EXPECT_NEAR(a.X(), b.X(), tol);
    EXPECT_NEAR(a.Y(), b.Y(), tol);
    EXPECT_NEAR(a.Z(), b.Z(), tol);
}

TEST(CurvePoints, LineMidpointNearEndAndChord) {
    // The direction is (4, 0, -3), so the length is exactly 5 and the middle lies at distance 2.5
    // from the start.
    const CLine line(CPosition(1, 2, 3), CPosition(5, 2, 0));
    ExpectNear(MidPoint(CPosition(1, 2, 3), CPosition(-1, 0, 1)), CPosition(0, 1, 2));
    ExpectNear(LineMidPoint(&line), CPosition(3, 2, 1.5));
    ExpectNear(LineNearEnd(&line, 2.5), CPosition(1, 2, 3)); // exactly half the length of 5
    ExpectNear(LineNearEnd(&line, 2.5000001), CPosition(5, 2, 0));
    // A distance before the start is accepted and still gives the start point.
    ExpectNear(LineNearEnd(&line, -10), CPosition(1, 2, 3));
    const CVector chord = CurveChord(&line);
    ExpectNear(CPosition(chord.X(), chord.Y(), chord.Z()), CPosition(4, 0, -3));
}

TEST(CurvePoints, ArcNearEnd) {
    // The arc runs from 350 to 390 degrees across the zero angle, so its end point stands at 30
    // degrees.
    const CArc arc(CTransf(), 2.0, Deg(350), Deg(40));
    const CPosition start(2 * std::cos(Deg(350)), 2 * std::sin(Deg(350)), 0);
    const CPosition end(2 * std::cos(Deg(30)), 2 * std::sin(Deg(30)), 0);
    // 5 degrees counts as 365, before the middle at 370.
    ExpectNear(ArcNearEnd(&arc, Deg(5)), start);
    ExpectNear(ArcNearEnd(&arc, Deg(365)), start);
    // 10 degrees counts as 370, the exact middle; a tie goes to the start, as it does for lines
    // and splines.
    ExpectNear(ArcNearEnd(&arc, Deg(10)), start);
    ExpectNear(ArcNearEnd(&arc, Deg(25)), end);
    // -335 plus two full turns is 385, past the middle at 370, so the end is nearer.
    ExpectNear(ArcNearEnd(&arc, Deg(-335)), end);
}

TEST(CurvePoints, SplineNearEnd) {
    // The polyline (0,0,0) -> (2,0,0) -> (2,3,0) over [0, 2]: the middle of the range is 1.
    const double x[] = {0, 2, 2}, y[] = {0, 0, 3}, z[] = {0, 0, 0};
    const CNurbsCurve c(3, x, y, z);
    ExpectNear(SplineNearEnd(&c, 1.0), CPosition(0, 0, 0));
    ExpectNear(SplineNearEnd(&c, 1.0000001), CPosition(2, 3, 0));
    // Parameters outside [0, 2] are accepted and give the end on their own side.
    ExpectNear(SplineNearEnd(&c, -5.0), CPosition(0, 0, 0));
    ExpectNear(SplineNearEnd(&c, 9.0), CPosition(2, 3, 0));
}

TEST(CurvePoints, ArcThroughThreePoints) {
    {
        // The caller owns the returned arc. Here p1 and p3 are 2 apart on a diameter, which gives
        // centre (1, 0, 0), radius 1 and a sweep of pi.
        std::unique_ptr<CArc> arc(
            ArcThroughThreePoints(CPosition(0, 0, 0), CPosition(1, 1, 0), CPosition(2, 0, 0), 0));
        ASSERT_TRUE(arc);
        ExpectNear(CPosition() + arc->GetPlacement().GetTranslation(), CPosition(1, 0, 0));
        EXPECT_NEAR(arc->GetRadius(), 1.0, 1e-15);
        EXPECT_NEAR(arc->GetSweepAngle(), kPi, 1e-15);
    }
    struct Case {
        CPosition p1, p2, p3;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}},
        {{2, 0, 0}, {1, 1, 0}, {0, 0, 0}},                  // clockwise in the XY plane
        {{1, 2, 3}, {4, -1, 2}, {0, 5, -2}},                // anywhere in space
        {{1e4, 0, 0}, {1e4 + 1, 0.01, 0}, {1e4 + 2, 0, 0}}, // a flat arc
        {{0, 0, 0}, {3, 0, 4}, {3.1, 0, 4.2}},              // p3 just past p2
    };
    for (const Case& c : cases) {
        for (int full : {0, 1}) {
            std::unique_ptr<CArc> arc(ArcThroughThreePoints(c.p1, c.p2, c.p3, full));
            ASSERT_TRUE(arc);
            const CPosition centre = CPosition() + arc->GetPlacement().GetTranslation();
            // The rounding error of the centre grows with the radius, so the tolerance does too.
            // The flat arc has half chord 1 and height 0.01, hence r = (1 + 0.0001) / 0.02 =
            // 50.005 and a tolerance of about 5.1e-10.
            const double r = arc->GetRadius(), tol = 1e-11 * (1 + r);
            for (const CPosition& p : {c.p1, c.p2, c.p3})
                EXPECT_NEAR((p - centre).Length(), r, tol);
            if (full) {
                EXPECT_EQ(arc->GetStartAngle(), 0.0);
                EXPECT_EQ(arc->GetSweepAngle(), kTwoPi);
                // The circle starts on the direction p1 -> p2 from the centre.
                const CVector d = arc->LocalPoint(0.0) - centre, u = c.p2 - c.p1;
                // This is the cosine of the angle between the two directions: 1 demands the same
                // sense, while an opposite start would give -1.
                EXPECT_NEAR(CVector::DotProduct(d, u) / d.Length() / u.Length(), 1.0, 1e-12);
                continue;
            }
            // From p1 through p2 to p3, counter-clockwise.
            ExpectNear(arc->LocalPoint(arc->GetStartAngle()), c.p1, tol);
            ExpectNear(arc->LocalPoint(arc->GetEndAngle()), c.p3, tol);
            // The first two cases run along the same half circle in opposite directions, yet both
            // need a positive sweep. The turning sense therefore has to come from the axes of the
            // placement.
            EXPECT_GT(arc->GetSweepAngle(), 0.0);
            EXPECT_LT(arc->GetSweepAngle(), kTwoPi);
            const CTransf& f = arc->GetPlacement();
            const CVector q = c.p2 - centre;
            // The angle of p2 is measured in the arc's own frame, with matrix columns 0 and 1 as x
            // and y axes, because the arc may lie in a tilted plane.
            const double a2 = std::atan2(CVector::DotProduct(q, f.GetMatrix().GetColumn(1)),
                                         CVector::DotProduct(q, f.GetMatrix().GetColumn(0)));
            // atan2 returns values from -pi to pi, possibly a whole turn away from the arc's
            // range, so a2 is counted from the start angle before it is compared with the end. A
            // failure means the arc took the complementary way round and missed p2.
            EXPECT_LT(angle_from(arc->GetStartAngle(), a2), arc->GetEndAngle());
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // No circle passes through three collinear points, or is fixed when two of them coincide; null
    // is the answer for these, with either value of the last argument tried here. NaN needs its
    // own case because ordered comparisons with it are false.
    EXPECT_EQ(ArcThroughThreePoints(CPosition(0, 0, 0), CPosition(1, 1, 1), CPosition(3, 3, 3), 0), nullptr);
    EXPECT_EQ(ArcThroughThreePoints(CPosition(0, 0, 0), CPosition(0, 0, 0), CPosition(3, 1, 0), 1), nullptr);
    EXPECT_EQ(ArcThroughThreePoints(CPosition(0, 0, 0), CPosition(1, nan, 0), CPosition(3, 1, 0), 0),
              nullptr);
}

// The result is 1 only where the two lines fix a single plane. Lines on one straight line share
// infinitely many planes and a line of no length has no direction, so both give 0 although a
// common plane exists.
TEST(CurvePoints, CurvesCoplanar) {
    struct Case {
        const char* name;
        CPosition a1, a2, b1, b2;
        int coplanar;
    };
    const Case cases[] = {
        {"parallel, one above the other", {0, 0, 0}, {5, 0, 0}, {1, 0, 2}, {3, 0, 2}, 1},
        {"parallel, opposite senses", {0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {-2, -1, -2}, 1},
        {"on one straight line", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {5, 0, 0}, 0},
        {"skew", {0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 2, 1}, 0},
        {"crossing", {0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}, {0.5, 1, 0}, 1},
        {"meeting in space", {1, 2, 3}, {2, 3, 5}, {1, 2, 3}, {0, 7, 1}, 1},
        {"a line of no length", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        // The compared values are only 0 and 1, so the trace is what identifies the failing row.
        SCOPED_TRACE(c.name);
        const CLine l1(c.a1, c.a2), l2(c.b1, c.b2);
        EXPECT_EQ(CurvesCoplanar(&l1, &l2), c.coplanar);
    }
}

TEST(CurvePoints, PointsAtEnds) {
    const CLine line(CPosition(1, 1, 1), CPosition(4, 5, 1));
    EXPECT_EQ(PointAtCurveEnd(&line, CPosition(1, 1, 1)), 1);
    // A gap of 0.5e-10 still counts as touching the end, whereas the 0.1 gap tried below does not.
    EXPECT_EQ(PointAtCurveEnd(&line, CPosition(4, 5, 1 + 0.5e-10)), 1);
    EXPECT_EQ(PointAtCurveEnd(&line, CPosition(2.5, 3, 1)), 0);
    EXPECT_EQ(PointAtEntityEnd(&line, CPosition(4, 5, 1)), 1);
    EXPECT_EQ(PointAtEntityEnd(&line, CPosition(4, 5, 1.1)), 0);

    const CArc circle(CTransf(), 1.0, 0.0, kTwoPi);
    EXPECT_EQ(PointAtArcEnd(&circle, CPosition(1, 0, 0)), 0); // a full circle has no ends
    // The entity test differs from the arc test here: it accepts the point at angle 0, where the
    // circle starts and closes.
    EXPECT_EQ(PointAtEntityEnd(&circle, CPosition(1, 0, 0)), 1);
    const CArc arc(CTransf(), 2.0, 0.0, kPi / 2);
    EXPECT_EQ(PointAtArcEnd(&arc, CPosition(2, 0, 0)), 1);
    EXPECT_EQ(PointAtArcEnd(&arc, CPosition(0, 2, 0)), 1);
    // This point lies on the arc's full circle, but at 180 degrees, beyond the quarter that ends
    // at 90.
    EXPECT_EQ(PointAtArcEnd(&arc, CPosition(-2, 0, 0)), 0);
    EXPECT_EQ(PointAtEntityEnd(&arc, CPosition(0, 2, 0)), 1);
}

} // namespace
