// Extended curves: points and parameters beyond both ends of a NURBS arc, hits on the tangent
// extensions far beyond their 10 units, a hit at an end taken once, two NURBS curves meeting only
// where both are extended, the exchanged form, no hit at all, and an end without a tangent.
#include "algorithms/ExtendedCurve.h"

#include "IntersectionFixtures.h"
#include "foundation/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace intersection_test;

TEST(ExtendedCurve, PointsAndParametersBeyondTheEnds) {
    const auto arc = NurbsCircle(0, 0, 1, 1); // (1, 0) to (0, 1), range [0, 1]
    const CExtendedCurve e(arc.get());
    EXPECT_EQ(e.GetStartParam(), 0.0);
    EXPECT_EQ(e.GetEndParam(), 1.0);
    const double length = e.ArcLength();
    EXPECT_NEAR(length, kPi / 2, 1e-3);
    // 5 before the start along the negated start tangent (-y), 7 after the end along -x.
    const double before = 0.0 - 5.0 / length;
    EXPECT_DOUBLE_EQ(e.StartExtensionParam(5.0), before);
    ExpectNear(e.PointAt(before), {1, -5, 0}, 1e-12);
    ExpectNear(e.PointAt(e.EndExtensionParam(7.0)), {-7, 1, 0}, 1e-12);
    ExpectNear(e.PointAt(1.0), {0, 1, 0}, 1e-15);
    for (double t : {0.0, 0.25, 0.999})
        ExpectNear(e.PointAt(t), arc->LocalPoint(t), 0.0);
    ASSERT_NE(e.GetStartLine(), nullptr);
    EXPECT_EQ(e.GetStartLine()->GetLength(), CExtendedCurve::kExtensionLength);
}

TEST(ExtendedCurve, HitsBeyondTheTangentLinesLength) {
    const auto arc = NurbsCircle(0, 0, 1, 1);
    const CExtendedCurve e(arc.get());
    // The end tangent runs from (0, 1) along -x: a vertical line at x = -25 crosses it 25 beyond.
    const CLine cross(CPosition(-25, -3, 0), CPosition(-25, 3, 0));
    Result r;
    r.found = IntersectExtended(arc.get(), &cross, r.records, &r.count, &r.status);
    ASSERT_EQ(r.found, 1);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.records[0].inside, 0);
    EXPECT_NEAR(r.records[0].param1, 1.0 + 25.0 / e.ArcLength(), 1e-12);
    EXPECT_NEAR(r.records[0].param2, 4.0, 1e-12);
    ExpectNear(r.records[0].point, {-25, 1, 0}, 1e-12);
    ExpectNear(e.PointAt(r.records[0].param1), r.records[0].point, 1e-9);

    // A line that misses the arc but crosses both tangents: the start tangent's record, then the
    // end tangent's, each half a unit beyond its end.
    const CLine diagonal(CPosition(-3, 3.5, 0), CPosition(4, -3.5, 0)); // x + y = 0.5
    r.found = IntersectExtended(arc.get(), &diagonal, r.records, &r.count, &r.status);
    ASSERT_EQ(r.found, 1);
    ASSERT_EQ(r.count, 2);
    ExpectNear(r.records[0].point, {1, -0.5, 0}, 1e-12);
    ExpectNear(r.records[1].point, {-0.5, 1, 0}, 1e-12);
    EXPECT_NEAR(r.records[0].param1, e.StartExtensionParam(0.5), 1e-12);
    EXPECT_NEAR(r.records[1].param1, e.EndExtensionParam(0.5), 1e-12);
    EXPECT_EQ(r.records[0].inside + r.records[1].inside, 0);

    // Swapped: the records of the reversed call with the parameters exchanged.
    Result s;
    s.found = IntersectExtendedSwapped(&cross, arc.get(), s.records, &s.count, &s.status);
    ASSERT_EQ(s.count, 1);
    Result t;
    t.found = IntersectExtended(arc.get(), &cross, t.records, &t.count, &t.status);
    EXPECT_EQ(s.records[0].param1, t.records[0].param2);
    EXPECT_EQ(s.records[0].param2, t.records[0].param1);
}

