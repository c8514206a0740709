#pragma once
// CLine: the straight segment entity.  It runs from the placement origin along the placement's local
// X axis for its length; the parameter t in [0, 1] is the fraction of the length.  A free line is
// drawn exactly by its two ends (chord tolerance 1, one segment).  A line on a surface (an edge of
// a surface's parameter rectangle) has surface parameters as its local x and y and is curved in
// space: it is sampled like any other curve.

#include "geometry/Curve.h"

class CLine : public CCurve {
    DECLARE_SERIAL(CLine)
public:
    // Length 1 along the world X axis.
    CLine();
    CLine(const CTransf& placement, double length);
    // From p1 to p2.  Two points closer than 1e-8 give a line of that length placed at p1, whose
    // planarity is left unknown.
    CLine(const CPosition& p1, const CPosition& p2);
    // From p along direction d for the length.
    CLine(const CPosition& p, const CVector& d, double length);
    CLine(const CLine& other);
    ~CLine() override = default;

    CPosition GetStartPoint() const;
    CPosition GetEndPoint() const;
    double GetLength() const { return m_dLength; }
    void SetLength(double length);
    double GetRadius() const override { return m_dLength; }

    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;
    BOOL Draw(CGraphicsDevice* pDevice) override;
    void SetChordTolerance(double tolerance) override;
    int SetSegmentCount(int n) override;
    void Tessellate() override;
    CBox FitTolerance() override;
    BOOL DrawNormals(CGraphicsDevice* pDevice) override;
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
    // The frame of a segment along the unit direction x that does not lie in the XY plane.
    void PlaceAlong(const CPosition& origin, const CUnitVector& x);
    // A free zero-length line hides itself for good and draws nothing.
    bool HideIfEmpty();

    double m_dLength = 1.0;
};
