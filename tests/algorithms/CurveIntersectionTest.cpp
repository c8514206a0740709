// Closed-form curve intersection: a table of line, circle, arc and ellipse pairs with known points,
// each also solved after moving both curves into a tilted frame; the exchanged forms, the statuses
// of parallel, skew, missing and unsupported pairs, degenerate input, the range tests and the
// nearest intersection along a curve.
#include "algorithms/CurveIntersection.h"

#include "IntersectionFixtures.h"
#include "foundation/Angles.h"
#include "geometry/PntCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace intersection_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<CCurve> Line(CPosition p, CPosition q) {
    return std::make_shared<CLine>(p, q);
}
// The frame has no rotation, so angles count from the world x axis in the plane through c parallel
// to xy.
std::shared_ptr<CCurve> Circle(CPosition c, double r, double start = 0.0, double sweep = kTwoPi) {
    return std::make_shared<CArc>(Frame(0, 0, 0, c), r, start, sweep);
}
// The angle turns the ellipse within its plane: at a quarter turn the half-axis of 2 points along
// y, and the x axis is met at 1 and -1.
std::shared_ptr<CCurve> Ellipse(CPosition c, double a, double b, double angle = 0.0) {
    return std::make_shared<CEllipse>(Frame(angle, 0, 0, c), a, b, 0.0, kTwoPi, 1);
}

// The inside flag is 1 only if the point lies within the ranges of both curves. A point outside
// them is still reported, with the flag at 0.
struct Expected {
    CPosition point;
    int tangent, inside;
};

struct Case {
    std::string name;
    std::shared_ptr<CCurve> c1, c2;
    std::vector<Expected> points; // in record order; empty: no intersection
    // The default matches the value that the status has before a call, as CheckCase expects it
    // unchanged after a success. Rows without points therefore have to name their status.
    int status = -7;              // when no point
};

