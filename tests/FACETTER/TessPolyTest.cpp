// The tessellator wrapper: triangles of convex, concave and holed contours as vertex indices, whose
// areas add up to the polygon's; index lists past one block; contours that the tessellator must not
// see or cannot split.
#include "FACETTER/TessPoly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

// Feeds small polygons in the xy plane through a CTessPoly and judges the index triples that come
// back by their count, their values and their area. Each contour pairs coordinate rows with ids;
// Tessellate hands both over in a fixed order of calls, and TrianglesArea turns the returned ids
// back into points. Ids must therefore be distinct across all contours of one polygon, so holes
// are numbered on from the outer contour.
constexpr double kPi = 3.14159265358979323846;

// Add keeps the two arrays in step: row i occupies coords[3 * i] to coords[3 * i + 2] and belongs
// to ids[i].
struct Contour {
    std::vector<double> coords; // x, y, z per row
    std::vector<int> ids;
    void Add(double x, double y, int id) {
        coords.insert(coords.end(), {x, y, 0.0});
        ids.push_back(id);
    }
};

// The signed shoelace area of a contour in the xy plane.
double ContourArea(const Contour& c) {
    // Positive for a counter-clockwise contour, negative for a clockwise one. The modulo below
    // closes the contour from its last row to its first.
    double sum = 0.0;
    const size_t n = c.ids.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        sum += c.coords[3 * i] * c.coords[3 * j + 1] - c.coords[3 * j] * c.coords[3 * i + 1];
    }
    return 0.5 * sum;
}

// Tessellates the contours as one polygon; the emitted indices.
std::vector<int> Tessellate(CTessPoly& tess, std::vector<Contour>& contours) {
    // Tests reuse one tessellator for several polygons, so the list starts afresh here and the
    // returned indices belong to this polygon alone.
    tess.ResetIndices();
    tess.BeginPolygon();
    for (Contour& c : contours)
        tess.AddContour(c.coords.data(), c.ids.data(), 0, static_cast<int>(c.ids.size()), kGluExterior);
    tess.EndPolygon();
    std::vector<int> out;
    tess.GetIndices(out);
    return out;
}

// The summed unsigned area of the index triples, with the points given by id.
double TrianglesArea(const std::vector<int>& idx, const std::vector<Contour>& contours) {
    // An id that no contour holds fails the test without stopping it, and the point keeps the
    // caller's zeros.
    auto point = [&](int id, double& x, double& y) {
        for (const Contour& c : contours)
            for (size_t i = 0; i < c.ids.size(); ++i)
                if (c.ids[i] == id) {
                    x = c.coords[3 * i];
                    y = c.coords[3 * i + 1];
                    return;
                }
        ADD_FAILURE() << "unknown index " << id;
    };
    double sum = 0.0;
    for (size_t k = 0; k + 2 < idx.size(); k += 3) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        point(idx[k], x0, y0);
        point(idx[k + 1], x1, y1);
        point(idx[k + 2], x2, y2);
        // The absolute value makes the result independent of triangle winding, so overlapping
        // triangles add up to more than the polygon's area instead of cancelling.
        sum += 0.5 * std::fabs((x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0));
    }
    return sum;
}

Contour Polygon(const std::vector<std::pair<double, double>>& pts, int firstId = 0) {
    Contour c;
    for (const auto& [x, y] : pts)
        c.Add(x, y, firstId++);
    return c;
}

Contour Circle(int n, double r, int firstId, bool clockwise) {
    Contour c;
    for (int i = 0; i < n; ++i) {
        // Negating the angle reverses the winding, which gives a hole a negative ContourArea.
        const double a = 2.0 * kPi * i / n * (clockwise ? -1.0 : 1.0);
        c.Add(r * std::cos(a), r * std::sin(a), firstId + i);
    }
    return c;
}

