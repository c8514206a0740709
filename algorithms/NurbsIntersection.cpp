// NURBS pair intersection: the segment scan with its chord and near-miss tests, the Newton refinement
// and the rough curve length.  The second curve's segments are prepared once and reused for every
// segment of the first; the chords are tested on their end points, without line entities.
#include "algorithms/NurbsIntersection.h"

#include "algorithms/Frames.h"
#include "foundation/Interval.h"
#include "foundation/Transf.h"
#include "geometry/NurbsCurve.h"

#include <cmath>
#include <vector>

namespace {

// The shorter curve's segment count.
constexpr int kBaseSegments = 30;
// Chords reach this fraction of a step beyond each segment end.
constexpr double kChordOverlap = 0.05;
// The second curve lies in the first's plane when its local z is within this, relative to 1 + |z|.
constexpr double kPairPlaneTolerance = 1.0e-8;
// The plane's points span none when their cross product is this small against the spanning lengths.
constexpr double kCollinearSine = 1.0e-10;
// Refinement: step limit, convergence of both parameter steps, and the determinant of parallel
// tangents.
constexpr int kRefineSteps = 41;
constexpr double kRefineConverged = 1.0e-8;
constexpr double kParallelTangents = 1.0e-10;
// At most this many chord-crossing candidates are kept; a full list ends the scan.
constexpr int kMaxCandidates = 100;
// Two parameter pairs this close in both parameters are one point.
constexpr double kSamePair = 1.0e-8;
// Chords of the rough length.
constexpr int kLengthChords = 50;

bool is_finite(double v) {
    return std::isfinite(v);
}

struct ParamPair {
    double t1, t2;
};

bool same_pair(const ParamPair& a, const ParamPair& b) {
    return std::fabs(a.t1 - b.t1) < kSamePair && std::fabs(a.t2 - b.t2) < kSamePair;
}

// One parameter segment [a, b]: its chord (widened and clipped to the range) and its real ends in
// the plane's 2-D coordinates.
struct Segment {
    double a, b;
    CPosition chordStart, chordEnd;
    double chordLength;
    CTransf chordFrame; // x axis along the chord from its start
    double xa, ya, xb, yb;
};

// A frame with its x axis from p towards q; any y and z across it.
CTransf chord_frame(const CPosition& p, const CPosition& q) {
    const CVector x = q - p;
    const double ax = std::fabs(x.X()), ay = std::fabs(x.Y()), az = std::fabs(x.Z());
    CVector e(0.0, 0.0, 1.0);
    if (ax <= ay && ax <= az)
        e = CVector(1.0, 0.0, 0.0);
    else if (ay <= az)
        e = CVector(0.0, 1.0, 0.0);
    return MakeFrame(CVector::CrossProduct(x, e), x, p);
}

std::vector<Segment> make_segments(const CCurve* c, const CTransf& plane, int n) {
    const CInterval range = c->GetParamRange();
    const double lo = range.Low(), hi = range.High(), dt = (hi - lo) / n, eps = kChordOverlap * dt;
    std::vector<Segment> segments(static_cast<size_t>(n));
    CPosition pa = PointToFrame(plane, c->LocalPoint(lo));
    for (int i = 0; i < n; ++i) {
        Segment& s = segments[static_cast<size_t>(i)];
        s.a = lo + i * dt;
        s.b = lo + (i + 1) * dt;
        s.chordStart = c->LocalPoint(s.a - eps > lo ? s.a - eps : lo);
        s.chordEnd = c->LocalPoint(s.b + eps < hi ? s.b + eps : hi);
        s.chordLength = (s.chordEnd - s.chordStart).Length();
        s.chordFrame = chord_frame(s.chordStart, s.chordEnd);
        const CPosition pb = PointToFrame(plane, c->LocalPoint(s.b));
        s.xa = pa.X();
        s.ya = pa.Y();
        s.xb = pb.X();
        s.yb = pb.Y();
        pa = pb;
    }
    return segments;
}

double dist2(double x1, double y1, double x2, double y2) {
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

bool chords_cross(const Segment& s1, const Segment& s2) {
    if (!(s1.chordLength > 0.0) || !(s2.chordLength > 0.0))
        return false;
    CurveIntersection scratch;
    int status = 0;
    return intersect_segments(s1.chordFrame, s1.chordLength, s2.chordStart, s2.chordEnd, &scratch, &status) &&
           scratch.inside;
}

bool ends_close(const Segment& s1, const Segment& s2) {
    const double m = 0.25 * std::fmin(dist2(s1.xa, s1.ya, s1.xb, s1.yb), dist2(s2.xa, s2.ya, s2.xb, s2.yb));
    return dist2(s1.xa, s1.ya, s2.xa, s2.ya) < m || dist2(s1.xb, s1.yb, s2.xa, s2.ya) < m ||
           dist2(s1.xa, s1.ya, s2.xb, s2.yb) < m || dist2(s1.xb, s1.yb, s2.xb, s2.yb) < m;
}

// The records, each point once.
struct Writer {
    const CNurbsCurve* c1;
    CurveIntersection* records;
    int* count;
    bool Full() const { return *count >= kMaxCurveIntersections; }
    void Write(const ParamPair& p) {
        for (int i = 0; i < *count; ++i)
            if (same_pair(p, {records[i].param1, records[i].param2}))
                return;
        if (Full())
            return;
        CurveIntersection& r = records[(*count)++];
        r.point = c1->LocalPoint(p.t1);
        r.tangent = 0;
        r.inside = 1;
        r.param1 = p.t1;
        r.param2 = p.t2;
    }
    // Each pair unless a later one of the list is the same point.
    void WriteList(const ParamPair* pairs, int n) {
        for (int i = 0; i < n; ++i) {
            bool later = false;
            for (int j = i + 1; j < n && !later; ++j)
                later = same_pair(pairs[i], pairs[j]);
            if (!later)
                Write(pairs[i]);
        }
    }
};

int fail(int* count, int* status, int code) {
    *count = 0;
    *status = code;
    return 0;
}

// The larger segment count n_long = trunc(30 L_long / L_short), capped.
int long_count(double longer, double shorter) {
    const double n = std::trunc(kBaseSegments * longer / shorter);
    return n > kMaxNurbsSegments ? kMaxNurbsSegments : (n < kBaseSegments ? kBaseSegments : static_cast<int>(n));
}

// The plane frame through p1, p2 and p3 (x axis towards p2, normal (p2 - p1) x (p3 - p1)); false
// when they span none, by the three-point plane's own bound.
bool plane_through(const CPosition& p1, const CPosition& p2, const CPosition& p3, CTransf& plane) {
    const CVector u = p2 - p1, v = p3 - p1, normal = CVector::CrossProduct(u, v);
    if (!(normal.Length() > kCollinearSine * u.Length() * v.Length()) || !is_finite(normal.Length()))
        return false;
    plane = MakeFrame(normal, u, p1);
    return true;
}

// The working plane: through the first curve's start, end and three-quarter point.  A closed first
// curve (start on end) takes its quarter point in place of its end, and a straight one the second
// curve's points, so that a circle or a segment still has its plane when the pair has one.
bool working_plane(const CCurve* c1, const CCurve* c2, CTransf& plane) {
    const CInterval r1 = c1->GetParamRange(), r2 = c2->GetParamRange();
    const double mid1 = (r1.Low() + r1.High()) / 2.0, mid2 = (r2.Low() + r2.High()) / 2.0;
    const CPosition start = c1->LocalPoint(r1.Low()), end = c1->LocalPoint(r1.High());
    const CPosition q3 = c1->LocalPoint((mid1 + r1.High()) / 2.0);
    if (plane_through(start, end, q3, plane))
        return true;
    const CPosition q1 = c1->LocalPoint((r1.Low() + mid1) / 2.0);
    if (plane_through(start, q1, q3, plane))
        return true;
    const CPosition far = (end - start).Length() >= (q3 - start).Length() ? end : q3;
    for (double t : {(r2.Low() + mid2) / 2.0, mid2, (mid2 + r2.High()) / 2.0, r2.Low(), r2.High()})
        if (plane_through(start, far, c2->LocalPoint(t), plane))
            return true;
    return false;
}

// Every segment pair: crossing chords add a refined candidate, near misses write their refined
// points at once.  Ends early on a full candidate list or full records; the candidate count.
int scan_segments(const CTransf& plane, const CCurve* c1, const CCurve* c2, const std::vector<Segment>& seg1,
                  const std::vector<Segment>& seg2, Writer& out, ParamPair* candidates) {
    int nCandidates = 0;
    for (const Segment& s1 : seg1) {
        for (const Segment& s2 : seg2) {
            if (chords_cross(s1, s2)) {
                ParamPair p{s1.a, s2.a};
                if (refine_curve_intersection(plane, c1, c2, p.t1, p.t2) && param_in_interval(s1.a, p.t1, s1.b) &&
                    param_in_interval(s2.a, p.t2, s2.b)) {
                    candidates[nCandidates++] = p;
                    if (nCandidates == kMaxCandidates)
                        return nCandidates;
                }
            } else if (ends_close(s1, s2)) {
                ParamPair steps[4];
                int nSteps = 0;
                const ParamPair starts[4] = {{s1.a, s2.a}, {s1.a, s2.b}, {s1.b, s2.a}, {s1.b, s2.b}};
                for (ParamPair p : starts)
                    if (refine_curve_intersection(plane, c1, c2, p.t1, p.t2) &&
                        param_in_interval(s1.a, p.t1, s1.b) && param_in_interval(s2.a, p.t2, s2.b))
                        steps[nSteps++] = p;
                out.WriteList(steps, nSteps);
                if (out.Full())
                    return nCandidates;
            }
        }
    }
    return nCandidates;
}

} // namespace

double estimate_curve_length(const CCurve* curve) {
    const CInterval range = curve->GetParamRange();
    const double lo = range.Low(), step = (range.High() - lo) * (1.0 / kLengthChords);
    double length = 0.0;
    CPosition prev = curve->LocalPoint(lo);
    for (int k = 0; k < kLengthChords; ++k) {
        const CPosition next = curve->LocalPoint(lo + (k + 1) * step);
        length += (next - prev).Length();
        prev = next;
    }
    return length;
}

int refine_curve_intersection(const CTransf& plane, const CCurve* c1, const CCurve* c2, double& t1, double& t2) {
    const CInterval r1 = c1->GetParamRange(), r2 = c2->GetParamRange();
    for (int k = 0; k < kRefineSteps; ++k) {
        const CPosition p1 = PointToFrame(plane, c1->LocalPoint(t1)), p2 = PointToFrame(plane, c2->LocalPoint(t2));
        const CVector d1 = VectorToFrame(plane, c1->Derivative(t1)), d2 = VectorToFrame(plane, c2->Derivative(t2));
        const double det = d2.X() * d1.Y() - d2.Y() * d1.X();
        if (!(std::fabs(det) >= kParallelTangents))
            return 0;
        const double dx = p1.X() - p2.X(), dy = p1.Y() - p2.Y();
        const double step1 = (dx * d2.Y() - dy * d2.X()) / det, step2 = (dx * d1.Y() - dy * d1.X()) / det;
        if (!is_finite(step1) || !is_finite(step2))
            return 0;
        if (std::fabs(step1) < kRefineConverged && std::fabs(step2) < kRefineConverged)
            return 1;
        t1 = std::fmin(std::fmax(t1 + step1, r1.Low()), r1.High());
        t2 = std::fmin(std::fmax(t2 + step2, r2.Low()), r2.High());
    }
    return 0;
}

int intersect_nurbs_nurbs(const CNurbsCurve* c1, const CNurbsCurve* c2, CurveIntersection* records, int* count,
                          int* status) {
    *count = 0;
    const CInterval r1 = c1->GetParamRange(), r2 = c2->GetParamRange();
    const double mid2 = (r2.Low() + r2.High()) / 2.0;
    CTransf plane;
    if (!working_plane(c1, c2, plane))
        return fail(count, status, INTERSECT_NOT_COPLANAR);
    for (double t : {(r2.Low() + mid2) / 2.0, mid2, (mid2 + r2.High()) / 2.0}) {
        const double z = PointToFrame(plane, c2->LocalPoint(t)).Z();
        if (!(std::fabs(z) <= kPairPlaneTolerance * (std::fabs(z) + 1.0)))
            return fail(count, status, INTERSECT_NOT_COPLANAR);
    }
    const double l1 = estimate_curve_length(c1), l2 = estimate_curve_length(c2);
    if (!(l1 > 0.0) || !(l2 > 0.0) || !is_finite(l1) || !is_finite(l2))
        return fail(count, status, INTERSECT_NONE);
    const int n1 = l1 > l2 ? long_count(l1, l2) : kBaseSegments;
    const int n2 = l1 > l2 ? kBaseSegments : long_count(l2, l1);
    const std::vector<Segment> seg1 = make_segments(c1, plane, n1), seg2 = make_segments(c2, plane, n2);

    Writer out{c1, records, count};
    ParamPair candidates[kMaxCandidates];
    const int nCandidates = scan_segments(plane, c1, c2, seg1, seg2, out, candidates);
    out.WriteList(candidates, nCandidates);
    if (*count == 0)
        return fail(count, status, INTERSECT_NONE);
    return 1;
}