// Builds new curves on each call. The tilted test moves them in place, so a table shared between
// tests would hand on curves that had already been moved.
std::vector<Case> Cases() {
    // The line y = 0.5 cuts the unit circle at x = sqrt(1 - 0.25) = 0.866. Two unit circles one
    // apart meet at the same height above the line of their centres, so both names hold the same
    // number.
    const double s75 = std::sqrt(0.75), s3 = std::sqrt(3.0) / 2.0;
    // Circle radius 1.5 against the ellipse a = 2, b = 1 is not a closed form; this ellipse point is
    // (2 cos 30, sin 30).
    const CPosition e30(2 * std::cos(Deg(30)), 0.5, 0);
    // The order of the points is part of the expectation. A line running towards +x reports its
    // hit at +0.866 before the one at -0.866. The line from x = -3 to -2 still gets both hits of
    // its unbounded extension, each with inside 0. Lifting one end of a line by 1e-9 is already
    // enough for the not-coplanar status.
    return {
        {"lines cross", Line({0, 0, 0}, {4, 0, 0}), Line({1, -1, 0}, {1, 3, 0}), {{{1, 0, 0}, 0, 1}}},
        {"lines cross outside the second", Line({0, 0, 0}, {4, 0, 0}), Line({1, 1, 0}, {1, 3, 0}),
         {{{1, 0, 0}, 0, 0}}},
        {"lines cross in space", Line({0, 0, 0}, {2, 2, 2}), Line({2, 0, 0}, {0, 2, 2}), {{{1, 1, 1}, 0, 1}}},
        {"parallel lines", Line({0, 0, 0}, {1, 0, 0}), Line({0, 1, 0}, {2, 1, 0}), {}, INTERSECT_PARALLEL},
        {"collinear lines", Line({0, 0, 0}, {1, 0, 0}), Line({2, 0, 0}, {3, 0, 0}), {}, INTERSECT_PARALLEL},
        {"skew lines", Line({0, 0, 0}, {4, 0, 0}), Line({1, -1, 1}, {1, 1, 1}), {}, INTERSECT_NOT_COPLANAR},
        {"line through circle", Line({-2, 0.5, 0}, {2, 0.5, 0}), Circle({0, 0, 0}, 1),
         {{{s75, 0.5, 0}, 0, 1}, {{-s75, 0.5, 0}, 0, 1}}},
        {"line touches circle", Line({-2, 1, 0}, {2, 1, 0}), Circle({0, 0, 0}, 1), {{{0, 1, 0}, 1, 1}}},
        {"line misses circle", Line({-2, 2, 0}, {2, 2, 0}), Circle({0, 0, 0}, 1), {}, INTERSECT_NONE},
        {"line above circle's plane", Line({-2, 0, 1e-9}, {2, 0, 0}), Circle({0, 0, 0}, 1), {},
         INTERSECT_NOT_COPLANAR},
        {"quarter arc excludes one hit", Line({-2, 0.5, 0}, {2, 0.5, 0}), Circle({0, 0, 0}, 1, 0, kPi / 2),
         {{{s75, 0.5, 0}, 0, 1}, {{-s75, 0.5, 0}, 0, 0}}},
        {"line stops short of circle", Line({-3, 0.5, 0}, {-2, 0.5, 0}), Circle({0, 0, 0}, 1),
         {{{s75, 0.5, 0}, 0, 0}, {{-s75, 0.5, 0}, 0, 0}}},
        {"circle and line", Circle({0, 0, 0}, 1), Line({-2, 0.5, 0}, {2, 0.5, 0}),
         {{{s75, 0.5, 0}, 0, 1}, {{-s75, 0.5, 0}, 0, 1}}},
        {"circles of radius 1, 1 apart", Circle({1, 0, 0}, 1), Circle({0, 0, 0}, 1),
         {{{0.5, s3, 0}, 0, 1}, {{0.5, -s3, 0}, 0, 1}}},
        {"circles touch outside", Circle({0, 0, 0}, 1), Circle({3, 0, 0}, 2), {{{1, 0, 0}, 1, 1}}},
        {"circles touch inside, first larger", Circle({0, 0, 0}, 3), Circle({2, 0, 0}, 1), {{{3, 0, 0}, 1, 1}}},
        {"circles touch inside, second larger", Circle({2, 0, 0}, 1), Circle({0, 0, 0}, 3), {{{3, 0, 0}, 1, 1}}},
        {"circles apart", Circle({0, 0, 0}, 1), Circle({5, 0, 0}, 1), {}, INTERSECT_NONE},
        {"circle inside circle", Circle({0.5, 0, 0}, 1), Circle({0, 0, 0}, 3), {}, INTERSECT_NONE},
        {"concentric circles", Circle({0, 0, 0}, 1), Circle({0, 0, 0}, 2), {}, INTERSECT_NONE},
        {"coincident circles", Circle({0, 0, 0}, 1), Circle({0, 0, 0}, 1), {}, INTERSECT_NONE},
        {"arcs in different planes", Circle({0, 0, 0}, 1),
         std::make_shared<CArc>(Frame(0, 0, kPi / 2, {0.5, 0, 0}), 1.0, 0.0, kTwoPi), {}, INTERSECT_NOT_COPLANAR},
        {"second arc's range excludes a hit", Circle({1, 0, 0}, 1), Circle({0, 0, 0}, 1, 0, kPi),
         {{{0.5, s3, 0}, 0, 1}, {{0.5, -s3, 0}, 0, 0}}},
        {"ellipse and vertical line", Ellipse({0, 0, 0}, 2, 1), Line({0, -2, 0}, {0, 2, 0}),
         {{{0, 1, 0}, 0, 1}, {{0, -1, 0}, 0, 1}}},
        {"ellipse and line through its 30 degree point", Ellipse({0, 0, 0}, 2, 1), Line({0, 0, 0}, e30),
         {{e30, 0, 1}, {{-e30.X(), -0.5, 0}, 0, 0}}},
        {"ellipse touched by a line", Ellipse({0, 0, 0}, 2, 1), Line({-3, 1, 0}, {3, 1, 0}), {{{0, 1, 0}, 1, 1}}},
        {"ellipse missed by a line", Ellipse({0, 0, 0}, 2, 1), Line({-3, 1.5, 0}, {3, 1.5, 0}), {}, INTERSECT_NONE},
        {"line and turned ellipse", Line({-3, 0, 0}, {3, 0, 0}), Ellipse({0, 0, 0}, 2, 1, kPi / 2),
         {{{1, 0, 0}, 0, 1}, {{-1, 0, 0}, 0, 1}}},
    };
}

