// The polygon boolean against an independent reference, Boost.Geometry (header-only, used by the
// tests alone): a table of touching, shared-edge, nested and overlapping cases and a seeded random
// set of simple polygons with vertices snapped to coarse grids, where touching points, shared edges
// and coincident vertices are common.  The areas of the three results must agree to 1e-12, from
// whichever vertex either polygon starts.
#include "FACETTER/CLIP/NCLIP.h"

#include "ClipFixtures.h"

// Without this, Boost.Geometry rescales to an integer grid for its robustness, and its areas come
// out some 1e-8 off.
#define BOOST_GEOMETRY_NO_ROBUSTNESS
// Boost 1.74's geometry headers include a header of its own that it has since deprecated.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

namespace {
using namespace varlix_test;
namespace bg = boost::geometry;

using RefPoint = bg::model::d2::point_xy<double>;
using RefPolygon = bg::model::polygon<RefPoint>; // clockwise, closed
using RefMulti = bg::model::multi_polygon<RefPolygon>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kAreaTolerance = 1e-12;

RefPolygon ToReference(const Pts& pts) {
    RefPolygon p;
    for (const auto& [x, y] : pts)
        bg::append(p.outer(), RefPoint(x, y));
    bg::correct(p); // orientation and closing point
    return p;
}

template <class Op> double ReferenceArea(const RefPolygon& a, const RefPolygon& b, Op op) {
    RefMulti out;
    op(a, b, out);
    return bg::area(out);
}

struct Areas {
    double aOut, bOut, common;
};

Areas ReferenceAreas(const Pts& a, const Pts& b) {
    const RefPolygon ra = ToReference(a), rb = ToReference(b);
    return {ReferenceArea(ra, rb, [](auto& x, auto& y, auto& o) { bg::difference(x, y, o); }),
            ReferenceArea(rb, ra, [](auto& x, auto& y, auto& o) { bg::difference(x, y, o); }),
            ReferenceArea(ra, rb, [](auto& x, auto& y, auto& o) { bg::intersection(x, y, o); })};
}

std::string Describe(const Pts& a, const Pts& b) {
    std::ostringstream s;
    s.precision(17);
    for (const Pts* p : {&a, &b}) {
        s << (p == &a ? "A:" : " B:");
        for (const auto& [x, y] : *p)
            s << " (" << x << "," << y << ")";
    }
    return s.str();
}

// The clipper's three areas (its results run clockwise: negative signed areas).
Areas ClipperAreas(const Pts& a, const Pts& b, bool* clockwise) {
    auto pa = MakePolygon(a);
    auto pb = MakePolygon(b);
    BooleanResult r;
    r.status = nclip_boolean(*pa, *pb, r.aOut, r.bOut, r.common);
    *clockwise = r.status == 1;
    for (const CClipPolygonArray* arr : {&r.aOut, &r.bOut, &r.common})
        for (int i = 0; i < arr->GetCount(); ++i)
            *clockwise = *clockwise && arr->GetAt(i)->SignedArea() <= 0.0;
    return {-TotalArea(r.aOut), -TotalArea(r.bOut), -TotalArea(r.common)};
}

// Whether the clipper agrees with the reference; the first few disagreements are reported.
bool Agrees(const Pts& a, const Pts& b, const std::string& name, int* reported) {
    const Areas ref = ReferenceAreas(a, b);
    bool clockwise = false;
    const Areas got = ClipperAreas(a, b, &clockwise);
    const bool ok = clockwise && std::fabs(got.aOut - ref.aOut) <= kAreaTolerance &&
                    std::fabs(got.bOut - ref.bOut) <= kAreaTolerance &&
                    std::fabs(got.common - ref.common) <= kAreaTolerance;
    if (!ok && (*reported)++ < 5)
        ADD_FAILURE() << name << ": A outside B " << got.aOut << " (reference " << ref.aOut
                      << "), B outside A " << got.bOut << " (" << ref.bOut << "), common " << got.common
                      << " (" << ref.common << ")" << (clockwise ? "" : ", a result not clockwise") << "\n"
                      << Describe(a, b);
    return ok;
}

// Every cyclic start of a polygon's vertex list, both ways round.
std::vector<Pts> Starts(const Pts& p) {
    std::vector<Pts> out;
    for (int reverse = 0; reverse < 2; ++reverse)
        for (size_t k = 0; k < p.size(); ++k) {
            Pts q;
            for (size_t i = 0; i < p.size(); ++i)
                q.push_back(p[(k + i) % p.size()]);
            if (reverse)
                q = Pts(q.rbegin(), q.rend());
            out.push_back(q);
        }
    return out;
}

TEST(NclipReference, TableOfTouchingSharedAndNestedCases) {
    const Pts cell = Square(0, 0, 1);
    const Pts triangle = {{0.5, 0}, {0.2, 0.5}, {0.8, 0.5}};
    struct Case {
        const char* name;
        Pts a, b;
    };
    const Case cases[] = {
        {"triangle inside touching the bottom edge", triangle, cell},
        {"triangle touching a corner from inside", {{0, 0}, {0.5, 0.2}, {0.2, 0.5}}, cell},
        {"triangle touching two edges from inside", {{0.5, 0}, {0, 0.5}, {0.6, 0.6}}, cell},
        {"triangle outside touching an edge", {{0.5, 0}, {0.2, -0.5}, {0.8, -0.5}}, cell},
        {"triangle outside touching a corner", {{1, 1}, {2, 1.2}, {1.2, 2}}, cell},
        {"square inside sharing part of an edge", Square(0.25, 0, 0.5), cell},
        {"square inside sharing a corner", Square(0, 0, 0.5), cell},
        {"square outside sharing part of an edge", Square(0.25, -0.5, 0.5), cell},
        {"square outside sharing a whole edge", Square(0, 1, 1), cell},
        {"identical squares", cell, cell},
        {"squares offset by half", Square(0.5, 0.5, 1), cell},
        {"bar across the cell", {{-1, 0.25}, {2, 0.25}, {2, 0.75}, {-1, 0.75}}, cell},
        {"diamond through the edge middles", {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}, cell},
        {"diamond round the cell", {{0.5, -0.5}, {1.5, 0.5}, {0.5, 1.5}, {-0.5, 0.5}}, cell},
        {"hexagon inside touching at a vertex",
         {{0.5, 0}, {0.7, 0.2}, {0.7, 0.5}, {0.5, 0.7}, {0.3, 0.5}, {0.3, 0.2}},
         cell},
        {"64-gon hole of a grid cell", RegularPolygon(64, 0.3, 0.25, 0.2), Square(0, 0, 0.5)},
        {"64-gon touching the cell's edge", RegularPolygon(64, 0.3, 0.2, 0.2, -kPi / 2), Square(0, 0, 0.5)},
        {"dart inside with its tip on the edge", {{0.5, 0}, {0.7, 0.6}, {0.5, 0.4}, {0.3, 0.6}}, cell},
        {"narrow dart inside with its tip on the edge", {{0.5, 0}, {0.7, 0.6}, {0.5, 0.2}, {0.3, 0.6}}, cell},
    };
    int reported = 0, failures = 0, total = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(bg::is_valid(ToReference(c.a))) << c.name;
        // Every start vertex of A and of B, both ways round.
        for (const Pts& a : Starts(c.a))
            for (const Pts& b : Starts(c.b)) {
                ++total;
                failures += !Agrees(a, b, c.name, &reported);
                failures += !Agrees(b, a, std::string(c.name) + " (swapped)", &reported);
            }
    }
    EXPECT_EQ(failures, 0) << "of " << 2 * total;
}

