// Extended curves: the tangent lines at the ends, the parameter beyond the ends, and the
// intersection of an extended curve with another curve.
#include "algorithms/ExtendedCurve.h"

#include "foundation/EntityTypes.h"
#include "foundation/Interval.h"
#include "geometry/Line.h"

#include <cmath>

namespace {

// Chords of the arc length.
constexpr int kLengthChords = 50;

bool is_finite(const CPosition& p) {
    return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
}

// The tangent line from p along d, none when d gives no direction.
std::unique_ptr<CLine> tangent_line(const CPosition& p, const CVector& d) {
    const double length = d.Length();
    if (!(length > 0.0) || !std::isfinite(length) || !is_finite(p))
        return nullptr;
    return std::make_unique<CLine>(p, d, CExtendedCurve::kExtensionLength);
}

CPosition along(const CLine* line, double s) {
    const CPosition start = line->GetStartPoint();
    return start + s * CUnitVector(line->GetEndPoint() - start);
}

// The list being built, kept to the callers' capacity.
struct Collector {
    CurveIntersection* records;
    int n = 0;
    void Add(const CurveIntersection& r) {
        if (n < kMaxCurveIntersections)
            records[n++] = r;
    }
};

// Records of the line (first) against other whose distance along the line is positive, with that
// distance mapped to the extended parameter.
template <class Map>
void add_line_hits(const CLine* line, const CCurve* other, Collector& out, Map map) {
    if (!line)
        return;
    CurveIntersection hits[kMaxCurveIntersections];
    int count = 0, status = 0;
    if (!intersect_curves(line, other, hits, &count, &status))
        return;
    for (int i = 0; i < count; ++i) {
        if (!(hits[i].param1 > 0.0))
            continue;
        CurveIntersection r = hits[i];
        r.inside = 0;
        r.param1 = map(hits[i].param1);
        out.Add(r);
    }
}

// Records of curve against the other's tangent line whose distance along that line is positive.
template <class Map>
void add_other_line_hits(const CCurve* curve, const CLine* line, Collector& out, Map map) {
    if (!line)
        return;
    CurveIntersection hits[kMaxCurveIntersections];
    int count = 0, status = 0;
    if (!IntersectExtended(curve, line, hits, &count, &status))
        return;
    for (int i = 0; i < count; ++i) {
        if (!(hits[i].param2 > 0.0))
            continue;
        CurveIntersection r = hits[i];
        r.inside = 0;
        r.param2 = map(hits[i].param2);
        out.Add(r);
    }
}

} // namespace

CExtendedCurve::CExtendedCurve(const CCurve* curve) : m_pCurve(curve) {
    const double t0 = GetStartParam(), t1 = GetEndParam();
    m_pStartLine = tangent_line(curve->LocalPoint(t0), -curve->Derivative(t0));
    m_pEndLine = tangent_line(curve->LocalPoint(t1), curve->Derivative(t1));
}

CExtendedCurve::~CExtendedCurve() = default;

double CExtendedCurve::GetStartParam() const {
    return m_pCurve->GetParamRange().Low();
}

double CExtendedCurve::GetEndParam() const {
    return m_pCurve->GetParamRange().High();
}

double CExtendedCurve::ArcLength() const {
    const double t0 = GetStartParam(), h = (GetEndParam() - t0) * (1.0 / kLengthChords);
    double length = 0.0;
    for (int k = 0; k < kLengthChords; ++k)
        length += (m_pCurve->LocalPoint(t0 + (k + 1) * h) - m_pCurve->LocalPoint(t0 + k * h)).Length();
    return length;
}

double CExtendedCurve::StartExtensionParam(double s) const {
    const double t0 = GetStartParam(), t1 = GetEndParam(), length = ArcLength();
    if (!(length > 0.0) || !std::isfinite(length))
        return t0;
    return t0 - (t1 - t0) / length * s;
}

double CExtendedCurve::EndExtensionParam(double s) const {
    const double t0 = GetStartParam(), t1 = GetEndParam(), length = ArcLength();
    if (!(length > 0.0) || !std::isfinite(length))
        return t1;
    return t1 + (t1 - t0) / length * s;
}

CPosition CExtendedCurve::PointAt(double t) const {
    const double t0 = GetStartParam(), t1 = GetEndParam();
    if (t >= t0 && t < t1)
        return m_pCurve->LocalPoint(t);
    const bool before = t < t0;
    const CLine* line = before ? m_pStartLine.get() : m_pEndLine.get();
    const double length = ArcLength();
    if (!line || !(length > 0.0) || !std::isfinite(length) || !(t1 > t0))
        return m_pCurve->LocalPoint(before ? t0 : t1);
    const double s = before ? length * (t0 - t) / (t1 - t0) : length * (t - t1) / (t1 - t0);
    return along(line, s);
}

int IntersectExtended(const CCurve* curve, const CCurve* other, CurveIntersection* records, int* count,
                      int* status) {
    if (!curve || !other) {
        *count = 0;
        *status = INTERSECT_NONE_EXTENDED;
        return 0;
    }
    const CExtendedCurve extended(curve);
    Collector out{records};
    {
        CurveIntersection own[kMaxCurveIntersections];
        int n = 0, scratch = 0;
        if (intersect_curves(curve, other, own, &n, &scratch))
            for (int i = 0; i < n; ++i)
                out.Add(own[i]);
    }
    // A hit at distance 0 on a tangent line is the curve's own end point, left to its own records.
    add_line_hits(extended.GetStartLine(), other, out, [&](double s) { return extended.StartExtensionParam(s); });
    add_line_hits(extended.GetEndLine(), other, out, [&](double s) { return extended.EndExtensionParam(s); });
    // The other's tangents are lines, so this goes one level deep.
    if (other->GetType() == ENT_NURBSCURVE) {
        const CExtendedCurve far(other);
        add_other_line_hits(curve, far.GetStartLine(), out, [&](double s) { return far.StartExtensionParam(s); });
        add_other_line_hits(curve, far.GetEndLine(), out, [&](double s) { return far.EndExtensionParam(s); });
    }
    *count = out.n;
    if (out.n == 0) {
        *status = INTERSECT_NONE_EXTENDED;
        return 0;
    }
    return 1;
}

int IntersectExtendedSwapped(const CCurve* curve, const CCurve* other, CurveIntersection* records, int* count,
                             int* status) {
    const int found = IntersectExtended(other, curve, records, count, status);
    if (found)
        swap_record_params(records, *count);
    return found;
}
