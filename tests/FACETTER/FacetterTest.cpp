// The facetter: uniform parameter lists, grid cells, trim loops from samples, and the clipping of
// the cells by trim loops of either orientation with and without the outer flag, on planes and on a
// curved patch; hostile grids and parameters.
#include "FACETTER/Facetter.h"

#include "ClipFixtures.h"
#include "FACETTER/CLIP/POLY.h"
#include "FacetFixtures.h"
#include "foundation/PolygonTests.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace {
using namespace varlix_test;

// The polygons of a facetter list, freed with it.
struct Cells {
    CObList list;
    ~Cells() { free_clip_polygons(list); }
    int Count() const { return list.GetCount(); }
    const CClipPolygon& At(int i) const {
        return *static_cast<const CClipPolygon*>(list.GetAt(list.FindIndex(i)));
    }
    // Clockwise cells have negative areas, so the tests compare the negated sum with the expected
    // area.
    double Area() const {
        double sum = 0.0;
        for (int i = 0; i < Count(); ++i)
            sum += At(i).SignedArea();
        return sum;
    }
};

// Allocates the list and its points for the caller; the tests hand it to a CurveSampleList. For
// grid lines only one coordinate of each pair matters: u in the first list given to
// make_grid_cells, v in the second.
CObList* SampleList(const std::vector<std::pair<double, double>>& uv) {
    auto* list = new CObList;
    for (const auto& [u, v] : uv) {
        auto* s = new CSamplePoint;
        s->u = u;
        s->v = v;
        list->AddTail(s);
    }
    return list;
}

TEST(Facetter, UntrimmedGridGivesClockwiseCellsRowByRow) {
    CTestPlane plane(CTransf(), 2.0, 1.0);
    plane.SetTessellationMode(TESS_UNIFORM);
    // Two intervals each way over 2 x 1 make cells of 1 x 0.5. The expected order runs along u
    // first, then up in v, and each cell starts at its low corner and goes up in v, which makes it
    // clockwise.
    plane.SetGrid(2, 2);
    Cells cells;
    ASSERT_EQ(facet_surface(plane, cells.list), 1);
    ASSERT_EQ(cells.Count(), 4);
    const Pts expected[] = {
        {{0, 0}, {0, 0.5}, {1, 0.5}, {1, 0}},
        {{1, 0}, {1, 0.5}, {2, 0.5}, {2, 0}},
        {{0, 0.5}, {0, 1}, {1, 1}, {1, 0.5}},
        {{1, 0.5}, {1, 1}, {2, 1}, {2, 0.5}},
    };
    for (int i = 0; i < 4; ++i) {
        // Exact comparison is possible because multiples of 0.5 have no rounding error in doubles.
        EXPECT_EQ(PointsOf(cells.At(i)), expected[i]) << i;
        EXPECT_FALSE(cells.At(i).IsCounterClockwise()) << i;
    }
}

TEST(Facetter, UniformListsStayWithinTheRange) {
    CPatch patch([](double u, double v) { return CPosition(u, v, 0.0); }, CInterval(0, 1), CInterval(0, 1));
    patch.SetTessellationMode(TESS_UNIFORM);
    // Thirds cannot be held exactly in doubles, so this grid shows how rounding is dealt with.
    patch.SetGrid(3, 1);
    Cells cells;
    facet_surface(patch, cells.list);
    ASSERT_EQ(cells.Count(), 3);
    // The set compares doubles exactly: if two neighbouring cells disagreed in the last bit of
    // their common grid line, it would hold more than four values.
    std::set<double> us;
    for (int i = 0; i < cells.Count(); ++i)
        for (const auto& [u, v] : PointsOf(cells.At(i)))
            us.insert(u);
    ASSERT_EQ(us.size(), 4u);
    auto it = us.begin();
    EXPECT_EQ(*it++, 0.0);
    EXPECT_DOUBLE_EQ(*it++, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(*it++, 2.0 / 3.0);
    // The last line may fall short of the end of the range by rounding but must not pass it, where
    // the surface is not defined.
    EXPECT_LE(*it, 1.0);
    EXPECT_NEAR(*it, 1.0, 1e-15);
}

TEST(Facetter, TrimLoopsFromSamples) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> samples;
        int vertices; // 0: no polygon
    };
    // Counts are taken after repeats are dropped: the explicitly closed square has five samples
    // but four vertices, since the last equals the first. The two small triangles lie on either
    // side of the area limit: 1e-6 * 1e-5 / 2 = 5e-12 is rejected and 1e-4 * 1e-4 / 2 = 5e-9 is
    // kept. A single NaN rejects the whole loop.
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 3},
        {"closed explicitly", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 4},
        {"repeated samples", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}}, 4},
        {"two samples", {{0, 0}, {1, 1}}, 0},
        {"collapsing to two points", {{0, 0}, {1, 1}, {1, 1}, {0, 0}}, 0},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0},
        {"area below 1e-10", {{0, 0}, {1e-6, 0}, {0, 1e-5}}, 0},
        {"area above 1e-10", {{0, 0}, {1e-4, 0}, {0, 1e-4}}, 3},
        {"a sample not a number", {{0, 0}, {1, 0}, {nan, 1}, {0, 1}}, 0},
    };
    for (const Case& c : cases) {
        CurveSampleList samples(SampleList(c.samples));
        std::unique_ptr<CClipPolygon> p(trim_loop_to_polygon(*samples));
        EXPECT_EQ(p ? p->VertexCount() : 0, c.vertices) << c.name;
    }
}

