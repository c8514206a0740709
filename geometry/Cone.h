#pragma once
// CCone: the cone frustum about the local z axis of its placement frame, with its base circle in the
// local XY plane and its top circle at its height.  u is the angle about the axis from the local x
// axis over [0, 2 pi], v the height over [0, H]; the radius runs linearly from the base radius at
// v = 0 to the top radius at v = H, so a top radius of 0 puts the apex at (0, 0, H).
//
// A cone of height 0 has no slope: its radius is taken as the base radius and its normal as the
// local z axis, so that it shows as the flat ring it is rather than as points that are not numbers.

#include "geometry/Surface.h"

class CCone : public CSurface {
    DECLARE_SERIAL(CCone)
public:
    // The full cone of base radius 1 and height 1: top radius 0, apex at (0, 0, 1).
    CCone();
    // Note the order: the base radius first (the fields hold the top radius first).
    CCone(const double& baseRadius, const double& topRadius, const double& height);
    CCone(const CTransf& placement, const double& baseRadius, const double& topRadius, const double& height);
    CCone(const CCone& other, BOOL copyRefs = 0);
    ~CCone() override = default;

    double GetTopRadius() const { return m_dTopRadius; }
    double GetBaseRadius() const { return m_dBaseRadius; }
    double GetHeight() const { return m_dHeight; }
    // The radius at height v.
    double RadiusAt(double v) const;

    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;
    BOOL DrawNormalsGrid(CGraphicsDevice* pDevice) override;
    CPosition PointAt(double u, double v) const override;
    CUnitVector NormalAt(double u, double v) const override;
    CSurface* Clone(BOOL copyRefs) const override;
    CInterval GetURange() const override;
    CInterval GetVRange() const override;

private:
    double m_dTopRadius = 0.0;
    double m_dBaseRadius = 1.0;
    double m_dHeight = 1.0;
};
