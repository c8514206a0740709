// The point cloud: capacity and growth, indices, arrangement, planarity and projection, drawing
// (pixels), boxes, picking against a brute-force distance, and the stored layout with golden bytes,
// round trips and hostile input.
#include "foundation/Box.h"
#include "foundation/EntityNames.h"
#include "foundation/GraphicsDevice.h"
#include "foundation/Palette.h"
#include "foundation/PntCloud.h"

#include "support/ArchiveBytes.h"
#include "support/QtTestApp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using varlix_test::Hex;
using varlix_test::LoadBytes;
using varlix_test::StoreBytes;

namespace {

// A device whose screen coordinates are the world's x and -y, drawing into a 64 x 64 bitmap.
struct Screen {
    // The device reads these members after the constructor has run: the Boxes test changes scale
    // later and gets doubled coordinates. They therefore have to live as long as dev, and
    // declaring them before it means they are destroyed after it.
    CPosition pivot;
    CMatrix rotation;
    CPoint offset{0, 0};
    double scale = 1.0, symbol = 1.0;
    CGraphicsDevice dev;
    Screen() {
        dev.CreateDevice();
        dev.ResizeBitmap(0, 64, 64);
        dev.SetViewParameters(pivot, rotation, offset, scale, symbol);
        dev.SetMode(CGraphicsDevice::kOffscreenMode);
    }
    const QImage& Image() const { return *dev.GetOffscreenContext()->Image(); }
    // Masking off the alpha byte makes a black pixel compare as 0 and pure green as 0x00FF00.
    QRgb At(int x, int y) const { return Image().pixel(x, y) & 0xFFFFFF; }
    // Counts the pixels that are not black over the whole bitmap, so a test can also notice
    // drawing in places it does not probe.
    int LitCount() const {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                n += At(x, y) != 0;
        return n;
    }
};

// A cloud of points given in screen coordinates of Screen, all active.
void AddScreenPoint(CPntCloud& c, double x, double y, int flag = 1) { c.AddPoint(x, -y, 0.0, flag, 0); }

TEST(PntCloudStorage, GrowsByFiftyAndForgetsTheArrangement) {
    CPntCloud c;
    EXPECT_EQ(c.GetType(), 150);
    EXPECT_EQ(c.GetCategory(), 0);
    EXPECT_EQ(c.GetCapacity(), 0);
    // The planar flag is set while the cloud is empty, so that the zero structure flags below show
    // that adding points clears it.
    c.SetPlanarFlag(1);
    for (int i = 0; i < 51; ++i)
        ASSERT_TRUE(c.AddPoint(i, 0, 0, 1, 0));
    // Point 51 no longer fits in 50 places and takes the capacity to 100; point 101 takes it to
    // 150 in the same way.
    EXPECT_EQ(c.GetCapacity(), 100);
    EXPECT_EQ(c.GetCount(), 51);
    EXPECT_EQ(c.GetStructureFlags(), 0);
    for (int i = 51; i < 101; ++i)
        c.AddPoint(i, 0, 0, 1, 0);
    EXPECT_EQ(c.GetCapacity(), 150);
    // Trimming brings the capacity down to the count, and the last point must survive it.
    EXPECT_TRUE(c.FreeExtra());
    EXPECT_EQ(c.GetCapacity(), 101);
    double x, y, z;
    int flag;
    ASSERT_TRUE(c.GetPoint(100, x, y, z, flag));
    EXPECT_EQ(x, 100.0);
    c.FreeArrays();
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.GetCapacity(), 0);
    // With no arrays left there is nothing to trim, which is reported as false.
    EXPECT_FALSE(c.FreeExtra());
}

TEST(PntCloudStorage, IndicesOutsideTheCloudAreRefused) {
    CPntCloud c(10, 0, 0);
    for (int i = 0; i < 3; ++i)
        c.SetPoint(i, i, 0, 0, 1, 0);
    struct Case {
        int index;
        bool ok;
        int writtenAt;  // where the point lands
    };
    // The cases share one cloud and depend on their order. An index within the capacity but past
    // the count appends: with three points, 7 lands at 3. Index 1 overwrites, and 9 then lands at
    // 4. Index 10 equals the capacity and is refused.
    const Case cases[] = {{7, true, 3}, {1, true, 1}, {9, true, 4}, {10, false, -1}, {-1, false, -1},
                          {INT_MIN, false, -1}};
    for (const Case& k : cases) {
        const int before = c.GetCount();
        EXPECT_EQ(c.SetPoint(k.index, 50.0 + k.index, 0, 0, 1, 0), k.ok) << k.index;
        // A refused write must not change the count, and there is no landing place to read back.
        if (!k.ok) {
            EXPECT_EQ(c.GetCount(), before);
            continue;
        }
        double x, y, z;
        int flag;
        ASSERT_TRUE(c.GetPoint(k.writtenAt, x, y, z, flag));
        EXPECT_EQ(x, 50.0 + k.index);
    }
    double x, y, z;
    int flag;
    EXPECT_FALSE(c.GetPoint(-1, x, y, z, flag));
    // Reading is limited by the count, not the capacity: index 5 is refused here although ten
    // places exist.
    EXPECT_FALSE(c.GetPoint(c.GetCount(), x, y, z, flag));
}

