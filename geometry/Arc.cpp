// Circles and arcs: evaluation, the normal arrows and the stored part (the CCurve part, then radius,
// start angle and sweep).
#include "geometry/Arc.h"

#include "foundation/EntityTypes.h"
#include "foundation/GraphicsDevice.h"

#include <cmath>

// Works out points, derivatives and normals of a circular arc from its radius, start angle and
// signed sweep in the local XY plane, then carries them through the placement. The end angle is
// not stored but derived as start plus sweep. The setters that change this shape also set
// m_bStale.
IMPLEMENT_SERIAL(CArc, CCurve, 1)

void CArc::InitDefaults() {
    SetType(ENT_ARC);
    AssignDefaultName();
    m_nPlanarState = PLANAR_XY;
}

CArc::CArc() {
    InitDefaults();
}

CArc::CArc(const CTransf& placement, const double& radius, const double& start, const double& sweep)
    : m_dRadius(radius), m_dStart(start), m_dSweep(sweep) {
    InitDefaults();
    m_placement = placement;
    SyncTransf();
}

// InitDefaults is not run here, so type, name and planar state are left to the CCurve copy.
CArc::CArc(const CArc& other)
    : CCurve(other), m_dRadius(other.m_dRadius), m_dStart(other.m_dStart), m_dSweep(other.m_dSweep) {}

double CArc::GetStartAngle(int inDegrees) const {
    return inDegrees ? m_dStart * kDegreesPerRadian : m_dStart;
}

double CArc::GetEndAngle(int inDegrees) const {
    const double end = m_dStart + m_dSweep;
    return inDegrees ? end * kDegreesPerRadian : end;
}

double CArc::GetSweepAngle(int inDegrees) const {
    return inDegrees ? m_dSweep * kDegreesPerRadian : m_dSweep;
}

void CArc::SetRadius(double radius) {
    m_dRadius = radius;
    m_bStale = 1;
}

// The sweep is kept, so the end moves too: start 0 and sweep 1, moved to start 0.5, end at 1.5.
void CArc::SetStartAngle(double start) {
    m_dStart = start;
    m_bStale = 1;
}

void CArc::SetSweepAngle(const double& sweep) {
    m_dSweep = sweep;
    m_bStale = 1;
}

// Measured from the current start, so set the start first. Nothing is wrapped: start 2 and end 1
// give sweep -1.
void CArc::SetEndAngle(const double& end) {
    m_dSweep = end - m_dStart;
    m_bStale = 1;
}

void CArc::Serialize(CArchive& ar) {
    CCurve::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dRadius << m_dStart << m_dSweep;
    } else {
        CheckLoadedType(ar, ENT_ARC);
        ar >> m_dRadius >> m_dStart >> m_dSweep;
    }
}

void CArc::Scale(double factor) {
    CCurve::Scale(factor);
    // Angles do not change with scale; the radius follows only while no surface flag is set.
    if (m_nSurfaceFlags == 0)
        m_dRadius *= factor;
}

BOOL CArc::DrawNormals(CGraphicsDevice* pDevice) {
    return DrawNormalsOverSweep(pDevice, m_dStart, m_dSweep);
}

BOOL CArc::GetSurfaceParams(double t, double& u, double& v) const {
    const CPosition p = LocalPoint(t);
    u = p.X();
    v = p.Y();
    return 1;
}

CPosition CArc::LocalPoint(double t) const {
    return m_placement * CPosition(m_dRadius * std::cos(t), m_dRadius * std::sin(t), 0.0);
}

CVector CArc::Derivative(double t) const {
    return m_placement * CVector(-m_dRadius * std::sin(t), m_dRadius * std::cos(t), 0.0);
}

// The radius plays no part, so a zero radius still gives a direction.
CUnitVector CArc::NormalAt(double t) const {
    const CVector n = RotateByPlacement(m_placement, CVector(std::cos(t), std::sin(t), 0.0));
    return CUnitVector(m_bNormalReversed ? -n : n);
}

CVector CArc::SecondDerivative(double t) const {
    return m_placement * CVector(-m_dRadius * std::cos(t), -m_dRadius * std::sin(t), 0.0);
}

CCurve* CArc::Clone() const {
    return new CArc(*this);
}

// Bounds are passed start first, unsorted: start 1 with sweep -0.5 passes 1, then 0.5.
CInterval CArc::GetParamRange() const {
    return CInterval(m_dStart, m_dStart + m_dSweep);
}