TEST(ExtendedCurve, AHitAtAnEndIsTakenOnce) {
    // The line ends on the other line: the line's own record, not its end tangent's at distance 0.
    const CLine line(CPosition(0, 0, 0), CPosition(2, 0, 0));
    const CLine other(CPosition(2, -1, 0), CPosition(2, 1, 0));
    Result r;
    r.found = IntersectExtended(&line, &other, r.records, &r.count, &r.status);
    ASSERT_EQ(r.found, 1);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.records[0].inside, 1);
    EXPECT_NEAR(r.records[0].param1, 2.0, 1e-12);
}

TEST(ExtendedCurve, TwoNurbsCurvesMeetOnlyWhereBothAreExtended) {
    const auto first = NurbsSegment({0, 0, 0}, {1, 0, 0});
    const auto second = NurbsSegment({3, 1, 0}, {3, 2, 0});
    Result r;
    r.found = IntersectExtended(first.get(), second.get(), r.records, &r.count, &r.status);
    ASSERT_EQ(r.found, 1);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.records[0].inside, 0);
    ExpectNear(r.records[0].point, {3, 0, 0}, 1e-12);
    EXPECT_NEAR(r.records[0].param1, 1.0 + 2.0, 1e-9); // 2 beyond the end of a curve of length 1
    EXPECT_NEAR(r.records[0].param2, 0.0 - 1.0, 1e-9); // 1 before the start
}

TEST(ExtendedCurve, NoHitAnywhere) {
    const auto axis = NurbsSegment({0, 0, 0}, {1, 0, 0});
    const CArc circle(Frame(0, 0, 0, {0, 10, 0}), 1.0, 0.0, kTwoPi);
    const CEllipse e1, e2(Frame(0, 0, 0, {20, 0, 0}), 2.0, 1.0, 0.0, kTwoPi, 1);
    for (const auto& [a, b] : {std::pair<const CCurve*, const CCurve*>{axis.get(), &circle}, {&e1, &e2},
                               {axis.get(), nullptr}}) {
        Result r;
        r.found = IntersectExtended(a, b, r.records, &r.count, &r.status);
        EXPECT_EQ(r.found, 0);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.status, INTERSECT_NONE_EXTENDED);
    }
}

TEST(ExtendedCurve, AnEndWithoutATangentIsNotExtended) {
    // The last two control points coincide: the derivative vanishes at the end.
    const auto c = MakeNurbs(2, {0, 0, 0, 1, 1, 1}, {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 0, 0}}});
    const CExtendedCurve e(c.get());
    EXPECT_NE(e.GetStartLine(), nullptr);
    EXPECT_EQ(e.GetEndLine(), nullptr);
    ExpectNear(e.PointAt(3.0), {1, 0, 0}, 1e-15);
    ExpectNear(e.PointAt(-1.0), {-e.ArcLength(), 0, 0}, 1e-12);
    const CLine beyond(CPosition(5, -1, 0), CPosition(5, 1, 0));
    Result r;
    r.found = IntersectExtended(c.get(), &beyond, r.records, &r.count, &r.status);
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.status, INTERSECT_NONE_EXTENDED);
}

TEST(ExtendedCurve, NeverMoreRecordsThanTheCallersHold) {
    std::vector<double> x, y, z;
    for (int i = 0; i <= 30; ++i) {
        x.push_back(i);
        y.push_back(i % 2 ? 1.0 : -1.0);
        z.push_back(0.0);
    }
    const CNurbsCurve zigzag(static_cast<int>(x.size()), x.data(), y.data(), z.data());
    const auto axis = NurbsSegment({-1, 0, 0}, {31, 0, 0});
    Result r;
    r.found = IntersectExtended(&zigzag, axis.get(), r.records, &r.count, &r.status);
    ASSERT_EQ(r.found, 1);
    EXPECT_EQ(r.count, kMaxCurveIntersections);
}

} // namespace