void CheckCase(const Case& c, double tol) {
    const Result r = Intersect(c.c1.get(), c.c2.get());
    if (c.points.empty()) {
        EXPECT_EQ(r.found, 0);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.status, c.status);
        return;
    }
    // A fatal assertion returns from this function only, so the calling loop goes on with the next
    // row.
    ASSERT_EQ(r.found, 1);
    EXPECT_EQ(r.status, -7) << "a success leaves the status alone";
    // This has to be fatal, because the loop below indexes both the records and the expected
    // points by the same count.
    ASSERT_EQ(r.count, static_cast<int>(c.points.size()));
    for (int i = 0; i < r.count; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(r.records[i].point, c.points[i].point, tol);
        EXPECT_EQ(r.records[i].tangent, c.points[i].tangent);
        EXPECT_EQ(r.records[i].inside, c.points[i].inside);
    }
    ExpectOnBoth(c.c1.get(), c.c2.get(), r.records, r.count, tol);
}

TEST(CurveIntersection, KnownPairs) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        CheckCase(c, 1e-12);
    }
}

TEST(CurveIntersection, KnownPairsInATiltedFrame) {
    const CTransf move = Frame(0.3, -0.7, 1.1, {5, -2, 7});
    // Taking the row by value copies the expected points but only the shared pointers to the
    // curves. Transform therefore changes the curves of the table itself, which is harmless
    // because Cases() made that table for this loop alone.
    for (Case c : Cases()) {
        SCOPED_TRACE(c.name);
        c.c1->Transform(move);
        c.c2->Transform(move);
        // Curves and points go through the same rigid motion, so the positions move while flags,
        // order and status must stay as they were. The tolerance is looser than in the untilted
        // test since the rotated coordinates are rounded.
        for (Expected& e : c.points)
            e.point = move * e.point;
        CheckCase(c, 1e-9);
    }
}

TEST(CurveIntersection, ParametersInTheirUnits) {
    // Line parameters are distances from the start; an ellipse's the polar angle, not its own.
    const auto l1 = Line({0, 0, 0}, {4, 0, 0}), l2 = Line({1, 3, 0}, {1, -1, 0});
    Result r = Intersect(l1.get(), l2.get());
    ASSERT_EQ(r.count, 1);
    EXPECT_NEAR(r.records[0].param1, 1.0, 1e-15);
    EXPECT_NEAR(r.records[0].param2, 3.0, 1e-15);
    // This line starts at x = 2, beyond the crossing at x = 1, so the distance is negative and not
    // clamped to the start.
    const auto behind = Line({2, 0, 0}, {4, 0, 0});
    r = Intersect(behind.get(), l2.get());
    EXPECT_NEAR(r.records[0].param1, -1.0, 1e-15);

    const auto e = Ellipse({0, 0, 0}, 2, 1);
    const auto ray = Line({0, 0, 0}, {2 * std::cos(Deg(30)), 0.5, 0});
    r = Intersect(e.get(), ray.get());
    ASSERT_GE(r.count, 1);
    // The point belongs to the ellipse's own parameter of 30 degrees, but its polar angle is
    // atan2(0.5, 1.732) = 16.1 degrees, and that is what the record has to hold. On the axes, as
    // in the next check, the two agree.
    EXPECT_NEAR(r.records[0].param1, std::atan2(0.5, 2 * std::cos(Deg(30))), 1e-12);
    const auto up = Line({0, -2, 0}, {0, 2, 0});
    r = Intersect(e.get(), up.get());
    EXPECT_NEAR(r.records[0].param1, kPi / 2, 1e-12);

    // Line/arc: the larger line distance first.
    const auto c = Circle({0, 0, 0}, 1);
    const auto chord = Line({-2, 0.5, 0}, {2, 0.5, 0});
    r = Intersect(chord.get(), c.get());
    ASSERT_EQ(r.count, 2);
    EXPECT_GT(r.records[0].param1, r.records[1].param1);
}

TEST(CurveIntersection, ExchangedPairsSwapTheParameters) {
    struct Pair {
        std::shared_ptr<CCurve> a, b;
    };
    const Pair pairs[] = {
        {Line({-2, 0.5, 0}, {2, 0.5, 0}), Circle({0, 0, 0}, 1)},
        {Line({0, -2, 0}, {1, 2, 0}), Ellipse({0, 0, 0}, 2, 1)},
    };
    for (const Pair& p : pairs) {
        const Result ab = Intersect(p.a.get(), p.b.get()), ba = Intersect(p.b.get(), p.a.get());
        ASSERT_EQ(ab.count, 2);
        ASSERT_EQ(ba.count, ab.count);
        for (int i = 0; i < ab.count; ++i) {
            // Exact equality is intended: exchanging the arguments has to swap the two parameters
            // without changing a bit of them, and the records have to stay in the same order.
            EXPECT_EQ(ab.records[i].param1, ba.records[i].param2);
            EXPECT_EQ(ab.records[i].param2, ba.records[i].param1);
            ExpectNear(ab.records[i].point, ba.records[i].point, 0.0);
            EXPECT_EQ(ab.records[i].inside, ba.records[i].inside);
        }
    }
}

