// Ellipses: the conic constructor (axis order, rotation, centre, arcs), polar angles against
// parameters, evaluation and normals, the point cloud of a full ellipse, and the stored part.
#include "geometry/Ellipse.h"

#include "foundation/EntityTypes.h"
#include "foundation/PntCloud.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace varlix_test;
constexpr double kPi = 3.141592653589793;

TEST(EllipseConic, AxesRotationCentreAndArc) {
    // A to F are the coefficients of Ax^2 + Bxy + Cy^2 + Dx + Ey + F = 0, followed by the start
    // and end points of the arc. The last seven values are the expected radii, axis angle, centre,
    // start parameter and sweep.
    struct Case {
        const char* name;
        double A, B, C, D, E, F;
        double x1, y1, x2, y2;
        double a, b, th, cx, cy, start, sweep;
    };
    // x'^2/4 + y'^2 = 1 about (cx, cy) with the major axis at th, written out as a conic.
    auto conic = [](double th, double cx, double cy, double out[6]) {
        // p and q are 1/a^2 and 1/b^2 for radii 2 and 1. With th = 0 this gives A = 0.25, B = 0, C
        // = 1, the first row of the table.
        const double c = std::cos(th), s = std::sin(th), p = 0.25, q = 1.0;
        const double A = p * c * c + q * s * s, B = 2 * (p - q) * s * c, C = p * s * s + q * c * c;
        out[0] = A, out[1] = B, out[2] = C;
        // Replacing x by x - cx and y by y - cy leaves A, B and C alone and yields these linear
        // terms. About the origin they vanish and F is -1.
        out[3] = -2 * A * cx - B * cy, out[4] = -2 * C * cy - B * cx;
        out[5] = A * cx * cx + B * cx * cy + C * cy * cy - 1.0;
    };
    double k[6];
    conic(0.5, 3.0, -1.0, k);
    // Where the start and end points coincide the sweep must be a full turn, not zero. In the
    // quarter-turn row the smaller coefficient sits on y^2, so the major axis lies along y.
    const Case cases[] = {
        {"axis aligned", 0.25, 0, 1, 0, 0, -1, 2, 0, 2, 0, 2, 1, 0, 0, 0, 0, 2 * kPi},
        {"turned a quarter", 1, 0, 0.25, 0, 0, -1, 0, 2, 0, 2, 2, 1, kPi / 2, 0, 0, 0, 2 * kPi},
        {"upper half", 0.25, 0, 1, 0, 0, -1, 2, 0, -2, 0, 2, 1, 0, 0, 0, 0, kPi},
        {"turned and moved", k[0], k[1], k[2], k[3], k[4], k[5], 3 + 2 * std::cos(0.5),
         -1 + 2 * std::sin(0.5), 3 + 2 * std::cos(0.5), -1 + 2 * std::sin(0.5), 2, 1, 0.5, 3, -1, 0, 2 * kPi},
    };
    for (const Case& c : cases) {
        CEllipse e(c.A, c.B, c.C, c.D, c.E, c.F, 7.0, c.x1, c.y1, c.x2, c.y2);
        EXPECT_NEAR(e.GetRadius(), c.a, 1e-12) << c.name;
        EXPECT_NEAR(e.GetMinorRadius(), c.b, 1e-12) << c.name;
        const CVector o = e.GetPlacement().GetTranslation();
        EXPECT_NEAR(o.X(), c.cx, 1e-12) << c.name;
        EXPECT_NEAR(o.Y(), c.cy, 1e-12) << c.name;
        EXPECT_EQ(o.Z(), 7.0) << c.name;
        const CVector x = e.GetPlacement().GetMatrix().GetColumn(0);
        EXPECT_NEAR(std::atan2(x.Y(), x.X()), c.th, 1e-12) << c.name;
        // The remainder folds the difference into -pi to pi, so a start reported as 2 pi still
        // matches an expected 0.
        EXPECT_NEAR(std::remainder(e.GetStartAngle(1, 0) - c.start, 2 * kPi), 0.0, 1e-12) << c.name;
        EXPECT_NEAR(e.GetSweepParameter(), c.sweep, 1e-12) << c.name;
        // The start point lies on the curve.
        const CPosition p = e.PointAt(e.GetStartAngle(1, 0));
        EXPECT_NEAR(p.X(), c.x1, 1e-12) << c.name;
        EXPECT_NEAR(p.Y(), c.y1, 1e-12) << c.name;
    }
}

