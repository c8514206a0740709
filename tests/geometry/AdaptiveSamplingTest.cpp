// The adaptive samplers: the chord test, samples that follow curves within the chord tolerance (up
// to the small excess of testing at the jittered middle), fitted tolerances, repeatable samples for
// one seed, samplings that end on hostile curves and tolerances, samples through break parameters
// and member by member, the surface-line samplers, and curves on surfaces.
#include "geometry/AdaptiveSampling.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "platform/Random.h"

#include "GeometryFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace varlix_test;

namespace {

// Fixes the clock the samplers seed from, for one test.
class FixedClock {
public:
    explicit FixedClock(std::int64_t seconds) {
        s_seconds = seconds;
        m_old = SetRandomClock([] { return s_seconds; });
    }
    ~FixedClock() { SetRandomClock(m_old); }
    static void Set(std::int64_t seconds) { s_seconds = seconds; }

private:
    static inline std::int64_t s_seconds = 0;
    RandomClock m_old;
};

std::vector<const CSamplePoint*> Samples(const CurveSampleList& list) {
    std::vector<const CSamplePoint*> v;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        v.push_back(static_cast<const CSamplePoint*>(list->GetNext(pos)));
    return v;
}

std::vector<const CSamplePoint*> Samples(const SurfaceSampleList& list) {
    std::vector<const CSamplePoint*> v;
    for (CSortedListNode* n = list->GetFirst(); n != list->GetTail(); n = n->m_pNext)
        v.push_back(AsSample(n));
    return v;
}

CPosition PointOf(const CSamplePoint* s) {
    return CPosition(s->x, s->y, s->z);
}

// Distance of p from the line through a and b (from a when they coincide).
double FromChord(const CPosition& p, const CPosition& a, const CPosition& b) {
    const CVector ab = b - a, ap = p - a;
    const double l = ab.Length();
    return l < 1e-10 ? ap.Length() : CVector::CrossProduct(ab, ap).Length() / l;
}

// The largest distance of the curve from the chords between consecutive samples, by dense
// evaluation of each interval.
double WorstChordDeviation(const CCurve& c, const std::vector<const CSamplePoint*>& s) {
    double worst = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        for (int j = 1; j < 50; ++j) {
            const double t = s[i]->t + (s[i + 1]->t - s[i]->t) * j / 50;
            worst = std::max(worst, FromChord(c.PointAt(t), PointOf(s[i]), PointOf(s[i + 1])));
        }
    }
    return worst;
}

void ExpectAscendingT(const std::vector<const CSamplePoint*>& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i)
        ASSERT_LE(s[i]->t, s[i + 1]->t) << i;
}

