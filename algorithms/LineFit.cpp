// The line fit: the principal direction of the points' scatter, the per-point deviations, and the
// line and deviation cloud built from them.
#include "algorithms/LineFit.h"

#include "algorithms/FitState.h"
#include "algorithms/Scatter.h"
#include "foundation/Angles.h"
#include "foundation/DevCloud.h"
#include "foundation/Matrix.h"
#include "foundation/PntCloud.h"
#include "foundation/Transf.h"
#include "foundation/Vector.h"
#include "geometry/Line.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// All points coincide when their root mean square distance from the centroid along the principal
// direction is within this many units in the last place of the largest coordinate: below that the
// spread is the coordinates' rounding and gives no direction.
constexpr double kCoincidentUlps = 64.0;
// directions_to_euler takes an axis of its own when the given one is shorter than this after the
// line direction is taken out of it.
constexpr double kShortestPerpendicular = 1.0e-7;
// Starting values of the extremes.
constexpr double kExtremeStart = 1.0e10;
// cos b of the Euler angles below which a frame is taken as lying at their pole.  Near the pole the
// angles a and c are only determined to about 1e-16 / cos b, while taking the pole drops an angle of
// cos b: this bound keeps both errors near 1e-8.
constexpr double kPoleCosine = 1.0e-8;

// The angles (a, b, c) of the frame with unit, orthogonal x axis ax and z axis az.
// columns_to_euler takes every frame whose x axis lies within 1.4e-5 of the z axis as lying at the
// pole and so turns the frame by up to that angle: 14 micrometres at a metre from the origin, for a
// line passing close above or below it.  Here the general formulas hold down to kPoleCosine.
void frame_angles(const double ax[3], const double az[3], double& a, double& b, double& c) {
    const double cb = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1]);
    if (cb <= kPoleCosine) {
        columns_to_euler(ax[0], ax[1], ax[2], az[0], az[1], az[2], a, b, c);
        return;
    }
    // x axis (cos a cos b, sin a cos b, -sin b); the z axis gives cos b sin c and cos b cos c.
    b = std::atan2(-ax[2], cb);
    a = std::atan2(ax[1], ax[0]);
    c = std::atan2(az[0] * ax[1] - ax[0] * az[1], az[2]);
}

} // namespace

int fit_line_xyz(int n, const RealVector& x, const RealVector& y, const RealVector& z, double& a, double& b,
                 double& c, double& d) {
    if (n < 2)
        return kFitTooFewPoints;
    double g[3], maxabs, w[3], axis[3][3];
    const int status = principal_axes(n, x, y, z, g, maxabs, w, axis);
    if (status != kFitDone)
        return status;
    // The axis of the largest singular value; ties go to the later one.
    int col = 2;
    if (w[0] > w[1] && w[0] > w[2])
        col = 0;
    else if (w[0] < w[1] && w[1] > w[2])
        col = 1;
    const double wmax = w[col];
    if (std::sqrt(wmax / n) <= kCoincidentUlps * DBL_EPSILON * maxabs)
        return kFitNoConvergence;
    const double* u = axis[col];

    // The line's point nearest the origin, and the frame with X along it.
    const double gu = g[0] * u[0] + g[1] * u[1] + g[2] * u[2];
    const double p0[3] = {g[0] - gu * u[0], g[1] - gu * u[1], g[2] - gu * u[2]};
    const double dist = std::sqrt(p0[0] * p0[0] + p0[1] * p0[1] + p0[2] * p0[2]);
    // The perpendicular is passed normalised, so that a line that passes the origin closely still has
    // X along its own perpendicular; only a line through the origin takes the helpers' axis.
    const double inv = dist > 0.0 ? 1.0 / dist : 0.0;
    const double e[3] = {p0[0] * inv, p0[1] * inv, p0[2] * inv};
    double fa = 0.0, fb = 0.0, fc = 0.0, remainder = 0.0;
    directions_to_euler(u[0], u[1], u[2], e[0], e[1], e[2], fa, fb, fc, remainder);
    double ax[3];
    double fd = dist;
    if (remainder > kShortestPerpendicular) {
        const double along = e[0] * u[0] + e[1] * u[1] + e[2] * u[2];
        for (int j = 0; j < 3; ++j)
            ax[j] = e[j] - along * u[j];
    } else {
        // p0 is rounding noise along the direction, or zero: the line passes the origin, and X is
        // the helpers' perpendicular.
        fd = 0.0;
        const CVector h = CMatrix(fa, fb, fc).GetColumn(0);
        const double along = h.X() * u[0] + h.Y() * u[1] + h.Z() * u[2];
        ax[0] = h.X() - along * u[0];
        ax[1] = h.Y() - along * u[1];
        ax[2] = h.Z() - along * u[2];
    }
    const double axlen = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
    for (double& component : ax)
        component /= axlen;
    frame_angles(ax, u, fa, fb, fc);
    if (!std::isfinite(fa) || !std::isfinite(fb) || !std::isfinite(fc) || !std::isfinite(fd))
        return kFitNoConvergence;
    a = fa;
    b = fb;
    c = fc;
    d = fd;
    return kFitDone;
}

