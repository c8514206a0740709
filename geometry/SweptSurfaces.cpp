// Tabulated, revolved and ruled surfaces: evaluation through the defining curves, linking the
// stored curve ids after a load, and the stored parts.
//
// Stored after the surface part: a tabulated surface the directrix id, u0, u1 and the end point; a
// surface of revolution the axis id, the generatrix id, the start angle and the end angle; a ruled
// surface the reversed flag, two reserved words, a1, b1, a2, b2 and the two rail ids.
#include "geometry/SweptSurfaces.h"

#include "foundation/EntityTypes.h"
#include "foundation/Transf.h"
#include "geometry/Curve.h"
#include "platform/Random.h"

#include <cmath>

// Computes points and normals of three swept surfaces from curves they only point at.
// SetDefinition and the copy constructors take the curve pointers and add a use to each. A load
// brings back ids without pointers, so ResolveReferences must run before a loaded surface can be
// evaluated. Evaluation works in the curves' coordinates and applies the surface placement last.
// Parameter ranges are copies made when the curves are set or linked, and they do not follow later
// edits of a curve.
IMPLEMENT_SERIAL(CTabSurface, CSurface, 1)
IMPLEMENT_SERIAL(CRevSurface, CSurface, 1)
IMPLEMENT_SERIAL(CRuledSurface, CSurface, 1)

namespace {
// A generatrix point on the axis is moved at most this share of the generatrix range per try ...
constexpr double kAxisStepShare = 0.1;
// ... and this many times.
constexpr int kAxisTries = 10;

// A normal turns with the placement but must not shift with it, hence RotateByPlacement instead of
// the full placement. The flip comes last, so the flag reverses whatever direction the caller
// worked out.
CUnitVector Finish(const CTransf& placement, const CVector& n, BOOL reversed) {
    const CVector w = RotateByPlacement(placement, n);
    return CUnitVector(reversed ? -w : w);
}

// Null is accepted because a definition may lack a curve, and the callers pass their pointers on
// unchecked.
void TakeUse(CCurve* c) {
    if (c)
        c->AddRef();
}

// A linked curve's current id wins over the loaded one, so a renumbered curve is stored correctly.
// Without a link the loaded id is written back, and saving an unresolved surface keeps its
// reference.
DWORD IdOf(const CCurve* c, DWORD loaded) {
    return c ? static_cast<DWORD>(c->GetId()) : loaded;
}

// The curve with the id in the list, or none when the id names no curve.
CCurve* FindCurve(const CObList& entities, DWORD id) {
    // The search covers every category, so the id may belong to an entity that is not a curve; the
    // class check must come before the cast.
    CEntity* e = CEntity::FindInList(entities, static_cast<int>(id), CAT_ANY);
    return e && e->IsKindOf(RUNTIME_CLASS(CCurve)) ? static_cast<CCurve*>(e) : nullptr;
}

// The surface's own use accounts for one, so a count of 1 is still unused by others and 2 means
// someone else refers to the curve. A missing curve blocks nothing.
bool Unused(const CCurve* c) {
    return !c || c->GetUseCount() < 2;
}

// Rejects infinities as well as NaN by throwing, which abandons the load before such a value can
// reach the geometry.
void RequireFinite(std::initializer_list<double> values, const char* what) {
    for (double v : values)
        if (!std::isfinite(v))
            CArchive::Fail(CArchiveException::generic, std::string(what) + " that is not a number");
}

CInterval Range(double lo, double hi) {
    CInterval r;
    r.lo = lo;
    r.hi = hi;
    return r;
}
} // namespace

// ---- tabulated surface ----

CTabSurface::CTabSurface() {
    SetType(ENT_TABSURF);
    AssignDefaultName();
}

// The copy shares the directrix with the original and adds its own use; copyRefs only concerns the
// base class.
CTabSurface::CTabSurface(const CTabSurface& other, BOOL copyRefs)
    : CSurface(other, copyRefs), m_pDirectrix(other.m_pDirectrix), m_endPoint(other.m_endPoint),
      m_dU0(other.m_dU0), m_dU1(other.m_dU1), m_nDirectrixId(other.m_nDirectrixId) {
    TakeUse(m_pDirectrix);
}

