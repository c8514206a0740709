// Point arithmetic with matrices and transforms, and the stored form of a point.
#include "foundation/Position.h"

#include "foundation/Matrix.h"
#include "foundation/Transf.h"
#include "platform/Archive.h"

// Moves points by a matrix or a similarity transform in place, the product form working on a copy,
// and stores their three coordinates.
IMPLEMENT_SERIAL(CPosition, CObject, 0)

CPosition& CPosition::operator*=(const CMatrix& m) { return *this = m * *this; }

CPosition& CPosition::operator*=(const CTransf& t) {
    if (t.HasRotation())
        *this = t.GetMatrix() * *this;
    double s = t.GetScale();
    if (s != 1.0) {
        x *= s;
        y *= s;
        z *= s;
    }
    // Added last, so the scale leaves it alone: scale 2 and translation (1, 0, 0) take (3, 0, 0)
    // to (7, 0, 0).
    return *this += t.GetTranslation();
}

CPosition operator*(const CTransf& t, const CPosition& p) {
    CPosition r = p;
    r *= t;
    return r;
}

void CPosition::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << x << y << z;
    else
        ar >> x >> y >> z;
}
