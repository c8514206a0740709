#pragma once
// CVector, a free vector (a direction with length), and CUnitVector, a direction normalised by its
// constructors.  Both store the same three doubles; a CUnitVector changed through CVector operations
// is not renormalised, and loading one takes the stored values as they are.

#include "platform/Object.h"

class CArchive;
class CMatrix;
class CTransf;

class CVector : public CObject {
    DECLARE_SERIAL(CVector)
public:
    // Components are left unset here: every caller assigns them before use.  (They are zeroed, so
    // that a forgotten assignment gives a repeatable result.)
    CVector() = default;
    CVector(double x, double y, double z) : x(x), y(y), z(z) {}
    CVector(const CVector&) = default;
    CVector& operator=(const CVector&) = default;

    double X() const { return x; }
    double Y() const { return y; }
    double Z() const { return z; }
    double Get(int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    void SetX(double v) { x = v; }
    void SetY(double v) { y = v; }
    void SetZ(double v) { z = v; }

    CVector operator-() const { return CVector(-x, -y, -z); }
    friend CVector operator+(const CVector& a, const CVector& b) { return CVector(a.x + b.x, a.y + b.y, a.z + b.z); }
    static double DotProduct(const CVector& a, const CVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static CVector CrossProduct(const CVector& a, const CVector& b) {
        return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    CVector& operator*=(double f) {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    friend CVector operator*(double f, const CVector& v) { return CVector(f * v.x, f * v.y, f * v.z); }
    friend CVector operator*(const CVector& v, double f) { return CVector(f * v.x, f * v.y, f * v.z); }
    // Division multiplies by the reciprocal.
    friend CVector operator/(const CVector& v, double d) { return (1.0 / d) * v; }
    double Length() const;

    CVector& operator*=(const CMatrix& m);
    // Applies the transform as a direction: rotation (when flagged) and scale, never the translation.
    CVector& operator*=(const CTransf& t);

    void Serialize(CArchive& ar) override;

protected:
    double x = 0.0, y = 0.0, z = 0.0;
    friend class CPosition;
};

CVector operator*(const CTransf& t, const CVector& v);

class CUnitVector : public CVector {
    DECLARE_SERIAL(CUnitVector)
public:
    CUnitVector() : CVector(1.0, 0.0, 0.0) {}
    // Normalise once by 1 / length; a zero vector gives not-a-number components.
    CUnitVector(double x, double y, double z);
    CUnitVector(const CVector& v);
    CUnitVector(const CUnitVector&) = default;
    CUnitVector& operator=(const CUnitVector&) = default;
};
