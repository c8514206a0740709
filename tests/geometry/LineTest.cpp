// Lines: the frames of the constructors (with a direction along the fixed rotation's axis), points,
// derivatives and curvature against finite differences, the two-point display and its fixed
// tolerance and count, lines on a surface, projection into a plane, scaling, and the stored part.
#include "geometry/Line.h"

#include "support/ArchiveBytes.h"
#include "GeometryFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace varlix_test;

namespace {

void ExpectNear(const CVector& a, const CVector& b, double tol, const char* what = "") {
    EXPECT_NEAR(a.X(), b.X(), tol) << what;
    EXPECT_NEAR(a.Y(), b.Y(), tol) << what;
    EXPECT_NEAR(a.Z(), b.Z(), tol) << what;
}
void ExpectNear(const CPosition& a, const CPosition& b, double tol, const char* what = "") {
    // Subtracting the origin turns both positions into vectors, which selects the overload above.
    ExpectNear(a - CPosition(), b - CPosition(), tol, what);
}

// The frame columns of the line's placement must be orthonormal and right-handed, X along dir.
void ExpectFrameAlong(const CLine& line, const CVector& dir) {
    const CMatrix& m = line.GetPlacement().GetMatrix();
    const CVector x = m.GetColumn(0), y = m.GetColumn(1), z = m.GetColumn(2);
    ExpectNear(x, CUnitVector(dir), 1e-12, "X");
    EXPECT_NEAR(CVector::DotProduct(x, y), 0, 1e-12);
    EXPECT_NEAR(CVector::DotProduct(y, z), 0, 1e-12);
    EXPECT_NEAR(y.Length(), 1, 1e-12);
    // A left-handed frame would give -Z here. As X and Y are already known to be perpendicular
    // unit vectors, this also fixes the length of Z and its right angles to both.
    ExpectNear(CVector::CrossProduct(x, y), z, 1e-12, "Z");
}

TEST(LineConstruction, FromTwoPoints) {
    CLine flat(CPosition(0, 0, 0), CPosition(3, 4, 0));
    EXPECT_EQ(flat.GetType(), 201);
    EXPECT_EQ(flat.GetLength(), 5.0);
    EXPECT_EQ(flat.GetRadius(), 5.0);
    EXPECT_EQ(flat.GetPlanarState(), PLANAR_XY);
    ExpectNear(flat.PointAt(0.5), CPosition(1.5, 2, 0), 1e-15);
    // The direction is (0.6, 0.8, 0), and the normal is that direction turned a quarter to the
    // left, the same at each t.
    ExpectNear(flat.NormalAt(0.3), CVector(-0.8, 0.6, 0), 1e-15);
    ExpectNear(flat.GetEndPoint(), CPosition(3, 4, 0), 1e-15);
    // The second transform takes over the rotation of the placement. The element compared is the y
    // part of the X axis, 0.8 for this line.
    EXPECT_EQ(flat.GetSecondTransf().GetMatrix().Element(1, 0),
              flat.GetPlacement().GetMatrix().Element(1, 0));
    EXPECT_EQ(flat.GetChordTolerance(), 1.0);
    EXPECT_EQ(flat.GetSegmentCount(), 1);

    CLine up(CPosition(0, 0, 0), CPosition(0, 0, 2));
    EXPECT_EQ(up.GetPlanarState(), PLANAR_3D);
    const CMatrix& m = up.GetPlacement().GetMatrix();
    // A direction along Z has no part in the XY plane to turn, so the frame is a fixed choice: X
    // up, Y along -Y, and Z = X x Y = (1, 0, 0). The zero tolerance pins it exactly.
    ExpectNear(m.GetColumn(0), CVector(0, 0, 1), 0);
    ExpectNear(m.GetColumn(1), CVector(0, -1, 0), 0);
    ExpectNear(m.GetColumn(2), CVector(1, 0, 0), 0);

    // Closer than 1e-8: placed at the first point, planarity unknown, second transform untouched.
    CLine tiny(CPosition(1, 2, 3), CPosition(1, 2, 3 + 1e-9));
    EXPECT_EQ(tiny.GetPlanarState(), PLANAR_UNKNOWN);
    EXPECT_FALSE(tiny.GetPlacement().HasRotation());
    ExpectNear(tiny.GetStartPoint(), CPosition(1, 2, 3), 0);
    // The start is at (1, 2, 3), so a second transform copied from the placement would have a
    // translation.
    EXPECT_FALSE(tiny.GetSecondTransf().HasTranslation());

    // Random points: the ends come back and the frame is orthonormal along the direction.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int i = 0; i < 50; ++i) {
        // The order in which the three draws of a point are made is up to the compiler, so the
        // points may differ between builds even with the fixed seed. The checks therefore compare
        // with a and b themselves, not with stored values.
        const CPosition a(u(rng), u(rng), u(rng)), b(u(rng), u(rng), u(rng));
        CLine l(a, b);
        ExpectNear(l.StartPoint(), a, 1e-12);
        ExpectNear(l.EndPoint(), b, 1e-12);
        ExpectFrameAlong(l, b - a);
    }
}

