// The circle and arc fits: the linear start, the geometric refinement, the per-point deviations with
// the arc's span, and the curve and deviation cloud built from them.
#include "algorithms/CircleFit.h"

#include "algorithms/FitState.h"
#include "algorithms/Frames.h"
#include "foundation/Angles.h"
#include "foundation/DevCloud.h"
#include "foundation/HeapSort.h"
#include "foundation/Minimise.h"
#include "foundation/PntCloud.h"
#include "foundation/Svd.h"
#include "foundation/Transf.h"
#include "geometry/Arc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Points are collinear when the smallest singular value of the rows (x, y, 1), taken about the
// centroid and scaled to unit spread, is at most this fraction of the largest.  A circle through
// points of chord c that leave a straight line by c * 1e-10 has a radius near c * 1e9.
constexpr double kCollinearTolerance = 1.0e-10;
// ... or when the points' root mean square distance from their best straight line is within this
// many units in the last place of the largest coordinate: below that the coordinates' own rounding
// decides, and no circle is determined.
constexpr double kRoundingUlps = 64.0;
// Relative decrease of circle_rms per Powell iteration at which the refinement stops.
constexpr double kRefineTolerance = 1.0e-7;
// Starting values of the deviation extremes.
constexpr double kExtremeStart = 1.0e10;

// The linear circle fit of the normalised points u, v (spread s and largest coordinate maxabs of the
// original points, for the collinearity test).  Centre and radius in normalised units.
int linear_circle(int n, const RealVector& u, const RealVector& v, double s, double maxabs, double& cx,
                  double& cy, double& r) {
    ScopedRealMatrix a(1, n, 1, 3);
    ScopedRealVector b(1, n), w(1, 3), sol(1, 3);
    ScopedRealMatrix vm(1, 3, 1, 3);
    if (!a || !b || !w || !sol || !vm)
        return kFitNoStorage;
    for (int i = 1; i <= n; ++i) {
        RealVector row = a[i];
        row[1] = u[i];
        row[2] = v[i];
        row[3] = 1.0;
        b[i] = u[i] * u[i] + v[i] * v[i];
    }
    const int status = svd_decompose(a, n, 3, w, vm);
    if (status != kNumericDone)
        return status;
    // About the centroid the column of ones is orthogonal to the other two, so the smallest singular
    // value belongs to the coordinates: divided by sqrt(n) it is the points' root mean square
    // distance from their best straight line, in units of s.
    const double wmax = std::max({w[1], w[2], w[3]});
    const double wmin = std::min({w[1], w[2], w[3]});
    if (wmin <= kCollinearTolerance * wmax ||
        wmin * s / std::sqrt(static_cast<double>(n)) <= kRoundingUlps * DBL_EPSILON * maxabs)
        return kFitNoConvergence;
    svd_backsubst(a, w, vm, n, 3, b, sol);
    cx = sol[1] / 2.0;
    cy = sol[2] / 2.0;
    // About the centroid F is the mean squared distance plus terms of the centroid's rounding, so the
    // radicand stays positive.
    const double r2 = cx * cx + cy * cy + sol[3];
    if (!(r2 > 0.0) || !std::isfinite(r2))
        return kFitNoConvergence;
    r = std::sqrt(r2);
    return kFitDone;
}

bool finite_circle(double cx, double cy, double r) {
    return std::isfinite(cx) && std::isfinite(cy) && std::isfinite(r) && r > 0.0;
}

// The largest gap's arc over the sorted angles t[1..n], t[n+1] = t[1] + 2 pi.
void largest_gap_span(int n, const RealVector& t, double& start, double& end) {
    int gap = 1;
    double widest = t[2] - t[1];
    for (int i = 2; i <= n; ++i) {
        if (t[i + 1] - t[i] > widest) {
            widest = t[i + 1] - t[i];
            gap = i;
        }
    }
    if (gap == n) {
        // The gap wraps around from the largest angle to the smallest: the points span t[1] .. t[n].
        start = t[1];
        end = t[n];
        return;
    }
    // The gap lies between t[gap] and t[gap + 1]: the arc runs from t[gap + 1] round to t[gap].  The
    // angles are placed so that the start stays near [0, 2 pi): below 0 when the wrap-around gap is
    // wide, else with the end beyond 2 pi.
    if (t[n + 1] - t[n] >= kTwoPi / 2.0) {
        start = t[gap + 1] - kTwoPi;
        end = t[gap];
    } else {
        start = t[gap + 1];
        end = t[gap] + kTwoPi;
    }
}

} // namespace

