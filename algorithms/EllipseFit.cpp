// The ellipse fit: the algebraic conic solve with its three normalisations, its conversion to centre,
// angle and semi-axes, the compensated refinement, the nearest-point searches and the deviations.
#include "algorithms/EllipseFit.h"

#include "algorithms/FitState.h"
#include "algorithms/Frames.h"
#include "algorithms/SortValues.h"
#include "foundation/Angles.h"
#include "foundation/DevCloud.h"
#include "foundation/Matrix.h"
#include "foundation/Minimise.h"
#include "foundation/PntCloud.h"
#include "foundation/Svd.h"
#include "foundation/Transf.h"
#include "foundation/Vector.h"
#include "geometry/Ellipse.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// A probe radius within this of 0 means no compensation.
constexpr double kNoProbe = 1.0e-6;
// A normalisation of the conic is taken when the smallest singular value of its system exceeds this.
constexpr double kSingularValueFloor = 1.0e-6;
// A and C within this of each other: the axes' angle is taken as a quarter turn's half.
constexpr double kEqualDiagonal = 1.0e-10;
// det x (A + C) at or above -this is a degenerate or imaginary conic.
constexpr double kDegenerateConic = 1.0e-8;
// Powell's relative tolerance on the root mean square distance.
constexpr double kRefineTolerance = 1.0e-7;
// Tolerance of the nearest-point searches in the objective and the deviations.
constexpr double kNearestTolerance = 1.0e-6;
// Newton steps of the uncompensated nearest-point search before it falls back to Brent.
constexpr int kNewtonSteps = 10;
constexpr double kExtremeStart = 1.0e10;

// The five coefficients of one normalisation from the design rows, or false when its system is
// (nearly) singular or the decomposition fails; status receives a decomposition failure.
struct Conic {
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
};

// which: 0 fixes A, 1 fixes B, 2 fixes C at 1.
bool solve_conic(int n, const RealVector& x, const RealVector& y, int which, const RealMatrix& u,
                 const RealVector& rhs, const RealVector& sol, const RealVector& w, const RealMatrix& v,
                 Conic& conic, int& status) {
    for (int i = 1; i <= n; ++i) {
        const double xx = x[i] * x[i], xy = x[i] * y[i], yy = y[i] * y[i];
        const double first[3][2] = {{xy, yy}, {xx, yy}, {xx, xy}};
        const double right[3] = {-xx, -xy, -yy};
        u[i][1] = first[which][0];
        u[i][2] = first[which][1];
        u[i][3] = x[i];
        u[i][4] = y[i];
        u[i][5] = 1.0;
        rhs[i] = right[which];
    }
    status = svd_decompose(u, n, 5, w, v);
    if (status != kNumericDone)
        return false;
    double sorted[5];
    for (int j = 0; j < 5; ++j)
        sorted[j] = w[j + 1];
    bubble_sort_doubles(sorted, 5, 1);
    if (!(std::fabs(sorted[0]) > kSingularValueFloor))
        return false;
    svd_backsubst(u, w, v, n, 5, rhs, sol);
    const double p = sol[1], q = sol[2];
    conic = which == 0   ? Conic{1.0, p, q, 0, 0, 0}
            : which == 1 ? Conic{p, 1.0, q, 0, 0, 0}
                         : Conic{p, q, 1.0, 0, 0, 0};
    conic.D = sol[3];
    conic.E = sol[4];
    conic.F = sol[5];
    return true;
}

} // namespace

void bubble_sort_doubles(double v[], int n, int ascending) {
    SortValues(v, n, ascending);
}

int is_ellipse_conic(double A, double B, double C, double D, double E, double F) {
    // A parabola (exactly 0) has infinite axes: only a strictly positive discriminant is an ellipse.
    if (!(A * C - 0.25 * B * B > 0.0))
        return 0;
    const double b2 = 0.5 * B, d2 = 0.5 * D, e2 = 0.5 * E;
    const double det = A * (C * F - e2 * e2) - b2 * (b2 * F - e2 * d2) + d2 * (b2 * e2 - C * d2);
    return det * (A + C) <= -kDegenerateConic ? 1 : 0;
}

