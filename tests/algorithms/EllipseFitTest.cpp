// Ellipse fits: points of known ellipses in a placed cloud plane come back with zero deviations; the
// algebraic fit of scattered points against an independent normal-equation solve of the same conic
// system; compensated fits of probe centres offset outwards and inwards; the nearest-point search
// against a dense scan; and the statuses of parabolas, hyperbolas, too few points and clouds that are
// not planar.
#include "algorithms/EllipseFit.h"

#include "algorithms/FitState.h"
#include "foundation/DevCloud.h"
#include "foundation/Matrix.h"
#include "foundation/PntCloud.h"
#include "geometry/Ellipse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

struct Known {
    double cx, cy, theta, a, b;
};

// The point of the ellipse at parameter t moved by r along its outward normal, in the plane
// coordinates of the cloud.
std::array<double, 2> OffsetPoint(const Known& e, double t, double r) {
    const double c = std::cos(e.theta), s = std::sin(e.theta);
    const double nu = e.b * std::cos(t), nv = e.a * std::sin(t), len = std::hypot(nu, nv);
    const double u = e.a * std::cos(t) + r * nu / len, v = e.b * std::sin(t) + r * nv / len;
    return {e.cx + u * c - v * s, e.cy + u * s + v * c};
}

// Points of the ellipse (or its offset by r along the outward normal) at n parameters, in the plane
// coordinates of the cloud.
std::vector<std::array<double, 2>> OnEllipse(const Known& e, int n, double r, double from = 0.1,
                                             double to = 0.1 + 2 * kPi) {
    std::vector<std::array<double, 2>> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back(OffsetPoint(e, from + (to - from) * i / n, r));
    return pts;
}

// A cloud whose placement is a turned, moved plane, holding the points given in its plane coordinates.
CPntCloud PlacedCloud(const std::vector<std::array<double, 2>>& pts) {
    CPntCloud cloud;
    cloud.GetPlacement() = CTransf(CMatrix(0.4, -0.3, 0.2), CVector(10, -5, 20), 1.0, 1);
    const CMatrix m = cloud.GetPlacement().GetMatrix();
    const CVector o = cloud.GetPlacement().GetTranslation();
    for (const auto& p : pts) {
        const CVector w = o + p[0] * m.GetColumn(0) + p[1] * m.GetColumn(1);
        cloud.AddPoint(w.X(), w.Y(), w.Z(), 1, 0);
    }
    return cloud;
}

// The fitted ellipse in the cloud's plane coordinates.
Known InPlane(const CPntCloud& cloud, const CEllipse& e) {
    const CMatrix m = cloud.GetPlacement().GetMatrix();
    const CVector d = e.GetPlacement().GetTranslation() + (-1.0) * cloud.GetPlacement().GetTranslation();
    const CVector x = e.GetPlacement().GetMatrix().GetColumn(0);
    return {CVector::DotProduct(d, m.GetColumn(0)), CVector::DotProduct(d, m.GetColumn(1)),
            std::atan2(CVector::DotProduct(x, m.GetColumn(1)), CVector::DotProduct(x, m.GetColumn(0))),
            e.GetRadius(), e.GetMinorRadius()};
}

void ExpectEllipse(const Known& got, const Known& want, double tol, const char* name) {
    EXPECT_NEAR(got.cx, want.cx, tol) << name;
    EXPECT_NEAR(got.cy, want.cy, tol) << name;
    EXPECT_NEAR(got.a, want.a, tol) << name;
    EXPECT_NEAR(got.b, want.b, tol) << name;
    // The major axis has no direction: theta counts modulo pi.
    EXPECT_NEAR(std::remainder(got.theta - want.theta, kPi), 0.0, tol) << name;
}