// A simple polygon: a star about a centre in [lo, hi]^2, radii in [rlo, rhi] and angles at random,
// every vertex snapped to a grid; a snapped star that is no longer simple is left out.
struct StarShape {
    double lo, hi, rlo, rhi;
};

bool RandomStar(std::mt19937& rng, const StarShape& shape, double grid, int n, Pts* out) {
    std::uniform_real_distribution<double> centre(shape.lo, shape.hi), radius(shape.rlo, shape.rhi),
        jitter(0.0, 1.0);
    const double cx = centre(rng), cy = centre(rng);
    Pts p;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * kPi * (i + 0.8 * jitter(rng)) / n;
        const double r = radius(rng);
        const double x = std::round((cx + r * std::cos(t)) / grid) * grid;
        const double y = std::round((cy + r * std::sin(t)) / grid) * grid;
        if (!p.empty() && p.back() == std::make_pair(x, y))
            continue;
        p.emplace_back(x, y);
    }
    if (p.size() > 1 && p.front() == p.back())
        p.pop_back();
    if (p.size() < 3)
        return false;
    RefPolygon r = ToReference(p);
    if (!bg::is_valid(r) || bg::area(r) == 0.0)
        return false;
    *out = p;
    return true;
}

// A rectangle of grid lines, as the facetter's cells are.
Pts RandomCell(std::mt19937& rng, double grid) {
    std::uniform_int_distribution<int> corner(0, static_cast<int>(2.0 / grid)),
        size(1, static_cast<int>(1.0 / grid));
    const double x = corner(rng) * grid, y = corner(rng) * grid;
    const double w = size(rng) * grid, h = size(rng) * grid;
    return {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
}

TEST(NclipReference, SeededRandomSnappedPolygons) {
    // Stars across cells of a grid and across other stars, and small stars within the unit cell that
    // the snapping puts on its edges and corners.
    const StarShape across{0.0, 2.0, 0.1, 1.2}, within{0.3, 0.7, 0.05, 0.5};
    const Pts unitCell = Square(0, 0, 1);
    std::mt19937 rng(20261219);
    const double grids[] = {0.0625, 0.125, 0.25, 0.5};
    std::uniform_int_distribution<int> vertices(3, 9);
    int reported = 0, failures = 0, total = 0;
    for (int round = 0; round < 12000; ++round) {
        const double grid = grids[round % 4];
        const int kind = (round / 4) % 3;
        Pts a, b;
        if (!RandomStar(rng, kind == 2 ? within : across, grid, vertices(rng), &a))
            continue;
        if (kind == 0)
            b = RandomCell(rng, grid);
        else if (kind == 2)
            b = unitCell;
        else if (!RandomStar(rng, across, grid, vertices(rng), &b))
            continue;
        ++total;
        failures += !Agrees(a, b, "random " + std::to_string(round), &reported);
    }
    EXPECT_GT(total, 8000);
    EXPECT_EQ(failures, 0) << "of " << total;
}

TEST(NclipReference, UnsnappedRandomPolygons) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> vertices(3, 12);
    int reported = 0, failures = 0, total = 0;
    for (int round = 0; round < 2000; ++round) {
        Pts a, b;
        const StarShape across{0.0, 2.0, 0.1, 1.2};
        if (!RandomStar(rng, across, 1e-9, vertices(rng), &a) ||
            !RandomStar(rng, across, 1e-9, vertices(rng), &b))
            continue;
        ++total;
        failures += !Agrees(a, b, "unsnapped " + std::to_string(round), &reported);
    }
    EXPECT_GT(total, 1500);
    EXPECT_EQ(failures, 0) << "of " << total;
}

} // namespace
