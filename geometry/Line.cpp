// Lines: the frames built by the constructors, evaluation, the two-point display, projection into a
// plane and the stored part (the CCurve part, then the length).
#include "geometry/Line.h"

#include "foundation/EntityTypes.h"

#include <cmath>

// Represents a line by a placement and a length: it starts at the placement origin and runs along
// the local x axis while t goes from 0 to 1. The constructors differ mainly in how they choose the
// other two axes, which fix the normal. A free line is displayed by its two ends, while a line on
// a surface leaves display to CCurve, because a straight run in (u, v) may bend in space.
IMPLEMENT_SERIAL(CLine, CCurve, 1)

namespace {
// Two points closer than this make no direction.
constexpr double kMinLength = 1e-8;
// The fixed rotation that turns a line's direction into a second vector for its frame.
constexpr double kFrameAngleZ = 0.1234, kFrameAngleY = 0.2345, kFrameAngleX = 0.4567;
// Below this length of the cross product the direction lies along that rotation's axis and gives no
// frame: the two-point rule frames it instead.
constexpr double kMinCross = 1e-6;
// A free line is drawn by its two ends.
constexpr double kFreeLineTolerance = 1.0;
constexpr int kFreeLineSegments = 1;

CVector AsVector(const CPosition& p) {
    return CVector(p.X(), p.Y(), p.Z());
}

// The rotation about Z by the angle of (dx, dy), at the origin.
CTransf TurnedPlacement(double dx, double dy, const CPosition& origin) {
    const double angle = std::atan2(dy, dx), zero = 0.0;
    return CTransf(angle, zero, zero, AsVector(origin));
}
} // namespace

void CLine::InitDefaults() {
    SetType(ENT_LINE);
    AssignDefaultName();
    m_dChordTolerance = kFreeLineTolerance;
    m_nSegmentCount = kFreeLineSegments;
}

CLine::CLine() {
    InitDefaults();
    m_nPlanarState = PLANAR_3D;
}

CLine::CLine(const CTransf& placement, double length) : m_dLength(length) {
    InitDefaults();
    m_placement = placement;
    SyncTransf();
    m_nPlanarState = PLANAR_3D;
}

CLine::CLine(const CPosition& p1, const CPosition& p2) {
    InitDefaults();
    const CVector d = p2 - p1;
    m_dLength = d.Length();
    if (m_dLength < kMinLength) {
        m_placement = CTransf::Translation(AsVector(p1));
        return;
    }
    // Level points need only a turn about z, so local z stays upright: from (0, 0, 5) to (3, 4, 5)
    // the angle is 53.13 degrees and the length 5.
    if (p2.Z() == p1.Z()) {
        m_nPlanarState = PLANAR_XY;
        m_placement = TurnedPlacement(d.X(), d.Y(), p1);
    } else {
        m_nPlanarState = PLANAR_3D;
        PlaceAlong(p1, CUnitVector(d));
    }
    SyncTransf();
}

// d gives only the direction and its size is dropped: d = (0, 0, 2) with length 5 ends 5 above p.
CLine::CLine(const CPosition& p, const CVector& d, double length) : m_dLength(length) {
    InitDefaults();
    if (d.Z() == 0.0) {
        m_nPlanarState = PLANAR_XY;
        m_placement = TurnedPlacement(d.X(), d.Y(), p);
    } else {
        m_nPlanarState = PLANAR_3D;
        const CUnitVector x(d);
        const CMatrix r(kFrameAngleZ, kFrameAngleY, kFrameAngleX);
        const CUnitVector v(r.RotateVector(x));
        // The cross product of the direction with its rotated copy is perpendicular to the line
        // and becomes local y. This can differ from the y that PlaceAlong picks, and so give
        // another normal for the same line.
        const CVector c = CVector::CrossProduct(v, x);
        if (c.Length() < kMinCross) {
            PlaceAlong(p, x);
        } else {
            const CUnitVector y(c);
            const CUnitVector z(CVector::CrossProduct(x, y));
            m_placement = CTransf(CMatrix(x, y, z), AsVector(p), 1.0, 1);
        }
    }
    SyncTransf();
}

CLine::CLine(const CLine& other) : CCurve(other), m_dLength(other.m_dLength) {}

// Crosses x with the world axis it leans on least, so the product cannot come near zero; ties go
// to X, then Y. For x = (0, 0, 1) that picks X and yields y = (0, -1, 0) and z = (1, 0, 0).
void CLine::PlaceAlong(const CPosition& origin, const CUnitVector& x) {
    const double ax = std::fabs(x.X()), ay = std::fabs(x.Y()), az = std::fabs(x.Z());
    CVector e(0.0, 0.0, 1.0);
    if (ax <= ay && ax <= az)
        e = CVector(1.0, 0.0, 0.0);
    else if (ay <= ax && ay <= az)
        e = CVector(0.0, 1.0, 0.0);
    const CUnitVector y(CVector::CrossProduct(e, x));
    const CUnitVector z(CVector::CrossProduct(x, y));
    m_placement = CTransf(CMatrix(x, y, z), AsVector(origin), 1.0, 1);
}

