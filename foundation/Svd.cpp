// Golub-Reinsch singular value decomposition: Householder reduction to bidiagonal form, the
// accumulated right- and left-hand transformations, then implicitly shifted QR sweeps that drive
// the superdiagonal to zero.  An element counts as zero when adding it to the matrix norm does not
// change the norm.
#include "foundation/Svd.h"

#include <cmath>

namespace {

// QR sweeps allowed for one singular value.
constexpr int kSvdMaxSweeps = 30;

double with_sign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// sqrt(a^2 + b^2) without destructive overflow or underflow.
double hypotenuse(double a, double b) {
    const double fa = std::fabs(a), fb = std::fabs(b);
    if (fa > fb) {
        const double r = fb / fa;
        return fa * std::sqrt(1.0 + r * r);
    }
    if (fb == 0.0)
        return 0.0;
    const double r = fa / fb;
    return fb * std::sqrt(1.0 + r * r);
}

bool matrix_is_finite(const RealMatrix& a, int m, int n) {
    for (int i = 1; i <= m; ++i) {
        RealVector row = a[i];
        for (int j = 1; j <= n; ++j)
            if (!std::isfinite(row[j]))
                return false;
    }
    return true;
}

// Householder reduction of a to bidiagonal form: the diagonal into w, the superdiagonal into rv1
// (rv1[1] = 0).  Returns the norm that decides what counts as zero.
double bidiagonalise(const RealMatrix& a, int m, int n, const RealVector& w, const RealVector& rv1) {
    double g = 0.0, scale = 0.0, anorm = 0.0;
    for (int i = 1; i <= n; ++i) {
        const int l = i + 1;
        rv1[i] = scale * g;
        g = scale = 0.0;
        double s = 0.0;
        // Column i below the diagonal.
        for (int k = i; k <= m; ++k)
            scale += std::fabs(a[k][i]);
        if (scale != 0.0) {
            for (int k = i; k <= m; ++k) {
                a[k][i] /= scale;
                s += a[k][i] * a[k][i];
            }
            double f = a[i][i];
            g = -with_sign(std::sqrt(s), f);
            const double h = f * g - s;
            a[i][i] = f - g;
            for (int j = l; j <= n; ++j) {
                s = 0.0;
                for (int k = i; k <= m; ++k)
                    s += a[k][i] * a[k][j];
                f = s / h;
                for (int k = i; k <= m; ++k)
                    a[k][j] += f * a[k][i];
            }
            for (int k = i; k <= m; ++k)
                a[k][i] *= scale;
        }
        w[i] = scale * g;
        g = s = scale = 0.0;
        // Row i right of the superdiagonal.
        if (i != n) {
            RealVector ai = a[i];
            for (int k = l; k <= n; ++k)
                scale += std::fabs(ai[k]);
            if (scale != 0.0) {
                for (int k = l; k <= n; ++k) {
                    ai[k] /= scale;
                    s += ai[k] * ai[k];
                }
                const double f = ai[l];
                g = -with_sign(std::sqrt(s), f);
                const double h = f * g - s;
                ai[l] = f - g;
                for (int k = l; k <= n; ++k)
                    rv1[k] = ai[k] / h;
                for (int j = l; j <= m; ++j) {
                    RealVector aj = a[j];
                    s = 0.0;
                    for (int k = l; k <= n; ++k)
                        s += aj[k] * ai[k];
                    for (int k = l; k <= n; ++k)
                        aj[k] += s * rv1[k];
                }
                for (int k = l; k <= n; ++k)
                    ai[k] *= scale;
            }
        }
        const double size = std::fabs(w[i]) + std::fabs(rv1[i]);
        if (size > anorm)
            anorm = size;
    }
    return anorm;
}

// V from the right-hand Householder vectors left in the rows of a.
void accumulate_right(const RealMatrix& a, int n, const RealMatrix& v, const RealVector& rv1) {
    double g = 0.0;
    int l = n + 1;
    for (int i = n; i >= 1; --i) {
        if (i < n) {
            if (g != 0.0) {
                // Divided twice, to avoid a possible underflow.
                for (int j = l; j <= n; ++j)
                    v[j][i] = (a[i][j] / a[i][l]) / g;
                for (int j = l; j <= n; ++j) {
                    double s = 0.0;
                    for (int k = l; k <= n; ++k)
                        s += a[i][k] * v[k][j];
                    for (int k = l; k <= n; ++k)
                        v[k][j] += s * v[k][i];
                }
            }
            for (int j = l; j <= n; ++j)
                v[i][j] = v[j][i] = 0.0;
        }
        v[i][i] = 1.0;
        g = rv1[i];
        l = i;
    }
}

// U in place of a, from the left-hand Householder vectors left in its columns.
void accumulate_left(const RealMatrix& a, int m, int n, const RealVector& w) {
    for (int i = n; i >= 1; --i) {
        const int l = i + 1;
        double g = w[i];
        for (int j = l; j <= n; ++j)
            a[i][j] = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            for (int j = l; j <= n; ++j) {
                double s = 0.0;
                for (int k = l; k <= m; ++k)
                    s += a[k][i] * a[k][j];
                const double f = (s / a[i][i]) * g;
                for (int k = i; k <= m; ++k)
                    a[k][j] += f * a[k][i];
            }
            for (int j = i; j <= m; ++j)
                a[j][i] *= g;
        } else {
            for (int j = i; j <= m; ++j)
                a[j][i] = 0.0;
        }
        a[i][i] += 1.0;
    }
}

