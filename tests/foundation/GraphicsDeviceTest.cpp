// The drawing device: projection, pixel conversion, the segment clip (with corner crossings), the
// frame in each mode, pen re-creation, and pixel probes of dots, clipped lines, arrows and marks.
#include "foundation/GraphicsDevice.h"

#include "QtTestApp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// A new device's pen already has this colour, which the pen counting below relies on; drawn on the
// black bitmap, it makes pixels count as lit without a call to SetColor.
const COLORREF kWhite = RGB(255, 255, 255);

// A device whose screen coordinates are the world's x and -y (offset 0, scale 1), drawing into a
// 64 x 64 off-screen bitmap.
struct Fixture {
    // The device goes on reading these values after SetViewParameters, so they are members
    // declared before dev and not locals of the constructor. Cases change symbol directly and the
    // next call sees it.
    CPosition pivot;
    CMatrix rotation;
    CPoint offset{0, 0};
    double scale = 1.0;
    double symbol = 1.0;
    CGraphicsDevice dev;

    explicit Fixture(int w = 64, int h = 64) {
        dev.CreateDevice();
        dev.ResizeBitmap(0, w, h);
        dev.SetViewParameters(pivot, rotation, offset, scale, symbol);
        dev.SetMode(CGraphicsDevice::kOffscreenMode);
    }
    // Undoes the view's flip of y, so that the cases can name points in screen coordinates:
    // Screen(3, 4) lands on pixel (3, 4).
    static CPosition Screen(double x, double y) { return CPosition(x, -y, 0.0); }
    const QImage& Image() const { return *dev.GetOffscreenContext()->Image(); }
    // The alpha byte is masked off because it is set in black pixels too. Anything drawn in black
    // therefore counts as unlit.
    bool Lit(int x, int y) const { return (Image().pixel(x, y) & 0xFFFFFF) != 0; }
    int LitCount() const {
        int n = 0;
        for (int y = 0; y < Image().height(); ++y)
            for (int x = 0; x < Image().width(); ++x)
                n += Lit(x, y);
        return n;
    }
};

TEST(GraphicsDeviceProjection, DocumentedCase) {
    CPosition pivot(0, 0, 0);
    CMatrix rotation;
    CPoint offset{100, 200};
    double scale = 2.0, symbol = 1.0;
    CGraphicsDevice dev;
    dev.SetViewParameters(pivot, rotation, offset, scale, symbol);
    // The world's x grows to the right and its y upwards: 100 + 10 x 2 = 120 and 200 - 5 x 2 =
    // 190. The projected point has z = 0, and the depth comes from ViewDepth without the scale.
    CPosition s = dev.ProjectToScreen(CPosition(10, 5, 7));
    EXPECT_EQ(s.X(), 120.0);
    EXPECT_EQ(s.Y(), 190.0);
    EXPECT_EQ(s.Z(), 0.0);
    EXPECT_EQ(dev.ViewDepth(CPosition(10, 5, 7)), 7.0);
    // The device reads the view's values at each projection.
    scale = 1.0;
    EXPECT_EQ(dev.ProjectToScreen(CPosition(10, 5, 7)).X(), 110.0);
}

TEST(GraphicsDeviceProjection, RotationAboutThePivot) {
    CPosition pivot(1, 2, 3);
    CMatrix rotation(0.3, -0.4, 1.1);
    CPoint offset{320, 240};
    double scale = 3.5, symbol = 1.0;
    CGraphicsDevice dev;
    dev.SetViewParameters(pivot, rotation, offset, scale, symbol);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-50, 50);
    for (int i = 0; i < 20; ++i) {
        CPosition p(u(rng), u(rng), u(rng));
        double v[3];
        for (int r = 0; r < 3; ++r)
            v[r] = rotation.Element(r, 0) * (p.X() - 1) + rotation.Element(r, 1) * (p.Y() - 2) +
                   rotation.Element(r, 2) * (p.Z() - 3);
        // ProjectPoint leaves its result in the device, to be read through GetScreenX and
        // GetScreenY until another projection replaces it.
        dev.ProjectPoint(p);
        EXPECT_NEAR(dev.GetScreenX(), v[0] * scale + 320, 1e-9);
        EXPECT_NEAR(dev.GetScreenY(), 240 - v[1] * scale, 1e-9);
        EXPECT_NEAR(dev.ViewDepth(p), v[2], 1e-12);
    }
}