TEST(LineConstruction, FromPointDirectionAndLength) {
    CLine flat(CPosition(1, 1, 0), CVector(0, -2, 0), 3);
    EXPECT_EQ(flat.GetPlanarState(), PLANAR_XY);
    // Only the sense of the direction counts, not its length 2: from (1, 1, 0) the line runs 3
    // units along (0, -1, 0).
    ExpectNear(flat.EndPoint(), CPosition(1, -2, 0), 1e-15);

    // The axis of the fixed rotation Rz(0.1234) Ry(0.2345) Rx(0.4567): the rotation leaves it in
    // place, so it makes no frame by itself; the two-point rule frames it.
    const CMatrix r(0.1234, 0.2345, 0.4567);
    // The differences of mirrored off-diagonal elements of a rotation matrix form a vector along
    // its axis, with length 2 sin(angle).
    const CVector axis(r.Element(2, 1) - r.Element(1, 2), r.Element(0, 2) - r.Element(2, 0),
                       r.Element(1, 0) - r.Element(0, 1));
    // The axis is tried in both senses, then a general direction, then one straight down that is
    // not of unit length.
    for (const CVector& d : {axis, -1.0 * axis, CVector(0.3, -0.2, 1.0), CVector(0, 0, -4)}) {
        CLine l(CPosition(1, 2, 3), d, 2.5);
        EXPECT_EQ(l.GetPlanarState(), PLANAR_3D);
        ExpectFrameAlong(l, d);
        ExpectNear(l.EndPoint(), CPosition(1, 2, 3) + 2.5 * CUnitVector(d), 1e-12);
        // A frame built from a zero cross product would show up here as a value that is not
        // finite.
        EXPECT_TRUE(std::isfinite(l.NormalAt(0).X()));
    }
}

TEST(LineEvaluation, DerivativesAgreeWithDifferences) {
    // Placements with rotation, scale and translation.
    const double h = 1e-5;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> a(-3, 3);
    for (int i = 0; i < 20; ++i) {
        // The scale runs from 0.5 to 2.4 over the 20 rounds, so a derivative that left out the
        // placement's scale would fail.
        const CTransf place(CMatrix(a(rng), a(rng), a(rng)), CVector(a(rng), a(rng), a(rng)), 0.5 + i * 0.1,
                            1);
        CLine l(place, 2.0 + i);
        for (double t : {0.0, 0.3, 1.0}) {
            // A line is linear in t, so the difference has rounding error only. At t = 0 and t = 1
            // one sample falls just outside the range, so PointAt must extend the line there
            // instead of clamping.
            const CVector fd = (l.PointAt(t + h) - l.PointAt(t - h)) / (2 * h);
            ExpectNear(l.Derivative(t), fd, 1e-7);
            ExpectNear(l.UnitTangent(t), CUnitVector(fd), 1e-9);
            EXPECT_EQ(l.SecondDerivative(t).Length(), 0.0);
            EXPECT_EQ(l.CurvatureVector(t).Length(), 0.0);
            EXPECT_NEAR(CVector::DotProduct(l.NormalAt(t), l.UnitTangent(t)), 0, 1e-12);
        }
    }
    CLine l(CPosition(0, 0, 0), CPosition(3, 4, 0));
    l.SetNormalReversed(1);
    ExpectNear(l.NormalAt(0), CVector(0.8, -0.6, 0), 1e-15);
    double u, v;
    EXPECT_TRUE(l.GetSurfaceParams(0.5, u, v));
    // The surface parameters of a point on the line are its x and y, here those of the midpoint
    // (1.5, 2, 0).
    EXPECT_DOUBLE_EQ(u, 1.5);
    EXPECT_DOUBLE_EQ(v, 2.0);
    EXPECT_EQ(l.GetParamRange().lo, 0.0);
    EXPECT_EQ(l.GetParamRange().hi, 1.0);
}

