// Planes: the frames built from three points and from a normal, evaluation, the zero-extent guard
// of the display and the stored part (the surface part, then u min, u max, v min, v max).
#include "geometry/Plane.h"

#include "foundation/EntityTypes.h"
#include "geometry/Curve.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CPlane, CSurface, 1)

namespace {
// Planes are shown with a 2 x 2 grid.
constexpr int kPlaneGridIntervals = 2;
// Three points whose two edge vectors make a sine of their angle no larger than this are taken as
// collinear: the normal would keep fewer than six significant digits.
constexpr double kCollinearSine = 1e-10;

CVector AsVector(const CPosition& p) {
    return CVector(p.X(), p.Y(), p.Z());
}

bool IsFinite(const CVector& v) {
    return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z());
}

CUnitVector Cross(const CVector& a, const CVector& b) {
    return CUnitVector(CVector::CrossProduct(a, b));
}

// The frame rotation for a rejected construction: the identity, applied.
CTransf IdentityAt(const CPosition& origin) {
    return CTransf(CMatrix(1.0), AsVector(origin), 1.0, 1);
}
} // namespace

void CPlane::InitDefaults() {
    SetType(ENT_PLANE);
    AssignDefaultName();
    m_nU = kPlaneGridIntervals;
    m_nV = kPlaneGridIntervals;
}

CPlane::CPlane() {
    InitDefaults();
}

CPlane::CPlane(const CPosition& p1, const CPosition& p2, const CPosition& p3) {
    InitDefaults();
    const CVector a = p2 - p1, b = p3 - p1;
    const CVector n = CVector::CrossProduct(a, b);
    const CPosition c((p1.X() + p2.X() + p3.X()) / 3.0, (p1.Y() + p2.Y() + p3.Y()) / 3.0,
                      (p1.Z() + p2.Z() + p3.Z()) / 3.0);
    // Written so that a not-a-number input fails the test too.
    if (!(n.Length() > kCollinearSine * a.Length() * b.Length()) || !IsFinite(n)) {
        m_bDefined = 0;
        m_placement = IdentityAt(c);
        SyncTransf();
        return;
    }
    const CUnitVector x(a), normal(n);
    const CUnitVector y = Cross(n, a);
    m_placement = CTransf(CMatrix(x, y, normal), AsVector(c), 1.0, 1);
    SyncTransf();

    // Local x grows from p1 to p2 and p1, p2 share their local y, so p3 alone can lie beyond.
    auto local = [&](const CPosition& p, const CVector& axis) { return CVector::DotProduct(p - c, axis); };
    const double x1 = local(p1, x), x2 = local(p2, x), x3 = local(p3, x);
    const double y1 = local(p1, y), y3 = local(p3, y);
    m_dUMin = std::min(x1, x3);
    m_dUMax = std::max(x2, x3);
    m_dVMin = std::min(y1, y3);
    m_dVMax = std::max(y1, y3);
}

CPlane::CPlane(const CPosition& origin, const CUnitVector& normal, const double& width,
               const double& height) {
    InitDefaults();
    if (!PlaceOnNormal(origin, normal)) {
        m_bDefined = 0;
        return;
    }
    m_dUMax = width;
    m_dVMax = height;
}

CPlane::CPlane(const CTransf& placement, const double& width, const double& height)
    : m_dUMax(width), m_dVMax(height) {
    InitDefaults();
    m_placement = placement;
    SyncTransf();
}

CPlane::CPlane(const CPlane& other, BOOL copyRefs)
    : CSurface(other, copyRefs), m_dUMin(other.m_dUMin), m_dUMax(other.m_dUMax), m_dVMin(other.m_dVMin),
      m_dVMax(other.m_dVMax), m_bDefined(other.m_bDefined) {}