// The curve is neither released nor deleted here, since it belongs to the document.
CTabSurface::~CTabSurface() {
    m_pDirectrix = nullptr;
}

void CTabSurface::SetDefinition(CCurve* directrix, const CPosition& endPoint) {
    m_pDirectrix = directrix;
    TakeUse(directrix);
    m_endPoint = endPoint;
    if (directrix) {
        // The range is copied because GetExtrusion needs the start parameter and GetURange answers
        // without touching the curve.
        const CInterval r = directrix->GetParamRange();
        m_dU0 = r.lo;
        m_dU1 = r.hi;
        m_nDirectrixId = static_cast<DWORD>(directrix->GetId());
    }
}

CSurface* CTabSurface::Clone(BOOL copyRefs) const {
    return new CTabSurface(*this, copyRefs);
}

// Worked out afresh on each call, so it follows the directrix. With a start point of (1,0,0) and
// an end point of (1,0,5) it is (0,0,5).
CVector CTabSurface::GetExtrusion() const {
    if (!m_pDirectrix)
        return CVector(0.0, 0.0, 0.0);
    return m_endPoint - m_pDirectrix->PointAt(m_dU0);
}

CInterval CTabSurface::GetURange() const {
    return Range(m_dU0, m_dU1);
}

CInterval CTabSurface::GetVRange() const {
    return Range(0.0, 1.0);
}

CPosition CTabSurface::PointAt(double u, double v) const {
    if (!m_pDirectrix)
        return m_placement * CPosition();
    // At v = 0 this is the directrix itself. At u = u0 and v = 1 the start point cancels out and
    // leaves the stored end point, before placement.
    return m_placement * (m_pDirectrix->PointAt(u) + v * GetExtrusion());
}

// The extrusion is the same everywhere, so the normal depends on u alone: directrix tangent cross
// extrusion, in that order, which fixes the side it points to.
CUnitVector CTabSurface::NormalAt(double u, double) const {
    if (!m_pDirectrix)
        return CUnitVector();
    return Finish(m_placement, CVector::CrossProduct(m_pDirectrix->Derivative(u), GetExtrusion()),
                  m_bNormalReversed);
}

void CTabSurface::Scale(double factor) {
    CSurface::Scale(factor);
    // The end point is a position, not an offset, so it scales about the origin. If the directrix
    // is scaled likewise, a start at x = 2 and an end at x = 5 with factor 2 become 4 and 10, and
    // the extrusion doubles from 3 to 6.
    m_endPoint = CPosition(m_endPoint.X() * factor, m_endPoint.Y() * factor, m_endPoint.Z() * factor);
}

BOOL CTabSurface::IsFreeOfReferences() {
    return CSurface::IsFreeOfReferences() && Unused(m_pDirectrix);
}

// Links by id without adding a use, unlike SetDefinition. The range read from the curve replaces
// the stored one; when the id finds nothing, the stored range stays.
void CTabSurface::ResolveReferences(const CObList& entities) {
    m_pDirectrix = FindCurve(entities, m_nDirectrixId);
    if (m_pDirectrix) {
        const CInterval r = m_pDirectrix->GetParamRange();
        m_dU0 = r.lo;
        m_dU1 = r.hi;
    }
    // The base class runs after the link and the range are in place, so it sees the surface as it
    // will be evaluated. Boundary curves are then dropped if there is no directrix to support
    // them.
    CSurface::ResolveReferences(entities);
    if (!HasCurves())
        FreeBoundaryCurves();
}

void CTabSurface::Serialize(CArchive& ar) {
    CSurface::Serialize(ar);
    if (ar.IsStoring()) {
        ar << IdOf(m_pDirectrix, m_nDirectrixId) << m_dU0 << m_dU1;
        m_endPoint.Serialize(ar);
        return;
    }
    // The type is checked before the members are read, so data of another surface type is not
    // taken for a directrix id and range.
    CheckLoadedType(ar, ENT_TABSURF);
    ar >> m_nDirectrixId >> m_dU0 >> m_dU1;
    m_endPoint.Serialize(ar);
    RequireFinite({m_dU0, m_dU1, m_endPoint.X(), m_endPoint.Y(), m_endPoint.Z()},
                  "a tabulated surface value");
    // The id alone identifies the directrix until ResolveReferences; a pointer held from before
    // the load would no longer match it.
    m_pDirectrix = nullptr;
}