TEST(EllipseAngles, PolarAnglesAndParameters) {
    CEllipse e;
    e.SetStartAngle(kPi / 4, 1);
    // The last argument of SetStartAngle chose a parameter. With radii 2 and 1, parameter 45
    // degrees is the point (2 cos 45, sin 45), whose polar angle is atan(0.5), about 26.565
    // degrees.
    EXPECT_NEAR(e.GetStartAngle(0, 1), std::atan2(std::sin(kPi / 4), 2 * std::cos(kPi / 4)) * 180 / kPi,
                1e-12);
    EXPECT_NEAR(e.GetStartAngle(0, 1), 26.565051177, 1e-8);
    // A polar start of 45 degrees is the parameter atan(2).
    e.SetStartAngle(kPi / 4, 0);
    // The parameter t and the polar angle are tied by tan(t) = (a / b) tan(polar), here 2 * 1.
    EXPECT_NEAR(e.GetStartAngle(1, 0), std::atan(2.0), 1e-12);
    // From the polar constructor: a quarter of the polar turn ends on the minor axis.
    CEllipse arc(CTransf(), 2.0, 1.0, 0.0, kPi / 2, 0);
    // On the axes both kinds of angle agree, so the polar end of pi / 2 is also the parameter pi /
    // 2.
    EXPECT_NEAR(arc.GetEndAngle(1, 0), kPi / 2, 1e-12);
}

TEST(EllipseEvaluation, PointsDerivativesNormalsAndCloud) {
    CEllipse e(CTransf(CMatrix(0.3, 0, 0), CVector(1, 2, 3), 1.0, 1), 3.0, 1.5, 0.0, 2 * kPi, 1);
    const double t = 0.8, h = 1e-6;
    const CPosition p = e.PointAt(t);
    const CVector d = e.Derivative(t), dd = e.SecondDerivative(t);
    // The error of a central difference shrinks with h^2, about 1e-12 here. Rounding divided by h
    // dominates, yet stays well below the tolerance of 1e-8.
    const CVector fd = (1.0 / (2 * h)) * (e.PointAt(t + h) - e.PointAt(t - h));
    EXPECT_NEAR(d.X(), fd.X(), 1e-8);
    EXPECT_NEAR(d.Y(), fd.Y(), 1e-8);
    const CVector fdd = (1.0 / (2 * h)) * (e.Derivative(t + h) + (-1.0) * e.Derivative(t - h));
    EXPECT_NEAR(dd.X(), fdd.X(), 1e-6);
    // The normal is perpendicular to the tangent and points away from the centre.
    const CUnitVector n = e.NormalAt(t);
    EXPECT_NEAR(CVector::DotProduct(n, d), 0.0, 1e-12);
    EXPECT_GT(CVector::DotProduct(n, p - CPosition(1, 2, 3)), 0.0);
    e.SetNormalReversed(1);
    EXPECT_NEAR(CVector::DotProduct(e.NormalAt(t), n), -1.0, 1e-12);

    CEllipse full;
    CPntCloud* cloud = full.ToPointCloud(4, 0.0);
    ASSERT_NE(cloud, nullptr);
    ASSERT_EQ(cloud->GetCount(), 4);
    // Four points on a full turn lie a quarter turn apart, and the start is not repeated at the
    // end.
    const double expect[4][2] = {{2, 0}, {0, 1}, {-2, 0}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        double x = 0, y = 0, z = 0;
        int flag = 0;
        cloud->GetPoint(i, x, y, z, flag);
        EXPECT_NEAR(x, expect[i][0], 1e-9);
        EXPECT_NEAR(y, expect[i][1], 1e-9);
    }
    // The cloud belongs to the caller.
    delete cloud;
}

TEST(EllipseStorage, LayoutAndRoundTrip) {
    CEllipse e(CTransf(CMatrix(0.3, 0, 0), CVector(1, 2, 3), 1.0, 1), 3.0, 1.5, 0.25, 2.5, 1);
    const std::vector<uint8_t> bytes = StoreBytes(e);
    CArchive curve(CArchive::store);
    // Storing the CCurve part alone gives the length of the prefix to skip. What remains must be
    // exactly four doubles: radius, minor radius, start and sweep.
    e.CCurve::Serialize(curve);
    EXPECT_EQ(Hex(bytes, curve.Bytes().size()), HexOf(3.0) + HexOf(1.5) + HexOf(0.25) + HexOf(2.5));
    CEllipse back;
    LoadBytes(back, bytes);
    EXPECT_EQ(back.GetRadius(), 3.0);
    EXPECT_EQ(back.GetMinorRadius(), 1.5);
    EXPECT_EQ(back.GetStartAngle(1, 0), 0.25);
    EXPECT_EQ(back.GetSweepParameter(), 2.5);
    EXPECT_EQ(back.GetType(), ENT_ELLIPSE);
    std::vector<uint8_t> arc = bytes;
    const int32_t arcType = ENT_ARC;
    // The type code is the second 32-bit word of the record, at byte 4.
    std::memcpy(arc.data() + 4, &arcType, 4);
    EXPECT_THROW(LoadBytes(back, arc), CArchiveException);
    EXPECT_THROW(LoadBytes(back, std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)), CArchiveException);

    e.Scale(2.0);
    EXPECT_EQ(e.GetRadius(), 6.0);
    // The minor axis is the full width: the minor radius 1.5 doubles to 3, and twice that is 6.
    EXPECT_EQ(e.GetMinorAxis(), 6.0);
}

} // namespace