// Rotates columns i and j of the rows 1..rows of x by (c, s).
void rotate_columns(const RealMatrix& x, int rows, int i, int j, double c, double s) {
    for (int r = 1; r <= rows; ++r) {
        RealVector xr = x[r];
        const double y = xr[i], z = xr[j];
        xr[i] = y * c + z * s;
        xr[j] = z * c - y * s;
    }
}

// QR sweeps on the bidiagonal (w, rv1) until every superdiagonal element is zero.
int diagonalise(const RealMatrix& a, int m, int n, const RealVector& w, const RealMatrix& v,
                const RealVector& rv1, double anorm) {
    for (int k = n; k >= 1; --k) {
        for (int sweep = 0;; ++sweep) {
            // Find the split: rv1[l] negligible, or w[l - 1] negligible (then rv1[l] is cancelled
            // first).  rv1[1] is always zero, so l = 1 ends the search; testing l == 1 as well keeps
            // w[0] out of reach whatever the values are.
            bool cancel = true;
            int l = k;
            for (; l >= 1; --l) {
                if (l == 1 || std::fabs(rv1[l]) + anorm == anorm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(w[l - 1]) + anorm == anorm)
                    break;
            }
            if (cancel) {
                const int nm = l - 1;
                double c = 0.0, s = 1.0;
                for (int i = l; i <= k; ++i) {
                    const double f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (std::fabs(f) + anorm == anorm)
                        break;
                    const double g = w[i];
                    double h = hypotenuse(f, g);
                    w[i] = h;
                    h = 1.0 / h;
                    c = g * h;
                    s = -f * h;
                    rotate_columns(a, m, nm, i, c, s);
                }
            }
            const double z = w[k];
            if (l == k) {
                // Converged; the singular value is made non-negative through the sign of V's column.
                if (z < 0.0) {
                    w[k] = -z;
                    for (int j = 1; j <= n; ++j)
                        v[j][k] = -v[j][k];
                }
                break;
            }
            if (sweep == kSvdMaxSweeps)
                return kNumericIterationLimit;
            // Shift from the bottom 2 x 2 minor.
            double x = w[l];
            const int nm = k - 1;
            double y = w[nm];
            double g = rv1[nm];
            double h = rv1[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = hypotenuse(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + with_sign(g, f))) - h)) / x;
            // The QR transformation, as a chase of Givens rotations.
            double c = 1.0, s = 1.0;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = rv1[i];
                y = w[i];
                h = s * g;
                g = c * g;
                double zz = hypotenuse(f, h);
                rv1[j] = zz;
                c = f / zz;
                s = h / zz;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                rotate_columns(v, n, j, i, c, s);
                zz = hypotenuse(f, h);
                w[j] = zz;
                if (zz != 0.0) {
                    zz = 1.0 / zz;
                    c = f * zz;
                    s = h * zz;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                rotate_columns(a, m, j, i, c, s);
            }
            rv1[l] = 0.0;
            rv1[k] = f;
            w[k] = x;
        }
    }
    return kNumericDone;
}

} // namespace

int svd_decompose(const RealMatrix& a, int m, int n, const RealVector& w, const RealMatrix& v) {
    if (m < n)
        return kNumericFewerRows;
    // A value that is not finite would make the norm useless as the judge of zero, and the split
    // search would run off the arrays.
    if (!matrix_is_finite(a, m, n))
        return kNumericIterationLimit;
    ScopedRealVector rv1(1, n);
    if (!rv1)
        return kNumericNoStorage;
    const double anorm = bidiagonalise(a, m, n, w, rv1);
    accumulate_right(a, n, v, rv1);
    accumulate_left(a, m, n, w);
    int status = diagonalise(a, m, n, w, v, rv1, anorm);
    if (status != kNumericDone)
        return status;
    // Finite input can still overflow on the way (values near the largest double).
    for (int j = 1; j <= n; ++j)
        if (!std::isfinite(w[j]))
            return kNumericIterationLimit;
    return kNumericDone;
}

void svd_backsubst(const RealMatrix& u, const RealVector& w, const RealMatrix& v, int m, int n,
                   const RealVector& b, const RealVector& x) {
    // x = V tmp is accumulated column by column, so no work vector is needed; each x[i] still sums
    // its terms in the order of j.
    for (int i = 1; i <= n; ++i)
        x[i] = 0.0;
    for (int j = 1; j <= n; ++j) {
        if (w[j] == 0.0)
            continue;
        double s = 0.0;
        for (int i = 1; i <= m; ++i)
            s += u[i][j] * b[i];
        const double t = s / w[j];
        for (int i = 1; i <= n; ++i)
            x[i] += v[i][j] * t;
    }
}
