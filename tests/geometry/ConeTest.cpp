// Cones: the default full cone, points and normals against the closed form, the natural boundary
// without the collapsed top, a cone of height 0, scaling, and the stored part (base radius first)
// with golden bytes, a round trip and hostile input.
#include "geometry/Cone.h"

#include "foundation/EntityTypes.h"

#include "GeometryFixtures.h"
#include "SurfaceClassFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace varlix_test;

TEST(ConeBase, TheDefaultFullCone) {
    ExpectSurfaceClass<CCone>("CCone", ENT_CONE, "ConeSurf_");
    CCone c;
    EXPECT_EQ(c.GetTopRadius(), 0.0);
    EXPECT_EQ(c.GetBaseRadius(), 1.0);
    EXPECT_EQ(c.GetHeight(), 1.0);
    EXPECT_EQ(Distance(c.PointAt(0, 0), CPosition(1, 0, 0)), 0.0);
    EXPECT_LT(Distance(c.PointAt(1.2, 1), CPosition(0, 0, 1)), 1e-15);
    // Elevation atan2(1, 1): half way between the XY plane and the axis.
    const double s = std::sqrt(0.5);
    EXPECT_LT(VectorGap(c.NormalAt(0, 0.3), CVector(s, 0, s)), 1e-15);
    EXPECT_LT(VectorGap(c.NormalAt(kPi / 2, 0.3), CVector(0, s, s)), 1e-15);
    CObList none;
    c.ResolveReferences(none);
    EXPECT_EQ(c.GetBoundaryCurves().GetCount(), 3); // the top circle collapses
    std::unique_ptr<CSurface> copy(c.Clone(0));
    ASSERT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CCone));
}

TEST(ConeSurface, FrustumPointsNormalsAndAFlatCone) {
    // Base radius 3, top radius 1, height 4: the radius falls by a half per unit of height.
    double base = 3, top = 1, h = 4;
    CCone c(CTransf::Translation(CVector(0, 0, 1)), base, top, h);
    EXPECT_EQ(c.RadiusAt(0), 3.0);
    EXPECT_EQ(c.RadiusAt(2), 2.0);
    EXPECT_LT(Distance(c.PointAt(kPi, 4), CPosition(-1, 0, 5)), 1e-15);
    // The normal is perpendicular to the generator line and points outwards and up.
    const CVector generator = c.PointAt(0.4, 4) - c.PointAt(0.4, 0);
    const CUnitVector n = c.NormalAt(0.4, 2);
    EXPECT_NEAR(CVector::DotProduct(n, generator), 0.0, 1e-14);
    EXPECT_GT(n.Z(), 0.0);
    EXPECT_GT(n.X(), 0.0);

    // Height 0: a flat ring with finite points and the axis as its normal.
    double zero = 0;
    CCone flat(base, top, zero);
    EXPECT_EQ(Distance(flat.PointAt(0, 0), CPosition(3, 0, 0)), 0.0);
    EXPECT_LT(VectorGap(flat.NormalAt(0, 0), CVector(0, 0, 1)), 1e-15);
}

TEST(ConeStorage, BaseRadiusIsStoredFirst) {
    double base = 2, top = 0.5, h = 3;
    CCone c(base, top, h);
    c.Scale(2);
    EXPECT_EQ(c.GetBaseRadius(), 4.0);
    EXPECT_EQ(c.GetTopRadius(), 1.0);
    EXPECT_EQ(c.GetHeight(), 6.0);
    const std::vector<uint8_t> bytes = StoreBytes(c);
    EXPECT_EQ(Hex(bytes, bytes.size() - 24), "0000000000001040"
                                             "000000000000f03f"
                                             "0000000000001840");
    std::unique_ptr<CCone> back = RoundTrip(c);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetBaseRadius(), 4.0);
    EXPECT_EQ(back->GetTopRadius(), 1.0);
    EXPECT_EQ(back->GetHeight(), 6.0);
    ExpectTruncationsFail<CCone>(bytes);
    for (size_t at : {bytes.size() - 24, bytes.size() - 16, bytes.size() - 8}) {
        CCone nan;
        EXPECT_THROW(LoadBytes(nan, WithNaNAt(bytes, at)), CArchiveException) << at;
    }
}
