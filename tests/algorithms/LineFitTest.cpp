// Line fits: reference lines with known least-squares optima (in any direction, far from the origin,
// through, next to and high above the origin), the unsigned deviations and parameter range, the
// frame's axes, the statuses of coincident and non-finite points; and the cloud fit's segment, its
// placement and deviation cloud, with unflagged points, and what it leaves on failure.
#include "algorithms/LineFit.h"

#include "FitReference.h"
#include "algorithms/FitState.h"
#include "foundation/DevCloud.h"
#include "foundation/Matrix.h"
#include "foundation/PntCloud.h"
#include "geometry/Line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace fitref;

RealVector View(std::vector<double>& v) {
    return RealVector(v.data(), 1, static_cast<int>(v.size()));
}

struct Frame {
    Vec3 x, y, z;
};

Frame Axes(double a, double b, double c) {
    const CMatrix r(a, b, c);
    auto col = [&](int j) { return Vec3{r.Element(0, j), r.Element(1, j), r.Element(2, j)}; };
    return {col(0), col(1), col(2)};
}

struct LineResult {
    double a = 0, b = 0, c = 0, d = 0;
    std::vector<double> fx, fy, fz, dx, dy, dz, dev;
    double max = 0, min = 0, tmin = 0, tmax = 0;
};

// Fits the points and runs the deviations; the statuses must be 0.
LineResult FitAndDeviate(LinePoints& p) {
    const int n = static_cast<int>(p.x.size());
    LineResult r;
    EXPECT_EQ(fit_line_xyz(n, View(p.x), View(p.y), View(p.z), r.a, r.b, r.c, r.d), kFitDone);
    for (auto* v : {&r.fx, &r.fy, &r.fz, &r.dx, &r.dy, &r.dz, &r.dev})
        v->assign(n, 0.0);
    EXPECT_EQ(line_deviations(r.a, r.b, r.c, r.d, n, View(p.x), View(p.y), View(p.z), View(r.fx), View(r.fy),
                              View(r.fz), View(r.dx), View(r.dy), View(r.dz), View(r.dev), r.max, r.min,
                              r.tmin, r.tmax),
              kFitDone);
    return r;
}