TEST(CurveIntersection, UnsupportedPairsLeaveTheCountAlone) {
    const auto e = Ellipse({0, 0, 0}, 2, 1), e2 = Ellipse({1, 0, 0}, 2, 1);
    // The point lies on the line, so the status cannot come from a mere lack of contact.
    const auto point = std::make_shared<CPntCurve>(CPosition(1, 0, 0));
    const auto line = Line({0, 0, 0}, {2, 0, 0});
    const std::pair<const CCurve*, const CCurve*> pairs[] = {
        {e.get(), e2.get()}, {point.get(), line.get()}, {line.get(), point.get()}, {line.get(), nullptr}};
    for (const auto& [a, b] : pairs) {
        const Result r = Intersect(a, b);
        EXPECT_EQ(r.found, 0);
        EXPECT_EQ(r.status, INTERSECT_UNSUPPORTED);
        // An unsupported pair leaves the count at its initial -7, whereas a supported pair that
        // does not meet sets it to 0. A caller must look at the result before it uses the count.
        EXPECT_EQ(r.count, -7);
    }
}

TEST(CurveIntersection, DegenerateInputGivesAStatus) {
    const CPosition nan(kNaN, 0, 0);
    const auto line = Line({-2, 0.5, 0}, {2, 0.5, 0});
    const auto empty = Line({0.5, 0.5, 0}, {0.5, 0.5, 0});
    const auto nanLine = Line(nan, {1, 0, 0});
    // Each curve is paired with each one, itself included and in both orders: 11 * 11 = 121 calls.
    // One sound line and one sound circle are in the list, so degenerate input also meets valid
    // partners from either side.
    std::vector<std::shared_ptr<CCurve>> curves = {
        line,
        empty,
        nanLine,
        Circle({0, 0, 0}, 1),
        Circle({0, 0, 0}, 0),
        Circle({0, 0, 0}, -1),
        Circle({0, 0, 0}, kNaN),
        Circle(nan, 1),
        Ellipse({0, 0, 0}, 2, 0),
        Ellipse({0, 0, 0}, 0, 0),
        Ellipse({0, 0, 0}, kNaN, 1),
    };
    int degenerate = 0;
    for (size_t i = 0; i < curves.size(); ++i)
        for (size_t j = 0; j < curves.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " " + std::to_string(j));
            const Result r = Intersect(curves[i].get(), curves[j].get());
            // A pair may still report an intersection; then its values have to be finite, so that
            // NaN input does not leak into the records.
            if (r.found) {
                for (int k = 0; k < r.count; ++k) {
                    EXPECT_TRUE(std::isfinite(r.records[k].point.X()) && std::isfinite(r.records[k].param1) &&
                                std::isfinite(r.records[k].param2));
                }
            } else {
                // The initial -7 would fail here, so each unsuccessful call must have written a
                // status.
                EXPECT_GE(r.status, 0);
                EXPECT_LE(r.status, 3);
                ++degenerate;
            }
        }
    // Guards the loop itself: if no pair took the failing branch, its checks would have proved
    // nothing.
    EXPECT_GT(degenerate, 0);
    // A point-like line or circle meets nothing in closed form, and a line of no direction is parallel
    // to nothing but spans no plane.
    EXPECT_EQ(Intersect(empty.get(), Circle({0, 0, 0}, 1).get()).status, INTERSECT_NONE);
    EXPECT_EQ(Intersect(line.get(), empty.get()).status, INTERSECT_NOT_COPLANAR);
    // The temporary curves live until the end of the full expression, so the raw pointers stay
    // valid during the call.
    EXPECT_EQ(Intersect(Circle({0, 0, 0}, 0).get(), Circle({1, 0, 0}, 1).get()).status, INTERSECT_NONE);
}

