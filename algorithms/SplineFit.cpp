// The spline fit: centripetal parameters, clamped and periodic knot vectors, the least-squares
// approximation through its normal equations and the interpolation through its collocation matrix.
#include "algorithms/SplineFit.h"

#include "algorithms/FitState.h"
#include "foundation/BSplineBasis.h"
#include "foundation/LuDecomposition.h"
#include "foundation/PntCloud.h"
#include "geometry/NurbsCurve.h"
#include "geometry/NurbsData.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

// The degree of every interpolation, and the smallest point counts of the interpolations.
constexpr int kInterpDegree = 3;
constexpr int kOpenInterpMinPoints = 4;
constexpr int kClosedInterpMinPoints = 3;

struct Points {
    const RealVector& x;
    const RealVector& y;
    const RealVector& z;
};

// Solves the n x n system a (factored in place) for the three right-hand sides in columns 1..3 of
// rhs and writes the solutions as control points 0 .. n - 1.  Status of the factorisation.
int solve_into(NurbsCurveData* rec, const RealMatrix& a, int n, const RealMatrix& rhs) {
    ScopedIntVector indx(1, n);
    ScopedRealVector b(1, n);
    if (!indx || !b)
        return kFitNoStorage;
    double d = 0.0;
    const int status = LUDecompose(a, n, indx, d);
    if (status != kLuDone)
        return status == kLuSingular ? kFitSingularSystem : kFitNoStorage;
    double* out[3] = {rec->x, rec->y, rec->z};
    for (int c = 0; c < 3; ++c) {
        for (int i = 1; i <= n; ++i)
            b[i] = rhs[i][c + 1];
        LUBackSubstitute(a, n, indx, b);
        for (int i = 1; i <= n; ++i)
            out[c][i - 1] = b[i];
    }
    for (int i = 0; i < rec->count; ++i)
        rec->w[i] = 1.0;
    return kFitDone;
}

// The least-squares control points of the points at parameters t with the record's knots, basis
// index j of each point taken modulo `size` (the count for an open curve, the free points of a closed
// one).  The normal matrix and right-hand sides are summed point by point over the p + 1 basis
// functions that do not vanish there, so that the work is O(m p^2) and no m x n matrix is formed.
int least_squares(int m, const Points& pts, const RealVector& t, NurbsCurveData* rec, int size) {
    const int p = rec->degree, n = rec->count;
    ScopedRealMatrix a(1, size, 1, size), rhs(1, size, 1, 3);
    if (!a || !rhs)
        return kFitNoStorage;
    for (int i = 1; i <= size; ++i) {
        for (int j = 1; j <= size; ++j)
            a[i][j] = 0.0;
        rhs[i][1] = rhs[i][2] = rhs[i][3] = 0.0;
    }
    std::vector<double> basis(p + 1);
    for (int i = 1; i <= m; ++i) {
        const int s = bspline_basis(t[i], n, p, rec->knots, basis.data());
        if (s < 0)
            return kFitSingularSystem;
        for (int j = 0; j <= p; ++j) {
            const int row = (s - p + j) % size + 1;
            rhs[row][1] += basis[j] * pts.x[i];
            rhs[row][2] += basis[j] * pts.y[i];
            rhs[row][3] += basis[j] * pts.z[i];
            for (int k = 0; k <= p; ++k)
                a[row][(s - p + k) % size + 1] += basis[j] * basis[k];
        }
    }
    return solve_into(rec, a, size, rhs);
}