// ---- surface of revolution ----

CRevSurface::CRevSurface() {
    SetType(ENT_REVSURF);
    AssignDefaultName();
}

CRevSurface::CRevSurface(const CRevSurface& other, BOOL copyRefs)
    : CSurface(other, copyRefs), m_pAxis(other.m_pAxis), m_pGeneratrix(other.m_pGeneratrix),
      m_dStartAngle(other.m_dStartAngle), m_dEndAngle(other.m_dEndAngle), m_dU0(other.m_dU0),
      m_dU1(other.m_dU1), m_nAxisId(other.m_nAxisId), m_nGeneratrixId(other.m_nGeneratrixId) {
    TakeUse(m_pAxis);
    TakeUse(m_pGeneratrix);
}

CRevSurface::~CRevSurface() {
    m_pAxis = nullptr;
    m_pGeneratrix = nullptr;
}

// Either curve may be null, and the missing one then keeps its earlier id. The angles are taken as
// given, with no ordering or normalising.
void CRevSurface::SetDefinition(CCurve* axis, CCurve* generatrix, double startAngle, double endAngle) {
    m_pAxis = axis;
    m_pGeneratrix = generatrix;
    TakeUse(axis);
    TakeUse(generatrix);
    m_dStartAngle = startAngle;
    m_dEndAngle = endAngle;
    if (axis)
        m_nAxisId = static_cast<DWORD>(axis->GetId());
    if (generatrix) {
        const CInterval r = generatrix->GetParamRange();
        m_dU0 = r.lo;
        m_dU1 = r.hi;
        m_nGeneratrixId = static_cast<DWORD>(generatrix->GetId());
    }
}

CSurface* CRevSurface::Clone(BOOL copyRefs) const {
    return new CRevSurface(*this, copyRefs);
}

CInterval CRevSurface::GetURange() const {
    return Range(m_dU0, m_dU1);
}

CInterval CRevSurface::GetVRange() const {
    return Range(m_dStartAngle, m_dEndAngle);
}

// An axis of no length gives no direction to turn about: the generatrix stays where it is.
CPosition CRevSurface::PointAt(double u, double v) const {
    if (!HasCurves())
        return m_placement * CPosition();
    // The axis need not pass through the origin, so the point is taken relative to the axis start,
    // turned, and moved back. For an axis through (1,0,0) along z, a half turn takes (3,0,0) to
    // offset (2,0,0), then (-2,0,0), and so to (-1,0,0).
    const CPosition a = m_pAxis->StartPoint();
    const CVector d = m_pAxis->EndPoint() - a;
    CVector p = m_pGeneratrix->PointAt(u) - a;
    if (d.Length() > 0.0)
        p = CTransf::Rotation(v, CUnitVector(d)) * p;
    return m_placement * (a + p);
}

CUnitVector CRevSurface::NormalAt(double u, double v) const {
    if (!HasCurves())
        return CUnitVector();
    const CPosition a = m_pAxis->StartPoint();
    const CVector d = m_pAxis->EndPoint() - a;
    // Written as a negated comparison so that a NaN length is also caught before the direction is
    // used. Without an axis direction the z axis serves as the normal.
    if (!(d.Length() > 0.0))
        return Finish(m_placement, CVector(0.0, 0.0, 1.0), m_bNormalReversed);
    const CUnitVector k(d);
    const CVector tangent = m_pGeneratrix->Derivative(u);
    // Direction in which the generatrix point moves as it turns, at angle zero. It vanishes
    // exactly when the point lies on the axis, for instance at the pole of a sphere.
    CVector w = CVector::CrossProduct(k, m_pGeneratrix->PointAt(u) - a);
    if (w.Length() == 0.0) {
        const CInterval r = m_pGeneratrix->GetParamRange();
        const double middle = (r.lo + r.hi) / 2.0, width = r.hi - r.lo;
        SeedRandomFromClock();
        double t = u;
        for (int i = 0; i < kAxisTries && w.Length() == 0.0; ++i) {
            // A step is at most a tenth of the range: for a range of 0 to 10, at most 1. Steps
            // lead towards the middle to stay off the ends, and a draw of zero merely uses up one
            // try.
            const double step = static_cast<double>(NextRandom()) / kRandomMax * width * kAxisStepShare;
            t = t >= middle ? t - step : t + step;
            w = CVector::CrossProduct(k, m_pGeneratrix->PointAt(t) - a);
        }
    }
    // The normal is built at angle zero and then turned by v, which saves turning tangent and
    // direction separately. The tangent stays the one at u even if the direction came from a trial
    // point.
    CVector n = CTransf::Rotation(v, k) * CVector::CrossProduct(tangent, w);
    // Still zero if every try stayed on the axis or the tangent runs along the turning direction;
    // the axis direction then stands in.
    if (n.Length() == 0.0)
        n = k;
    return Finish(m_placement, n, m_bNormalReversed);
}