TEST(EllipseFit, PointsOnKnownEllipsesComeBack) {
    struct Case {
        const char* name;
        Known e;
        int n;
    };
    const Case cases[] = {
        {"axis aligned, five points", {0, 0, 0, 2, 1}, 5},
        {"turned and moved", {30, -12, 0.7, 25, 9}, 40},
        {"nearly round", {-3, 4, -1.1, 10, 9.5}, 30},
    };
    for (const Case& k : cases) {
        CPntCloud cloud = PlacedCloud(OnEllipse(k.e, k.n, 0.0));
        CEllipse e;
        CDevCloud dev;
        ASSERT_EQ(FitEllipseToCloud(&cloud, &e, &dev, 0.0, 1), kFitDone) << k.name;
        ExpectEllipse(InPlane(cloud, e), k.e, 1e-8, k.name);
        EXPECT_EQ(e.GetStartAngle(1, 0), 0.0);
        EXPECT_EQ(e.GetSweepParameter(), 2 * kPi);
        EXPECT_FALSE(e.IsNormalReversed()) << k.name;
        ASSERT_EQ(dev.GetCount(), k.n);
        for (int i = 0; i < k.n; ++i) {
            CPosition foot;
            CVector dir;
            double d = 1;
            int valid = 0;
            dev.GetDeviation(i, foot, dir, d, valid);
            EXPECT_NEAR(d, 0.0, 1e-8) << k.name;
            EXPECT_EQ(valid, 1);
        }
        EXPECT_EQ(dev.GetReferenceId(), e.GetId());
    }
}

// The A = 1 system solved through its normal equations in long double, for comparison.
std::array<long double, 5> NormalEquationConic(const std::vector<std::array<double, 2>>& pts) {
    long double m[5][6] = {};
    for (const auto& p : pts) {
        const long double x = p[0], y = p[1];
        const long double row[5] = {x * y, y * y, x, y, 1.0L};
        for (int j = 0; j < 5; ++j) {
            for (int k = 0; k < 5; ++k)
                m[j][k] += row[j] * row[k];
            m[j][5] += row[j] * (-x * x);
        }
    }
    for (int c = 0; c < 5; ++c) {
        int piv = c;
        for (int r = c + 1; r < 5; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[piv][c]))
                piv = r;
        for (int k = 0; k < 6; ++k)
            std::swap(m[c][k], m[piv][k]);
        for (int r = 0; r < 5; ++r)
            if (r != c) {
                const long double f = m[r][c] / m[c][c];
                for (int k = c; k < 6; ++k)
                    m[r][k] -= f * m[c][k];
            }
    }
    std::array<long double, 5> s;
    for (int j = 0; j < 5; ++j)
        s[j] = m[j][5] / m[j][j];
    return s;
}

