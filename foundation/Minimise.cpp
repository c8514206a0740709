// Powell's direction-set minimisation (two instances), the line search, Brent's method and the
// golden-ratio bracketing.
#include "foundation/Minimise.h"

#include <cmath>
#include <limits>

namespace {

// Powell's iteration limit.
constexpr int kPowellMaxIterations = 400;
// Brent's iteration limit.
constexpr int kBrentMaxIterations = 100;
// Brent's absolute tolerance floor, for a minimum at x = 0.
constexpr double kBrentTinyTolerance = 1.0e-10;
// The golden-section fraction 1 - 1/phi of Brent's steps.
constexpr double kGoldenSection = 0.381966;
// The golden ratio by which bracketing magnifies its steps.
constexpr double kGoldenRatio = 1.618034;
// Bracketing's parabolic step may go at most this many times the last interval beyond it.
constexpr double kBracketParabolicLimit = 100.0;
// Smallest magnitude of the parabola's denominator in bracketing.
constexpr double kBracketTiny = 1.0e-20;
// Each bracketing step magnifies the interval by at least the golden ratio, so this many steps
// reach some 10^41 times the first step: a function still falling then has no minimum to bracket.
constexpr int kBracketMaxSteps = 200;
// Tolerance of the line search's Brent minimisation.
constexpr double kLineTolerance = 2.0e-4;

// |a| with the sign of b, b = 0 counting as positive.
double with_sign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// The working state of one instance's line search, read by its line_function.
struct LineSearch {
    RealVector point;
    RealVector direction;
    int n = 0;
    const PointFunction* objective = nullptr;
};

LineSearch g_lineA;
LineSearch g_lineB;

double evaluate_on_line(const LineSearch& s, double t) {
    if (!s.objective)
        return std::numeric_limits<double>::quiet_NaN();
    // The trial point lives on this frame, so an objective that itself runs a search of the same
    // instance cannot overwrite the point it is being evaluated at.
    double trial[kPowellMaxVariables + 1];
    RealVector xt(trial + 1, 1, s.n);
    for (int j = 1; j <= s.n; ++j)
        xt[j] = s.point[j] + t * s.direction[j];
    return (*s.objective)(xt);
}

bool all_finite(double a, double b, double c, double fa, double fb, double fc) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(fa) && std::isfinite(fb) &&
           std::isfinite(fc);
}

int line_search(LineSearch& state, double (*adapter)(double), const RealVector& p, const RealVector& xi, int n,
                double& fret, const PointFunction& f) {
    if (n > kPowellMaxVariables || n < 0)
        return kNumericTooManyVariables;
    const LineSearch saved = state;
    state.point = p;
    state.direction = xi;
    state.n = n;
    state.objective = &f;

    double ax = 0.0, xx = 1.0, bx = 0.0, fa = 0.0, fx = 0.0, fb = 0.0;
    double xmin = 0.0;
    int status = bracket_minimum(ax, xx, bx, fa, fx, fb, adapter);
    if (status == kNumericDone) {
        status = brent_minimise(ax, xx, bx, adapter, kLineTolerance, xmin, fret);
    } else {
        // No bracket: stay at the best finite point met, or where the search began.
        xmin = 0.0;
        fret = adapter(0.0);
        const double ts[3] = {ax, xx, bx}, fs[3] = {fa, fx, fb};
        for (int k = 0; k < 3; ++k) {
            if (std::isfinite(ts[k]) && std::isfinite(fs[k]) && !(fs[k] >= fret)) {
                xmin = ts[k];
                fret = fs[k];
            }
        }
    }
    for (int j = 1; j <= n; ++j) {
        xi[j] *= xmin;
        p[j] += xi[j];
    }
    state = saved;
    return status;
}

int powell(int (*line)(const RealVector&, const RealVector&, int, double&, PointFunction), const RealVector& p,
           const RealMatrix& xi, int n, double ftol, int& iter, double& fret, PointFunction f) {
    if (n > kPowellMaxVariables || n < 0)
        return kNumericTooManyVariables;
    double pt[kPowellMaxVariables + 1], ptt[kPowellMaxVariables + 1], xit[kPowellMaxVariables + 1];
    RealVector start(pt + 1, 1, n), extrapolated(ptt + 1, 1, n), direction(xit + 1, 1, n);

    fret = f(p);
    for (int j = 1; j <= n; ++j)
        start[j] = p[j];
    for (iter = 1;; ++iter) {
        const double fp = fret;
        int ibig = 0;
        double del = 0.0;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j)
                direction[j] = xi[j][i];
            const double before = fret;
            int status = line(p, direction, n, fret, f);
            if (status != kNumericDone)
                return status;
            if (std::fabs(before - fret) > del) {
                del = std::fabs(before - fret);
                ibig = i;
            }
        }
        if (2.0 * std::fabs(fp - fret) <= ftol * (std::fabs(fp) + std::fabs(fret)))
            return kNumericDone;
        if (iter == kPowellMaxIterations)
            return kNumericIterationLimit;
        for (int j = 1; j <= n; ++j) {
            extrapolated[j] = 2.0 * p[j] - start[j];
            direction[j] = p[j] - start[j];
            start[j] = p[j];
        }
        const double fe = f(extrapolated);
        if (fe < fp) {
            const double gain = fp - fe;
            const double t = 2.0 * (fp - 2.0 * fret + fe) * gain * gain - del * gain * gain;
            if (t < 0.0) {
                int status = line(p, direction, n, fret, f);
                if (status != kNumericDone)
                    return status;
                // ibig is 0 only when no direction decreased f; then there is nothing to replace.
                if (ibig > 0) {
                    for (int j = 1; j <= n; ++j)
                        xi[j][ibig] = direction[j];
                }
            }
        }
    }
}

} // namespace