TEST(LineFit, FindsTheKnownOptimum) {
    struct Case {
        const char* name;
        Vec3 point, direction;
        double from, to; // parameter range of the groups, along the unit direction from point
        double residual;
        double tolerance; // on positions and on the direction (times the length)
    };
    const Case cases[] = {
        {"oblique", {1, 2, 3}, {1, -2, 0.5}, -5, 7, 0.05, 1e-12},
        {"along z", {3, 4, 0}, {0, 0, 1}, 0, 10, 0.01, 1e-12},
        {"far from the origin", {1e5, -1e5, 2e5}, {0.3, 0.4, -1}, -20, 20, 0.02, 1e-9},
        {"through the origin", {0, 0, 0}, {1, 1, 1}, -3, 3, 0.01, 1e-12},
        {"a nanometre from the origin", {1e-9, -1e-9, 0}, {1, 1, 0}, -3, 3, 1e-4, 1e-14},
        {"small residuals", {-2, 5, 1}, {2, 1, -1}, 0, 1, 1e-6, 1e-13},
        // The perpendicular from the origin 1e-5 from the z axis: near the pole of the Euler angles.
        {"high above the origin, 1e-3 aside", {0, 1e-3, 100}, {1, 0, 0}, -5, 5, 1e-3, 1e-11},
        {"high above the origin, tilted", {1e-3, 0, 100}, {1, 0, -1e-5}, -5, 5, 1e-3, 1e-11},
        {"far below the origin, tilted", {2e-3, 1e-3, -1000}, {1, -1, 0.3e-5}, -50, 50, 1e-3, 1e-9},
        {"straight above the origin", {0, 0, 100}, {0, 1, 0}, -5, 5, 1e-3, 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> params;
        for (int k = 0; k < 7; ++k)
            params.push_back(c.from + (c.to - c.from) * k / 6.0);
        LinePoints p = OnLine(c.point, c.direction, params, c.residual);
        LineResult r = FitAndDeviate(p);
        const Frame f = Axes(r.a, r.b, r.c);
        const Vec3 u = Unit(c.direction);
        // Z along the line (its error times the points' length below the tolerance), X the unit
        // perpendicular towards the line, at distance d; the known point lies on the fitted line.
        EXPECT_LE(Length(Cross(f.z, u)) * (c.to - c.from), c.tolerance);
        const Vec3 p0 = r.d * f.x;
        const Vec3 off = (c.point - p0) - Dot(c.point - p0, f.z) * f.z;
        EXPECT_LE(Length(off), c.tolerance);
        EXPECT_NEAR(Dot(p0, f.z), 0.0, 1e-15 * (1 + r.d));
        EXPECT_NEAR(Dot(f.x, f.z), 0.0, 1e-15);
        EXPECT_NEAR(Length(f.x), 1.0, 1e-15);
        // The parameter range covers the groups' ends, whichever way the direction points.
        const double sign = Dot(f.z, u) > 0 ? 1.0 : -1.0;
        const double along = Dot(c.point - p0, f.z);
        EXPECT_NEAR(r.tmax - r.tmin, c.to - c.from, c.tolerance);
        EXPECT_NEAR(sign > 0 ? r.tmin : r.tmax, along + sign * c.from, c.tolerance);
        // Unsigned distances equal the residuals; the feet lie on the known line below the points.
        for (size_t i = 0; i < p.x.size(); ++i) {
            EXPECT_NEAR(r.dev[i], p.e[i], c.tolerance);
            const Vec3 q{p.x[i], p.y[i], p.z[i]}, foot{r.fx[i], r.fy[i], r.fz[i]},
                dir{r.dx[i], r.dy[i], r.dz[i]};
            const Vec3 miss = q - (foot + r.dev[i] * dir);
            EXPECT_LE(Length(miss), c.tolerance);
            EXPECT_NEAR(Length(dir), 1.0, 1e-12);
        }
        EXPECT_NEAR(r.max, *std::max_element(p.e.begin(), p.e.end()), c.tolerance);
        EXPECT_NEAR(r.min, *std::min_element(p.e.begin(), p.e.end()), c.tolerance);
        double x = 0, y = 0, z = 0;
        frame_point_3d(r.a, r.b, r.c, r.d, r.tmin, x, y, z);
        EXPECT_LE(Length(Vec3{x, y, z} - (p0 + r.tmin * f.z)), 1e-12 * (1 + r.d));
    }
}

TEST(LineFit, TwoPointsGiveTheirLineAndAPointOnItHasDirectionX) {
    std::vector<double> x = {1, 4, 2.5}, y = {2, 6, 4}, z = {-1, -1, -1};
    LinePoints p;
    p.x = x;
    p.y = y;
    p.z = z;
    // The first two alone.
    double a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(fit_line_xyz(2, View(x), View(y), View(z), a, b, c, d), kFitDone);
    const Frame f = Axes(a, b, c);
    EXPECT_NEAR(std::fabs(Dot(f.z, Unit({3, 4, 0}))), 1.0, 1e-15);
    // The third point lies on that line, midway: distance exactly 0 gives X as its direction.
    std::vector<double> fx(3), fy(3), fz(3), dx(3), dy(3), dz(3), dev(3);
    double max, min, tmin, tmax;
    ASSERT_EQ(line_deviations(a, b, c, d, 3, View(x), View(y), View(z), View(fx), View(fy), View(fz),
                              View(dx), View(dy), View(dz), View(dev), max, min, tmin, tmax),
              kFitDone);
    EXPECT_NEAR(tmax - tmin, 5.0, 1e-14);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(dev[i], 1e-14);
        if (dev[i] == 0.0) {
            EXPECT_EQ(dx[i], f.x.x);
            EXPECT_EQ(dy[i], f.x.y);
            EXPECT_EQ(dz[i], f.x.z);
        }
    }
    // A point put exactly on the line through the frame's own formula.
    double px, py, pz;
    frame_point_3d(a, b, c, d, 0.0, px, py, pz);
    std::vector<double> ox = {px}, oy = {py}, oz = {pz};
    ASSERT_EQ(line_deviations(a, b, c, d, 1, View(ox), View(oy), View(oz), View(fx), View(fy), View(fz),
                              View(dx), View(dy), View(dz), View(dev), max, min, tmin, tmax),
              kFitDone);
    EXPECT_EQ(dev[0], 0.0);
    EXPECT_EQ(dx[0], f.x.x);
    EXPECT_EQ(dz[0], f.x.z);
}

