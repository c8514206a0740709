// The curve base: settings, evaluation through a supporting surface, the mapping of normalised
// surface parameters, the point cloud from a curve, scaling and transformation, the surface link
// and the stored part.
//
// Stored after the drawable part: tessellation mode (byte), chord tolerance, segment count, stale
// and normal-reversed (bytes), planar state, use count, surface flags, upper and lower tolerance,
// band shown (byte) and, only for a curve on a surface, the supporting surface's id.  The cache
// is never stored: a loaded curve builds it on first use.
#include "geometry/Curve.h"

#include "foundation/EntityTypes.h"
#include "foundation/PntCloud.h"
#include "geometry/AdaptiveSampling.h"
#include "geometry/Surface.h"
#include "geometry/SweptSurfaces.h"
#include "platform/ObList.h"

#include <cmath>
#include <string>

IMPLEMENT_SERIAL(CCurve, CGeoEntity, 1)

namespace {
// A curve whose ends lie this close counts as closed when it is turned into points.
constexpr double kClosedGap = 0.00001;
// Parameters of the cloud points are kept this far inside the range ends.
constexpr double kEndInset = 1e-10;

bool Inside(double x, const CInterval& r) {
    return !(x < r.lo) && !(x > r.hi);
}
bool InsideUnit(double x) {
    return !(x < 0.0) && !(x > 1.0);
}
} // namespace

CVector RotateByPlacement(const CTransf& t, const CVector& v) {
    return t.HasRotation() ? t.GetMatrix().RotateVector(v) : v;
}

CCurve::CCurve() = default;

CCurve::CCurve(const CCurve& other)
    : CGeoEntity(other), m_nTessellationMode(other.m_nTessellationMode),
      m_dChordTolerance(other.m_dChordTolerance), m_nSegmentCount(other.m_nSegmentCount),
      m_bStale(other.m_bStale), m_bNormalReversed(other.m_bNormalReversed),
      m_nPlanarState(other.m_nPlanarState), m_nSurfaceFlags(other.m_nSurfaceFlags),
      m_pSupportSurface(other.m_pSupportSurface), m_dUpperTolerance(other.m_dUpperTolerance),
      m_dLowerTolerance(other.m_dLowerTolerance), m_bBandShown(other.m_bBandShown),
      m_nSupportSurfaceId(other.m_nSupportSurfaceId) {
    // The arrays go together: a cache is copied only when it is whole.
    if (!other.m_displayX.empty() && other.m_displayY.size() == other.m_displayX.size() &&
        other.m_displayZ.size() == other.m_displayX.size()) {
        m_displayX = other.m_displayX;
        m_displayY = other.m_displayY;
        m_displayZ = other.m_displayZ;
    }
    if (!other.m_normalX.empty() && other.m_normalY.size() == other.m_normalX.size() &&
        other.m_normalZ.size() == other.m_normalX.size()) {
        m_normalX = other.m_normalX;
        m_normalY = other.m_normalY;
        m_normalZ = other.m_normalZ;
    }
}

CCurve::~CCurve() = default;

int CCurve::GetCategory() const {
    return CAT_CURVE;
}

int CCurve::GetPlanarState() {
    return m_nPlanarState;
}

double CCurve::GetRadius() const {
    return 0.0;
}

CCurve* CCurve::Clone() const {
    return new CCurve(*this);
}

// ---- settings ----

void CCurve::SetTessellationMode(int mode) {
    if (mode == m_nTessellationMode)
        return;
    m_nTessellationMode = mode;
    m_bStale = 1;
}

void CCurve::SetChordTolerance(double tolerance) {
    if (tolerance == m_dChordTolerance)
        return;
    m_dChordTolerance = tolerance;
    m_bStale = 1;
}

int CCurve::SetSegmentCount(int n) {
    if (n != m_nSegmentCount) {
        if (n > 0)
            m_nSegmentCount = n;
        m_bStale = 1;
    }
    return n;
}

void CCurve::SetNormalReversed(BOOL reversed) {
    m_bNormalReversed = reversed;
    m_bStale = 1;
}

void CCurve::SetSurfaceFlags(int flags) {
    const int bits = ON_SURFACE | SURFACE_PARAMS;
    m_nSurfaceFlags = (m_nSurfaceFlags & ~bits) | (flags & bits);
}

int CCurve::SetSupportSurface(CSurface* surface) {
    if (!IsOnSurface())
        return 0;
    if (m_pSupportSurface)
        m_pSupportSurface->Release();
    m_pSupportSurface = surface;
    if (surface)
        surface->AddRef();
    return 1;
}

void CCurve::SetToleranceBand(double a, double b) {
    if (a > b) {
        m_dUpperTolerance = a;
        m_dLowerTolerance = b;
    } else if (a < b) {
        m_dUpperTolerance = b;
        m_dLowerTolerance = a;
    } else {
        // Equal offsets, or offsets that do not compare (not a number), make no band.
        m_dUpperTolerance = 0.0;
        m_dLowerTolerance = 0.0;
        if (m_bBandShown) {
            m_bBandShown = 0;
            m_bStale = 1;
        }
    }
}

