// Parabolas and hyperbolas: the constructors (among them those from conic coefficients), evaluation
// in the polar angle about the focus, the normal arrows and the stored parts.
//
// Stored after the CCurve part: a parabola's focal length, start and sweep; a hyperbola's a, b, start
// and sweep.  A stored value that is not finite is refused: no curve can be built from it.
#include "geometry/Conic.h"

#include "foundation/Angles.h"
#include "foundation/EntityTypes.h"
#include "foundation/GraphicsDevice.h"
#include "foundation/Matrix.h"

#include <cmath>
#include <string>
#include <utility>

IMPLEMENT_SERIAL(CParabola, CCurve, 1)
IMPLEMENT_SERIAL(CHyperbola, CCurve, 1)

namespace {
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kHalfTurn = 3.141592653589793;
constexpr double kEighthTurn = 0.7853981633974483;
constexpr double kNormalArrowPixels = 25.0;
// The conics draw their normal arrows at start + i sweep / 6, i = 0 .. 6.
constexpr int kConicNormalIntervals = 6;

// A conic A x^2 + B x y + C y^2 + D x + E y + F = 0 in a frame turned by th about Z: the rotated
// coefficients A', C', D', E' (the cross term vanishes for the principal angle).
struct RotatedConic {
    double A, B, C, D, E, F;
    double th = 0.0, c = 1.0, s = 0.0, Ar = 0.0, Cr = 0.0, Dr = 0.0, Er = 0.0;

    RotatedConic(double a, double b, double cc, double d, double e, double f)
        : A(a), B(b), C(cc), D(d), E(e), F(f) {
        if (B != 0.0)
            th = A != C ? 0.5 * std::atan2(B, A - C) : (B > 0.0 ? kEighthTurn : -kEighthTurn);
        Rotate();
    }
    void Turn(double by) {
        th += by;
        Rotate();
    }
    void Rotate() {
        c = std::cos(th);
        s = std::sin(th);
        Ar = A * c * c + B * c * s + C * s * s;
        Cr = A * s * s - B * c * s + C * c * c;
        Dr = D * c + E * s;
        Er = E * c - D * s;
    }
    // A point of the rotated frame in world x, y.
    CVector ToWorld(double x, double y, double z) const { return CVector(c * x - s * y, s * x + c * y, z); }
    // The rotated-frame x of a world point.
    double AlongX(double x, double y) const { return c * x + s * y; }
    // The frame as a placement with its origin at the world point o.
    CTransf Placement(const CVector& o) const { return CTransf(CMatrix(th, 0.0, 0.0), o, 1.0, 1); }
    // The polar angle in [0, 2 pi] of the world point (x, y) about the world point o, in the frame.
    double PolarAngle(const CVector& o, double x, double y) const {
        const double dx = x - o.X(), dy = y - o.Y();
        double a = std::atan2(-s * dx + c * dy, c * dx + s * dy);
        return angle_0_2pi(a);
    }
};

// start := the smaller of the two polar angles, sweep := the larger less the smaller.
void StartAndSweep(double a1, double a2, double& start, double& sweep) {
    if (a2 < a1)
        std::swap(a1, a2);
    start = a1;
    sweep = a2 - a1;
}

void RequireFinite(const double* values, int n, const char* what) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(values[i]))
            CArchive::Fail(CArchiveException::generic,
                           std::string("value that is not finite in a stored ") + what);
}

// Arrows at seven parameters from start to start + sweep along the curve's normal.
BOOL DrawSevenNormals(CCurve& curve, CGraphicsDevice* pDevice, double start, double sweep) {
    if (!curve.IsVisible())
        return 1;
    const double length = kNormalArrowPixels / pDevice->GetScale();
    pDevice->SetColor(curve.GetColor());
    for (int i = 0; i <= kConicNormalIntervals; ++i) {
        const double t = start + i * sweep / kConicNormalIntervals;
        const CPosition p = curve.PointAt(t);
        pDevice->MoveTo3D(p);
        pDevice->ArrowTo3D(p + length * curve.NormalAt(t));
    }
    return 1;
}

// The in-plane normal of a local first derivative: (dy, -dx, 0) turned by the placement.
CUnitVector InPlaneNormal(const CTransf& placement, double dx, double dy, BOOL reversed) {
    const CVector n = RotateByPlacement(placement, CVector(dy, -dx, 0.0));
    return CUnitVector(reversed ? -n : n);
}
} // namespace

// ---- parabola ----

void CParabola::InitDefaults() {
    SetType(ENT_PARABOLA);
    AssignDefaultName();
    m_nPlanarState = PLANAR_XY;
}