double line_function(double t) { return evaluate_on_line(g_lineA, t); }
double line_function_b(double t) { return evaluate_on_line(g_lineB, t); }

int line_minimise(const RealVector& p, const RealVector& xi, int n, double& fret, PointFunction f) {
    return line_search(g_lineA, line_function, p, xi, n, fret, f);
}

int line_minimise_b(const RealVector& p, const RealVector& xi, int n, double& fret, PointFunction f) {
    return line_search(g_lineB, line_function_b, p, xi, n, fret, f);
}

int powell_minimise(const RealVector& p, const RealMatrix& xi, int n, double ftol, int& iter, double& fret,
                    PointFunction f) {
    return powell(line_minimise, p, xi, n, ftol, iter, fret, f);
}

int powell_minimise_b(const RealVector& p, const RealMatrix& xi, int n, double ftol, int& iter, double& fret,
                      PointFunction f) {
    return powell(line_minimise_b, p, xi, n, ftol, iter, fret, f);
}

int brent_minimise(double ax, double bx, double cx, ScalarFunction f, double tol, double& xmin, double& fmin) {
    double a = ax < cx ? ax : cx;
    double b = ax > cx ? ax : cx;
    double x = bx, w = bx, v = bx;
    double fx = f(x), fw = fx, fv = fx;
    double d = 0.0, e = 0.0;
    for (int iteration = 0; iteration < kBrentMaxIterations; ++iteration) {
        const double xm = 0.5 * (a + b);
        const double tol1 = tol * std::fabs(x) + kBrentTinyTolerance;
        const double tol2 = 2.0 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
            xmin = x;
            fmin = fx;
            return kNumericDone;
        }
        bool golden = true;
        if (std::fabs(e) > tol1) {
            // The parabola through x, w and v: its vertex is x + p / q.
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double before = e;
            e = d;
            // Accepted only when the step is below half the step before last and the vertex
            // lies strictly inside the bracket.
            if (!(std::fabs(p) >= std::fabs(0.5 * q * before) || p <= q * (a - x) || p >= q * (b - x))) {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = with_sign(tol1, xm - x);
                golden = false;
            }
        }
        if (golden) {
            e = x >= xm ? a - x : b - x;
            d = kGoldenSection * e;
        }
        const double u = std::fabs(d) >= tol1 ? x + d : x + with_sign(tol1, d);
        const double fu = f(u);
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    xmin = x;
    fmin = fx;
    return kNumericIterationLimit;
}

int bracket_minimum(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc, ScalarFunction f) {
    fa = f(ax);
    fb = f(bx);
    if (fb > fa) {
        double t = ax;
        ax = bx;
        bx = t;
        t = fa;
        fa = fb;
        fb = t;
    }
    cx = bx + kGoldenRatio * (bx - ax);
    fc = f(cx);
    for (int step = 0; fb > fc; ++step) {
        if (step == kBracketMaxSteps)
            return kNumericIterationLimit;
        // The vertex u of the parabola through the three points.
        const double r = (bx - ax) * (fb - fc);
        const double q = (bx - cx) * (fb - fa);
        const double denominator = std::fabs(q - r) > kBracketTiny ? std::fabs(q - r) : kBracketTiny;
        double u = bx - ((bx - cx) * q - (bx - ax) * r) / (2.0 * with_sign(denominator, q - r));
        const double ulim = bx + kBracketParabolicLimit * (cx - bx);
        double fu;
        if ((bx - u) * (u - cx) > 0.0) {
            fu = f(u);
            if (fu < fc) {
                ax = bx;
                bx = u;
                fa = fb;
                fb = fu;
                return all_finite(ax, bx, cx, fa, fb, fc) ? kNumericDone : kNumericIterationLimit;
            }
            if (fu > fb) {
                cx = u;
                fc = fu;
                return all_finite(ax, bx, cx, fa, fb, fc) ? kNumericDone : kNumericIterationLimit;
            }
            u = cx + kGoldenRatio * (cx - bx);
            fu = f(u);
        } else if ((cx - u) * (u - ulim) > 0.0) {
            fu = f(u);
            if (fu < fc) {
                bx = cx;
                cx = u;
                u = cx + kGoldenRatio * (cx - bx);
                fb = fc;
                fc = fu;
                fu = f(u);
            }
        } else if ((u - ulim) * (ulim - cx) >= 0.0) {
            u = ulim;
            fu = f(u);
        } else {
            u = cx + kGoldenRatio * (cx - bx);
            fu = f(u);
        }
        ax = bx;
        bx = cx;
        cx = u;
        fa = fb;
        fb = fc;
        fc = fu;
    }
    return all_finite(ax, bx, cx, fa, fb, fc) ? kNumericDone : kNumericIterationLimit;
}
