// Angle normalisation (including angles that are huge or not finite), ellipse angle conversions,
// and Euler angles checked against CMatrix's three-angle rotation and by round trips.
#include "foundation/Angles.h"

#include "foundation/Matrix.h"
#include "foundation/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

TEST(Angles, NormalisationIntoZeroToTwoPi) {
    const struct Case {
        double in, out;
    } cases[] = {
        {-0.5, kTwoPi - 0.5}, {7.0, 7.0 - kTwoPi}, {kTwoPi, kTwoPi}, {0.0, 0.0}, {-kTwoPi, 0.0},
        {3 * kTwoPi + 1.0, 1.0}, {-1e-20, kTwoPi},
    };
    for (const Case& c : cases) {
        double a = c.in;
        EXPECT_NEAR(angle_0_2pi(a), c.out, 1e-14) << c.in;
        EXPECT_EQ(a, angle_0_2pi(a)) << c.in;
    }
    // Huge angles are reduced by whole turns of the double 2 pi at once and still land in range.
    for (double huge : {1e6, -1e6, 1e15, -3e200, 1.7e308}) {
        double a = huge;
        angle_0_2pi(a);
        EXPECT_GE(a, 0.0) << huge;
        EXPECT_LE(a, kTwoPi) << huge;
        const double r = std::fmod(huge, kTwoPi);
        EXPECT_EQ(a, r < 0 ? r + kTwoPi : r) << huge;
    }
    double million = 1e6;
    EXPECT_NEAR(std::sin(angle_0_2pi(million)), std::sin(1e6), 1e-9);
    // Angles that are not finite come back as they were, without looping.
    for (double bad : {INFINITY, -INFINITY}) {
        double a = bad;
        EXPECT_EQ(angle_0_2pi(a), bad);
    }
    double nan = NAN;
    EXPECT_TRUE(std::isnan(angle_0_2pi(nan)));
}

