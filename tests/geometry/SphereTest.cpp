// Spheres: the class and its ranges, points and normals against the closed form, the natural
// boundary of two meridians, the grid and parameter lists from the equator and a meridian, the grid
// normals, scaling, and the stored part with golden bytes, a round trip and hostile input.
#include "geometry/Sphere.h"

#include "foundation/EntityTypes.h"
#include "geometry/AdaptiveSampling.h"

#include "GeometryFixtures.h"
#include "SurfaceClassFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace varlix_test;

// Checks the sphere as a parametric surface, with u as the longitude and v as the latitude from
// the equator. Points and normals are compared with the centre and radius, and the grid with
// samples taken separately along the equator and one meridian. The later cases draw normals into a
// bitmap and put stored bytes through changes that must either show in the loaded sphere or make
// the load throw.
TEST(SphereBase, ClassRangesAndClone) {
    ExpectSurfaceClass<CSphere>("CSphere", ENT_SPHERE, "Sphere_");
    CSphere s;
    EXPECT_EQ(s.GetRadius(), 0.0);
    EXPECT_EQ(s.GetURange().lo, 0.0);
    EXPECT_EQ(s.GetURange().hi, 6.283185307179586);
    EXPECT_EQ(s.GetVRange().lo, -1.5707963267948966);
    EXPECT_EQ(s.GetVRange().hi, 1.5707963267948966);
    double r = 3;
    CSphere t(CPosition(1, 2, 3), r);
    std::unique_ptr<CSurface> copy(t.Clone(0));
    // Stops the test on a wrong class, since the cast below is valid only for a real CSphere.
    ASSERT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CSphere));
    EXPECT_EQ(static_cast<CSphere&>(*copy).GetRadius(), 3.0);
    EXPECT_EQ(Distance(copy->PointAt(0.3, 0.2), t.PointAt(0.3, 0.2)), 0.0);
}

TEST(SphereSurface, PointsAndNormalsOnTheClosedForm) {
    double two = 2;
    CSphere s(CPosition(0, 0, 0), two);
    EXPECT_EQ(Distance(s.PointAt(0, 0), CPosition(2, 0, 0)), 0.0);
    // kPi / 2 is a rounded value, so its cosine is not exactly zero; the pole needs a tolerance
    // where the point at (0, 0) compares exactly.
    EXPECT_LT(Distance(s.PointAt(kPi / 2, kPi / 2), CPosition(0, 0, 2)), 1e-15);
    EXPECT_LT(Distance(s.PointAt(kPi, 0), CPosition(-2, 0, 0)), 1e-15);
    EXPECT_LT(VectorGap(s.NormalAt(0, 0), CUnitVector(1, 0, 0)), 1e-15);

    // Off the origin: every point lies at the radius from the centre, the normal points away from it.
    double r = 1.5;
    const CPosition c(4, -2, 7);
    CSphere t(c, r);
    for (double u : {0.0, 0.7, 2.5, 4.0, 6.2})
        for (double v : {-1.5, -0.4, 0.0, 0.9, 1.5}) {
            const CPosition p = t.PointAt(u, v);
            EXPECT_NEAR(Distance(p, c), 1.5, 1e-14) << u << " " << v;
            // p - c has length 1.5, so dividing by the radius gives the unit outward normal.
            EXPECT_LT(VectorGap(t.NormalAt(u, v), (1 / 1.5) * (p - c)), 1e-14) << u << " " << v;
        }
}