BOOL CRevSurface::IsFreeOfReferences() {
    return CSurface::IsFreeOfReferences() && Unused(m_pAxis) && Unused(m_pGeneratrix);
}

// Both curves are looked up independently, so one missing curve does not stop the other from being
// linked. The u range is not stored, so a newly created surface has 0 to 0 until this runs.
void CRevSurface::ResolveReferences(const CObList& entities) {
    m_pAxis = FindCurve(entities, m_nAxisId);
    m_pGeneratrix = FindCurve(entities, m_nGeneratrixId);
    if (m_pGeneratrix) {
        const CInterval r = m_pGeneratrix->GetParamRange();
        m_dU0 = r.lo;
        m_dU1 = r.hi;
    }
    CSurface::ResolveReferences(entities);
    if (!HasCurves())
        FreeBoundaryCurves();
}

void CRevSurface::Serialize(CArchive& ar) {
    CSurface::Serialize(ar);
    if (ar.IsStoring()) {
        ar << IdOf(m_pAxis, m_nAxisId) << IdOf(m_pGeneratrix, m_nGeneratrixId) << m_dStartAngle
           << m_dEndAngle;
        return;
    }
    CheckLoadedType(ar, ENT_REVSURF);
    ar >> m_nAxisId >> m_nGeneratrixId >> m_dStartAngle >> m_dEndAngle;
    RequireFinite({m_dStartAngle, m_dEndAngle}, "a surface of revolution angle");
    m_pAxis = m_pGeneratrix = nullptr;
}

// ---- ruled surface ----

CRuledSurface::CRuledSurface() {
    SetType(ENT_RULEDSURF);
    AssignDefaultName();
}

CRuledSurface::CRuledSurface(const CRuledSurface& other, BOOL copyRefs)
    : CSurface(other, copyRefs), m_pCurve1(other.m_pCurve1), m_pCurve2(other.m_pCurve2),
      m_bReversed(other.m_bReversed), m_nReserved1(other.m_nReserved1), m_nReserved2(other.m_nReserved2),
      m_dA1(other.m_dA1), m_dB1(other.m_dB1), m_dA2(other.m_dA2), m_dB2(other.m_dB2),
      m_nCurve1Id(other.m_nCurve1Id), m_nCurve2Id(other.m_nCurve2Id) {
    TakeUse(m_pCurve1);
    TakeUse(m_pCurve2);
}

CRuledSurface::~CRuledSurface() {
    m_pCurve1 = nullptr;
    m_pCurve2 = nullptr;
}

void CRuledSurface::SetDefinition(CCurve* curve1, CCurve* curve2, BOOL reversed) {
    m_pCurve1 = curve1;
    m_pCurve2 = curve2;
    TakeUse(curve1);
    TakeUse(curve2);
    m_bReversed = reversed;
    if (curve1) {
        const CInterval r = curve1->GetParamRange();
        m_dA1 = r.lo;
        m_dB1 = r.hi;
        m_nCurve1Id = static_cast<DWORD>(curve1->GetId());
    }
    if (curve2) {
        const CInterval r = curve2->GetParamRange();
        m_dA2 = r.lo;
        m_dB2 = r.hi;
        m_nCurve2Id = static_cast<DWORD>(curve2->GetId());
    }
}

