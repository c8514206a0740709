#pragma once
// CPntCurve: the point entity, a degenerate curve whose range is the single parameter 0 and whose
// only point is its placement origin.  The placement's rotation only orients the point's normal.
// Being a curve, a point takes part in the document's curve list, in picking and in intersection.

#include "geometry/Curve.h"

class CPntCurve : public CCurve {
    DECLARE_SERIAL(CPntCurve)
public:
    // The origin.
    CPntCurve();
    explicit CPntCurve(const CPosition& p);
    CPntCurve(const CPntCurve& other);
    ~CPntCurve() override = default;

    CPosition GetPosition() const;
    // Moves the point, keeping the placement's rotation.
    void SetPosition(const CPosition& p);

    void Serialize(CArchive& ar) override;
    // A dot two pixels wider than the current pen.
    BOOL Draw(CGraphicsDevice* pDevice) override;
    // Hit within 5 pixels of the projected point.
    BOOL HitTest(CGraphicsDevice* pDevice, int x, int y) override;
    void SetChordTolerance(double tolerance) override;
    int SetSegmentCount(int n) override;
    void Tessellate() override;
    CBox FitTolerance() override;
    BOOL GetSurfaceParams(double t, double& u, double& v) const override;
    CPosition LocalPoint(double t) const override;
    CVector Derivative(double t) const override;
    CUnitVector NormalAt(double t) const override;
    CVector SecondDerivative(double t) const override;
    CCurve* Clone() const override;
    CInterval GetParamRange() const override;
    void ProjectOnto(const CTransf& plane) override;

private:
    void InitDefaults();
};
