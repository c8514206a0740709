// Frames: local and world coordinates (scale and rotation flag ignored), frames from two axes,
// projection onto an entity's plane, and the cloud-on-plane test.
#include "algorithms/Frames.h"
#include "geometry/Plane.h"

#include "foundation/Matrix.h"
#include "foundation/PntCloud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void ExpectNear(const CVector& a, double x, double y, double z, double tol = 1e-14) {
    EXPECT_NEAR(a.X(), x, tol);
    EXPECT_NEAR(a.Y(), y, tol);
    EXPECT_NEAR(a.Z(), z, tol);
}
void ExpectNear(const CPosition& a, double x, double y, double z, double tol = 1e-14) {
    ExpectNear(CVector(a.X(), a.Y(), a.Z()), x, y, z, tol);
}

// A quarter turn about z, at (1, 2, 3), with a scale and a rotation flag that must not count.
CTransf QuarterTurn(double scale, int flag) {
    return CTransf(CMatrix(CVector(0, 1, 0), CVector(-1, 0, 0), CVector(0, 0, 1)), CVector(1, 2, 3), scale,
                   flag);
}

TEST(Frames, LocalAndWorldCoordinatesUseRotationAndTranslationOnly) {
    for (const CTransf& f : {QuarterTurn(1.0, 1), QuarterTurn(2.5, 1), QuarterTurn(1.0, 0)}) {
        ExpectNear(PointFromFrame(f, CPosition(1, 0, 0)), 1, 3, 3);
        ExpectNear(PointToFrame(f, CPosition(1, 3, 3)), 1, 0, 0);
        ExpectNear(VectorFromFrame(f, CVector(1, 0, 5)), 0, 1, 5);
        ExpectNear(VectorToFrame(f, CVector(0, 1, 5)), 1, 0, 5);
        const CPosition p(-7.5, 0.25, 12);
        ExpectNear(PointFromFrame(f, PointToFrame(f, p)), p.X(), p.Y(), p.Z());
    }
}

TEST(Frames, MakeFrameTakesXThenZCrossXThenZ) {
    const CTransf f = MakeFrame(CVector(2, 0, 0), CVector(0, 0, -3), CPosition(4, 5, 6));
    const CMatrix& m = f.GetMatrix();
    ExpectNear(m.GetColumn(0), 0, 0, -1);
    ExpectNear(m.GetColumn(1), 0, 1, 0); // (1, 0, 0) x (0, 0, -1)
    ExpectNear(m.GetColumn(2), 1, 0, 0);
    ExpectNear(f.GetTranslation(), 4, 5, 6);
    EXPECT_EQ(f.GetScale(), 1.0);
    EXPECT_EQ(f.HasRotation(), 1);
    // Not made perpendicular: the caller's axes are taken as they are.
    const CTransf g = MakeFrame(CVector(0, 0, 1), CVector(1, 0, 1), CPosition());
    ExpectNear(g.GetMatrix().GetColumn(0), std::sqrt(0.5), 0, std::sqrt(0.5));
}

TEST(Frames, EntityOriginNormalAndProjection) {
    CPntCloud e;
    e.GetPlacement() = QuarterTurn(3.0, 1);
    e.GetPlacement().GetMatrix() = CMatrix(CVector(1, 0, 0), CVector(0, 0, 1), CVector(0, -1, 0));
    ExpectNear(EntityOrigin(&e), 1, 2, 3);
    ExpectNear(EntityNormal(&e), 0, -1, 0);
    // The plane is y = 2 through the origin (1, 2, 3).
    ExpectNear(ProjectToFramePlane(&e, CPosition(7, -4, 9)), 7, 2, 9);
    CPlane plane(CPosition(1, 2, 3), CUnitVector(0, 1, 1), 1.0, 1.0);
    ExpectNear(PlaneNormal(&plane), 0, std::sqrt(0.5), std::sqrt(0.5));
}

TEST(Frames, CloudOnFramePlane) {
    const CTransf f = MakeFrame(CVector(0, 0, 1), CVector(1, 0, 0), CPosition(0, 0, 5));
    CPntCloud cloud;
    EXPECT_EQ(PointCloudOnFramePlane(f, &cloud), 1);
    cloud.AddPoint(1, 2, 5, 1, 0);
    cloud.AddPoint(-3, 2, 5 + 0.9e-10, 0, 0);
    EXPECT_EQ(PointCloudOnFramePlane(f, &cloud), 1);
    // Unflagged points count as well.
    cloud.AddPoint(0, 0, 5 + 2e-10, 0, 0);
    EXPECT_EQ(PointCloudOnFramePlane(f, &cloud), 0);
    CPntCloud bad;
    bad.AddPoint(0, 0, std::numeric_limits<double>::quiet_NaN(), 1, 0);
    EXPECT_EQ(PointCloudOnFramePlane(MakeFrame(CVector(0, 0, 1), CVector(1, 0, 0), CPosition()), &bad), 0);
}

} // namespace
