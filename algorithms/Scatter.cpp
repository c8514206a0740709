// The centred scatter matrix of the line and plane fits.
#include "algorithms/Scatter.h"

#include "algorithms/FitState.h"
#include "foundation/Svd.h"

#include <algorithm>
#include <cmath>

// The first pass over the points gives the mean and the largest magnitude, the second sums
// products of offsets from that mean, and principal_axes decomposes the resulting matrix. A
// non-finite coordinate ends the first pass early, leaving s untouched and g holding partial sums,
// not a mean.
int scatter_about_centroid(int n, const RealVector& x, const RealVector& y, const RealVector& z, double g[3],
                           double& maxabs, const RealMatrix& s) {
    g[0] = g[1] = g[2] = 0.0;
    maxabs = 0.0;
    for (int i = 1; i <= n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z[i]))
            return kFitNoConvergence;
        g[0] += x[i];
        g[1] += y[i];
        g[2] += z[i];
        maxabs = std::max({maxabs, std::fabs(x[i]), std::fabs(y[i]), std::fabs(z[i])});
    }
    for (int j = 0; j < 3; ++j)
        g[j] /= n;
    double sum[3] = {0.0, 0.0, 0.0}, prod[3][3] = {};
    for (int i = 1; i <= n; ++i) {
        const double q[3] = {x[i] - g[0], y[i] - g[1], z[i] - g[2]};
        for (int j = 0; j < 3; ++j) {
            sum[j] += q[j];
            // Only k >= j is summed; the loop after this one mirrors it into the lower triangle.
            for (int k = j; k < 3; ++k)
                prod[j][k] += q[j] * q[k];
        }
    }
    for (int j = 0; j < 3; ++j)
        for (int k = j; k < 3; ++k) {
            // For x = 0 and 1 with g off at 0.6, the offsets -0.6 and 0.4 give 0.52 - 0.04 / 2 =
            // 0.5, the exact scatter.
            const double sjk = prod[j][k] - sum[j] * sum[k] / n;
            s[j + 1][k + 1] = sjk;
            s[k + 1][j + 1] = sjk;
        }
    return kFitDone;
}

int principal_axes(int n, const RealVector& x, const RealVector& y, const RealVector& z, double g[3],
                   double& maxabs, double w[3], double axis[3][3]) {
    ScopedRealMatrix s(1, 3, 1, 3), v(1, 3, 1, 3);
    ScopedRealVector sv(1, 3);
    if (!s || !v || !sv)
        return kFitNoStorage;
    if (scatter_about_centroid(n, x, y, z, g, maxabs, s.Get()) != kFitDone)
        return kFitNoConvergence;
    // The SVD leaves the left singular vectors in s; the scatter is symmetric, so they are its axes.
    const int status = svd_decompose(s, 3, 3, sv, v);
    // On this return g and maxabs are already set, but w and axis are not.
    if (status != kNumericDone)
        return status;
    for (int k = 0; k < 3; ++k) {
        w[k] = sv[k + 1];
        // Column k + 1 of s becomes row k of axis, which keeps each direction paired with its
        // w[k].
        for (int j = 0; j < 3; ++j)
            axis[k][j] = s[j + 1][k + 1];
    }
    return kFitDone;
}
