#pragma once
// CPlane: the planar surface, a rectangle of the XY plane of its placement frame.  Its parameters u
// and v are the local x and y; the frame's rotation columns are the local x axis, the local y axis
// and the normal, its translation the frame's origin.
//
// Besides being a surface entity, a plane is how the program builds every plane frame it needs:
// working planes, the projection plane, the target planes of the transforms, fitted planes and the
// planes of the curve intersection.  Those callers build a plane through three points or from an
// origin and a normal, and take its placement.
//
// Three collinear points, or a normal that is zero or not a number, define no plane: such a plane
// reports itself invalid (IsValid) and keeps an identity rotation with zero extents, so that it
// draws nothing.  Callers that take a plane's frame test IsValid first.

#include "geometry/Surface.h"

class CPlane : public CSurface {
    DECLARE_SERIAL(CPlane)
public:
    // Extents 0, identity placement.
    CPlane();
    // The plane through the three points: local x from p1 towards p2, normal (p2 - p1) x (p3 - p1),
    // origin at the centroid, extents covering the three points.
    CPlane(const CPosition& p1, const CPosition& p2, const CPosition& p3);
    // Origin and unit normal; u in [0, width], v in [0, height].  The in-plane axes are chosen
    // from the world axis along which the normal has its smallest component.
    CPlane(const CPosition& origin, const CUnitVector& normal, const double& width, const double& height);
    // On the given placement; u in [0, width], v in [0, height].
    CPlane(const CTransf& placement, const double& width, const double& height);
    CPlane(const CPlane& other, BOOL copyRefs = 0);
    ~CPlane() override = default;

    // False when the plane was built from points or a normal that define no plane, or when its
    // frame or extents are not finite.
    BOOL IsValid() const;

    double GetULength() const { return m_dUMax - m_dUMin; }
    double GetVLength() const { return m_dVMax - m_dVMin; }
    void SetUMin(const double& u) { m_dUMin = u; }
    void SetUMax(const double& u) { m_dUMax = u; }
    void SetVMin(const double& v) { m_dVMin = v; }
    void SetVMax(const double& v) { m_dVMax = v; }

    void Serialize(CArchive& ar) override;
    // The surface's scale and the extents; a natural boundary is rebuilt on the new extents.
    void Scale(double factor) override;
    // A plane with a zero extent hides itself and draws nothing.
    BOOL Draw(CGraphicsDevice* pDevice) override;
    BOOL DrawNormals(CGraphicsDevice* pDevice) override;
    CPosition PointAt(double u, double v) const override;
    // The frame's third column, negated when the normal is reversed; the same at every (u, v).
    CUnitVector NormalAt(double u, double v) const override;
    CSurface* Clone(BOOL copyRefs) const override;
    // [u min, u max] and [v min, v max] as they are: reversed extents make an empty range.
    CInterval GetURange() const override;
    CInterval GetVRange() const override;

private:
    void InitDefaults();
    // The frame for the unit normal at the origin; false (and an identity rotation) when the
    // normal gives none.
    bool PlaceOnNormal(const CPosition& origin, const CUnitVector& normal);
    // A zero extent hides the plane for good.
    bool HideIfEmpty();

    double m_dUMin = 0.0;
    double m_dUMax = 0.0;
    double m_dVMin = 0.0;
    double m_dVMax = 0.0;
    BOOL m_bDefined = 1; // the points or the normal it was built from define a plane
};