CSurface* CRuledSurface::Clone(BOOL copyRefs) const {
    return new CRuledSurface(*this, copyRefs);
}

CInterval CRuledSurface::GetURange() const {
    return Range(0.0, 1.0);
}

CInterval CRuledSurface::GetVRange() const {
    return Range(0.0, 1.0);
}

// Maps the shared u of 0 to 1 linearly onto rail 1's own range.
double CRuledSurface::Param1(double u) const {
    return m_dA1 + u * (m_dB1 - m_dA1);
}

// Reversal only changes the direction of travel. For a range of 2 to 6 and u = 0.25 the result is
// 3, or 5 when reversed.
double CRuledSurface::Param2(double u) const {
    const double l2 = m_dB2 - m_dA2;
    return m_bReversed ? m_dB2 - u * l2 : m_dA2 + u * l2;
}

CPosition CRuledSurface::PointAt(double u, double v) const {
    if (!HasCurves())
        return m_placement * CPosition();
    const CPosition c1 = m_pCurve1->PointAt(Param1(u)), c2 = m_pCurve2->PointAt(Param2(u));
    // Straight blend between matching points: v = 0 gives rail 1, v = 1 rail 2 and v = 0.5 the
    // midpoint.
    return m_placement * (c1 + v * (c2 - c1));
}

CUnitVector CRuledSurface::NormalAt(double u, double v) const {
    if (!HasCurves())
        return CUnitVector();
    const double t1 = Param1(u), t2 = Param2(u);
    // The range length is the chain rule's factor from u to the rail parameter, and a reversed
    // rail 2 needs the minus sign below. At v = 0 this term vanishes and only rail 1 shapes the u
    // direction.
    const CVector d2 = ((m_dB2 - m_dA2) * v) * m_pCurve2->Derivative(t2);
    const CVector su = ((m_dB1 - m_dA1) * (1.0 - v)) * m_pCurve1->Derivative(t1) + (m_bReversed ? -d2 : d2);
    const CVector sv = m_pCurve2->PointAt(t2) - m_pCurve1->PointAt(t1);
    return Finish(m_placement, CVector::CrossProduct(su, sv), m_bNormalReversed);
}

BOOL CRuledSurface::IsFreeOfReferences() {
    return CSurface::IsFreeOfReferences() && Unused(m_pCurve1) && Unused(m_pCurve2);
}

void CRuledSurface::ResolveReferences(const CObList& entities) {
    m_pCurve1 = FindCurve(entities, m_nCurve1Id);
    m_pCurve2 = FindCurve(entities, m_nCurve2Id);
    if (m_pCurve1) {
        const CInterval r = m_pCurve1->GetParamRange();
        m_dA1 = r.lo;
        m_dB1 = r.hi;
    }
    if (m_pCurve2) {
        const CInterval r = m_pCurve2->GetParamRange();
        m_dA2 = r.lo;
        m_dB2 = r.hi;
    }
    CSurface::ResolveReferences(entities);
    if (!HasCurves())
        FreeBoundaryCurves();
}

void CRuledSurface::Serialize(CArchive& ar) {
    CSurface::Serialize(ar);
    if (ar.IsStoring()) {
        // The flag is written as a DWORD and the reserved words go back out as they came in. This
        // order must match the reading below, since the values carry no marks of their own.
        ar << static_cast<DWORD>(m_bReversed) << m_nReserved1 << m_nReserved2 << m_dA1 << m_dB1 << m_dA2
           << m_dB2 << IdOf(m_pCurve1, m_nCurve1Id) << IdOf(m_pCurve2, m_nCurve2Id);
        return;
    }
    CheckLoadedType(ar, ENT_RULEDSURF);
    DWORD reversed;
    ar >> reversed >> m_nReserved1 >> m_nReserved2 >> m_dA1 >> m_dB1 >> m_dA2 >> m_dB2 >> m_nCurve1Id >>
        m_nCurve2Id;
    RequireFinite({m_dA1, m_dB1, m_dA2, m_dB2}, "a ruled surface range");
    m_bReversed = static_cast<BOOL>(reversed);
    m_pCurve1 = m_pCurve2 = nullptr;
}
