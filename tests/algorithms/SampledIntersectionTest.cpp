// Sampled intersection: the ellipse against circles and arcs, and lines, arcs and ellipses against
// NURBS curves that are exactly circles or segments, checked against the closed-form points and by
// evaluating both curves at the record parameters; touching points, the coplanarity failures, the
// exchanged forms, a walk with more crossings than the callers' records, and hostile sizes.
#include "algorithms/SampledIntersection.h"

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

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Records as a sorted list of points by polar angle about the origin, for comparing sets.
std::vector<double> Angles(const Result& r) {
    std::vector<double> a;
    for (int i = 0; i < r.count; ++i)
        a.push_back(std::atan2(r.records[i].point.Y(), r.records[i].point.X()));
    std::sort(a.begin(), a.end());
    return a;
}

TEST(SampledIntersection, EllipseAndCircleMeetInFourPoints) {
    // x^2/4 + y^2 = 1 and x^2 + y^2 = 2.25: x^2 = 5/3, y^2 = 7/12.
    const double x = std::sqrt(5.0 / 3.0), y = std::sqrt(7.0 / 12.0);
    const CEllipse ellipse(CTransf(), 2.0, 1.0, 0.0, kTwoPi, 1);
    const CArc circle(CTransf(), 1.5, 0.0, kTwoPi);
    const CArc quadrant(CTransf(), 1.5, Deg(10), Deg(80));
    for (const CArc* arc : {&circle, &quadrant}) {
        const Result r = Intersect(&ellipse, arc);
        ASSERT_EQ(r.found, 1);
        ASSERT_EQ(r.count, 4) << "the whole circle is walked, whatever the sweep";
        const std::vector<double> expected = {std::atan2(-y, -x), std::atan2(-y, x), std::atan2(y, x),
                                              std::atan2(y, -x)};
        const std::vector<double> got = Angles(r);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-9);
        ExpectOnBoth(&ellipse, arc, r.records, r.count, 1e-9);
        int inside = 0;
        for (int i = 0; i < r.count; ++i) {
            inside += r.records[i].inside;
            EXPECT_EQ(r.records[i].tangent, 0);
        }
        EXPECT_EQ(inside, arc == &circle ? 4 : 1);
        // Exchanged: the same records with the parameters swapped.
        const Result s = Intersect(arc, &ellipse);
        ASSERT_EQ(s.count, r.count);
        for (int i = 0; i < r.count; ++i) {
            EXPECT_EQ(s.records[i].param1, r.records[i].param2);
            EXPECT_EQ(s.records[i].param2, r.records[i].param1);
        }
    }
}

TEST(SampledIntersection, EllipseAndArcStatuses) {
    const CEllipse ellipse(CTransf(), 2.0, 1.0, 0.0, kTwoPi, 1);
    // Touching from outside at (0, 1): one record, with the tangent flag.
    const CArc above(Frame(0, 0, 0, {0, 2, 0}), 1.0, 0.0, kTwoPi);
    Result r = Intersect(&ellipse, &above);
    ASSERT_EQ(r.found, 1);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.records[0].tangent, 1);
    ExpectNear(r.records[0].point, {0, 1, 0}, 1e-9);

    const CArc far(Frame(0, 0, 0, {10, 0, 0}), 1.0, 0.0, kTwoPi);
    const CArc inner(CTransf(), 0.5, 0.0, kTwoPi);
    const CArc lifted(Frame(0, 0, 0, {0, 0, 1e-9}), 1.5, 0.0, kTwoPi);
    const CArc tilted(Frame(0, 0, kPi / 2, {0, 0, 0}), 1.5, 0.0, kTwoPi);
    const CArc point(CTransf(), 0.0, 0.0, kTwoPi);
    const CArc nan(CTransf(), kNaN, 0.0, kTwoPi);
    const CEllipse flat(CTransf(), 0.0, 0.0, 0.0, kTwoPi, 1);
    struct Case {
        const CCurve *a, *b;
        int status;
    };
    const Case cases[] = {
        {&ellipse, &far, INTERSECT_NONE},
        {&ellipse, &inner, INTERSECT_NONE},
        {&ellipse, &lifted, INTERSECT_NOT_COPLANAR},
        {&ellipse, &tilted, INTERSECT_NOT_COPLANAR},
        {&ellipse, &point, INTERSECT_NONE},
        {&ellipse, &nan, INTERSECT_NOT_COPLANAR},
        {&flat, &inner, INTERSECT_NONE},
    };
    for (const Case& c : cases) {
        r = Intersect(c.a, c.b);
        EXPECT_EQ(r.found, 0);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.status, c.status);
    }
}

