// Cylinders: the class and its ranges, points and normals against the closed form with a placement,
// the rings of grid normals, scaling, and the stored part with golden bytes, a round trip and
// hostile input.
#include "geometry/Cylinder.h"

#include "foundation/EntityTypes.h"

#include "GeometryFixtures.h"
#include "SurfaceClassFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace varlix_test;

namespace {
// The local z axis along world y, local y along world -z.
CMatrix Upright() {
    return CMatrix(CVector(1, 0, 0), CVector(0, 0, -1), CVector(0, 1, 0));
}
} // namespace

TEST(CylinderBase, ClassRangesAndClone) {
    ExpectSurfaceClass<CCylinder>("CCylinder", ENT_CYLINDER, "CylSurf_");
    CCylinder c;
    EXPECT_EQ(c.GetRadius(), 1.0);
    EXPECT_EQ(c.GetHeight(), 1.0);
    EXPECT_EQ(c.GetURange().hi, 6.283185307179586);
    double r = 2, h = 7;
    CCylinder d(r, h);
    EXPECT_EQ(d.GetVRange().lo, 0.0);
    EXPECT_EQ(d.GetVRange().hi, 7.0);
    std::unique_ptr<CSurface> copy(d.Clone(0));
    ASSERT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CCylinder));
    EXPECT_EQ(static_cast<CCylinder&>(*copy).GetHeight(), 7.0);
}

TEST(CylinderSurface, PointsAndNormalsThroughThePlacement) {
    double r = 2, h = 5;
    CCylinder c(CTransf::FromParts(Upright(), CVector(1, 1, 1), 1.0, 1), r, h);
    struct Case {
        double u, v;
        CPosition p;
        CVector n;
    };
    const Case cases[] = {
        {0, 0, {3, 1, 1}, {1, 0, 0}},
        {kPi / 2, 3, {1, 4, -1}, {0, 0, -1}},
        {kPi, 5, {-1, 6, 1}, {-1, 0, 0}},
    };
    for (const Case& k : cases) {
        EXPECT_LT(Distance(c.PointAt(k.u, k.v), k.p), 1e-14) << k.u;
        EXPECT_LT(VectorGap(c.NormalAt(k.u, k.v), k.n), 1e-15) << k.u;
    }
}

TEST(CylinderSurface, GridNormalsInThreeRings) {
    // Upright with height 30: the rings at 5, 15 and 25 show as arrows to the right of x = 20 + 5.
    Screen screen;
    double r = 5, h = 30;
    CCylinder c(CTransf::FromParts(Upright(), CVector(20, 10, 0), 1.0, 1), r, h);
    c.SetDisplayMode(SURF_DISPLAY_GRID);
    EXPECT_EQ(c.DrawNormals(&screen.dev), 1);
    for (int y : {64 - 15, 64 - 25, 64 - 35})
        EXPECT_GT(screen.LitIn(36, y - 1, 40, y + 1), 0) << y;
    // Between the rings, nothing.
    EXPECT_EQ(screen.LitIn(36, 64 - 20 - 1, 40, 64 - 20 + 1), 0);
    EXPECT_EQ(screen.LitIn(36, 64 - 30 - 1, 40, 64 - 30 + 1), 0);
}

TEST(CylinderStorage, ScaleGoldenBytesRoundTripAndHostileInput) {
    double r = 1.5, h = 4;
    CCylinder c(CTransf::Translation(CVector(1, 2, 3)), r, h);
    c.SetChordTolerance(0.25);
    c.Scale(2);
    EXPECT_EQ(c.GetRadius(), 3.0);
    EXPECT_EQ(c.GetHeight(), 8.0);
    EXPECT_EQ(c.GetChordTolerance(), 0.5);
    EXPECT_EQ(Distance(c.PointAt(0, 0), CPosition(5, 4, 6)), 0.0);

    const std::vector<uint8_t> bytes = StoreBytes(c);
    EXPECT_EQ(Hex(bytes, bytes.size() - 16), "0000000000000840"
                                             "0000000000002040");
    std::unique_ptr<CCylinder> back = RoundTrip(c);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetHeight(), 8.0);
    ExpectTruncationsFail<CCylinder>(bytes);
    CCylinder nan;
    EXPECT_THROW(LoadBytes(nan, WithNaNAt(bytes, bytes.size() - 8)), CArchiveException);
}
