// Point entities: the point as a degenerate curve, its fixed cache, the dot and the pick, the cloud
// of copies, projection into a plane, and the stored part (the bare curve record).
#include "geometry/PntCurve.h"
#include "foundation/PntCloud.h"

#include "support/ArchiveBytes.h"
#include "GeometryFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace varlix_test;

namespace {

// Checks a curve that has shrunk to one position, held in the translation of its placement, while
// the rotation of that placement supplies the directions. The cases go from plain queries to
// drawing and picking on a bitmap, then projection and storage. Each builds its own points, so no
// state passes between them. Segment and display point counts stay at 0 throughout, and index 0 of
// the display arrays is still valid.
TEST(PntCurveBasics, ADegenerateCurve) {
    CPntCurve p(CPosition(1, 2, 3));
    EXPECT_EQ(p.GetType(), 200);
    EXPECT_EQ(p.GetPlanarState(), PLANAR_3D);
    EXPECT_EQ(p.StartPoint().Z(), 3.0);
    EXPECT_EQ(p.EndPoint().Y(), 2.0);
    EXPECT_EQ(p.PointAt(42).X(), 1.0);
    EXPECT_EQ(p.GetParamRange().lo, 0.0);
    EXPECT_EQ(p.GetParamRange().hi, 0.0);
    EXPECT_EQ(p.Derivative(0).Y(), 1.0);
    EXPECT_EQ(p.SecondDerivative(0).Length(), 0.0);
    EXPECT_EQ(p.GetSecondTransf().GetTranslation().Z(), 3.0);
    double u, v;
    ASSERT_TRUE(p.GetSurfaceParams(0, u, v));
    EXPECT_EQ(u, 1.0);
    EXPECT_EQ(v, 2.0);

    // Moving keeps the rotation, which orients the normal.
    CPntCurve turned;
    // A quarter turn about Z carries local Y (0, 1, 0) to (-1, 0, 0), hence the -1 expected for
    // the normal. Reversal flips the normal only; the derivative keeps its -1.
    turned.GetPlacement() = CTransf::Rotation(kPi / 2, CVector(0, 0, 1));
    turned.SetPosition(CPosition(5, 6, 7));
    EXPECT_TRUE(turned.IsStale());
    EXPECT_EQ(turned.GetPosition().X(), 5.0);
    EXPECT_NEAR(turned.NormalAt(0).X(), -1.0, 1e-15);
    turned.SetNormalReversed(1);
    EXPECT_NEAR(turned.NormalAt(0).X(), 1.0, 1e-15);
    EXPECT_NEAR(turned.Derivative(0).X(), -1.0, 1e-15);

    // Three cloud points are three copies (a point counts as closed).
    std::unique_ptr<CPntCloud> cloud(p.ToPointCloud(3, 0.0));
    ASSERT_EQ(cloud->GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cloud->GetPosition(i).Z(), 3.0);
}

TEST(PntCurveDisplay, OnePointDotAndPick) {
    Screen s;
    CPntCurve p(s.World(20, 20));
    // The requested tolerance and segment count have no effect: the tolerance reads back as 1.0
    // and the count as 0.
    p.SetChordTolerance(0.001);
    EXPECT_EQ(p.GetChordTolerance(), 1.0);
    EXPECT_EQ(p.SetSegmentCount(5), 0);
    EXPECT_EQ(p.GetSegmentCount(), 0);
    EXPECT_EQ(p.GetDisplayPointCount(), 0);
    EXPECT_EQ(p.FitTolerance().x.lo, 20.0);

    struct Case {
        int dx, dy;
        bool hit;
    };
    // The offsets pin a round pick area: (3, 3) at 4.24 and (-4, 2) at 4.47 pixels hit, while (4,
    // 3) and (0, -5), both exactly 5 away, miss. A square or a sum of offsets would not separate
    // these cases.
    const Case cases[] = {{0, 0, true}, {3, 3, true}, {4, 3, false}, {-4, 2, true}, {0, -5, false}};
    for (const Case& k : cases)
        EXPECT_EQ(p.HitTest(&s.dev, 20 + k.dx, 20 + k.dy), k.hit) << k.dx << "," << k.dy;

    // The dot is wider than this pen, so the width read after drawing shows that Draw puts the
    // device's own pen width back.
    s.dev.SetPenWidth(1);
    ASSERT_TRUE(p.Draw(&s.dev));
    EXPECT_EQ(s.dev.GetPenWidth(), 1);
    EXPECT_TRUE(s.Lit(20, 20));
    EXPECT_TRUE(s.Lit(21, 20)); // three pixels wide
    EXPECT_TRUE(s.Lit(20, 19));
    EXPECT_FALSE(s.Lit(23, 20));
    EXPECT_LE(s.LitCount(), 9);

    p.SetVisible(0);
    EXPECT_FALSE(p.HitTest(&s.dev, 20, 20));

    // The band normal of a point is its local Y.
    CPntCurve q;
    q.SetToleranceBand(1, 0);
    q.ShowToleranceBand(1);
    // Called for its effect on the display cache, with the result dropped, before the normals are
    // read from it.
    q.GetDisplayPointCount();
    EXPECT_EQ(q.GetNormalsY()[0], 1.0);
}

TEST(PntCurveProjection, IntoAPlane) {
    CPntCurve p(CPosition(5, 5, 7));
    p.ProjectOnto(CTransf());
    EXPECT_EQ(p.GetPosition().Z(), 0.0);
    EXPECT_EQ(p.GetPosition().X(), 5.0);
    EXPECT_EQ(p.GetPlanarState(), PLANAR_3D);
    EXPECT_EQ(p.GetSecondTransf().GetTranslation().Z(), 0.0);
    // A tilted plane through (0, 0, 1) with normal along X.
    CPntCurve q(CPosition(5, 2, 7));
    // The point lies (5, 2, 6) from the plane's origin. Dropping the 5 along the normal and adding
    // the origin back gives (0, 2, 7).
    const CTransf plane(CMatrix(CVector(0, 1, 0), CVector(0, 0, 1), CVector(1, 0, 0)), CVector(0, 0, 1), 1.0,
                        1);
    q.ProjectOnto(plane);
    EXPECT_NEAR(q.GetPosition().X(), 0.0, 1e-15);
    EXPECT_NEAR(q.GetPosition().Y(), 2.0, 1e-15);
    EXPECT_NEAR(q.GetPosition().Z(), 7.0, 1e-15);
}

TEST(PntCurveStorage, TheBareCurveRecord) {
    CPntCurve p(CPosition(1, 2, 3));
    const std::vector<uint8_t> bytes = StoreBytes(p);
    // Storing the entity part alone gives its length, so the comparison starts at the first byte
    // of the curve part.
    CArchive geo(CArchive::store);
    p.CGeoEntity::Serialize(geo);
    EXPECT_EQ(Hex(bytes, geo.Bytes().size()), "00"
                                              "000000000000f03f"
                                              "00000000"
                                              "01"
                                              "00"
                                              "01000000"
                                              "00000000"
                                              "00000000"
                                              "0000000000000000"
                                              "0000000000000000"
                                              "00");
    CPntCurve back;
    LoadBytes(back, bytes);
    EXPECT_EQ(back.GetPosition().Y(), 2.0);
    EXPECT_EQ(back.GetSegmentCount(), 0);
    EXPECT_EQ(back.GetDisplayPointCount(), 0);
}

} // namespace
