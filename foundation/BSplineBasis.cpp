// The knot span search and the Cox-de Boor recurrence, computed in place in N from degree 0
// upwards; derivatives apply the difference step of the derivative formula to a basis of lower
// degree.  A quotient whose knot difference is zero (repeated knots) is taken as zero.
#include "foundation/BSplineBasis.h"

#include <cmath>

namespace {

double ratio(double num, double den) { return den == 0.0 ? 0.0 : num / den; }

// Span of t by bisection between p and m.
int find_span(double t, int m, int p, const double* U) {
    if (t == U[m])
        return m - 1;
    int low = p, high = m;
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        if (t >= U[mid])
            low = mid;
        else
            high = mid;
    }
    return low;
}

// N[0..q] := the degree-q functions of indices s - q .. s at t.  Each raise from degree r - 1 to r
// goes from the top down, so that N[k - 1] and N[k] still hold degree r - 1 when N[k] is written
// (N[k] at degree r - 1 stands for the function of index s - r + 1 + k; the ones outside are 0).
void basis_values(double t, int s, int q, const double* U, double* N) {
    N[0] = 1.0;
    for (int r = 1; r <= q; ++r) {
        for (int k = r; k >= 0; --k) {
            const int i = s - r + k;
            double value = 0.0;
            if (k > 0)
                value += ratio(t - U[i], U[i + r] - U[i]) * N[k - 1];
            if (k < r)
                value += ratio(U[i + r + 1] - t, U[i + r + 1] - U[i + 1]) * N[k];
            N[k] = value;
        }
    }
}

// From the q values of degree q - 1 in N (indices s - q + 1 .. s) to the q + 1 values
// factor (N_{i,q-1} / (U[i+q] - U[i]) - N_{i+1,q-1} / (U[i+q+1] - U[i+1])), i = s - q .. s.
void difference_step(int s, int q, double factor, const double* U, double* N) {
    for (int k = q; k >= 0; --k) {
        const int i = s - q + k;
        double value = 0.0;
        if (k > 0)
            value += ratio(N[k - 1], U[i + q] - U[i]);
        if (k < q)
            value -= ratio(N[k], U[i + q + 1] - U[i + 1]);
        N[k] = factor * value;
    }
}

bool has_span(double t, int m, int p) { return std::isfinite(t) && p >= 0 && m > p; }

} // namespace

int bspline_basis(double t, int m, int p, const double* U, double* N) {
    if (!has_span(t, m, p))
        return -1;
    const int s = find_span(t, m, p, U);
    basis_values(t, s, p, U, N);
    return s;
}

int bspline_basis_d1(double t, int m, int p, const double* U, double* N) {
    if (!has_span(t, m, p))
        return -1;
    const int s = find_span(t, m, p, U);
    if (p == 0) {
        N[0] = 0.0;
        return s;
    }
    basis_values(t, s, p - 1, U, N);
    difference_step(s, p, p, U, N);
    return s;
}

int bspline_basis_d2(double t, int m, int p, const double* U, double* N) {
    if (!has_span(t, m, p))
        return -1;
    const int s = find_span(t, m, p, U);
    if (p < 2) {
        for (int k = 0; k <= p; ++k)
            N[k] = 0.0;
        return s;
    }
    basis_values(t, s, p - 2, U, N);
    difference_step(s, p - 1, p - 1, U, N);
    difference_step(s, p, p, U, N);
    return s;
}
