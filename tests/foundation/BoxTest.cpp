// Intervals and boxes: ordering of the bounds and the union that has no neutral element.
#include "foundation/Box.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

namespace {

TEST(Intervals, BoundsAndUnion) {
    struct Case {
        CInterval a, b;
        double lo, hi;
    };
    const Case cases[] = {
        {CInterval(0, 1), CInterval(0.5, 2), 0, 2},
        {CInterval(0, 1), CInterval(0.2, 0.8), 0, 1},
        {CInterval(), CInterval(5, 6), 1, 6},  // the empty default is no neutral element
        {CInterval(3, 1), CInterval(1, 3), 1, 3},
    };
    for (const Case& c : cases) {
        CInterval r = c.a;
        r |= c.b;
        EXPECT_EQ(r.lo, c.lo);
        EXPECT_EQ(r.hi, c.hi);
    }
    CInterval e;
    EXPECT_GT(e.lo, e.hi);
}

TEST(Boxes, CornersInAnyOrderAndNoStoredBytes) {
    CBox b(CPosition(1, 5, 0), CPosition(4, 2, 0));
    EXPECT_EQ(b.GetMin().Y(), 2.0);
    EXPECT_EQ(b.GetMax().X(), 4.0);
    CBox c;
    c.SetExtents(b);
    c |= CBox(CPosition(-1, 0, 0), CPosition(0, 0, 9));
    EXPECT_EQ(c.GetMin().X(), -1.0);
    EXPECT_EQ(c.GetMax().Z(), 9.0);
    CArchive ar(CArchive::store);
    b.Serialize(ar);
    EXPECT_TRUE(ar.Bytes().empty());
}

} // namespace
