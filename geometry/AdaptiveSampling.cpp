// The adaptive samplers of curves and surface lines, the chord test and the sample evaluation.
//
// An interval (a, b) is split at m = a + (b - a) x (0.48 + 0.04 r / 32767), r the next random value;
// m joins the working list whatever the chord test says.  When the test fails, (a, m) is split
// first, depth first, and then (m, b).  Each new sample is linked between the two it splits, so the
// list is always in the order of the varying parameter and comes out as sorting it would leave it;
// only break samples, which come from outside, are sorted.
#include "geometry/AdaptiveSampling.h"

#include "geometry/CompositeCurve.h"
#include "geometry/Curve.h"
#include "geometry/NurbsCurve.h"
#include "geometry/Surface.h"
#include "platform/Random.h"

#include <cmath>

namespace {
// The split point lies between these shares of the interval.
constexpr double kSplitLow = 0.48;
constexpr double kSplitWidth = 0.04;
// Chords shorter than this (squared) are taken as a point.
constexpr double kMinChord2 = 1e-20;
// Range ends are inset by this much (times the range's length for ranges up to 1) where the
// sampled geometry may not be defined exactly at its edges.
constexpr double kEndInset = 1e-10;
// The tolerance used when fitting gave none.
constexpr double kFallbackTolerance = 1.0;

bool IsFinite(const CSamplePoint& s) {
    return std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z);
}

void Inset(double& lo, double& hi) {
    const double length = hi - lo;
    const double d = length > 1.0 ? kEndInset : kEndInset * length;
    lo += d;
    hi -= d;
}

double UsableTolerance(double fitted) {
    return fitted > 0.0 ? fitted : kFallbackTolerance;
}

double CurveTolerance(CCurve& curve, double tolerance) {
    if (tolerance > 0.0)
        return tolerance;
    curve.FitTolerance();
    return UsableTolerance(curve.GetChordTolerance());
}

double SurfaceTolerance(CSurface& surface, double tolerance) {
    if (tolerance > 0.0)
        return tolerance;
    surface.FitTolerance();
    return UsableTolerance(surface.GetChordTolerance());
}

// One sampling: its working list, tolerance and the samples it may still make.
class Splitter {
public:
    Splitter(CSortedList& list, double tolerance) : m_list(list), m_tolerance(tolerance) {}

    void Append(CSamplePoint* s) {
        m_list.AddTail(s);
        --m_budget;
    }
    void InsertAfter(CSamplePoint* where, CSamplePoint* s) {
        m_list.InsertAfter(where, s);
        --m_budget;
    }

    // Splits (a, b) in the parameter `param`; eval fills a new sample's point.
    template <class Eval>
    void Split(CSamplePoint* a, CSamplePoint* b, double CSamplePoint::*param, const Eval& eval,
               int depth = 0) {
        for (;; ++depth) {
            if (depth >= kMaxSampleDepth || m_budget <= 0 || !IsFinite(*a) || !IsFinite(*b))
                return;
            const double share = kSplitLow + kSplitWidth * NextRandom() / kRandomMax;
            auto* m = new CSamplePoint(*a);
            m->*param = a->*param + (b->*param - a->*param) * share;
            eval(*m);
            InsertAfter(a, m);
            if (!IsFinite(*m) || ChordHeightOk(*a, *b, *m, m_tolerance))
                return;
            Split(a, m, param, eval, depth + 1);
            a = m;
        }
    }

private:
    CSortedList& m_list;
    double m_tolerance;
    int m_budget = kMaxSamples;
};

CSamplePoint* NewCurveSample(const CCurve& curve, double t) {
    auto* s = new CSamplePoint(t);
    EvaluateCurveSample(curve, *s);
    return s;
}

// Takes a node out of its list.
void Unlink(CSortedList& list, CSortedListNode* node) {
    node->m_pPrev->m_pNext = node->m_pNext;
    node->m_pNext->m_pPrev = node->m_pPrev;
    node->m_pPrev = node->m_pNext = nullptr;
    --list.m_nCount;
}

// Moves the samples of `from`, in list order, to the end of `to`.
void MoveSamples(CSortedList& from, CObList& to) {
    for (CSortedListNode* n = from.GetFirst(); n != from.GetTail(); n = n->m_pNext)
        to.AddTail(AsSample(n));
    from.UnlinkAll();
}

CurveSampleList NewCurveSampleList() {
    return CurveSampleList(new CObList);
}