double ellipse_point_dist2(double t) {
    ++g_fitState.evaluations;
    const double a = g_fitState.semiA, b = g_fitState.semiB;
    const double c = std::cos(t), s = std::sin(t);
    double qx = a * c, qy = b * s;
    const double r = g_fitState.probeRadius;
    if (r != 0.0) {
        const double nx = b * c, ny = a * s, len = std::sqrt(nx * nx + ny * ny);
        const double k = (g_fitState.probeSide == 1 ? -r : r) / len;
        qx += k * nx;
        qy += k * ny;
    }
    const double du = g_fitState.pointX - qx, dv = g_fitState.pointY - qy;
    return du * du + dv * dv;
}

int nearest_on_axis_ellipse(double a, double b, double u, double v, double tol, double& t, double& pu,
                            double& pv, double& d2) {
    double tt = std::atan2(v, u);
    if (u == 0.0)
        tt = v > 0.0 ? kHalfPi : 3.0 * kHalfPi;
    if (std::fabs(g_fitState.probeRadius) <= kNoProbe) {
        const double k = a * a - b * b;
        int steps = 0;
        for (; steps < kNewtonSteps; ++steps) {
            const double c = std::cos(tt), s = std::sin(tt);
            const double g = a * u * s - b * v * c - k * s * c;
            const double gd = a * u * c + b * v * s - k * (c * c - s * s);
            const double step = g / gd;
            tt -= step;
            if (std::fabs(step) <= tol) {
                ++steps;
                break;
            }
        }
        angle_0_2pi(tt);
        const double fu = a * std::cos(tt), fv = b * std::sin(tt);
        // Newton finds any stationary point of the distance; near the major axis inside the ellipse
        // that can be the vertex, a maximum.  Only a minimum (g' > 0) is taken.
        const double curvature = a * u * std::cos(tt) + b * v * std::sin(tt) - k * std::cos(2.0 * tt);
        if (steps < kNewtonSteps && std::isfinite(tt) && curvature > 0.0 && u * fu >= 0.0 && v * fv >= 0.0) {
            t = tt;
            pu = fu;
            pv = fv;
            d2 = (u - fu) * (u - fu) + (v - fv) * (v - fv);
            return kFitDone;
        }
    }
    double lo = 0.0;
    if (u > 0.0 && v > 0.0)
        lo = 0.0;
    else if (u < 0.0 && v > 0.0)
        lo = kHalfPi;
    else if (u < 0.0 && v < 0.0)
        lo = kPi;
    else if (u > 0.0 && v < 0.0)
        lo = 3.0 * kHalfPi;
    else if (v == 0.0 && std::fabs(a * u) < a * a - b * b) {
        // On the major axis inside the ellipse, closer to the centre than the centre of curvature of
        // the vertex: the vertex is farthest, and the nearest points lie symmetric above and below.
        t = std::acos(a * u / (a * a - b * b));
        pu = a * std::cos(t);
        pv = b * std::sin(t);
        d2 = (u - pu) * (u - pu) + pv * pv;
        return kFitDone;
    } else {
        // On an axis: the vertex itself.
        if (u > 0.0) {
            t = 0.0, pu = a, pv = 0.0, d2 = (u - a) * (u - a);
        } else if (u < 0.0) {
            t = kPi, pu = -a, pv = 0.0, d2 = (u + a) * (u + a);
        } else if (v > 0.0) {
            t = kHalfPi, pu = 0.0, pv = b, d2 = (v - b) * (v - b);
        } else {
            t = 3.0 * kHalfPi, pu = 0.0, pv = -b, d2 = (v + b) * (v + b);
        }
        return kFitDone;
    }
    g_fitState.semiA = a;
    g_fitState.semiB = b;
    g_fitState.pointX = u;
    g_fitState.pointY = v;
    double tmin = 0.0, fmin = 0.0;
    const int status =
        brent_minimise(lo, lo + 0.5 * kHalfPi, lo + kHalfPi, ellipse_point_dist2, tol, tmin, fmin);
    t = tmin;
    d2 = fmin;
    pu = a * std::cos(tmin);
    pv = b * std::sin(tmin);
    return status;
}

int nearest_on_ellipse(const RealVector& p, double x, double y, double tol, double& t, double& fx, double& fy,
                       double& d2) {
    const double cx = p[1], cy = p[2], c = std::cos(p[3]), s = std::sin(p[3]);
    const double u = (x - cx) * c + (y - cy) * s, v = (y - cy) * c - (x - cx) * s;
    double pu = 0.0, pv = 0.0;
    const int status = nearest_on_axis_ellipse(p[4], p[5], u, v, tol, t, pu, pv, d2);
    fx = pu * c - pv * s + cx;
    fy = pu * s + pv * c + cy;
    return status;
}

