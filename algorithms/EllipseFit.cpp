// The ellipse fit: the algebraic conic solve with its three normalisations, its conversion to centre,
// angle and semi-axes, the compensated refinement, the nearest-point searches and the deviations.
#include "algorithms/EllipseFit.h"

#include "algorithms/FitState.h"
#include "algorithms/Frames.h"
#include "algorithms/SortValues.h"
#include "foundation/Angles.h"
#include "foundation/DevCloud.h"
#include "foundation/Matrix.h"
#include "foundation/Minimise.h"
#include "foundation/PntCloud.h"
#include "foundation/Svd.h"
#include "foundation/Transf.h"
#include "foundation/Vector.h"
#include "geometry/Ellipse.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// A probe radius within this of 0 means no compensation.
constexpr double kNoProbe = 1.0e-6;
// A normalisation of the conic is taken when the smallest singular value of its system exceeds this.
constexpr double kSingularValueFloor = 1.0e-6;
// A and C within this of each other: the axes' angle is taken as a quarter turn's half.
constexpr double kEqualDiagonal = 1.0e-10;
// det x (A + C) at or above -this is a degenerate or imaginary conic.
constexpr double kDegenerateConic = 1.0e-8;
// Powell's relative tolerance on the root mean square distance.
constexpr double kRefineTolerance = 1.0e-7;
// Tolerance of the nearest-point searches in the objective and the deviations.
constexpr double kNearestTolerance = 1.0e-6;
// Newton steps of the uncompensated nearest-point search before it falls back to Brent.
constexpr int kNewtonSteps = 10;
constexpr double kExtremeStart = 1.0e10;
// The compensated objective's nearest-point searches: Newton steps on the stationary condition, from
// the point's parametric angle, until a step is at most this (the error is then about its square);
// at most this many steps.
constexpr double kOffsetNewtonStep = 1.0e-8;
constexpr int kOffsetNewtonSteps = 20;
// Turns up to this are made by the first terms of the sine and cosine series (error below 1e-12).
constexpr double kSeriesTurn = 0.1;
constexpr double kInv2 = 1.0 / 2.0, kInv24 = 1.0 / 24.0, kInv720 = 1.0 / 720.0, kInv40320 = 1.0 / 40320.0;
constexpr double kInv6 = 1.0 / 6.0, kInv120 = 1.0 / 120.0, kInv5040 = 1.0 / 5040.0,
                 kInv362880 = 1.0 / 362880.0;
// Fewer points than this per thread are not worth a thread; chunks per thread, so that a thread
// slowed by other work on the machine does not hold the others up.
constexpr int kPointsPerThread = 256;
constexpr int kChunksPerThread = 4;
constexpr int kMaxThreads = 64;

// Threads for the compensated objective; 0: one per core.
std::atomic<int> g_threads{0};

// The five coefficients of one normalisation from the design rows, or false when its system is
// (nearly) singular or the decomposition fails; status receives a decomposition failure.
struct Conic {
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
};

// which: 0 fixes A, 1 fixes B, 2 fixes C at 1.
bool solve_conic(int n, const RealVector& x, const RealVector& y, int which, const RealMatrix& u,
                 const RealVector& rhs, const RealVector& sol, const RealVector& w, const RealMatrix& v,
                 Conic& conic, int& status) {
    for (int i = 1; i <= n; ++i) {
        const double xx = x[i] * x[i], xy = x[i] * y[i], yy = y[i] * y[i];
        const double first[3][2] = {{xy, yy}, {xx, yy}, {xx, xy}};
        const double right[3] = {-xx, -xy, -yy};
        u[i][1] = first[which][0];
        u[i][2] = first[which][1];
        u[i][3] = x[i];
        u[i][4] = y[i];
        u[i][5] = 1.0;
        rhs[i] = right[which];
    }
    status = svd_decompose(u, n, 5, w, v);
    if (status != kNumericDone)
        return false;
    double sorted[5];
    for (int j = 0; j < 5; ++j)
        sorted[j] = w[j + 1];
    bubble_sort_doubles(sorted, 5, 1);
    if (!(std::fabs(sorted[0]) > kSingularValueFloor))
        return false;
    svd_backsubst(u, w, v, n, 5, rhs, sol);
    const double p = sol[1], q = sol[2];
    conic = which == 0   ? Conic{1.0, p, q, 0, 0, 0}
            : which == 1 ? Conic{p, 1.0, q, 0, 0, 0}
                         : Conic{p, q, 1.0, 0, 0, 0};
    conic.D = sol[3];
    conic.E = sol[4];
    conic.F = sol[5];
    return true;
}

