// Ellipses: the constructors (among them the one from conic coefficients), evaluation in the
// eccentric angle, the normal arrows and the stored part (the CCurve part, then a, b, start, sweep).
#include "geometry/Ellipse.h"

#include "foundation/Angles.h"
#include "foundation/EntityTypes.h"
#include "foundation/GraphicsDevice.h"
#include "foundation/Matrix.h"

#include <cmath>

// Holds an ellipse as two semi-axes plus a start and a sweep in the eccentric angle, and evaluates
// points and derivatives in the local XY plane before the placement carries them into space. Polar
// angles are converted with the axes held at that moment, so the axes must be set before the
// angles. The setters only mark the curve stale and leave its display points alone.
IMPLEMENT_SERIAL(CEllipse, CCurve, 1)

namespace {
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kEighthTurn = 0.7853981633974483;
} // namespace

void CEllipse::InitDefaults() {
    SetType(ENT_ELLIPSE);
    AssignDefaultName();
    m_nPlanarState = PLANAR_XY;
}

CEllipse::CEllipse() {
    InitDefaults();
}

CEllipse::CEllipse(const CTransf& placement, const double& a, const double& b, const double& start,
                   const double& sweep, int asParameters)
    : m_dA(a), m_dB(b) {
    InitDefaults();
    m_placement = placement;
    SyncTransf();
    if (asParameters) {
        m_dStart = start;
        m_dSweep = sweep;
    } else {
        m_dStart = ellipse_angle_to_param(a, b, start);
        // The sweep needs the polar start too, since equal polar sweeps cover unequal parameter
        // ranges: with a = 2 and b = 1, polar 0 to 45 degrees is 63.4 degrees of parameter, and 45
        // to 90 is only 26.6.
        m_dSweep = ellipse_sweep_to_param(a, b, start, sweep);
    }
}

CEllipse::CEllipse(double A, double B, double C, double D, double E, double F, double z0, double x1,
                   double y1, double x2, double y2) {
    InitDefaults();
    double th = 0.0;
    // Turning by half of atan2(B, A - C) makes the xy term vanish; when A equals C that is an
    // eighth turn with the sign of B.
    if (B != 0.0)
        th = A != C ? 0.5 * std::atan2(B, A - C) : (B > 0.0 ? kEighthTurn : -kEighthTurn);
    double c = 0.0, s = 0.0, Ar = 0.0, Cr = 0.0, Dr = 0.0, Er = 0.0;
    auto rotate = [&]() {
        c = std::cos(th);
        s = std::sin(th);
        Ar = A * c * c + B * s * c + C * s * s;
        Cr = A * s * s - B * c * s + C * c * c;
        Dr = D * c + E * s;
        Er = E * c - D * s;
    };
    rotate();
    // Completing the squares leaves Ar x^2 + Cr y^2 = Fr about the centre, so q is the semi-axis
    // along the rotated x and p the one along the rotated y. For x^2 + 4 y^2 - 4 = 0, Fr = 4, p =
    // 1 and q = 2.
    const double Fr = (Er * Er / Cr + Dr * Dr / Ar) / 4.0 - F;
    const double p = std::sqrt(Fr / Cr), q = std::sqrt(Fr / Ar);
    if (p < q) {
        m_dA = q;
        m_dB = p;
    } else {
        // The major axis lies along the rotated y: turn the frame a quarter so that it is local X.
        m_dA = p;
        m_dB = q;
        th += kQuarterTurn;
        // The centre and the angles below use c, s and the turned coefficients, so these must
        // match the new th.
        rotate();
    }
    const double x0 = -Dr / (2.0 * Ar), y0 = -Er / (2.0 * Cr);
    const CVector centre(x0 * c - y0 * s, x0 * s + y0 * c, z0);
    // Both points are turned by -th and measured from the centre, which gives polar angles from
    // the local X axis.
    double alpha1 = std::atan2(c * y1 - s * x1 - y0, s * y1 + c * x1 - x0);
    double alpha2 = std::atan2(c * y2 - s * x2 - y0, s * y2 + c * x2 - x0);
    angle_0_2pi(alpha1);
    angle_0_2pi(alpha2);
    double sweep = alpha2 - alpha1;
    if (sweep == 0.0)
        sweep = kFullSweep;
    angle_0_2pi(sweep);
    m_dStart = ellipse_angle_to_param(m_dA, m_dB, alpha1);
    m_dSweep = ellipse_sweep_to_param(m_dA, m_dB, alpha1, sweep);
    m_placement = CTransf(CMatrix(th, 0.0, 0.0), centre, 1.0, 1);
    SyncTransf();
}

