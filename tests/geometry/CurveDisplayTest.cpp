// Curve display and picking: pixel probes of a drawn line, circle, tolerance band, normals and
// label; screen and world boxes; the hit test against brute-force distances and its documented
// boundary cases; the nearest parameter to a screen point against a dense search.
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "geometry/PntCurve.h"

#include "GeometryFixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace varlix_test;

namespace {

const COLORREF kRed = RGB(255, 0, 0);

// True when a pixel within one of (x, y) is lit.
bool LitNear(const Screen& s, double x, double y) {
    const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (s.Lit(cx + dx, cy + dy))
                return true;
    return false;
}

// The circle of radius r about world (cx, cy).
CArc Circle(double cx, double cy, double r, double start = 0.0, double sweep = 2 * kPi) {
    return CArc(CTransf::Translation(CVector(cx, cy, 0)), r, start, sweep);
}

TEST(CurveDraw, LinePixels) {
    Screen s;
    CLine line(s.World(5, 32), s.World(60, 32));
    line.SetColor(kRed);
    ASSERT_TRUE(line.Draw(&s.dev));
    EXPECT_EQ(s.LitInRow(32, 5, 59), 55);
    EXPECT_EQ(s.At(30, 32), 0xFF0000u); // the image holds 0xRRGGBB
    EXPECT_EQ(s.LitInRow(31, 0, 63) + s.LitInRow(33, 0, 63), 0);
    EXPECT_EQ(s.LitCount(), 55);

    // A line of length 0 hides itself for good.
    CLine empty(s.World(10, 10), s.World(10, 10));
    EXPECT_TRUE(empty.Draw(&s.dev));
    EXPECT_FALSE(empty.IsVisible());
    EXPECT_EQ(s.LitCount(), 55);
    // An invisible curve draws nothing.
    CLine hidden(s.World(5, 40), s.World(60, 40));
    hidden.SetVisible(0);
    EXPECT_TRUE(hidden.Draw(&s.dev));
    EXPECT_EQ(s.LitCount(), 55);
}

TEST(CurveDraw, CirclePixels) {
    Screen s(100, 100);
    CArc c = Circle(50, 50, 30);
    c.SetChordTolerance(0.1);
    c.Draw(&s.dev);
    for (int deg = 0; deg < 360; deg += 10) {
        const double a = deg * kPi / 180;
        EXPECT_TRUE(LitNear(s, 50 + 30 * std::cos(a), 50 - 30 * std::sin(a))) << deg;
        EXPECT_FALSE(s.Lit(static_cast<int>(50 + 26 * std::cos(a)), static_cast<int>(50 - 26 * std::sin(a))))
            << deg;
        EXPECT_FALSE(s.Lit(static_cast<int>(50 + 34 * std::cos(a)), static_cast<int>(50 - 34 * std::sin(a))))
            << deg;
    }
}

TEST(CurveDraw, ToleranceBandIsDashedBesideTheCurve) {
    Screen s(100, 100);
    CLine line(s.World(10, 50), s.World(90, 50));
    line.SetToleranceBand(4, -4);
    line.ShowToleranceBand(1);
    s.dev.SetPen(PS_SOLID, 1);
    line.Draw(&s.dev);
    EXPECT_EQ(s.LitInRow(50, 10, 89), 80);
    for (int row : {46, 54}) {
        const int lit = s.LitInRow(row, 10, 89);
        EXPECT_GT(lit, 20) << row;
        EXPECT_LT(lit, 75) << row; // dashed
    }
    EXPECT_EQ(s.LitInRow(48, 0, 99) + s.LitInRow(52, 0, 99), 0);
    // The pen is given back.
    EXPECT_EQ(s.dev.GetPenStyle(), PS_SOLID);
    EXPECT_EQ(s.dev.GetPenWidth(), 1);

    // The band scales with the symbol size.
    Screen t(100, 100);
    t.symbol = 2.0;
    line.Draw(&t.dev);
    EXPECT_EQ(t.LitInRow(46, 0, 99), 0);
    EXPECT_GT(t.LitInRow(42, 10, 89), 20);
    EXPECT_GT(t.LitInRow(58, 10, 89), 20);
}

TEST(CurveDraw, ArcNormalArrows) {
    struct Case {
        double start, sweep;
        std::vector<double> arrows; // angles that get an arrow
        std::vector<double> gaps;   // angles that do not
    };
    const Case cases[] = {
        {0, 2 * kPi, {0, 45, 90, 135, 180, 225, 270, 315}, {22.5, 67.5, 200, 340}},
        {0, kPi / 2, {0, 45, 90}, {135, 180, 270, 22.5}},
        {0, 0.5, {0, 0.25 * 180 / kPi, 0.5 * 180 / kPi}, {-15, 0.75 * 180 / kPi, 90}},
    };
    for (const Case& k : cases) {
        Screen s(100, 100);
        CArc arc = Circle(50, 50, 20, k.start, k.sweep);
        ASSERT_TRUE(arc.DrawNormals(&s.dev));
        auto shaft = [&](double deg) {
            const double a = deg * kPi / 180;
            return LitNear(s, 50 + 28 * std::cos(a), 50 - 28 * std::sin(a));
        };
        for (double d : k.arrows)
            EXPECT_TRUE(shaft(d)) << k.sweep << " " << d;
        for (double d : k.gaps)
            EXPECT_FALSE(shaft(d)) << k.sweep << " " << d;
    }
}

TEST(CurveDraw, BaseNormalsOnlyForPlanarCurves) {
    CFuncCurve c([](double t) { return CPosition(10 + 80 * t, 50, 0); }, 0.0, 1.0);
    for (int planar : {PLANAR_XY, PLANAR_3D}) {
        Screen s(100, 100);
        c.SetPlanarState(planar);
        c.DrawNormals(&s.dev);
        if (planar == PLANAR_3D) {
            EXPECT_EQ(s.LitCount(), 0);
            continue;
        }
        for (int x : {18, 34, 50, 66, 82})
            EXPECT_TRUE(s.Lit(x, 40)) << x;
        for (int x : {26, 42, 90})
            EXPECT_FALSE(s.Lit(x, 40)) << x;
    }
}

TEST(CurveDraw, LabelBelowTheMiddlePoint) {
    Screen s(100, 100);
    CLine line(s.World(10, 30), s.World(90, 30));
    line.SetName("AB");
    EXPECT_TRUE(line.DrawLabel(&s.dev));
    // A line's middle display point is its start (index 1 / 2 = 0); the text hangs 10 pixels lower.
    EXPECT_GT(s.LitIn(10, 40, 30, 60), 0);
    EXPECT_EQ(s.LitCount(), s.LitIn(10, 40, 30, 60));
}

TEST(CurveBoxes, ScreenAndWorldBoxes) {
    Screen s(100, 100);
    CLine line(s.World(10, 50), s.World(90, 50));
    CBox box;
    ASSERT_TRUE(line.GetScreenBox(&s.dev, box));
    EXPECT_DOUBLE_EQ(box.x.lo, 10);
    EXPECT_DOUBLE_EQ(box.x.hi, 90);
    EXPECT_DOUBLE_EQ(box.y.lo, 50);
    EXPECT_DOUBLE_EQ(box.z.hi, 0);
    line.SetToleranceBand(4, -3);
    line.ShowToleranceBand(1);
    line.GetScreenBox(&s.dev, box);
    EXPECT_DOUBLE_EQ(box.y.lo, 46);
    EXPECT_DOUBLE_EQ(box.y.hi, 53);

    CArc c = Circle(1, 2, 3);
    c.GetPlacement().GetTranslation().SetZ(7);
    c.SetChordTolerance(1e-4);
    ASSERT_TRUE(c.GetWorldBox(box));
    EXPECT_NEAR(box.x.lo, -2, 1e-3);
    EXPECT_NEAR(box.x.hi, 4, 1e-12);
    EXPECT_NEAR(box.y.hi, 5, 1e-3);
    EXPECT_DOUBLE_EQ(box.z.lo, 7);
    c.SetVisible(0);
    EXPECT_FALSE(c.GetScreenBox(&s.dev, box));
    EXPECT_TRUE(c.GetWorldBox(box));
}

// ---- picking ----

// The documented boundary cases on a long horizontal line at screen y 50 (or 49.9) from x 10 to 50.
TEST(CurveHitTest, BoundaryCases) {
    Screen s(100, 100);
    CLine at50(s.World(10, 50), s.World(50, 50));
    CLine at49_9(s.World(10, 49.9), s.World(50, 49.9));
    struct Case {
        CCurve* curve;
        int x, y;
        bool hit;
    };
    const Case cases[] = {
        {&at50, 30, 45, true},                           // 5 beside the middle
        {&at49_9, 30, 55, false},                        // 5.1 beside
        {&at49_9, 30, 44, false}, {&at50, 54, 50, true}, // 4 beyond the end: 16 < 25
        {&at50, 55, 50, false},                          // 5 beyond: 25 is not below 25
        {&at50, 6, 50, true},     {&at50, 5, 50, false}, {&at50, 53, 53, true}, // 9 + 9
        {&at50, 54, 53, false},                                                 // 16 + 9
        {&at50, 30, 60, false},                                                 // outside the box grown by 5
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.curve->HitTest(&s.dev, k.x, k.y), k.hit) << k.x << "," << k.y;

    // A segment of zero screen length is hit within a radius of 5.
    CFuncCurve dot([&](double) { return s.World(20, 20); }, 0.0, 1.0);
    dot.SetTessellationMode(TESS_UNIFORM);
    dot.SetSegmentCount(1);
    EXPECT_TRUE(dot.HitTest(&s.dev, 23, 23));
    EXPECT_FALSE(dot.HitTest(&s.dev, 24, 23));
    at50.SetVisible(0);
    EXPECT_FALSE(at50.HitTest(&s.dev, 30, 50));
}

// Squared distance from p to the segment ab, and whether it lies within the pick rule: within 5
// across the segment's span, or below 5 from an end.
bool BruteHit(double px, double py, const std::vector<CPosition>& pts, bool& ambiguous) {
    bool hit = false;
    ambiguous = false;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const double ax = pts[i].X(), ay = pts[i].Y(), bx = pts[i + 1].X(), by = pts[i + 1].Y();
        const double l2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
        for (const auto& e : {pts[i], pts[i + 1]}) {
            const double d = std::hypot(px - e.X(), py - e.Y());
            ambiguous |= std::fabs(d - 5) < 1e-6;
            hit |= d < 5;
        }
        if (l2 == 0)
            continue;
        const double s = ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / l2;
        if (s < 0 || s > 1)
            continue;
        const double d = std::fabs((px - ax) * (by - ay) - (py - ay) * (bx - ax)) / std::sqrt(l2);
        ambiguous |= std::fabs(d - 5) < 1e-6;
        hit |= d <= 5;
    }
    return hit;
}

