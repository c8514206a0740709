// Angle normalisation, ellipse angle conversions and Euler angles.
#include "foundation/Angles.h"

#include <cmath>

namespace {

// Beyond this many turns an angle is first reduced with fmod: whole turns are then no longer
// counted off one by one (an angle of 1e300 would take forever, and adding 2 pi to it changes
// nothing).  Below it the turns are subtracted as they always were.
constexpr double kReduceAbove = 1024.0 * kTwoPi;

// |sin b| beyond which a frame is taken as lying at a pole of the Euler angles.
constexpr double kGimbalThreshold = 0.9999999999;

// A remainder shorter than this gives no x axis in directions_to_euler.
constexpr double kShortestDirection = 1.0e-7;

constexpr double kHalfPi = 1.5707963267948966;

} // namespace

double angle_0_2pi(double& angle) {
    if (!std::isfinite(angle))
        return angle;
    if (std::fabs(angle) > kReduceAbove)
        angle = std::fmod(angle, kTwoPi);
    if (angle >= 0.0) {
        while (angle > kTwoPi)
            angle -= kTwoPi;
    } else {
        while (angle < 0.0)
            angle += kTwoPi;
    }
    return angle;
}

double angle_from(double start, double angle) {
    if (!std::isfinite(angle) || !std::isfinite(start))
        return angle;
    const double diff = angle - start;
    if (!std::isfinite(diff))
        return angle;
    if (std::fabs(diff) > kReduceAbove)
        angle = start + std::fmod(diff, kTwoPi);
    // A step that no longer changes the angle ends a loop: next to a start of 1e17, 2 pi is below
    // the resolution of a double.
    while (angle < start) {
        const double next = angle + kTwoPi;
        if (next == angle)
            break;
        angle = next;
    }
    while (angle > start + kTwoPi) {
        const double next = angle - kTwoPi;
        if (next == angle)
            break;
        angle = next;
    }
    return angle;
}

double ellipse_angle_to_param(double a, double b, double angle) {
    double t = std::atan2(a * std::sin(angle), b * std::cos(angle));
    return angle_0_2pi(t);
}

double ellipse_param_to_angle(double a, double b, double t) {
    double angle = std::atan2(b * std::sin(t), a * std::cos(t));
    return angle_0_2pi(angle);
}

double ellipse_sweep_to_param(double a, double b, double start, double sweep) {
    if (sweep == kTwoPi)
        return sweep;
    double d = ellipse_angle_to_param(a, b, start + sweep) - ellipse_angle_to_param(a, b, start);
    return angle_0_2pi(d);
}

double cos_cos(double u, double v) { return std::cos(u) * std::cos(v); }
double sin_cos(double u, double v) { return std::sin(u) * std::cos(v); }
double neg_sin(double u) { return -std::sin(u); }
double cos_sin(double u, double v) { return std::cos(u) * std::sin(v); }

double euler_m12(double a, double b, double c) {
    return std::cos(a) * std::sin(b) * std::sin(c) - std::sin(a) * std::cos(c);
}
double euler_m22(double a, double b, double c) {
    return std::sin(a) * std::sin(b) * std::sin(c) + std::cos(a) * std::cos(c);
}
double euler_m13(double a, double b, double c) {
    return std::cos(a) * std::sin(b) * std::cos(c) + std::sin(a) * std::sin(c);
}
double euler_m23(double a, double b, double c) {
    return std::sin(a) * std::sin(b) * std::cos(c) - std::cos(a) * std::sin(c);
}

void euler_to_matrix(const RealVector& p, const RealMatrix& m) {
    const double a = p[1], b = p[2], c = p[3];
    m[1][1] = cos_cos(a, b);
    m[2][1] = sin_cos(a, b);
    m[3][1] = neg_sin(b);
    m[1][2] = euler_m12(a, b, c);
    m[2][2] = euler_m22(a, b, c);
    m[3][2] = cos_sin(b, c);
    m[1][3] = euler_m13(a, b, c);
    m[2][3] = euler_m23(a, b, c);
    m[3][3] = cos_cos(b, c);
    m[1][4] = p[4];
    m[2][4] = p[5];
    m[3][4] = p[6];
    m[4][1] = m[4][2] = m[4][3] = 0.0;
    m[4][4] = 1.0;
}

void matrix_to_euler(const RealMatrix& m, const RealVector& p) {
    const double s = m[3][1];  // -sin b
    if (s < -kGimbalThreshold) {
        p[2] = kHalfPi;
        p[1] = 0.0;
        p[3] = std::atan2(m[1][2], m[2][2]);
    } else if (s > kGimbalThreshold) {
        p[2] = -kHalfPi;
        p[1] = 0.0;
        p[3] = std::atan2(-m[1][2], m[2][2]);
    } else {
        p[2] = std::atan2(-s, std::sqrt(m[1][1] * m[1][1] + m[2][1] * m[2][1]));
        p[1] = std::atan2(m[2][1], m[1][1]);
        p[3] = std::atan2(m[3][2], m[3][3]);
    }
    p[4] = m[1][4];
    p[5] = m[2][4];
    p[6] = m[3][4];
}

void columns_to_euler(double x1, double y1, double z1, double x3, double y3, double z3, double& a, double& b,
                      double& c) {
    if (z1 < -kGimbalThreshold || z1 > kGimbalThreshold) {
        // The x and y components of the y axis, z x x.
        const double gx = z1 * y3 - z3 * y1;
        const double gy = z3 * x1 - z1 * x3;
        a = 0.0;
        if (z1 < 0.0) {
            b = kHalfPi;
            c = std::atan2(gx, gy);
        } else {
            b = -kHalfPi;
            c = std::atan2(-gx, gy);
        }
        return;
    }
    b = std::atan2(-z1, std::sqrt(x1 * x1 + y1 * y1));
    a = std::atan2(y1, x1);
    c = std::atan2(x3 * y1 - x1 * y3, z3);
}

void directions_to_euler(double dx, double dy, double dz, double ex, double ey, double ez, double& a, double& b,
                         double& c, double& length) {
    const double along = dx * ex + dy * ey + dz * ez;
    double xx = ex - along * dx, xy = ey - along * dy, xz = ez - along * dz;
    length = std::sqrt(xx * xx + xy * xy + xz * xz);
    if (length > kShortestDirection) {
        xx /= length;
        xy /= length;
        xz /= length;
    } else {
        // Drop D's smallest component and turn the other two a quarter turn.
        const double ax = std::fabs(dx), ay = std::fabs(dy), az = std::fabs(dz);
        if (ax <= ay && ax <= az) {
            xx = 0.0;
            xy = -dz;
            xz = dy;
        } else if (ax < ay || ay > az) {
            xx = -dy;
            xy = dx;
            xz = 0.0;
        } else {
            xx = dz;
            xy = 0.0;
            xz = -dx;
        }
        const double norm = std::sqrt(xx * xx + xy * xy + xz * xz);
        xx /= norm;
        xy /= norm;
        xz /= norm;
    }
    columns_to_euler(xx, xy, xz, dx, dy, dz, a, b, c);
}
