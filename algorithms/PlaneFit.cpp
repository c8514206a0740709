// The plane fit: the direction of least scatter as the normal, the in-plane axes turned to the long
// side of the points by a one-dimensional width search, and the bounded plane built from them.
#include "algorithms/PlaneFit.h"

#include "algorithms/FitState.h"
#include "algorithms/Scatter.h"
#include "foundation/Angles.h"
#include "foundation/Matrix.h"
#include "foundation/Minimise.h"
#include "foundation/PntCloud.h"
#include "foundation/Transf.h"
#include "foundation/Vector.h"
#include "geometry/Plane.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The points span no plane when their root mean square distance from the line of largest scatter
// is within this many units in the last place of the largest coordinate, or when the second scatter
// value is within this many units in the last place of the largest (the decomposition's rounding):
// below either the second direction is noise.
constexpr double kFlatUlps = 64.0;
// Starting values of the extremes of the width and extent searches.
constexpr double kExtremeStart = 1.0e10;
// projected_width of an empty point set.
constexpr double kNoWidth = -2.0e10;
// The second starting angle of the width search: 5 degrees.
constexpr double kWidthSearchStep = 0.0872664625997;
// Relative tolerance of the width search's angle.
constexpr double kWidthSearchTolerance = 1.0e-7;
// cos b of the Euler angles below which a frame is taken as lying at their pole (see frame_angles).
constexpr double kPoleCosine = 1.0e-8;
constexpr double kHalfPi = 1.5707963267948966;

struct Frame {
    CVector x, y, z;
};

Frame frame_of(double a, double b, double c) {
    const CMatrix r(a, b, c);
    return {r.GetColumn(0), r.GetColumn(1), r.GetColumn(2)};
}

// The angles of the frame with unit, orthogonal x axis ax and z axis az.  The general formulas hold
// down to kPoleCosine, which keeps the angles' errors near 1e-8 also for an x axis close to the world
// z axis (columns_to_euler alone takes every frame within 1.4e-5 of it as lying at the pole).
void frame_angles(const CVector& ax, const CVector& az, double& a, double& b, double& c) {
    const double cb = std::sqrt(ax.X() * ax.X() + ax.Y() * ax.Y());
    if (cb <= kPoleCosine) {
        columns_to_euler(ax.X(), ax.Y(), ax.Z(), az.X(), az.Y(), az.Z(), a, b, c);
        return;
    }
    b = std::atan2(-ax.Z(), cb);
    a = std::atan2(ax.Y(), ax.X());
    c = std::atan2(az.X() * ax.Y() - ax.X() * az.Y(), az.Z());
}

CVector unit(const CVector& v) {
    const double len = std::sqrt(CVector::DotProduct(v, v));
    return (1.0 / len) * v;
}

// Whether the normal has to turn to satisfy orientation rule `rule` (0..5).
bool must_turn(const CVector& z, int rule) {
    const double comp[3] = {z.X(), z.Y(), z.Z()};
    const int axis = rule % 3;
    return rule < 3 ? comp[axis] < 0.0 : comp[axis] > 0.0;
}

} // namespace

int fit_plane_xyz(int n, const RealVector& x, const RealVector& y, const RealVector& z, double& a, double& b,
                  double& c, double& d) {
    if (n < 3)
        return kFitTooFewPoints;
    double g[3], maxabs, w[3], axis[3][3];
    const int status = principal_axes(n, x, y, z, g, maxabs, w, axis);
    if (status != kFitDone)
        return status;
    // The normal is the axis of the smallest value, X that of the larger remaining one (the later
    // axis on a tie).
    int nz = 2, nx = w[1] < w[0] ? 0 : 1;
    if (w[0] < w[1] && w[0] < w[2]) {
        nz = 0;
        nx = w[2] < w[1] ? 1 : 2;
    } else if (w[1] < w[0] && w[1] < w[2]) {
        nz = 1;
        nx = w[2] < w[0] ? 0 : 2;
    }
    const int ny = 3 - nz - nx;
    // A plane needs scatter in two directions: collinear or coincident points give none in the second.
    const double wmid = std::min(w[nx], w[ny]), wmax = std::max(w[nx], w[ny]);
    if (!(std::sqrt(std::max(wmid, 0.0) / n) > kFlatUlps * DBL_EPSILON * maxabs) ||
        !(wmid > kFlatUlps * DBL_EPSILON * wmax))
        return kFitNoConvergence;

    CVector zn = unit(CVector(axis[nz][0], axis[nz][1], axis[nz][2]));
    CVector xa(axis[nx][0], axis[nx][1], axis[nx][2]);
    xa = unit(xa + (-CVector::DotProduct(xa, zn)) * zn);
    double fd = zn.X() * g[0] + zn.Y() * g[1] + zn.Z() * g[2];
    if (fd < 0.0) {
        fd = -fd;
        zn = -zn;
        xa = -xa;
    }
    double fa = 0.0, fb = 0.0, fc = 0.0;
    frame_angles(xa, zn, fa, fb, fc);
    if (!std::isfinite(fa) || !std::isfinite(fb) || !std::isfinite(fc) || !std::isfinite(fd))
        return kFitNoConvergence;
    a = fa;
    b = fb;
    c = fc;
    d = fd;
    return kFitDone;
}

