// The polygon boolean: overlapping, nested, disjoint, touching and edge-sharing polygons, concave
// ones, and degenerate or hostile input, checked against analytic areas and against an independent
// point-membership oracle; the segment intersection, the classification of shared edges and the
// small angle and merge rules.
#include "FACETTER/CLIP/NCLIP.h"

#include "ClipFixtures.h"
#include "foundation/PolygonTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {
using namespace varlix_test;

constexpr double kPi = 3.14159265358979323846;

// Whether (x, y) lies inside the polygon, by the foundation's even-odd test.
bool Inside(const CClipPolygon& p, double x, double y) {
    // The even-odd test takes parallel coordinate arrays, so the linked list is copied in order.
    // The list ends at a null next; the closing edge is not stored as a repeated vertex.
    std::vector<double> xs, ys;
    for (const CClipVertex* v = p.First(); v; v = v->next) {
        xs.push_back(v->x);
        ys.push_back(v->y);
    }
    return point_in_polygon(static_cast<int>(xs.size()), xs.data(), ys.data(), x, y) != 0;
}

// Counts the covering polygons instead of stopping at the first, so two result pieces that overlap
// give 2 and fail the comparison with 1 in ExpectMembership.
int InsideCount(const CClipPolygonArray& a, double x, double y) {
    int n = 0;
    for (int i = 0; i < a.GetCount(); ++i)
        n += Inside(*a.GetAt(i), x, y);
    return n;
}

// Over a grid of sample points offset off every boundary of the cases: each result array covers
// exactly its part of the plane, once.
void ExpectMembership(const CClipPolygon& a, const CClipPolygon& b, const BooleanResult& r,
                      const char* name) {
    // Mismatches are totalled and checked once per case, since 97 * 89 samples against three
    // arrays make 25899 comparisons.
    int wrong = 0;
    for (int i = 0; i < 97; ++i)
        for (int j = 0; j < 89; ++j) {
            // The samples span -1 to 5, which takes in the coordinates of the boolean table. The
            // irrational shift keeps them off round values such as 0.5 or 1, where the even-odd
            // test could fall either way; the first x is about -0.968.
            const double x = -1.0 + 6.0 * (i + 0.5 + 0.01 * std::sqrt(2.0)) / 97;
            const double y = -1.0 + 6.0 * (j + 0.5 + 0.01 * std::sqrt(3.0)) / 89;
            const bool inA = Inside(a, x, y), inB = Inside(b, x, y);
            wrong += InsideCount(r.common, x, y) != (inA && inB ? 1 : 0);
            wrong += InsideCount(r.aOut, x, y) != (inA && !inB ? 1 : 0);
            wrong += InsideCount(r.bOut, x, y) != (inB && !inA ? 1 : 0);
        }
    EXPECT_EQ(wrong, 0) << name;
}

void ExpectClockwise(const CClipPolygonArray& a, const char* name) {
    // The comparison is strict, so a sliver of zero area fails as well as a counterclockwise
    // result. An empty array passes, which is why the counts are checked separately.
    for (int i = 0; i < a.GetCount(); ++i)
        EXPECT_LT(a.GetAt(i)->SignedArea(), 0.0) << name << " result " << i;
}

Pts Reversed(Pts p) {
    return Pts(p.rbegin(), p.rend());
}