// The squared distance of (u, v) from the point of the ellipse (a cos t, b sin t) with cos t = c and
// sin t = s, moved by `offset` along its outward normal.
inline double offset_dist2(double a, double b, double offset, double u, double v, double c, double s) {
    double qx = a * c, qy = b * s;
    const double nx = b * c, ny = a * s, len = std::sqrt(nx * nx + ny * ny);
    const double k = offset / len;
    qx += k * nx;
    qy += k * ny;
    const double du = u - qx, dv = v - qy;
    return du * du + dv * dv;
}

// The same at t: one sine and cosine.
inline double offset_point_dist2(double a, double b, double offset, double u, double v, double t) {
    return offset_dist2(a, b, offset, u, v, std::cos(t), std::sin(t));
}

// The compensated objective's per-point distances of one evaluation, summed in the points' order
// once all are known, and the distance evaluations of each chunk.  The arrays belong to the running
// fit (addressed 1..count); outside a fit count is 0 and the points are searched one after another.
constexpr int kMaxChunks = 256;
struct PointDistances {
    int count = 0;
    RealVector d2;
    long long evaluations[kMaxChunks] = {};
};
PointDistances g_distances;

// A few threads that run the chunks of one job at a time; the calling thread takes chunks too.
// Chunks are independent, so which thread runs which does not change the results.  When a thread
// cannot be started the others do its share.
class ChunkWorkers {
public:
    explicit ChunkWorkers(int threads) {
        for (int i = 1; i < std::min(threads, kMaxThreads); ++i) {
            if (pthread_create(&m_threads[m_count], nullptr, &ChunkWorkers::Main, this) != 0)
                break;
            ++m_count;
        }
    }
    ~ChunkWorkers() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_start.notify_all();
        for (int i = 0; i < m_count; ++i)
            pthread_join(m_threads[i], nullptr);
    }
    ChunkWorkers(const ChunkWorkers&) = delete;
    ChunkWorkers& operator=(const ChunkWorkers&) = delete;

    int Threads() const { return m_count + 1; }

    // Runs job(c) for every chunk c in 0..chunks-1 and returns when all have run.
    void Run(void (*job)(void*, int), void* context, int chunks) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = job;
            m_context = context;
            m_chunks = chunks;
            m_next = 0;
            m_done = 0;
            ++m_generation;
        }
        m_start.notify_all();
        Work();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_finished.wait(lock, [this] { return m_done == m_chunks; });
        m_job = nullptr;
    }

private:
    static void* Main(void* self) {
        static_cast<ChunkWorkers*>(self)->Loop();
        return nullptr;
    }
    void Loop() {
        unsigned long seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_start.wait(lock, [&] { return m_stop || m_generation != seen; });
                if (m_stop)
                    return;
                seen = m_generation;
            }
            Work();
        }
    }
    // Takes chunks of the current job until none is left.
    void Work() {
        for (;;) {
            void (*job)(void*, int) = nullptr;
            void* context = nullptr;
            int chunk = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_job || m_next >= m_chunks)
                    return;
                chunk = m_next++;
                job = m_job;
                context = m_context;
            }
            job(context, chunk);
            bool last = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                last = ++m_done == m_chunks;
            }
            if (last)
                m_finished.notify_all();
        }
    }

    pthread_t m_threads[kMaxThreads] = {};
    int m_count = 0;
    std::mutex m_mutex;
    std::condition_variable m_start, m_finished;
    unsigned long m_generation = 0;
    bool m_stop = false;
    void (*m_job)(void*, int) = nullptr;
    void* m_context = nullptr;
    int m_chunks = 0, m_next = 0, m_done = 0;
};
ChunkWorkers* g_workers = nullptr;

// One evaluation of the compensated objective's searches for the points first..last.
struct CompensatedPass {
    double cx, cy, cosTheta, sinTheta, a, b, offset, tol;
    int n, chunks;
};