// A line, a circle and an ellipse against NURBS circles and segments, with the closed-form answer of
// the same pair with the NURBS curve replaced by the circle or line it represents.
TEST(SampledIntersection, NurbsAgainstTheCurveItRepresents) {
    struct Case {
        std::shared_ptr<CCurve> first; // line, arc or ellipse
        std::shared_ptr<CCurve> nurbs; // a NURBS circle or segment
        std::shared_ptr<CCurve> exact; // what it represents
        int count;
    };
    const std::vector<Case> cases = {
        {std::make_shared<CLine>(CPosition(-2, 0.5, 0), CPosition(2, 0.5, 0)), NurbsCircle(0, 0, 1, 4),
         std::make_shared<CArc>(CTransf(), 1.0, 0.0, kTwoPi), 2},
        {std::make_shared<CLine>(CPosition(0.3, -2, 0), CPosition(-0.2, 2, 0)), NurbsCircle(0, 0, 1, 2),
         std::make_shared<CArc>(CTransf(), 1.0, 0.0, kPi), 1},
        {std::make_shared<CArc>(Frame(0, 0, 0, {1, 0, 0}), 1.0, 0.0, kTwoPi), NurbsCircle(0, 0, 1, 4),
         std::make_shared<CArc>(CTransf(), 1.0, 0.0, kTwoPi), 2},
        {std::make_shared<CEllipse>(CTransf(), 2.0, 1.0, 0.0, kTwoPi, 1), NurbsCircle(0, 0, 1.5, 4),
         std::make_shared<CArc>(CTransf(), 1.5, 0.0, kTwoPi), 4},
        {std::make_shared<CArc>(Frame(0, 0, 0, {0.5, 0, 0}), 1.0, 0.0, kTwoPi),
         NurbsSegment({-3, 0.2, 0}, {3, 0.4, 0}),
         std::make_shared<CLine>(CPosition(-3, 0.2, 0), CPosition(3, 0.4, 0)), 2},
        {std::make_shared<CEllipse>(Frame(0.4, 0, 0, {0, 0, 0}), 2.0, 1.0, 0.0, kTwoPi, 1),
         NurbsSegment({-3, 0.5, 0}, {3, -0.1, 0}),
         std::make_shared<CLine>(CPosition(-3, 0.5, 0), CPosition(3, -0.1, 0)), 2},
        // A straight NURBS curve spans no plane of its own: the line's gives it one.
        {std::make_shared<CLine>(CPosition(0, -1, 0), CPosition(1, 3, 0)),
         NurbsSegment({-2, 1, 0}, {4, 1, 0}),
         std::make_shared<CLine>(CPosition(-2, 1, 0), CPosition(4, 1, 0)), 1},
    };
    const CTransf moves[] = {CTransf(), Frame(0.3, -0.7, 1.1, {5, -2, 7})};
    for (const CTransf& move : moves) {
        for (size_t k = 0; k < cases.size(); ++k) {
            SCOPED_TRACE(k);
            const Case& c = cases[k];
            std::unique_ptr<CCurve> first(c.first->Clone()), nurbs(c.nurbs->Clone()), exact(c.exact->Clone());
            for (CCurve* curve : {first.get(), nurbs.get(), exact.get()})
                curve->Transform(move);
            const Result r = Intersect(first.get(), nurbs.get());
            const Result e = Intersect(first.get(), exact.get());
            ASSERT_EQ(r.found, 1);
            ASSERT_EQ(r.count, c.count);
            ExpectOnBoth(first.get(), nurbs.get(), r.records, r.count, 1e-7);
            for (int i = 0; i < r.count; ++i) {
                // Every NURBS record has a closed-form twin, with the same first parameter.
                bool twin = false;
                for (int j = 0; j < e.count; ++j) {
                    if ((r.records[i].point - e.records[j].point).Length() < 1e-7) {
                        twin = true;
                        EXPECT_NEAR(std::remainder(r.records[i].param1 - e.records[j].param1, kTwoPi), 0.0,
                                    1e-7);
                        EXPECT_EQ(r.records[i].inside,
                                  curve_param_in_range(first.get(), e.records[j].param1));
                    }
                }
                EXPECT_TRUE(twin) << i;
                if (i > 0) {
                    EXPECT_GT(r.records[i].param2, r.records[i - 1].param2) << "walk order";
                }
            }
            // Exchanged.
            const Result s = Intersect(nurbs.get(), first.get());
            ASSERT_EQ(s.count, r.count);
            for (int i = 0; i < r.count; ++i) {
                EXPECT_EQ(s.records[i].param1, r.records[i].param2);
                EXPECT_EQ(s.records[i].param2, r.records[i].param1);
            }
        }
    }
}