TEST(PntCloudStorage, ConstructorArrangements) {
    struct Case {
        int capacity, rows, cols;
        int structure, storedRows, storedCols, capacityAfter;
        bool table;
    };
    // Positive rows alone select ROWS, and positive rows and columns select GRID. A negative row
    // count is stored as 0 and selects nothing, while its column count is kept.
    const Case cases[] = {
        {10, 0, 0, 0, 0, 0, 10, false},
        {10, 3, 0, CPntCloud::ROWS, 3, 0, 10, true},
        {10, 3, 4, CPntCloud::GRID, 3, 4, 10, true},
        {0, 3, 4, CPntCloud::GRID, 3, 4, 0, false},
        {10, -2, 5, 0, 0, 5, 10, false},
    };
    for (const Case& k : cases) {
        CPntCloud c(k.capacity, k.rows, k.cols);
        EXPECT_EQ(c.GetStructureFlags(), k.structure);
        EXPECT_EQ(c.GetRows(), k.storedRows);
        EXPECT_EQ(c.GetCols(), k.storedCols);
        EXPECT_EQ(c.GetCapacity(), k.capacityAfter);
        // The row table needs both rows and capacity. A grid gets one too, but a capacity of 0
        // leaves it out even with three rows.
        EXPECT_EQ(c.GetRowStarts() != nullptr, k.table);
    }
}

TEST(PntCloudArrangement, GridAndRowsFlags) {
    CPntCloud c;
    for (int i = 0; i < 12; ++i)
        c.AddPoint(i, 0, 0, 1, 0);
    c.SetGrid(3, 4);
    EXPECT_EQ(c.GetStructureFlags(), CPntCloud::GRID);
    // ROWS and GRID exclude each other: setting one removes the other, and choosing rows also
    // clears the column count.
    c.SetRowsFlag(1);
    EXPECT_EQ(c.GetStructureFlags(), CPntCloud::ROWS);
    EXPECT_EQ(c.GetCols(), 0);
    c.SetGridFlag(1);
    EXPECT_EQ(c.GetStructureFlags(), CPntCloud::GRID);
    // The thirteenth point no longer fits 3 x 4, so the SetGrid below is refused and resets rows
    // and columns to 0. Planarity is set in between to show that the refusal leaves it alone.
    c.AddPoint(12, 0, 0, 1, 0);
    c.SetPlanarFlag(1);
    c.SetGrid(3, 4);
    EXPECT_EQ(c.GetStructureFlags(), CPntCloud::PLANAR | CPntCloud::PLANARITY_KNOWN);
    EXPECT_EQ(c.GetRows(), 0);
    EXPECT_EQ(c.GetCols(), 0);
}

TEST(PntCloudPlanarity, ToleranceThroughTheInversePlacement) {
    CPntCloud c;
    for (int i = 0; i < 5; ++i)
        c.AddPoint(i, i * i, 1e-9, 1, 0);
    // A height of 1e-9 is already too much. Moving the placement up by 1e-12 leaves 9.99e-10,
    // which passes, so the limit lies between these two.
    EXPECT_FALSE(c.IsPlanar());
    // A negative answer is remembered as well as a positive one.
    EXPECT_TRUE(c.GetStructureFlags() & CPntCloud::PLANARITY_KNOWN);
    // Clearing the flag also drops the remembered answer; without it the new placement would not
    // be looked at.
    c.SetPlanarFlag(0);
    c.GetPlacement() = CTransf::Translation(CVector(0, 0, 1e-12));
    EXPECT_TRUE(c.IsPlanar());
    c.AddPoint(0, 0, 5, 1, 0);  // forgets the planarity
    EXPECT_FALSE(c.IsPlanar());
}

TEST(PntCloudPlanarity, ProjectionIntoATiltedPlane) {
    CPntCloud c;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int i = 0; i < 20; ++i)
        c.AddPoint(u(rng), u(rng), u(rng), 1, 0);
    const CTransf old = CTransf::Translation(CVector(1, 1, 1));
    c.GetPlacement() = old;
    // Makes the second transform equal to the placement, which supplies the first factor, old, in
    // the expected product below.
    c.SyncTransf();
    const CTransf plane(0.4, -0.7, 0.2, CVector(3, -2, 5));
    c.ProjectOntoPlane(plane);
    EXPECT_EQ(c.GetStructureFlags() & (CPntCloud::PLANAR | CPntCloud::PLANARITY_KNOWN),
              CPntCloud::PLANAR | CPntCloud::PLANARITY_KNOWN);
    EXPECT_TRUE(c.IsPlanar());
    // In the plane's own coordinates the height above it is simply Z, so projected points must
    // have Z near 0 there.
    const CTransf toLocal = plane.Inverse();
    for (int i = 0; i < c.GetCount(); ++i)
        EXPECT_NEAR((toLocal * c.GetPosition(i)).Z(), 0.0, 1e-12);
    // The plane itself becomes the new placement.
    EXPECT_EQ(c.GetPlacement().GetTranslation().X(), 3.0);
    // second transform := second transform x placement^-1 x plane.
    const CTransf expected = old * old.Inverse() * plane;
    // The transforms are compared through their effect on a point away from the origin, so
    // rotation and translation both count.
    const CPosition probe(1, 2, 3);
    EXPECT_NEAR((c.GetSecondTransf() * probe).Y(), (expected * probe).Y(), 1e-12);
}