// One in-plane axis is made perpendicular to the world axis A along which the normal has its
// smallest component (ties: X, then Y, then Z), so that it is never close to the normal; the other
// follows with local y = N x local x, which makes the frame right-handed.
bool CPlane::PlaceOnNormal(const CPosition& origin, const CUnitVector& n) {
    const double len = n.Length();
    if (!std::isfinite(len) || len == 0.0) {
        m_placement = IdentityAt(origin);
        SyncTransf();
        return false;
    }
    const double ax = std::fabs(n.X()), ay = std::fabs(n.Y()), az = std::fabs(n.Z());
    const CVector X(1.0, 0.0, 0.0), Y(0.0, 1.0, 0.0), Z(0.0, 0.0, 1.0);
    CUnitVector lx, ly;
    if (ax <= ay && ax <= az) {
        if (ay >= az) {
            lx = Cross(X, n);
            ly = Cross(n, lx);
        } else {
            ly = Cross(n, X);
            lx = Cross(ly, n);
        }
    } else if (ay <= ax && ay <= az) {
        if (ax >= az) {
            ly = Cross(n, Y);
            lx = Cross(ly, n);
        } else {
            lx = Cross(Y, n);
            ly = Cross(n, lx);
        }
    } else {
        if (ax >= ay) {
            lx = Cross(Z, n);
            ly = Cross(n, lx);
        } else {
            ly = Cross(n, Z);
            lx = Cross(ly, n);
        }
    }
    m_placement = CTransf(CMatrix(lx, ly, n), AsVector(origin), 1.0, 1);
    SyncTransf();
    return true;
}

BOOL CPlane::IsValid() const {
    if (!m_bDefined)
        return 0;
    const CMatrix& r = m_placement.GetMatrix();
    for (int i = 0; i < 3; ++i)
        if (!IsFinite(r.GetColumn(i)))
            return 0;
    return IsFinite(m_placement.GetTranslation()) && std::isfinite(m_placement.GetScale()) &&
           std::isfinite(m_dUMin) && std::isfinite(m_dUMax) && std::isfinite(m_dVMin) &&
           std::isfinite(m_dVMax);
}

CSurface* CPlane::Clone(BOOL copyRefs) const {
    return new CPlane(*this, copyRefs);
}

CInterval CPlane::GetURange() const {
    CInterval r;
    r.lo = m_dUMin;
    r.hi = m_dUMax;
    return r;
}

CInterval CPlane::GetVRange() const {
    CInterval r;
    r.lo = m_dVMin;
    r.hi = m_dVMax;
    return r;
}

CPosition CPlane::PointAt(double u, double v) const {
    return m_placement * CPosition(u, v, 0.0);
}

CUnitVector CPlane::NormalAt(double, double) const {
    const CVector n = RotateByPlacement(m_placement, CVector(0.0, 0.0, 1.0));
    return CUnitVector(m_bNormalReversed ? -n : n);
}

bool CPlane::HideIfEmpty() {
    if (m_dUMax - m_dUMin != 0.0 && m_dVMax - m_dVMin != 0.0)
        return false;
    m_bVisible = 0;
    return true;
}

BOOL CPlane::Draw(CGraphicsDevice* pDevice) {
    if (HideIfEmpty())
        return 1;
    return CSurface::Draw(pDevice);
}

BOOL CPlane::DrawNormals(CGraphicsDevice* pDevice) {
    if (HideIfEmpty())
        return 1;
    return CSurface::DrawNormals(pDevice);
}

// The boundary lines run in parameters, which the extents scale: lines on the old extents would
// draw the plane's edges at the old size once they are rebuilt from the surface.
void CPlane::Scale(double factor) {
    CSurface::Scale(factor);
    m_dUMin *= factor;
    m_dUMax *= factor;
    m_dVMin *= factor;
    m_dVMax *= factor;
    if (!m_boundaryCurves.IsEmpty())
        BuildNaturalBoundary();
}

void CPlane::Serialize(CArchive& ar) {
    CSurface::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dUMin << m_dUMax << m_dVMin << m_dVMax;
    } else {
        CheckLoadedType(ar, ENT_PLANE);
        ar >> m_dUMin >> m_dUMax >> m_dVMin >> m_dVMax;
        m_bDefined = 1;
    }
}