// The parameter at which the quadrant holding (u, v) begins; false for a point on an axis.
bool quadrant_start(double u, double v, double& lo) {
    if (!((u > 0.0 || u < 0.0) && (v > 0.0 || v < 0.0)))
        return false;
    lo = u > 0.0 ? (v > 0.0 ? 0.0 : 3.0 * kHalfPi) : (v > 0.0 ? kHalfPi : kPi);
    return true;
}

// The nearest point to (u, v), a point on an axis, of the ellipse of semi-axes a and b.
void nearest_from_axis(double a, double b, double u, double v, double& t, double& pu, double& pv,
                       double& d2) {
    if (v == 0.0 && std::fabs(a * u) < a * a - b * b) {
        // On the major axis inside the ellipse, closer to the centre than the centre of curvature of
        // the vertex: the vertex is farthest, and the nearest points lie symmetric above and below.
        t = std::acos(a * u / (a * a - b * b));
        pu = a * std::cos(t);
        pv = b * std::sin(t);
        d2 = (u - pu) * (u - pu) + pv * pv;
        return;
    }
    // Else the vertex itself.
    if (u > 0.0) {
        t = 0.0, pu = a, pv = 0.0, d2 = (u - a) * (u - a);
    } else if (u < 0.0) {
        t = kPi, pu = -a, pv = 0.0, d2 = (u + a) * (u + a);
    } else if (v > 0.0) {
        t = kHalfPi, pu = 0.0, pv = b, d2 = (v - b) * (v - b);
    } else {
        t = 3.0 * kHalfPi, pu = 0.0, pv = -b, d2 = (v + b) * (v + b);
    }
}

// The squared distance of (u, v) from the ellipse offset by pass.offset, as nearest_on_axis_ellipse
// finds it for a compensated fit, without shared state.  The offset curve's normals are the
// ellipse's, so its nearest point lies where the ellipse's stationary condition g(t) = 0 holds: Newton
// steps on g from the point's parametric angle find it to rounding, in a few sines and cosines.  When
// they do not converge to a minimum in the point's quadrant, or the offset curve is not smooth there,
// Brent searches the quadrant as before.  The result depends on the ellipse and the point alone.
double compensated_point(const CompensatedPass& pass, double u, double v, long long& evaluations) {
    const double a = pass.a, b = pass.b, offset = pass.offset;
    double lo = 0.0;
    if (!quadrant_start(u, v, lo)) {
        // On an axis, as nearest_on_axis_ellipse.
        double t = 0.0, pu = 0.0, pv = 0.0, d2 = 0.0;
        nearest_from_axis(a, b, u, v, t, pu, pv, d2);
        return d2;
    }
    const double k = a * a - b * b;
    // The Newton steps turn (cos t, sin t) itself, from the parametric angle of the point: a small
    // turn by its series, a large one by its sine and cosine.
    const double bu = b * u, av = a * v, r = std::sqrt(bu * bu + av * av);
    double c = bu / r, s = av / r;
    bool converged = false;
    for (int step = 0; step < kOffsetNewtonSteps && !converged; ++step) {
        const double g = a * u * s - b * v * c - k * s * c;
        const double gd = a * u * c + b * v * s - k * (c * c - s * s);
        const double d = g / gd;
        double cd = 0.0, sd = 0.0;
        if (std::fabs(d) <= kSeriesTurn) {
            const double d2 = d * d;
            cd = 1.0 - d2 * (kInv2 - d2 * (kInv24 - d2 * (kInv720 - d2 * kInv40320)));
            sd = d * (1.0 - d2 * (kInv6 - d2 * (kInv120 - d2 * (kInv5040 - d2 * kInv362880))));
        } else {
            cd = std::cos(d);
            sd = std::sin(d);
        }
        const double nc = c * cd + s * sd, ns = s * cd - c * sd;
        c = nc;
        s = ns;
        converged = std::fabs(d) <= kOffsetNewtonStep;
    }
    const double inverse = 1.0 / std::sqrt(c * c + s * s);
    c *= inverse;
    s *= inverse;
    if (converged && std::isfinite(c) && std::isfinite(s)) {
        const double gd = a * u * c + b * v * s - k * (c * c - s * s);
        // The offset curve is smooth where 1 + offset x curvature > 0, curvature a b / |P'|^3.
        const double speed = std::sqrt(a * a * s * s + b * b * c * c);
        const bool smooth = 1.0 + offset * a * b / (speed * speed * speed) > 0.0;
        // A minimum, with the foot in the point's quadrant.
        if (gd > 0.0 && smooth && u * c >= 0.0 && v * s >= 0.0) {
            ++evaluations;
            return offset_dist2(a, b, offset, u, v, c, s);
        }
    }
    auto f = [&](double x) {
        ++evaluations;
        return offset_point_dist2(a, b, offset, u, v, x);
    };
    double tmin = 0.0, fmin = 0.0;
    brent_minimise(lo, lo + 0.5 * kHalfPi, lo + kHalfPi, f, pass.tol, tmin, fmin);
    return fmin;
}