// The range of a curve, inset for a curve on a surface.
CInterval SampledRange(const CCurve& curve) {
    CInterval r = curve.GetParamRange();
    if (curve.IsOnSurface())
        Inset(r.lo, r.hi);
    return r;
}

CurveSampleList SamplePlain(CCurve& curve, double tol) {
    CSortedList work;
    Splitter splitter(work, tol);
    const CInterval r = SampledRange(curve);
    CSamplePoint* a = NewCurveSample(curve, r.lo);
    CSamplePoint* b = NewCurveSample(curve, r.hi);
    splitter.Append(a);
    splitter.Append(b);
    splitter.Split(a, b, &CSamplePoint::t, [&](CSamplePoint& s) { EvaluateCurveSample(curve, s); });
    CurveSampleList result = NewCurveSampleList();
    MoveSamples(work, *result);
    return result;
}

CurveSampleList SampleBreaks(CCurve& curve, CSortedList& breaks, double tol) {
    std::vector<CSamplePoint*> given;
    for (CSortedListNode* n = breaks.GetFirst(); n != breaks.GetTail(); n = n->m_pNext)
        given.push_back(AsSample(n));
    breaks.UnlinkAll();

    CSortedList work;
    Splitter splitter(work, tol);
    auto eval = [&](CSamplePoint& s) { EvaluateCurveSample(curve, s); };
    const CInterval r = SampledRange(curve);
    CSamplePoint* previous = NewCurveSample(curve, r.lo);
    splitter.Append(previous);
    for (CSamplePoint* s : given) {
        eval(*s);
        splitter.Append(s);
        splitter.Split(previous, s, &CSamplePoint::t, eval);
        previous = s;
    }
    CSamplePoint* last = NewCurveSample(curve, r.hi);
    splitter.Append(last);
    splitter.Split(previous, last, &CSamplePoint::t, eval);
    work.Sort(CompareSampleT);
    CurveSampleList result = NewCurveSampleList();
    MoveSamples(work, *result);
    return result;
}

CurveSampleList SampleMembers(const CObList& members, const std::vector<double>& breaks, double tol) {
    CurveSampleList result = NewCurveSampleList();
    CSortedList work;
    Splitter splitter(work, tol);
    size_t k = 0;
    for (POSITION pos = members.GetHeadPosition(); pos && k < breaks.size();) {
        CObject* obj = members.GetNext(pos);
        if (!obj || !obj->IsKindOf(RUNTIME_CLASS(CCurve)))
            continue;
        const CCurve& member = *static_cast<CCurve*>(obj);
        auto eval = [&](CSamplePoint& s) { EvaluateCurveSample(member, s); };
        const double low = member.GetParamRange().lo;
        const CInterval r = SampledRange(member);
        CSamplePoint* a = NewCurveSample(member, r.lo);
        CSamplePoint* b = NewCurveSample(member, r.hi);
        splitter.Append(a);
        splitter.Append(b);
        splitter.Split(a, b, &CSamplePoint::t, eval);
        // A member starts where the one before it ended: only the first member keeps its start.
        if (k != 0) {
            Unlink(work, a);
            delete a;
        }
        for (CSortedListNode* n = work.GetFirst(); n != work.GetTail(); n = n->m_pNext)
            AsSample(n)->t = breaks[k] + (AsSample(n)->t - low);
        MoveSamples(work, *result);
        ++k;
    }
    return result;
}

// Samples the surface line along `param` (u or v) at the fixed other parameter.
SurfaceSampleList SampleSurfaceLine(CSurface& surface, double fixed, double tolerance, bool alongU) {
    const double tol = SurfaceTolerance(surface, tolerance);
    SeedRandomFromClock();
    SurfaceSampleList list(new CSortedList);
    Splitter splitter(*list, tol);
    CInterval r = alongU ? surface.GetURange() : surface.GetVRange();
    Inset(r.lo, r.hi);
    double CSamplePoint::*varying = alongU ? &CSamplePoint::u : &CSamplePoint::v;
    double CSamplePoint::*constant = alongU ? &CSamplePoint::v : &CSamplePoint::u;
    auto eval = [&](CSamplePoint& s) { EvaluateSurfaceSample(surface, s); };
    auto* a = new CSamplePoint;
    auto* b = new CSamplePoint;
    a->*varying = r.lo;
    b->*varying = r.hi;
    a->*constant = b->*constant = fixed;
    eval(*a);
    eval(*b);
    splitter.Append(a);
    splitter.Append(b);
    splitter.Split(a, b, varying, eval);
    return list;
}
} // namespace