double projected_width(double phi) {
    const int n = g_fitState.count;
    if (n < 1)
        return kNoWidth;
    ++g_fitState.evaluations;
    const double cs = std::cos(phi), sn = std::sin(phi);
    double max = -kExtremeStart, min = kExtremeStart;
    for (int i = 1; i <= n; ++i) {
        const double p = sn * g_fitState.y[i] + cs * g_fitState.x[i];
        max = std::max(max, p);
        min = std::min(min, p);
    }
    return max - min;
}

int plane_min_width_axes(int n, const RealVector& x, const RealVector& y, const RealVector& z, double& a,
                         double& b, double& c) {
    ScopedRealVector u(1, n), v(1, n);
    if (!u || !v)
        return kFitNoStorage;
    const Frame f = frame_of(a, b, c);
    for (int i = 1; i <= n; ++i) {
        const CVector p(x[i], y[i], z[i]);
        u[i] = CVector::DotProduct(f.x, p);
        v[i] = CVector::DotProduct(f.y, p);
    }
    g_fitState.count = n;
    g_fitState.x = u;
    g_fitState.y = v;
    double ax = 0.0, bx = kWidthSearchStep, cx = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
    double phi = 0.0, wmin = 0.0;
    int status = bracket_minimum(ax, bx, cx, fa, fb, fc, projected_width);
    if (status == kNumericDone)
        status = brent_minimise(ax, bx, cx, projected_width, kWidthSearchTolerance, phi, wmin);
    // The width across phi + pi/2 decides which of the two is the long side.
    const bool across = status == kNumericDone && !(projected_width(phi + kHalfPi) <= wmin);
    g_fitState.count = 0;
    g_fitState.x = RealVector();
    g_fitState.y = RealVector();
    if (status != kNumericDone)
        return status;
    if (across)
        phi += kHalfPi;
    const CVector nx = unit(std::cos(phi) * f.x + std::sin(phi) * f.y);
    frame_angles(nx, f.z, a, b, c);
    return kFitDone;
}

int plane_extent(double a, double b, double c, int n, const RealVector& x, const RealVector& y,
                 const RealVector& z, double& umin, double& vmin, double& umax, double& vmax) {
    const Frame f = frame_of(a, b, c);
    umin = vmin = kExtremeStart;
    umax = vmax = -kExtremeStart;
    for (int i = 1; i <= n; ++i) {
        const CVector p(x[i], y[i], z[i]);
        const double u = CVector::DotProduct(f.x, p), v = CVector::DotProduct(f.y, p);
        umin = std::min(umin, u);
        umax = std::max(umax, u);
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
    }
    return 0;
}

void rotate_by_euler(double a, double b, double c, double w, double u, double v, double& x, double& y,
                     double& z) {
    const Frame f = frame_of(a, b, c);
    const CVector p = u * f.x + v * f.y + w * f.z;
    x = p.X();
    y = p.Y();
    z = p.Z();
}

int FitPlaneToCloud(CPntCloud* cloud, CPlane* plane) {
    if (!cloud)
        return kFitTooFewPoints;
    if (!plane)
        return kFitNoStorage;
    const int n = cloud->CountFlaggedPoints();
    if (n < 3)
        return kFitTooFewPoints;
    ScopedRealVector x(1, n), y(1, n), z(1, n);
    if (!x || !y || !z)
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
    int status = fit_plane_xyz(n, x, y, z, a, b, c, d);
    if (status == kFitDone)
        status = plane_min_width_axes(n, x, y, z, a, b, c);
    if (status != kFitDone)
        return status;

    Frame f = frame_of(a, b, c);
    if (must_turn(f.z, g_fitState.planeOrientation)) {
        // A half turn about Y.
        f.x = -f.x;
        f.z = -f.z;
        d = -d;
    }
    if (f.x.X() < 0.0) {
        // A half turn about Z: the normal stays.
        f.x = -f.x;
        f.y = -f.y;
    }
    f.y = CVector::CrossProduct(f.z, f.x);
    frame_angles(f.x, f.z, a, b, c);
    double umin = 0.0, vmin = 0.0, umax = 0.0, vmax = 0.0;
    plane_extent(a, b, c, n, x, y, z, umin, vmin, umax, vmax);
    const double uc = 0.5 * (umin + umax), vc = 0.5 * (vmin + vmax);
    // The placement is built from the frame's axes rather than from the angles, so that they stay
    // exactly those that gave the extents.
    const Frame g = frame_of(a, b, c);
    const CVector origin = uc * g.x + vc * g.y + d * g.z;
    plane->TransformBy(CTransf(CMatrix(g.x, g.y, g.z), origin, 1.0, 1));
    plane->SetUMin(umin - uc);
    plane->SetUMax(umax - uc);
    plane->SetVMin(vmin - vc);
    plane->SetVMax(vmax - vc);
    return kFitDone;
}