TEST(Nclip, BooleanCasesMatchAreasAndMembership) {
    // A negative nAOut skips both outside counts, and a negative aOut skips all three areas. The
    // hexagon row uses this: its exact areas are not tabulated, but the sum, orientation and
    // membership checks still apply to it.
    struct Case {
        const char* name;
        Pts a, b;
        int nAOut, nBOut, nCommon;
        double aOut, bOut, common; // areas, positive
    };
    // The U has area 9 - 2 = 7. The bar laid across it has area 4 * 0.5 = 2 and covers 0.5 of each
    // arm, so 1 is common, 6 is left of A and 1 of B. A falls into its base and two arm tips, B
    // into two ends and the middle.
    const Pts uShape = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    // Where one square lies inside the other, the outer remainder counts as 2 polygons: the ring
    // of area 16 - 1 = 15 is cut into two outlines because a single one cannot describe a hole.
    const Case cases[] = {
        {"squares offset by half", Square(0, 0, 1), Square(0.5, 0.5, 1), 1, 1, 1, 0.75, 0.75, 0.25},
        {"clockwise input", Reversed(Square(0, 0, 1)), Reversed(Square(0.5, 0.5, 1)), 1, 1, 1, 0.75, 0.75,
         0.25},
        {"B inside A", Square(0, 0, 4), Square(1, 1, 1), 2, 0, 1, 15, 0, 1},
        {"A inside B", Square(1, 1, 1), Square(0, 0, 4), 0, 2, 1, 0, 15, 1},
        {"disjoint", Square(0, 0, 1), Square(3, 3, 1), 1, 1, 0, 1, 1, 0},
        {"sharing a whole edge", Square(0, 0, 1), Square(1, 0, 1), 1, 1, 0, 1, 1, 0},
        {"sharing part of an edge", Square(0, 0, 1), Square(1, 0.5, 1), 1, 1, 0, 1, 1, 0},
        {"touching at a corner", Square(0, 0, 1), Square(1, 1, 1), 1, 1, 0, 1, 1, 0},
        {"identical", Square(0, 0, 1), Square(0, 0, 1), 0, 0, 1, 0, 0, 1},
        {"nested at a corner", Square(0, 0, 2), Square(0, 0, 1), 1, 0, 1, 3, 0, 1},
        {"overlapping along an edge", Square(0, 0, 1), Square(0.5, 0, 1), 1, 1, 1, 0.5, 0.5, 0.5},
        {"a cross of two bars",
         {{0, 1}, {3, 1}, {3, 2}, {0, 2}},
         {{1, 0}, {2, 0}, {2, 3}, {1, 3}},
         2,
         2,
         1,
         2,
         2,
         1},
        {"a bar across both arms of a U",
         uShape,
         {{-0.5, 2}, {3.5, 2}, {3.5, 2.5}, {-0.5, 2.5}},
         3,
         3,
         2,
         7.0 - 1.0,
         2.0 - 1.0,
         1.0},
        {"rotated hexagon over a square", RegularPolygon(6, 1.3, 1.1, 1.0, 0.3), Square(0.5, 0.5, 1.5), -1,
         -1, 1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        auto a = MakePolygon(c.a);
        auto b = MakePolygon(c.b);
        BooleanResult r;
        ASSERT_EQ(nclip_boolean(*a, *b, r.aOut, r.bOut, r.common), 1) << c.name;
        if (c.nAOut >= 0) {
            EXPECT_EQ(r.aOut.GetCount(), c.nAOut) << c.name;
            EXPECT_EQ(r.bOut.GetCount(), c.nBOut) << c.name;
        }
        EXPECT_EQ(r.common.GetCount(), c.nCommon) << c.name;
        if (c.aOut >= 0) {
            // Result polygons run clockwise and so have negative signed areas; the minus sign
            // turns them into the positive areas of the table.
            EXPECT_NEAR(-TotalArea(r.aOut), c.aOut, 1e-12) << c.name;
            EXPECT_NEAR(-TotalArea(r.bOut), c.bOut, 1e-12) << c.name;
            EXPECT_NEAR(-TotalArea(r.common), c.common, 1e-12) << c.name;
        }
        // The three parts add up to the two polygons.
        const double areaA = std::fabs(a->SignedArea()), areaB = std::fabs(b->SignedArea());
        // The inputs may run either way round, hence the absolute areas. For the offset squares
        // this is 0.75 + 0.25 = 1. A piece lost or counted twice breaks the sum even in a row
        // without expected areas.
        EXPECT_NEAR(-TotalArea(r.aOut) - TotalArea(r.common), areaA, 1e-12) << c.name;
        EXPECT_NEAR(-TotalArea(r.bOut) - TotalArea(r.common), areaB, 1e-12) << c.name;
        ExpectClockwise(r.aOut, c.name);
        ExpectClockwise(r.bOut, c.name);
        ExpectClockwise(r.common, c.name);
        ExpectMembership(*a, *b, r, c.name);
        // The inputs stay as they were.
        EXPECT_EQ(PointsOf(*a), c.a) << c.name;
        EXPECT_EQ(PointsOf(*b), c.b) << c.name;
    }
}

TEST(Nclip, OffsetSquaresGiveHexagonsAndASquare) {
    auto a = MakePolygon(Square(0, 0, 1));
    auto b = MakePolygon(Square(0.5, 0.5, 1));
    BooleanResult r;
    nclip_boolean(*a, *b, r.aOut, r.bOut, r.common);
    // The counts come first because GetAt(0) needs a polygon to be there. The common square has
    // two crossings, (1, 0.5) and (0.5, 1), and two original corners. Each remainder trades one
    // corner for two crossings and an inner corner: 4 - 1 + 3 = 6.
    ASSERT_EQ(r.common.GetCount(), 1);
    EXPECT_EQ(r.common.GetAt(0)->VertexCount(), 4);
    EXPECT_EQ(r.aOut.GetAt(0)->VertexCount(), 6);
    EXPECT_EQ(r.bOut.GetAt(0)->VertexCount(), 6);
    // The result polygons own their vertices.
    for (const CClipVertex* v = r.common.GetAt(0)->First(); v; v = v->next) {
        EXPECT_EQ(v->owner, r.common.GetAt(0));
        EXPECT_EQ(v->neighbour, nullptr);
    }
}

TEST(Nclip, HoleIsBridgedFromItsTopAndBottomVertices) {
    auto a = MakePolygon(Square(0, 0, 4));
    auto b = MakePolygon({{1, 1}, {3, 1.5}, {2, 3}});
    BooleanResult r;
    nclip_boolean(*a, *b, r.aOut, r.bOut, r.common);
    // A's remainder is a ring with a triangular hole. Two bridges from the hole to the outer
    // boundary cut it into two plain outlines, and each bridge end belongs to both halves.
    ASSERT_EQ(r.aOut.GetCount(), 2);
    // Each half holds B's top (2, 3) and bottom (1, 1) vertices and at least one corner of A.
    for (int i = 0; i < 2; ++i) {
        const Pts pts = PointsOf(*r.aOut.GetAt(i));
        // The search compares doubles exactly, so the bridge ends must reach the result with B's
        // own coordinates, not recomputed ones.
        EXPECT_NE(std::find(pts.begin(), pts.end(), std::make_pair(2.0, 3.0)), pts.end());
        EXPECT_NE(std::find(pts.begin(), pts.end(), std::make_pair(1.0, 1.0)), pts.end());
    }
    ExpectMembership(*a, *b, r, "hole");
}

TEST(Nclip, DegenerateInputEndsWithAResult) {
    struct Case {
        const char* name;
        Pts a, b;
    };
    const Case cases[] = {
        {"repeated vertices", {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}, Square(0.5, 0.5, 1)},
        {"zero area across a square", {{-1, 0.5}, {0.5, 0.5}, {2, 0.5}}, Square(0, 0, 1)},
        {"a single vertex inside", {{0.5, 0.5}}, Square(0, 0, 1)},
        {"two vertices", {{0.5, 0.5}, {3, 3}}, Square(0, 0, 1)},
        {"self-intersecting bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, Square(0.5, 0.5, 1)},
        {"all vertices at one point", {{1, 1}, {1, 1}, {1, 1}}, Square(0, 0, 2)},
    };
    // Only the status is checked here, since a bow tie or a single point has no clear expected
    // area. Finite input with at least one vertex must give 1, however degenerate its shape.
    for (const Case& c : cases) {
        auto a = MakePolygon(c.a);
        auto b = MakePolygon(c.b);
        BooleanResult r;
        EXPECT_EQ(nclip_boolean(*a, *b, r.aOut, r.bOut, r.common), 1) << c.name;
    }
    // Repeated vertices change nothing.
    auto clean = MakePolygon(Square(0, 0, 1));
    // The row is picked by index, so the repeated-vertices case must stay first in the table. It
    // is the unit square with (0, 0) and (1, 1) doubled and the start repeated at the end.
    auto repeated = MakePolygon(cases[0].a);
    auto b = MakePolygon(Square(0.5, 0.5, 1));
    BooleanResult r1, r2;
    nclip_boolean(*clean, *b, r1.aOut, r1.bOut, r1.common);
    nclip_boolean(*repeated, *b, r2.aOut, r2.bOut, r2.common);
    EXPECT_DOUBLE_EQ(TotalArea(r1.aOut), TotalArea(r2.aOut));
    EXPECT_DOUBLE_EQ(TotalArea(r1.common), TotalArea(r2.common));
}

TEST(Nclip, CoordinatesThatAreNotFiniteAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto square = MakePolygon(Square(0, 0, 1));
    auto withNan = MakePolygon({{0, 0}, {nan, 1}, {1, 1}});
    auto withInf = MakePolygon({{0, 0}, {1, inf}, {1, 1}});
    CClipPolygon empty;
    // An empty polygon is refused like one with a NaN or an infinity, whereas the test above has a
    // single vertex accepted. Each bad polygon is tried as A and as B, and a refusal must leave
    // all result arrays empty.
    const CClipPolygon* const bads[] = {withNan.get(), withInf.get(), &empty};
    for (const CClipPolygon* bad : bads) {
        BooleanResult r1, r2;
        EXPECT_EQ(nclip_boolean(*bad, *square, r1.aOut, r1.bOut, r1.common), 0);
        EXPECT_EQ(nclip_boolean(*square, *bad, r2.aOut, r2.bOut, r2.common), 0);
        EXPECT_EQ(r1.aOut.GetCount() + r1.bOut.GetCount() + r1.common.GetCount(), 0);
        EXPECT_EQ(r2.aOut.GetCount() + r2.bOut.GetCount() + r2.common.GetCount(), 0);
    }
}

// The summed signed area of the polygons with their coordinates divided by s.
double AreaScaledBy(const CClipPolygonArray& a, double s) {
    // The coordinates are divided before the area is taken. At s = 1e300 the area itself would be
    // about 1e600, beyond the range of a double, and at 1e-300 it would underflow to zero.
    double sum = 0.0;
    for (int i = 0; i < a.GetCount(); ++i) {
        Pts pts = PointsOf(*a.GetAt(i));
        for (auto& [x, y] : pts) {
            x /= s;
            y /= s;
        }
        sum += MakePolygon(pts)->SignedArea();
    }
    return sum;
}

Pts Scaled(Pts p, double s) {
    for (auto& [x, y] : p) {
        x *= s;
        y *= s;
    }
    return p;
}

TEST(Nclip, HugeAndTinyCoordinatesEndWithTheScaledResult) {
    // Cross products of coordinates of 1e155 and above overflow; the clip must still end, and give
    // the result of the same polygons at ordinary sizes.  (ctest's timeout guards the hang.)
    struct Case {
        const char* name;
        Pts a, b;
    };
    const Case cases[] = {
        {"squares offset by half", Square(0, 0, 1), Square(0.5, 0.5, 1)},
        {"a triangle inside touching an edge", {{0.5, 0}, {0.2, 0.5}, {0.8, 0.5}}, Square(0, 0, 1)},
        {"a rotated hexagon over a square", RegularPolygon(6, 1.3, 1.1, 1.0, 0.3), Square(0.5, 0.5, 1.5)},
        {"a 64-gon across a square", RegularPolygon(64, 1.0, 0.9, 0.7, 0.1), Square(0, 0, 1)},
        {"a square inside", Square(0, 0, 4), Square(1, 1, 1)},
    };
    // The clip at ordinary size supplies the expected areas, so the rows need no numbers of their
    // own.
    for (const Case& c : cases) {
        auto a = MakePolygon(c.a);
        auto b = MakePolygon(c.b);
        BooleanResult plain;
        ASSERT_EQ(nclip_boolean(*a, *b, plain.aOut, plain.bOut, plain.common), 1);
        // Products at 1e150 reach 1e300 and still fit in a double; from 1e155 on they overflow.
        // Scaling by 2^1000 changes only the exponents, so that step adds no rounding, unlike the
        // powers of ten.
        for (double s : {1e150, 1e155, 1e160, 1e200, 1e300, std::ldexp(1.0, 1000), 1e-300, 1e-320}) {
            auto ha = MakePolygon(Scaled(c.a, s));
            auto hb = MakePolygon(Scaled(c.b, s));
            BooleanResult r;
            ASSERT_EQ(nclip_boolean(*ha, *hb, r.aOut, r.bOut, r.common), 1) << c.name << " at " << s;
            // 1e-300 itself is still compared; 1e-320 is not, and has to return status 1 and no
            // more. It is only about 2000 times the smallest subnormal, too coarse for the
            // fractions in these shapes.
            if (s < 1e-300)
                continue; // subnormal: the polygons themselves lose their shape
            EXPECT_NEAR(AreaScaledBy(r.aOut, s), TotalArea(plain.aOut), 1e-9) << c.name << " at " << s;
            EXPECT_NEAR(AreaScaledBy(r.bOut, s), TotalArea(plain.bOut), 1e-9) << c.name << " at " << s;
            EXPECT_NEAR(AreaScaledBy(r.common, s), TotalArea(plain.common), 1e-9) << c.name << " at " << s;
        }
    }
    // The segment intersection itself, on coordinates whose cross products overflow, gives a point
    // that is a number, or none.
    for (double s : {1e155, 1e300}) {
        GmVec2 p1{}, p2{};
        // These are the two diagonals of a square of side s, which meet at (s/2, s/2). With s =
        // 1e155 the product s * s is already infinite, and dividing two such values would give
        // NaN.
        const int n = segment_intersect2({0, 0, 1}, {s, s, 1}, {0, s, 1}, {s, 0, 1}, &p1, &p2);
        EXPECT_TRUE(n == 0 || (std::isfinite(p1.x) && std::isfinite(p1.y))) << s;
    }
    // One polygon huge, the other at an ordinary size: a cell inside a huge triangle, and across the
    // edge of one.  The cell keeps products of normal size at the scale the clip works at.
    const Pts cell = Square(0, 0, 1);
    for (double s : {1e155, 1e200, 1e300}) {
        const Pts around = {{-s, -s}, {s, -s}, {0, s}};
        // 0.5 + 1e-300 rounds to 0.5, so this edge is the vertical line x = 0.5. The third vertex
        // lies far to the left, and the triangle therefore covers the left half of the cell.
        const Pts across = {{0.5, -s}, {0.5 + 1e-300, s}, {-s, 0.5}};
        for (const Pts* big : {&around, &across}) {
            auto a = MakePolygon(*big);
            auto b = MakePolygon(cell);
            BooleanResult r;
            EXPECT_EQ(nclip_boolean(*a, *b, r.aOut, r.bOut, r.common), 1) << s;
            // The cell lies within the one, and half of it within the other.
            const double within = big == &around ? 1.0 : 0.5;
            // The common part and B's remainder are measured because both are bounded by the cell.
            // The area of A's remainder is of the order of s * s and would overflow.
            EXPECT_NEAR(-TotalArea(r.common), within, 1e-12) << s;
            EXPECT_NEAR(-TotalArea(r.bOut), 1.0 - within, 1e-12) << s;
            ExpectClockwise(r.common, "huge");
        }
    }
}

TEST(Nclip, RandomTanglesEndWithoutHanging) {
    // Self-intersecting random polygons are outside what the boolean is for; it must still end.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(0.0, 4.0);
    for (int round = 0; round < 20; ++round) {
        Pts pa, pb;
        for (int i = 0; i < 40; ++i) {
            pa.emplace_back(d(rng), d(rng));
            pb.emplace_back(d(rng), d(rng));
        }
        auto a = MakePolygon(pa);
        auto b = MakePolygon(pb);
        BooleanResult r;
        EXPECT_EQ(nclip_boolean(*a, *b, r.aOut, r.bOut, r.common), 1);
    }
}

TEST(Nclip, SegmentIntersectionTable) {
    struct Case {
        const char* name;
        GmVec2 a1, a2, b1, b2;
        int result;
        GmVec2 p1, p2;
    };
    // The result is the number of points found. For an overlap the order matters: A from 0 to 2
    // and B from 1 to 3 give p1 at 2 and p2 at 1. The row that crosses beyond B has its lines meet
    // at (1, 0), but B starts at y = 1.
    const Case cases[] = {
        {"crossing", {0, 0, 1}, {2, 0, 1}, {1, -1, 1}, {1, 1, 1}, 1, {1, 0, 1}, {}},
        {"collinear overlap", {0, 0, 1}, {2, 0, 1}, {1, 0, 1}, {3, 0, 1}, 2, {2, 0, 1}, {1, 0, 1}},
        {"B within A on one line", {0, 0, 1}, {4, 0, 1}, {1, 0, 1}, {2, 0, 1}, 2, {2, 0, 1}, {1, 0, 1}},
        {"collinear, touching at one end",
         {0, 0, 1},
         {1, 0, 1},
         {1, 0, 1},
         {2, 0, 1},
         1,
         {1, 0, 1},
         {1, 0, 1}},
        {"collinear, apart", {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, 0, {}, {}},
        {"rejected on x", {0, 0, 1}, {2, 0, 1}, {3, -1, 1}, {3, 1, 1}, 0, {}, {}},
        {"parallel lines", {0, 0, 1}, {2, 0, 1}, {0, 1, 1}, {2, 1, 1}, 0, {}, {}},
        {"lines cross beyond B", {0, 0, 1}, {2, 0, 1}, {1, 1, 1}, {1, 2, 1}, 0, {}, {}},
        {"shared end point", {0, 0, 1}, {1, 1, 1}, {1, 1, 1}, {2, 0, 1}, 1, {1, 1, 1}, {}},
        {"T on B's end", {0, 0, 1}, {2, 0, 1}, {1, 0, 1}, {1, 1, 1}, 1, {1, 0, 1}, {}},
    };
    for (const Case& c : cases) {
        // The value -9 occurs in no expected point, so a call that reports a point without writing
        // it fails the comparison. Points beyond the returned count are not looked at, and w is
        // not compared.
        GmVec2 p1{-9, -9, 0}, p2{-9, -9, 0};
        const int n = segment_intersect2(c.a1, c.a2, c.b1, c.b2, &p1, &p2);
        EXPECT_EQ(n, c.result) << c.name;
        if (n >= 1) {
            EXPECT_DOUBLE_EQ(p1.x, c.p1.x) << c.name;
            EXPECT_DOUBLE_EQ(p1.y, c.p1.y) << c.name;
        }
        if (n == 2) {
            EXPECT_DOUBLE_EQ(p2.x, c.p2.x) << c.name;
            EXPECT_DOUBLE_EQ(p2.y, c.p2.y) << c.name;
        }
    }
}

TEST(Nclip, CrossingsNearAnEndAreMovedOntoIt) {
    // The lines cross 1e-12 (relative) short of A's end.
    GmVec2 p1, p2;
    // The check is exact equality: 1 - 1e-12 is a different double from 1, so the crossing has to
    // take over the end point itself, not merely come close.
    ASSERT_EQ(segment_intersect2({0, 0, 1}, {1, 0, 1}, {1 - 1e-12, -1, 1}, {1 - 1e-12, 1, 1}, &p1, &p2), 1);
    EXPECT_EQ(p1.x, 1.0);
    EXPECT_EQ(p1.y, 0.0);
    // ... and 1e-12 from B's start.
    ASSERT_EQ(segment_intersect2({-1, 1e-12, 1}, {1, 1e-12, 1}, {0, 0, 1}, {0, 5, 1}, &p1, &p2), 1);
    EXPECT_EQ(p1.x, 0.0);
    EXPECT_EQ(p1.y, 0.0);
}

TEST(Nclip, MidpointSearchFindsTheCrossing) {
    GmVec2 out;
    segment_midpoint_search({0, 0, 1}, {1, 1, 1}, {0, 1, 1}, {1, 0, 1}, &out);
    EXPECT_NEAR(out.x, 0.5, 1e-15);
    EXPECT_NEAR(out.y, 0.5, 1e-15);
    // Coordinates that are not numbers end the bisection too.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so a loop that waits for its interval to become small could
    // run on for good. Returning at all is what is tested; the value in out is left unchecked.
    segment_midpoint_search({0, 0, 1}, {nan, 1, 1}, {0, 1, 1}, {1, 0, 1}, &out);
}

TEST(Nclip, SharedEdgePiecesAreClassedOnTheBoundary) {
    // Square runs counterclockwise, so both polygons are reversed to run clockwise here.
    auto s = MakePolygon(Reversed(Square(0, 0, 1)));
    auto t = MakePolygon(Reversed(Square(1, 0.5, 1)));
    // Insertion has to come before classification. It splits S's right edge at T's corner (1,
    // 0.5); unsplit, that edge would be partly shared and partly outside, and no single flag could
    // describe it.
    ASSERT_GT(nclip_insert_intersections(*s, *t), 0);
    nclip_classify(*s, *t);
    nclip_classify(*t, *s);
    // S's right edge runs (1,1) -> (1,0.5) -> (1,0): its upper piece lies on T's left edge.
    int onBoundary = 0;
    for (const CClipVertex* v = s->First(); v; v = v->next) {
        const CClipVertex* w = s->Next(v);
        // A vertex's flag describes the edge from it to the following vertex, and Next wraps from
        // the last to the first. From (1, 1) to (1, 0.5) the lower y is 0.5, so the piece is
        // shared; from (1, 0.5) to (1, 0) it is 0, so it is not.
        const bool shared = v->x == 1 && w->x == 1 && std::min(v->y, w->y) >= 0.5;
        EXPECT_EQ(v->flag == CLIP_ON_BOUNDARY, shared) << v->x << "," << v->y;
        onBoundary += shared;
        if (!shared) {
            EXPECT_EQ(v->flag, CLIP_OUTSIDE) << v->x << "," << v->y;
        }
    }
    // Without this count the loop could pass with no shared piece at all, for instance if the
    // split at (1, 0.5) were absent.
    EXPECT_EQ(onBoundary, 1);
}

TEST(Nclip, SmallRules) {
    struct Merge {
        int state, value, result;
    };
    // The pairs behave like a bitwise OR: 0 changes nothing, 1 and 2 together give 3 in either
    // order, and 3 stays 3 whatever is merged into it.
    const Merge merges[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 2, 3}, {2, 1, 3},
                            {1, 1, 1}, {2, 0, 2}, {3, 1, 3}, {3, 0, 3}, {0, 3, 3}};
    for (const Merge& m : merges)
        EXPECT_EQ(nclip_merge_flag(m.state, m.value), m.result) << m.state << " " << m.value;

    // The angle is measured counterclockwise about the middle point, from the first point to the
    // last. The opposite turn comes to -pi/2 and is raised by a full turn of 6.283185308. That
    // constant differs from 2 * kPi by about 8e-10, too much for EXPECT_DOUBLE_EQ, so the expected
    // value has to use it too.
    EXPECT_DOUBLE_EQ(edge_turn_angle({1, 0, 1}, {0, 0, 1}, {0, 1, 1}), kPi / 2);
    EXPECT_DOUBLE_EQ(edge_turn_angle({0, 1, 1}, {0, 0, 1}, {1, 0, 1}), 6.283185308 - kPi / 2);
    // Equal directions give exactly 0, not a full turn, and a vector of zero length has angle 0.
    EXPECT_EQ(edge_turn_angle({1, 0, 1}, {0, 0, 1}, {2, 0, 1}), 0.0);
    EXPECT_EQ(angle_of_vector({0, 0, 0}), 0.0);
    // The sign follows x, and y decides only when x is zero: (-3, 4) gives -5 although y is
    // positive, while (0, -2) gives -2.
    EXPECT_DOUBLE_EQ(v_signed_len2({3, 4, 0}), 5.0);
    EXPECT_DOUBLE_EQ(v_signed_len2({0, 2, 0}), 2.0);
    EXPECT_DOUBLE_EQ(v_signed_len2({0, -2, 0}), -2.0);
    EXPECT_DOUBLE_EQ(v_signed_len2({-3, 4, 0}), -5.0);
}

} // namespace
