// The NURBS records: sizes of new records, copies that own their arrays, freeing twice, adopted
// knot vectors, and degrees or counts that no array can have.
#include "geometry/NurbsData.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(NurbsCurveRecord, NewCopyFree) {
    NurbsCurveData* rec = nurbs_curve_new(1, 3);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->degree, 1);
    EXPECT_EQ(rec->count, 3);
    EXPECT_EQ(rec->t0, 0.0);
    EXPECT_EQ(rec->t1, 1.0);
    EXPECT_EQ(rec->rational, 0);
    // Five knots, three points and weights, two basis values: all writable (the sanitizers check).
    for (int i = 0; i < 5; ++i)
        rec->knots[i] = i < 2 ? 0.0 : (i < 3 ? 1.0 : 2.0);
    for (int i = 0; i < 3; ++i) {
        rec->x[i] = i;
        rec->y[i] = 2.0 * i;
        rec->z[i] = 3.0 * i;
        rec->w[i] = 1.0;
    }
    rec->basis[0] = rec->basis[1] = 0.0;
    rec->prop1 = 7;
    rec->rational = 1;
    rec->t1 = 2.0;

    NurbsCurveData copy;
    ASSERT_EQ(nurbs_curve_copy(rec, &copy), 1);
    EXPECT_EQ(copy.prop1, 7);
    EXPECT_EQ(copy.rational, 1);
    EXPECT_EQ(copy.t1, 2.0);
    EXPECT_NE(copy.x, rec->x);
    EXPECT_EQ(copy.knots[4], 2.0);
    copy.x[2] = 99.0;
    EXPECT_EQ(rec->x[2], 2.0);
    // Copying again over a record with arrays replaces them.
    ASSERT_EQ(nurbs_curve_copy(rec, &copy), 1);
    EXPECT_EQ(copy.x[2], 2.0);
    EXPECT_EQ(nurbs_curve_copy(&copy, &copy), 1);

    nurbs_curve_free(&copy);
    nurbs_curve_free(&copy);
    EXPECT_EQ(copy.knots, nullptr);
    EXPECT_EQ(copy.degree, 1);
    EXPECT_EQ(copy.count, 3);
    // A freed record has nothing to copy from; it can be allocated again.
    NurbsCurveData other;
    EXPECT_EQ(nurbs_curve_copy(&copy, &other), 0);
    EXPECT_EQ(nurbs_curve_alloc(&copy, nullptr), 1);
    nurbs_curve_free(&copy);
    nurbs_curve_delete(rec);
    nurbs_curve_free(nullptr);
}

TEST(NurbsCurveRecord, InitAdoptAndRefuse) {
    NurbsCurveData rec;
    rec.degree = 9;
    rec.prop4 = 3;
    nurbs_curve_init(&rec);
    EXPECT_EQ(rec.degree, 0);
    EXPECT_EQ(rec.prop4, 0);
    EXPECT_EQ(rec.t1, 1.0);
    EXPECT_EQ(rec.knots, nullptr);

    rec.degree = 2;
    rec.count = 4;
    double* knots = new double[7];
    ASSERT_EQ(nurbs_curve_alloc(&rec, knots), 1);
    EXPECT_EQ(rec.knots, knots);
    // Allocating again keeps a knot vector that is adopted a second time.
    ASSERT_EQ(nurbs_curve_alloc(&rec, rec.knots), 1);
    EXPECT_EQ(rec.knots, knots);
    nurbs_curve_free(&rec);

    struct Case {
        int degree, count;
    };
    const Case bad[] = {{-1, 3}, {2, -1}, {INT_MAX, 1}, {1, INT_MAX}};
    for (const Case& k : bad)
        EXPECT_EQ(nurbs_curve_new(k.degree, k.count), nullptr) << k.degree << " " << k.count;
}

TEST(NurbsSurfaceRecord, SizesAndCopies) {
    NurbsSurfaceData* rec = nurbs_surface_new(3, 5, 2, 4);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->x.Rows(), 5);
    EXPECT_EQ(rec->w.Cols(), 4);
    EXPECT_EQ(rec->u1, 1.0);
    EXPECT_EQ(rec->vflag, 0);
    for (int i = 0; i < 9; ++i)
        rec->uknots[i] = i;
    for (int i = 0; i < 7; ++i)
        rec->vknots[i] = -i;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) {
            rec->x[i][j] = i;
            rec->y[i][j] = j;
            rec->z[i][j] = i * j;
            rec->w[i][j] = 1.0;
        }
    rec->ubasis[3] = rec->vbasis[2] = 0.0;
    rec->vflag = 5;

    NurbsSurfaceData copy;
    ASSERT_EQ(nurbs_surface_copy(rec, &copy), 1);
    EXPECT_EQ(copy.vflag, 5);
    EXPECT_EQ(copy.uknots[8], 8.0);
    EXPECT_EQ(copy.vknots[6], -6.0);
    EXPECT_EQ(copy.z[4][3], 12.0);
    copy.z[4][3] = 0.0;
    EXPECT_EQ(rec->z[4][3], 12.0);
    nurbs_surface_free(&copy);
    nurbs_surface_free(&copy);
    EXPECT_EQ(copy.ucount, 5);
    EXPECT_FALSE(copy.x);
    nurbs_surface_delete(rec);

    EXPECT_EQ(nurbs_surface_new(-1, 5, 2, 4), nullptr);
    EXPECT_EQ(nurbs_surface_new(1, 5, 2, INT_MAX), nullptr);
}

} // namespace