void CCurve::ShowToleranceBand(int on) {
    if (on == m_bBandShown)
        return;
    m_bBandShown = m_dUpperTolerance != m_dLowerTolerance ? on : 0;
    m_bStale = 1;
}

// ---- evaluation ----

BOOL CCurve::GetSurfaceParams(double, double&, double&) const {
    return 0;
}

CPosition CCurve::LocalPoint(double) const {
    return CPosition();
}

CPosition CCurve::PointOnSurface(double t) const {
    double u = 0.0, v = 0.0;
    GetSurfaceParams(t, u, v);
    if (HasNormalizedSurfaceParams())
        MapToSurfaceParams(u, v);
    return m_pSupportSurface->PointAt(u, v);
}

// A curve flagged as lying on a surface that is not linked (its id named no surface, or the links
// are not yet resolved after a load) is evaluated in its own frame instead of through a null link.
CPosition CCurve::PointAt(double t) const {
    if (IsOnSurface() && m_pSupportSurface)
        return PointOnSurface(t);
    return LocalPoint(t);
}

BOOL CCurve::PointAtXYZ(double t, double& x, double& y, double& z) const {
    const CPosition p = PointAt(t);
    x = p.X();
    y = p.Y();
    z = p.Z();
    return 1;
}

CPosition CCurve::StartPoint() const {
    return PointAt(GetParamRange().lo);
}
CPosition CCurve::EndPoint() const {
    return PointAt(GetParamRange().hi);
}

CVector CCurve::Derivative(double) const {
    return CVector(0.0, 0.0, 0.0);
}

CUnitVector CCurve::UnitTangent(double t) const {
    return CUnitVector(Derivative(t));
}

CUnitVector CCurve::NormalAt(double) const {
    return CUnitVector();
}

CVector CCurve::SecondDerivative(double) const {
    return CVector(0.0, 0.0, 0.0);
}

CVector CCurve::CurvatureVector(double t) const {
    const CVector d1 = Derivative(t), d2 = SecondDerivative(t);
    const double len2 = CVector::DotProduct(d1, d1);
    return CVector::CrossProduct(CVector::CrossProduct(d1, d2), d1) / (len2 * len2);
}

CInterval CCurve::GetParamRange() const {
    return CInterval();
}

void CCurve::ProjectOnto(const CTransf&) {}

BOOL CCurve::MapToSurfaceParams(double& u, double& v) const {
    const CSurface* s = m_pSupportSurface;
    if (!s)
        return 0;
    switch (s->GetType()) {
    case ENT_REVSURF: {
        const CInterval ur = s->GetURange();
        const double ulen = ur.hi - ur.lo;
        if (ulen == 1.0 || !InsideUnit(u))
            return 0;
        u = ur.lo + u * ulen;
        const CInterval vr = s->GetVRange();
        if (Inside(v, vr))
            return 0;
        if (InsideUnit(v)) {
            v = vr.lo + v * (vr.hi - vr.lo);
            return 1;
        }
        return 0;
    }
    case ENT_NURBSSURF: {
        const CInterval ur = s->GetURange(), vr = s->GetVRange();
        u = u < ur.lo ? ur.lo : (u > ur.hi ? ur.hi : u);
        v = v < vr.lo ? vr.lo : (v > vr.hi ? vr.hi : v);
        return 1;
    }
    case ENT_TABSURF:
        // A stored object that claims the tabulated type without being one is mapped like any other.
        if (s->IsKindOf(RUNTIME_CLASS(CTabSurface))) {
            const auto* tab = static_cast<const CTabSurface*>(s);
            return MapTabulatedParams(tab->GetDirectrix(), tab->GetURange(), tab->GetVRange(),
                                      tab->GetExtrusion().Length(), u, v);
        }
        return 1;
    default:
        return 1;
    }
}

BOOL CCurve::MapTabulatedParams(const CCurve* directrix, const CInterval& uRange, const CInterval& vRange,
                                double extrusionLength, double& u, double& v) {
    if (directrix && directrix->GetType() == ENT_LINE) {
        u *= directrix->GetRadius();
    } else {
        const double ulen = uRange.hi - uRange.lo;
        if (ulen == 1.0 || !InsideUnit(u))
            return 0;
        u = uRange.lo + u * ulen;
    }
    if (!InsideUnit(v)) {
        v /= extrusionLength;
        return 1;
    }
    if (Inside(v, vRange))
        return 0;
    v = vRange.lo + v * (vRange.hi - vRange.lo);
    return 1;
}

// ---- point cloud ----

