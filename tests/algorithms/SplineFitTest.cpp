// Spline fits: the knots and record of the approximation, its control points against an independent
// dense least-squares solve with the same knots and parameters, centripetal parameters, the singular
// system of too many spans, too few and coincident points, and the open and closed interpolations and
// the closed approximation.
#include "algorithms/SplineFit.h"

#include "algorithms/FitState.h"
#include "foundation/PntCloud.h"
#include "geometry/NurbsCurve.h"
#include "geometry/NurbsData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Fits curves to synthetic point clouds with fit_nurbs_curve and checks the curve record and the
// points it evaluates to. Wave and the circle loops supply the data and Cloud turns it into the
// fitter's input. Params and Basis recompute the parameters and basis functions separately, so the
// expected values do not come from the code being tested. A null tag pointer asks for
// approximation with the given number of spans, a non-null one for interpolation. The caller owns
// the returned curve.
constexpr double kPi = 3.141592653589793;

struct P3 {
    double x, y, z;
};

CPntCloud Cloud(const std::vector<P3>& pts) {
    CPntCloud cloud;
    for (const P3& p : pts)
        cloud.AddPoint(p.x, p.y, p.z, 1, 0);
    return cloud;
}

// The points are deterministic, so failures repeat. The spacing is uneven enough for s to step
// back at times: it is about 3.13 at i = 3 and 3.09 at i = 4.
std::vector<P3> Wave(int m) {
    std::vector<P3> pts;
    for (int i = 0; i < m; ++i) {
        const double s = i * (1.0 + 0.3 * std::sin(i)); // uneven spacing
        pts.push_back({s, 3 * std::sin(0.2 * s), 0.1 * s * std::cos(0.1 * s)});
    }
    return pts;
}

// Cox-de Boor recursion, straight from the definition, for the oracle.
double Basis(int i, int p, double t, const std::vector<double>& u, int n) {
    // Spans are half-open, so at an interior knot only the span that starts there counts. The end
    // of the range lies in no half-open span, so function n - 1 takes it; without that case every
    // basis function would be 0 at t = 1.
    if (p == 0) {
        if (u[i] <= t && t < u[i + 1])
            return 1.0;
        // The last non-empty span closes at the end of the range.
        return t == u[n] && i == n - 1 ? 1.0 : 0.0;
    }
    double v = 0.0;
    // Repeated knots make this denominator 0. The term is then dropped, which is the usual 0/0 = 0
    // convention of the recursion.
    if (u[i + p] > u[i])
        v += (t - u[i]) / (u[i + p] - u[i]) * Basis(i, p - 1, t, u, n);
    if (u[i + p + 1] > u[i + 1])
        v += (u[i + p + 1] - t) / (u[i + p + 1] - u[i + 1]) * Basis(i + 1, p - 1, t, u, n);
    return v;
}

// Each step is the square root of the chord length, so a chord of 4 advances the parameter by 2
// before scaling. At least one chord must be non-zero, or the scaling divides by 0.
std::vector<double> Params(const std::vector<P3>& pts) {
    std::vector<double> t(pts.size(), 0.0);
    for (size_t i = 1; i < pts.size(); ++i)
        t[i] = t[i - 1] + std::sqrt(std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y,
                                               pts[i].z - pts[i - 1].z));
    // The divisor is the last entry, which is itself divided last, so all the others see the
    // unscaled total. It ends at exactly 1, which the t == u[n] test in Basis relies on.
    for (double& v : t)
        v /= t.back();
    return t;
}

