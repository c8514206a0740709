#pragma once
// CParabola and CHyperbola: the two open conics.  Both are written in polar form about a focus that
// is the placement origin, in the XY plane of the placement; the parameter t is the polar angle about
// the focus from the local X axis, and the curve opens towards the local +X axis (its vertex lies at
// t = pi).  The parabola stores its focal length, start angle and sweep like an arc; the hyperbola its
// semi-axes a and b, start angle and sweep like an ellipse.  Both are planar.
//
// Documents bring them in by loading; the constructors from conic coefficients serve the entity-file
// reader.

#include "geometry/Curve.h"

// The angular window both conics open with: a quarter turn either side of the vertex and beyond.
constexpr double kConicDefaultStart = 0.7853981633974483; // pi / 4
constexpr double kConicDefaultSweep = 4.71238898038469;   // 3 pi / 2

class CParabola : public CCurve {
    DECLARE_SERIAL(CParabola)
public:
    // Focal length 1 from pi/4 over 3 pi/2.
    CParabola();
    // The start is brought into [0, 2 pi].
    CParabola(const CTransf& placement, const double& focal, const double& start, const double& sweep);
    // The parabola A x^2 + B x y + C y^2 + D x + E y + F = 0 at height z0, between the start point
    // (x1, y1) and the end point (x2, y2).  Coefficients of another conic give values that are not
    // numbers.
    CParabola(double A, double B, double C, double D, double E, double F, double z0, double x1, double y1,
              double x2, double y2);
    CParabola(const CParabola& other);
    ~CParabola() override = default;

    // The focal length: the distance from the focus to the vertex.
    double GetRadius() const override { return m_dFocal; }
    double GetStartAngle() const { return m_dStart; }
    double GetSweepAngle() const { return m_dSweep; }
    // (x, y) of the point at t in the curve's own frame.
    void LocalXY(double t, double& x, double& y) const;

    // The CCurve part, then focal length, start and sweep.
    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;
    // Seven arrows from the start to the end, evenly in the parameter.
    BOOL DrawNormals(CGraphicsDevice* pDevice) override;
    BOOL GetSurfaceParams(double t, double& u, double& v) const override;
    CPosition LocalPoint(double t) const override;
    CVector Derivative(double t) const override;
    // The first derivative turned a quarter clockwise in the curve's plane.
    CUnitVector NormalAt(double t) const override;
    CVector SecondDerivative(double t) const override;
    CCurve* Clone() const override;
    CInterval GetParamRange() const override;

private:
    void InitDefaults();

    double m_dFocal = 1.0;
    double m_dStart = kConicDefaultStart;
    double m_dSweep = kConicDefaultSweep;
};

class CHyperbola : public CCurve {
    DECLARE_SERIAL(CHyperbola)
public:
    // a = 2, b = 1 from pi/4 over 3 pi/2.  The name stays empty: hyperbolas have no default name.
    CHyperbola();
    // Stored as given.
    CHyperbola(const CTransf& placement, const double& a, const double& b, const double& start,
               const double& sweep);
    // The hyperbola A x^2 + B x y + C y^2 + D x + E y + F = 0 at height z0, on the branch through the
    // start point (x1, y1) and the end point (x2, y2).  Coefficients of another conic give values
    // that are not numbers.
    CHyperbola(double A, double B, double C, double D, double E, double F, double z0, double x1, double y1,
               double x2, double y2);
    CHyperbola(const CHyperbola& other);
    ~CHyperbola() override = default;

    // The semi-transverse axis a.
    double GetRadius() const override { return m_dA; }
    double GetMinorRadius() const { return m_dB; }
    double GetStartAngle() const { return m_dStart; }
    double GetSweepAngle() const { return m_dSweep; }
    // The semi-latus rectum b^2 / a and the eccentricity sqrt(b^2 / a^2 + 1).
    double GetSemiLatusRectum() const { return m_dB * m_dB / m_dA; }
    double GetEccentricity() const;
    void LocalXY(double t, double& x, double& y) const;

    // The CCurve part, then a, b, start and sweep.
    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;
    BOOL DrawNormals(CGraphicsDevice* pDevice) override;
    BOOL GetSurfaceParams(double t, double& u, double& v) const override;
    CPosition LocalPoint(double t) const override;
    CVector Derivative(double t) const override;
    CUnitVector NormalAt(double t) const override;
    CVector SecondDerivative(double t) const override;
    CCurve* Clone() const override;
    CInterval GetParamRange() const override;

private:
    void InitDefaults();

    double m_dA = 2.0;
    double m_dB = 1.0;
    double m_dStart = kConicDefaultStart;
    double m_dSweep = kConicDefaultSweep;
};