TEST(CurveHitTest, AgreesWithBruteForceDistances) {
    Screen s(120, 120);
    CArc arc = Circle(60, 60, 35, 0.3, 4.5);
    CFuncCurve zigzag([](double t) { return CPosition(10 + 100 * t, 60 + 30 * std::sin(9 * t), 0); }, 0.0,
                      1.0);
    zigzag.SetTessellationMode(TESS_UNIFORM);
    zigzag.SetSegmentCount(23);
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> coord(0, 119);
    for (CCurve* c : std::initializer_list<CCurve*>{&arc, &zigzag}) {
        const double *x, *y, *z;
        const int n = c->GetDisplayPoints(x, y, z);
        std::vector<CPosition> pts;
        for (int i = 0; i <= n; ++i)
            pts.push_back(s.dev.ProjectToScreen(CPosition(x[i], y[i], z[i])));
        int hits = 0, checked = 0;
        for (int trial = 0; trial < 4000; ++trial) {
            const int px = coord(rng), py = coord(rng);
            bool ambiguous;
            const bool expected = BruteHit(px, py, pts, ambiguous);
            if (ambiguous)
                continue;
            ++checked;
            hits += expected;
            ASSERT_EQ(c->HitTest(&s.dev, px, py), expected) << px << "," << py;
        }
        EXPECT_GT(hits, 100);
        EXPECT_GT(checked, 3900);
    }
}

