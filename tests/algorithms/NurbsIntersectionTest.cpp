// NURBS pair intersection: NURBS circles, arcs and segments against each other, checked against the
// closed-form points of the circles and lines they represent; crossings on segment boundaries found
// once, strongly curved crossings, closed and straight first curves, the statuses, the record limit,
// the refinement and the rough length.
#include "algorithms/NurbsIntersection.h"

#include "IntersectionFixtures.h"
#include "foundation/Angles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace intersection_test;

// Every record of the NURBS pair has a closed-form twin at the same point, and vice versa for the
// twins inside both represented curves.
void ExpectSamePoints(const Result& r, const Result& exact, double tol) {
    int insideExact = 0;
    for (int j = 0; j < exact.count; ++j)
        insideExact += exact.records[j].inside;
    EXPECT_EQ(r.count, insideExact);
    for (int i = 0; i < r.count; ++i) {
        bool twin = false;
        for (int j = 0; j < exact.count; ++j)
            twin = twin || (exact.records[j].inside && (r.records[i].point - exact.records[j].point).Length() < tol);
        EXPECT_TRUE(twin) << i;
        EXPECT_EQ(r.records[i].inside, 1);
        EXPECT_EQ(r.records[i].tangent, 0);
    }
}

TEST(NurbsIntersection, AgainstTheCurvesTheyRepresent) {
    struct Case {
        std::shared_ptr<CCurve> n1, n2;       // NURBS curves
        std::shared_ptr<CCurve> exact1, exact2; // the circle, arc or line each represents
        int count;
    };
    const std::vector<Case> cases = {
        // Half circle and a chord across it.
        {NurbsCircle(0, 0, 1, 2), NurbsSegment({-2, 0.5, 0}, {2, 0.5, 0}),
         std::make_shared<CArc>(CTransf(), 1.0, 0.0, kPi), std::make_shared<CLine>(CPosition(-2, 0.5, 0), CPosition(2, 0.5, 0)),
         2},
        // Two overlapping three-quarter circles: the first's plane from its start, end and 3/4 point.
        {NurbsCircle(0, 0, 1, 3), NurbsCircle(1, 0.2, 1, 3), std::make_shared<CArc>(CTransf(), 1.0, 0.0, 1.5 * kPi),
         std::make_shared<CArc>(Frame(0, 0, 0, {1, 0.2, 0}), 1.0, 0.0, 1.5 * kPi), 1},
        // A closed first curve, and a straight first curve: the pair's plane.
        {NurbsCircle(0, 0, 1, 4), NurbsCircle(1, 0, 1, 4), std::make_shared<CArc>(CTransf(), 1.0, 0.0, kTwoPi),
         std::make_shared<CArc>(Frame(0, 0, 0, {1, 0, 0}), 1.0, 0.0, kTwoPi), 2},
        {NurbsSegment({-2, 0.3, 0}, {2, -0.2, 0}), NurbsCircle(0, 0, 1, 4),
         std::make_shared<CLine>(CPosition(-2, 0.3, 0), CPosition(2, -0.2, 0)),
         std::make_shared<CArc>(CTransf(), 1.0, 0.0, kTwoPi), 2},
        {NurbsSegment({0, 0, 0}, {4, 0, 0}), NurbsSegment({1, -1, 0}, {1, 3, 0}),
         std::make_shared<CLine>(CPosition(0, 0, 0), CPosition(4, 0, 0)),
         std::make_shared<CLine>(CPosition(1, -1, 0), CPosition(1, 3, 0)), 1},
        // A long chord against a small circle (30 and more segments by length).
        {NurbsSegment({-30, 0.5, 0}, {30, 0.2, 0}), NurbsCircle(0.1, 0, 1, 4),
         std::make_shared<CLine>(CPosition(-30, 0.5, 0), CPosition(30, 0.2, 0)),
         std::make_shared<CArc>(Frame(0, 0, 0, {0.1, 0, 0}), 1.0, 0.0, kTwoPi), 2},
    };
    const CTransf moves[] = {CTransf(), Frame(0.3, -0.7, 1.1, {5, -2, 7})};
    for (const CTransf& move : moves) {
        for (size_t k = 0; k < cases.size(); ++k) {
            SCOPED_TRACE(k);
            const Case& c = cases[k];
            std::unique_ptr<CCurve> n1(c.n1->Clone()), n2(c.n2->Clone()), e1(c.exact1->Clone()), e2(c.exact2->Clone());
            for (CCurve* curve : {n1.get(), n2.get(), e1.get(), e2.get()})
                curve->Transform(move);
            const Result r = Intersect(n1.get(), n2.get());
            ASSERT_EQ(r.found, 1);
            ASSERT_EQ(r.count, c.count);
            ExpectOnBoth(n1.get(), n2.get(), r.records, r.count, 1e-7);
            ExpectSamePoints(r, Intersect(e1.get(), e2.get()), 1e-7);
        }
    }
}