TEST(PntCloudGeometry, TransformAndScale) {
    CPntCloud c;
    c.AddPoint(1, 0, 0, 1, 0);
    c.SetProbeRadius(0.5);
    // The right-hand factor acts first: (1, 0, 0) moves to (2, 0, 0) and then turns to (0, 2, 0).
    // The placement's origin goes through (1, 0, 0) to (0, 1, 0).
    const CTransf t = CTransf::Rotation(M_PI / 2, CVector(0, 0, 1)) * CTransf::Translation(CVector(1, 0, 0));
    c.Transform(t);
    EXPECT_NEAR(c.GetPosition(0).Y(), 2.0, 1e-12);
    EXPECT_NEAR(c.GetPlacement().GetTranslation().Y(), 1.0, 1e-12);
    // The points and the placement follow the transform, while the second transform gains no
    // rotation from it.
    EXPECT_EQ(c.GetSecondTransf().HasRotation(), 0);
    // Scaling multiplies the points, the placement's translation and the probe radius alike: 2 *
    // 25.4 = 50.8.
    c.Scale(25.4);
    EXPECT_NEAR(c.GetPosition(0).Y(), 50.8, 1e-12);
    EXPECT_NEAR(c.GetPlacement().GetTranslation().Y(), 25.4, 1e-12);
    EXPECT_EQ(c.GetProbeRadius(), 0.5 * 25.4);
}

TEST(PntCloudDisplay, HiddenCloudDrawsAndPicksNothingButKeepsItsWorldBox) {
    Screen s;
    CPntCloud c;
    AddScreenPoint(c, 10, 10);
    c.SetVisible(0);
    CBox box;
    // Having nothing to draw counts as success, so true does not mean that pixels were set.
    EXPECT_TRUE(c.Draw(&s.dev));
    EXPECT_TRUE(c.DrawLabel(&s.dev));
    // The click is exactly on the point, so only the hidden state can make it miss.
    EXPECT_FALSE(c.HitTest(&s.dev, 10, 10));
    EXPECT_FALSE(c.GetScreenBox(&s.dev, box));
    EXPECT_TRUE(c.GetWorldBox(box));
    EXPECT_EQ(s.LitCount(), 0);
    CPntCloud empty;
    EXPECT_TRUE(empty.Draw(&s.dev));
    // A world box needs at least one point; visibility plays no part in it.
    EXPECT_FALSE(empty.GetWorldBox(box));
}

TEST(PntCloudDisplay, DotsAndMarksAtTheActivePoints) {
    Screen dots, crosses, expected;
    CPntCloud c;
    c.SetColorIndex(PAL_GREEN);
    AddScreenPoint(c, 10.5, 20.9);
    AddScreenPoint(c, 30, 40, 0);  // inactive
    AddScreenPoint(c, 50, 5);
    EXPECT_TRUE(c.Draw(&dots.dev));
    // Screen coordinates are cut off, not rounded: (10.5, 20.9) lights pixel (10, 20).
    EXPECT_EQ(dots.At(10, 20), 0x00FF00u);
    EXPECT_EQ(dots.At(50, 5), 0x00FF00u);
    EXPECT_EQ(dots.LitCount(), 2);

    c.SetDisplayMode(CPntCloud::DISPLAY_CROSS);
    c.Draw(&crosses.dev);
    // The reference is drawn on a separate screen with the device's own cross, which takes world
    // coordinates, hence the negated y. Comparing whole images also shows that the inactive point
    // left no mark.
    expected.dev.SetColor(EntityPalette[PAL_GREEN]);
    expected.dev.DrawCross(CPosition(10.5, -20.9, 0));
    expected.dev.DrawCross(CPosition(50, -5, 0));
    EXPECT_EQ(crosses.Image(), expected.Image());
    EXPECT_GT(crosses.LitCount(), 10);

    // A mode that Draw does not know makes it return false.
    c.SetDisplayMode(7);
    EXPECT_FALSE(c.Draw(&crosses.dev));
}