CPosition CLine::GetStartPoint() const {
    const CVector& t = m_placement.GetTranslation();
    return CPosition(t.X(), t.Y(), t.Z());
}

CPosition CLine::GetEndPoint() const {
    return m_placement * CPosition(m_dLength, 0.0, 0.0);
}

void CLine::SetLength(double length) {
    m_dLength = length;
    m_bStale = 1;
}

void CLine::Serialize(CArchive& ar) {
    CCurve::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dLength;
    } else {
        CheckLoadedType(ar, ENT_LINE);
        ar >> m_dLength;
    }
}

void CLine::Scale(double factor) {
    CCurve::Scale(factor);
    if (m_nSurfaceFlags == 0)
        m_dLength *= factor;
}

// Only a length of exactly 0 counts as empty. Drawing can therefore change the entity: the visible
// flag is cleared, and the caller returns 1 without reaching CCurve.
bool CLine::HideIfEmpty() {
    if (m_dLength != 0.0)
        return false;
    m_bVisible = 0;
    return true;
}

BOOL CLine::Draw(CGraphicsDevice* pDevice) {
    if (HideIfEmpty())
        return 1;
    return CCurve::Draw(pDevice);
}

BOOL CLine::DrawNormals(CGraphicsDevice* pDevice) {
    if (HideIfEmpty())
        return 1;
    return CCurve::DrawNormals(pDevice);
}

void CLine::SetChordTolerance(double tolerance) {
    if (IsOnSurface())
        CCurve::SetChordTolerance(tolerance);
    else
        m_dChordTolerance = kFreeLineTolerance;
}

int CLine::SetSegmentCount(int n) {
    if (IsOnSurface())
        return CCurve::SetSegmentCount(n);
    m_nSegmentCount = kFreeLineSegments;
    return 0;
}

void CLine::Tessellate() {
    FreeDisplayPoints();
    if (IsOnSurface()) {
        CCurve::Tessellate();
        return;
    }
    m_nSegmentCount = kFreeLineSegments;
    AllocateDisplayPoints(2);
    SetDisplayPoint(0, GetStartPoint());
    SetDisplayPoint(1, GetEndPoint());
    if (m_bBandShown) {
        // The normal is the same all along a line, so one axis serves both ends.
        const CVector y = m_placement.GetMatrix().GetColumn(1);
        SetDisplayNormal(0, y);
        SetDisplayNormal(1, y);
    }
    m_bStale = 0;
}

CBox CLine::FitTolerance() {
    if (IsOnSurface())
        return CCurve::FitTolerance();
    // Two ends draw a straight line exactly, so there is no tolerance to fit and only the box is
    // worked out.
    m_dChordTolerance = kFreeLineTolerance;
    CBox box;
    GetWorldBox(box);
    return box;
}

BOOL CLine::GetSurfaceParams(double t, double& u, double& v) const {
    const CPosition p = LocalPoint(t);
    u = p.X();
    v = p.Y();
    return 1;
}

CPosition CLine::LocalPoint(double t) const {
    return m_placement * CPosition(t * m_dLength, 0.0, 0.0);
}

CVector CLine::Derivative(double) const {
    // t covers the whole line in one unit, so the derivative carries the length and is not a unit
    // vector.
    return m_placement * CVector(m_dLength, 0.0, 0.0);
}

CUnitVector CLine::NormalAt(double) const {
    const CVector n = RotateByPlacement(m_placement, CVector(0.0, 1.0, 0.0));
    return CUnitVector(m_bNormalReversed ? -n : n);
}

CVector CLine::SecondDerivative(double) const {
    return CVector(0.0, 0.0, 0.0);
}

CCurve* CLine::Clone() const {
    return new CLine(*this);
}

CInterval CLine::GetParamRange() const {
    return CInterval(0.0, 1.0);
}

void CLine::ProjectOnto(const CTransf& plane) {
    if (m_nPlanarState == PLANAR_XY)
        return;
    const CVector& o = plane.GetTranslation();
    const CPosition origin(o.X(), o.Y(), o.Z());
    const CVector ex = plane.GetMatrix().GetColumn(0), ey = plane.GetMatrix().GetColumn(1);
    const CPosition start = GetStartPoint();
    const CVector d = start - origin;
    const CPosition s = origin + CVector::DotProduct(d, ex) * ex + CVector::DotProduct(d, ey) * ey;
    // Both ends must be read before the placement and the length change below, because the getters
    // compute from them.
    const CVector w = GetEndPoint() - start;
    const double a = CVector::DotProduct(w, ex), b = CVector::DotProduct(w, ey);
    const double angle = std::atan2(b, a), zero = 0.0;
    // Onto the world XY plane, a line from (1, 2, 3) to (4, 6, 8) has a = 3 and b = 4: it starts
    // at (1, 2, 0), turns 53.13 degrees and gets length 5. When a and b are both 0, the line being
    // square to the plane, the length becomes 0 and HideIfEmpty hides it at the next drawing.
    m_placement = CTransf(plane.GetMatrix() * CMatrix(angle, zero, zero), AsVector(s), 1.0, 1);
    m_nPlanarState = PLANAR_XY;
    m_bStale = 1;
    m_dLength = std::sqrt(a * a + b * b);
}
