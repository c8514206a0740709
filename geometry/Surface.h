#pragma once
// CSurface: the base of every surface entity.  A surface maps a rectangle of parameters (u, v), its
// U range times its V range, to world points.  Curves can lie on a surface: their local x and y are
// the surface parameters, and their world points come from the surface.  Such a curve names the
// surface as its supporting surface and counts itself in the surface's on-surface count
// (AddRef / Release).
//
// This holds the part of the surface interface that curves and the samplers call: evaluation, the
// parameter ranges, the chord tolerance and its fitting, and the on-surface count.  The display
// cache, drawing, picking, trim curves and the stored part are added with the surface classes.

#include "foundation/Box.h"
#include "foundation/EntityTypes.h"
#include "foundation/GeoEntity.h"
#include "foundation/Interval.h"
#include "foundation/Position.h"

class CSurface : public CGeoEntity {
    DECLARE_DYNAMIC(CSurface)
public:
    CSurface() = default;
    // A new id and the source's settings; no curve lies on the copy yet.
    CSurface(const CSurface& other);
    ~CSurface() override = default;

    int GetCategory() const override { return CAT_SURFACE; }

    // Chooses and sets a chord tolerance from the surface's size and returns its world box.
    virtual CBox FitTolerance() = 0;
    // The world point at (u, v); the base surface has none and answers the origin.
    virtual CPosition PointAt(double u, double v) const;
    // PointAt as three doubles; 1.
    virtual BOOL PointAtXYZ(double u, double v, double* x, double* y, double* z) const;
    // The parameter ranges; the base surface has empty ones (low 1, high 0).
    virtual CInterval GetURange() const;
    virtual CInterval GetVRange() const;

    // World length units; 0 until fitted.
    double GetChordTolerance() const { return m_dChordTolerance; }

    // The number of curves that lie on this surface.
    int GetOnSurfaceCount() const { return m_nOnSurfaceCount; }
    void AddRef() { ++m_nOnSurfaceCount; }
    void Release() { --m_nOnSurfaceCount; }

protected:
    double m_dChordTolerance = 0.0;
    int m_nOnSurfaceCount = 0;
};
