// Point entities: the one display point, the dot, the pick, projection into a plane and the stored
// part (the bare CCurve part).
#include "geometry/PntCurve.h"

#include "foundation/EntityTypes.h"
#include "foundation/GraphicsDevice.h"

// A point kept as a curve, with its position in the translation of its placement. A free point
// bypasses the curve tessellation and caches exactly one display point, which drawing and picking
// refresh and then use; a point on a surface leaves tessellation and tolerances to CCurve. Code
// that moves the point must call SyncTransf and mark the cache stale, or the old dot would still
// be shown.
IMPLEMENT_SERIAL(CPntCurve, CCurve, 1)

namespace {
// A free point keeps this chord tolerance and no segments: its cache is the one point.
constexpr double kFreePointTolerance = 1.0;
constexpr int kFreePointSegments = 0;
// The dot is this much wider than the current pen.
constexpr int kDotWidening = 2;
// Picks hit within this many pixels of the point.
constexpr double kPickRadius = 5.0;

CVector AsVector(const CPosition& p) {
    return CVector(p.X(), p.Y(), p.Z());
}
} // namespace

void CPntCurve::InitDefaults() {
    SetType(ENT_PNTCURVE);
    AssignDefaultName();
    m_nPlanarState = PLANAR_3D;
    m_dChordTolerance = kFreePointTolerance;
    m_nSegmentCount = kFreePointSegments;
}

CPntCurve::CPntCurve() {
    InitDefaults();
}

CPntCurve::CPntCurve(const CPosition& p) {
    InitDefaults();
    m_placement = CTransf::Translation(AsVector(p));
    SyncTransf();
}

CPntCurve::CPntCurve(const CPntCurve& other) : CCurve(other) {}

CPosition CPntCurve::GetPosition() const {
    const CVector& t = m_placement.GetTranslation();
    return CPosition(t.X(), t.Y(), t.Z());
}

// Keeps the rotation and replaces the translation, so the direction given by NormalAt survives a
// move.
void CPntCurve::SetPosition(const CPosition& p) {
    m_bStale = 1;
    m_placement = CTransf(m_placement.GetMatrix(), AsVector(p), 1.0, 1);
    SyncTransf();
}

void CPntCurve::Serialize(CArchive& ar) {
    CCurve::Serialize(ar);
    CheckLoadedType(ar, ENT_PNTCURVE);
}

BOOL CPntCurve::Draw(CGraphicsDevice* pDevice) {
    if (!m_bVisible)
        return 1;
    RefreshDisplayPoints();
    if (DisplayPointCount() == 0)
        return 1;
    pDevice->SetColor(m_color);
    // The pen belongs to the device, so its width is put back for whatever is drawn next. A pen of
    // 1 draws the dot at 3.
    const int width = pDevice->GetPenWidth();
    pDevice->SetPenWidth(width + kDotWidening);
    pDevice->DrawDot(DisplayPoint(0));
    pDevice->SetPenWidth(width);
    return 1;
}

BOOL CPntCurve::HitTest(CGraphicsDevice* pDevice, int x, int y) {
    if (!m_bVisible)
        return 0;
    RefreshDisplayPoints();
    if (DisplayPointCount() == 0)
        return 0;
    // The device keeps the projected result, so the screen coordinates must be read right after
    // this call. Squared distances are compared and the limit itself misses: an offset of (3, 3)
    // gives 18 and hits, (3, 4) gives 25 and does not.
    pDevice->ProjectPoint(DisplayPoint(0));
    const double dx = pDevice->GetScreenX() - x, dy = pDevice->GetScreenY() - y;
    return dx * dx + dy * dy < kPickRadius * kPickRadius ? 1 : 0;
}

// A free point ignores the requested value and returns to its fixed tolerance; SetSegmentCount
// treats its request the same way and reports 0.
void CPntCurve::SetChordTolerance(double tolerance) {
    if (IsOnSurface())
        CCurve::SetChordTolerance(tolerance);
    else
        m_dChordTolerance = kFreePointTolerance;
}

int CPntCurve::SetSegmentCount(int n) {
    if (IsOnSurface())
        return CCurve::SetSegmentCount(n);
    m_nSegmentCount = kFreePointSegments;
    return 0;
}

void CPntCurve::Tessellate() {
    FreeDisplayPoints();
    if (IsOnSurface()) {
        CCurve::Tessellate();
        return;
    }
    m_nSegmentCount = kFreePointSegments;
    AllocateDisplayPoints(1);
    SetDisplayPoint(0, GetPosition());
    // The display normal is filled only while the band is shown, and comes from the local y axis,
    // the axis NormalAt also starts from.
    if (m_bBandShown)
        SetDisplayNormal(0, m_placement.GetMatrix().GetColumn(1));
    m_bStale = 0;
}

CBox CPntCurve::FitTolerance() {
    if (IsOnSurface())
        return CCurve::FitTolerance();
    m_dChordTolerance = kFreePointTolerance;
    CBox box;
    GetWorldBox(box);
    return box;
}

// The translation's x and y serve as u and v whatever the parameter is; z is not used.
BOOL CPntCurve::GetSurfaceParams(double, double& u, double& v) const {
    const CVector& t = m_placement.GetTranslation();
    u = t.X();
    v = t.Y();
    return 1;
}

CPosition CPntCurve::LocalPoint(double) const {
    return GetPosition();
}

// Returns the local y axis taken through the placement, so callers get a direction and not a zero
// vector although the position never changes.
CVector CPntCurve::Derivative(double) const {
    return m_placement * CVector(0.0, 1.0, 0.0);
}

CUnitVector CPntCurve::NormalAt(double) const {
    const CVector n = RotateByPlacement(m_placement, CVector(0.0, 1.0, 0.0));
    return CUnitVector(m_bNormalReversed ? -n : n);
}

CVector CPntCurve::SecondDerivative(double) const {
    return CVector(0.0, 0.0, 0.0);
}

CCurve* CPntCurve::Clone() const {
    return new CPntCurve(*this);
}

// The single parameter 0: evaluation ignores its argument, so a longer range would only repeat the
// same point.
CInterval CPntCurve::GetParamRange() const {
    return CInterval(0.0, 0.0);
}

void CPntCurve::ProjectOnto(const CTransf& plane) {
    const CVector& o = plane.GetTranslation();
    const CPosition origin(o.X(), o.Y(), o.Z());
    const CVector ex = plane.GetMatrix().GetColumn(0), ey = plane.GetMatrix().GetColumn(1);
    // Keeping just the parts of d along the plane's two axes drops the distance along its normal;
    // this relies on unit, perpendicular columns. With an unrotated plane at (0, 0, 5), the point
    // (2, 3, 9) has d = (2, 3, 4) and lands on (2, 3, 5).
    const CVector d = GetPosition() - origin;
    const CPosition p = origin + CVector::DotProduct(d, ex) * ex + CVector::DotProduct(d, ey) * ey;
    // The point also takes over the plane's rotation, so its local y axis, and with it the normal,
    // now lies in the plane.
    m_placement = CTransf(plane.GetMatrix(), AsVector(p), 1.0, 1);
    SyncTransf();
    m_bStale = 1;
}