// The collocation system N c = P at parameters t[1..m], basis indices modulo m.
int collocate(int m, const Points& pts, const RealVector& t, NurbsCurveData* rec) {
    const int p = rec->degree, n = rec->count;
    ScopedRealMatrix a(1, m, 1, m), rhs(1, m, 1, 3);
    if (!a || !rhs)
        return kFitNoStorage;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= m; ++j)
            a[i][j] = 0.0;
    std::vector<double> basis(p + 1);
    for (int i = 1; i <= m; ++i) {
        const int s = bspline_basis(t[i], n, p, rec->knots, basis.data());
        if (s < 0)
            return kFitSingularSystem;
        for (int j = 0; j <= p; ++j)
            a[i][(s - p + j) % m + 1] += basis[j];
        rhs[i][1] = pts.x[i];
        rhs[i][2] = pts.y[i];
        rhs[i][3] = pts.z[i];
    }
    return solve_into(rec, a, m, rhs);
}

// Copies control points 0 .. p - 1 to the last p of a closed curve.
void wrap_control_points(NurbsCurveData* rec, int free) {
    for (int i = free; i < rec->count; ++i) {
        rec->x[i] = rec->x[i - free];
        rec->y[i] = rec->y[i - free];
        rec->z[i] = rec->z[i - free];
        rec->w[i] = 1.0;
    }
}

// The p knots in front of knots[p] and behind knots[last] repeat the knots between with period 1.
void periodic_ends(NurbsCurveData* rec, int last) {
    const int p = rec->degree, period = last - p;
    for (int i = p - 1; i >= 0; --i)
        rec->knots[i] = rec->knots[i + period] - 1.0;
    for (int i = last + 1; i <= last + p; ++i)
        rec->knots[i] = rec->knots[i - period] + 1.0;
}

} // namespace

bool centripetal_params(int m, const RealVector& x, const RealVector& y, const RealVector& z, bool closing,
                        const RealVector& t) {
    auto step = [&](int i, int j) {
        const double dx = x[j] - x[i], dy = y[j] - y[i], dz = z[j] - z[i];
        return std::sqrt(std::sqrt(dx * dx + dy * dy + dz * dz));
    };
    t[1] = 0.0;
    for (int i = 1; i < m; ++i)
        t[i + 1] = t[i] + step(i, i + 1);
    const int last = closing ? m + 1 : m;
    if (closing)
        t[m + 1] = t[m] + step(m, 1);
    const double total = t[last];
    if (!(total > 0.0) || !std::isfinite(total))
        return false;
    for (int i = 2; i < last; ++i)
        t[i] /= total;
    t[last] = 1.0;
    return true;
}

int fit_open_approx(int m, const RealVector& x, const RealVector& y, const RealVector& z,
                    NurbsCurveData* rec) {
    const int p = rec->degree, n = rec->count;
    ScopedRealVector t(1, m);
    if (!t)
        return kFitNoStorage;
    for (int i = 0; i <= p; ++i) {
        rec->knots[i] = 0.0;
        rec->knots[n + i] = 1.0;
    }
    for (int i = p + 1; i <= n - 1; ++i)
        rec->knots[i] = static_cast<double>(i - p) / (n - p);
    if (!centripetal_params(m, x, y, z, false, t))
        return kFitNoConvergence;
    return least_squares(m, Points{x, y, z}, t, rec, n);
}

int fit_closed_approx(int m, const RealVector& x, const RealVector& y, const RealVector& z,
                      NurbsCurveData* rec) {
    const int p = rec->degree, n = rec->count, free = n - p;
    ScopedRealVector t(1, m + 1);
    if (!t)
        return kFitNoStorage;
    for (int i = p; i <= n; ++i)
        rec->knots[i] = static_cast<double>(i - p) / free;
    periodic_ends(rec, n);
    // The closing chord counts, as for the closed interpolation: without it the last point would
    // take parameter 1, which is the first point's place on a closed curve.
    if (!centripetal_params(m, x, y, z, true, t))
        return kFitNoConvergence;
    const int status = least_squares(m, Points{x, y, z}, t, rec, free);
    if (status == kFitDone)
        wrap_control_points(rec, free);
    return status;
}

