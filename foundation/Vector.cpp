// Vector arithmetic with matrices and transforms, and the stored form of vectors.
#include "foundation/Vector.h"

#include "foundation/Matrix.h"
#include "foundation/Transf.h"
#include "platform/Archive.h"

#include <cmath>

// Turns and scales vectors in place, the product form working on a copy, and normalises directions
// in one constructor.
IMPLEMENT_SERIAL(CVector, CObject, 0)
IMPLEMENT_SERIAL(CUnitVector, CVector, 0)

double CVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

CVector& CVector::operator*=(const CMatrix& m) { return *this = m.RotateVector(*this); }

CVector& CVector::operator*=(const CTransf& t) {
    if (t.HasRotation())
        *this = t.GetMatrix().RotateVector(*this);
    if (t.GetScale() != 1.0)
        *this *= t.GetScale();
    // The translation is left out because it cancels in a difference of points: (p + t) - (q + t)
    // = p - q.
    return *this;
}

CVector operator*(const CTransf& t, const CVector& v) {
    CVector r = v;
    r *= t;
    return r;
}

void CVector::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << x << y << z;
    else
        ar >> x >> y >> z;
}

CUnitVector::CUnitVector(double vx, double vy, double vz) {
    // For (3, 0, 4) the length is 5, so f is 0.2 and the result (0.6, 0, 0.8).
    double f = 1.0 / std::sqrt(vx * vx + vy * vy + vz * vz);
    x = vx * f;
    y = vy * f;
    z = vz * f;
}

CUnitVector::CUnitVector(const CVector& v) : CUnitVector(v.X(), v.Y(), v.Z()) {}
