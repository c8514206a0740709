#pragma once
// Going into and out of a local frame, building one, and the frame of an entity's placement.  A frame
// here is a CTransf of which only the rotation M and the translation t count: its scale and rotation
// flag are ignored, so local coordinates are always M^T (P - t).  The document, the click handlers,
// the dialogs and the writers share these.

#include "foundation/IndexArrays.h"
#include "foundation/Position.h"
#include "foundation/Transf.h"
#include "foundation/Vector.h"

class CGeoEntity;
class CPlane;
class CPntCloud;

// The local coordinates M^T (P - t) of the world point P.
CPosition PointToFrame(const CTransf& frame, const CPosition& p);
// The world point M p + t of the local point p.
CPosition PointFromFrame(const CTransf& frame, const CPosition& p);
// M^T v and M v.
CVector VectorToFrame(const CTransf& frame, const CVector& v);
CVector VectorFromFrame(const CTransf& frame, const CVector& v);
// The foot of P on the XY plane of the entity's placement.
CPosition ProjectToFramePlane(const CGeoEntity* entity, const CPosition& p);

// The frame with columns unit(x), unit(z x x), unit(z) at origin, scale 1, rotation applied.  x must
// be perpendicular to z; nothing makes it so.  A zero z or x gives a frame of not-a-number axes.
CTransf MakeFrame(const CVector& z, const CVector& x, const CPosition& origin);

// The translation of the entity's placement, and the third column (local z axis) of its rotation.
CPosition EntityOrigin(const CGeoEntity* entity);
CVector EntityNormal(const CGeoEntity* entity);
// x[1..n], y[1..n] := the first n flagged points of the cloud in the XY plane of its placement
// (their local x and y; the placement's scale is ignored).  The circle and ellipse fits work there.
void FlaggedPointsInPlacementPlane(const CPntCloud* cloud, int n, const RealVector& x, const RealVector& y);

// The same for a plane: the normal of its placement.
CVector PlaneNormal(const CPlane* plane);

// 1 when every point of the cloud, flagged or not, lies within 1e-10 of the frame's XY plane (a point
// that is not finite does not); an empty cloud passes.
int PointCloudOnFramePlane(const CTransf& frame, const CPntCloud* cloud);