TEST(EllipseFit, AlgebraicFitMatchesAnIndependentSolve) {
    std::vector<std::array<double, 2>> pts = OnEllipse({5, -2, 0.3, 12, 7}, 25, 0.0);
    for (size_t i = 0; i < pts.size(); ++i) {
        pts[i][0] += 0.05 * std::sin(7.1 * i);
        pts[i][1] += 0.05 * std::cos(3.3 * i);
    }
    const auto s = NormalEquationConic(pts);
    const double A = 1, B = s[0], C = s[1], D = s[2], E = s[3], F = s[4];
    // Centre where the gradient vanishes; angle and axes from the quadratic part.
    const double det = 4 * A * C - B * B;
    const double cx = (B * E - 2 * C * D) / det, cy = (B * D - 2 * A * E) / det;
    const double f0 = A * cx * cx + B * cx * cy + C * cy * cy + D * cx + E * cy + F;
    const double mean = (A + C) / 2, rad = std::sqrt((A - C) * (A - C) / 4 + B * B / 4);
    const double l1 = mean - rad, l2 = mean + rad; // l1 belongs to the major axis
    const double theta = 0.5 * std::atan2(B, A - C) + kPi / 2;
    const Known want{cx, cy, theta, std::sqrt(-f0 / l1), std::sqrt(-f0 / l2)};

    std::vector<double> x(pts.size()), y(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        x[i] = pts[i][0], y[i] = pts[i][1];
    const int n = static_cast<int>(pts.size());
    Known got{};
    ASSERT_EQ(fit_ellipse_xy(n, RealVector(x.data(), 1, n), RealVector(y.data(), 1, n), 0.0, 0, got.cx,
                             got.cy, got.theta, got.a, got.b),
              kFitDone);
    ExpectEllipse(got, want, 1e-9, "algebraic");
}

TEST(EllipseFit, CompensatedFitsGiveTheEllipseBehindTheProbeCentres) {
    const Known e{4, 6, 0.5, 20, 8};
    const double r = 1.5;
    struct Case {
        const char* name;
        double offset; // where the probe centres lie
        int side;      // 0: inside, 1: outside
        bool reversed;
    };
    const Case cases[] = {{"outside", r, 1, false}, {"inside", -r, 0, true}};
    for (const Case& k : cases) {
        CPntCloud cloud = PlacedCloud(OnEllipse(e, 24, k.offset));
        CEllipse fit;
        CDevCloud dev;
        ASSERT_EQ(FitEllipseToCloud(&cloud, &fit, &dev, r, k.side), kFitDone) << k.name;
        ExpectEllipse(InPlane(cloud, fit), e, 1e-4, k.name);
        EXPECT_EQ(bool(fit.IsNormalReversed()), k.reversed) << k.name;
        for (int i = 0; i < dev.GetCount(); ++i) {
            CPosition foot;
            CVector dir;
            double d = 0;
            int valid = 0;
            dev.GetDeviation(i, foot, dir, d, valid);
            // Outside the deviations hold +R; inside -R, turned by the reversal.
            EXPECT_NEAR(d, r, 1e-4) << k.name;
        }
    }
    // An uncompensated fit after a compensated one reverses nothing.
    CPntCloud cloud = PlacedCloud(OnEllipse(e, 24, 0.0));
    CEllipse fit;
    CDevCloud dev;
    ASSERT_EQ(FitEllipseToCloud(&cloud, &fit, &dev, 0.0, 0), kFitDone);
    EXPECT_FALSE(fit.IsNormalReversed());
}

TEST(EllipseFit, NearestPointAgainstADenseScan) {
    g_fitState.probeRadius = 0.0;
    const double a = 5, b = 2;
    const double pts[][2] = {{6, 1},    {-1, 0.5},   {-4, -3}, {0.3, -0.1}, {3, 0},
                             {3, 1e-9}, {-2, -1e-7}, {0, 0},   {0, 4},      {-7, 0}};
    for (const auto& p : pts) {
        double t = 0, pu = 0, pv = 0, d2 = 0;
        EXPECT_EQ(nearest_on_axis_ellipse(a, b, p[0], p[1], 1e-10, t, pu, pv, d2), kFitDone);
        double best = 1e300;
        for (int i = 0; i < 200000; ++i) {
            const double s = 2 * kPi * i / 200000;
            best = std::min(best, std::pow(p[0] - a * std::cos(s), 2) + std::pow(p[1] - b * std::sin(s), 2));
        }
        EXPECT_NEAR(d2, best, 1e-7) << p[0] << " " << p[1];
    }
    // The centre's foot is the lower vertex.
    double t = 0, pu = 1, pv = 0, d2 = 0;
    nearest_on_axis_ellipse(a, b, 0, 0, 1e-10, t, pu, pv, d2);
    EXPECT_NEAR(pu, 0.0, 1e-12);
    EXPECT_NEAR(pv, -b, 1e-12);
}

TEST(EllipseFit, ConicsThatAreNoEllipseAndBadClouds) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> pts;
        int status;
    };
    std::vector<std::array<double, 2>> parabola, hyperbola, line;
    for (int i = -6; i <= 6; ++i) {
        parabola.push_back({double(i), 0.3 * i * i - 2});
        line.push_back({double(i), 2.0 * i + 1});
    }
    for (int i = 1; i <= 6; ++i) {
        hyperbola.push_back({double(i), 4.0 / i});
        hyperbola.push_back({-double(i), -4.0 / i});
    }
    const Case cases[] = {
        {"parabola", parabola, kFitNoConvergence},
        {"hyperbola", hyperbola, kFitNoConvergence},
        {"line", line, kFitNoConvergence},
        {"four points", {{2, 0}, {0, 1}, {-2, 0}, {0, -1}}, kFitTooFewPoints},
    };
    for (const Case& k : cases) {
        CPntCloud cloud = PlacedCloud(k.pts);
        CEllipse e;
        CDevCloud dev;
        EXPECT_EQ(FitEllipseToCloud(&cloud, &e, &dev, 0.0, 0), k.status) << k.name;
        EXPECT_EQ(e.GetRadius(), 2.0) << k.name;
        EXPECT_EQ(dev.GetCount(), 0) << k.name;
    }
    // A parabola's discriminant is exactly 0: no ellipse.
    EXPECT_EQ(is_ellipse_conic(1, 2, 1, 1, 0, 0), 0);
    EXPECT_EQ(is_ellipse_conic(0.25, 0, 1, 0, 0, -1), 1);
    EXPECT_EQ(is_ellipse_conic(0.25, 0, 1, 0, 0, 1), 0); // imaginary

    CPntCloud bent;
    for (int i = 0; i < 8; ++i)
        bent.AddPoint(std::cos(i), std::sin(i), i == 3 ? 1.0 : 0.0, 1, 0);
    CEllipse e;
    CDevCloud dev;
    EXPECT_EQ(FitEllipseToCloud(&bent, &e, &dev, 0.0, 0), kFitNotPlanar);
}

} // namespace

