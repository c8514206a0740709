// Frames: local and world coordinates of points and vectors, frames built from two axes, and the
// placement frames of entities.
#include "algorithms/Frames.h"

#include "geometry/Plane.h"

#include "foundation/GeoEntity.h"
#include "foundation/Matrix.h"
#include "foundation/PntCloud.h"

#include <cmath>

namespace {

// A cloud point lies on a frame's plane when its local z is within this.
constexpr double kOnPlaneTolerance = 1.0e-10;

} // namespace

CPosition PointToFrame(const CTransf& frame, const CPosition& p) {
    const CVector& t = frame.GetTranslation();
    // The translation comes off before the rotation is undone, the reverse of the order in
    // PointFromFrame, so the two invert each other. With the origin at (10, 0, 0) and the local x
    // axis along world y, the world point (10, 5, 0) becomes (0, 5, 0) and then local (5, 0, 0).
    const CVector local = VectorToFrame(frame, CVector(p.X() - t.X(), p.Y() - t.Y(), p.Z() - t.Z()));
    return CPosition(local.X(), local.Y(), local.Z());
}

CPosition PointFromFrame(const CTransf& frame, const CPosition& p) {
    const CVector w = VectorFromFrame(frame, CVector(p.X(), p.Y(), p.Z()));
    const CVector& t = frame.GetTranslation();
    return CPosition(w.X() + t.X(), w.Y() + t.Y(), w.Z() + t.Z());
}

CVector VectorToFrame(const CTransf& frame, const CVector& v) {
    // The transpose stands in for the inverse, which holds only while the matrix columns are unit
    // length and mutually perpendicular.
    return frame.GetMatrix().Transpose().RotateVector(v);
}

CVector VectorFromFrame(const CTransf& frame, const CVector& v) {
    return frame.GetMatrix().RotateVector(v);
}

CPosition ProjectToFramePlane(const CGeoEntity* entity, const CPosition& p) {
    const CTransf& frame = entity->GetPlacement();
    const CPosition local = PointToFrame(frame, p);
    return PointFromFrame(frame, CPosition(local.X(), local.Y(), 0.0));
}

CTransf MakeFrame(const CVector& z, const CVector& x, const CPosition& origin) {
    const CUnitVector ux(x), uz(z);
    // The product z x x, in this order, makes the frame right-handed. It is normalised on its own
    // because its length depends on both inputs: z = (0, 0, 2) and x = (3, 0, 0) give (0, 6, 0),
    // hence (0, 1, 0).
    const CUnitVector uy(CVector::CrossProduct(z, x));
    return CTransf(CMatrix(ux, uy, uz), CVector(origin.X(), origin.Y(), origin.Z()), 1.0, 1);
}

CPosition EntityOrigin(const CGeoEntity* entity) {
    const CVector& t = entity->GetPlacement().GetTranslation();
    return CPosition(t.X(), t.Y(), t.Z());
}

CVector EntityNormal(const CGeoEntity* entity) {
    return entity->GetPlacement().GetMatrix().GetColumn(2);
}

int PointCloudOnFramePlane(const CTransf& frame, const CPntCloud* cloud) {
    for (int i = 0, n = cloud->GetCount(); i < n; ++i) {
        // The negated comparison also rejects a not-a-number z, which a plain "greater than" test
        // would let through.
        if (!(std::fabs(PointToFrame(frame, cloud->GetPosition(i)).Z()) <= kOnPlaneTolerance))
            return 0;
    }
    return 1;
}

CVector PlaneNormal(const CPlane* plane) { return EntityNormal(plane); }

void FlaggedPointsInPlacementPlane(const CPntCloud* cloud, int n, const RealVector& x, const RealVector& y) {
    const CTransf& placement = cloud->GetPlacement();
    const CVector& o = placement.GetTranslation();
    const CVector ax = placement.GetMatrix().GetColumn(0), ay = placement.GetMatrix().GetColumn(1);
    // i counts cloud points from 0 and k the flagged ones from 1: flags 1, 0, 1 with n = 2 put
    // points 0 and 2 into x[1] and x[2]. With fewer than n flagged points the remaining elements
    // keep their old values.
    for (int i = 0, k = 0, count = cloud->GetCount(); i < count && k < n; ++i) {
        double px = 0.0, py = 0.0, pz = 0.0;
        int flag = 0;
        if (cloud->GetPoint(i, px, py, pz, flag) && flag != 0) {
            ++k;
            const CVector q(px - o.X(), py - o.Y(), pz - o.Z());
            // These dot products equal the x and y that PointToFrame would give; the distance from
            // the plane is dropped.
            x[k] = CVector::DotProduct(q, ax);
            y[k] = CVector::DotProduct(q, ay);
        }
    }
}
