// Points, vectors, matrices and transforms: the documented cases, and the transform algebra as
// properties over random transforms (composition order, inverse, rotations).
#include "foundation/Matrix.h"
#include "foundation/Position.h"
#include "foundation/Transf.h"
#include "foundation/Vector.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Checks the vector, matrix and transform arithmetic first against values worked out by hand, then
// against algebraic identities on seeded random input. The ExpectNear overloads compare component
// by component, and a tolerance of 0 turns them into an exact comparison. RandomTransf supplies
// the operands of the composition and inverse test, while the axis-angle test draws its own
// matrices. The storage tests write through a storing CArchive and load its bytes into fresh
// objects.
void ExpectNear(const CPosition& a, const CPosition& b, double tol = 1e-12) {
    EXPECT_NEAR(a.X(), b.X(), tol);
    EXPECT_NEAR(a.Y(), b.Y(), tol);
    EXPECT_NEAR(a.Z(), b.Z(), tol);
}

void ExpectNear(const CVector& a, const CVector& b, double tol = 1e-12) {
    EXPECT_NEAR(a.X(), b.X(), tol);
    EXPECT_NEAR(a.Y(), b.Y(), tol);
    EXPECT_NEAR(a.Z(), b.Z(), tol);
}

TEST(Vectors, DefaultsAndBasicOperations) {
    CPosition p;
    EXPECT_EQ(p.X(), 0.0);
    EXPECT_EQ(p.Z(), 0.0);
    CUnitVector u;
    ExpectNear(u, CVector(1, 0, 0), 0);
    // The input has length 5, so the constructor must divide by it: 3/5 = 0.6 and 4/5 = 0.8.
    ExpectNear(CUnitVector(3, 0, 4), CVector(0.6, 0, 0.8));
    ExpectNear(CVector::CrossProduct(CVector(1, 0, 0), CVector(0, 1, 0)), CVector(0, 0, 1), 0);
    EXPECT_EQ(CVector(3, 4, 12).Length(), 13.0);
    // A zero vector has no direction; the constructor lets the division yield NaN instead of
    // falling back to the default x axis.
    EXPECT_TRUE(std::isnan(CUnitVector(0, 0, 0).X()));
    ExpectNear(CPosition(4, 5, 6) - CPosition(1, 1, 1), CVector(3, 4, 5), 0);
    EXPECT_EQ((CVector(2, 4, 8) / 2.0).Z(), 4.0);
}

TEST(Vectors, TransformWithoutRotationScalesAndTranslates) {
    CTransf t(CMatrix(5.0), CVector(1, 0, 0), 2.0, 0);  // the matrix is ignored with flag 0
    // Scale comes before translation: 2 * (1, 1, 1) + (1, 0, 0) = (3, 2, 2). Translating first
    // would give (4, 2, 2).
    ExpectNear(t * CPosition(1, 1, 1), CPosition(3, 2, 2), 0);
    // A vector is a direction with length, so it takes the scale but not the translation.
    ExpectNear(t * CVector(1, 1, 1), CVector(2, 2, 2), 0);
}

TEST(Matrices, EulerAxisAndLeftMultiplication) {
    // The axis has length 2 on purpose: the rotation must depend on its direction alone.
    CTransf r = CTransf::Rotation(M_PI / 2, CVector(0, 0, 2));
    ExpectNear(r * CPosition(1, 0, 0), CPosition(0, 1, 0));
    // Rz(a) from three angles agrees with the axis form.
    CMatrix rz(0.3, 0.0, 0.0), rz2 = CMatrix::RotationAboutAxis(0.3, CVector(0, 0, 1));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(rz.Element(i, j), rz2.Element(i, j), 1e-15);
    // The compound product puts the new factor on the left, so m becomes rx * rz and rz acts
    // first. Matrix products do not commute, so swapping the factors would fail the comparison
    // below.
    CMatrix m = rz;
    CMatrix rx(0.0, 0.0, 0.7);
    m *= rx;
    CMatrix expected = rx * rz;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m.Element(i, j), expected.Element(i, j));
    CMatrix id;
    id *= rx;
    EXPECT_EQ(id.Element(1, 2), rx.Element(1, 2));
}

TEST(Transforms, DocumentedCases) {
    CTransf identity;
    ExpectNear(identity * CPosition(1, 2, 3), CPosition(1, 2, 3), 0);
    CTransf inv = identity.Inverse();
    EXPECT_EQ(inv.HasRotation(), 0);
    EXPECT_EQ(inv.GetScale(), 1.0);
    CTransf t(CMatrix(), CVector(1, 2, 3), 2.0, 0);
    // The inverse undoes the translation before the scale: ((3, 4, 5) - (1, 2, 3)) / 2 = (1, 1,
    // 1).
    ExpectNear(t.Inverse() * CPosition(3, 4, 5), CPosition(1, 1, 1), 0);

    // Three rows of four: the fourth entry of each row, at indices 3, 7 and 11, is the
    // translation.
    double m34[12] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7};
    EXPECT_EQ(CTransf(m34).HasRotation(), 0);
    ExpectNear(CTransf(m34).GetTranslation(), CVector(5, 6, 7), 0);
    // Index 5 is the middle diagonal entry. A departure of 1e-7 from 1 must already count as a
    // rotation, so the identity check has to be tighter than that.
    m34[5] = 0.9999999;
    EXPECT_EQ(CTransf(m34).HasRotation(), 1);
    EXPECT_TRUE(CTransf(m34).HasTranslation());
    EXPECT_FALSE(CTransf().HasTranslation());
}