// compensated_point for the fit's point i, taken into the ellipse's frame.
double compensated_fit_point(const CompensatedPass& pass, int i, long long& evaluations) {
    const double dx = g_fitState.x[i] - pass.cx, dy = g_fitState.y[i] - pass.cy;
    const double u = dx * pass.cosTheta + dy * pass.sinTheta, v = dy * pass.cosTheta - dx * pass.sinTheta;
    return compensated_point(pass, u, v, evaluations);
}

void compensated_chunk(void* context, int chunk) {
    const CompensatedPass& pass = *static_cast<const CompensatedPass*>(context);
    const int first = 1 + static_cast<int>(static_cast<long long>(pass.n) * chunk / pass.chunks);
    const int last = static_cast<int>(static_cast<long long>(pass.n) * (chunk + 1) / pass.chunks);
    long long evaluations = 0;
    for (int i = first; i <= last; ++i) {
        g_distances.d2[i] = compensated_fit_point(pass, i, evaluations);
    }
    g_distances.evaluations[chunk] = evaluations;
}

// The compensated objective: every point's search (on the fit's threads), then the sum in the
// points' order, so that the value does not depend on the number of threads.
double compensated_rms(const RealVector& p) {
    const int n = g_fitState.count;
    CompensatedPass pass{p[1],
                         p[2],
                         std::cos(p[3]),
                         std::sin(p[3]),
                         p[4],
                         p[5],
                         g_fitState.probeSide == 1 ? -g_fitState.probeRadius : g_fitState.probeRadius,
                         kNearestTolerance,
                         n,
                         1};
    double sum = 0.0;
    if (g_distances.count != n) {
        long long evaluations = 0;
        for (int i = 1; i <= n; ++i) {
            sum += compensated_fit_point(pass, i, evaluations);
        }
        g_fitState.evaluations += evaluations;
        return std::sqrt(sum / n);
    }
    const int threads = g_workers ? g_workers->Threads() : 1;
    pass.chunks = std::clamp(threads * kChunksPerThread, 1, std::min(n, kMaxChunks));
    if (g_workers && pass.chunks > 1)
        g_workers->Run(&compensated_chunk, &pass, pass.chunks);
    else
        for (int c = 0; c < pass.chunks; ++c)
            compensated_chunk(&pass, c);
    for (int i = 1; i <= n; ++i)
        sum += g_distances.d2[i];
    for (int c = 0; c < pass.chunks; ++c)
        g_fitState.evaluations += g_distances.evaluations[c];
    return std::sqrt(sum / n);
}

} // namespace

void set_ellipse_fit_threads(int threads) {
    g_threads = std::max(0, threads);
}

