// Circles and arcs: the unit circle, angles in degrees and negative sweeps, points, derivatives and
// curvature of placed arcs against analytic values and finite differences, scaling, and the stored
// part.
#include "geometry/Arc.h"

#include "support/ArchiveBytes.h"
#include "GeometryFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace varlix_test;

namespace {

// Checks arcs by comparing their angles, points and derivatives with closed formulas and numerical
// differences, and their stored form with fixed bytes. Points pass through V to become vectors
// from the origin, because the comparison helper here takes vectors. The evaluation test places
// arcs by random rotation, translation and scale, so expected lengths use the radius times the
// placement's scale. The storage test reuses the bytes of a default arc, altered or cut short, to
// provoke load failures.
void ExpectNear(const CVector& a, const CVector& b, double tol, const char* what = "") {
    EXPECT_NEAR(a.X(), b.X(), tol) << what;
    EXPECT_NEAR(a.Y(), b.Y(), tol) << what;
    EXPECT_NEAR(a.Z(), b.Z(), tol) << what;
}

// As an offset from the origin a point can be added and scaled, which the second difference below
// needs.
CVector V(const CPosition& p) {
    return p - CPosition();
}

TEST(ArcBasics, UnitCircleAndAngles) {
    CArc c;
    EXPECT_EQ(c.GetType(), 202);
    EXPECT_EQ(c.GetPlanarState(), PLANAR_XY);
    EXPECT_EQ(c.GetRadius(), 1.0);
    EXPECT_EQ(c.GetSweepAngle(), CArc::kFullSweep);
    ExpectNear(V(c.StartPoint()), CVector(1, 0, 0), 0);
    // The sine of 2 pi in doubles is a tiny non-zero number, so the end, unlike the start, cannot
    // be compared exactly.
    ExpectNear(V(c.EndPoint()), CVector(1, 0, 0), 1e-15);

    const double start = kPi / 2, sweep = kPi;
    CArc half(CTransf(), 2.0, start, sweep);
    // The argument 1 asks for degrees and 0 for radians; the end is start plus sweep, 90 + 180 =
    // 270.
    EXPECT_DOUBLE_EQ(half.GetEndAngle(1), 270.0);
    EXPECT_DOUBLE_EQ(half.GetStartAngle(1), 90.0);
    EXPECT_DOUBLE_EQ(half.GetSweepAngle(1), 180.0);
    EXPECT_DOUBLE_EQ(half.GetEndAngle(0), 1.5 * kPi);

    // An end below the start makes a negative sweep; the range is ordered, so the curve starts at
    // the end angle.
    half.GetDisplayPointCount();
    half.SetEndAngle(0.0);
    EXPECT_TRUE(half.IsStale());
    // The start stays at pi/2 and the sweep is recomputed as 0 - pi/2.
    EXPECT_DOUBLE_EQ(half.GetSweepAngle(), -kPi / 2);
    EXPECT_DOUBLE_EQ(half.GetParamRange().lo, 0.0);
    EXPECT_DOUBLE_EQ(half.GetParamRange().hi, kPi / 2);
    ExpectNear(V(half.StartPoint()), CVector(2, 0, 0), 1e-15);
    half.SetRadius(3);
    half.SetStartAngle(1);
    half.SetSweepAngle(2);
    EXPECT_DOUBLE_EQ(half.GetEndAngle(), 3.0);
    EXPECT_EQ(half.GetRadius(), 3.0);
}

TEST(ArcEvaluation, AnalyticAndFiniteDifferences) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> a(-3, 3);
    // The step is a compromise: the second difference divides rounding error by h * h = 1e-10,
    // which is why its tolerance below is much looser than that of the first.
    const double h = 1e-5;
    for (int i = 0; i < 20; ++i) {
        const double scale = 0.5 + 0.2 * i, r = 1.0 + i;
        const CTransf place(CMatrix(a(rng), a(rng), a(rng)), CVector(a(rng), a(rng), a(rng)), scale, 1);
        const double start = a(rng), sweep = 4.0;
        CArc arc(place, r, start, sweep);
        // The arc's own centre is the origin, so its placed centre is the image of the origin, and
        // the third matrix column is the normal of its plane.
        const CPosition centre = place * CPosition();
        const CVector axis = place.GetMatrix().GetColumn(2);
        // Both ends and an interior point are tried. At the ends the differences reach h outside
        // the range, so PointAt must continue the circle there and not clamp the parameter.
        for (double t : {start, start + 1.0, start + sweep}) {
            const CPosition p = arc.PointAt(t);
            EXPECT_NEAR((p - centre).Length(), r * scale, 1e-12);
            EXPECT_NEAR(CVector::DotProduct(p - centre, axis), 0, 1e-12);
            const CVector d1 = (arc.PointAt(t + h) - arc.PointAt(t - h)) / (2 * h);
            const CVector d2 = (V(arc.PointAt(t + h)) + V(arc.PointAt(t - h)) + (-2.0) * V(p)) / (h * h);
            ExpectNear(arc.Derivative(t), d1, 1e-7 * r * scale);
            ExpectNear(arc.SecondDerivative(t), d2, 1e-3 * r * scale);
            // Outward normal; the curvature vector has length 1 / radius and points to the centre.
            ExpectNear(arc.NormalAt(t), CUnitVector(p - centre), 1e-12);
            // The difference has length r * scale, so dividing by its square leaves the
            // reciprocal. With r = 2 and scale 0.7, 1.4 / 1.96 is 1 / 1.4.
            ExpectNear(arc.CurvatureVector(t), (centre - p) / (r * r * scale * scale), 1e-12);
            double u, v;
            // With no surface set, the parameters reported are simply the x and y of the point.
            ASSERT_TRUE(arc.GetSurfaceParams(t, u, v));
            EXPECT_DOUBLE_EQ(u, p.X());
            EXPECT_DOUBLE_EQ(v, p.Y());
        }
    }
    CArc c;
    c.SetNormalReversed(1);
    // The outward normal at a quarter turn is (0, 1, 0); the reversal flag flips it towards the
    // centre.
    ExpectNear(c.NormalAt(kPi / 2), CVector(0, -1, 0), 1e-15);
}