TEST(Angles, AngleFromAStart) {
    const struct Case {
        double start, in, out;
    } cases[] = {
        {M_PI, 0.0, kTwoPi}, {0.0, -0.5, kTwoPi - 0.5}, {-M_PI, 4.0, 4.0 - kTwoPi}, {1.0, 1.0, 1.0},
        {1.0, 1.0 + kTwoPi, 1.0 + kTwoPi}, {10.0, -100.0, -100.0 + 18 * kTwoPi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(angle_from(c.start, c.in), c.out, 1e-12) << c.start << " " << c.in;
    for (double huge : {1e9, -1e12, 5e300}) {
        const double a = angle_from(2.0, huge);
        EXPECT_GE(a, 2.0);
        EXPECT_LE(a, 2.0 + kTwoPi);
    }
    EXPECT_EQ(angle_from(0.0, INFINITY), INFINITY);
    EXPECT_EQ(angle_from(INFINITY, 1.0), 1.0);
    EXPECT_EQ(angle_from(-INFINITY, 1.0), 1.0);
    EXPECT_TRUE(std::isnan(angle_from(0.0, NAN)));
    // A start so large that 2 pi is below its resolution ends too.
    const double far = angle_from(1e17, 5.0);
    EXPECT_TRUE(std::isfinite(far));
}

TEST(Angles, EllipseConversions) {
    const double a = 2.0, b = 1.0;
    EXPECT_NEAR(ellipse_angle_to_param(a, b, M_PI / 4), std::atan2(2.0, 1.0), 1e-15);
    EXPECT_NEAR(ellipse_param_to_angle(a, b, std::atan2(2.0, 1.0)), M_PI / 4, 1e-15);
    for (double theta = 0.05; theta < kTwoPi; theta += 0.3) {
        const double t = ellipse_angle_to_param(a, b, theta);
        // The point with parameter t lies on the ray at polar angle theta.
        EXPECT_NEAR(std::atan2(b * std::sin(t), a * std::cos(t)), std::atan2(std::sin(theta), std::cos(theta)),
                    1e-13);
        EXPECT_NEAR(ellipse_param_to_angle(a, b, t), theta, 1e-13);
    }
    EXPECT_EQ(ellipse_sweep_to_param(a, b, 0.7, kTwoPi), kTwoPi);
    // A quarter from the major axis is a quarter in the parameter too.
    EXPECT_NEAR(ellipse_sweep_to_param(a, b, 0.0, M_PI / 2), M_PI / 2, 1e-15);
    EXPECT_NEAR(ellipse_sweep_to_param(a, b, M_PI / 4, M_PI / 2),
                ellipse_angle_to_param(a, b, 3 * M_PI / 4) - ellipse_angle_to_param(a, b, M_PI / 4), 1e-15);
}

TEST(Euler, MatrixAgreesWithTheThreeAngleRotationAndRoundTrips) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> angle(-M_PI + 1e-9, M_PI);
    std::uniform_real_distribution<double> tilt(-M_PI / 2 + 1e-3, M_PI / 2 - 1e-3);
    ScopedRealVector p(1, 6), q(1, 6);
    ScopedRealMatrix m(1, 4, 1, 4);
    for (int trial = 0; trial < 200; ++trial) {
        p[1] = angle(rng);
        p[2] = tilt(rng);
        p[3] = angle(rng);
        p[4] = 1.5;
        p[5] = -2.0;
        p[6] = trial;
        euler_to_matrix(p, m);
        const CMatrix r(p[1], p[2], p[3]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                ASSERT_NEAR(m[i + 1][j + 1], r.Element(i, j), 1e-15);
        EXPECT_EQ(m[4][1], 0.0);
        EXPECT_EQ(m[4][4], 1.0);
        EXPECT_EQ(m[3][4], trial);
        matrix_to_euler(m, q);
        for (int k = 1; k <= 6; ++k)
            ASSERT_NEAR(q[k], p[k], 1e-9) << "trial " << trial << ", k " << k;

        // The same frame from its x and z axes.
        double a = 0, b = 0, c = 0;
        const CVector x = r.GetColumn(0), z = r.GetColumn(2);
        columns_to_euler(x.X(), x.Y(), x.Z(), z.X(), z.Y(), z.Z(), a, b, c);
        EXPECT_NEAR(a, p[1], 1e-9);
        EXPECT_NEAR(b, p[2], 1e-9);
        EXPECT_NEAR(c, p[3], 1e-9);

        // And from z with an x direction carrying some z and a length.
        double len = 0;
        const CVector e = 3.0 * x + 0.7 * z;
        directions_to_euler(z.X(), z.Y(), z.Z(), e.X(), e.Y(), e.Z(), a, b, c, len);
        EXPECT_NEAR(len, 3.0, 1e-12);
        EXPECT_NEAR(a, p[1], 1e-9);
        EXPECT_NEAR(c, p[3], 1e-9);
    }
}

TEST(Euler, MatrixTermsAreThoseOfTheRotation) {
    const double a = 0.3, b = -1.1, c = 2.2;
    const CMatrix r(a, b, c);
    EXPECT_NEAR(cos_cos(a, b), r.Element(0, 0), 1e-15);
    EXPECT_NEAR(sin_cos(a, b), r.Element(1, 0), 1e-15);
    EXPECT_NEAR(neg_sin(b), r.Element(2, 0), 1e-15);
    EXPECT_NEAR(euler_m12(a, b, c), r.Element(0, 1), 1e-15);
    EXPECT_NEAR(euler_m22(a, b, c), r.Element(1, 1), 1e-15);
    EXPECT_NEAR(cos_sin(b, c), r.Element(2, 1), 1e-15);
    EXPECT_NEAR(euler_m13(a, b, c), r.Element(0, 2), 1e-15);
    EXPECT_NEAR(euler_m23(a, b, c), r.Element(1, 2), 1e-15);
    EXPECT_NEAR(cos_cos(b, c), r.Element(2, 2), 1e-15);
}

TEST(Euler, PolesAndTheFallbackAxis) {
    ScopedRealVector p(1, 6), q(1, 6);
    ScopedRealMatrix m(1, 4, 1, 4);
    // Ry(+-pi/2) combined with a turn c: a is 0 and the frame is reproduced.
    for (double b : {M_PI / 2, -M_PI / 2}) {
        p[1] = 0.0;
        p[2] = b;
        p[3] = 0.4;
        p[4] = p[5] = p[6] = 0.0;
        euler_to_matrix(p, m);
        matrix_to_euler(m, q);
        EXPECT_EQ(q[1], 0.0);
        EXPECT_DOUBLE_EQ(q[2], b);
        EXPECT_NEAR(q[3], 0.4, 1e-12);
        const CMatrix r(0.0, b, 0.4);
        const CVector x = r.GetColumn(0), z = r.GetColumn(2);
        double a = 1, bb = 0, c = 0;
        columns_to_euler(x.X(), x.Y(), x.Z(), z.X(), z.Y(), z.Z(), a, bb, c);
        EXPECT_EQ(a, 0.0);
        EXPECT_DOUBLE_EQ(bb, b);
        EXPECT_NEAR(c, 0.4, 1e-12);
    }
    // E along D: no x axis from E; the first fallback rule gives (0, -1, 0).
    double a = 0, b = 0, c = 0, len = 1;
    directions_to_euler(0, 0, 1, 0, 0, 5, a, b, c, len);
    EXPECT_EQ(len, 0.0);
    const CMatrix r(a, b, c);
    EXPECT_NEAR(r.Element(0, 0), 0.0, 1e-15);
    EXPECT_NEAR(r.Element(1, 0), -1.0, 1e-15);
    EXPECT_NEAR(r.Element(2, 2), 1.0, 1e-15);
    // Every fallback axis is perpendicular to D.
    const double ds[][3] = {{1, 0, 0}, {0, 1, 0}, {0.6, 0.8, 0}, {0.6, 0, 0.8}, {0.48, 0.6, 0.64}};
    for (const auto& d : ds) {
        directions_to_euler(d[0], d[1], d[2], 2 * d[0], 2 * d[1], 2 * d[2], a, b, c, len);
        const CMatrix f(a, b, c);
        EXPECT_NEAR(f.Element(0, 2), d[0], 1e-12);
        EXPECT_NEAR(f.Element(1, 2), d[1], 1e-12);
        EXPECT_NEAR(f.Element(2, 2), d[2], 1e-12);
    }
}

} // namespace