int ellipse_fit_threads() {
    const int set = g_threads;
    if (set > 0)
        return std::min(set, kMaxThreads);
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

void bubble_sort_doubles(double v[], int n, int ascending) {
    SortValues(v, n, ascending);
}

int is_ellipse_conic(double A, double B, double C, double D, double E, double F) {
    // A parabola (exactly 0) has infinite axes: only a strictly positive discriminant is an ellipse.
    if (!(A * C - 0.25 * B * B > 0.0))
        return 0;
    const double b2 = 0.5 * B, d2 = 0.5 * D, e2 = 0.5 * E;
    const double det = A * (C * F - e2 * e2) - b2 * (b2 * F - e2 * d2) + d2 * (b2 * e2 - C * d2);
    return det * (A + C) <= -kDegenerateConic ? 1 : 0;
}

double ellipse_point_dist2(double t) {
    ++g_fitState.evaluations;
    const double a = g_fitState.semiA, b = g_fitState.semiB;
    const double r = g_fitState.probeRadius;
    if (r != 0.0)
        return offset_point_dist2(a, b, g_fitState.probeSide == 1 ? -r : r, g_fitState.pointX,
                                  g_fitState.pointY, t);
    const double du = g_fitState.pointX - a * std::cos(t), dv = g_fitState.pointY - b * std::sin(t);
    return du * du + dv * dv;
}

int nearest_on_axis_ellipse(double a, double b, double u, double v, double tol, double& t, double& pu,
                            double& pv, double& d2) {
    double tt = std::atan2(v, u);
    if (u == 0.0)
        tt = v > 0.0 ? kHalfPi : 3.0 * kHalfPi;
    if (std::fabs(g_fitState.probeRadius) <= kNoProbe) {
        const double k = a * a - b * b;
        int steps = 0;
        for (; steps < kNewtonSteps; ++steps) {
            const double c = std::cos(tt), s = std::sin(tt);
            const double g = a * u * s - b * v * c - k * s * c;
            const double gd = a * u * c + b * v * s - k * (c * c - s * s);
            const double step = g / gd;
            tt -= step;
            if (std::fabs(step) <= tol) {
                ++steps;
                break;
            }
        }
        angle_0_2pi(tt);
        const double fu = a * std::cos(tt), fv = b * std::sin(tt);
        // Newton finds any stationary point of the distance; near the major axis inside the ellipse
        // that can be the vertex, a maximum.  Only a minimum (g' > 0) is taken.
        const double curvature = a * u * std::cos(tt) + b * v * std::sin(tt) - k * std::cos(2.0 * tt);
        if (steps < kNewtonSteps && std::isfinite(tt) && curvature > 0.0 && u * fu >= 0.0 && v * fv >= 0.0) {
            t = tt;
            pu = fu;
            pv = fv;
            d2 = (u - fu) * (u - fu) + (v - fv) * (v - fv);
            return kFitDone;
        }
    }
    double lo = 0.0;
    if (!quadrant_start(u, v, lo)) {
        nearest_from_axis(a, b, u, v, t, pu, pv, d2);
        return kFitDone;
    }
    g_fitState.semiA = a;
    g_fitState.semiB = b;
    g_fitState.pointX = u;
    g_fitState.pointY = v;
    double tmin = 0.0, fmin = 0.0;
    const int status =
        brent_minimise(lo, lo + 0.5 * kHalfPi, lo + kHalfPi, ellipse_point_dist2, tol, tmin, fmin);
    t = tmin;
    d2 = fmin;
    pu = a * std::cos(tmin);
    pv = b * std::sin(tmin);
    return status;
}

int nearest_on_ellipse(const RealVector& p, double x, double y, double tol, double& t, double& fx, double& fy,
                       double& d2) {
    const double cx = p[1], cy = p[2], c = std::cos(p[3]), s = std::sin(p[3]);
    const double u = (x - cx) * c + (y - cy) * s, v = (y - cy) * c - (x - cx) * s;
    double pu = 0.0, pv = 0.0;
    const int status = nearest_on_axis_ellipse(p[4], p[5], u, v, tol, t, pu, pv, d2);
    fx = pu * c - pv * s + cx;
    fy = pu * s + pv * c + cy;
    return status;
}

double ellipse_rms(const RealVector& p) {
    const int n = g_fitState.count;
    if (std::fabs(g_fitState.probeRadius) > kNoProbe)
        return compensated_rms(p);
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        double t = 0.0, fx = 0.0, fy = 0.0, d2 = 0.0;
        nearest_on_ellipse(p, g_fitState.x[i], g_fitState.y[i], kNearestTolerance, t, fx, fy, d2);
        sum += d2;
    }
    return std::sqrt(sum / n);
}