TEST(LineDisplay, FreeLinesKeepTwoPoints) {
    CLine l(CPosition(0, 0, 0), CPosition(3, 4, 0));
    // A line off any surface is exact with two points, so it ignores the new tolerance, and
    // SetSegmentCount answers 0 for a refused count.
    l.SetChordTolerance(0.01);
    EXPECT_EQ(l.GetChordTolerance(), 1.0);
    EXPECT_EQ(l.SetSegmentCount(20), 0);
    EXPECT_EQ(l.GetSegmentCount(), 1);
    l.SetTessellationMode(TESS_ADAPTIVE);
    l.SetNormalReversed(1);
    l.SetToleranceBand(1, -1);
    l.ShowToleranceBand(1);
    const double *x, *y, *z;
    // The result is the index of the last point, not the number of points: 1 means that x[0] and
    // x[1] are filled.
    ASSERT_EQ(l.GetDisplayPoints(x, y, z), 1);
    EXPECT_DOUBLE_EQ(x[1], 3.0);
    EXPECT_DOUBLE_EQ(y[1], 4.0);
    // The band normals are the local Y axis, not reversed.
    EXPECT_DOUBLE_EQ(l.GetNormalsX()[0], -0.8);
    EXPECT_DOUBLE_EQ(l.GetNormalsY()[1], 0.6);
    const CBox box = l.FitTolerance();
    // Fitting returns the bounding box but must leave the fixed tolerance of 1 in place.
    EXPECT_EQ(l.GetChordTolerance(), 1.0);
    EXPECT_DOUBLE_EQ(box.y.hi, 4.0);
}

TEST(LineDisplay, LinesOnASurfaceAreSampled) {
    // A parameter-space line on a cylinder-like surface is curved in space.
    CFuncSurface cyl([](double u, double v) { return CPosition(std::cos(u), std::sin(u), v); },
                     CInterval(0, 2 * kPi), CInterval(0, 1), ENT_CYLINDER);
    // In the surface's parameters this line keeps v = 0.5 while u makes a full turn, which in
    // space is a unit circle at height 0.5.
    CLine edge(CPosition(0, 0.5, 0), CPosition(2 * kPi, 0.5, 0));
    edge.SetSurfaceFlags(3);
    // The line is given a pointer to cyl. As cyl is declared first, it is destroyed after the
    // line.
    edge.SetSupportSurface(&cyl);
    edge.SetChordTolerance(0.01);
    EXPECT_EQ(edge.GetChordTolerance(), 0.01);
    EXPECT_EQ(edge.SetSegmentCount(20), 20);
    edge.SetTessellationMode(TESS_UNIFORM);
    const double *x, *y, *z;
    ASSERT_EQ(edge.GetDisplayPoints(x, y, z), 20);
    // The bound is inclusive because 20 segments have 21 points.
    for (int i = 0; i <= 20; ++i) {
        EXPECT_NEAR(std::hypot(x[i], y[i]), 1.0, 1e-12) << i;
        EXPECT_NEAR(z[i], 0.5, 1e-12);
    }
    edge.SetTessellationMode(TESS_ADAPTIVE);
    const int n = edge.GetDisplayPointCount();
    // A chord that stays within 0.01 of a unit circle spans at most 2 acos(0.99), about 0.283
    // radians, so a full turn needs at least 23 segments.
    EXPECT_GT(n, 20);
    // The adaptive pass replaces the count of 20 set earlier by the one it arrived at.
    EXPECT_EQ(edge.GetSegmentCount(), n);
}