double ellipse_rms(const RealVector& p) {
    const int n = g_fitState.count;
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        double t = 0.0, fx = 0.0, fy = 0.0, d2 = 0.0;
        nearest_on_ellipse(p, g_fitState.x[i], g_fitState.y[i], kNearestTolerance, t, fx, fy, d2);
        sum += d2;
    }
    return std::sqrt(sum / n);
}

int fit_ellipse_xy(int n, const RealVector& x, const RealVector& y, double probeRadius, int side, double& cx,
                   double& cy, double& theta, double& a, double& b) {
    if (n < 5)
        return kFitTooFewPoints;
    ScopedRealMatrix u(1, n, 1, 5), v(1, 5, 1, 5), xi(1, 5, 1, 5);
    ScopedRealVector rhs(1, n), sol(1, 5), w(1, 5), p(1, 5);
    if (!u || !v || !xi || !rhs || !sol || !w || !p)
        return kFitNoStorage;

    Conic k;
    bool found = false;
    for (int which = 0; which < 3 && !found; ++which) {
        int status = kNumericDone;
        found = solve_conic(n, x, y, which, u, rhs, sol, w, v, k, status);
        if (status != kNumericDone)
            return status;
    }
    if (!found || !is_ellipse_conic(k.A, k.B, k.C, k.D, k.E, k.F))
        return kFitNoConvergence;

    double th = std::fabs(k.A - k.C) >= kEqualDiagonal ? 0.5 * std::atan2(k.B, k.A - k.C)
                                                       : (k.B > 0.0 ? 0.5 * kHalfPi : -0.5 * kHalfPi);
    const double c = std::cos(th), s = std::sin(th);
    const double Ar = k.A * c * c + k.B * s * c + k.C * s * s;
    const double Cr = k.A * s * s - k.B * s * c + k.C * c * c;
    const double Dr = k.D * c + k.E * s, Er = k.E * c - k.D * s;
    const double uc = -Dr / (2.0 * Ar), vc = -Er / (2.0 * Cr);
    const double au2 = ((Dr * Dr / Ar + Er * Er / Cr) / 4.0 - k.F) / Ar;
    const double av2 = Ar * au2 / Cr;
    const double au = std::sqrt(au2), av = std::sqrt(av2);
    double fa = au, fb = av;
    if (!(au > av)) {
        fa = av;
        fb = au;
        th += kHalfPi;
    }
    // Rounding can still leave a nearly degenerate conic without a finite, positive pair of axes.
    if (!std::isfinite(fa) || !std::isfinite(fb) || !(fb > 0.0) || !std::isfinite(uc) || !std::isfinite(vc))
        return kFitNoConvergence;
    p[1] = uc * c - vc * s;
    p[2] = uc * s + vc * c;
    p[3] = th;
    p[4] = fa;
    p[5] = fb;

    const bool compensate = std::fabs(probeRadius) > kNoProbe;
    g_fitState.probeRadius = compensate ? probeRadius : 0.0;
    g_fitState.probeSide = compensate && side == 0 ? 1 : 0;
    int status = kFitDone;
    if (compensate) {
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 5; ++j)
                xi[i][j] = i == j ? 1.0 : 0.0;
        g_fitState.count = n;
        g_fitState.x = x;
        g_fitState.y = y;
        int iter = 0;
        double fret = 0.0;
        status = powell_minimise_b(p, xi, 5, kRefineTolerance, iter, fret, ellipse_rms);
        g_fitState.count = 0;
        g_fitState.x = RealVector();
        g_fitState.y = RealVector();
    }
    cx = p[1];
    cy = p[2];
    theta = p[3];
    a = p[4];
    b = p[5];
    return status;
}