TEST(PntCloudDisplay, PolylinesStartWithAnArrowAndAreOnePixelThinner) {
    {
        Screen s;
        CPntCloud c;
        c.SetDisplayMode(CPntCloud::DISPLAY_POLYLINE);
        AddScreenPoint(c, 10, 10);
        AddScreenPoint(c, 20, 20, 0);
        c.Draw(&s.dev);
        EXPECT_EQ(s.LitCount(), 0);  // one active point: only the move
    }
    Screen s;
    s.dev.SetPenWidth(2);
    CPntCloud c;
    c.SetDisplayMode(CPntCloud::DISPLAY_POLYLINE);
    AddScreenPoint(c, 10, 50);
    AddScreenPoint(c, 60, 50);
    AddScreenPoint(c, 60, 10);
    c.Draw(&s.dev);
    // The lines are drawn with width 1, and the caller's width of 2 must be back afterwards.
    EXPECT_EQ(s.dev.GetPenWidth(), 2);
    // The tip is at (60, 50); ten pixels behind it the head reaches three pixels to either side of
    // the line.
    for (int y = 47; y <= 53; ++y)
        EXPECT_NE(s.At(50, y), 0u) << y;  // the arrow head at the end of the first segment
    EXPECT_EQ(s.At(30, 49), 0u);          // one pixel wide
    EXPECT_NE(s.At(60, 30), 0u);
    // A head at the end of the second segment, (60, 10), would cover this pixel in the same way.
    EXPECT_EQ(s.At(57, 20), 0u);          // no head on the second segment
}

TEST(PntCloudDisplay, RowsAreSeparatePolylinesWithOneArrow) {
    Screen s;
    CPntCloud c(6, 3, 0);
    c.SetDisplayMode(CPntCloud::DISPLAY_POLYLINE);
    const double pts[6][2] = {{5, 5}, {5, 6}, {10, 40}, {50, 40}, {10, 55}, {50, 55}};
    for (int i = 0; i < 6; ++i)
        c.SetPoint(i, pts[i][0], -pts[i][1], 0, i < 2 ? 0 : 1, 0);
    // The table belongs to the cloud and is filled in place. Each entry is the index of a row's
    // first point, and a row ends where the next begins: points 0-1, 2-3 and 4-5.
    int* starts = c.GetRowStarts();
    starts[0] = 0;
    starts[1] = 2;
    starts[2] = 4;
    c.Draw(&s.dev);
    // Row 0 has no active point; row 1, the first that has, carries the arrow; row 2 has none.
    EXPECT_EQ(s.At(5, 5), 0u);
    // The head ends at (50, 40), so ten pixels back it reaches up to y = 37. The pixel at (40, 52)
    // is the matching place for row 2.
    EXPECT_NE(s.At(40, 37), 0u);
    EXPECT_EQ(s.At(40, 52), 0u);
    EXPECT_NE(s.At(30, 55), 0u);
    // A line from the end of row 1, (50, 40), to the start of row 2, (10, 55), would pass x = 30
    // at y = 47.5, so both neighbouring pixels are checked.
    EXPECT_EQ(s.At(30, 47), 0u);  // rows are not joined
    EXPECT_EQ(s.At(30, 48), 0u);
}

TEST(PntCloudDisplay, GridDrawsRowsAndColumns) {
    Screen s;
    CPntCloud c;
    c.SetDisplayMode(CPntCloud::DISPLAY_POLYLINE);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 3; ++col)
            AddScreenPoint(c, 10 + 20 * col, 10 + 30 * r, col == 1 ? 0 : 1);  // flags do not count
    // The grid is set after the points, because adding a point forgets the arrangement and the
    // size has to match the count, here 2 * 3 = 6.
    c.SetGrid(2, 3);
    c.Draw(&s.dev);
    EXPECT_NE(s.At(40, 40), 0u);  // second row
    // Both ends of this line are inactive points, which a plain polyline would leave out.
    EXPECT_NE(s.At(30, 25), 0u);  // middle column
    EXPECT_NE(s.At(25, 8), 0u);   // the arrow head at the second point of the first row
    EXPECT_EQ(s.At(47, 8), 0u);
}

TEST(PntCloudDisplay, LabelTenPixelsBelowTheMiddlePoint) {
    Screen s;
    CPntCloud c;
    AddScreenPoint(c, 5, 5);
    AddScreenPoint(c, 30.7, 20.2);
    AddScreenPoint(c, 60, 60);
    c.SetColorIndex(PAL_RED);
    c.SetName("+");
    // With three points the middle one is index 1. Its position (30.7, 20.2) is cut to (30, 20),
    // and ten pixels further down gives (30, 30).
    EXPECT_TRUE(c.DrawLabel(&s.dev));
    Screen expected;
    expected.dev.SetColor(EntityPalette[PAL_RED]);
    expected.dev.TextOut2D(30, 30, "+");
    EXPECT_EQ(s.Image(), expected.Image());
    // Two blank images would be equal too, so this makes sure that a label was drawn.
    EXPECT_GT(s.LitCount(), 0);
}