// A 2 x 2 grid over [0, 2]^2 and one trim loop strictly inside the cell [1, 2] x [0, 1].
struct LoopInCell {
    CTestPlane plane{CTransf(), 2.0, 2.0};
    CObList trims;
    double loopArea = 0.0;
    explicit LoopInCell(bool clockwise) {
        plane.SetTessellationMode(TESS_UNIFORM);
        plane.SetGrid(2, 2);
        // The circle spans u from 1.2 to 1.8 and v from 0.2 to 0.8, clear of every grid line, so
        // no edge intersects it and the clipper must notice the containment by itself.
        CParamLoop loop(plane, CircleLoop(1.5, 0.5, 0.3, clockwise), 1e-3);
        plane.GetTrimCurves().AddTail(&loop);
        collect_trim_polygons(plane, trims);
        // The plane's list holds the address of a local loop, so it must be emptied before the
        // constructor returns. The polygons in trims stay for the test.
        plane.GetTrimCurves().RemoveAll();
        if (!trims.IsEmpty())
            loopArea = static_cast<CClipPolygon*>(trims.GetHead())->SignedArea();
    }
    ~LoopInCell() { free_clip_polygons(trims); }
};

TEST(Facetter, LoopInsideOneCellKeepsItsSideByOrientationAndOuterFlag) {
    struct Case {
        bool clockwise;
        int outer;
        int polygons;
        bool keepsLoop; // else everything but the loop
    };
    // Reversing the loop or setting the outer flag swaps the side kept, and doing both restores
    // it. Keeping the loop leaves one polygon, as the other three cells vanish. Keeping the rest
    // gives five: three whole cells and the holed one in two pieces, since a polygon has a single
    // boundary.
    const Case cases[] = {
        {false, 0, 1, true},
        {true, 0, 5, false},
        {false, 1, 5, false},
        {true, 1, 1, true},
    };
    for (const Case& c : cases) {
        LoopInCell f(c.clockwise);
        ASSERT_EQ(f.trims.GetCount(), 1);
        EXPECT_EQ(f.loopArea > 0.0, !c.clockwise);
        Cells cells;
        CurveSampleList us(SampleList({{0, 0}, {1, 0}, {2, 0}}));
        CurveSampleList vs(SampleList({{0, 0}, {0, 1}, {0, 2}}));
        make_grid_cells(*us, *vs, cells.list);
        ASSERT_EQ(cells.Count(), 4);
        clip_cells_by_trims(f.trims, cells.list, c.outer);
        EXPECT_EQ(cells.Count(), c.polygons) << c.clockwise << c.outer;
        // The expected area is that of the trim polygon, not of the true circle, so the chord
        // tolerance does not enter and 1e-12 can be demanded.
        const double loop = std::fabs(f.loopArea);
        EXPECT_NEAR(-cells.Area(), c.keepsLoop ? loop : 4.0 - loop, 1e-12) << c.clockwise << c.outer;
        for (int i = 0; i < cells.Count(); ++i)
            EXPECT_FALSE(cells.At(i).IsCounterClockwise());
    }
}

