#pragma once
// NURBS curves for tests, built from their knots, control points and weights.

#include "geometry/NurbsCurve.h"
#include "geometry/NurbsData.h"

#include <array>
#include <memory>
#include <vector>

namespace varlix_test {

// A curve of degree p with the given knots, points and weights (rational when weights are given);
// null when the record cannot be made.
inline std::unique_ptr<CNurbsCurve> MakeNurbs(int p, const std::vector<double>& knots,
                                              const std::vector<std::array<double, 3>>& pts,
                                              const std::vector<double>& w = {}) {
    const int n = static_cast<int>(pts.size());
    NurbsCurveData* r = nurbs_curve_new(p, n);
    if (!r)
        return nullptr;
    for (int i = 0; i < n + p + 1; ++i)
        r->knots[i] = knots[i];
    for (int i = 0; i < n; ++i) {
        r->x[i] = pts[i][0];
        r->y[i] = pts[i][1];
        r->z[i] = pts[i][2];
        r->w[i] = w.empty() ? 1.0 : w[i];
    }
    r->rational = w.empty() ? 0 : 1;
    r->t0 = knots[p];
    r->t1 = knots[n];
    return std::make_unique<CNurbsCurve>(r, 0);
}

} // namespace varlix_test
