// Crout's LU decomposition and the substitutions that solve with it.
#include "foundation/LuDecomposition.h"

#include <cmath>

namespace {

// Stands in for a pivot that is exactly zero, so that the decomposition can go on.
constexpr double kTinyPivot = 1.0e-20;

} // namespace

int LUDecompose(const RealMatrix& a, int n, const IntVector& indx, double& d) {
    ScopedRealVector vv(1, n);
    if (!vv)
        return kLuNoStorage;
    d = 1.0;
    // Implicit scaling: each row is judged by its largest element.
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        for (int j = 1; j <= n; ++j) {
            double t = std::fabs(a[i][j]);
            if (t > big)
                big = t;
        }
        if (big == 0.0)
            return kLuSingular;
        vv[i] = 1.0 / big;
    }
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            RealVector ai = a[i];
            double sum = ai[j];
            for (int k = 1; k < i; ++k)
                sum -= ai[k] * a[k][j];
            ai[j] = sum;
        }
        // imax starts at the diagonal: a column of not-a-number values then exchanges nothing,
        // where no row would have been chosen at all.
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= n; ++i) {
            RealVector ai = a[i];
            double sum = ai[j];
            for (int k = 1; k < j; ++k)
                sum -= ai[k] * a[k][j];
            ai[j] = sum;
            double scaled = vv[i] * std::fabs(sum);
            if (scaled >= big) {
                big = scaled;
                imax = i;
            }
        }
        if (imax != j) {
            RealVector rmax = a[imax], rj = a[j];
            for (int k = 1; k <= n; ++k) {
                double t = rmax[k];
                rmax[k] = rj[k];
                rj[k] = t;
            }
            d = -d;
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0)
            a[j][j] = kTinyPivot;
        if (j < n) {
            double f = 1.0 / a[j][j];
            for (int i = j + 1; i <= n; ++i)
                a[i][j] *= f;
        }
    }
    return kLuDone;
}

void LUBackSubstitute(const RealMatrix& a, int n, const IntVector& indx, const RealVector& b) {
    int ii = 0;  // the first non-zero element of b, once met
    for (int i = 1; i <= n; ++i) {
        int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (ii) {
            RealVector ai = a[i];
            for (int j = ii; j < i; ++j)
                sum -= ai[j] * b[j];
        } else if (sum != 0.0) {
            ii = i;
        }
        b[i] = sum;
    }
    for (int i = n; i >= 1; --i) {
        RealVector ai = a[i];
        double sum = b[i];
        for (int j = i + 1; j <= n; ++j)
            sum -= ai[j] * b[j];
        b[i] = sum / ai[i];
    }
}