// Random transforms of every flag combination; a flag-0 transform keeps the identity matrix, as all
// the constructors that clear the flag leave it.
CTransf RandomTransf(std::mt19937& rng, bool rotate) {
    std::uniform_real_distribution<double> u(-3, 3);
    // C++ leaves the order of these argument draws open, so the seed need not give the same
    // components with another compiler. The properties must hold for whichever values come out.
    CVector t(u(rng), u(rng), u(rng));
    // The lower bound of 0.2 keeps the scale away from 0, where no inverse exists.
    double s = std::uniform_real_distribution<double>(0.2, 4)(rng);
    if (!rotate)
        return CTransf(CMatrix(), t, s, 0);
    CMatrix r = CMatrix::RotationAboutAxis(u(rng), CVector(u(rng), u(rng), u(rng)));
    return CTransf(r, t, s, 1);
}

TEST(Transforms, CompositionOrderAndInverseAsProperties) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int trial = 0; trial < 200; ++trial) {
        // The two low bits of trial run through the four flag pairs: 0 rotates neither, 1 only a,
        // 2 only b, 3 both. The 200 trials give each pair 50 times.
        CTransf a = RandomTransf(rng, trial & 1), b = RandomTransf(rng, trial & 2);
        CPosition p(u(rng), u(rng), u(rng));
        CVector v(u(rng), u(rng), u(rng));
        CTransf ab = a;
        ab *= b;  // a first, then b
        ExpectNear(ab * p, b * (a * p), 1e-9);
        ExpectNear(ab * v, b * (a * v), 1e-9);
        ExpectNear((a * b) * p, a * (b * p), 1e-9);  // b first, then a
        EXPECT_EQ((a * b).HasRotation(), (a.HasRotation() || b.HasRotation()) ? 1 : 0);
        ExpectNear(a.Inverse() * (a * p), p, 1e-9);
        ExpectNear(a * (a.Inverse() * p), p, 1e-9);
        EXPECT_EQ(a.Inverse().HasRotation(), a.HasRotation());
    }
}

TEST(Transforms, AxisAngleMatricesAreRotations) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> u(-5, 5);
    for (int trial = 0; trial < 100; ++trial) {
        CVector axis(u(rng), u(rng), u(rng));
        CMatrix r = CMatrix::RotationAboutAxis(u(rng), axis);
        CMatrix rtr = r.Transpose() * r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(rtr.Element(i, j), i == j ? 1.0 : 0.0, 1e-14);
        // The triple product of the columns is the determinant. The orthogonality check above
        // would also accept a reflection, whose determinant is -1.
        double det = CVector::DotProduct(r.GetColumn(0), CVector::CrossProduct(r.GetColumn(1), r.GetColumn(2)));
        EXPECT_NEAR(det, 1.0, 1e-14);
        ExpectNear(r.RotateVector(axis), axis, 1e-12);  // the axis stays put
    }
}

TEST(Transforms, StoredLayoutAndRoundTrip) {
    // A z of 1e-300 is far below the range of a float, so it survives only if the full double is
    // stored.
    CTransf t(CMatrix(0.1, 0.2, 0.3), CVector(1.5, -2.5, 1e-300), 3.25, 1);
    CArchive ar(CArchive::store);
    t.Serialize(ar);
    // Nine doubles of matrix, three of translation, one of scale and a 4-byte flag. The assertion
    // stops the test before the tail is read from a buffer of another size.
    ASSERT_EQ(ar.Bytes().size(), 72u + 24u + 8u + 4u);
    // the scale, then the flag as a 32-bit word
    const uint8_t* tail = ar.Bytes().data() + 96;
    double s;
    std::memcpy(&s, tail, 8);
    EXPECT_EQ(s, 3.25);
    // The low byte comes first, so a flag of 1 is one byte of 1 followed by three zeros.
    EXPECT_EQ(tail[8], 1);
    EXPECT_EQ(tail[9] | tail[10] | tail[11], 0);
    CArchive in(CArchive::load, ar.Bytes());
    CTransf back;
    back.Serialize(in);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(back.GetMatrix().Element(i, j), t.GetMatrix().Element(i, j));
    EXPECT_EQ(back.GetTranslation().Z(), 1e-300);
    EXPECT_EQ(back.GetScale(), 3.25);
    EXPECT_EQ(back.HasRotation(), 1);
}

TEST(Vectors, StoredUnitVectorIsNotRenormalised) {
    CVector v(3, 4, 0);
    CArchive ar(CArchive::store);
    v.Serialize(ar);
    CPosition(1, 2, 3).Serialize(ar);
    EXPECT_EQ(ar.Bytes().size(), 48u);
    CArchive in(CArchive::load, ar.Bytes());
    CUnitVector u;
    // The bytes came from a plain vector of length 5. Loading must keep 3 and 4 as stored, not
    // turn them into 0.6 and 0.8.
    u.Serialize(in);
    EXPECT_EQ(u.X(), 3.0);
    EXPECT_EQ(u.Y(), 4.0);
    CPosition p;
    // Reading the position next also shows that the unit vector consumed exactly its own 24 bytes.
    p.Serialize(in);
    EXPECT_EQ(p.Z(), 3.0);
}

} // namespace