namespace {

// Probe centres of the ellipse e offset by `offset` along its normal, with a radial error of
// amplitude `noise`, in plane coordinates.
struct PlanePoints {
    std::vector<double> x, y;
    RealVector X() { return RealVector(x.data(), 1, static_cast<int>(x.size())); }
    RealVector Y() { return RealVector(y.data(), 1, static_cast<int>(y.size())); }
};

PlanePoints Probed(const Known& e, int n, double offset, double noise) {
    PlanePoints pts;
    for (int i = 0; i < n; ++i) {
        const std::array<double, 2> p =
            OffsetPoint(e, 0.1 + 2 * kPi * i / n, offset + noise * std::sin(7.1 * i));
        pts.x.push_back(p[0]);
        pts.y.push_back(p[1]);
    }
    return pts;
}

// The largest difference of centre and semi-axes relative to the major semi-axis, and of the angle
// (modulo pi); a pair of axes given the other way round is turned first.
double RelativeDifference(Known got, const Known& want) {
    if (got.a < got.b) {
        std::swap(got.a, got.b);
        got.theta += kPi / 2;
    }
    return std::max({std::fabs(got.cx - want.cx) / want.a, std::fabs(got.cy - want.cy) / want.a,
                     std::fabs(got.a - want.a) / want.a, std::fabs(got.b - want.b) / want.a,
                     std::fabs(std::remainder(got.theta - want.theta, kPi))});
}

Known FitPlane(PlanePoints& pts, double probe, int side, int& status) {
    Known got{};
    status = fit_ellipse_xy(static_cast<int>(pts.x.size()), pts.X(), pts.Y(), probe, side, got.cx, got.cy,
                            got.theta, got.a, got.b);
    return got;
}

double FittedRms(PlanePoints& pts, const Known& e) {
    double p[6] = {0, e.cx, e.cy, e.theta, e.a, e.b};
    g_fitState.count = static_cast<int>(pts.x.size());
    g_fitState.x = pts.X();
    g_fitState.y = pts.Y();
    const double rms = ellipse_rms(RealVector(p + 1, 1, 5));
    g_fitState.count = 0;
    g_fitState.x = g_fitState.y = RealVector();
    return rms;
}

TEST(EllipseFit, WherePartLiesDoesNotChangeTheFit) {
    const Known shapes[] = {{0, 0, 0.7, 25, 9}, {3, -2, -1.2, 40, 15}, {0, 0, 2.0, 0.5, 0.2}};
    const double offsets[] = {0, 1e3, 5e3, 1e4, 1e5};
    for (const Known& shape : shapes) {
        for (double offset : offsets) {
            for (double probe : {0.0, 0.1}) {
                const Known want{shape.cx + offset, shape.cy - 0.7 * offset, shape.theta, shape.a, shape.b};
                PlanePoints pts = Probed(want, 40, probe, 0.0);
                int status = -1;
                const Known got = FitPlane(pts, probe, 1, status);
                ASSERT_EQ(status, kFitDone) << "offset " << offset << " a " << shape.a << " probe " << probe;
                EXPECT_LT(RelativeDifference(got, want), 1e-9)
                    << "offset " << offset << " a " << shape.a << " probe " << probe;
            }
        }
    }
}

// The compensated refinement against the results of its first form, serial with a Brent search of
// the quadrant per point (recorded to 17 digits): within 1e-6 relative, an RMS no larger, and the
// same result, bit for bit, on one thread and on several.
TEST(EllipseFit, CompensatedFitKeepsItsResultsOnAnyNumberOfThreads) {
    struct Case {
        const char* name;
        Known e;
        double offset, noise;
        int n, side;
        Known before;
        double rmsBefore;
    };
    const Case cases[] = {
        {"outside, 4000 points",
         {300, 200, 0.4, 40, 15},
         1.0,
         0.05,
         4000,
         1,
         {299.99999995076092, 199.99999997539575, 0.39999999962436844, 39.999997391983413,
          15.000000558853632},
         0.035355339023835773},
        {"probe on the other side",
         {-50, 1000, 2.0, 30, 25},
         2.0,
         0.1,
         1000,
         0,
         {-49.999999967699218, 999.99999994200471, 1.9999999970128195, 34.007583061183205,
          29.006919546246781},
         0.070895318169290275},
        {"outside, 400 points",
         {300, 200, 0.4, 40, 15},
         1.0,
         0.05,
         400,
         1,
         {299.99999995605299, 199.99999997761313, 0.39999999981862266, 39.999997391461491,
          15.000000556062286},
         0.035355338975476006},
        {"inside",
         {4, 6, 0.5, 20, 8},
         -1.5,
         0.03,
         150,
         0,
         {4.0013187615964538, 6.0009106832543315, 0.50002770590962831, 20.002041393337812,
          7.9995578010539248},
         0.021172506213293481},
    };
    for (const Case& k : cases) {
        PlanePoints pts = Probed(k.e, k.n, k.offset, k.noise);
        const double probe = std::fabs(k.offset);
        int status = -1;
        set_ellipse_fit_threads(1);
        const Known one = FitPlane(pts, probe, k.side, status);
        ASSERT_EQ(status, kFitDone) << k.name;
        set_ellipse_fit_threads(7);
        const Known several = FitPlane(pts, probe, k.side, status);
        set_ellipse_fit_threads(0);
        ASSERT_EQ(status, kFitDone) << k.name;
        EXPECT_EQ(one.cx, several.cx) << k.name;
        EXPECT_EQ(one.cy, several.cy) << k.name;
        EXPECT_EQ(one.theta, several.theta) << k.name;
        EXPECT_EQ(one.a, several.a) << k.name;
        EXPECT_EQ(one.b, several.b) << k.name;
        EXPECT_LT(RelativeDifference(one, k.before), 1e-6) << k.name;
        // No larger than the old fit's RMS as it was reported; by the same objective as the old
        // ellipse's, within a hundredth of Powell's relative tolerance (1e-7).
        const double rms = FittedRms(pts, one);
        EXPECT_LE(rms, k.rmsBefore) << k.name;
        EXPECT_LE(rms, FittedRms(pts, k.before) * (1 + 1e-9)) << k.name;
    }
}

} // namespace
