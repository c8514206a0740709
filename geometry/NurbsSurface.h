#pragma once
// CNurbsSurface: the tensor-product rational B-spline surface.  It owns one NurbsSurfaceData record
// (degrees, control-point counts, ranges, knots, control net and weights) and evaluates points and
// normals from it with the B-spline basis.  Control point (i, j) has the u index i and the v index j.
// A record with rational exactly 1 takes its weights into account; any other value ignores them.
//
// A record read from a file is checked whole before the surface takes it: knots finite and
// non-decreasing over a range of some length, finite ranges and control points, positive weights
// when rational, and degrees no higher than kMaxNurbsSurfaceDegree.  A surface without a record
// (default-constructed and not loaded) evaluates to the origin of its placement.

#include "geometry/NurbsData.h"
#include "geometry/Surface.h"

// A higher degree is refused when loading: no exchange format goes near it, and each evaluation
// costs the square of the degree.
constexpr int kMaxNurbsSurfaceDegree = 32;

class CNurbsSurface : public CSurface {
    DECLARE_SERIAL(CNurbsSurface)
public:
    CNurbsSurface();
    // With copy a copy of the record is made; without it the record is adopted.
    CNurbsSurface(NurbsSurfaceData* record, BOOL copy);
    CNurbsSurface(const CNurbsSurface& other, BOOL copyRefs = 0);
    ~CNurbsSurface() override;

    const NurbsSurfaceData* GetData() const { return m_pData; }
    // Why a filled record cannot be a surface (the checks of a loaded one), or null when it can.
    static const char* CheckRecord(const NurbsSurfaceData& record);

    void Serialize(CArchive& ar) override;
    // The surface's scale and the control points' coordinates; weights and knots stay.
    void Scale(double factor) override;
    CPosition PointAt(double u, double v) const override;
    CUnitVector NormalAt(double u, double v) const override;
    CSurface* Clone(BOOL copyRefs) const override;
    CInterval GetURange() const override;
    CInterval GetVRange() const override;

private:
    void InitDefaults();

    NurbsSurfaceData* m_pData = nullptr; // owned
};