TEST(Facetter, LoopsAlongGridLinesAndThroughGridVertices) {
    // A 2 x 2 grid over [0, 2]^2 and loops that share cell edges, pass through grid vertices or
    // coincide with cells, each way round, with and without the outer flag.
    struct Case {
        const char* name;
        Pts loop;      // counter-clockwise
        double common; // area of the loop within the grid
    };
    // The area counts only what lies within the grid: the square around it has area 16 but shares
    // 4. The triangle has legs of 2, so 2 * 2 / 2 = 2, and its long side runs through (1, 1); the
    // diamond has diagonals of 2, which also gives 2.
    const Case cases[] = {
        {"one cell", Square(0, 0, 1), 1.0},
        {"the whole grid", Square(0, 0, 2), 4.0},
        {"a row of cells", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 2.0},
        {"a triangle through the middle vertex", {{0, 0}, {2, 0}, {0, 2}}, 2.0},
        {"a square about the middle vertex", Square(0.5, 0.5, 1), 1.0},
        {"a diamond through the edge midpoints", {{1, 0}, {2, 1}, {1, 2}, {0, 1}}, 2.0},
        {"around the grid", Square(-1, -1, 4), 4.0},
        {"in a corner of a cell", Square(0.5, 0.5, 0.5), 0.25},
        {"at the middle vertex", Square(1, 1, 0.5), 0.25},
    };
    for (const Case& c : cases)
        for (bool clockwise : {false, true})
            for (int outer : {0, 1}) {
                CObList trims;
                // Walking the points backwards turns the loop clockwise. The release passes
                // ownership to trims, which free_clip_polygons empties below.
                trims.AddTail(
                    MakePolygon(clockwise ? Pts(c.loop.rbegin(), c.loop.rend()) : c.loop).release());
                Cells cells;
                CurveSampleList us(SampleList({{0, 0}, {1, 0}, {2, 0}}));
                CurveSampleList vs(SampleList({{0, 0}, {0, 1}, {0, 2}}));
                make_grid_cells(*us, *vs, cells.list);
                clip_cells_by_trims(trims, cells.list, outer);
                free_clip_polygons(trims);
                // Counter-clockwise without the outer flag keeps the inside (true != false);
                // changing one of the two keeps the outside, changing both keeps the inside again.
                // For the square around the grid, keeping the outside leaves an area of 4 - 4 = 0.
                const bool keepsInside = (outer == 0) != clockwise;
                EXPECT_NEAR(-cells.Area(), keepsInside ? c.common : 4.0 - c.common, 1e-12)
                    << c.name << (clockwise ? ", clockwise" : "") << (outer ? ", outer" : "");
                for (int i = 0; i < cells.Count(); ++i)
                    EXPECT_FALSE(cells.At(i).IsCounterClockwise()) << c.name;
            }
}

TEST(Facetter, HoleTouchingAGridLineAtItsFirstVertex) {
    // A 2 x 2 grid over [0, 1]^2 and a clockwise 64-gon hole of radius 0.2 about (0.3, 0.25), whose
    // first vertex (0.5, 0.25) lies on the grid line u = 0.5: the hole is cut out of the cell it lies
    // in, from whichever vertex the loop starts.
    const int n = 64;
    const double r = 0.2;
    // The area of a regular n-gon, n / 2 * r^2 * sin(2 pi / n): here 32 * 0.04 * 0.0980 = 0.1255,
    // which leaves 0.8745 of the unit square.
    const double hole = 0.5 * n * r * r * std::sin(2.0 * kPi / n);
    // Start on the grid line, one vertex past it, and at the opposite side, (0.1, 0.25).
    for (int first : {0, 1, 32}) {
        Pts loop;
        for (int k = 0; k < n; ++k) {
            // The minus sign makes the hole clockwise. Taking the remainder before computing the
            // angle gives the same 64 points, bit for bit, in each run; only the starting vertex
            // differs.
            const double t = -2.0 * kPi * ((first + k) % n) / n;
            loop.emplace_back(0.3 + r * std::cos(t), 0.25 + r * std::sin(t));
        }
        CObList trims;
        trims.AddTail(MakePolygon(loop).release());
        Cells cells;
        CurveSampleList us(SampleList({{0, 0}, {0.5, 0}, {1, 0}}));
        CurveSampleList vs(SampleList({{0, 0}, {0, 0.5}, {0, 1}}));
        make_grid_cells(*us, *vs, cells.list);
        clip_cells_by_trims(trims, cells.list, 0);
        free_clip_polygons(trims);
        EXPECT_NEAR(-cells.Area(), 1.0 - hole, 1e-12) << "first vertex " << first;
        // Checks the formula itself against a plain number, so a slip in it cannot pass unseen.
        EXPECT_NEAR(1.0 - hole, 0.8745, 1e-4);
    }
}