int line_deviations(double a, double b, double c, double d, int n, const RealVector& x, const RealVector& y,
                    const RealVector& z, const RealVector& footx, const RealVector& footy,
                    const RealVector& footz, const RealVector& dirx, const RealVector& diry,
                    const RealVector& dirz, const RealVector& dev, double& max, double& min, double& tmin,
                    double& tmax) {
    const CMatrix r(a, b, c);
    const CVector ax = r.GetColumn(0), az = r.GetColumn(2);
    const double p0x = d * ax.X(), p0y = d * ax.Y(), p0z = d * ax.Z();
    tmin = kExtremeStart;
    tmax = -kExtremeStart;
    max = -kExtremeStart;
    min = kExtremeStart;
    for (int i = 1; i <= n; ++i) {
        const double qx = x[i] - p0x, qy = y[i] - p0y, qz = z[i] - p0z;
        const double t = qx * az.X() + qy * az.Y() + qz * az.Z();
        footx[i] = p0x + t * az.X();
        footy[i] = p0y + t * az.Y();
        footz[i] = p0z + t * az.Z();
        const double ex = x[i] - footx[i], ey = y[i] - footy[i], ez = z[i] - footz[i];
        dev[i] = std::sqrt(ex * ex + ey * ey + ez * ez);
        if (!std::isfinite(dev[i]) || !std::isfinite(t))
            return kFitNoConvergence;
        if (dev[i] != 0.0) {
            dirx[i] = ex / dev[i];
            diry[i] = ey / dev[i];
            dirz[i] = ez / dev[i];
        } else {
            dirx[i] = ax.X();
            diry[i] = ax.Y();
            dirz[i] = ax.Z();
        }
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
        max = std::max(max, dev[i]);
        min = std::min(min, dev[i]);
    }
    return kFitDone;
}

void frame_point_3d(double a, double b, double c, double d, double t, double& x, double& y, double& z) {
    const CMatrix r(a, b, c);
    const CVector ax = r.GetColumn(0), az = r.GetColumn(2);
    x = d * ax.X() + t * az.X();
    y = d * ax.Y() + t * az.Y();
    z = d * ax.Z() + t * az.Z();
}

int FitLineToCloud(CPntCloud* cloud, CLine* line, CDevCloud* deviations) {
    if (!cloud)
        return kFitTooFewPoints;
    if (!line || !deviations)
        return kFitNoStorage;
    const int n = cloud->CountFlaggedPoints();
    if (n < 2)
        return kFitTooFewPoints;
    ScopedRealVector x(1, n), y(1, n), z(1, n), fx(1, n), fy(1, n), fz(1, n), dx(1, n), dy(1, n), dz(1, n),
        dev(1, n);
    if (!x || !y || !z || !fx || !fy || !fz || !dx || !dy || !dz || !dev)
        return kFitNoStorage;
    for (int i = 0, k = 0, count = cloud->GetCount(); i < count; ++i) {
        double px = 0.0, py = 0.0, pz = 0.0;
        int flag = 0;
        if (cloud->GetPoint(i, px, py, pz, flag) && flag != 0 && k < n) {
            ++k;
            x[k] = px;
            y[k] = py;
            z[k] = pz;
        }
    }

    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    int status = fit_line_xyz(n, x, y, z, a, b, c, d);
    if (status != kFitDone)
        return status;
    double max = 0.0, min = 0.0, tmin = 0.0, tmax = 0.0;
    status = line_deviations(a, b, c, d, n, x, y, z, fx, fy, fz, dx, dy, dz, dev, max, min, tmin, tmax);
    if (status != kFitDone)
        return status;
    if (!(tmax > tmin))
        return kFitNoConvergence;

    // The placement R(a, b, c) Ry(-pi/2): columns Z, Y, -X of R, written out so that the axes stay
    // exactly orthonormal.
    const CMatrix r(a, b, c);
    const CMatrix m(r.GetColumn(2), r.GetColumn(1), -r.GetColumn(0));
    double sx = 0.0, sy = 0.0, sz = 0.0;
    frame_point_3d(a, b, c, d, tmin, sx, sy, sz);
    const CTransf frame(m, CVector(sx, sy, sz), 1.0, 1);

    line->TransformBy(frame);
    line->SetLength(tmax - tmin);
    deviations->Transform(frame);
    deviations->SyncTransf();
    deviations->SetSize(n);
    for (int i = 1; i <= n; ++i)
        deviations->SetDeviation(i - 1, fx[i], fy[i], fz[i], dx[i], dy[i], dz[i], dev[i], 1);
    return kFitDone;
}
