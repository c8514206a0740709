// The vector tests and the angle between vectors.
#include "algorithms/VectorTests.h"

#include <cmath>

namespace {

// A component below this in magnitude counts as zero.
constexpr double kZeroTolerance = 1.0e-10;
// A cosine this close to 1 or -1 gives the angle 0 or pi exactly (acos is ill-conditioned there).
constexpr double kCosineSnap = 1.0e-10;
constexpr double kPi = 3.141592653589793;

} // namespace

int IsZeroVector(const CVector& v) {
    return std::fabs(v.X()) < kZeroTolerance && std::fabs(v.Y()) < kZeroTolerance &&
                   std::fabs(v.Z()) < kZeroTolerance
               ? 1
               : 0;
}

int VectorsParallel(const CVector& a, const CVector& b) {
    if (IsZeroVector(a) || IsZeroVector(b))
        return 0;
    return IsZeroVector(CVector::CrossProduct(a, b));
}

int VectorsPerpendicular(const CVector& a, const CVector& b) {
    if (IsZeroVector(a) || IsZeroVector(b))
        return 0;
    return std::fabs(CVector::DotProduct(a, b)) < kZeroTolerance ? 1 : 0;
}

int VectorsSameDirection(const CVector& a, const CVector& b) {
    if (IsZeroVector(a) || IsZeroVector(b))
        return 0;
    return CVector::DotProduct(a, b) > 0.0 ? 1 : 0;
}

int ArcThroughPointsOk(const CPosition& p1, const CPosition& p2, const CPosition& p3) {
    return IsZeroVector(CVector::CrossProduct(p2 - p1, p3 - p1)) ? 0 : 1;
}

double AngleBetweenVectors(const CVector& a, const CVector& b) {
    if (IsZeroVector(a) || IsZeroVector(b))
        return 0.0;
    const double c = CVector::DotProduct(a, b) / a.Length() / b.Length();
    if (std::fabs(c - 1.0) < kCosineSnap)
        return 0.0;
    if (std::fabs(c + 1.0) < kCosineSnap)
        return kPi;
    return std::acos(c);
}