BOOL ChordHeightOk(const CSamplePoint& a, const CSamplePoint& b, const CSamplePoint& m, double tolerance) {
    const double bx = b.x - a.x, by = b.y - a.y, bz = b.z - a.z;
    const double mx = m.x - a.x, my = m.y - a.y, mz = m.z - a.z;
    const double l2 = bx * bx + by * by + bz * bz;
    const double m2 = mx * mx + my * my + mz * mz;
    double h2 = m2;
    if (l2 >= kMinChord2) {
        // The squared height |AB x AM|^2 / |AB|^2.  Taken as |AM|^2 - (AB . AM)^2 / |AB|^2 it would
        // lose half its digits to cancellation, and a straight chord would seem to bend by about
        // 1e-8 of its length: small tolerances would then split straight lines without end.
        const double cx = by * mz - bz * my, cy = bz * mx - bx * mz, cz = bx * my - by * mx;
        h2 = (cx * cx + cy * cy + cz * cz) / l2;
    }
    return tolerance * tolerance > h2 ? 1 : 0;
}

void EvaluateCurveSample(const CCurve& curve, CSamplePoint& sample) {
    const CSurface* surface = curve.GetSupportSurface();
    if (!surface) {
        curve.PointAtXYZ(sample.t, sample.x, sample.y, sample.z);
        return;
    }
    double u = 0.0, v = 0.0;
    curve.GetSurfaceParams(sample.t, u, v);
    if (curve.HasNormalizedSurfaceParams())
        curve.MapToSurfaceParams(u, v);
    sample.u = u;
    sample.v = v;
    surface->PointAtXYZ(u, v, &sample.x, &sample.y, &sample.z);
}

void EvaluateSurfaceSample(const CSurface& surface, CSamplePoint& sample) {
    surface.PointAtXYZ(sample.u, sample.v, &sample.x, &sample.y, &sample.z);
}

CurveSampleList SampleCurve(CCurve& curve, double tolerance) {
    const double tol = CurveTolerance(curve, tolerance);
    SeedRandomFromClock();
    // NURBS curves sample through the break parameters their class collects, when there are any;
    // composite curves member by member with their members and breaks (SampleMembers).  Every other
    // curve, and a NURBS curve without breaks, is sampled over its range.
    if (curve.GetType() == ENT_NURBSCURVE) {
        CSortedList breaks;
        static_cast<const CNurbsCurve&>(curve).CollectBreakParams(breaks);
        if (!breaks.IsEmpty())
            return SampleBreaks(curve, breaks, tol);
    }
    if (curve.GetType() == ENT_CMPSCURVE && curve.IsKindOf(RUNTIME_CLASS(CCompositeCurve))) {
        const auto& composite = static_cast<const CCompositeCurve&>(curve);
        return SampleMembers(composite.GetCurveList(), composite.GetBreaks(), tol);
    }
    return SamplePlain(curve, tol);
}

CurveSampleList SampleCurveThroughBreaks(CCurve& curve, CSortedList& breaks, double tolerance) {
    const double tol = CurveTolerance(curve, tolerance);
    SeedRandomFromClock();
    return SampleBreaks(curve, breaks, tol);
}

CurveSampleList SampleCurveMembers(CCurve& composite, const CObList& members,
                                   const std::vector<double>& breaks, double tolerance) {
    const double tol = CurveTolerance(composite, tolerance);
    SeedRandomFromClock();
    return SampleMembers(members, breaks, tol);
}

SurfaceSampleList SampleSurfaceAlongU(CSurface& surface, double v, double tolerance) {
    return SampleSurfaceLine(surface, v, tolerance, true);
}

SurfaceSampleList SampleSurfaceAlongV(CSurface& surface, double u, double tolerance) {
    return SampleSurfaceLine(surface, u, tolerance, false);
}

std::vector<double> SurfaceLineParams(const CSortedList* run, bool alongU) {
    std::vector<double> params;
    if (!run)
        return params;
    for (const CSortedListNode* n = run->GetFirst(); n != run->GetTail(); n = n->m_pNext)
        params.push_back(alongU ? AsSample(n)->u : AsSample(n)->v);
    return params;
}

CurveSampleList MoveToCurveSampleList(SurfaceSampleList run) {
    CurveSampleList list(new CObList);
    if (!run)
        return list;
    for (CSortedListNode* n = run->GetFirst(); n != run->GetTail(); n = n->m_pNext)
        list->AddTail(AsSample(n));
    run->UnlinkAll();
    return list;
}