TEST(ArcScale, RadiusScalesOffASurface) {
    CArc c(CTransf::Translation(CVector(1, 1, 0)), 2.0, 0.0, kPi);
    c.Scale(3);
    EXPECT_EQ(c.GetRadius(), 6.0);
    // Scaling is about the origin and moves the centre too: the start goes from (3, 1, 0) to (9,
    // 3, 0).
    ExpectNear(V(c.StartPoint()), CVector(9, 3, 0), 1e-15);
    CArc on(CTransf(), 2.0, 0.0, kPi);
    // With this surface flag set, Scale must leave the radius alone.
    on.SetSurfaceFlags(1);
    on.Scale(3);
    EXPECT_EQ(on.GetRadius(), 2.0);
}

TEST(ArcStorage, GoldenBytesAndRoundTrip) {
    CArc c;
    const std::vector<uint8_t> bytes = StoreBytes(c);
    // The base part is stored separately only to learn its length, so the comparison covers just
    // the bytes the arc adds after it.
    CArchive geo(CArchive::store);
    c.CGeoEntity::Serialize(geo);
    EXPECT_EQ(Hex(bytes, geo.Bytes().size()), "00"
                                              "0000000000000000"
                                              "0a000000"
                                              "01"
                                              "00"
                                              "00000000"
                                              "00000000"
                                              "00000000"
                                              "0000000000000000"
                                              "0000000000000000"
                                              "00"
                                              "000000000000f03f"
                                              "0000000000000000"
                                              "182d4454fb211940");
    const double start = 0.25, sweep = -1.5;
    CArc arc(CTransf::Translation(CVector(0, 0, 2)), 4.0, start, sweep);
    arc.SetToleranceBand(0.1, -0.1);
    CArc back;
    LoadBytes(back, StoreBytes(arc));
    EXPECT_EQ(back.GetRadius(), 4.0);
    EXPECT_EQ(back.GetStartAngle(), 0.25);
    EXPECT_EQ(back.GetSweepAngle(), -1.5);
    EXPECT_EQ(back.GetUpperTolerance(), 0.1);
    // The point must match exactly, which also shows that the placement, 2 along z, came back.
    ExpectNear(V(back.PointAt(0.5)), V(arc.PointAt(0.5)), 0);

    std::vector<uint8_t> line = bytes;
    const int32_t lineType = ENT_LINE;
    // The 4 bytes at offset 4 hold the entity type; with a line's type there, an arc must refuse
    // to load.
    std::memcpy(line.data() + 4, &lineType, 4);
    EXPECT_THROW(LoadBytes(back, line), CArchiveException);
    // Being one byte short must raise an exception, not leave the last value partly read.
    EXPECT_THROW(LoadBytes(back, std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)), CArchiveException);
}

} // namespace
