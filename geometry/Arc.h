#pragma once
// CArc: the circle and circular-arc entity.  The circle lies in the XY plane of its placement,
// centred at the placement origin; the parameter t is the polar angle in radians from the local X
// axis, from the start angle over the signed sweep.  A full circle sweeps 2 pi.  Always planar.

#include "geometry/Curve.h"

class CArc : public CCurve {
    DECLARE_SERIAL(CArc)
public:
    // The degree value of one radian, as the angle getters use it.
    static constexpr double kDegreesPerRadian = 57.29577951308232;
    static constexpr double kFullSweep = 6.283185307179586;

    // The unit circle about the origin.
    CArc();
    CArc(const CTransf& placement, const double& radius, const double& start, const double& sweep);
    CArc(const CArc& other);
    ~CArc() override = default;

    double GetRadius() const override { return m_dRadius; }
    // Angles in radians, or in degrees when inDegrees is not 0.
    double GetStartAngle(int inDegrees = 0) const;
    double GetEndAngle(int inDegrees = 0) const;
    double GetSweepAngle(int inDegrees = 0) const;
    void SetRadius(double radius);
    void SetStartAngle(double start);
    void SetSweepAngle(const double& sweep);
    // sweep := end - start.
    void SetEndAngle(const double& end);

    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;
    // Arrows every 45 degrees or less from the start, and at the end of an arc that is not a full
    // circle.
    BOOL DrawNormals(CGraphicsDevice* pDevice) override;
    BOOL GetSurfaceParams(double t, double& u, double& v) const override;
    CPosition LocalPoint(double t) const override;
    CVector Derivative(double t) const override;
    // Outward, away from the centre.
    CUnitVector NormalAt(double t) const override;
    CVector SecondDerivative(double t) const override;
    CCurve* Clone() const override;
    CInterval GetParamRange() const override;

private:
    void InitDefaults();

    double m_dRadius = 1.0;
    double m_dStart = 0.0;
    double m_dSweep = kFullSweep;
};