TEST(PntCloudDisplay, Boxes) {
    Screen s;
    // Changed after the view was set up, and still used by the device when the box is computed.
    s.scale = 2.0;
    CPntCloud c;
    c.AddPoint(1, -2, 3, 1, 0);
    c.AddPoint(-4, 5, -6, 0, 0);
    c.AddPoint(7, 8, 9, 1, 0);
    CBox box;
    ASSERT_TRUE(c.GetScreenBox(&s.dev, box));
    // The screen box covers active points only: x runs from 1 * 2 to 7 * 2, and y is flipped, so
    // -2 gives 4 and 8 gives -16. It is flat in z.
    EXPECT_EQ(box.x.lo, 2.0);
    EXPECT_EQ(box.x.hi, 14.0);
    EXPECT_EQ(box.y.lo, -16.0);
    EXPECT_EQ(box.y.hi, 4.0);
    EXPECT_EQ(box.z.lo, 0.0);
    EXPECT_EQ(box.z.hi, 0.0);
    ASSERT_TRUE(c.GetWorldBox(box));
    // The inactive point at x = -4 counts in the world box.
    EXPECT_EQ(box.x.lo, -4.0);
    EXPECT_EQ(box.z.hi, 9.0);
    CPntCloud inactive;
    inactive.AddPoint(1, 1, 1, 0, 0);
    // Without an active point there is no screen box, although the cloud is not empty.
    EXPECT_FALSE(inactive.GetScreenBox(&s.dev, box));
}

TEST(PntCloudPicking, FivePixelsMissAndFourPointNineHit) {
    Screen s;
    CPntCloud c;
    c.AddPoint(20.0, -20.0, 0, 1, 0);
    c.AddPoint(40.0, -40.0, 0, 0, 0);
    EXPECT_FALSE(c.HitTest(&s.dev, 25, 20));
    // The offsets 3 and 4 are each below 5, but the distance is exactly 5. The miss shows that the
    // distance is Euclidean and the limit itself is outside.
    EXPECT_FALSE(c.HitTest(&s.dev, 23, 24));  // 3-4-5
    EXPECT_FALSE(c.HitTest(&s.dev, 40, 40));  // inactive
    // Overwrites the first point so that the click at x = 25 is 4.9 pixels away. Cutting the point
    // to whole pixels first would give 5 and a miss.
    c.SetPoint(0, 20.1, -20.0, 0, 1, 0);
    EXPECT_TRUE(c.HitTest(&s.dev, 25, 20));
}

TEST(PntCloudPicking, AgreesWithABruteForceDistance) {
    CPosition pivot(1, 2, 3);
    CMatrix rotation(0.5, 0.2, -0.3);
    CPoint offset{300, 200};
    double scale = 4.0, symbol = 1.0;
    CGraphicsDevice dev;
    // Picking needs only the view parameters, so this device has no bitmap.
    dev.SetViewParameters(pivot, rotation, offset, scale, symbol);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-20, 20);
    std::uniform_int_distribution<int> px(150, 450);
    CPntCloud c;
    // Every fourth point is inactive and has to be ignored by both sides of the comparison.
    for (int i = 0; i < 60; ++i)
        c.AddPoint(u(rng), u(rng), u(rng), i % 4 ? 1 : 0, 0);
    int hits = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        // Clicks fall within 150 pixels of the view's centre (300, 200) on each axis, where points
        // up to 20 units out are drawn at scale 4.
        const int x = px(rng), y = px(rng) - 100;
        bool expected = false;
        for (int i = 0; i < c.GetCount(); ++i) {
            if (!c.GetFlag(i))
                continue;
            const CPosition p = c.GetPosition(i);
            double v[2];
            // The pivot is subtracted before rotating. Only the first two rows are needed, since
            // depth does not affect the distance on the screen.
            for (int r = 0; r < 2; ++r)
                v[r] = rotation.Element(r, 0) * (p.X() - 1) + rotation.Element(r, 1) * (p.Y() - 2) +
                       rotation.Element(r, 2) * (p.Z() - 3);
            expected |= std::hypot(v[0] * scale + 300 - x, 200 - v[1] * scale - y) < 5.0;
        }
        ASSERT_EQ(c.HitTest(&dev, x, y), expected) << x << "," << y;
        hits += expected;
    }
    // Keeps the test from passing on misses alone.
    EXPECT_GT(hits, 20);
}

// A cloud as stored, field by field, so that tests can write lies.
struct StoredCloud {
    int type = 150;
    // The defaults describe a valid cloud of three points in two rows, so a test can change a few
    // fields and leave the rest consistent.
    LONG capacity = 4, count = 3;
    struct Point {
        double x, y, z;
        LONG flag;
        DWORD tag;
    };
    std::vector<Point> points = {{1, 2, 0, 1, 0xdeadbeef}, {0, 0, 2, 0, 7}, {-1, 0.5, 0, 1, 0}};
    BYTE structure = CPntCloud::ROWS;
    LONG rows = 2, cols = 0;
    // The table's length is independent of rows, which lets a test announce more rows than it
    // writes.
    std::vector<LONG> starts = {0, 2};
    BYTE mode = 3;
    LONG reserved = 1;
    double probe = 0.5;

