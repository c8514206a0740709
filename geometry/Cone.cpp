// Cones: evaluation in closed form, the grid normals in rings as the cylinder's, and the stored part
// (the surface part, then the base radius, the top radius and the height).
#include "geometry/Cone.h"

#include "foundation/EntityTypes.h"
#include "geometry/Curve.h"
#include "geometry/Cylinder.h"

#include <cmath>

IMPLEMENT_SERIAL(CCone, CSurface, 1)

namespace {
// The double nearest to 2 pi.
constexpr double kFullTurn = 6.283185307179586;
} // namespace

CCone::CCone() {
    SetType(ENT_CONE);
    AssignDefaultName();
}

CCone::CCone(const double& baseRadius, const double& topRadius, const double& height)
    : m_dTopRadius(topRadius), m_dBaseRadius(baseRadius), m_dHeight(height) {
    SetType(ENT_CONE);
    AssignDefaultName();
}

CCone::CCone(const CTransf& placement, const double& baseRadius, const double& topRadius,
             const double& height)
    : m_dTopRadius(topRadius), m_dBaseRadius(baseRadius), m_dHeight(height) {
    SetType(ENT_CONE);
    AssignDefaultName();
    m_placement = placement;
    SyncTransf();
}

CCone::CCone(const CCone& other, BOOL copyRefs)
    : CSurface(other, copyRefs), m_dTopRadius(other.m_dTopRadius), m_dBaseRadius(other.m_dBaseRadius),
      m_dHeight(other.m_dHeight) {}

CSurface* CCone::Clone(BOOL copyRefs) const {
    return new CCone(*this, copyRefs);
}

CInterval CCone::GetURange() const {
    return CInterval(0.0, kFullTurn);
}

CInterval CCone::GetVRange() const {
    CInterval r;
    r.lo = 0.0;
    r.hi = m_dHeight;
    return r;
}

double CCone::RadiusAt(double v) const {
    if (m_dHeight == 0.0)
        return m_dBaseRadius;
    return m_dTopRadius + (m_dBaseRadius - m_dTopRadius) * (m_dHeight - v) / m_dHeight;
}

CPosition CCone::PointAt(double u, double v) const {
    const double r = RadiusAt(v);
    return m_placement * CPosition(r * std::cos(u), r * std::sin(u), v);
}

// The elevation of the normal above the local XY plane is the cone's slope angle.
CUnitVector CCone::NormalAt(double u, double) const {
    CVector local(0.0, 0.0, 1.0);
    if (m_dHeight != 0.0) {
        const double a = std::atan2((m_dBaseRadius - m_dTopRadius) / m_dHeight, 1.0);
        local = CVector(std::cos(a) * std::cos(u), std::cos(a) * std::sin(u), std::sin(a));
    }
    const CVector n = RotateByPlacement(m_placement, local);
    return CUnitVector(m_bNormalReversed ? -n : n);
}

void CCone::Scale(double factor) {
    CSurface::Scale(factor);
    m_dTopRadius *= factor;
    m_dBaseRadius *= factor;
    m_dHeight *= factor;
}

BOOL CCone::DrawNormalsGrid(CGraphicsDevice* pDevice) {
    return DrawRingNormals(*this, pDevice, m_dHeight);
}

// Stored base radius first, into the fields that hold the top radius first.
void CCone::Serialize(CArchive& ar) {
    CSurface::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dBaseRadius << m_dTopRadius << m_dHeight;
        return;
    }
    CheckLoadedType(ar, ENT_CONE);
    ar >> m_dBaseRadius >> m_dTopRadius >> m_dHeight;
    if (!std::isfinite(m_dBaseRadius) || !std::isfinite(m_dTopRadius) || !std::isfinite(m_dHeight))
        CArchive::Fail(CArchiveException::generic, "a cone size that is not a number");
}
