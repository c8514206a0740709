// The deviation cloud: tolerance bands and spike colours (pixels), extreme indices, reversal,
// scaling and transforming, boxes, picking against a brute-force distance, and the stored layout;
// the stored deviation record.
#include "foundation/Box.h"
#include "foundation/DevCloud.h"
#include "foundation/Deviation.h"
#include "foundation/GraphicsDevice.h"
#include "foundation/Palette.h"

#include "ArchiveBytes.h"
#include "QtTestApp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>

using varlix_test::Hex;
using varlix_test::LoadBytes;
using varlix_test::StoreBytes;

namespace {

// A device whose screen coordinates are the world's x and -y, drawing into a 64 x 64 bitmap.
struct Screen {
    // The device reads these five view values again at each projection, so they have to live as
    // long as dev. They are declared before it and are therefore destroyed after it. Changing one
    // later, as the cases do with symbol, takes effect without another SetViewParameters.
    CPosition pivot;
    CMatrix rotation;
    CPoint offset{0, 0};
    double scale = 1.0, symbol = 1.0;
    CGraphicsDevice dev;
    Screen() {
        dev.CreateDevice();
        dev.ResizeBitmap(0, 64, 64);
        dev.SetViewParameters(pivot, rotation, offset, scale, symbol);
        // In off-screen mode drawing goes to the bitmap that At reads, so the cases can call Draw
        // without opening a frame with BeginDraw.
        dev.SetMode(CGraphicsDevice::kOffscreenMode);
    }
    COLORREF At(int x, int y) const {
        // QImage packs a pixel as alpha, red, green, blue, while a COLORREF keeps red in the
        // lowest byte. The value is rebuilt from its channels so that it compares directly with
        // palette entries.
        QRgb p = dev.GetOffscreenContext()->Image()->pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
};

// A spike along the screen's x axis from (x, y), of length dev (direction given unnormalised).
void AddSpike(CDevCloud& c, double x, double y, double dev, int valid = 1) {
    // Passing the current count as the index appends a point. The y is negated because the
    // screen's y is -y of the world, and the direction (3, 0, 0) shows that drawing divides by its
    // length: dev 25 covers 25 pixels, not 75. A negative dev runs to the left.
    c.SetDeviation(c.GetCount(), x, -y, 0, 3, 0, 0, dev, valid);
}

// With both tolerances at zero the band inside them has no width, so a spike takes the out-of-band
// colour from its foot on: cyan for a positive deviation, red for a negative one.
TEST(DevCloudDisplay, WithoutTolerancesSpikesAreWhollyOutOfBand) {
    Screen s;
    CDevCloud c(4);
    EXPECT_EQ(c.GetDisplayMode(), CDevCloud::DISPLAY_SPIKE);
    AddSpike(c, 10, 10, 25);
    AddSpike(c, 40, 20, -20);
    EXPECT_TRUE(c.Draw(&s.dev));
    for (int x = 10; x < 35; ++x)
        EXPECT_EQ(s.At(x, 10), EntityPalette[PAL_CYAN]) << x;
    // A line leaves out its end pixel. The spike from 10 with length 25 covers 10 to 34, and the
    // one from 40 back to 20 covers 40 down to 21.
    EXPECT_EQ(s.At(35, 10), 0u);
    for (int x = 21; x <= 40; ++x)
        EXPECT_EQ(s.At(x, 20), EntityPalette[PAL_RED]) << x;
}

TEST(DevCloudDisplay, BandsSplitTheSpikes) {
    Screen s;
    CDevCloud c(4);
    // The band reaches 10 pixels to either side of the foot. The spike of 25 changes colour at 10
    // + 10 = 20, the one of -15 at 30 - 10 = 20, and the one of -5 stays inside the band for its
    // whole length.
    c.SetTolerances(10, -10);
    AddSpike(c, 10, 10, 25);
    AddSpike(c, 30, 20, -5);
    AddSpike(c, 30, 30, -15);
    AddSpike(c, 10, 40, 25, 0);  // invalid: not drawn
    c.Draw(&s.dev);
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(s.At(x, 10), EntityPalette[PAL_ORANGE]) << x;
    for (int x = 20; x < 35; ++x)
        EXPECT_EQ(s.At(x, 10), EntityPalette[PAL_CYAN]) << x;
    for (int x = 26; x <= 30; ++x)
        EXPECT_EQ(s.At(x, 20), EntityPalette[PAL_GRAY]) << x;
    EXPECT_EQ(s.At(25, 20), 0u);
    EXPECT_EQ(s.At(25, 30), EntityPalette[PAL_GRAY]);
    EXPECT_EQ(s.At(18, 30), EntityPalette[PAL_RED]);
    // Were the invalid point drawn, its spike would cover x from 10 to 34 in this row.
    EXPECT_EQ(s.At(20, 40), 0u);
}

// Symbol size multiplies the deviation before the tip is placed: 10 + 5 x 2 = 20 for the first
// point and 10 + 10 x 2 = 30 for the last. The invalid middle point would have its tip at (20,
// 30).
TEST(DevCloudDisplay, TipsAsDotsAndAsAPolylineMagnifiedBySymbolSize) {
    Screen s;
    s.symbol = 2.0;
    CDevCloud c(3);
    c.SetColorIndex(PAL_GREEN);
    AddSpike(c, 10, 10, 5);
    AddSpike(c, 10, 30, 5, 0);
    AddSpike(c, 10, 50, 10);
    c.SetDisplayMode(CDevCloud::DISPLAY_POINT);
    c.Draw(&s.dev);
    EXPECT_EQ(s.At(20, 10), EntityPalette[PAL_GREEN]);
    EXPECT_EQ(s.At(30, 50), EntityPalette[PAL_GREEN]);
    EXPECT_EQ(s.At(20, 30), 0u);

    // A second screen is needed because the dots of the first drawing are still in the bitmap of
    // s.
    Screen t;
    t.symbol = 2.0;
    c.SetDisplayMode(CDevCloud::DISPLAY_CONNECT);
    c.Draw(&t.dev);
    // This is the midpoint of a line that joins the two valid tips directly. A polyline that
    // included the invalid point would bend through (20, 30) and miss it.
    EXPECT_EQ(t.At(25, 30), EntityPalette[PAL_GREEN]);  // the line from tip (20, 10) to tip (30, 50)
    EXPECT_EQ(t.At(15, 10), 0u);                       // no spikes
}

TEST(DevCloudTolerances, OrderedOrBothZero) {
    struct Case {
        double a, b, upper, lower;
    };
    // The two arguments may come in either order and are sorted. Equal values give no band and are
    // stored as zero, and both limits may lie on the same side of zero, as -1 and -2 do.
    const Case cases[] = {{-0.1, 0.2, 0.2, -0.1}, {0.2, -0.1, 0.2, -0.1}, {0.3, 0.3, 0, 0}, {-1, -2, -1, -2}};
    for (const Case& k : cases) {
        CDevCloud c;
        c.SetTolerances(k.a, k.b);
        EXPECT_EQ(c.GetUpperTolerance(), k.upper);
        EXPECT_EQ(c.GetLowerTolerance(), k.lower);
    }
}

TEST(DevCloudExtremes, FollowEveryChange) {
    CDevCloud c(5);
    c.SetDeviation(0, 0, 0, 0, 1, 0, 0, 1, 1);
    c.SetDeviation(1, 0, 0, 0, 1, 0, 0, 5, 1);
    c.SetDeviation(2, 0, 0, 0, 1, 0, 0, -2, 1);
    EXPECT_EQ(c.GetMaxIndex(), 1);
    EXPECT_EQ(c.GetMinIndex(), 2);
    // Overwriting the holder of the maximum with a smaller value means that the others have to be
    // looked at again: the deviations are now 1, 0 and -2, so the maximum moves to index 0.
    c.SetDeviation(1, 0, 0, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(c.GetMaxIndex(), 0);
    EXPECT_EQ(c.GetMinIndex(), 2);
    // Index 4 is beyond the count of 3 but within the capacity of 5. The point goes to the next
    // free place, so the array has no gap.
    c.SetDeviation(4, 0, 0, 0, 1, 0, 0, 7, 1);  // appended at 3
    EXPECT_EQ(c.GetCount(), 4);
    EXPECT_EQ(c.GetMaxIndex(), 3);
    // Negative indices and indices past the capacity are refused.
    EXPECT_FALSE(c.SetDeviation(-1, 0, 0, 0, 1, 0, 0, 99, 1));
    // The capacity itself is the first refused index. A refused call leaves the extremes alone,
    // although 99 would have been the largest deviation.
    EXPECT_FALSE(c.SetDeviation(5, 0, 0, 0, 1, 0, 0, 99, 1));
    EXPECT_EQ(c.GetMaxIndex(), 3);
    // Resizing or freeing forgets them, so that they never name a point that is gone.
    c.SetSize(2);
    EXPECT_EQ(c.GetMaxIndex(), -1);
    EXPECT_EQ(c.GetMinIndex(), -1);
    c.SetDeviation(0, 0, 0, 0, 1, 0, 0, 3, 1);
    EXPECT_EQ(c.GetMaxIndex(), 0);
    c.FreeArrays();
    EXPECT_EQ(c.GetMaxIndex(), -1);
    EXPECT_EQ(c.GetCapacity(), 0);
    EXPECT_FALSE(c.SetSize(0));
}

// Direction and deviation both change sign, so their product, and with it the measured point,
// stays put: 2 x 1 and -2 x -1 are the same offset in z. The feet do not move.
TEST(DevCloudGeometry, ReverseKeepsTheMeasuredPoints) {
    CDevCloud c(2);
    c.SetDeviation(0, 1, 2, 3, 0, 0, 2, 1, 1);
    c.SetDeviation(1, 0, 0, 0, 1, 1, 0, -2, 1);
    c.Reverse();
    CPosition foot;
    CVector dir;
    double dev;
    int valid;
    ASSERT_TRUE(c.GetDeviation(0, foot, dir, dev, valid));
    EXPECT_EQ(dev, -1.0);
    EXPECT_EQ(dir.Z(), -2.0);
    ASSERT_TRUE(c.GetDeviation(1, foot, dir, dev, valid));
    EXPECT_EQ(dev, 2.0);
    // The deviations went from 1 and -2 to -1 and 2, so the points that hold the maximum and the
    // minimum change places.
    EXPECT_EQ(c.GetMaxIndex(), 1);
    EXPECT_EQ(c.GetMinIndex(), 0);
    EXPECT_FALSE(c.GetDeviation(2, foot, dir, dev, valid));
    EXPECT_FALSE(c.GetDeviation(-1, foot, dir, dev, valid));
}

TEST(DevCloudGeometry, ScaleAndTransform) {
    CDevCloud c(1);
    c.SetTolerances(0.02, -0.01);
    c.SetDeviation(0, 1, 2, 3, 0, 0, 2, 0.01, 1);
    // Lengths are scaled, directions are not: the deviation becomes 0.01 x 25.4 = 0.254, the
    // foot's y becomes 2 x 25.4 = 50.8, and the tolerances follow so that each point keeps its
    // place relative to the band.
    c.Scale(25.4);
    CPosition foot;
    CVector dir;
    double dev;
    int valid;
    c.GetDeviation(0, foot, dir, dev, valid);
    EXPECT_DOUBLE_EQ(dev, 0.254);
    EXPECT_DOUBLE_EQ(foot.Y(), 50.8);
    EXPECT_EQ(dir.Z(), 2.0);
    EXPECT_DOUBLE_EQ(c.GetUpperTolerance(), 0.508);
    EXPECT_DOUBLE_EQ(c.GetLowerTolerance(), -0.254);

    // A quarter turn about x takes z to -y and y to z. The direction (0, 0, 2) becomes (0, -2, 0),
    // and the foot's new z is its old y of 50.8, doubled and moved by 10, which gives 111.6.
    const CTransf t = CTransf(CMatrix::RotationAboutAxis(M_PI / 2, CVector(1, 0, 0)), CVector(0, 0, 10), 2.0, 1);
    c.Transform(t);
    c.GetDeviation(0, foot, dir, dev, valid);
    EXPECT_NEAR(dir.Y(), -2.0, 1e-12);  // turned, not scaled
    EXPECT_NEAR(dir.Z(), 0.0, 1e-12);
    EXPECT_NEAR(foot.Z(), 2 * 50.8 + 10, 1e-9);
    // Unlike Scale, Transform leaves the deviation as it was, even though this transform has a
    // scale factor of 2.
    EXPECT_DOUBLE_EQ(dev, 0.254);
    EXPECT_NEAR(c.GetPlacement().GetTranslation().Z(), 10.0, 1e-12);
    EXPECT_EQ(c.GetSecondTransf().HasRotation(), 0);
}

TEST(DevCloudDisplay, BoxesIncludeInvalidPoints) {
    Screen s;
    s.symbol = 2.0;
    CDevCloud c(3);
    c.SetDeviation(0, 1, 0, 0, 2, 0, 0, 3, 1);   // world tip 1 + 2 x 3 = 7; screen tip 1 + 6 = 7
    c.SetDeviation(1, -5, 4, 0, 0, 1, 0, 2, 0);  // invalid: world tip y 6; screen tip y -(4 + 4)
    CBox box;
    ASSERT_TRUE(c.GetWorldBox(box));
    // The world box takes direction times deviation as stored, without normalising. The screen box
    // below uses the unit direction, the deviation and the symbol size instead, so the two agree
    // in x here only because the direction's length equals the symbol size.
    EXPECT_EQ(box.x.lo, -5.0);
    EXPECT_EQ(box.x.hi, 7.0);
    EXPECT_EQ(box.y.hi, 6.0);
    ASSERT_TRUE(c.GetScreenBox(&s.dev, box));
    EXPECT_EQ(box.x.lo, -5.0);
    EXPECT_EQ(box.x.hi, 7.0);
    EXPECT_EQ(box.y.lo, -8.0);
    EXPECT_EQ(box.y.hi, 0.0);
    // This pixel lies on the invalid spike, which runs on screen from (-5, -4) to (-5, -8).
    // Invalid points widen the boxes but cannot be picked.
    EXPECT_FALSE(c.HitTest(&s.dev, -5, -6));
    c.SetVisible(0);
    EXPECT_FALSE(c.GetScreenBox(&s.dev, box));
    // Drawing a hidden cloud counts as success, whereas its screen box and hit test answer false.
    EXPECT_TRUE(c.Draw(&s.dev));
    EXPECT_TRUE(c.DrawLabel(&s.dev));
    // Invalid points widen a screen box only beside a valid one; a cloud made up of them alone has
    // no screen box.
    CDevCloud none(1);
    none.SetDeviation(0, 0, 0, 0, 1, 0, 0, 1, 0);
    EXPECT_FALSE(none.GetScreenBox(&s.dev, box));
    EXPECT_FALSE(CDevCloud().GetWorldBox(box));
}

TEST(DevCloudPicking, SideAndEnds) {
    Screen s;
    CDevCloud c(1);
    AddSpike(c, 10, 30, 20);  // from (10, 30) to (30, 30)
    struct Case {
        int x, y;
        bool hit;
    };
    // The reach is 5 pixels, with a different rule at the side and at the ends. Beside the spike a
    // distance of exactly 5 still hits, as at (20, 35). Past an end it must be less: (34, 30) is 4
    // away and hits, (35, 30) is 5 away and misses. (33, 33) is about 4.24 from the tip, (34, 33)
    // exactly 5.
    const Case cases[] = {
        {20, 35, true},  {20, 25, true},  {20, 36, false}, {30, 30, true},  {34, 30, true},
        {35, 30, false}, {6, 30, true},   {5, 30, false},  {33, 33, true},  {34, 33, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.HitTest(&s.dev, k.x, k.y), k.hit) << k.x << "," << k.y;
    c.SetVisible(0);
    EXPECT_FALSE(c.HitTest(&s.dev, 20, 30));
}

TEST(DevCloudPicking, AgreesWithABruteForceDistance) {
    CPosition pivot(0, 0, 0);
    CMatrix rotation(0.3, 0.6, -0.2);
    CPoint offset{200, 200};
    double scale = 5.0, symbol = 3.0;
    CGraphicsDevice dev;
    // Projection and picking need only the view parameters, so no bitmap is created here.
    dev.SetViewParameters(pivot, rotation, offset, scale, symbol);
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-15, 15), d(-3, 3);
    std::uniform_int_distribution<int> px(80, 320);
    int hits = 0, trials = 0;
    for (int cloud = 0; cloud < 40; ++cloud) {
        CDevCloud c(1);
        const CPosition foot(u(rng), u(rng), u(rng));
        const CVector dir(d(rng), d(rng), d(rng));
        const double deviation = d(rng);
        c.SetDeviation(0, foot.X(), foot.Y(), foot.Z(), dir.X(), dir.Y(), dir.Z(), deviation, 1);
        // The expected tip is worked out independently of the cloud: the deviation times symbol
        // size along the unit direction, the same rule as for drawing.
        const CPosition tip = foot + dir * (deviation * symbol / dir.Length());
        const CPosition b = dev.ProjectToScreen(foot), e = dev.ProjectToScreen(tip);
        for (int k = 0; k < 400; ++k) {
            const int x = px(rng), y = px(rng);
            double best = 1e300;
            // A spike is at most 3 x 3 x 5 = 45 pixels long on screen, so 4000 steps lie about
            // 0.01 pixel apart. The sampling error is far below the 0.05 margin that is skipped
            // next.
            for (int i = 0; i <= 4000; ++i) {
                const double t = i / 4000.0;
                best = std::min(best, std::hypot(b.X() + t * (e.X() - b.X()) - x, b.Y() + t * (e.Y() - b.Y()) - y));
            }
            if (std::fabs(best - 5.0) < 0.05)
                continue;  // too close to the edge to call
            ++trials;
            const bool expected = best < 5.0;
            ASSERT_EQ(c.HitTest(&dev, x, y), expected) << cloud << ": " << x << "," << y << " at " << best;
            hits += expected;
        }
    }
    // These two limits keep the comparison from passing emptily: too few hits would mean that only
    // misses were compared, and too many skipped pixels would leave little of the 16000 tried.
    EXPECT_GT(hits, 30);
    EXPECT_GT(trials, 10000);
}

TEST(DevCloudArchive, RoundTripAndCapacity) {
    CDevCloud c(10);
    c.SetName("dev");
    c.SetTolerances(0.5, -0.25);
    c.SetDisplayMode(CDevCloud::DISPLAY_SPIKE_CONNECT);
    c.SetReferenceId(42);
    c.SetBandColors(RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0));
    for (int n = 0; n < 3; ++n)
        c.SetDeviation(n, n, 2 * n, 3 * n, 1, 0, n, 0.1 * n - 0.1, n != 1);

    CArchive out(CArchive::store);
    out.WriteObject(&c);
    CArchive in(CArchive::load, out.Bytes());
    std::unique_ptr<CObject> obj(in.ReadObject(RUNTIME_CLASS(CDevCloud)));
    auto* back = dynamic_cast<CDevCloud*>(obj.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), "dev");
    EXPECT_EQ(back->GetCount(), 3);
    EXPECT_EQ(back->GetCapacity(), 10);
    EXPECT_EQ(back->CountValid(), 2);
    EXPECT_EQ(back->GetReferenceId(), 42);
    EXPECT_EQ(back->GetColorNegativeWithin(), RGB(4, 0, 0));
    EXPECT_EQ(back->GetUpperTolerance(), 0.5);
    EXPECT_EQ(back->GetDisplayMode(), CDevCloud::DISPLAY_SPIKE_CONNECT);
    // The extreme indices are not stored.
    EXPECT_EQ(back->GetMaxIndex(), -1);
    CPosition foot;
    CVector dir;
    double dev;
    int valid;
    ASSERT_TRUE(back->GetDeviation(2, foot, dir, dev, valid));
    EXPECT_EQ(foot.Z(), 6.0);
    EXPECT_EQ(dir.Z(), 2.0);
    EXPECT_DOUBLE_EQ(dev, 0.1);
    // Storing the loaded cloud again also compares fields that are not read back one by one above.
    EXPECT_EQ(StoreBytes(*back), StoreBytes(c));