    // The explicitly qualified call stores just the CGeoEntity part of a temporary cloud, without
    // the cloud's own fields. It is kept as bytes, so the id and name stay the same each time
    // Bytes() is called.
    StoredCloud() {
        CPntCloud prefix;
        prefix.SetName("PC");
        CArchive ar(CArchive::store);
        prefix.CGeoEntity::Serialize(ar);
        geoPart = ar.Bytes();
    }

    // Writes the fields in the order in which a cloud stores them, without checking that they
    // agree.
    std::vector<uint8_t> Bytes() const {
        CArchive ar(CArchive::store);
        ar.Write(geoPart.data(), geoPart.size());
        ar << capacity << count;
        for (const Point& p : points)
            ar << p.x << p.y << p.z << p.flag << p.tag;
        ar << structure << rows << cols;
        for (LONG s : starts)
            ar << s;
        ar << mode << reserved << probe;
        std::vector<uint8_t> bytes = ar.Bytes();
        // The type is patched into the finished bytes because the drawable part was taken from a
        // real cloud and already contains 150. Offset 4 is just past the four-byte id.
        std::memcpy(bytes.data() + 4, &type, 4);  // the type code follows the id
        return bytes;
    }

    std::vector<uint8_t> geoPart;
};

// Bytes of the drawable part of a cloud named "PC".
constexpr size_t kGeoPartBytes = 4 + 4 + 1 + 2 + 2 * 108 + 12;

TEST(PntCloudArchive, GoldenBytesOfACloudInRows) {
    CPntCloud c(4, 2, 0);
    c.SetName("PC");
    c.SetPoint(0, 1, 2, 0, 1, 0xdeadbeef);
    c.SetPoint(1, 0, 0, 2, 0, 7);
    c.SetPoint(2, -1, 0.5, 0, 1, 0);
    // Only the second start is set; the first is expected to be stored as 0.
    c.GetRowStarts()[1] = 2;
    c.SetDisplayMode(3);
    c.SetProbeRadius(0.5);
    const std::vector<uint8_t> bytes = StoreBytes(c);
    const std::string expected = "04000000" "03000000"
                                 "000000000000f03f" "0000000000000040" "0000000000000000" "01000000" "efbeadde"
                                 "0000000000000000" "0000000000000000" "0000000000000040" "00000000" "07000000"
                                 "000000000000f0bf" "000000000000e03f" "0000000000000000" "01000000" "00000000"
                                 "02" "02000000" "00000000" "00000000" "02000000"
                                 "03" "01000000" "000000000000e03f";
    // Two hex digits make one byte. The cloud's own part is 8 bytes of counts, 3 * 32 of points,
    // 17 of arrangement and 13 of display fields, 134 in all.
    ASSERT_EQ(bytes.size(), kGeoPartBytes + expected.size() / 2);
    EXPECT_EQ(Hex(bytes, kGeoPartBytes), expected);
    // The hand-made layout agrees, drawable part included.
    StoredCloud s;
    EXPECT_EQ(Hex(s.Bytes(), kGeoPartBytes), expected);
}

TEST(PntCloudArchive, RoundTrips) {
    CPntCloud grid;
    grid.SetName("grid");
    for (int i = 0; i < 6; ++i)
        grid.AddPoint(i, 2 * i, 3 * i, i % 2, 100 + i);
    grid.SetGrid(2, 3);
    // Set after the grid, so that the stored structure byte combines the arrangement with both
    // planarity flags.
    grid.SetPlanarFlag(1);
    grid.SetDisplayMode(2);
    grid.SetProbeRadius(1.5);
    grid.GetPlacement() = CTransf(0.1, 0.2, 0.3, CVector(1, 2, 3));

    CArchive out(CArchive::store);
    out.WriteObject(&grid);
    CArchive in(CArchive::load, out.Bytes());
    // The reader creates the object from its runtime class, so this also covers creating a cloud
    // by class and not just filling an existing one.
    std::unique_ptr<CObject> obj(in.ReadObject(RUNTIME_CLASS(CPntCloud)));
    auto* back = dynamic_cast<CPntCloud*>(obj.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetId(), grid.GetId());
    EXPECT_EQ(back->GetName(), "grid");
    EXPECT_EQ(back->GetCount(), 6);
    // Six points were added one by one, so the capacity is the first growth step of 50, and it is
    // stored along with them.
    EXPECT_EQ(back->GetCapacity(), 50);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(back->GetPosition(i).Z(), 3.0 * i);
        EXPECT_EQ(back->GetFlag(i), i % 2);
        EXPECT_EQ(back->GetTag(i), 100u + i);
    }
    EXPECT_EQ(back->GetStructureFlags(), CPntCloud::GRID | CPntCloud::PLANAR | CPntCloud::PLANARITY_KNOWN);
    EXPECT_EQ(back->GetRows(), 2);
    EXPECT_EQ(back->GetCols(), 3);
    EXPECT_EQ(back->GetDisplayMode(), 2);
    EXPECT_EQ(back->GetProbeRadius(), 1.5);
    // The id is restored too, so the bytes can be compared from the start. This also covers the
    // placement, which no line above checks.
    EXPECT_EQ(StoreBytes(*back), StoreBytes(grid));

    // Rows, through the copy constructor too.
    StoredCloud s;
    CPntCloud rows;
    LoadBytes(rows, s.Bytes());
    // The copy has its own row table and a new id. The byte comparison below therefore starts at
    // offset 4, after the id.
    CPntCloud copy(rows);
    EXPECT_NE(copy.GetId(), rows.GetId());
    EXPECT_EQ(copy.GetName(), "PC");
    EXPECT_EQ(copy.GetRowStarts()[1], 2);
    EXPECT_EQ(Hex(StoreBytes(copy), 4), Hex(s.Bytes(), 4));
}

