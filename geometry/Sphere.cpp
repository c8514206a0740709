// Spheres: evaluation in closed form, the grid and the facetter's parameter lists from the equator
// and a meridian, the grid normals and the stored part (the surface part, then the radius).
#include "geometry/Sphere.h"

#include "foundation/EntityTypes.h"
#include "foundation/GraphicsDevice.h"
#include "geometry/AdaptiveSampling.h"
#include "geometry/Curve.h"

#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(CSphere, CSurface, 1)

namespace {
// The doubles nearest to 2 pi and pi / 2.
constexpr double kFullTurn = 6.283185307179586;
constexpr double kQuarterTurn = 1.5707963267948966;
// Grid normals: this many arrows along the equator and along the great circle through the poles,
// an eighth of a turn apart.
constexpr int kNormalArrows = 8;
constexpr double kNormalStep = kFullTurn / kNormalArrows;
// Normal arrows are this many pixels long.
constexpr double kNormalArrowPixels = 25.0;

CVector AsVector(const CPosition& p) {
    return CVector(p.X(), p.Y(), p.Z());
}

} // namespace

CSphere::CSphere() {
    SetType(ENT_SPHERE);
    AssignDefaultName();
}

CSphere::CSphere(const CPosition& centre, const double& radius) : m_dRadius(radius) {
    SetType(ENT_SPHERE);
    AssignDefaultName();
    m_placement = CTransf::Translation(AsVector(centre));
    SyncTransf();
}

CSphere::CSphere(const CSphere& other, BOOL copyRefs)
    : CSurface(other, copyRefs), m_dRadius(other.m_dRadius) {}

CSurface* CSphere::Clone(BOOL copyRefs) const {
    return new CSphere(*this, copyRefs);
}

CInterval CSphere::GetURange() const {
    return CInterval(0.0, kFullTurn);
}

CInterval CSphere::GetVRange() const {
    return CInterval(-kQuarterTurn, kQuarterTurn);
}

CPosition CSphere::PointAt(double u, double v) const {
    const double r = m_dRadius * std::cos(v);
    return m_placement * CPosition(r * std::cos(u), r * std::sin(u), m_dRadius * std::sin(v));
}

CUnitVector CSphere::NormalAt(double u, double v) const {
    const CVector n = RotateByPlacement(
        m_placement, CVector(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)));
    return CUnitVector(m_bNormalReversed ? -n : n);
}

void CSphere::Scale(double factor) {
    CSurface::Scale(factor);
    m_dRadius *= factor;
}

// The grid is freed by BuildGrid before it comes here.
void CSphere::BuildGridAdaptive() {
    const CInterval ur = GetURange(), vr = GetVRange();
    SurfaceSampleList equator = SampleSurfaceAlongU(*this, (vr.lo + vr.hi) / 2.0, m_dChordTolerance);
    SurfaceSampleList meridian = SampleSurfaceAlongV(*this, ur.lo, m_dChordTolerance);
    FillGrid(SurfaceLineParams(equator.get(), true), SurfaceLineParams(meridian.get(), false));
}

CurveSampleList CSphere::AdaptiveParamsU() {
    const CInterval vr = GetVRange();
    return MoveToCurveSampleList(SampleSurfaceAlongU(*this, (vr.lo + vr.hi) / 2.0, m_dChordTolerance));
}

CurveSampleList CSphere::AdaptiveParamsV() {
    return MoveToCurveSampleList(SampleSurfaceAlongV(*this, GetURange().lo, m_dChordTolerance));
}

// v beyond pi / 2 runs on over the pole down the meridian u = pi.
BOOL CSphere::DrawNormalsGrid(CGraphicsDevice* pDevice) {
    if (!m_bVisible)
        return 1;
    pDevice->SetColor(m_color);
    const double length = kNormalArrowPixels / pDevice->GetScale();
    for (int k = 0; k < kNormalArrows; ++k) {
        DrawNormalArrow(pDevice, k * kNormalStep, 0.0, length);
        DrawNormalArrow(pDevice, 0.0, k * kNormalStep, length);
    }
    return 1;
}

void CSphere::Serialize(CArchive& ar) {
    CSurface::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dRadius;
        return;
    }
    CheckLoadedType(ar, ENT_SPHERE);
    ar >> m_dRadius;
    if (!std::isfinite(m_dRadius))
        CArchive::Fail(CArchiveException::generic, "a sphere radius that is not a number");
}