CParabola::CParabola() {
    InitDefaults();
}

CParabola::CParabola(const CTransf& placement, const double& focal, const double& start, const double& sweep)
    : m_dFocal(focal), m_dStart(start), m_dSweep(sweep) {
    InitDefaults();
    m_placement = placement;
    SyncTransf();
    angle_0_2pi(m_dStart);
}

CParabola::CParabola(double A, double B, double C, double D, double E, double F, double z0, double x1,
                     double y1, double x2, double y2) {
    InitDefaults();
    RotatedConic k(A, B, C, D, E, F);
    // The squared term belongs to y, and the parabola opens towards the rotated +x.
    if (std::fabs(k.Cr) < std::fabs(k.Ar))
        k.Turn(kQuarterTurn);
    if (k.Dr * k.Cr > 0.0)
        k.Turn(kHalfTurn);
    m_dFocal = -k.Dr / (4.0 * k.Cr);
    const double vx = -k.F / k.Dr + k.Er * k.Er / (4.0 * k.Cr * k.Dr), vy = -k.Er / (2.0 * k.Cr);
    const CVector focus = k.ToWorld(vx + m_dFocal, vy, z0);
    m_placement = k.Placement(focus);
    SyncTransf();
    StartAndSweep(k.PolarAngle(focus, x1, y1), k.PolarAngle(focus, x2, y2), m_dStart, m_dSweep);
}

CParabola::CParabola(const CParabola& other)
    : CCurve(other), m_dFocal(other.m_dFocal), m_dStart(other.m_dStart), m_dSweep(other.m_dSweep) {}

void CParabola::LocalXY(double t, double& x, double& y) const {
    const double c = std::cos(t), s = std::sin(t);
    const double r = 2.0 * m_dFocal / (1.0 - c);
    x = r * c;
    y = r * s;
}

void CParabola::Serialize(CArchive& ar) {
    CCurve::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dFocal << m_dStart << m_dSweep;
        return;
    }
    CheckLoadedType(ar, ENT_PARABOLA);
    double v[3];
    ar >> v[0] >> v[1] >> v[2];
    RequireFinite(v, 3, "parabola");
    m_dFocal = v[0];
    m_dStart = v[1];
    m_dSweep = v[2];
}

void CParabola::Scale(double factor) {
    CCurve::Scale(factor);
    if (m_nSurfaceFlags == 0)
        m_dFocal *= factor;
}

BOOL CParabola::DrawNormals(CGraphicsDevice* pDevice) {
    return DrawSevenNormals(*this, pDevice, m_dStart, m_dSweep);
}

BOOL CParabola::GetSurfaceParams(double t, double& u, double& v) const {
    const CPosition p = LocalPoint(t);
    u = p.X();
    v = p.Y();
    return 1;
}

CPosition CParabola::LocalPoint(double t) const {
    double x, y;
    LocalXY(t, x, y);
    return m_placement * CPosition(x, y, 0.0);
}

CVector CParabola::Derivative(double t) const {
    const double s = std::sin(t), q = 1.0 - std::cos(t), R = 2.0 * m_dFocal / q;
    return m_placement * CVector(-s * R / q, -R, 0.0);
}

CUnitVector CParabola::NormalAt(double t) const {
    const double s = std::sin(t), q = 1.0 - std::cos(t), R = 2.0 * m_dFocal / q;
    return InPlaneNormal(m_placement, -s * R / q, -R, m_bNormalReversed);
}

CVector CParabola::SecondDerivative(double t) const {
    const double s = std::sin(t), q = 1.0 - std::cos(t), R = 2.0 * m_dFocal / q;
    return m_placement * CVector(R * (q + s * s) / (q * q), R * s / q, 0.0);
}

CCurve* CParabola::Clone() const {
    return new CParabola(*this);
}

CInterval CParabola::GetParamRange() const {
    return CInterval(m_dStart, m_dStart + m_dSweep);
}

// ---- hyperbola ----

void CHyperbola::InitDefaults() {
    SetType(ENT_HYPERBOLA);
    AssignDefaultName();
    m_nPlanarState = PLANAR_XY;
}

CHyperbola::CHyperbola() {
    InitDefaults();
}

CHyperbola::CHyperbola(const CTransf& placement, const double& a, const double& b, const double& start,
                       const double& sweep)
    : m_dA(a), m_dB(b), m_dStart(start), m_dSweep(sweep) {
    InitDefaults();
    m_placement = placement;
    SyncTransf();
}