TEST(PntCloudArchive, ALargeCloudLoadsEveryPointBitForBit) {
    // Enough points to be loaded in several ranges, a count no range size divides, and values whose
    // bits a conversion would change: -0, subnormals, the extremes, NaN payloads, every flag and tag.
    const double specials[] = {-0.0,
                               4.9e-324,
                               -2.2250738585072009e-308,
                               1.7976931348623157e308,
                               std::nan("0x5a5a"),
                               -std::numeric_limits<double>::infinity(),
                               0.1,
                               -1e-300};
    CPntCloud cloud;
    std::mt19937_64 random(7);
    const int n = 5 * 16384 + 3;
    for (int i = 0; i < n; ++i) {
        double v[3];
        // Random bit patterns are copied into the doubles with memcpy, which keeps the bits;
        // converting the integers would only produce ordinary numbers.
        for (double& value : v) {
            const uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        }
        // Every 97th point gets one special value, cycling through the eight values and the three
        // coordinates: i = 194 puts the third special into z.
        if (i % 97 == 0)
            v[i % 3] = specials[i / 97 % 8];
        // The order in which the two random arguments are evaluated is open, but the checks
        // compare with this cloud and not with fixed numbers.
        cloud.AddPoint(v[0], v[1], v[2], static_cast<int>(random()), static_cast<uint32_t>(random()));
    }
    const std::vector<uint8_t> stored = StoreBytes(cloud);
    CPntCloud back;
    LoadBytes(back, stored);
    ASSERT_EQ(back.GetCount(), n);
    // Comparing bytes works for NaN as well, which is never equal to itself as a double.
    EXPECT_EQ(StoreBytes(back), stored);
    // Looks at both ends, the middle and the two neighbours at the 16384 boundary, so an error
    // names the point where it occurs.
    for (int i : {0, 1, 16383, 16384, n / 2, n - 1}) {
        double x, y, z;
        int flag;
        ASSERT_TRUE(cloud.GetPoint(i, x, y, z, flag));
        const CPosition p = back.GetPosition(i);
        const double bx = p.X(), bz = p.Z();
        // memcmp tells -0 from 0 and accepts identical NaNs, where == would do the opposite in
        // both cases.
        EXPECT_EQ(std::memcmp(&x, &bx, 8), 0) << i;
        EXPECT_EQ(std::memcmp(&z, &bz, 8), 0) << i;
        EXPECT_EQ(back.GetFlag(i), flag) << i;
        EXPECT_EQ(back.GetTag(i), cloud.GetTag(i)) << i;
    }
}

TEST(PntCloudArchive, StoredCapacitiesAreKept) {
    // A 51-point cloud has capacity 100: kept and written back.
    CPntCloud c;
    for (int i = 0; i < 51; ++i)
        c.AddPoint(i, 0, 0, 1, 0);
    CPntCloud back;
    LoadBytes(back, StoreBytes(c));
    EXPECT_EQ(back.GetCapacity(), 100);
    EXPECT_EQ(StoreBytes(back), StoreBytes(c));
    // A stored capacity below the count loads as the count.
    StoredCloud s;
    s.capacity = 2;
    CPntCloud small;
    LoadBytes(small, s.Bytes());
    EXPECT_EQ(small.GetCapacity(), 3);
    // A huge capacity is only a number.
    s.capacity = INT_MAX;
    // Loads into a cloud that already holds points, which are replaced.
    LoadBytes(small, s.Bytes());
    EXPECT_EQ(small.GetCapacity(), INT_MAX);
    // Room for 2147483647 points would take over 50 GB for the coordinates alone, so memory must
    // follow the actual points while the cloud still accepts another one.
    EXPECT_TRUE(small.AddPoint(1, 1, 1, 1, 0));
}