int fit_open_interp(int m, const RealVector& x, const RealVector& y, const RealVector& z,
                    NurbsCurveData* rec) {
    if (m < kOpenInterpMinPoints)
        return kFitTooFewPoints;
    ScopedRealVector t(1, m);
    if (!t)
        return kFitNoStorage;
    const int p = rec->degree;
    if (!centripetal_params(m, x, y, z, false, t))
        return kFitNoConvergence;
    for (int i = 0; i <= p; ++i) {
        rec->knots[i] = 0.0;
        rec->knots[m + i] = 1.0;
    }
    // Each interior knot is the average of p consecutive parameters.
    for (int i = p + 1; i <= m - 1; ++i) {
        double sum = 0.0;
        for (int k = i - p + 1; k <= i; ++k)
            sum += t[k];
        rec->knots[i] = sum / p;
    }
    return collocate(m, Points{x, y, z}, t, rec);
}

int fit_closed_interp(int m, const RealVector& x, const RealVector& y, const RealVector& z,
                      NurbsCurveData* rec) {
    if (m < kClosedInterpMinPoints)
        return kFitTooFewPoints;
    ScopedRealVector t(1, m + 1);
    if (!t)
        return kFitNoStorage;
    const int p = rec->degree;
    if (!centripetal_params(m, x, y, z, true, t))
        return kFitNoConvergence;
    for (int i = 0; i <= m; ++i)
        rec->knots[p + i] = t[i + 1];
    periodic_ends(rec, m + p);
    const int status = collocate(m, Points{x, y, z}, t, rec);
    if (status == kFitDone)
        wrap_control_points(rec, m);
    return status;
}

CNurbsCurve* fit_nurbs_curve(CPntCloud* cloud, int degree, int spans, int closed, const void* interpolate,
                             int* status) {
    int dummy = 0;
    int& st = status ? *status : dummy;
    if (!cloud || (!interpolate && (degree < 1 || spans < 1))) {
        st = kFitTooFewPoints;
        return nullptr;
    }
    auto* rec = new (std::nothrow) NurbsCurveData;
    if (!rec) {
        st = kFitNoStorage;
        return nullptr;
    }
    nurbs_curve_init(rec);
    rec->degree = degree;
    rec->count = degree + spans;
    rec->prop3 = closed;
    auto fail = [&](int code) {
        nurbs_curve_delete(rec);
        st = code;
        return nullptr;
    };

    const int m = cloud->CountFlaggedPoints();
    if (m < degree + spans)
        return fail(kFitTooFewPoints);
    ScopedRealVector x(1, m), y(1, m), z(1, m);
    if (!x || !y || !z)
        return fail(kFitNoStorage);
    for (int i = 0, k = 0, count = cloud->GetCount(); i < count; ++i) {
        double px = 0.0, py = 0.0, pz = 0.0;
        int flag = 0;
        if (cloud->GetPoint(i, px, py, pz, flag) && flag != 0 && k < m) {
            ++k;
            x[k] = px;
            y[k] = py;
            z[k] = pz;
        }
    }

    int (*kernel)(int, const RealVector&, const RealVector&, const RealVector&, NurbsCurveData*) =
        closed ? fit_closed_approx : fit_open_approx;
    if (interpolate && closed) {
        if (m < kClosedInterpMinPoints)
            return fail(kFitTooFewPoints);
        rec->degree = m > kClosedInterpMinPoints ? kInterpDegree : kInterpDegree - 1;
        rec->count = rec->degree + m;
        kernel = fit_closed_interp;
    } else if (interpolate) {
        if (m <= 1)
            return fail(kFitTooFewPoints);
        if (m > 3)
            rec->degree = kInterpDegree;
        rec->count = m;
        kernel = fit_open_interp;
    }
    if (!nurbs_curve_alloc(rec, nullptr))
        return fail(kFitNoStorage);
    const int result = kernel(m, x, y, z, rec);
    if (result != kFitDone)
        return fail(result);
    auto* curve = new (std::nothrow) CNurbsCurve(rec, 0);
    if (!curve)
        return fail(kFitNoStorage);
    st = kFitDone;
    return curve;
}
