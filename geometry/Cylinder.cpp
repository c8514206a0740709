// Cylinders: evaluation in closed form, the rings of grid normals that cones share, and the stored
// part (the surface part, then the radius and the height).
#include "geometry/Cylinder.h"

#include "foundation/EntityTypes.h"
#include "foundation/GraphicsDevice.h"
#include "geometry/Curve.h"

#include <cmath>

// Computes a cylinder wall from a radius and a height: points and normals are formed about the
// local z axis, then carried into space by the placement. Scaling and loading treat the base part
// first and these two sizes after it. DrawNormalsGrid hands the surface to DrawRingNormals, which
// calls back through PointAt and NormalAt and needs nothing else of the cylinder but its height.
IMPLEMENT_SERIAL(CCylinder, CSurface, 1)

namespace {
// The double nearest to 2 pi.
constexpr double kFullTurn = 6.283185307179586;
// Grid normals: rings at the middles of the thirds of the height, of eight arrows each.
constexpr int kNormalRings = 3;
constexpr int kArrowsPerRing = 8;
// Normal arrows are this many pixels long.
constexpr double kNormalArrowPixels = 25.0;
} // namespace

// A height of 6 puts the rings at v = 1, 3 and 5, clear of both rims. A hidden surface draws
// nothing and still returns 1.
BOOL DrawRingNormals(CSurface& surface, CGraphicsDevice* pDevice, double height) {
    if (!surface.IsVisible())
        return 1;
    pDevice->SetColor(surface.GetColor());
    const double length = kNormalArrowPixels / pDevice->GetScale();
    for (int k = 0; k < kNormalRings; ++k) {
        const double v = (k + 0.5) * height / kNormalRings;
        for (int i = 0; i < kArrowsPerRing; ++i) {
            // i stops at 7, so u never reaches the full turn, where the arrow at 0 would be drawn
            // twice.
            const double u = i * kFullTurn / kArrowsPerRing;
            const CPosition p = surface.PointAt(u, v);
            pDevice->MoveTo3D(p);
            pDevice->ArrowTo3D(p + length * surface.NormalAt(u, v));
        }
    }
    return 1;
}

CCylinder::CCylinder() {
    SetType(ENT_CYLINDER);
    AssignDefaultName();
}

CCylinder::CCylinder(const double& radius, const double& height) : m_dRadius(radius), m_dHeight(height) {
    SetType(ENT_CYLINDER);
    AssignDefaultName();
}

CCylinder::CCylinder(const CTransf& placement, const double& radius, const double& height)
    : m_dRadius(radius), m_dHeight(height) {
    SetType(ENT_CYLINDER);
    AssignDefaultName();
    m_placement = placement;
    SyncTransf();
}

CCylinder::CCylinder(const CCylinder& other, BOOL copyRefs)
    : CSurface(other, copyRefs), m_dRadius(other.m_dRadius), m_dHeight(other.m_dHeight) {}

CSurface* CCylinder::Clone(BOOL copyRefs) const {
    return new CCylinder(*this, copyRefs);
}

CInterval CCylinder::GetURange() const {
    return CInterval(0.0, kFullTurn);
}

CInterval CCylinder::GetVRange() const {
    CInterval r;
    r.lo = 0.0;
    r.hi = m_dHeight;
    return r;
}

CPosition CCylinder::PointAt(double u, double v) const {
    return m_placement * CPosition(m_dRadius * std::cos(u), m_dRadius * std::sin(u), v);
}

CUnitVector CCylinder::NormalAt(double u, double) const {
    // The vector has length 1 whatever the radius, and v plays no part since the wall runs
    // parallel to the axis.
    const CVector n = RotateByPlacement(m_placement, CVector(std::cos(u), std::sin(u), 0.0));
    return CUnitVector(m_bNormalReversed ? -n : n);
}

void CCylinder::Scale(double factor) {
    CSurface::Scale(factor);
    m_dRadius *= factor;
    m_dHeight *= factor;
}

BOOL CCylinder::DrawNormalsGrid(CGraphicsDevice* pDevice) {
    return DrawRingNormals(*this, pDevice, m_dHeight);
}

void CCylinder::Serialize(CArchive& ar) {
    CSurface::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dRadius << m_dHeight;
        return;
    }
    CheckLoadedType(ar, ENT_CYLINDER);
    ar >> m_dRadius >> m_dHeight;
    // Infinities are refused here as well as NaN.
    if (!std::isfinite(m_dRadius) || !std::isfinite(m_dHeight))
        CArchive::Fail(CArchiveException::generic, "a cylinder size that is not a number");
}