TEST(PntCloudArchive, ValidArrangementsLoad) {
    struct Case {
        const char* what;
        BYTE structure;
        LONG rows, cols;
        std::vector<LONG> starts;
    };
    // A row start may equal the count of 3, which describes an empty row at the end. With neither
    // ROWS nor GRID set, the row and column numbers are not checked against the points.
    const Case cases[] = {
        {"rows without rows", CPntCloud::ROWS, 0, 0, {}},
        {"empty last rows", CPntCloud::ROWS, 3, 0, {0, 3, 3}},
        {"negative rows, no arrangement", 0, -1, 5, {}},
        {"grid", CPntCloud::GRID, 1, 3, {}},
        {"planar known", CPntCloud::PLANAR | CPntCloud::PLANARITY_KNOWN, 0, 0, {}},
    };
    for (const Case& k : cases) {
        StoredCloud s;
        s.structure = k.structure;
        s.rows = k.rows;
        s.cols = k.cols;
        s.starts = k.starts;
        CPntCloud c;
        EXPECT_NO_THROW(LoadBytes(c, s.Bytes())) << k.what;
        // Storing again must give the same bytes, so a row count of -1 is kept here, although the
        // constructor turns a negative one into 0.
        EXPECT_EQ(StoreBytes(c), s.Bytes()) << k.what;
    }
}

TEST(PntCloudArchive, HostileInputIsAnArchiveError) {
    struct Case {
        const char* what;
        void (*lie)(StoredCloud&);
    };
    // Each entry spoils the valid default cloud in one respect. The negative grid is the subtle
    // one: -1 * -3 = 3 matches the count, so comparing the product is not enough and the signs
    // have to be checked.
    const Case cases[] = {
        {"negative count", [](StoredCloud& s) { s.count = -1; }},
        {"negative capacity", [](StoredCloud& s) { s.capacity = -5; }},
        {"count beyond the bytes", [](StoredCloud& s) { s.count = 1000000; }},
        {"largest count", [](StoredCloud& s) { s.count = INT_MAX; }},
        {"row table beyond the bytes", [](StoredCloud& s) { s.rows = 100000000; }},
        {"row starts out of order", [](StoredCloud& s) { s.rows = 3, s.starts = {0, 2, 1}; }},
        {"row start past the count", [](StoredCloud& s) { s.starts = {0, 4}; }},
        {"negative row start", [](StoredCloud& s) { s.starts = {-1, 2}; }},
        {"grid of the wrong size", [](StoredCloud& s) { s.structure = CPntCloud::GRID, s.rows = 2, s.cols = 2, s.starts = {}; }},
        {"negative grid", [](StoredCloud& s) { s.structure = CPntCloud::GRID, s.rows = -1, s.cols = -3, s.starts = {}; }},
        {"rows and grid", [](StoredCloud& s) { s.structure = CPntCloud::ROWS | CPntCloud::GRID; }},
        {"type of a line", [](StoredCloud& s) { s.type = 201; }},
        {"type of a deviation cloud", [](StoredCloud& s) { s.type = 160; }},
    };
    for (const Case& k : cases) {
        StoredCloud s;
        k.lie(s);
        CPntCloud c;
        EXPECT_THROW(LoadBytes(c, s.Bytes()), CArchiveException) << k.what;
    }
    const std::vector<uint8_t> good = StoredCloud().Bytes();
    // Every length short of the full record must throw, including the empty one, so no field at
    // the end is optional.
    for (size_t n = 0; n < good.size(); ++n) {
        CPntCloud c;
        EXPECT_THROW(LoadBytes(c, std::vector<uint8_t>(good.begin(), good.begin() + n)), CArchiveException) << n;
    }
}

// The constructor declares the grid before any point exists, and filling it through SetPoint keeps
// the flag. With 5 points instead of 12 a stored grid would be refused on loading, so the flag is
// left out when storing.
TEST(PntCloudArchive, AGridFilledInPartIsStoredAsNoGrid) {
    CPntCloud c(12, 3, 4);
    for (int i = 0; i < 5; ++i)
        c.SetPoint(i, i, 0, 0, 1, 0);
    ASSERT_EQ(c.GetStructureFlags(), CPntCloud::GRID);
    CPntCloud back;
    ASSERT_NO_THROW(LoadBytes(back, StoreBytes(c)));
    EXPECT_EQ(back.GetStructureFlags(), 0);
    EXPECT_EQ(back.GetCount(), 5);
}

TEST(PntCloudArchive, LoadingConstructsAndSoAdvancesTheNameCounter) {
    // Built before the counter is read, because StoredCloud constructs a cloud itself and would
    // otherwise upset the count.
    const std::vector<uint8_t> bytes = StoredCloud().Bytes();
    // Skips the nine characters of "PntCloud_" to get the number that the next cloud will receive.
    const int k = std::stoi(MakeEntityName(150).str().substr(9));
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<CObject> obj(RUNTIME_CLASS(CPntCloud)->CreateObject());
        // Loading replaces the name with "PC", but the number taken on construction stays used.
        // The two objects take k and k + 1, which leaves k + 2 for the next cloud.
        LoadBytes(static_cast<CPntCloud&>(*obj), bytes);
        EXPECT_EQ(static_cast<CPntCloud&>(*obj).GetName(), "PC");
    }
    CPntCloud next;
    EXPECT_EQ(next.GetName().str(), "PntCloud_" + std::to_string(k + 2));
}

} // namespace
