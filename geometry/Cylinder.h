#pragma once
// CCylinder: the cylinder about the local z axis of its placement frame, from the local XY plane up
// to its height.  u is the angle about the axis from the local x axis over [0, 2 pi], v the height
// over [0, H].

#include "geometry/Surface.h"

class CCylinder : public CSurface {
    DECLARE_SERIAL(CCylinder)
public:
    // Radius 1, height 1, identity placement.
    CCylinder();
    CCylinder(const double& radius, const double& height);
    CCylinder(const CTransf& placement, const double& radius, const double& height);
    CCylinder(const CCylinder& other, BOOL copyRefs = 0);
    ~CCylinder() override = default;

    double GetRadius() const { return m_dRadius; }
    double GetHeight() const { return m_dHeight; }

    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;
    // Three rings of eight arrows, at a sixth, a half and five sixths of the height.
    BOOL DrawNormalsGrid(CGraphicsDevice* pDevice) override;
    CPosition PointAt(double u, double v) const override;
    CUnitVector NormalAt(double u, double v) const override;
    CSurface* Clone(BOOL copyRefs) const override;
    CInterval GetURange() const override;
    CInterval GetVRange() const override;

private:
    double m_dRadius = 1.0;
    double m_dHeight = 1.0;
};

// The rings of normal arrows that the cylinder and the cone draw in grid mode, in the surface's
// colour: for each of the heights (k + 1/2) H / 3, eight arrows at u = i pi / 4.
BOOL DrawRingNormals(CSurface& surface, CGraphicsDevice* pDevice, double height);