TEST(Facetter, TrimLoopsOfHugeParametersKeepTheirOrientation) {
    // A trim loop read from a document may have parameters whose cross products overflow: its
    // orientation must still be read from it, and facetting the surface for its mesh must end.  The
    // loops run straight between their corners, round the whole plane.
    auto polyline = [](Pts corners) {
        // The corners are captured by copy because the returned function outlives the parameter.
        return [corners](double t) {
            const double at = t * corners.size();
            // With four corners, t = 0.375 gives at = 1.5: halfway from corner 1 to corner 2. At t
            // = 1, at is 4, so k is held at 3 and f becomes 1, which ends the loop on corner 0 and
            // closes it.
            const size_t k = std::min(static_cast<size_t>(at), corners.size() - 1);
            const auto [x0, y0] = corners[k];
            const auto [x1, y1] = corners[(k + 1) % corners.size()];
            const double f = at - k;
            return std::make_pair(x0 + f * (x1 - x0), y0 + f * (y1 - y0));
        };
    };
    // The square of 1e155 is 1e310, already beyond the largest double (about 1.8e308), while the
    // coordinates and their differences stay finite even at 1e300.
    for (double s : {1e155, 1e300})
        for (bool clockwise : {false, true}) {
            Pts corners = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
            if (clockwise)
                corners = Pts(corners.rbegin(), corners.rend());
            CTestPlane plane(CTransf(), 1.0, 1.0);
            plane.SetTessellationMode(TESS_UNIFORM);
            plane.SetGrid(2, 2);
            CParamLoop loop(plane, polyline(corners), 1e-3);
            plane.GetTrimCurves().AddTail(&loop);
            Cells cells;
            EXPECT_EQ(facet_surface(plane, cells.list), 1) << s;
            plane.GetTrimCurves().RemoveAll();
            // Counter-clockwise round the plane keeps it all, clockwise cuts it all away.
            EXPECT_NEAR(-cells.Area(), clockwise ? 0.0 : 1.0, 1e-12) << s << (clockwise ? " clockwise" : "");
            // Asks the polygon directly, so a failure here separates a wrong orientation from a
            // fault in the clipping.
            EXPECT_EQ(MakePolygon(corners)->IsCounterClockwise(), clockwise ? 0 : 1) << s;
        }
}