int fit_ellipse_xy(int n, const RealVector& x, const RealVector& y, double probeRadius, int side, double& cx,
                   double& cy, double& theta, double& a, double& b) {
    if (n < 5)
        return kFitTooFewPoints;
    ScopedRealMatrix u(1, n, 1, 5), v(1, 5, 1, 5), xi(1, 5, 1, 5);
    ScopedRealVector rhs(1, n), sol(1, 5), w(1, 5), p(1, 5), nx(1, n), ny(1, n);
    if (!u || !v || !xi || !rhs || !sol || !w || !p || !nx || !ny)
        return kFitNoStorage;

    // The conic is solved for the points about their centroid in units of their spread, and its
    // ellipse is moved and scaled back.
    double mx = 0.0, my = 0.0, spread = 0.0, maxabs = 0.0;
    if (normalise_points(n, x, y, nx, ny, mx, my, spread, maxabs) != kFitDone)
        return kFitNoConvergence;
    Conic k;
    bool found = false;
    for (int which = 0; which < 3 && !found; ++which) {
        int status = kNumericDone;
        found = solve_conic(n, nx, ny, which, u, rhs, sol, w, v, k, status);
        if (status != kNumericDone)
            return status;
    }
    if (!found || !is_ellipse_conic(k.A, k.B, k.C, k.D, k.E, k.F))
        return kFitNoConvergence;

    double th = std::fabs(k.A - k.C) >= kEqualDiagonal ? 0.5 * std::atan2(k.B, k.A - k.C)
                                                       : (k.B > 0.0 ? 0.5 * kHalfPi : -0.5 * kHalfPi);
    const double c = std::cos(th), s = std::sin(th);
    const double Ar = k.A * c * c + k.B * s * c + k.C * s * s;
    const double Cr = k.A * s * s - k.B * s * c + k.C * c * c;
    const double Dr = k.D * c + k.E * s, Er = k.E * c - k.D * s;
    const double uc = -Dr / (2.0 * Ar), vc = -Er / (2.0 * Cr);
    const double au2 = ((Dr * Dr / Ar + Er * Er / Cr) / 4.0 - k.F) / Ar;
    const double av2 = Ar * au2 / Cr;
    const double au = std::sqrt(au2), av = std::sqrt(av2);
    double fa = au, fb = av;
    if (!(au > av)) {
        fa = av;
        fb = au;
        th += kHalfPi;
    }
    // Rounding can still leave a nearly degenerate conic without a finite, positive pair of axes.
    if (!std::isfinite(fa) || !std::isfinite(fb) || !(fb > 0.0) || !std::isfinite(uc) || !std::isfinite(vc))
        return kFitNoConvergence;
    p[1] = mx + spread * (uc * c - vc * s);
    p[2] = my + spread * (uc * s + vc * c);
    p[3] = th;
    p[4] = spread * fa;
    p[5] = spread * fb;

    const bool compensate = std::fabs(probeRadius) > kNoProbe;
    g_fitState.probeRadius = compensate ? probeRadius : 0.0;
    g_fitState.probeSide = compensate && side == 0 ? 1 : 0;
    int status = kFitDone;
    if (compensate) {
        // The objective's per-point distances, summed once all are known.
        ScopedRealVector d2(1, n);
        if (!d2)
            return kFitNoStorage;
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 5; ++j)
                xi[i][j] = i == j ? 1.0 : 0.0;
        g_fitState.count = n;
        g_fitState.x = x;
        g_fitState.y = y;
        g_distances.count = n;
        g_distances.d2 = d2;
        const int threads = std::min(ellipse_fit_threads(), std::max(1, n / kPointsPerThread));
        ChunkWorkers* workers = threads > 1 ? new (std::nothrow) ChunkWorkers(threads) : nullptr;
        g_workers = workers;
        int iter = 0;
        double fret = 0.0;
        status = powell_minimise_b(p, xi, 5, kRefineTolerance, iter, fret, ellipse_rms);
        g_workers = nullptr;
        delete workers;
        g_distances.count = 0;
        g_distances.d2 = RealVector();
        g_fitState.count = 0;
        g_fitState.x = RealVector();
        g_fitState.y = RealVector();
    }
    cx = p[1];
    cy = p[2];
    theta = p[3];
    a = p[4];
    b = p[5];
    return status;
}