CHyperbola::CHyperbola(double A, double B, double C, double D, double E, double F, double z0, double x1,
                       double y1, double x2, double y2) {
    InitDefaults();
    RotatedConic k(A, B, C, D, E, F);
    const double Fr = (k.Dr * k.Dr / k.Ar + k.Er * k.Er / k.Cr) / 4.0 - F;
    double P = Fr / k.Ar, Q = Fr / k.Cr;
    // The transverse axis goes along the rotated x.
    if (P < 0.0 && Q > 0.0) {
        k.Turn(kQuarterTurn);
        std::swap(P, Q);
    }
    m_dA = std::sqrt(P);
    m_dB = std::sqrt(-Q);
    const double d = std::sqrt(P - Q);
    double x0 = -k.Dr / (2.0 * k.Ar), y0 = -k.Er / (2.0 * k.Cr);
    // Both points must lie on the branch that opens towards the rotated +x, whose focus is the
    // placement origin.  The branches lie either side of the centre: comparing with the centre
    // rather than with the vertex keeps a point at the vertex, rounded a little short of it, on
    // its own branch.
    if (k.AlongX(x1, y1) < x0 || k.AlongX(x2, y2) < x0) {
        k.Turn(kHalfTurn);
        x0 = -k.Dr / (2.0 * k.Ar);
        y0 = -k.Er / (2.0 * k.Cr);
    }
    const CVector focus = k.ToWorld(x0 + d, y0, z0);
    m_placement = k.Placement(focus);
    SyncTransf();
    StartAndSweep(k.PolarAngle(focus, x1, y1), k.PolarAngle(focus, x2, y2), m_dStart, m_dSweep);
}

CHyperbola::CHyperbola(const CHyperbola& other)
    : CCurve(other), m_dA(other.m_dA), m_dB(other.m_dB), m_dStart(other.m_dStart), m_dSweep(other.m_dSweep) {}

double CHyperbola::GetEccentricity() const {
    return std::sqrt(m_dB * m_dB / (m_dA * m_dA) + 1.0);
}

void CHyperbola::LocalXY(double t, double& x, double& y) const {
    const double c = std::cos(t), s = std::sin(t);
    const double r = GetSemiLatusRectum() / (1.0 - GetEccentricity() * c);
    x = r * c;
    y = r * s;
}

void CHyperbola::Serialize(CArchive& ar) {
    CCurve::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dA << m_dB << m_dStart << m_dSweep;
        return;
    }
    CheckLoadedType(ar, ENT_HYPERBOLA);
    double v[4];
    ar >> v[0] >> v[1] >> v[2] >> v[3];
    RequireFinite(v, 4, "hyperbola");
    m_dA = v[0];
    m_dB = v[1];
    m_dStart = v[2];
    m_dSweep = v[3];
}

void CHyperbola::Scale(double factor) {
    CCurve::Scale(factor);
    if (m_nSurfaceFlags == 0) {
        m_dA *= factor;
        m_dB *= factor;
    }
}

BOOL CHyperbola::DrawNormals(CGraphicsDevice* pDevice) {
    return DrawSevenNormals(*this, pDevice, m_dStart, m_dSweep);
}

BOOL CHyperbola::GetSurfaceParams(double t, double& u, double& v) const {
    const CPosition p = LocalPoint(t);
    u = p.X();
    v = p.Y();
    return 1;
}

CPosition CHyperbola::LocalPoint(double t) const {
    double x, y;
    LocalXY(t, x, y);
    return m_placement * CPosition(x, y, 0.0);
}

CVector CHyperbola::Derivative(double t) const {
    const double c = std::cos(t), s = std::sin(t), e = GetEccentricity(), E = 1.0 - e * c;
    const double K = -GetSemiLatusRectum() / (E * E);
    return m_placement * CVector(K * s, K * (e - c), 0.0);
}

CUnitVector CHyperbola::NormalAt(double t) const {
    const double c = std::cos(t), s = std::sin(t), e = GetEccentricity(), E = 1.0 - e * c;
    const double K = -GetSemiLatusRectum() / (E * E);
    return InPlaneNormal(m_placement, K * s, K * (e - c), m_bNormalReversed);
}

CVector CHyperbola::SecondDerivative(double t) const {
    const double c = std::cos(t), s = std::sin(t), e = GetEccentricity(), E = 1.0 - e * c;
    const double G = GetSemiLatusRectum() / (E * E * E);
    return m_placement * CVector(G * (e * s * s + e - c), -G * s * (1.0 + e * c - 2.0 * e * e), 0.0);
}

CCurve* CHyperbola::Clone() const {
    return new CHyperbola(*this);
}

CInterval CHyperbola::GetParamRange() const {
    return CInterval(m_dStart, m_dStart + m_dSweep);
}