TEST(Facetter, TrimmedRectangleIsCoveredOnceWithinTheLoop) {
    // A 10 x 10 grid over a plane [0, 4] x [0, 2], trimmed to an ellipse crossing many cells, and the
    // same with a hole: the cells cover the trim region exactly, each point once.
    struct Case {
        const char* name;
        bool hole;
    };
    for (const Case& c : {Case{"ellipse", false}, Case{"ellipse with a hole", true}}) {
        CTestPlane plane(CTransf(), 4.0, 2.0);
        plane.SetTessellationMode(TESS_UNIFORM);
        plane.SetGrid(10, 10);
        // The ellipse reaches from 0.3 to 3.7 in u and from 0.2 to 1.8 in v, so it stays inside
        // the plane and cells outside it must disappear.
        CParamLoop outer(
            plane,
            [](double t) {
                return std::make_pair(2.0 + 1.7 * std::cos(2 * kPi * t), 1.0 + 0.8 * std::sin(2 * kPi * t));
            },
            1e-3);
        CParamLoop inner(plane, CircleLoop(2.1, 0.9, 0.35, true), 1e-3);
        plane.GetTrimCurves().AddTail(&outer);
        if (c.hole)
            plane.GetTrimCurves().AddTail(&inner);
        CObList trims;
        // Gathered separately to give the test its own copy of the trim region, made of the same
        // chords, to measure the cells against.
        collect_trim_polygons(plane, trims);
        Cells cells;
        facet_surface(plane, cells.list);
        plane.GetTrimCurves().RemoveAll();

        double trimArea = 0.0;
        // Parallel coordinate arrays, one pair for each loop in the order the curves were added:
        // index 0 is the ellipse, index 1 the hole.
        std::vector<std::vector<double>> xs, ys;
        for (POSITION pos = trims.GetHeadPosition(); pos;) {
            const auto* t = static_cast<const CClipPolygon*>(trims.GetNext(pos));
            // The hole runs clockwise, so its negative area subtracts itself from the sum.
            trimArea += t->SignedArea();
            xs.emplace_back();
            ys.emplace_back();
            for (const auto& [u, v] : PointsOf(*t)) {
                xs.back().push_back(u);
                ys.back().push_back(v);
            }
        }
        free_clip_polygons(trims);
        EXPECT_NEAR(-cells.Area(), trimArea, 1e-10) << c.name;
        // The ellipse covers about 4.27, or 53 cells of 0.4 x 0.2, and about 48 with the hole, so
        // a count above 40 shows that the grid was kept and not merged into a few large polygons.
        EXPECT_GT(cells.Count(), 40) << c.name;

        // Membership over sample points: inside the outer loop and outside the hole means covered once.
        int wrong = 0;
        for (int i = 0; i < 120; ++i)
            for (int j = 0; j < 60; ++j) {
                // The offsets put no sample on a grid line: u is (i + 0.513) / 30 and v is (j +
                // 0.517) / 30, which never meet a multiple of 0.4 or 0.2. On a common edge the
                // answer would hang on how Contains treats boundaries.
                const double u = 4.0 * (i + 0.5 + 0.013) / 120, v = 2.0 * (j + 0.5 + 0.017) / 60;
                bool inside =
                    point_in_polygon(static_cast<int>(xs[0].size()), xs[0].data(), ys[0].data(), u, v);
                if (c.hole)
                    inside = inside && !point_in_polygon(static_cast<int>(xs[1].size()), xs[1].data(),
                                                         ys[1].data(), u, v);
                // Counts the cells over the point: 0 inside the region is a gap, 2 an overlap. The
                // area check alone could miss an overlap made up for by a gap of the same size.
                int covered = 0;
                for (int k = 0; k < cells.Count(); ++k)
                    covered += cells.At(k).Contains(GmVec2{u, v, 1.0});
                wrong += covered != (inside ? 1 : 0);
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST(Facetter, CurvesThatEncloseNothingAreIgnored) {
    CTestPlane plane(CTransf(), 1.0, 1.0);
    plane.SetTessellationMode(TESS_UNIFORM);
    plane.SetGrid(2, 2);
    CParamLoop point(
        plane, [](double) { return std::make_pair(0.5, 0.5); }, 1e-3);
    // Runs along the diagonal from (0, 0) to (1, 1); its samples are collinear and enclose no
    // area.
    CParamLoop segment(
        plane, [](double t) { return std::make_pair(t, t); }, 1e-3);
    plane.GetTrimCurves().AddTail(&point);
    plane.GetTrimCurves().AddTail(&segment);
    CObList trims;
    collect_trim_polygons(plane, trims);
    EXPECT_TRUE(trims.IsEmpty());
    Cells cells;
    facet_surface(plane, cells.list);
    plane.GetTrimCurves().RemoveAll();
    // Ignoring the curves must leave the surface untrimmed, with its four whole cells, and not
    // trimmed away to nothing.
    EXPECT_EQ(cells.Count(), 4);
    EXPECT_DOUBLE_EQ(-cells.Area(), 1.0);
}

TEST(Facetter, HostileGridsAndRangesGiveNoCells) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        CInterval u, v;
        int nu, nv;
    };
    // The first grid asks for 1e18 cells, a number that does not fit a 32-bit int; the second for
    // 4 million, which could be counted but is still refused.
    const Case cases[] = {
        {"a billion intervals", CInterval(0, 1), CInterval(0, 1), 1000000000, 1000000000},
        {"more cells than a display needs", CInterval(0, 1), CInterval(0, 1), 2000, 2000},
        {"no intervals", CInterval(0, 1), CInterval(0, 1), 0, 5},
        {"negative intervals", CInterval(0, 1), CInterval(0, 1), -3, 5},
        {"an empty range", CInterval(), CInterval(0, 1), 2, 2},
        {"a range not a number", CInterval(nan, 1), CInterval(0, 1), 2, 2},
    };
    for (const Case& c : cases) {
        CPatch patch([](double u, double v) { return CPosition(u, v, 0.0); }, c.u, c.v);
        patch.m_u = c.u; // the ranges as given, not reordered
        patch.SetTessellationMode(TESS_UNIFORM);
        patch.SetGrid(c.nu, c.nv);
        Cells cells;
        // The call still reports 1: a grid that cannot be used gives an empty list, not a failure.
        EXPECT_EQ(facet_surface(patch, cells.list), 1) << c.name;
        EXPECT_EQ(cells.Count(), 0) << c.name;
    }
}

} // namespace