int ellipse_deviations(double cx, double cy, double theta, double a, double b, int n, const RealVector& x,
                       const RealVector& y, const RealVector& fx, const RealVector& fy, const RealVector& nx,
                       const RealVector& ny, const RealVector& dev, double& max, double& min) {
    ScopedRealVector p(1, 5);
    if (!p)
        return kFitNoStorage;
    p[1] = cx;
    p[2] = cy;
    p[3] = theta;
    p[4] = a;
    p[5] = b;
    const double ct = std::cos(theta), st = std::sin(theta);
    max = -kExtremeStart;
    min = kExtremeStart;
    int status = kFitDone;
    // The feet lie on the ellipse itself, not on the offset curve.
    const double radius = g_fitState.probeRadius;
    g_fitState.probeRadius = 0.0;
    for (int i = 1; i <= n; ++i) {
        double t = 0.0, d2 = 0.0;
        status = nearest_on_ellipse(p, x[i], y[i], kNearestTolerance, t, fx[i], fy[i], d2);
        const double c = std::cos(t), s = std::sin(t);
        double ex = b * c * ct - a * s * st, ey = b * c * st + a * s * ct;
        const double len = std::sqrt(ex * ex + ey * ey);
        ex /= len;
        ey /= len;
        nx[i] = ex;
        ny[i] = ey;
        dev[i] = ex * (x[i] - fx[i]) + ey * (y[i] - fy[i]);
        if (!std::isfinite(dev[i]) || !std::isfinite(fx[i]) || !std::isfinite(fy[i])) {
            g_fitState.probeRadius = radius;
            return kFitNoConvergence;
        }
        max = std::max(max, dev[i]);
        min = std::min(min, dev[i]);
    }
    g_fitState.probeRadius = radius;
    return status;
}

int FitEllipseToCloud(CPntCloud* cloud, CEllipse* ellipse, CDevCloud* deviations, double probeRadius,
                      int side) {
    if (!cloud)
        return kFitTooFewPoints;
    if (!ellipse || !deviations)
        return kFitNoStorage;
    if (!cloud->IsPlanar())
        return kFitNotPlanar;
    const int n = cloud->CountFlaggedPoints();
    if (n < 5)
        return kFitTooFewPoints;
    ScopedRealVector x(1, n), y(1, n), fx(1, n), fy(1, n), nx(1, n), ny(1, n), dev(1, n);
    if (!x || !y || !fx || !fy || !nx || !ny || !dev)
        return kFitNoStorage;

    const CTransf& placement = cloud->GetPlacement();
    const CVector& o = placement.GetTranslation();
    const CVector ax = placement.GetMatrix().GetColumn(0), ay = placement.GetMatrix().GetColumn(1);
    const CVector az = placement.GetMatrix().GetColumn(2);
    FlaggedPointsInPlacementPlane(cloud, n, x, y);

    double cx = 0.0, cy = 0.0, theta = 0.0, a = 0.0, b = 0.0;
    int status = fit_ellipse_xy(n, x, y, probeRadius, side, cx, cy, theta, a, b);
    if (status != kFitDone)
        return status;
    double max = 0.0, min = 0.0;
    status = ellipse_deviations(cx, cy, theta, a, b, n, x, y, fx, fy, nx, ny, dev, max, min);
    if (status != kFitDone)
        return status;

    // The ellipse's local x axis is the major axis: the cloud's frame turned by theta about its normal,
    // written from the columns so that the axes stay exactly orthonormal.
    const double ct = std::cos(theta), st = std::sin(theta);
    const CVector major = ct * ax + st * ay, minor = (-st) * ax + ct * ay;
    const CTransf frame(CMatrix(major, minor, az), o + cx * ax + cy * ay, 1.0, 1);
    ellipse->TransformBy(frame);
    ellipse->SetStartAngle(0.0, 1);
    ellipse->SetSweepAngle(CEllipse::kFullSweep, 1);
    ellipse->SetMajorRadius(a);
    ellipse->SetMinorRadius(b);
    deviations->Transform(frame);
    deviations->SyncTransf();
    deviations->SetSize(n);
    for (int i = 1; i <= n; ++i) {
        const CVector foot = o + fx[i] * ax + fy[i] * ay;
        const CVector dir = nx[i] * ax + ny[i] * ay;
        deviations->SetDeviation(i - 1, foot.X(), foot.Y(), foot.Z(), dir.X(), dir.Y(), dir.Z(), dev[i], 1);
    }
    ellipse->SetToleranceBand(0.0, 0.0);
    ellipse->ShowToleranceBand(1);
    deviations->SetTolerances(0.0, 0.0);
    deviations->SetReferenceId(ellipse->GetId());
    if (g_fitState.probeSide == 1) {
        ellipse->SetNormalReversed(1);
        deviations->Reverse();
    }
    return kFitDone;
}
