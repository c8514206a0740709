#pragma once
// Reference data for the fit tests: points on a known circle or line, moved off it by residuals
// chosen so that the known feature is the exact least-squares optimum.
//
// Circle: radial residuals e_i with sum e_i = sum e_i cos t_i = sum e_i sin t_i = 0, which makes the
// gradient of the summed squared radial distances vanish at the known centre and radius.  Line:
// groups of four points at each parameter, offset by +-e along two perpendiculars, which leave the
// centroid on the line and the scatter's principal axis along it.

#include <algorithm>
#include <cmath>
#include <vector>

namespace fitref {

constexpr double kPi = 3.141592653589793;

inline double Deg(double degrees) {
    return degrees * kPi / 180.0;
}

// n angles from `from` to `to` (radians), ends included.
inline std::vector<double> Angles(int n, double from, double to) {
    std::vector<double> t(n);
    for (int i = 0; i < n; ++i)
        t[i] = from + (to - from) * i / (n - 1);
    return t;
}

// n angles round the full circle, none repeated.
inline std::vector<double> FullCircle(int n, double phase = 0.0) {
    std::vector<double> t(n);
    for (int i = 0; i < n; ++i)
        t[i] = phase + 2.0 * kPi * i / n;
    return t;
}

// Residuals at the angles t, orthogonal to 1, cos t and sin t, scaled to the largest magnitude
// `amplitude`.  An irregular pattern, so that they are not a multiple of one harmonic.
inline std::vector<double> OrthogonalResiduals(const std::vector<double>& t, double amplitude) {
    const size_t n = t.size();
    std::vector<double> e(n);
    for (size_t i = 0; i < n; ++i)
        e[i] = std::sin(3.7 * static_cast<double>(i) + 0.4) + 0.3 * std::cos(11.3 * static_cast<double>(i));
    // Gram-Schmidt on the basis 1, cos, sin, then two sweeps of projecting e out of it.
    std::vector<std::vector<double>> q(3, std::vector<double>(n));
    for (size_t i = 0; i < n; ++i) {
        q[0][i] = 1.0;
        q[1][i] = std::cos(t[i]);
        q[2][i] = std::sin(t[i]);
    }
    auto dot = [n](const std::vector<double>& a, const std::vector<double>& b) {
        double s = 0.0;
        for (size_t i = 0; i < n; ++i)
            s += a[i] * b[i];
        return s;
    };
    for (int k = 0; k < 3; ++k) {
        for (int sweep = 0; sweep < 2; ++sweep)
            for (int j = 0; j < k; ++j) {
                const double c = dot(q[k], q[j]);
                for (size_t i = 0; i < n; ++i)
                    q[k][i] -= c * q[j][i];
            }
        const double norm = std::sqrt(dot(q[k], q[k]));
        for (size_t i = 0; i < n; ++i)
            q[k][i] /= norm;
    }
    for (int sweep = 0; sweep < 2; ++sweep)
        for (int k = 0; k < 3; ++k) {
            const double c = dot(e, q[k]);
            for (size_t i = 0; i < n; ++i)
                e[i] -= c * q[k][i];
        }
    double largest = 0.0;
    for (double v : e)
        largest = std::max(largest, std::fabs(v));
    for (double& v : e)
        v *= amplitude / largest;
    return e;
}

struct CirclePoints {
    std::vector<double> x, y, e;
};

// Points at the angles t about (cx, cy), at radius r + e_i.
inline CirclePoints OnCircle(double cx, double cy, double r, const std::vector<double>& t,
                             const std::vector<double>& e) {
    CirclePoints p;
    p.e = e;
    for (size_t i = 0; i < t.size(); ++i) {
        p.x.push_back(cx + (r + e[i]) * std::cos(t[i]));
        p.y.push_back(cy + (r + e[i]) * std::sin(t[i]));
    }
    return p;
}

struct Vec3 {
    double x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(double s, Vec3 a) {
    return {s * a.x, s * a.y, s * a.z};
}
inline double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Unit(Vec3 a) {
    return (1.0 / std::sqrt(Dot(a, a))) * a;
}
inline double Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}

struct LinePoints {
    std::vector<double> x, y, z, e;
    Vec3 v, w; // the two perpendiculars of the offsets
};

// For each parameter s of `params`: four points p + s u +- e v and p + s u +- e w, with u the unit
// direction and v, w unit perpendiculars; e is e0 (1 + 0.5 sin(k)) for the k-th parameter.
inline LinePoints OnLine(Vec3 p, Vec3 dir, const std::vector<double>& params, double e0) {
    LinePoints out;
    const Vec3 u = Unit(dir);
    const Vec3 helper = std::fabs(u.x) < 0.6 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    out.v = Unit(Cross(u, helper));
    out.w = Cross(u, out.v);
    for (size_t k = 0; k < params.size(); ++k) {
        const double e = e0 * (1.0 + 0.5 * std::sin(static_cast<double>(k)));
        const Vec3 base = p + params[k] * u;
        const Vec3 offsets[4] = {e * out.v, -e * out.v, e * out.w, -e * out.w};
        for (const Vec3& o : offsets) {
            const Vec3 q = base + o;
            out.x.push_back(q.x);
            out.y.push_back(q.y);
            out.z.push_back(q.z);
            out.e.push_back(e);
        }
    }
    return out;
}

} // namespace fitref
