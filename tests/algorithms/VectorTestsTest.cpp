// The vector tests at and around their 1e-10 tolerance, and the angle between vectors.
#include "algorithms/VectorTests.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the vector predicates, the three-point arc test and the angle function on hand-picked
// inputs. Each table row runs one pair through the parallel, perpendicular and same-direction
// tests, because the answers are independent: a pair can be both perpendicular and in the same
// direction when its dot product is tiny but positive.
constexpr double kPi = 3.141592653589793;

TEST(VectorTests, Table) {
    struct Case {
        CVector a, b;
        int parallel, perpendicular, sameDirection;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 0}, 0, 0, 0}, // a zero vector is nothing
        {{0, 0, 0}, {0, 0, 0}, 0, 0, 0},
        {{1, 0, 0}, {-2, 0, 0}, 1, 0, 0},
        {{1, 2, 3}, {2, 4, 6}, 1, 0, 1},
        {{1, 0, 0}, {1, 5, 0}, 0, 0, 1}, // any acute angle is the same direction
        {{1, 0, 0}, {0, 3, 0}, 0, 1, 0},
        {{1, 0, 0}, {-1, 3, 0}, 0, 0, 0},
        {{1, 0, 0}, {1, 0.9e-10, 0}, 1, 0, 1}, // the cross product within the tolerance
        {{1, 0, 0}, {1, 1.1e-10, 0}, 0, 0, 1},
        {{0.5e-10, 0, 0}, {1, 0, 0}, 0, 0, 0}, // below the tolerance: zero
        {{1, 0, 0}, {0.9e-10, 1, 0}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.a.X() << "," << c.a.Y() << "," << c.a.Z() << ") ("
                                        << c.b.X() << "," << c.b.Y() << "," << c.b.Z() << ")");
        EXPECT_EQ(VectorsParallel(c.a, c.b), c.parallel);
        EXPECT_EQ(VectorsPerpendicular(c.a, c.b), c.perpendicular);
        EXPECT_EQ(VectorsSameDirection(c.a, c.b), c.sameDirection);
    }
    // The first vector is about 1.4e-10 long yet counts as zero, so the tolerance applies to each
    // component and not to the length. The second shows that a component of exactly 1e-10 is
    // already non-zero.
    EXPECT_EQ(IsZeroVector(CVector(0.99e-10, -0.99e-10, 0)), 1);
    EXPECT_EQ(IsZeroVector(CVector(0, 0, -1e-10)), 0);
}

TEST(VectorTests, ArcThroughPointsNeedsThreeNonCollinearPoints) {
    EXPECT_EQ(ArcThroughPointsOk(CPosition(0, 0, 0), CPosition(1, 1, 0), CPosition(2, 0, 0)), 1);
    EXPECT_EQ(ArcThroughPointsOk(CPosition(0, 0, 0), CPosition(1, 1, 1), CPosition(3, 3, 3)), 0);
    // Two coincident points leave no unique circle, so this fails like the collinear case.
    EXPECT_EQ(ArcThroughPointsOk(CPosition(1, 2, 3), CPosition(1, 2, 3), CPosition(5, 0, 0)), 0);
}

TEST(VectorTests, AngleBetweenVectors) {
    // Opposite and identical vectors must give exactly pi and 0, with no rounding allowance, and a
    // zero vector gives 0.
    EXPECT_EQ(AngleBetweenVectors(CVector(1, 0, 0), CVector(-3, 0, 0)), kPi);
    EXPECT_EQ(AngleBetweenVectors(CVector(0.3, -2, 7), CVector(0.3, -2, 7)), 0.0);
    EXPECT_EQ(AngleBetweenVectors(CVector(0, 0, 0), CVector(1, 0, 0)), 0.0);
    EXPECT_NEAR(AngleBetweenVectors(CVector(1, 0, 0), CVector(1, 1, 0)), kPi / 4, 1e-15);
    EXPECT_NEAR(AngleBetweenVectors(CVector(1, 0, 0), CVector(-1, 1, 0)), 3 * kPi / 4, 1e-15);
    EXPECT_NEAR(AngleBetweenVectors(CVector(0, 2, 0), CVector(0, 0, 5)), kPi / 2, 1e-15);
}

} // namespace