TEST(TessPoly, SimpleContoursGiveTrianglesCoveringTheirArea) {
    struct Case {
        const char* name;
        std::vector<Contour> contours;
        size_t triangles;
        double area;
    };
    // A contour of n vertices gives n - 2 triangles, so the comb's 12 give 10. A hole adds its
    // vertex count plus 2: 4 - 2 + 4 + 2 = 8. The comb's area is 5 * 3 less two notches of 1 * 2,
    // which is 11.
    std::vector<Case> cases = {
        {"convex quadrilateral", {Polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}})}, 2, 2.0},
        {"clockwise quadrilateral", {Polygon({{0, 0}, {0, 1}, {2, 1}, {2, 0}})}, 2, 2.0},
        {"concave L", {Polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})}, 4, 3.0},
        {"concave comb",
         {Polygon({{0, 0},
                   {5, 0},
                   {5, 3},
                   {4, 3},
                   {4, 1},
                   {3, 1},
                   {3, 3},
                   {2, 3},
                   {2, 1},
                   {1, 1},
                   {1, 3},
                   {0, 3}})},
         10,
         11.0},
        {"square with a square hole",
         {Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), Polygon({{1, 1}, {1, 3}, {3, 3}, {3, 1}}, 4)},
         8,
         12.0},
    };
    CTessPoly tess;
    ASSERT_TRUE(tess.IsValid());
    for (Case& c : cases) {
        const std::vector<int> idx = Tessellate(tess, c.contours);
        EXPECT_EQ(idx.size(), 3 * c.triangles) << c.name;
        EXPECT_NEAR(TrianglesArea(idx, c.contours), c.area, 1e-12) << c.name;
        // Checks the table's own area: the clockwise hole counts negative, 16 - 4 = 12. The
        // clockwise quadrilateral sums to -2, hence the absolute value.
        double polygonArea = 0.0;
        for (const Contour& k : c.contours)
            polygonArea += ContourArea(k);
        EXPECT_NEAR(std::fabs(polygonArea), c.area, 1e-12) << c.name;
    }
}

TEST(TessPoly, QuadrilateralIndicesAreItsOwnVertices) {
    // Ids starting at 40 tell the caller's ids apart from plain row numbers 0 to 3.
    std::vector<Contour> quad = {Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 40)};
    CTessPoly tess;
    const std::vector<int> idx = Tessellate(tess, quad);
    ASSERT_EQ(idx.size(), 6u);
    const std::set<int> distinct(idx.begin(), idx.end());
    EXPECT_EQ(distinct, (std::set<int>{40, 41, 42, 43}));
}

TEST(TessPoly, LongContoursGrowTheIndexListWithoutLosingIndices) {
    // 600 vertices: 598 triangles, 1794 indices, well past the first block of 1024.
    std::vector<Contour> ring = {Circle(600, 1.0, 0, false)};
    CTessPoly tess;
    const std::vector<int> idx = Tessellate(tess, ring);
    EXPECT_EQ(idx.size(), 3u * 598u);
    EXPECT_NEAR(TrianglesArea(idx, ring), ContourArea(ring[0]), 1e-9);

    // A holed disc: the hole's area is left out.
    std::vector<Contour> annulus = {Circle(400, 2.0, 0, false), Circle(300, 1.0, 400, true)};
    const std::vector<int> holed = Tessellate(tess, annulus);
    EXPECT_NEAR(TrianglesArea(holed, annulus), ContourArea(annulus[0]) + ContourArea(annulus[1]), 1e-9);
}

TEST(TessPoly, EachTessellatorKeepsItsOwnIndices) {
    std::vector<Contour> quad = {Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}})};
    auto first = std::make_unique<CTessPoly>();
    CTessPoly second;
    Tessellate(*first, quad);
    // Destroying a tessellator that has already been used must not disturb the other one.
    first.reset();
    EXPECT_EQ(Tessellate(second, quad).size(), 6u);
}

TEST(TessPoly, RowsThatAreNotFiniteAreLeftOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Contour c = Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // With these two rows skipped, the unit square with ids 0 to 3 remains, hence two triangles
    // and no index of 4 or more.
    c.Add(nan, 0.5, 4);
    c.Add(0.5, inf, 5);
    std::vector<Contour> contours = {c};
    CTessPoly tess;
    const std::vector<int> idx = Tessellate(tess, contours);
    EXPECT_EQ(idx.size(), 6u);
    for (int i : idx)
        EXPECT_LT(i, 4);
}

TEST(TessPoly, SelfIntersectingContourGivesNoTriangles) {
    // The edges (0,0)-(1,1) and (1,0)-(0,1) cross at (0.5, 0.5), a point that has no id to return.
    std::vector<Contour> bowtie = {Polygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}})};
    CTessPoly tess;
    EXPECT_TRUE(Tessellate(tess, bowtie).empty());
    // The tessellator is usable again afterwards.
    std::vector<Contour> quad = {Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}})};
    EXPECT_EQ(Tessellate(tess, quad).size(), 6u);
}

} // namespace
