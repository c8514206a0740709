// The one instance of the fits' working state, and the normalisation of points that the circle and
// ellipse fits share.
#include "algorithms/FitState.h"

#include <algorithm>
#include <cmath>

FitState g_fitState;

int normalise_points(int n, const RealVector& x, const RealVector& y, const RealVector& u,
                     const RealVector& v, double& mx, double& my, double& s, double& maxabs) {
    double sx = 0.0, sy = 0.0;
    maxabs = 0.0;
    for (int i = 1; i <= n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return kFitNoConvergence;
        sx += x[i];
        sy += y[i];
        maxabs = std::max({maxabs, std::fabs(x[i]), std::fabs(y[i])});
    }
    mx = sx / n;
    my = sy / n;
    double ss = 0.0;
    for (int i = 1; i <= n; ++i) {
        u[i] = x[i] - mx;
        v[i] = y[i] - my;
        ss += u[i] * u[i] + v[i] * v[i];
    }
    s = std::sqrt(ss / n);
    if (!(s > 0.0) || !std::isfinite(s))
        return kFitNoConvergence;
    const double inv = 1.0 / s;
    for (int i = 1; i <= n; ++i) {
        u[i] *= inv;
        v[i] *= inv;
    }
    return kFitDone;
}
