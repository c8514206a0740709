// Plane fits: three points, a rectangle with known frame and extents, a tilted reference plane whose
// points lie off it by residuals that keep it the exact least-squares optimum, the sign rule of the
// normal, unflagged points, and the statuses of too few points and of points that span no plane.
#include "algorithms/PlaneFit.h"

#include "algorithms/FitState.h"
#include "foundation/Matrix.h"
#include "foundation/PntCloud.h"
#include "foundation/Transf.h"
#include "geometry/Plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct P3 {
    double x, y, z;
};

double Dot(const CVector& a, const P3& b) {
    return a.X() * b.x + a.Y() * b.y + a.Z() * b.z;
}

CPntCloud Cloud(const std::vector<P3>& pts, int unflaggedFrom = 1 << 30) {
    CPntCloud cloud;
    for (size_t i = 0; i < pts.size(); ++i)
        cloud.AddPoint(pts[i].x, pts[i].y, pts[i].z, static_cast<int>(i) < unflaggedFrom ? 1 : 0, 0);
    return cloud;
}

constexpr double kTol = 1e-9;

TEST(PlaneFit, RectangleGivesFrameExtentsAndCentre) {
    // A 100 x 20 rectangle in z = 5, filled with a grid, off-centre in x and y.
    std::vector<P3> pts;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 4; ++j)
            pts.push_back({30.0 + 10.0 * i, -7.0 + 5.0 * j, 5.0});
    CPntCloud cloud = Cloud(pts);
    CPlane plane;
    ASSERT_EQ(FitPlaneToCloud(&cloud, &plane), kFitDone);
    const CTransf& t = plane.GetPlacement();
    const CVector x = t.GetMatrix().GetColumn(0), z = t.GetMatrix().GetColumn(2);
    EXPECT_NEAR(std::fabs(z.Z()), 1.0, kTol);
    EXPECT_NEAR(x.X(), 1.0, kTol); // along the 100 side, x component not negative
    EXPECT_NEAR(t.GetTranslation().X(), 80.0, 1e-7);
    EXPECT_NEAR(t.GetTranslation().Y(), 3.0, 1e-7);
    EXPECT_NEAR(t.GetTranslation().Z(), 5.0, 1e-7);
    EXPECT_NEAR(plane.GetURange().Low(), -50.0, 1e-7);
    EXPECT_NEAR(plane.GetURange().High(), 50.0, 1e-7);
    EXPECT_NEAR(plane.GetVRange().Low(), -10.0, 1e-7);
    EXPECT_NEAR(plane.GetVRange().High(), 10.0, 1e-7);
    EXPECT_TRUE(plane.IsValid());
}

TEST(PlaneFit, TiltedReferencePlaneIsTheLeastSquaresOptimum) {
    // Points u X + v Y + e Z + c about a known frame; the residuals e sum to zero and are orthogonal
    // to u and v (a symmetric pattern with alternating signs), so the known plane is the optimum.
    const CMatrix r(0.7, -0.4, 1.1);
    const CVector X = r.GetColumn(0), Y = r.GetColumn(1), Z = r.GetColumn(2);
    const P3 c{120.0, -40.0, 300.0};
    std::vector<P3> pts;
    for (int i = -3; i <= 3; ++i)
        for (int j = -2; j <= 2; ++j) {
            const double u = 12.0 * i, v = 5.0 * j;
            const double e = ((i + j) % 2 == 0 ? 0.01 : -0.01) * (i != 0 && j != 0 ? 1.0 : 0.0);
            pts.push_back({c.x + u * X.X() + v * Y.X() + e * Z.X(), c.y + u * X.Y() + v * Y.Y() + e * Z.Y(),
                           c.z + u * X.Z() + v * Y.Z() + e * Z.Z()});
        }
    CPntCloud cloud = Cloud(pts);
    CPlane plane;
    ASSERT_EQ(FitPlaneToCloud(&cloud, &plane), kFitDone);
    const CVector n = plane.GetPlacement().GetMatrix().GetColumn(2);
    const CVector ax = plane.GetPlacement().GetMatrix().GetColumn(0);
    const double sign = Z.X() < 0 ? -1.0 : 1.0;
    EXPECT_NEAR(n.X(), sign * Z.X(), 1e-12);
    EXPECT_NEAR(n.Y(), sign * Z.Y(), 1e-12);
    EXPECT_NEAR(n.Z(), sign * Z.Z(), 1e-12);
    EXPECT_GE(n.X(), 0.0);
    EXPECT_GE(ax.X(), 0.0);
    // The long side is X (72 against 20): the fitted axis is X up to its sign.
    EXPECT_NEAR(std::fabs(CVector::DotProduct(ax, X)), 1.0, 1e-9);
    // The origin lies on the plane through the centre.
    const CVector o = plane.GetPlacement().GetTranslation();
    EXPECT_NEAR(Dot(Z, P3{o.X() - c.x, o.Y() - c.y, o.Z() - c.z}), 0.0, 1e-9);
    EXPECT_NEAR(plane.GetULength(), 72.0, 1e-6);
}

