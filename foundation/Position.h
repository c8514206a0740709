#pragma once
// CPosition: a point in space in model units (millimetres or inches, as the owning document says).
// Positions and vectors share the component layout; the difference of two positions is a vector.

#include "foundation/Vector.h"
#include "platform/Object.h"

class CArchive;
class CMatrix;
class CTransf;

class CPosition : public CObject {
    DECLARE_SERIAL(CPosition)
public:
    CPosition() = default;
    CPosition(double x, double y, double z) : x(x), y(y), z(z) {}
    explicit CPosition(const double xyz[3]) : x(xyz[0]), y(xyz[1]), z(xyz[2]) {}
    CPosition(const CPosition&) = default;
    CPosition& operator=(const CPosition&) = default;

    double X() const { return x; }
    double Y() const { return y; }
    double Z() const { return z; }
    double Get(int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    void SetX(double v) { x = v; }
    void SetY(double v) { y = v; }
    void SetZ(double v) { z = v; }
    void Set(double nx, double ny, double nz) {
        x = nx;
        y = ny;
        z = nz;
    }

    CPosition& operator+=(const CVector& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    CPosition& operator-=(const CVector& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    friend CPosition operator+(const CPosition& p, const CVector& v) { return CPosition(p.x + v.X(), p.y + v.Y(), p.z + v.Z()); }
    friend CPosition operator-(const CPosition& p, const CVector& v) { return CPosition(p.x - v.X(), p.y - v.Y(), p.z - v.Z()); }
    friend CVector operator-(const CPosition& a, const CPosition& b) { return CVector(a.x - b.x, a.y - b.y, a.z - b.z); }

    CPosition& operator*=(const CMatrix& m);
    // Rotation when flagged, then scale when it is not 1, then translation.
    CPosition& operator*=(const CTransf& t);

    void Serialize(CArchive& ar) override;

private:
    double x = 0.0, y = 0.0, z = 0.0;
};

CPosition operator*(const CTransf& t, const CPosition& p);