TEST(LineProjection, IntoAPlane) {
    CLine skew(CPosition(1, 2, 3), CPosition(4, 6, -5));
    // The plane z = 1, turned a quarter about Z.
    const CTransf plane = CTransf(kPi / 2, 0.0, 0.0, CVector(0, 0, 1));
    skew.ProjectOnto(plane);
    EXPECT_EQ(skew.GetPlanarState(), PLANAR_XY);
    EXPECT_TRUE(skew.IsStale());
    // Each end drops straight onto z = 1 and keeps its world x and y; the quarter turn of the
    // plane must not turn the line.
    ExpectNear(skew.StartPoint(), CPosition(1, 2, 1), 1e-12);
    ExpectNear(skew.EndPoint(), CPosition(4, 6, 1), 1e-12);
    // The length is measured again after projection: it was sqrt(9 + 16 + 64), about 9.43, and
    // without the z difference it is 5.
    EXPECT_DOUBLE_EQ(skew.GetLength(), 5.0);
    ExpectNear(skew.GetPlacement().GetMatrix().GetColumn(2), CVector(0, 0, 1), 1e-12);

    // A planar line stays where it is.
    CLine flat(CPosition(0, 0, 5), CPosition(1, 0, 5));
    flat.ProjectOnto(plane);
    ExpectNear(flat.StartPoint(), CPosition(0, 0, 5), 0);
}

TEST(LineScale, LengthScalesOffASurface) {
    CLine l(CPosition(1, 0, 0), CPosition(3, 0, 0));
    l.Scale(2);
    EXPECT_EQ(l.GetLength(), 4.0);
    // Scaling acts about the origin, so the start moves from x = 1 to 2 as the length grows from 2
    // to 4, which puts the end at 6.
    ExpectNear(l.EndPoint(), CPosition(6, 0, 0), 1e-15);
    CLine on(CPosition(1, 0, 0), CPosition(3, 0, 0));
    on.SetSurfaceFlags(3);
    on.Scale(2);
    // With the surface flags set, the same call leaves the length alone.
    EXPECT_EQ(on.GetLength(), 2.0);
}

TEST(LineStorage, GoldenBytesAndRoundTrip) {
    CLine l(CPosition(0, 0, 0), CPosition(3, 4, 0));
    l.SetName("L");
    const std::vector<uint8_t> bytes = StoreBytes(l);
    CArchive geo(CArchive::store);
    l.CGeoEntity::Serialize(geo);
    // The comparison starts after the CGeoEntity part. The last eight bytes are the line's length,
    // 5.0 as a little-endian double.
    EXPECT_EQ(Hex(bytes, geo.Bytes().size()), "00"
                                              "000000000000f03f"
                                              "01000000"
                                              "01"
                                              "00"
                                              "00000000"
                                              "00000000"
                                              "00000000"
                                              "0000000000000000"
                                              "0000000000000000"
                                              "00"
                                              "0000000000001440");
    CLine back;
    LoadBytes(back, bytes);
    EXPECT_EQ(back.GetId(), l.GetId());
    EXPECT_EQ(back.GetLength(), 5.0);
    ExpectNear(back.PointAt(0.5), CPosition(1.5, 2, 0), 1e-15);
    EXPECT_EQ(back.GetPlanarState(), PLANAR_XY);

    // A record with another class's type code is refused, and so is every truncation of the length.
    std::vector<uint8_t> arc = bytes;
    const int32_t arcType = ENT_ARC;
    std::memcpy(arc.data() + 4, &arcType, 4); // after the id
    EXPECT_THROW(LoadBytes(back, arc), CArchiveException);
    // The cuts run from a record that lacks the whole length to one that lacks only its last byte.
    for (size_t n = bytes.size() - 8; n < bytes.size(); ++n)
        EXPECT_THROW(LoadBytes(back, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n)),
                     CArchiveException);
}

} // namespace