int fit_circle_linear(int n, const RealVector& x, const RealVector& y, double& cx, double& cy, double& r) {
    if (n < 3)
        return kFitTooFewPoints;
    ScopedRealVector u(1, n), v(1, n);
    if (!u || !v)
        return kFitNoStorage;
    double mx = 0.0, my = 0.0, s = 0.0, maxabs = 0.0;
    int status = normalise_points(n, x, y, u, v, mx, my, s, maxabs);
    if (status != kFitDone)
        return status;
    double ux = 0.0, uy = 0.0, ur = 0.0;
    status = linear_circle(n, u, v, s, maxabs, ux, uy, ur);
    if (status != kFitDone)
        return status;
    const double fx = mx + s * ux, fy = my + s * uy, fr = s * ur;
    if (!finite_circle(fx, fy, fr))
        return kFitNoConvergence;
    cx = fx;
    cy = fy;
    r = fr;
    return kFitDone;
}

int fit_circle_xy(int n, const RealVector& x, const RealVector& y, double& cx, double& cy, double& r) {
    if (n < 3)
        return kFitTooFewPoints;
    ScopedRealVector u(1, n), v(1, n), p(1, 3);
    ScopedRealMatrix xi(1, 3, 1, 3);
    if (!u || !v || !p || !xi)
        return kFitNoStorage;
    double mx = 0.0, my = 0.0, s = 0.0, maxabs = 0.0;
    int status = normalise_points(n, x, y, u, v, mx, my, s, maxabs);
    if (status != kFitDone)
        return status;
    status = linear_circle(n, u, v, s, maxabs, p[1], p[2], p[3]);
    if (status != kFitDone)
        return status;

    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            xi[i][j] = i == j ? 1.0 : 0.0;
    g_fitState.count = n;
    g_fitState.x = u.Get();
    g_fitState.y = v.Get();
    g_fitState.evaluations = 0;
    int iter = 0;
    double fret = 0.0;
    status = powell_minimise_b(p, xi, 3, kRefineTolerance, iter, fret, circle_rms);
    // The arrays die with this call.
    g_fitState.count = 0;
    g_fitState.x = RealVector();
    g_fitState.y = RealVector();
    if (status != kNumericDone)
        return status;

    const double fx = mx + s * p[1], fy = my + s * p[2], fr = s * p[3];
    if (!finite_circle(fx, fy, fr))
        return kFitNoConvergence;
    cx = fx;
    cy = fy;
    r = fr;
    return kFitDone;
}

double circle_rms(const RealVector& p) {
    ++g_fitState.evaluations;
    const int n = g_fitState.count;
    if (n <= 0 || !g_fitState.x || !g_fitState.y)
        return std::numeric_limits<double>::quiet_NaN();
    const double* x = g_fitState.x.Data();
    const double* y = g_fitState.y.Data();
    const double cx = p[1], cy = p[2], r = p[3];
    // The refinement spends nearly all its time here.  Four points at a time into four partial sums,
    // two by two in SSE2 registers where there are any; the sums are combined in the same order on
    // either path, so the value does not depend on the path.
    int i = 0;
    double sum = 0.0;
#if defined(__SSE2__)
    {
        const __m128d vcx = _mm_set1_pd(cx), vcy = _mm_set1_pd(cy), vr = _mm_set1_pd(r);
        __m128d s01 = _mm_setzero_pd(), s23 = _mm_setzero_pd();
        for (; i + 4 <= n; i += 4) {
            const __m128d dx01 = _mm_sub_pd(_mm_loadu_pd(x + i), vcx),
                          dy01 = _mm_sub_pd(_mm_loadu_pd(y + i), vcy);
            const __m128d dx23 = _mm_sub_pd(_mm_loadu_pd(x + i + 2), vcx);
            const __m128d dy23 = _mm_sub_pd(_mm_loadu_pd(y + i + 2), vcy);
            const __m128d e01 =
                _mm_sub_pd(_mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx01, dx01), _mm_mul_pd(dy01, dy01))), vr);
            const __m128d e23 =
                _mm_sub_pd(_mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx23, dx23), _mm_mul_pd(dy23, dy23))), vr);
            s01 = _mm_add_pd(s01, _mm_mul_pd(e01, e01));
            s23 = _mm_add_pd(s23, _mm_mul_pd(e23, e23));
        }
        double lanes[2];
        _mm_storeu_pd(lanes, _mm_add_pd(s01, s23));
        sum = lanes[0] + lanes[1];
    }
#else
    {
        double s[4] = {0.0, 0.0, 0.0, 0.0};
        for (; i + 4 <= n; i += 4) {
            for (int k = 0; k < 4; ++k) {
                const double dx = x[i + k] - cx, dy = y[i + k] - cy;
                const double e = std::sqrt(dx * dx + dy * dy) - r;
                s[k] += e * e;
            }
        }
        sum = (s[0] + s[2]) + (s[1] + s[3]);
    }
#endif
    for (; i < n; ++i) {
        const double dx = x[i] - cx, dy = y[i] - cy;
        const double e = std::sqrt(dx * dx + dy * dy) - r;
        sum += e * e;
    }
    return std::sqrt(sum / n);
}