int ellipse_deviations(double cx, double cy, double theta, double a, double b, int n, const RealVector& x,
                       const RealVector& y, const RealVector& fx, const RealVector& fy, const RealVector& nx,
                       const RealVector& ny, const RealVector& dev, double& max, double& min) {
    ScopedRealVector p(1, 5);
    if (!p)
        return kFitNoStorage;
    p[1] = cx;
    p[2] = cy;
    p[3] = theta;
    p[4] = a;
    p[5] = b;
    const double ct = std::cos(theta), st = std::sin(theta);
    max = -kExtremeStart;
    min = kExtremeStart;
    int status = kFitDone;
    // The feet lie on the ellipse itself, not on the offset curve.
    const double radius = g_fitState.probeRadius;
    g_fitState.probeRadius = 0.0;
    for (int i = 1; i <= n; ++i) {
        double t = 0.0, d2 = 0.0;
        status = nearest_on_ellipse(p, x[i], y[i], kNearestTolerance, t, fx[i], fy[i], d2);
        const double c = std::cos(t), s = std::sin(t);
        double ex = b * c * ct - a * s * st, ey = b * c * st + a * s * ct;
        const double len = std::sqrt(ex * ex + ey * ey);
        ex /= len;
        ey /= len;
        nx[i] = ex;
        ny[i] = ey;
        dev[i] = ex * (x[i] - fx[i]) + ey * (y[i] - fy[i]);
        if (!std::isfinite(dev[i]) || !std::isfinite(fx[i]) || !std::isfinite(fy[i])) {
            g_fitState.probeRadius = radius;
            return kFitNoConvergence;
        }
        max = std::max(max, dev[i]);
        min = std::min(min, dev[i]);
    }
    g_fitState.probeRadius = radius;
    return status;
}

int FitEllipseToCloud(CPntCloud* cloud, CEllipse* ellipse, CDevCloud* deviations, double probeRadius,
                      int side) {
    if (!cloud)
        return kFitTooFewPoints;
    if (!ellipse || !deviations)
        return kFitNoStorage;
    if (!cloud->IsPlanar())
        return kFitNotPlanar;
    const int n = cloud->CountFlaggedPoints();
    if (n < 5)
        return kFitTooFewPoints;
    ScopedRealVector x(1, n), y(1, n), fx(1, n), fy(1, n), nx(1, n), ny(1, n), dev(1, n);
    if (!x || !y || !fx || !fy || !nx || !ny || !dev)
        return kFitNoStorage;

    const CTransf& placement = cloud->GetPlacement();
    const CVector& o = placement.GetTranslation();
    const CVector ax = placement.GetMatrix().GetColumn(0), ay = placement.GetMatrix().GetColumn(1);
    const CVector az = placement.GetMatrix().GetColumn(2);
    FlaggedPointsInPlacementPlane(cloud, n, x, y);

    double cx = 0.0, cy = 0.0, theta = 0.0, a = 0.0, b = 0.0;
    int status = fit_ellipse_xy(n, x, y, probeRadius, side, cx, cy, theta, a, b);
    if (status != kFitDone)
        return status;
    double max = 0.0, min = 0.0;
    status = ellipse_deviations(cx, cy, theta, a, b, n, x, y, fx, fy, nx, ny, dev, max, min);
    if (status != kFitDone)
        return status;

    // The ellipse's local x axis is the major axis: the cloud's frame turned by theta about its normal,
    // written from the columns so that the axes stay exactly orthonormal.
    const double ct = std::cos(theta), st = std::sin(theta);
    const CVector major = ct * ax + st * ay, minor = (-st) * ax + ct * ay;
    const CTransf frame(CMatrix(major, minor, az), o + cx * ax + cy * ay, 1.0, 1);
    ellipse->TransformBy(frame);
    ellipse->SetStartAngle(0.0, 1);
    ellipse->SetSweepAngle(CEllipse::kFullSweep, 1);
    ellipse->SetMajorRadius(a);
    ellipse->SetMinorRadius(b);
    deviations->Transform(frame);
    deviations->SyncTransf();
    deviations->SetSize(n);
    for (int i = 1; i <= n; ++i) {
        const CVector foot = o + fx[i] * ax + fy[i] * ay;
        const CVector dir = nx[i] * ax + ny[i] * ay;
        deviations->SetDeviation(i - 1, foot.X(), foot.Y(), foot.Z(), dir.X(), dir.Y(), dir.Z(), dev[i], 1);
    }
    ellipse->SetToleranceBand(0.0, 0.0);
    ellipse->ShowToleranceBand(1);
    deviations->SetTolerances(0.0, 0.0);
    deviations->SetReferenceId(ellipse->GetId());
    if (g_fitState.probeSide == 1) {
        ellipse->SetNormalReversed(1);
        deviations->Reverse();
    }
    return kFitDone;
}