    // Per point: the nine doubles (the reserved two as 0), then valid.
    const std::vector<uint8_t> bytes = StoreBytes(c);
    // Offset of the cloud's own data: id, type, name length, the three letters of the name, two
    // transforms of 13 doubles and an int each, and 12 bytes of drawable state. That makes 240.
    const size_t geo = 4 + 4 + 1 + 3 + 2 * 108 + 12;
    EXPECT_EQ(Hex(bytes, geo, 8), "0a00000003000000");
    // Skipping seven doubles of the first point (foot, direction, deviation) leads to the two
    // reserved ones and the flag. One point therefore takes 9 x 8 + 4 = 76 bytes.
    EXPECT_EQ(Hex(bytes, geo + 8 + 7 * 8, 20), "0000000000000000" "0000000000000000" "01000000");
    EXPECT_EQ(bytes.size(), geo + 8 + 3 * 76 + 8 + 16 + 1 + 4 + 16 + 1);
}

TEST(DevCloudArchive, HostileInputIsAnArchiveError) {
    CDevCloud c(3);
    c.SetDeviation(0, 1, 2, 3, 0, 0, 1, 0.5, 1);
    c.SetDeviation(1, 1, 2, 3, 0, 0, 1, 0.5, 1);
    const std::vector<uint8_t> good = StoreBytes(c);
    // The name's length is asked for rather than written as a number, because the default name may
    // contain a counter that depends on what ran before.
    const size_t geo = 4 + 4 + 1 + c.GetName().GetLength() + 2 * 108 + 12;
    auto patched = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    const std::vector<uint8_t> cases[] = {
        patched(geo, -1),              // negative capacity
        patched(geo + 4, -1),          // negative count
        patched(geo + 4, 1000000),     // count beyond the bytes
        patched(geo + 4, INT_MAX),
        patched(4, 150),               // the type of a point cloud
    };
    for (const auto& bytes : cases) {
        CDevCloud d;
        EXPECT_THROW(LoadBytes(d, bytes), CArchiveException);
    }
    // Every proper prefix is tried, from no bytes at all to one byte short, so a cut falls inside
    // each stored field.
    for (size_t n = 0; n < good.size(); ++n) {
        CDevCloud d;
        EXPECT_THROW(LoadBytes(d, std::vector<uint8_t>(good.begin(), good.begin() + n)), CArchiveException) << n;
    }
    CDevCloud small;
    LoadBytes(small, patched(geo, 1));  // a capacity below the count loads as the count
    EXPECT_EQ(small.GetCapacity(), 2);
}

TEST(DeviationRecord, NineDoublesRoundTrip) {
    CDeviation d(1, 2, 3, 0, 0, 1, -0.5);
    const std::vector<uint8_t> bytes = StoreBytes(d);
    ASSERT_EQ(bytes.size(), 72u);
    // The first six doubles fill 48 bytes. Then comes the deviation, -0.5 in little-endian order,
    // followed by the two reserved doubles as zero.
    EXPECT_EQ(Hex(bytes, 48, 24), "000000000000e0bf" "0000000000000000" "0000000000000000");
    CDeviation e;
    LoadBytes(e, bytes);
    double x, y, z, i, j, k, dev;
    e.Get(x, y, z, i, j, k, dev);
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(k, 1.0);
    EXPECT_EQ(dev, -0.5);
    EXPECT_EQ(RUNTIME_CLASS(CDeviation)->m_wSchema, 1u);
}

} // namespace