TEST(CurveNearestParam, LineEndsAndMiddle) {
    Screen s(100, 100);
    CLine line(s.World(10, 50), s.World(90, 50));
    double t = -1;
    EXPECT_TRUE(line.NearestParamToScreenPoint(&s.dev, 50, 40, t));
    EXPECT_NEAR(t, 0.5, 1e-4);
    EXPECT_TRUE(line.NearestParamToScreenPoint(&s.dev, 27, 90, t));
    EXPECT_NEAR(t, 17.0 / 80, 1e-4);
    EXPECT_FALSE(line.NearestParamToScreenPoint(&s.dev, 0, 50, t)); // beyond the start
    EXPECT_LT(t, 1e-8);
    EXPECT_FALSE(line.NearestParamToScreenPoint(&s.dev, 99, 52, t));
    EXPECT_GT(t, 1 - 1e-8);
    // A point entity has no span to search.
    CPntCurve p(s.World(5, 5));
    EXPECT_FALSE(p.NearestParamToScreenPoint(&s.dev, 5, 5, t));
    EXPECT_EQ(t, 0.0);
}

TEST(CurveNearestParam, ArcAgreesWithADenseSearch) {
    Screen s(200, 200);
    CArc arc = Circle(100, 100, 60, 0.5, 5.0);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(0, 199);
    for (int trial = 0; trial < 200; ++trial) {
        const int px = coord(rng), py = coord(rng);
        if (std::hypot(px - 100, py - 100) < 5)
            continue; // near the centre every point is nearly as near
        double best = 1e300, bestT = 0;
        for (int i = 0; i <= 20000; ++i) {
            const double ti = 0.5 + 5.0 * i / 20000;
            const double d = arc.ScreenDistance2(&s.dev, ti, px, py);
            if (d < best) {
                best = d;
                bestT = ti;
            }
        }
        double t;
        const BOOL inside = arc.NearestParamToScreenPoint(&s.dev, px, py, t);
        EXPECT_NEAR(std::sqrt(arc.ScreenDistance2(&s.dev, t, px, py)), std::sqrt(best), 1e-3)
            << px << "," << py;
        EXPECT_EQ(inside, bestT > 0.5 + 1e-9 && bestT < 5.5 - 1e-9) << px << "," << py << " " << bestT;
    }
}

} // namespace