TEST(LineFit, ShiftedCloudGivesTheShiftedLine) {
    std::vector<double> params = {-4, -1, 0, 2, 5};
    LinePoints near = OnLine({1, 0, 2}, {2, -1, 3}, params, 0.1);
    LinePoints far = near;
    for (double& v : far.x)
        v += 1e5;
    for (double& v : far.z)
        v -= 1e5;
    LineResult a = FitAndDeviate(near), b = FitAndDeviate(far);
    const Frame fa = Axes(a.a, a.b, a.c), fb = Axes(b.a, b.b, b.c);
    EXPECT_NEAR(std::fabs(Dot(fa.z, fb.z)), 1.0, 1e-15);
    EXPECT_NEAR(a.tmax - a.tmin, b.tmax - b.tmin, 1e-9);
    for (size_t i = 0; i < near.x.size(); ++i) {
        EXPECT_NEAR(a.dev[i], b.dev[i], 1e-10);
        EXPECT_NEAR(a.fx[i] + 1e5, b.fx[i], 1e-9);
        EXPECT_NEAR(a.fz[i] - 1e5, b.fz[i], 1e-9);
    }
}

TEST(LineFit, UndeterminedLinesFail) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<double> x, y, z;
        int status;
    };
    const Case cases[] = {
        {"one point", {1}, {2}, {3}, kFitTooFewPoints},
        {"two coincident", {1, 1}, {2, 2}, {3, 3}, kFitNoConvergence},
        {"all at the origin", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, kFitNoConvergence},
        {"coincident far from the origin",
         {1e5 + 0.1, 1e5 + 0.1, 1e5 + 0.1},
         {-3e5, -3e5, -3e5},
         {0.7, 0.7, 0.7},
         kFitNoConvergence},
        {"not a number", {0, 1, 2}, {0, nan, 2}, {0, 0, 0}, kFitNoConvergence},
        {"infinite", {0, 1, 2}, {0, 1, 2}, {0, -inf, 0}, kFitNoConvergence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> x = c.x, y = c.y, z = c.z;
        double a = 7, b = 7, cc = 7, d = 7;
        EXPECT_EQ(fit_line_xyz(static_cast<int>(x.size()), View(x), View(y), View(z), a, b, cc, d), c.status);
        EXPECT_EQ(a, 7);
        EXPECT_EQ(d, 7);
    }
}

TEST(LineFit, ManyCoincidentPointsFarOutFailAndOneNanometreApartDoNot) {
    // The centroid of a million equal coordinates is not exactly that coordinate; the scatter is
    // taken so that its rounding does not make a direction.
    const int n = 100000;
    std::vector<double> x(n, 12345.678), y(n, -98765.4321), z(n, 0.1);
    double a, b, c, d;
    EXPECT_EQ(fit_line_xyz(n, View(x), View(y), View(z), a, b, c, d), kFitNoConvergence);
    x[n / 2] += 1e-6;
    ASSERT_EQ(fit_line_xyz(n, View(x), View(y), View(z), a, b, c, d), kFitDone);
    EXPECT_NEAR(std::fabs(Axes(a, b, c).z.x), 1.0, 1e-6);
}

void ExpectNear(const CVector& a, Vec3 b, double tol) {
    EXPECT_NEAR(a.X(), b.x, tol);
    EXPECT_NEAR(a.Y(), b.y, tol);
    EXPECT_NEAR(a.Z(), b.z, tol);
}

Vec3 V(const CPosition& p) {
    return {p.X(), p.Y(), p.Z()};
}
Vec3 V(const CVector& p) {
    return {p.X(), p.Y(), p.Z()};
}