TEST(CurveIntersection, ParamInRange) {
    const CLine line(CPosition(0, 0, 0), CPosition(3, 0, 0));
    // A full sweep accepts whatever angle comes in, also with a start other than zero.
    const CArc full(CTransf(), 1.0, 0.3, kTwoPi);
    // Leaves a gap of 0.1 degrees. An angle of -0.05 counts as 359.95 and falls into it, while
    // 720.5 counts as 0.5 and is inside.
    const CArc almost(CTransf(), 1.0, 0.0, Deg(359.9));
    // Runs from 350 through zero to 440, which is 80. So -5, taken as 355, is inside, the end at
    // 80 still counts, and 90 and 345 are outside.
    const CArc quarter(CTransf(), 1.0, Deg(350), Deg(90));
    const CArc clockwise(CTransf(), 1.0, Deg(80), Deg(-90)); // from 80 down to -10 degrees
    const CEllipse ellipse;
    struct Case {
        const CCurve* c;
        double t;
        int in;
    };
    const Case cases[] = {
        {&line, 0.0, 1},           {&line, -1e-11, 1},        {&line, -1e-9, 0},         {&line, 3.0, 1},
        {&line, 3.1, 0},           {&full, -100.0, 1},        {&full, 4.0, 1},           {&almost, Deg(359.95), 0},
        {&almost, Deg(-0.05), 0},  {&almost, Deg(359.8), 1},  {&almost, Deg(720.5), 1},  {&quarter, Deg(0), 1},
        {&quarter, Deg(-5), 1},    {&quarter, Deg(80), 1},    {&quarter, Deg(90), 0},    {&quarter, Deg(345), 0},
        {&clockwise, Deg(0), 1},   {&clockwise, Deg(79), 1},  {&clockwise, Deg(-9), 1},  {&clockwise, Deg(180), 0},
        {&clockwise, Deg(-20), 0}, {&ellipse, 123.0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(curve_param_in_range(c.c, c.t), c.in) << c.t;
    // The value sits between the two limits in the argument list. Missing a limit by 5e-11 is
    // still accepted, missing it by 2e-10 is not.
    EXPECT_EQ(param_in_interval(1.0, 1.0 - 5e-11, 2.0), 1);
    EXPECT_EQ(param_in_interval(1.0, 2.0 + 2e-10, 2.0), 0);
}

TEST(CurveIntersection, NearestIntersection) {
    const auto line = Line({-2, 0.5, 0}, {2, 0.5, 0});
    const auto circle = Circle({0, 0, 0}, 1);
    const double s75 = std::sqrt(0.75);
    CPosition out(9, 9, 9);
    // The line starts at x = -2, so the hits lie at distances 2 - 0.866 = 1.134 and 2.866. A
    // parameter of 0.1 is nearer the first, 3.9 nearer the second.
    ASSERT_EQ(NearestIntersection(line.get(), circle.get(), 0.1, &out), 1);
    ExpectNear(out, {-s75, 0.5, 0}, 1e-12);
    ASSERT_EQ(NearestIntersection(line.get(), circle.get(), 3.9, &out), 1);
    ExpectNear(out, {s75, 0.5, 0}, 1e-12);
    // On the circle the angles count from its start at 20 degrees: -10 counts as 350, nearer the hit
    // at 150 than the one at 30 (which counts as 30).
    const auto turned = Circle({0, 0, 0}, 1, Deg(20), kTwoPi);
    ASSERT_EQ(NearestIntersection(turned.get(), line.get(), Deg(170), &out), 1);
    ExpectNear(out, {-s75, 0.5, 0}, 1e-12);
    // The difference is not taken round the circle: 350 is 200 from 150 and 320 from 30, although
    // the hit at 30 is only 40 degrees away the short way round.
    ASSERT_EQ(NearestIntersection(turned.get(), line.get(), Deg(-10), &out), 1);
    ExpectNear(out, {-s75, 0.5, 0}, 1e-12);
    ASSERT_EQ(NearestIntersection(turned.get(), line.get(), Deg(40), &out), 1);
    ExpectNear(out, {s75, 0.5, 0}, 1e-12);
    // Only points inside both curves count.
    const auto half = Line({0, 0.5, 0}, {2, 0.5, 0});
    ASSERT_EQ(NearestIntersection(half.get(), circle.get(), 0.0, &out), 1);
    ExpectNear(out, {s75, 0.5, 0}, 1e-12);
    const auto shortLine = Line({-3, 0.5, 0}, {-2, 0.5, 0});
    // Earlier calls have written to out, so it is set again to show that neither failing call
    // below touches it: one pair has hits outside the line's range, the other has none.
    out = CPosition(9, 9, 9);
    EXPECT_EQ(NearestIntersection(shortLine.get(), circle.get(), 0.5, &out), 0);
    EXPECT_EQ(NearestIntersection(shortLine.get(), Circle({9, 9, 0}, 1).get(), 0.5, &out), 0);
    ExpectNear(out, {9, 9, 9}, 0.0);
}

} // namespace
