#pragma once
// CEllipse: the ellipse and elliptic-arc entity.  It lies in the XY plane of its placement, centred
// at the placement origin, with the semi-major axis a along the local X axis and the semi-minor axis
// b along the local Y axis.  Its parameter t is the eccentric angle (the point is (a cos t, b sin t)),
// not the polar angle; start and sweep are held as parameters, and the operations that take or give
// polar angles convert with the angle helpers.  Planar.

#include "geometry/Curve.h"

class CEllipse : public CCurve {
    DECLARE_SERIAL(CEllipse)
public:
    static constexpr double kDegreesPerRadian = 57.29577951308232;
    static constexpr double kFullSweep = 6.283185307179586;

    // a = 2, b = 1, a full sweep from 0.
    CEllipse();
    // With asParameters 0, start and sweep are polar angles and are converted to parameters.
    CEllipse(const CTransf& placement, const double& a, const double& b, const double& start,
             const double& sweep, int asParameters);
    // The ellipse A x^2 + B x y + C y^2 + D x + E y + F = 0 at height z0, from the polar angle of the
    // start point (x1, y1) about the centre round to that of the end point (x2, y2); a full ellipse
    // when the two angles agree.  a >= b.  Coefficients that describe no real ellipse give axes that
    // are not numbers.
    CEllipse(double A, double B, double C, double D, double E, double F, double z0, double x1, double y1,
             double x2, double y2);
    CEllipse(const CEllipse& other);
    ~CEllipse() override = default;

    // The semi-major axis a.
    double GetRadius() const override { return m_dA; }
    double GetMinorRadius() const { return m_dB; }
    double GetMajorAxis() const { return 2.0 * m_dA; }
    double GetMinorAxis() const { return 2.0 * m_dB; }
    // The start (end) parameter, or with asParameter 0 its polar angle; in degrees when inDegrees.
    double GetStartAngle(int asParameter, int inDegrees) const;
    double GetEndAngle(int asParameter, int inDegrees) const;
    double GetSweepParameter() const { return m_dSweep; }
    void SetMajorRadius(const double& a);
    void SetMinorRadius(const double& b);
    // A polar angle (asParameter 0) is converted with the axes the ellipse holds now.
    void SetStartAngle(const double& value, int asParameter);
    void SetSweepAngle(const double& value, int asParameter);
    void LocalXY(double t, double& x, double& y) const;

    // The CCurve part, then a, b, start and sweep.
    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;
    BOOL DrawNormals(CGraphicsDevice* pDevice) override;
    BOOL GetSurfaceParams(double t, double& u, double& v) const override;
    CPosition LocalPoint(double t) const override;
    CVector Derivative(double t) const override;
    // Outward.
    CUnitVector NormalAt(double t) const override;
    CVector SecondDerivative(double t) const override;
    CCurve* Clone() const override;
    CInterval GetParamRange() const override;

private:
    void InitDefaults();

    double m_dA = 2.0;
    double m_dB = 1.0;
    double m_dStart = 0.0;
    double m_dSweep = kFullSweep;
};
