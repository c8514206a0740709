// The base surface: its runtime class, copying and the answers of a surface without geometry.
#include "geometry/Surface.h"

IMPLEMENT_DYNAMIC(CSurface, CGeoEntity)

CSurface::CSurface(const CSurface& other) : CGeoEntity(other), m_dChordTolerance(other.m_dChordTolerance) {}

CPosition CSurface::PointAt(double, double) const {
    return CPosition();
}

BOOL CSurface::PointAtXYZ(double u, double v, double* x, double* y, double* z) const {
    const CPosition p = PointAt(u, v);
    *x = p.X();
    *y = p.Y();
    *z = p.Z();
    return 1;
}

CInterval CSurface::GetURange() const {
    return CInterval();
}
CInterval CSurface::GetVRange() const {
    return CInterval();
}