TEST(NurbsIntersection, CrossingsFoundOnce) {
    // A zigzag of degree 1 crossing a segment three times; the middle crossing lies on a boundary
    // between segments of both curves, where the chords of two neighbouring pairs cross.
    const double x[] = {0, 1, 2, 3}, y[] = {-1, 1, -1, 1}, z[] = {0, 0, 0, 0};
    const CNurbsCurve zigzag(4, x, y, z);
    const auto axis = NurbsSegment({-0.5, 0, 0}, {3.5, 0, 0});
    for (const auto& [a, b] : {std::pair<const CCurve*, const CCurve*>{&zigzag, axis.get()}, {axis.get(), &zigzag}}) {
        const Result r = Intersect(a, b);
        ASSERT_EQ(r.found, 1);
        ASSERT_EQ(r.count, 3);
        std::vector<double> xs;
        for (int i = 0; i < r.count; ++i)
            xs.push_back(r.records[i].point.X());
        std::sort(xs.begin(), xs.end());
        EXPECT_NEAR(xs[0], 0.5, 1e-9);
        EXPECT_NEAR(xs[1], 1.5, 1e-9);
        EXPECT_NEAR(xs[2], 2.5, 1e-9);
        ExpectOnBoth(a, b, r.records, r.count, 1e-9);
    }
}

TEST(NurbsIntersection, Statuses) {
    const auto half = NurbsCircle(0, 0, 1, 2);
    const auto lifted = NurbsSegment({-2, 0.5, 1e-6}, {2, 0.5, 1e-6});
    const auto across = NurbsSegment({0, 0.5, -1}, {0, 0.5, 1});
    const auto away = NurbsSegment({-2, 3, 0}, {2, 3, 0});
    const auto along = NurbsSegment({1, 0, 0}, {2, 0, 0});
    const auto onAxis = NurbsSegment({3, 0, 0}, {4, 0, 0});
    const auto point = NurbsSegment({0.5, 0.5, 0}, {0.5, 0.5, 0});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto broken = NurbsSegment({nan, 0, 0}, {1, 1, 0});
    struct Case {
        const CCurve *a, *b;
        int status;
    };
    const Case cases[] = {
        {half.get(), lifted.get(), INTERSECT_NOT_COPLANAR}, {half.get(), across.get(), INTERSECT_NOT_COPLANAR},
        {half.get(), away.get(), INTERSECT_NONE},           {along.get(), onAxis.get(), INTERSECT_NOT_COPLANAR},
        {half.get(), point.get(), INTERSECT_NONE},          {point.get(), half.get(), INTERSECT_NOT_COPLANAR},
        {half.get(), broken.get(), INTERSECT_NOT_COPLANAR}, {broken.get(), half.get(), INTERSECT_NOT_COPLANAR},
    };
    for (const Case& c : cases) {
        const Result r = Intersect(c.a, c.b);
        EXPECT_EQ(r.found, 0);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.status, c.status);
    }
}

TEST(NurbsIntersection, NeverMoreRecordsThanTheCallersHold) {
    std::vector<double> x, y, z;
    for (int i = 0; i <= 30; ++i) {
        x.push_back(i);
        y.push_back(i % 2 ? 1.0 : -1.0);
        z.push_back(0.0);
    }
    const CNurbsCurve zigzag(static_cast<int>(x.size()), x.data(), y.data(), z.data());
    const auto axis = NurbsSegment({-1, 0, 0}, {31, 0, 0});
    const Result r = Intersect(&zigzag, axis.get());
    ASSERT_EQ(r.found, 1);
    EXPECT_EQ(r.count, kMaxCurveIntersections);
    ExpectOnBoth(&zigzag, axis.get(), r.records, r.count, 1e-9);
}

TEST(NurbsIntersection, RefinementAndLength) {
    const auto circle = NurbsCircle(0, 0, 1, 4);
    const auto chord = NurbsSegment({-2, 0.5, 0}, {2, 0.5, 0});
    // From near the right-hand crossing, in the XY plane.
    double t1 = 0.3, t2 = 0.7;
    ASSERT_EQ(refine_curve_intersection(CTransf(), circle.get(), chord.get(), t1, t2), 1);
    ExpectNear(circle->LocalPoint(t1), {std::sqrt(0.75), 0.5, 0}, 1e-9);
    ExpectNear(chord->LocalPoint(t2), {std::sqrt(0.75), 0.5, 0}, 1e-9);
    // Parallel tangents: the top of the circle against a line touching it.
    const auto top = NurbsSegment({-2, 1, 0}, {2, 1, 0});
    t1 = 1.0;
    t2 = 0.5;
    EXPECT_EQ(refine_curve_intersection(CTransf(), circle.get(), top.get(), t1, t2), 0);

    EXPECT_NEAR(estimate_curve_length(chord.get()), 4.0, 1e-12);
    // 50 chords of a circle: 2 pi r sin(pi / 50) / (pi / 50) would hold for equal chords; the
    // rational parameter gives unequal ones, a little shorter still.
    const double length = estimate_curve_length(circle.get());
    EXPECT_LT(length, kTwoPi);
    EXPECT_GT(length, kTwoPi * 0.99);
}

} // namespace
