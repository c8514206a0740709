// The 2-D homogeneous vector routines, their fatal error report, and the clipper's counted
// diagnostics.
#include "FACETTER/CLIP/GmVec2.h"
#include "FACETTER/CLIP/ClipErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

TEST(GmVec2, DifferenceOfPointsIsAVectorWithItsPlainLength) {
    const GmVec2 a{4.0, 5.0, 1.0}, b{1.0, 1.0, 1.0};
    GmVec2 d;
    // The w parts cancel, 1 - 1 = 0, which makes the difference (3, 4, 0) a vector; its length is
    // then taken from x and y with no division by w.
    EXPECT_EQ(vv_sub2(&a, &b, &d), &d);
    EXPECT_EQ(d.w, 0.0);
    EXPECT_DOUBLE_EQ(v_len2(&d), 5.0);

    // A weighted point's length is that of the point it stands for.
    const GmVec2 weighted{6.0, 8.0, 2.0};
    EXPECT_DOUBLE_EQ(v_len2(&weighted), 5.0);

    // Scaling leaves w alone, so 2 * (4, 5, 1) is (8, 10, 1), while adding sums w too: (5, 6, 2)
    // stands for the midpoint (2.5, 3).
    GmVec2 s, sum, copy;
    sv_mul2(2.0, &a, &s);
    EXPECT_EQ(s.x, 8.0);
    EXPECT_EQ(s.y, 10.0);
    EXPECT_EQ(s.w, 1.0);
    vv_add2(&a, &b, &sum);
    EXPECT_EQ(sum.x, 5.0);
    EXPECT_EQ(sum.w, 2.0);
    v_cpy2(&weighted, &copy);
    EXPECT_EQ(copy.x, 6.0);
    EXPECT_EQ(copy.w, 2.0);
}

TEST(GmVec2, WithoutDestinationAllocatesAndRecordsTheResult) {
    const GmVec2 a{1.0, 2.0, 1.0};
    // With a null destination the result is heap memory that the caller owns and releases with
    // std::free.
    GmVec2* v = v_cpy2(&a, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v, gm_last_result());
    EXPECT_EQ(v->y, 2.0);
    std::free(v);
}

TEST(GmVec2DeathTest, GraphmatErrorPrintsByCodeAndEndsWithStatusOne) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {0, "Graphmat-error : Division by zero in function : f0\n"},
        {1, "Graphmat-error : Memory allocation failure in function : f1\n"},
        {2, "Graphmat-error : Matrix is singular in function : f2\n"},
        {7, "Graphmat-error : Undefined error in function : f7\n"},
    };
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. The
    // text is matched against the child's stderr; code 7 exercises the fallback message.
    for (const Case& c : cases) {
        const std::string name = "f" + std::to_string(c.code);
        EXPECT_EXIT(graphmat_error(c.code, name.c_str()), ::testing::ExitedWithCode(1), c.text) << c.code;
    }
}

TEST(ClipErrors, PrintAndCountEachFamilyApart) {
    // The counters are running totals that other tests may have raised, so increases are compared.
    const int clipBefore = clip_error_count(), nclipBefore = nclip_error_count();
    ::testing::internal::CaptureStderr();
    clip_error("This should not happen! %s, %d\n", "FACETTER\\CLIP\\POLY", 344);
    nclip_error("This should not happen! %s %d\n", "FACETTER\\CLIP\\NCLIP", 186);
    const std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(text, "This should not happen! FACETTER\\CLIP\\POLY, 344\n"
                    "This should not happen! FACETTER\\CLIP\\NCLIP 186\n");
    EXPECT_EQ(clip_error_count(), clipBefore + 1);
    EXPECT_EQ(nclip_error_count(), nclipBefore + 1);
}

} // namespace
