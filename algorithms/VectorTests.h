#pragma once
// Yes/no questions about vectors and points, and the angle between two vectors.  Each test returns
// 1 for true and 0 for false.  "Zero" is the test of IsZeroVector: every component below 1e-10 in
// magnitude, in model units; a zero vector is parallel, perpendicular and of the same direction as
// nothing.

#include "foundation/Position.h"
#include "foundation/Vector.h"

// Every component of v below 1e-10 in magnitude.
int IsZeroVector(const CVector& v);
// Neither is zero and a x b is zero.
int VectorsParallel(const CVector& a, const CVector& b);
// Neither is zero and |a . b| < 1e-10.
int VectorsPerpendicular(const CVector& a, const CVector& b);
// Neither is zero and a . b > 0: any acute angle counts.
int VectorsSameDirection(const CVector& a, const CVector& b);
// (p2 - p1) x (p3 - p1) is not zero: the points are not collinear, and an arc passes through them.
int ArcThroughPointsOk(const CPosition& p1, const CPosition& p2, const CPosition& p3);

// The angle between a and b in [0, pi] radians: 0 when either is zero; 0 and pi exactly when the
// cosine lies within 1e-10 of 1 or -1.
double AngleBetweenVectors(const CVector& a, const CVector& b);