int circle_deviations(double cx, double cy, double r, int n, const RealVector& x, const RealVector& y,
                      const RealVector& footx, const RealVector& footy, const RealVector& cosv,
                      const RealVector& sinv, const RealVector& dev, double& max, double& min) {
    max = -kExtremeStart;
    min = kExtremeStart;
    for (int i = 1; i <= n; ++i) {
        const double dx = x[i] - cx, dy = y[i] - cy;
        const double angle = std::atan2(dy, dx);
        cosv[i] = std::cos(angle);
        sinv[i] = std::sin(angle);
        footx[i] = cx + r * cosv[i];
        footy[i] = cy + r * sinv[i];
        dev[i] = std::sqrt(dx * dx + dy * dy) - r;
        if (!std::isfinite(dev[i]) || !std::isfinite(footx[i]) || !std::isfinite(footy[i]))
            return kFitNoConvergence;
        max = std::max(max, dev[i]);
        min = std::min(min, dev[i]);
    }
    return kFitDone;
}

int arc_deviations_span(double cx, double cy, double r, int n, const RealVector& x, const RealVector& y,
                        const RealVector& footx, const RealVector& footy, const RealVector& cosv,
                        const RealVector& sinv, const RealVector& dev, double& max, double& min,
                        double& start, double& end) {
    ScopedRealVector t(1, n + 1);
    if (!t)
        return kFitNoStorage;
    const int status = circle_deviations(cx, cy, r, n, x, y, footx, footy, cosv, sinv, dev, max, min);
    if (status != kFitDone)
        return status;
    if (n < 1)
        return kFitNoConvergence;
    for (int i = 1; i <= n; ++i) {
        t[i] = std::atan2(y[i] - cy, x[i] - cx);
        if (t[i] < 0.0)
            t[i] += kTwoPi;
    }
    heap_sort(n, t);
    t[n + 1] = t[1] + kTwoPi;
    double s = 0.0, e = 0.0;
    largest_gap_span(n, t, s, e);
    // Points that all share one angle leave no arc to speak of.
    if (!(e > s))
        return kFitNoConvergence;
    start = s;
    end = e;
    return kFitDone;
}

namespace {

// The circle or, with asArc, the arc of the cloud's flagged points.
int fit_cloud_circle(CPntCloud* cloud, CArc* curve, CDevCloud* deviations, bool asArc) {
    if (!cloud)
        return kFitTooFewPoints;
    if (!curve || !deviations)
        return kFitNoStorage;
    if (!cloud->IsPlanar())
        return kFitNotPlanar;
    const int n = cloud->CountFlaggedPoints();
    if (n < 3)
        return kFitTooFewPoints;
    ScopedRealVector x(1, n), y(1, n), fx(1, n), fy(1, n), cosv(1, n), sinv(1, n), dev(1, n);
    if (!x || !y || !fx || !fy || !cosv || !sinv || !dev)
        return kFitNoStorage;

    // Coordinates in the XY plane of the cloud's placement.
    const CTransf& placement = cloud->GetPlacement();
    const CVector& o = placement.GetTranslation();
    const CVector ax = placement.GetMatrix().GetColumn(0), ay = placement.GetMatrix().GetColumn(1);
    FlaggedPointsInPlacementPlane(cloud, n, x, y);

    double cx = 0.0, cy = 0.0, r = 0.0;
    int status = fit_circle_xy(n, x, y, cx, cy, r);
    if (status != kFitDone)
        return status;
    double max = 0.0, min = 0.0, start = 0.0, end = 0.0;
    status = asArc ? arc_deviations_span(cx, cy, r, n, x, y, fx, fy, cosv, sinv, dev, max, min, start, end)
                   : circle_deviations(cx, cy, r, n, x, y, fx, fy, cosv, sinv, dev, max, min);
    if (status != kFitDone)
        return status;

    const CVector centre = o + cx * ax + cy * ay;
    const CTransf frame(placement.GetMatrix(), centre, 1.0, 1);
    curve->TransformBy(frame);
    curve->SetRadius(r);
    if (asArc) {
        curve->SetStartAngle(start);
        curve->SetSweepAngle(end - start);
    }
    deviations->Transform(frame);
    deviations->SyncTransf();
    deviations->SetSize(n);
    for (int i = 1; i <= n; ++i) {
        const CVector foot = o + fx[i] * ax + fy[i] * ay;
        const CVector dir = cosv[i] * ax + sinv[i] * ay;
        deviations->SetDeviation(i - 1, foot.X(), foot.Y(), foot.Z(), dir.X(), dir.Y(), dir.Z(), dev[i], 1);
    }
    curve->SetToleranceBand(0.0, 0.0);
    curve->ShowToleranceBand(1);
    deviations->SetTolerances(0.0, 0.0);
    deviations->SetReferenceId(curve->GetId());
    return kFitDone;
}

} // namespace

int FitCircleToCloud(CPntCloud* cloud, CArc* circle, CDevCloud* deviations) {
    return fit_cloud_circle(cloud, circle, deviations, false);
}

int FitArcToCloud(CPntCloud* cloud, CArc* arc, CDevCloud* deviations) {
    return fit_cloud_circle(cloud, arc, deviations, true);
}