TEST(GraphicsDeviceProjection, PixelsTruncateTowardZeroAndSaturate) {
    struct Case {
        double screen;
        int pixel;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The limit has to be applied before the conversion to int, since converting a double outside
    // int's range, such as 3e9, is undefined. NaN compares false with everything and ends at the
    // lower limit. Truncation toward zero takes both 0.9 and -0.9 to pixel 0.
    const Case cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {0.0, 0},
        {1e300, kPixelLimit},
        {-1e300, -kPixelLimit},
        {inf, kPixelLimit},
        {-inf, -kPixelLimit},
        {std::nan(""), -kPixelLimit},
        {kPixelLimit + 5.0, kPixelLimit},
        {3e9, kPixelLimit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenToPixel(c.screen), c.pixel) << c.screen;
}

TEST(GraphicsDeviceClip, SegmentsAgainstTheSquare) {
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        bool kept;
        double cx1, cy1, cx2, cy2;
    };
    // The end points are changed in place and may come back in the other order: the segment that
    // enters from the left returns its inner end first and the crossing second. A segment that
    // only touches a corner, or is practically a point, is rejected.
    const Case cases[] = {
        {"inside", 10, 10, 20, 30, true, 10, 10, 20, 30},
        {"leaves right", 50, 50, 150, 50, true, 50, 50, 100, 50},
        {"enters from left", -50, 50, 50, 50, true, 50, 50, 0, 50},
        {"crosses", -50, 50, 150, 50, true, 0, 50, 100, 50},
        {"misses", -50, -10, 150, -10, false, 0, 0, 0, 0},
        // A crossing exactly at a corner is kept, once.
        {"leaves through a corner", 50, 50, -50, -50, true, 50, 50, 0, 0},
        {"enters through a corner", 150, 150, 50, 50, true, 50, 50, 100, 100},
        {"diagonal through two corners", -10, -10, 110, 110, true, 0, 0, 100, 100},
        {"other diagonal", -10, 110, 110, -10, true, 100, 0, 0, 100},
        {"touches a corner only", -10, 10, 10, -10, false, 0, 0, 0, 0},
        {"ends on the edge", 50, 50, 100, 50, true, 50, 50, 100, 50},
        {"too short", 5, 5, 5 + 1e-11, 5, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        // For a rejected segment only the return value is compared, so its coordinates should not
        // be relied on afterwards.
        ASSERT_EQ(ClipSegment(x1, y1, x2, y2, 100, 100), c.kept) << c.what;
        if (!c.kept)
            continue;
        EXPECT_NEAR(x1, c.cx1, 1e-9) << c.what;
        EXPECT_NEAR(y1, c.cy1, 1e-9) << c.what;
        EXPECT_NEAR(x2, c.cx2, 1e-9) << c.what;
        EXPECT_NEAR(y2, c.cy2, 1e-9) << c.what;
    }
}

// Lines through a corner of the clip square at every angle, with the rounding that brings.
TEST(GraphicsDeviceClip, CornerCrossingsSurviveRounding) {
    for (int k = 1; k < 90; ++k) {
        const double a = k * M_PI / 180.0;
        double x1 = 30 * std::cos(a), y1 = 30 * std::sin(a);    // inside, near the corner (0, 0)
        // Both ends lie on one ray through the corner at (0, 0), so the exact crossing is the
        // corner itself. Rounding can put the computed one just outside both edges, and a strict
        // range test would then lose the segment.
        double x2 = -70 * std::cos(a), y2 = -70 * std::sin(a);  // outside, through the corner
        ASSERT_TRUE(ClipSegment(x1, y1, x2, y2, 100, 100)) << k;
        EXPECT_NEAR(x2, 0.0, 1e-6);
        EXPECT_NEAR(y2, 0.0, 1e-6);
    }
}

TEST(GraphicsDeviceLines, ClippedLineToAFarPoint) {
    Fixture f;
    f.dev.MoveTo3D(Fixture::Screen(0, 0));
    EXPECT_TRUE(f.dev.LineTo3DClipped(Fixture::Screen(100000, 0)));
    // Drawn from (0, 0) to (15000, 0): the whole top row; the pen then stands at the far point.
    for (int x = 0; x < 64; ++x)
        EXPECT_TRUE(f.Lit(x, 0)) << x;
    // Exactly 64 lit pixels means that the top row is full and nothing else was touched.
    EXPECT_EQ(f.LitCount(), 64);
    // The pen stands at the unclipped end, so a following segment starts from the true point and
    // not from where the clipping cut the line.
    EXPECT_EQ(f.dev.GetDrawingContext()->GetCurrentPosition(), (CPoint{100000, 0}));
    // Far beyond the clip square on both ends, through the picture: drawn, and quickly.
    f.dev.MoveTo3D(Fixture::Screen(-1e12, 32));
    f.dev.LineTo3DClipped(Fixture::Screen(1e12, 32));
    EXPECT_TRUE(f.Lit(0, 32));
    EXPECT_TRUE(f.Lit(63, 32));
    // Wholly outside: nothing.
    const int before = f.LitCount();
    f.dev.MoveTo3D(Fixture::Screen(-20000, 10));
    // Both x values are left of -15000, the edge of the clip square, so the count of lit pixels
    // must stay as it was.
    f.dev.LineTo3DClipped(Fixture::Screen(-16000, 50));
    EXPECT_EQ(f.LitCount(), before);
}

TEST(GraphicsDeviceLines, LineThroughTheClipCornerIsDrawn) {
    Fixture f;
    // The screen point (-15000, -15000) is the corner of the clip square.
    f.dev.MoveTo3D(Fixture::Screen(20, 20));
    // The line runs down the diagonal and leaves the square exactly at its corner. If that
    // crossing were lost, the whole line would disappear, including the visible part from (20, 20)
    // to (0, 0).
    f.dev.LineTo3DClipped(Fixture::Screen(-15000 - 1000, -15000 - 1000));
    EXPECT_TRUE(f.Lit(20, 20));
    EXPECT_TRUE(f.Lit(0, 0));
}

TEST(GraphicsDeviceLines, DotIsOnePixelAtTheTruncatedPoint) {
    Fixture f;
    f.dev.DrawDot(Fixture::Screen(10.7, 20.2));
    EXPECT_TRUE(f.Lit(10, 20));
    EXPECT_EQ(f.LitCount(), 1);
    // The dot is set off from the point along the direction by the length times symbol size: 4 x 1
    // puts it at x = 4, and after symbol is doubled 4 x 2 puts the next one at x = 8.
    f.dev.DrawDotScaled(Fixture::Screen(0, 30), CVector(1, 0, 0), 4.0);
    f.symbol = 2.0;
    f.dev.DrawDotScaled(Fixture::Screen(0, 40), CVector(1, 0, 0), 4.0);
    EXPECT_TRUE(f.Lit(4, 30));
    EXPECT_TRUE(f.Lit(8, 40));
}

TEST(GraphicsDeviceArrows, HeadOfTenByThree) {
    Fixture f;
    f.dev.MoveTo3D(Fixture::Screen(10, 50));
    EXPECT_TRUE(f.dev.ArrowTo3D(Fixture::Screen(60, 50)));
    // Head: (60, 50) -> (50, 47) -> (50, 53) -> (60, 50).
    for (int y = 47; y <= 53; ++y)
        EXPECT_TRUE(f.Lit(50, y)) << y;
    EXPECT_FALSE(f.Lit(50, 46));
    EXPECT_FALSE(f.Lit(50, 54));
    // Halfway along the head its half-width is 1.5, so the sides pass through y = 48.5 and 51.5
    // and light pixels 48 and 51.
    EXPECT_TRUE(f.Lit(55, 48));
    EXPECT_TRUE(f.Lit(55, 51));
    EXPECT_TRUE(f.Lit(10, 50));
    EXPECT_TRUE(f.Lit(59, 50));
}

TEST(GraphicsDeviceArrows, ShortArrowHasAHeadAsLongAsItself) {
    Fixture f;
    f.dev.MoveTo3D(Fixture::Screen(10, 10));
    // The arrow is 4 long, shorter than the usual head of 10, so the head shrinks to the arrow's
    // length and keeps its proportions: the half-width is 4 x 0.3 = 1.2.
    EXPECT_TRUE(f.dev.ArrowTo3D(Fixture::Screen(14, 10)));
    // h = 4, b = 1.2: (14, 10) -> (10, 8.8) -> (10, 11.2), truncated to (10, 8) and (10, 11).
    for (int y = 8; y <= 11; ++y)
        EXPECT_TRUE(f.Lit(10, y)) << y;
    EXPECT_FALSE(f.Lit(10, 12));
    EXPECT_FALSE(f.Lit(10, 7));
    // A zero-length arrow draws no head and says so.
    f.dev.MoveTo3D(Fixture::Screen(40, 40));
    // Without a length there is no direction to build a head along. The line to its own start
    // lights nothing either, because a line leaves out its end pixel.
    EXPECT_FALSE(f.dev.ArrowTo3D(Fixture::Screen(40, 40)));
    EXPECT_FALSE(f.Lit(40, 40));
}

TEST(GraphicsDeviceMarks, CrossIsTheTextMarkAboutThePoint) {
    Fixture f;
    f.dev.SetColor(RGB(0, 255, 255));
    f.dev.DrawCross(Fixture::Screen(30, 30));
    Fixture g;
    g.dev.SetColor(RGB(0, 255, 255));
    // The text starts 4 pixels left of and 6 above the marked point (30, 30), which brings the
    // strokes of the plus sign next to it.
    g.dev.TextOut2D(26, 24, "+");
    EXPECT_EQ(f.Image(), g.Image());
    // Its strokes cross next to the point.
    int lit = 0;
    for (int y = 24; y < 40; ++y)
        for (int x = 26; x < 34; ++x)
            lit += f.Lit(x, y);
    // All lit pixels of the image lie in the 8 x 16 cell that starts at (26, 24), so nothing was
    // drawn elsewhere.
    EXPECT_EQ(lit, f.LitCount());
    EXPECT_GT(lit, 6);
    EXPECT_TRUE(f.Lit(29, 30) || f.Lit(30, 30));
    for (int y = 24; y < 40; ++y)
        for (int x = 26; x < 34; ++x)
            if (f.Lit(x, y)) {
                // The exact colour is expected in each lit pixel, so text must be drawn without
                // smoothing; blended edge pixels would fail here.
                EXPECT_EQ(f.Image().pixel(x, y) & 0xFFFFFF, 0x00FFFFu);
            }
}

TEST(GraphicsDeviceMarks, PivotMarker) {
    Fixture f;
    f.dev.DrawPivotMarker(Fixture::Screen(30, 30), CVector(0, 0, 1), 0.0);
    // The arms reach 5 pixels to each side with both ends included, so the first dark pixel is 6
    // away. The circle has radius 3 and is an outline only.
    for (int d = -5; d <= 5; ++d) {
        EXPECT_TRUE(f.Lit(30 + d, 30)) << d;
        EXPECT_TRUE(f.Lit(30, 30 + d)) << d;
    }
    EXPECT_FALSE(f.Lit(36, 30));
    EXPECT_FALSE(f.Lit(30, 36));
    EXPECT_TRUE(f.Lit(30, 27));  // the circle
    EXPECT_TRUE(f.Lit(27, 30));
    EXPECT_FALSE(f.Lit(31, 31));  // inside the circle, off the cross
}

TEST(GraphicsDeviceFrame, OffscreenDrawingIsPresentedOnTheTarget) {
    Fixture f(32, 16);
    QImage window(32, 16, QImage::Format_RGB32);
    window.fill(Qt::red);
    {
        CDeviceContext target(&window);
        // In off-screen mode BeginDraw hands back the bitmap's context and not the target's. The
        // target receives the picture when Present copies it, which happens here before EndDraw
        // gives up the drawing context.
        EXPECT_EQ(f.dev.BeginDraw(&target), f.dev.GetOffscreenContext());
        f.dev.Clear();
        f.dev.DrawDot(Fixture::Screen(3, 4));
        EXPECT_EQ(window.pixel(3, 4), qRgb(255, 0, 0));  // not yet on the window
        f.dev.Present();
        f.dev.EndDraw();
    }
    EXPECT_EQ(window.pixel(3, 4), qRgb(255, 255, 255));
    // The window was red. Black at a pixel that was not drawn shows that Clear fills the bitmap
    // with black and that Present copies the whole picture, not just the dot.
    EXPECT_EQ(window.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(f.dev.GetDrawingContext(), nullptr);
}

TEST(GraphicsDeviceFrame, WindowModeDrawsOnTheTarget) {
    Fixture f(32, 16);
    f.dev.SetMode(CGraphicsDevice::kWindowMode);
    QImage window(32, 16, QImage::Format_RGB32);
    window.fill(Qt::blue);
    {
        CDeviceContext target(&window);
        f.dev.BeginDraw(&target);
        f.dev.SetColor(RGB(255, 0, 255));
        f.dev.MoveTo3D(Fixture::Screen(1, 1));
        f.dev.LineTo3DClipped(Fixture::Screen(5, 1));
        // In this mode Present must not copy the off-screen bitmap: it is still empty and would
        // wipe out the line just drawn on the window.
        f.dev.Present();
        f.dev.EndDraw();
    }
    EXPECT_EQ(window.pixel(1, 1), qRgb(255, 0, 255));
    // The line from 1 to 5 leaves out its end pixel, which keeps the blue of the window.
    EXPECT_EQ(window.pixel(5, 1), qRgb(0, 0, 255));
    EXPECT_FALSE(f.Lit(1, 1));
}

TEST(GraphicsDeviceFrame, PrinterModeNeitherClearsNorPresents) {
    Fixture f(32, 16);
    f.dev.DrawDot(Fixture::Screen(2, 2));
    f.dev.SetMode(CGraphicsDevice::kPrinterMode);
    QImage page(32, 16, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDeviceContext target(&page);
        EXPECT_EQ(f.dev.BeginDraw(&target), &target);
        f.dev.Clear();
        f.dev.Present();
        f.dev.SetColor(RGB(0, 0, 0));
        f.dev.DrawDot(Fixture::Screen(7, 7));
        f.dev.EndDraw();
    }
    // The off-screen bitmap is black at this pixel, and so would a cleared page be. White
    // therefore rules out both a clear and a copy.
    EXPECT_EQ(page.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(7, 7), qRgb(0, 0, 0));
    EXPECT_EQ(f.dev.GetMode(), CGraphicsDevice::kPrinterMode);
}

TEST(GraphicsDeviceFrame, ResizeKeepsAtLeastTwoByTwoAndIgnoresMinimising) {
    CGraphicsDevice dev;
    dev.CreateDevice();
    // Each dimension is raised to at least 2 by itself, for the reported size and for the bitmap
    // alike, so there is a bitmap to draw on even for an empty window.
    dev.ResizeBitmap(0, 0, 1);
    EXPECT_EQ(dev.GetWidth(), 2);
    EXPECT_EQ(dev.GetHeight(), 2);
    EXPECT_EQ(dev.GetOffscreenContext()->Width(), 2);
    dev.ResizeBitmap(0, 300, 200);
    // A minimised window reports a size of zero. Taking it over would shrink the bitmap to 2 x 2,
    // so the earlier 300 x 200 is kept.
    dev.ResizeBitmap(CGraphicsDevice::kSizeMinimized, 0, 0);
    EXPECT_EQ(dev.GetWidth(), 300);
    EXPECT_EQ(dev.GetOffscreenContext()->Height(), 200);
}

TEST(GraphicsDevicePens, MadeAgainOnlyOnARealChange) {
    Fixture f;
    // The count is taken after set-up, and the three calls that follow repeat the current values
    // of white, width 1 and solid, so no pen is made.
    const int made = f.dev.GetPenCount();
    f.dev.SetColor(kWhite);
    f.dev.SetPenWidth(1);
    f.dev.SetPen(PS_SOLID, 1);
    EXPECT_EQ(f.dev.GetPenCount(), made);
    f.dev.SetColor(RGB(255, 0, 0));
    f.dev.SetPenWidth(2);
    // The width is already 2, so only the style differs. That is still one new pen, the third
    // after the changes of colour and width.
    f.dev.SetPen(PS_DOT, 2);
    EXPECT_EQ(f.dev.GetPenCount(), made + 3);
    EXPECT_EQ(f.dev.GetPenStyle(), PS_DOT);
    EXPECT_EQ(f.dev.GetPenWidth(), 2);
    EXPECT_EQ(f.dev.GetOffscreenContext()->GetPen(), (CPen{PS_DOT, 2, RGB(255, 0, 0)}));
}

TEST(GraphicsDevicePens, TextColourFollowsBetweenFrames) {
    Fixture f;
    // The colour is set before the frame is opened, and BeginDraw must not put the text colour
    // back to a default.
    f.dev.SetColor(RGB(0, 255, 0));
    QImage window(64, 64, QImage::Format_RGB32);
    CDeviceContext target(&window);
    // The device is in off-screen mode and Present is not called, so the text is looked for in the
    // bitmap; the window image is not read.
    f.dev.BeginDraw(&target);
    f.dev.TextOut2D(10, 10, "+");
    f.dev.EndDraw();
    bool green = false;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            green |= (f.Image().pixel(x, y) & 0xFFFFFF) == 0x00FF00u;
    EXPECT_TRUE(green);
}

} // namespace
