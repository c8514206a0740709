// Polygon tests: a table of points for a square and a concave outline in all three variants, the
// orientation against a shoelace area on random polygons, and screen outlines whose 32-bit products
// would overflow.
#include "foundation/PolygonTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct ScreenPoint {
    int x, y;
};

struct Outline {
    std::vector<int> xs, ys;
};

// The three variants must agree on integer input.
int Inside(const Outline& o, int x, int y) {
    const int n = static_cast<int>(o.xs.size());
    std::vector<double> dx(o.xs.begin(), o.xs.end()), dy(o.ys.begin(), o.ys.end());
    std::vector<ScreenPoint> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back({o.xs[i], o.ys[i]});
    const int real = point_in_polygon(n, dx.data(), dy.data(), x, y);
    EXPECT_EQ(point_in_polygon_int(n, o.xs.data(), o.ys.data(), x, y), real) << x << ", " << y;
    EXPECT_EQ(point_in_polygon_pts(n, pts.data(), x, y), real) << x << ", " << y;
    return real;
}

TEST(PolygonTests, UnitSquare) {
    const double xs[] = {0, 1, 1, 0}, ys[] = {0, 0, 1, 1};
    const struct Case {
        double x, y;
        int inside;
    } cases[] = {
        {0.5, 0.5, 1}, {1.5, 0.5, 0}, {0.0, 0.5, 1}, {1.0, 0.5, 0}, {0.5, 0.0, 1}, {0.5, 1.0, 0},
        {-0.1, 0.5, 0}, {0.5, -1e-12, 0}, {0.999999, 0.999999, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(point_in_polygon(4, xs, ys, c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(point_in_polygon(2, xs, ys, 0.5, 0.0), 0);
    EXPECT_EQ(point_in_polygon(1, xs, ys, 0.0, 0.0), 0);
    EXPECT_EQ(point_in_polygon(0, xs, ys, 0.0, 0.0), 0);
}

TEST(PolygonTests, ConcaveOutlineInEveryVariant) {
    // A U shape: the notch between x = 4 and 6 above y = 3 is outside.
    const Outline u = {{0, 10, 10, 6, 6, 4, 4, 0}, {0, 0, 10, 10, 3, 3, 10, 10}};
    const struct Case {
        int x, y, inside;
    } cases[] = {
        {2, 5, 1}, {8, 5, 1}, {5, 5, 0}, {5, 2, 1}, {5, 3, 0}, {4, 5, 0}, {3, 5, 1},
        {6, 5, 1}, {0, 9, 1}, {10, 9, 0}, {5, 0, 1}, {5, 10, 0}, {-1, 5, 0}, {11, 5, 0}, {2, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Inside(u, c.x, c.y), c.inside) << c.x << ", " << c.y;
    // A slanted edge, where the integer crossing is truncated: the triangle (0,0), (7,0), (0,7).
    const Outline t = {{0, 7, 0}, {0, 0, 7}};
    for (int y = 0; y < 7; ++y)
        for (int x = -1; x <= 8; ++x)
            EXPECT_EQ(Inside(t, x, y), x >= 0 && x + y < 7 ? 1 : 0) << x << ", " << y;
}

TEST(PolygonTests, LargeScreenOutlinesNeedWideProducts) {
    // A diamond |x| + |y| < 2e9: differences of 4e9 and products near 1.6e19 overflow 32 and even
    // 64 bits.
    const int r = 2000000000;
    const Outline d = {{0, r, 0, -r}, {-r, 0, r, 0}};
    const struct Case {
        int x, y, inside;
    } cases[] = {
        {0, 0, 1}, {r - 4, 3, 1}, {r - 3, 3, 0}, {-(r - 3), 3, 1}, {-(r - 2), 3, 0},
        {r - 1, 0, 1}, {0, r - 1, 1}, {0, -r, 0}, {0, -r + 1, 1}, {5, -(r - 4), 0}, {5, -(r - 6), 1}, {-r, 0, 1},
        {1000000000, 999999999, 1}, {1000000000, 1000000000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Inside(d, c.x, c.y), c.inside) << c.x << ", " << c.y;
}

// Twice the signed area by the shoelace formula.
double Shoelace(const std::vector<double>& xs, const std::vector<double>& ys) {
    double s = 0;
    const std::size_t n = xs.size();
    for (std::size_t i = 0; i < n; ++i)
        s += xs[i] * ys[(i + 1) % n] - xs[(i + 1) % n] * ys[i];
    return s;
}

TEST(PolygonTests, OrientationAgreesWithTheShoelaceArea) {
    const double sx[] = {0, 1, 1, 0}, sy[] = {0, 0, 1, 1};
    EXPECT_EQ(polygon_is_clockwise(4, sx, sy), 0);
    const double cx[] = {0, 0, 1, 1}, cy[] = {0, 1, 1, 0};
    EXPECT_EQ(polygon_is_clockwise(4, cx, cy), 1);
    const double lx[] = {0, 1, 2}, ly[] = {0, 1, 2};
    EXPECT_EQ(polygon_is_clockwise(3, lx, ly), 1);
    EXPECT_EQ(polygon_is_clockwise(2, sx, sy), 1);

    // Random star-shaped polygons around a random centre, in both senses; inside tests against
    // the angle sum of the winding number.
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        const int n = 3 + trial % 20;
        std::vector<double> angles(n);
        for (double& a : angles)
            a = uniform(rng) * 2 * M_PI;
        std::sort(angles.begin(), angles.end());
        if (trial % 2)
            std::reverse(angles.begin(), angles.end());
        const double ox = uniform(rng) * 100 - 50, oy = uniform(rng) * 100 - 50;
        std::vector<double> xs, ys;
        for (double a : angles) {
            const double radius = 1 + 9 * uniform(rng);
            xs.push_back(ox + radius * std::cos(a));
            ys.push_back(oy + radius * std::sin(a));
        }
        const double area = Shoelace(xs, ys);
        EXPECT_EQ(polygon_is_clockwise(n, xs.data(), ys.data()), area > 0 ? 0 : 1) << "trial " << trial;
        for (int k = 0; k < 20; ++k) {
            const double px = ox + 20 * uniform(rng) - 10, py = oy + 20 * uniform(rng) - 10;
            double winding = 0;
            for (int i = 0; i < n; ++i) {
                const int j = (i + 1) % n;
                winding += std::atan2((xs[i] - px) * (ys[j] - py) - (ys[i] - py) * (xs[j] - px),
                                      (xs[i] - px) * (xs[j] - px) + (ys[i] - py) * (ys[j] - py));
            }
            const int expected = std::fabs(winding) > M_PI ? 1 : 0;
            EXPECT_EQ(point_in_polygon(n, xs.data(), ys.data(), px, py), expected) << "trial " << trial;
        }
    }
}

} // namespace