CEllipse::CEllipse(const CEllipse& other)
    : CCurve(other), m_dA(other.m_dA), m_dB(other.m_dB), m_dStart(other.m_dStart), m_dSweep(other.m_dSweep) {}

double CEllipse::GetStartAngle(int asParameter, int inDegrees) const {
    const double t = asParameter ? m_dStart : ellipse_param_to_angle(m_dA, m_dB, m_dStart);
    return inDegrees ? t * kDegreesPerRadian : t;
}

double CEllipse::GetEndAngle(int asParameter, int inDegrees) const {
    // The sum is not wrapped: a start of 270 degrees with a sweep of 180 gives an end parameter of
    // 450.
    const double end = m_dStart + m_dSweep;
    const double t = asParameter ? end : ellipse_param_to_angle(m_dA, m_dB, end);
    return inDegrees ? t * kDegreesPerRadian : t;
}

void CEllipse::SetMajorRadius(const double& a) {
    m_dA = a;
    m_bStale = 1;
}

void CEllipse::SetMinorRadius(const double& b) {
    m_dB = b;
    m_bStale = 1;
}

void CEllipse::SetStartAngle(const double& value, int asParameter) {
    m_dStart = asParameter ? value : ellipse_angle_to_param(m_dA, m_dB, value);
    m_bStale = 1;
}

void CEllipse::SetSweepAngle(const double& value, int asParameter) {
    m_dSweep = asParameter
                   ? value
                   : ellipse_sweep_to_param(m_dA, m_dB, ellipse_param_to_angle(m_dA, m_dB, m_dStart), value);
    m_bStale = 1;
}

void CEllipse::LocalXY(double t, double& x, double& y) const {
    x = m_dA * std::cos(t);
    y = m_dB * std::sin(t);
}

void CEllipse::Serialize(CArchive& ar) {
    CCurve::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dA << m_dB << m_dStart << m_dSweep;
    } else {
        CheckLoadedType(ar, ENT_ELLIPSE);
        ar >> m_dA >> m_dB >> m_dStart >> m_dSweep;
    }
}

void CEllipse::Scale(double factor) {
    CCurve::Scale(factor);
    // With a surface flag set the axes keep their size, because GetSurfaceParams hands out the
    // local point as (u, v).
    if (m_nSurfaceFlags == 0) {
        m_dA *= factor;
        m_dB *= factor;
    }
}

BOOL CEllipse::DrawNormals(CGraphicsDevice* pDevice) {
    return DrawNormalsOverSweep(pDevice, m_dStart, m_dSweep);
}

BOOL CEllipse::GetSurfaceParams(double t, double& u, double& v) const {
    const CPosition p = LocalPoint(t);
    u = p.X();
    v = p.Y();
    return 1;
}

CPosition CEllipse::LocalPoint(double t) const {
    return m_placement * CPosition(m_dA * std::cos(t), m_dB * std::sin(t), 0.0);
}

CVector CEllipse::Derivative(double t) const {
    return m_placement * CVector(-m_dA * std::sin(t), m_dB * std::cos(t), 0.0);
}

CUnitVector CEllipse::NormalAt(double t) const {
    // (b cos t, a sin t) is perpendicular to the derivative, as the two products cancel; on a true
    // ellipse the direction from the centre is so only at the ends of the axes.
    const CVector n = RotateByPlacement(m_placement, CVector(m_dB * std::cos(t), m_dA * std::sin(t), 0.0));
    return CUnitVector(m_bNormalReversed ? -n : n);
}

CVector CEllipse::SecondDerivative(double t) const {
    return m_placement * CVector(-m_dA * std::cos(t), -m_dB * std::sin(t), 0.0);
}

CCurve* CEllipse::Clone() const {
    return new CEllipse(*this);
}

CInterval CEllipse::GetParamRange() const {
    return CInterval(m_dStart, m_dStart + m_dSweep);
}