TEST(PlaneFit, ThreePointsAndUnflaggedPoints) {
    // Three flagged points give the plane through them; the unflagged ones neither count nor shape it.
    const std::vector<P3> pts = {{0, 0, 1}, {4, 0, 3}, {0, 2, 1}, {50, 50, 50}, {-9, 3, 7}};
    CPntCloud cloud = Cloud(pts, 3);
    CPlane plane;
    ASSERT_EQ(FitPlaneToCloud(&cloud, &plane), kFitDone);
    const CTransf& t = plane.GetPlacement();
    const CVector n = t.GetMatrix().GetColumn(2);
    for (int i = 0; i < 3; ++i) {
        const CVector o = t.GetTranslation();
        EXPECT_NEAR(Dot(n, P3{pts[i].x - o.X(), pts[i].y - o.Y(), pts[i].z - o.Z()}), 0.0, 1e-12);
    }
    // The normal of z = 1 + x / 2 is (-1, 0, 2) / sqrt 5, turned to a non-negative x component.
    EXPECT_NEAR(n.X(), 1.0 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(n.Z(), -2.0 / std::sqrt(5.0), 1e-12);

    CPntCloud two = Cloud(pts, 2);
    EXPECT_EQ(FitPlaneToCloud(&two, &plane), kFitTooFewPoints);
}

TEST(PlaneFit, NormalSignRule) {
    // Planes x = const near the origin on either side, and one with a normal exactly in the YZ plane.
    struct Case {
        const char* name;
        double offset; // position of the plane x = offset
    };
    const Case cases[] = {{"beyond +x", 10.0}, {"beyond -x", -10.0}, {"through the origin", 0.0}};
    for (const Case& k : cases) {
        std::vector<P3> pts;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                pts.push_back({k.offset, 1.0 + 7.0 * i, -2.0 + 3.0 * j});
        CPntCloud cloud = Cloud(pts);
        CPlane plane;
        ASSERT_EQ(FitPlaneToCloud(&cloud, &plane), kFitDone) << k.name;
        const CVector n = plane.GetPlacement().GetMatrix().GetColumn(2);
        EXPECT_NEAR(n.X(), 1.0, 1e-12) << k.name;
        EXPECT_NEAR(plane.GetPlacement().GetTranslation().X(), k.offset, 1e-9) << k.name;
    }
    // The plane y = 5: the normal's x component is 0 and it keeps pointing away from the origin.
    std::vector<P3> pts;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            pts.push_back({1.0 + 7.0 * i, 5.0, -2.0 + 3.0 * j});
    CPntCloud cloud = Cloud(pts);
    CPlane plane;
    ASSERT_EQ(FitPlaneToCloud(&cloud, &plane), kFitDone);
    EXPECT_NEAR(plane.GetPlacement().GetMatrix().GetColumn(2).Y(), 1.0, 1e-12);
}

TEST(PlaneFit, PointsThatSpanNoPlaneAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<P3> pts;
    };
    const Case cases[] = {
        {"collinear", {{1, 2, 3}, {2, 4, 6}, {3, 6, 9}, {10, 20, 30}}},
        {"collinear far away", {{1e6, 1, 1}, {1e6 + 1, 2, 3}, {1e6 + 2, 3, 5}}},
        {"coincident", {{4, 5, 6}, {4, 5, 6}, {4, 5, 6}}},
        {"not finite", {{0, 0, 0}, {1, 0, 0}, {0, nan, 0}}},
    };
    for (const Case& k : cases) {
        CPntCloud cloud = Cloud(k.pts);
        CPlane plane;
        const CTransf before = plane.GetPlacement();
        EXPECT_EQ(FitPlaneToCloud(&cloud, &plane), kFitNoConvergence) << k.name;
        EXPECT_EQ(plane.GetULength(), 0.0) << k.name;
        EXPECT_EQ(plane.GetPlacement().GetTranslation().X(), before.GetTranslation().X()) << k.name;
    }
    EXPECT_EQ(FitPlaneToCloud(nullptr, nullptr), kFitTooFewPoints);
}

} // namespace
