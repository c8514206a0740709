#pragma once
// CSphere: the sphere about the origin of its placement frame.  u is the longitude about the local
// z axis from the local x axis over [0, 2 pi], v the latitude over [-pi/2, pi/2].
//
// The base surface samples its adaptive grid along the two edges of each range, which on a sphere
// are the poles (points) and the seam; a sphere samples the equator and one meridian instead.

#include "geometry/Surface.h"

class CSphere : public CSurface {
    DECLARE_SERIAL(CSphere)
public:
    // Radius 0, identity placement.
    CSphere();
    // About the centre: the placement is the translation by it.
    CSphere(const CPosition& centre, const double& radius);
    CSphere(const CSphere& other, BOOL copyRefs = 0);
    ~CSphere() override = default;

    double GetRadius() const { return m_dRadius; }

    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;
    void BuildGridAdaptive() override;
    CurveSampleList AdaptiveParamsU() override;
    CurveSampleList AdaptiveParamsV() override;
    // Eight arrows along the equator and eight round the great circle through the poles.
    BOOL DrawNormalsGrid(CGraphicsDevice* pDevice) override;
    CPosition PointAt(double u, double v) const override;
    CUnitVector NormalAt(double u, double v) const override;
    CSurface* Clone(BOOL copyRefs) const override;
    CInterval GetURange() const override;
    CInterval GetVRange() const override;

private:
    double m_dRadius = 0.0;
};