TEST(SphereSurface, BoundaryAndGridFromTheEquatorAndAMeridian) {
    double r = 10;
    CSphere s(CPosition(0, 0, 0), r);
    CObList none;
    s.ResolveReferences(none);
    EXPECT_EQ(s.GetBoundaryCurves().GetCount(), 2); // the pole edges collapse
    // The tolerance must be set before the grid is built and must equal the 0.1 given to the
    // samplers below, or the counts would not agree.
    s.SetChordTolerance(0.1);
    s.BuildGrid();
    ASSERT_TRUE(s.HasGrid());
    SurfaceSampleList equator = SampleSurfaceAlongU(s, 0.0, 0.1);
    SurfaceSampleList meridian = SampleSurfaceAlongV(s, 0.0, 0.1);
    // A list of n samples bounds n - 1 intervals, while grid indices run from 0 up to and
    // including the count.
    EXPECT_EQ(s.GetUCount(), equator->GetCount() - 1);
    EXPECT_EQ(s.GetVCount(), meridian->GetCount() - 1);
    EXPECT_GT(s.GetUCount(), 10);
    for (int i = 0; i <= s.GetUCount(); i += 3)
        for (int j = 0; j <= s.GetVCount(); j += 3)
            EXPECT_NEAR(Distance(s.GridPoint(i, j), CPosition(0, 0, 0)), 10.0, 1e-12);
    // Both parameter lists span their whole ranges.
    CurveSampleList us = s.AdaptiveParamsU(), vs = s.AdaptiveParamsV();
    ASSERT_TRUE(us && vs);
    EXPECT_EQ(us->GetCount(), equator->GetCount());
    EXPECT_EQ(vs->GetCount(), meridian->GetCount());
    // The end samples may sit a hair inside the range, so the poles are compared with a small
    // tolerance.
    EXPECT_NEAR(static_cast<CSamplePoint*>(vs->GetHead())->v, -kPi / 2, 1e-9);
    EXPECT_NEAR(static_cast<CSamplePoint*>(vs->GetTail())->v, kPi / 2, 1e-9);
}

TEST(SphereSurface, GridNormalsRunRoundTheEquator) {
    Screen screen(80, 80);
    double r = 5;
    CSphere s(CPosition(40, 40, 0), r);
    s.SetDisplayMode(SURF_DISPLAY_GRID);
    EXPECT_EQ(s.DrawNormals(&screen.dev), 1);
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        // Probes 20 pixels from the centre, well beyond the sphere's own radius of 5, so that only
        // the arrows can light them. Screen y runs downwards, hence the minus: k = 1 looks around
        // (54, 26).
        const int x = static_cast<int>(std::lround(40 + 20 * std::cos(a)));
        const int y = static_cast<int>(std::lround(40 - 20 * std::sin(a)));
        EXPECT_GT(screen.LitIn(x - 1, y - 1, x + 1, y + 1), 0) << k;
    }
    Screen hidden(80, 80);
    s.SetVisible(0);
    // Returns 1 with nothing drawn: being hidden does not count as a failure.
    EXPECT_EQ(s.DrawNormalsGrid(&hidden.dev), 1);
    EXPECT_EQ(hidden.LitCount(), 0);
}

TEST(SphereStorage, GoldenBytesRoundTripAndHostileInput) {
    double r = 2.5;
    CSphere s(CPosition(1, 2, 3), r);
    // Scaling is about the world origin, so the centre moves to (2, 4, 6) as the radius grows to
    // 5, which puts the point at (0, 0) on (7, 4, 6).
    s.Scale(2);
    EXPECT_EQ(s.GetRadius(), 5.0);
    EXPECT_EQ(Distance(s.PointAt(0, 0), CPosition(7, 4, 6)), 0.0);
    const std::vector<uint8_t> bytes = StoreBytes(s);
    EXPECT_EQ(Hex(bytes, bytes.size() - 8), "0000000000001440");
    std::unique_ptr<CSphere> back = RoundTrip(s);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetRadius(), 5.0);

    // The reversed byte turns the normal round.
    std::vector<uint8_t> reversed = bytes;
    // The offset depends on the length of the entity part, so it is taken from the same sphere
    // that produced the bytes.
    reversed[ReversedByteOffset(s)] = 1;
    CSphere turned;
    LoadBytes(turned, reversed);
    EXPECT_LT(VectorGap(turned.NormalAt(0, 0), CUnitVector(-1, 0, 0)), 1e-15);

    ExpectTruncationsFail<CSphere>(bytes);
    CSphere nan;
    // The NaN overwrites the last eight bytes, the same ones compared above, and the load must
    // refuse it.
    EXPECT_THROW(LoadBytes(nan, WithNaNAt(bytes, bytes.size() - 8)), CArchiveException);
    CSphere other;
    // Store and load use the same object, already marked as a cylinder, and the load must still
    // throw.
    other.SetType(ENT_CYLINDER);
    EXPECT_THROW(LoadBytes(other, StoreBytes(other)), CArchiveException);
}