TEST(SplineFit, ApproximationRecordAndKnots) {
    CPntCloud cloud = Cloud(Wave(50));
    int status = -1;
    std::unique_ptr<CNurbsCurve> c(fit_nurbs_curve(&cloud, 3, 4, 0, nullptr, &status));
    ASSERT_EQ(status, kFitDone);
    ASSERT_NE(c, nullptr);
    const NurbsCurveData* r = c->GetData();
    EXPECT_EQ(r->degree, 3);
    // An open approximation has degree + spans control points, here 3 + 4, and count + degree + 1
    // = 11 knots.
    EXPECT_EQ(r->count, 7);
    EXPECT_EQ(r->rational, 0);
    EXPECT_EQ(r->prop3, 0);
    EXPECT_EQ(r->t0, 0.0);
    EXPECT_EQ(r->t1, 1.0);
    EXPECT_EQ(std::vector<double>(r->knots, r->knots + 11),
              (std::vector<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(r->w[i], 1.0);
}

TEST(SplineFit, ApproximationMatchesADenseLeastSquaresSolve) {
    struct Case {
        int m, degree, spans;
    };
    // These give 7, 15 and 7 control points, all well below the number of data points, so the
    // systems are overdetermined.
    for (const Case k : {Case{50, 3, 4}, Case{200, 3, 12}, Case{30, 2, 5}}) {
        const std::vector<P3> pts = Wave(k.m);
        CPntCloud cloud = Cloud(pts);
        int status = -1;
        std::unique_ptr<CNurbsCurve> c(fit_nurbs_curve(&cloud, k.degree, k.spans, 0, nullptr, &status));
        ASSERT_EQ(status, kFitDone);
        const NurbsCurveData* r = c->GetData();
        const int n = r->count;
        const std::vector<double> u(r->knots, r->knots + n + k.degree + 1), t = Params(pts);
        // Dense N (m x n), then the normal equations solved by Gauss-Jordan in long double.
        std::vector<std::vector<long double>> a(n, std::vector<long double>(n + 3, 0.0L));
        // Each point adds its row to the normal matrix in columns 0 to n - 1 and to the x, y and z
        // right-hand sides in columns n to n + 2. The end points get no special weight or
        // constraint, so a fit that pinned its ends would not match.
        for (int i = 0; i < k.m; ++i) {
            std::vector<long double> row(n);
            for (int j = 0; j < n; ++j)
                row[j] = Basis(j, k.degree, t[i], u, n);
            for (int j = 0; j < n; ++j) {
                for (int l = 0; l < n; ++l)
                    a[j][l] += row[j] * row[l];
                a[j][n] += row[j] * pts[i].x;
                a[j][n + 1] += row[j] * pts[i].y;
                a[j][n + 2] += row[j] * pts[i].z;
            }
        }
        // The row with the largest remaining entry becomes the pivot, then the column is cleared
        // above and below it. This leaves a diagonal matrix, so coordinate j is the right-hand
        // side divided by a[j][j].
        for (int col = 0; col < n; ++col) {
            int piv = col;
            for (int i = col + 1; i < n; ++i)
                if (std::fabs(a[i][col]) > std::fabs(a[piv][col]))
                    piv = i;
            std::swap(a[col], a[piv]);
            for (int i = 0; i < n; ++i)
                if (i != col) {
                    // The factor is taken before the loop, whose first step overwrites a[i][col].
                    const long double f = a[i][col] / a[col][col];
                    for (int l = col; l < n + 3; ++l)
                        a[i][l] -= f * a[col][l];
                }
        }
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(r->x[j], double(a[j][n] / a[j][j]), 1e-9) << k.m << " " << j;
            EXPECT_NEAR(r->y[j], double(a[j][n + 1] / a[j][j]), 1e-9) << k.m << " " << j;
            EXPECT_NEAR(r->z[j], double(a[j][n + 2] / a[j][j]), 1e-9) << k.m << " " << j;
        }
    }
}

TEST(SplineFit, CentripetalParameters) {
    // Chords 1, 4, 0 and 9: steps 1, 2, 0 and 3.
    std::vector<double> x = {0, 1, 5, 5, 14}, y(5, 0.0), z(5, 0.0), t(6, -1.0);
    ASSERT_TRUE(centripetal_params(5, RealVector(x.data(), 1, 5), RealVector(y.data(), 1, 5),
                                   RealVector(z.data(), 1, 5), false, RealVector(t.data(), 1, 5)));
    // The running sums are 0, 1, 3, 3, 6, and dividing by 6 gives 0, 1/6, 1/2, 1/2, 1.
    EXPECT_EQ(t[0], 0.0);
    EXPECT_NEAR(t[1], 1.0 / 6, 1e-15);
    EXPECT_NEAR(t[2], 3.0 / 6, 1e-15);
    EXPECT_EQ(t[2], t[3]); // coincident neighbours share a parameter
    EXPECT_EQ(t[4], 1.0);
    // Closing: the chord back from 14 to 0 adds sqrt(14).
    ASSERT_TRUE(centripetal_params(5, RealVector(x.data(), 1, 5), RealVector(y.data(), 1, 5),
                                   RealVector(z.data(), 1, 5), true, RealVector(t.data(), 1, 6)));
    // Closing yields one parameter more than there are points, so t needs six entries. The fifth
    // point drops from 1 to about 0.616, and the return to the first point takes the 1.
    EXPECT_NEAR(t[4], 6.0 / (6.0 + std::sqrt(14.0)), 1e-15);
    EXPECT_EQ(t[5], 1.0);
}

TEST(SplineFit, Statuses) {
    // Nine points crowded at the start and one far away leave the later basis functions without
    // points: the normal matrix has a zero row.
    std::vector<P3> crowded;
    for (int i = 0; i < 9; ++i)
        crowded.push_back({0.001 * i, 0, 0});
    // The square-root steps are about 0.032 eight times and then 10, so the first nine points lie
    // below parameter 0.025, inside the first of six spans. They reach functions 0 to 3 and the
    // far point only function 8, leaving 4 to 7 empty. Ten points still pass the count check,
    // which needs 9.
    crowded.push_back({100, 0, 0});
    struct Case {
        const char* name;
        std::vector<P3> pts;
        int degree, spans, closed;
        bool interpolate;
        int status;
    };
    const Case cases[] = {
        {"fewer points than degree + spans", Wave(6), 3, 4, 0, false, kFitTooFewPoints},
        {"spans without points", crowded, 3, 6, 0, false, kFitSingularSystem},
        {"all points coincide", std::vector<P3>(12, P3{1, 2, 3}), 3, 4, 0, false, kFitNoConvergence},
        {"open interpolation through 3", Wave(3), 1, 1, 0, true, kFitTooFewPoints},
        {"closed interpolation through 2", Wave(2), 1, 1, 1, true, kFitTooFewPoints},
        {"no spans", Wave(20), 3, 0, 0, false, kFitTooFewPoints},
    };
    // Only the address is used here, as the non-null pointer that selects interpolation.
    int tag = 0;
    for (const Case& k : cases) {
        CPntCloud cloud = Cloud(k.pts);
        int status = -1;
        // A failed fit must return null as well as set the status. Deleting null does nothing, and
        // if the expectation fails the delete frees the unexpected curve.
        CNurbsCurve* c =
            fit_nurbs_curve(&cloud, k.degree, k.spans, k.closed, k.interpolate ? &tag : nullptr, &status);
        EXPECT_EQ(status, k.status) << k.name;
        EXPECT_EQ(c, nullptr) << k.name;
        delete c;
    }
}

TEST(SplineFit, InterpolationsAndClosedApproximation) {
    int tag = 0;
    // Open interpolation: every point at its parameter.
    for (int m : {4, 9}) {
        const std::vector<P3> pts = Wave(m);
        CPntCloud cloud = Cloud(pts);
        int status = -1;
        std::unique_ptr<CNurbsCurve> c(fit_nurbs_curve(&cloud, 3, 1, 0, &tag, &status));
        ASSERT_EQ(status, kFitDone) << m;
        // Interpolation uses one control point per data point, whatever the span argument: nine
        // points give 9, not 3 + 1.
        EXPECT_EQ(c->GetData()->count, m);
        const std::vector<double> t = Params(pts);
        for (int i = 0; i < m; ++i) {
            const CPosition p = c->PointAt(t[i]);
            EXPECT_NEAR(p.X(), pts[i].x, 1e-9) << m << " " << i;
            EXPECT_NEAR(p.Y(), pts[i].y, 1e-9) << m << " " << i;
        }
    }
    // Closed interpolation of points on a circle: through every point, and closed.
    std::vector<P3> ring;
    for (int i = 0; i < 8; ++i)
        ring.push_back({5 * std::cos(2 * kPi * i / 8), 5 * std::sin(2 * kPi * i / 8), 1});
    CPntCloud cloud = Cloud(ring);
    int status = -1;
    std::unique_ptr<CNurbsCurve> c(fit_nurbs_curve(&cloud, 3, 1, 1, &tag, &status));
    ASSERT_EQ(status, kFitDone);
    // The closed curve has 8 + 3 control points, degree more than the number of points. The first
    // point is not repeated in the input.
    EXPECT_EQ(c->GetData()->count, 11);
    for (int i = 0; i < 8; ++i) {
        // The ring's chords are all equal, the closing one included, so point i sits at parameter
        // i / 8.
        const CPosition p = c->PointAt(i / 8.0);
        EXPECT_NEAR(p.X(), ring[i].x, 1e-9) << i;
        EXPECT_NEAR(p.Y(), ring[i].y, 1e-9) << i;
    }
    const CPosition s = c->PointAt(0.0), e = c->PointAt(1.0);
    EXPECT_NEAR(s.X(), e.X(), 1e-12);
    EXPECT_NEAR(s.Y(), e.Y(), 1e-12);

    // Closed approximation of many circle points: near the circle everywhere, and closed.
    std::vector<P3> many;
    for (int i = 0; i < 60; ++i)
        many.push_back({5 * std::cos(2 * kPi * i / 60), 5 * std::sin(2 * kPi * i / 60), 0});
    CPntCloud dense = Cloud(many);
    std::unique_ptr<CNurbsCurve> a(fit_nurbs_curve(&dense, 3, 8, 1, nullptr, &status));
    ASSERT_EQ(status, kFitDone);
    EXPECT_EQ(a->GetData()->prop3, 1);
    // The data points lie at multiples of 1/60, so odd i falls halfway between two of them and
    // tests the curve where it has no data.
    for (int i = 0; i <= 40; ++i) {
        const CPosition p = a->PointAt(i / 40.0);
        EXPECT_NEAR(std::hypot(p.X(), p.Y()), 5.0, 0.02) << i;
    }
    const CPosition s2 = a->PointAt(0.0), e2 = a->PointAt(1.0);
    EXPECT_NEAR(s2.X(), e2.X(), 1e-12);
    EXPECT_NEAR(s2.Y(), e2.Y(), 1e-12);
}

} // namespace