TEST(SampledIntersection, LineAgainstNurbs) {
    const auto circle = NurbsCircle(0, 0, 1, 4);
    // Touching the top of the circle: one record with tangent 1.
    const CLine top(CPosition(-2, 1, 0), CPosition(2, 1, 0));
    Result r = Intersect(&top, circle.get());
    ASSERT_EQ(r.found, 1);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.records[0].tangent, 1);
    ExpectNear(r.records[0].point, {0, 1, 0}, 1e-6);
    EXPECT_NEAR(r.records[0].param1, 2.0, 1e-6);

    // A line ending before the curve: the hit lies on its extension.
    const auto segment = NurbsSegment({0, -1, 0}, {0, 1, 0});
    const CLine before(CPosition(-3, 0, 0), CPosition(-1, 0, 0));
    r = Intersect(&before, segment.get());
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.records[0].inside, 0);
    EXPECT_NEAR(r.records[0].param1, 3.0, 1e-9);
    EXPECT_NEAR(r.records[0].param2, 0.5, 1e-9);

    const CLine lifted(CPosition(-2, 0.5, 1e-9), CPosition(2, 0.5, 0));
    const CLine across(CPosition(0, 0, -1), CPosition(0, 0, 1));
    const CLine away(CPosition(-2, 5, 0), CPosition(2, 5, 0));
    const CLine empty(CPosition(0.5, 0.5, 0), CPosition(0.5, 0.5, 0));
    const CLine along(CPosition(0, 2, 0), CPosition(0, 3, 0));
    const CArc nanArc(CTransf(), kNaN, 0.0, kTwoPi);
    const auto nanCurve = NurbsSegment({kNaN, 0, 0}, {1, 1, 0});
    const CArc unit(CTransf(), 1.0, 0.0, kTwoPi);
    struct Case {
        const CCurve* first;
        const CCurve* nurbs;
        int status;
    };
    const Case cases[] = {
        {&lifted, circle.get(), INTERSECT_NOT_COPLANAR}, {&across, circle.get(), INTERSECT_NOT_COPLANAR},
        {&away, circle.get(), INTERSECT_NONE},           {&empty, circle.get(), INTERSECT_NONE},
        {&along, segment.get(), INTERSECT_NOT_COPLANAR}, {&nanArc, circle.get(), INTERSECT_NONE},
        {&top, nanCurve.get(), INTERSECT_NOT_COPLANAR},  {&unit, nanCurve.get(), INTERSECT_NOT_COPLANAR},
    };
    for (const Case& c : cases) {
        r = Intersect(c.first, c.nurbs);
        EXPECT_EQ(r.found, 0);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.status, c.status);
    }
}

TEST(SampledIntersection, NeverMoreRecordsThanTheCallersHold) {
    // A zigzag crossing the x axis 30 times.
    std::vector<double> x, y, z;
    for (int i = 0; i <= 30; ++i) {
        x.push_back(i);
        y.push_back(i % 2 ? 1.0 : -1.0);
        z.push_back(0.0);
    }
    const CNurbsCurve zigzag(static_cast<int>(x.size()), x.data(), y.data(), z.data());
    const CLine axis(CPosition(-1, 0, 0), CPosition(40, 0, 0));
    const Result r = Intersect(&axis, &zigzag);
    ASSERT_EQ(r.found, 1);
    EXPECT_EQ(r.count, kMaxCurveIntersections);
    // Samples fall on some crossings exactly: each is still one crossing, not a touching point.
    for (int i = 0; i < r.count; ++i) {
        EXPECT_NEAR(r.records[i].param1, 1.0 + i + 0.5, 1e-9) << "the first crossings, in order";
        EXPECT_EQ(r.records[i].tangent, 0) << i;
    }
}

TEST(SampledIntersection, HostileSizeRatiosStayBounded) {
    // A tiny line against a long curve, and a huge circle against a tiny ellipse: the sample count is
    // capped, and the walks end.
    const auto longCurve = NurbsSegment({-1e4, 0, 0}, {1e4, 1, 0});
    const CLine tiny(CPosition(0, -1e-9, 0), CPosition(0, 1e-9, 0));
    Result r = Intersect(&tiny, longCurve.get());
    EXPECT_TRUE(r.found == 1 || r.status == INTERSECT_NONE);
    const CEllipse small(CTransf(), 1e-9, 1e-9, 0.0, kTwoPi, 1);
    const CArc huge(Frame(0, 0, 0, {1e6, 0, 0}), 1e6, 0.0, kTwoPi);
    r = Intersect(&small, &huge);
    EXPECT_TRUE(r.found == 1 || r.status == INTERSECT_NONE);
}

} // namespace