TEST(CloudLineFit, SegmentPlacementAndDeviations) {
    struct Case {
        const char* name;
        Vec3 point, direction;
        // The coordinates' rounding (6e-11 at 3e5) over the points' length of 6 and residuals of 0.01
        // bounds the accuracy of the direction and of the deviation directions.
        double directionTolerance, spikeTolerance;
    };
    const Case cases[] = {
        {"oblique", {1, 2, 3}, {1, -2, 0.5}, 1e-14, 1e-12},
        {"far from the origin", {1e5, 2e5, -3e5}, {0, 1, 1}, 1e-10, 1e-7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> params = {-2, -1, 0.5, 3, 4};
        LinePoints p = OnLine(c.point, c.direction, params, 0.01);
        CPntCloud cloud;
        for (size_t i = 0; i < p.x.size(); ++i) {
            cloud.AddPoint(p.x[i], p.y[i], p.z[i], 1, 0);
            // Unflagged points far off the line are not part of the fit.
            if (i % 4 == 1)
                cloud.AddPoint(p.x[i] + 40, p.y[i] - 70, p.z[i], 0, 0);
        }
        CLine line;
        CDevCloud dev;
        dev.SetTolerances(0.5, -0.25);
        dev.SetReferenceId(99);
        ASSERT_EQ(FitLineToCloud(&cloud, &line, &dev), kFitDone);
        const double tol = 1e-12 * (1 + Length(c.point));
        // From the foot of the first group to the foot of the last, whichever way round.
        const Vec3 u = Unit(c.direction), a = c.point + params.front() * u, b = c.point + params.back() * u;
        const Vec3 s = V(line.GetStartPoint()), e = V(line.GetEndPoint());
        EXPECT_NEAR(line.GetLength(), params.back() - params.front(), 1e-9);
        EXPECT_LE(std::min(Length(s - a) + Length(e - b), Length(s - b) + Length(e - a)), 1e-9);
        // Local x along the line, local z from the line towards the origin, y = z x x.
        const CMatrix& m = line.GetPlacement().GetMatrix();
        const Vec3 lx = V(m.GetColumn(0)), ly = V(m.GetColumn(1)), lz = V(m.GetColumn(2));
        EXPECT_NEAR(Length(Cross(lx, u)), 0.0, c.directionTolerance);
        const Vec3 nearest = s - Dot(s, lx) * lx;
        ExpectNear(m.GetColumn(2), -1.0 / Length(nearest) * nearest, 1e-12);
        ExpectNear(m.GetColumn(1), Cross(lz, lx), 1e-15);
        EXPECT_NEAR(Dot(lx, ly), 0.0, 1e-15);
        EXPECT_EQ(line.GetPlacement().GetScale(), 1.0);
        // The deviation cloud: placed like the line, one entry per flagged point in order, unsigned;
        // tolerances and reference as they were.
        ExpectNear(dev.GetPlacement().GetTranslation(), s, 0.0);
        ASSERT_EQ(dev.GetCount(), static_cast<int>(p.x.size()));
        EXPECT_EQ(dev.GetUpperTolerance(), 0.5);
        EXPECT_EQ(dev.GetLowerTolerance(), -0.25);
        EXPECT_EQ(dev.GetReferenceId(), 99);
        for (int i = 0; i < dev.GetCount(); ++i) {
            CPosition foot;
            CVector dir;
            double d = 0;
            int valid = 0;
            ASSERT_TRUE(dev.GetDeviation(i, foot, dir, d, valid));
            EXPECT_EQ(valid, 1);
            EXPECT_NEAR(d, p.e[i], 1e-9);
            const Vec3 q{p.x[i], p.y[i], p.z[i]};
            EXPECT_LE(Length(q - (V(foot) + d * V(dir))), tol + 1e-9);
            EXPECT_NEAR(Dot(V(dir), u), 0.0, c.spikeTolerance);
        }
    }
}

TEST(CloudLineFit, TwoPointsAndTheStatuses) {
    CPntCloud two;
    two.AddPoint(1, 1, 1, 1, 0);
    two.AddPoint(9, 9, 9, 0, 0);
    two.AddPoint(4, 5, 1, 1, 0);
    CLine line;
    CDevCloud dev;
    ASSERT_EQ(FitLineToCloud(&two, &line, &dev), kFitDone);
    EXPECT_NEAR(line.GetLength(), 5.0, 1e-14);
    EXPECT_EQ(dev.GetCount(), 2);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::array<double, 4>> points; // x, y, z, flag
        int status;
    };
    const Case cases[] = {
        {"one flagged point", {{0, 0, 0, 1}, {1, 2, 3, 0}}, kFitTooFewPoints},
        {"empty", {}, kFitTooFewPoints},
        {"coincident", {{1, 2, 3, 1}, {1, 2, 3, 1}, {1, 2, 3, 1}, {7, 7, 7, 0}}, kFitNoConvergence},
        {"not a number", {{0, 0, 0, 1}, {1, 1, nan, 1}, {2, 2, 2, 1}}, kFitNoConvergence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPntCloud cloud;
        for (const auto& q : c.points)
            cloud.AddPoint(q[0], q[1], q[2], static_cast<int>(q[3]), 0);
        CLine fresh;
        CDevCloud freshDev;
        EXPECT_EQ(FitLineToCloud(&cloud, &fresh, &freshDev), c.status);
        EXPECT_EQ(fresh.GetLength(), 1.0);
        EXPECT_FALSE(fresh.GetPlacement().HasTranslation());
        EXPECT_EQ(freshDev.GetCount(), 0);
    }
    EXPECT_EQ(FitLineToCloud(&two, nullptr, &dev), kFitNoStorage);
}

} // namespace