TEST(ChordTest, HeightFromTheChord) {
    auto sample = [](double x, double y) {
        CSamplePoint s;
        s.x = x;
        s.y = y;
        return s;
    };
    struct Case {
        CSamplePoint a, b, m;
        double tol;
        bool ok;
    };
    const Case cases[] = {
        {sample(0, 0), sample(10, 0), sample(5, 0.9), 1.0, true},
        {sample(0, 0), sample(10, 0), sample(5, 1.0), 1.0, false},     // the height must be below
        {sample(0, 0), sample(10, 0), sample(50, 0.5), 1.0, true},     // the infinite line counts
        {sample(0, 0), sample(1e-11, 0), sample(0.6, 0.6), 1.0, true}, // coincident ends: distance to a
        {sample(0, 0), sample(1e-11, 0), sample(0.8, 0.8), 1.0, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ChordHeightOk(k.a, k.b, k.m, k.tol), k.ok) << k.m.x << "," << k.m.y;
}

TEST(CurveSampling, StraightLineGivesThreeSamples) {
    CLine line(CPosition(1, 1, 1), CPosition(4, 5, 6));
    FixedClock clock(0);
    for (int seed = 0; seed < 100; ++seed) {
        FixedClock::Set(seed);
        for (double tol : {1e-9, 0.5, 100.0}) {
            CurveSampleList list = SampleCurve(line, tol);
            const auto s = Samples(list);
            ASSERT_EQ(s.size(), 3u) << tol << " " << seed;
            EXPECT_EQ(s[0]->t, 0.0);
            EXPECT_EQ(s[2]->t, 1.0);
            EXPECT_GT(s[1]->t, 0.479);
            EXPECT_LT(s[1]->t, 0.521);
        }
    }
}

TEST(CurveSampling, StaysWithinTheChordTolerance) {
    FixedClock clock(77);
    CArc circle(CTransf(), 10.0, 0.0, 2 * kPi);
    CFuncCurve parabola([](double t) { return CPosition(t, t * t, 0); }, -2.0, 3.0);
    CFuncCurve helix([](double t) { return CPosition(std::cos(t), std::sin(t), 0.1 * t); }, 0.0, 6.0);
    // Testing the chord at the jittered middle lets the true height exceed the tolerance a little.
    const double excess = 1.01;
    struct Case {
        CCurve* curve;
        double tol;
    };
    const Case cases[] = {{&circle, 0.5},    {&circle, 0.01},     {&circle, 0.0005}, {&parabola, 0.5},
                          {&parabola, 0.01}, {&parabola, 0.0005}, {&helix, 0.01},    {&helix, 0.0005}};
    for (const Case& k : cases) {
        CCurve* c = k.curve;
        CurveSampleList list = SampleCurve(*c, k.tol);
        const auto s = Samples(list);
        ExpectAscendingT(s);
        EXPECT_EQ(s.front()->t, c->GetParamRange().lo);
        EXPECT_EQ(s.back()->t, c->GetParamRange().hi);
        EXPECT_LE(WorstChordDeviation(*c, s), k.tol * excess) << c->GetType() << " " << k.tol;
        for (const CSamplePoint* p : s)
            EXPECT_EQ(Distance(PointOf(p), c->PointAt(p->t)), 0.0);
    }
    // A circle of radius 10 at 0.01: consecutive samples closer than 2 sqrt(2 x 10 x 0.01).
    CurveSampleList list = SampleCurve(circle, 0.01);
    const auto s = Samples(list);
    for (size_t i = 0; i + 1 < s.size(); ++i)
        EXPECT_LT(Distance(PointOf(s[i]), PointOf(s[i + 1])), 2 * std::sqrt(0.2));
}

TEST(CurveSampling, UnsetToleranceIsFitted) {
    for (double tol : {0.0, -1.0, kNaN}) {
        CFuncCurve c([](double t) { return CPosition(60 * t, 80 * t * t, 0); }, 0.0, 1.0);
        CurveSampleList list = SampleCurve(c, tol);
        EXPECT_NEAR(c.GetChordTolerance(), 0.02 * 100, 1e-12) << tol;
        EXPECT_LE(WorstChordDeviation(c, Samples(list)), 2.0 * 1.01);
        EXPECT_GT(list->GetCount(), 3);
    }
    // The curve's own AdaptiveSample uses its chord tolerance.
    CArc arc;
    arc.SetChordTolerance(1e-3);
    CurveSampleList list = arc.AdaptiveSample();
    EXPECT_LE(WorstChordDeviation(arc, Samples(list)), 1e-3 * 1.01);
}

TEST(CurveSampling, SameSeedSameSamples) {
    FixedClock clock(1000);
    CArc arc(CTransf(), 5.0, 0.3, 4.0);
    auto ts = [&] {
        std::vector<double> v;
        CurveSampleList list = SampleCurve(arc, 0.001);
        for (const CSamplePoint* s : Samples(list))
            v.push_back(s->t);
        return v;
    };
    const std::vector<double> first = ts();
    EXPECT_EQ(ts(), first);
    FixedClock::Set(1001);
    EXPECT_NE(ts(), first);
}

TEST(CurveSampling, EndsOnHostileCurves) {
    struct Case {
        const char* what;
        CFuncCurve::Func f;
        double lo, hi, tol;
        int maxSamples;
    };
    const Case cases[] = {
        {"not a number", [](double) { return CPosition(kNaN, 0, 0); }, 0, 1, 0.1, 3},
        {"infinite", [](double t) { return CPosition(t > 0.5 ? kInf : t, 0, 0); }, 0, 1, 0.1, 200},
        {"partly not a number", [](double t) { return CPosition(t, t > 0.4 && t < 0.6 ? kNaN : t * t, 0); },
         0, 1, 0.001, 2000},
        // A jump never meets the tolerance: the depth bound ends it.
        {"step", [](double t) { return CPosition(t, t < 0.3 ? 0.0 : 1.0, 0); }, 0, 1, 0.01, 1000},
        {"not-a-number tolerance", [](double t) { return CPosition(t, t * t, 0); }, 0, 1, kNaN, 100},
        // Far below what a double can show: the sample budget ends it.
        {"tiny tolerance", [](double t) { return CPosition(std::cos(t), std::sin(t), 0); }, 0, 6, 1e-300,
         kMaxSamples + 2},
        {"huge range", [](double t) { return CPosition(std::cos(t), std::sin(t), 0); }, 0, 1e300, 0.01,
         kMaxSamples + 2},
    };
    for (const Case& k : cases) {
        CFuncCurve c(k.f, k.lo, k.hi);
        CurveSampleList list = SampleCurve(c, k.tol);
        EXPECT_GE(list->GetCount(), 2) << k.what;
        EXPECT_LE(list->GetCount(), k.maxSamples) << k.what;
        ExpectAscendingT(Samples(list));
    }
}

// A spiral that turns a quarter per halving of t towards t = 0: every interval that starts at 0
// fails the chord test, however small.  The depth bound keeps the samples above 0.48^60.
TEST(CurveSampling, EndsAtTheDepthBound) {
    const double turn = (kPi / 2) / std::log(2.0);
    CFuncCurve spiral(
        [=](double t) {
            return t > 0 ? CPosition(std::cos(turn * std::log(t)), std::sin(turn * std::log(t)), 0)
                         : CPosition();
        },
        0.0, 1.0);
    CurveSampleList list = SampleCurve(spiral, 0.01);
    const auto s = Samples(list);
    ExpectAscendingT(s);
    ASSERT_GT(s.size(), 3u);
    EXPECT_EQ(s[0]->t, 0.0);
    EXPECT_GE(s[1]->t, std::pow(0.48, kMaxSampleDepth));
    EXPECT_LT(s[1]->t, 1e-15);
    EXPECT_LT(s.size(), 20000u);
}

TEST(CurveSampling, ThroughBreakParameters) {
    // A polyline with a corner at 0.5 that the midpoint test alone would not hit exactly.
    CFuncCurve corner([](double t) { return CPosition(t, t < 0.5 ? t : 1 - t, 0); }, 0.0, 1.0);
    CSortedList breaks;
    auto* b = new CSamplePoint(0.5);
    breaks.AddTail(b);
    CurveSampleList list = SampleCurveThroughBreaks(corner, breaks, 1e-6);
    EXPECT_TRUE(breaks.IsEmpty());
    const auto s = Samples(list);
    ExpectAscendingT(s);
    bool found = false;
    for (const CSamplePoint* p : s)
        found |= p == b && p->t == 0.5 && p->y == 0.5;
    EXPECT_TRUE(found);
    EXPECT_EQ(s.front()->t, 0.0);
    EXPECT_EQ(s.back()->t, 1.0);
    EXPECT_LE(WorstChordDeviation(corner, s), 1e-9);
}

TEST(CurveSampling, MemberByMember) {
    CLine a(CPosition(0, 0, 0), CPosition(1, 0, 0)), b(CPosition(1, 0, 0), CPosition(1, 1, 0));
    const double start = kPi / 2, sweep = kPi;
    CArc c(CTransf::Translation(CVector(1, 2, 0)), 1.0, start, sweep);
    CPntCloud notACurve;
    CObList members;
    members.AddTail(&a);
    members.AddTail(&notACurve);
    members.AddTail(&b);
    members.AddTail(&c);
    const std::vector<double> breaks = {0, 1, 2, 2 + kPi};
    CLine composite(CPosition(0, 0, 0), CPosition(3, 3, 0));
    CurveSampleList list = SampleCurveMembers(composite, members, breaks, 0.01);
    const auto s = Samples(list);
    ExpectAscendingT(s);
    EXPECT_EQ(s.front()->t, 0.0);
    EXPECT_DOUBLE_EQ(s.back()->t, 2 + kPi);
    for (const CSamplePoint* p : s) {
        const int k = p->t <= 1 ? 0 : (p->t <= 2 ? 1 : 2);
        const CCurve* m = k == 0 ? static_cast<CCurve*>(&a) : (k == 1 ? static_cast<CCurve*>(&b) : &c);
        const double local = p->t - breaks[k] + m->GetParamRange().lo;
        EXPECT_LT(Distance(PointOf(p), m->PointAt(local)), 1e-12) << p->t;
    }
    // Each join appears once: the members after the first do not repeat their start.
    int atOne = 0;
    for (const CSamplePoint* p : s)
        atOne += p->t == 1.0;
    EXPECT_EQ(atOne, 1);
}

TEST(SurfaceSampling, AlongUAndV) {
    CFuncSurface s([](double u, double v) { return CPosition(u, v, std::sin(8 * u) + v * v); },
                   CInterval(0, 0.5), CInterval(2, 5));
    SurfaceSampleList alongU = SampleSurfaceAlongU(s, 3.0, 0.001);
    auto su = Samples(alongU);
    ASSERT_GE(su.size(), 3u);
    EXPECT_DOUBLE_EQ(su.front()->u, 0.5e-10);
    EXPECT_DOUBLE_EQ(su.back()->u, 0.5 - 0.5e-10);
    for (size_t i = 0; i < su.size(); ++i) {
        EXPECT_EQ(su[i]->v, 3.0);
        EXPECT_EQ(su[i]->z, std::sin(8 * su[i]->u) + 9.0);
        if (i > 0) {
            EXPECT_LT(su[i - 1]->u, su[i]->u);
        }
    }
    SurfaceSampleList alongV = SampleSurfaceAlongV(s, 0.25, 0.0);
    EXPECT_EQ(s.m_nFits, 1); // the tolerance of 0 was fitted (0.25)
    auto sv = Samples(alongV);
    EXPECT_DOUBLE_EQ(sv.front()->v, 2 + 1e-10);
    EXPECT_DOUBLE_EQ(sv.back()->v, 5 - 1e-10);
    for (size_t i = 0; i + 1 < sv.size(); ++i) {
        EXPECT_EQ(sv[i]->u, 0.25);
        EXPECT_LT(sv[i]->v, sv[i + 1]->v);
        // The line between consecutive samples stays within the fitted 0.25 of the surface.
        for (int j = 1; j < 20; ++j) {
            const double v = sv[i]->v + (sv[i + 1]->v - sv[i]->v) * j / 20;
            EXPECT_LT(FromChord(s.PointAt(0.25, v), PointOf(sv[i]), PointOf(sv[i + 1])), 0.25 * 1.01);
        }
    }
}

TEST(SurfaceSampling, CurvesOnASurface) {
    CFuncSurface bowl([](double u, double v) { return CPosition(u, v, u * u + v * v); }, CInterval(0, 2),
                      CInterval(0, 3), ENT_NURBSSURF);
    CLine edge(CPosition(0, 0, 0), CPosition(3, 3, 0));
    edge.SetSurfaceFlags(3);
    edge.SetSupportSurface(&bowl);
    CurveSampleList list = SampleCurve(edge, 0.01);
    const auto s = Samples(list);
    // The ends are inset by 1e-10 of the parameter range.
    EXPECT_DOUBLE_EQ(s.front()->t, 1e-10);
    EXPECT_DOUBLE_EQ(s.back()->t, 1 - 1e-10);
    for (const CSamplePoint* p : s) {
        EXPECT_DOUBLE_EQ(p->u, 3 * p->t);
        EXPECT_DOUBLE_EQ(p->z, p->u * p->u + p->v * p->v);
    }
    EXPECT_GT(s.size(), 10u);
    EXPECT_LE(WorstChordDeviation(edge, s), 0.01 * 1.01);

    // Normalised parameters are mapped into the surface's ranges first.
    edge.SetSurfaceFlags(1);
    CurveSampleList mapped = SampleCurve(edge, 0.01);
    for (const CSamplePoint* p : Samples(mapped)) {
        EXPECT_LE(p->u, 2.0);
        EXPECT_EQ(p->z, p->u * p->u + p->v * p->v);
    }
}

} // namespace