CPntCloud* CCurve::ToPointCloud(int n, double offset) {
    const CInterval range = GetParamRange();
    const bool closed = (EndPoint() - StartPoint()).Length() <= kClosedGap;
    if (n < 1 || (!closed && n < 2))
        return nullptr;
    const double step = (range.hi - range.lo) / (closed ? n : n - 1);
    auto* cloud = new CPntCloud(n, 0, 0);
    cloud->SetName((std::string("From_") + GetName().c_str()).c_str());
    for (int i = 0; i < n; ++i) {
        double t = range.lo + i * step;
        if (t <= range.lo)
            t += kEndInset;
        if (t >= range.hi)
            t -= kEndInset;
        CPosition p = PointAt(t);
        if (offset != 0.0)
            p += offset * NormalAt(t);
        cloud->SetPoint(i, p.X(), p.Y(), p.Z(), 1, 0);
    }
    if (IsPlanar()) {
        cloud->SetPlanarFlag(1);
        cloud->GetPlacement() = m_placement;
        cloud->SyncTransf();
    }
    return cloud;
}

// ---- scaling and transformation ----

void CCurve::Scale(double factor) {
    if (m_nSurfaceFlags == 0)
        CGeoEntity::Scale(factor);
    m_dChordTolerance *= factor;
    for (auto* a : {&m_displayX, &m_displayY, &m_displayZ})
        for (double& c : *a)
            c *= factor;
    m_dUpperTolerance *= factor;
    m_dLowerTolerance *= factor;
}

void CCurve::Transform(const CTransf& t) {
    m_placement *= t;
    TransformDisplayPoints(t);
}

void CCurve::TransformDisplayPoints(const CTransf& t) {
    for (size_t i = 0, n = m_displayX.size(); i < n; ++i) {
        const CPosition p = t * DisplayPoint(i);
        m_displayX[i] = p.X();
        m_displayY[i] = p.Y();
        m_displayZ[i] = p.Z();
    }
    // The band normals turn with the curve, so that a moved band is drawn on the right side.
    for (size_t i = 0, n = m_normalX.size(); i < n; ++i) {
        const CVector d = RotateByPlacement(t, CVector(m_normalX[i], m_normalY[i], m_normalZ[i]));
        m_normalX[i] = d.X();
        m_normalY[i] = d.Y();
        m_normalZ[i] = d.Z();
    }
}

// ---- references ----

// Only a surface can carry a curve: an id that names an entity of any other kind, or a stored object
// that claims a surface type without being one, leaves the link empty.
void CCurve::ResolveReferences(const CObList& entities) {
    m_pSupportSurface = nullptr;
    CEntity* found = CEntity::FindInList(entities, m_nSupportSurfaceId, CAT_SURFACE);
    if (found && found->IsKindOf(RUNTIME_CLASS(CSurface)))
        m_pSupportSurface = static_cast<CSurface*>(found);
}

// ---- storage ----

void CCurve::Serialize(CArchive& ar) {
    CGeoEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(m_nTessellationMode) << m_dChordTolerance
           << static_cast<DWORD>(m_nSegmentCount) << static_cast<BYTE>(m_bStale)
           << static_cast<BYTE>(m_bNormalReversed) << static_cast<LONG>(m_nPlanarState)
           << static_cast<LONG>(m_nUseCount) << static_cast<DWORD>(m_nSurfaceFlags) << m_dUpperTolerance
           << m_dLowerTolerance << static_cast<BYTE>(m_bBandShown);
        if (m_nSurfaceFlags & ON_SURFACE)
            ar << static_cast<LONG>(m_pSupportSurface ? m_pSupportSurface->GetId() : m_nSupportSurfaceId);
        return;
    }

    // A plain curve may carry any type code except those of the curve classes: code that tells
    // curves apart by their type would take it for one.
    if (GetRuntimeClass() == RUNTIME_CLASS(CCurve) && TypeInCategory(m_nType, CAT_CURVE) &&
        m_nType != ENT_SPLCURVE)
        CArchive::Fail(CArchiveException::badClass,
                       "plain curve with the type code " + std::to_string(m_nType));
    BYTE mode, stale, reversed, band;
    LONG segments, planar, uses;
    DWORD flags;
    ar >> mode >> m_dChordTolerance >> segments >> stale >> reversed >> planar >> uses >> flags >>
        m_dUpperTolerance >> m_dLowerTolerance >> band;
    // The segment count sizes the display arrays (a negative one none).  A curve sampled to no points
    // at all (a composite whose members are missing) counts -1 segments and is stored so.
    if (segments < -1)
        CArchive::Fail(CArchiveException::generic, "negative segment count");
    m_nTessellationMode = mode;
    m_nSegmentCount = segments;
    m_bStale = stale;
    m_bNormalReversed = reversed;
    m_nPlanarState = planar;
    m_nUseCount = uses;
    m_nSurfaceFlags = static_cast<int>(flags);
    m_bBandShown = band;
    m_nSupportSurfaceId = 0;
    if (m_nSurfaceFlags & ON_SURFACE) {
        LONG id;
        ar >> id;
        m_nSupportSurfaceId = id;
    }
    m_pSupportSurface = nullptr;
    FreeDisplayPoints();
}
