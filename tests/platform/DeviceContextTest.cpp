// The device context's pixel rules, read back from QImages: thin lines without their end pixel in
// every direction, dots, dash patterns, wide round pens, XOR, text placement, and the direct pixel
// paths giving exactly the painter's pixels.
#include "platform/DeviceContext.h"

#include "QtTestApp.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixel = std::pair<int, int>;

const COLORREF kWhite = RGB(255, 255, 255);

std::set<Pixel> LitPixels(const QImage& img) {
    std::set<Pixel> lit;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) & 0xFFFFFF)
                lit.insert({x, y});
    return lit;
}

// A memory context with a black bitmap and a pen.
struct Canvas {
    CDeviceContext dc;
    explicit Canvas(int w = 64, int h = 64, CPen pen = {PS_SOLID, 1, kWhite}) {
        dc.CreateBitmap(w, h);
        dc.SelectPen(pen);
    }
    const QImage& Image() const { return *dc.Image(); }
    QRgb At(int x, int y) const { return Image().pixel(x, y) & 0xFFFFFF; }
};

TEST(DeviceContextColours, ColorrefHasRedInTheLowByte) {
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(GetRValue(RGB(10, 20, 30)), 10);
    EXPECT_EQ(GetGValue(RGB(10, 20, 30)), 20);
    EXPECT_EQ(GetBValue(RGB(10, 20, 30)), 30);
    Canvas c;
    c.dc.SelectPen({PS_SOLID, 1, RGB(255, 128, 0)});
    c.dc.Dot(5, 5);
    EXPECT_EQ(c.At(5, 5), 0xFF8000u);  // QRgb: red in the high byte
}

TEST(DeviceContextLines, DotIsOnePixelAndMovesThePen) {
    Canvas c;
    c.dc.Dot(10, 20);
    EXPECT_EQ(LitPixels(c.Image()), (std::set<Pixel>{{10, 20}}));
    EXPECT_EQ(c.dc.GetCurrentPosition(), (CPoint{11, 20}));
    // The same as a line one pixel long.
    Canvas d;
    d.dc.MoveTo(10, 20);
    d.dc.LineTo(11, 20);
    EXPECT_EQ(LitPixels(d.Image()), LitPixels(c.Image()));
}

// Every thin line, in any direction, sets max(|dx|, |dy|) pixels: the start, one step along the
// major axis each, each within half a pixel of the ideal line, never the end pixel.
TEST(DeviceContextLines, ThinLinesLeaveOutTheirEndPixelInEveryDirection) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(2, 61);
    for (int trial = 0; trial < 300; ++trial) {
        const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
        Canvas c;
        c.dc.MoveTo(x0, y0);
        c.dc.LineTo(x1, y1);
        const std::set<Pixel> lit = LitPixels(c.Image());
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        SCOPED_TRACE(testing::Message() << x0 << "," << y0 << " -> " << x1 << "," << y1);
        ASSERT_EQ(static_cast<int>(lit.size()), n);
        if (n == 0)
            continue;
        EXPECT_TRUE(lit.count({x0, y0}));
        EXPECT_FALSE(lit.count({x1, y1}));
        for (auto [x, y] : lit) {
            // Distance from the ideal line along the minor axis.
            const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
            const double t = xMajor ? double(x - x0) / (x1 - x0) : double(y - y0) / (y1 - y0);
            const double ideal = xMajor ? y0 + t * (y1 - y0) : x0 + t * (x1 - x0);
            EXPECT_LE(std::fabs((xMajor ? y : x) - ideal), 0.5 + 1e-12);
            EXPECT_GE(t, 0.0);
            EXPECT_LT(t, 1.0);
        }
    }
}

TEST(DeviceContextLines, ZeroLengthAndNullPenDrawNothing) {
    Canvas c;
    c.dc.MoveTo(5, 5);
    c.dc.LineTo(5, 5);
    c.dc.SelectPen({PS_NULL, 1, kWhite});
    c.dc.MoveTo(1, 1);
    c.dc.LineTo(30, 30);
    c.dc.Dot(3, 3);
    EXPECT_TRUE(LitPixels(c.Image()).empty());
}

TEST(DeviceContextLines, FarAwayEndPointsAreClippedQuickly) {
    Canvas c;
    c.dc.MoveTo(-2000000000, 10);
    c.dc.LineTo(2000000000, 10);
    c.dc.MoveTo(2000000000, 2000000000);
    c.dc.LineTo(-2000000000, -2000000000);
    EXPECT_EQ(c.At(0, 10), 0xFFFFFFu);
    EXPECT_EQ(c.At(63, 10), 0xFFFFFFu);
    EXPECT_EQ(c.At(30, 30), 0xFFFFFFu);
}

// A closed polyline sets each corner once, so XOR draws it and draws it away again.
TEST(DeviceContextLines, XorRectangleHasItsCornersAndUndoesItself) {
    Canvas c;
    c.dc.FillSolidRect(0, 0, 64, 64, RGB(0, 0, 128));
    c.dc.SetROP2(R2_XORPEN);
    for (int pass = 0; pass < 2; ++pass) {
        c.dc.MoveTo(10, 10);
        c.dc.LineTo(40, 10);
        c.dc.LineTo(40, 30);
        c.dc.LineTo(10, 30);
        c.dc.LineTo(10, 10);
        if (pass == 0) {
            for (Pixel p : {Pixel{10, 10}, Pixel{40, 10}, Pixel{40, 30}, Pixel{10, 30}, Pixel{25, 10}})
                EXPECT_EQ(c.At(p.first, p.second), 0xFFFF7Fu) << p.first << "," << p.second;
        }
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(c.At(x, y), 0x000080u) << x << "," << y;
    EXPECT_EQ(c.dc.SetROP2(R2_COPYPEN), R2_XORPEN);
}

TEST(DeviceContextLines, NotModeInvertsUnderThePen) {
    Canvas c;
    c.dc.SetROP2(R2_NOT);
    c.dc.MoveTo(0, 5);
    c.dc.LineTo(10, 5);
    EXPECT_EQ(c.At(4, 5), 0xFFFFFFu);
    EXPECT_EQ(c.At(10, 5), 0u);
}

TEST(DeviceContextPens, StylesAreMappedByMeaning) {
    struct Case {
        int style;
        std::vector<bool> period;  // on/off of consecutive pixels from the start
    };
    auto runs = [](std::initializer_list<int> r) {
        std::vector<bool> v;
        bool on = true;
        for (int n : r) {
            v.insert(v.end(), n, on);
            on = !on;
        }
        return v;
    };
    const Case cases[] = {
        {PS_SOLID, runs({1})},
        {PS_DASH, runs({18, 6})},
        {PS_DOT, runs({3, 3})},
        {PS_DASHDOT, runs({9, 6, 3, 6})},
        {PS_DASHDOTDOT, runs({9, 3, 3, 3, 3, 3})},
    };
    for (const Case& k : cases) {
        Canvas c(120, 8, {k.style, 1, kWhite});
        c.dc.MoveTo(0, 4);
        c.dc.LineTo(100, 4);
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(c.At(x, 4) != 0, k.period[x % k.period.size()]) << "style " << k.style << " x " << x;
    }
}

TEST(DeviceContextPens, DashesRunOnAcrossTheSegmentsOfAPolyline) {
    Canvas c(64, 8, {PS_DOT, 1, kWhite});
    c.dc.MoveTo(0, 4);
    for (int x = 2; x <= 12; x += 2)
        c.dc.LineTo(x, 4);  // segments of two pixels: the pattern 3 on, 3 off must still show
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(c.At(x, 4) != 0, (x % 6) < 3) << x;
}

TEST(DeviceContextPens, WidePensAreSolidWithRoundEnds) {
    Canvas c(64, 64, {PS_DASH, 9, kWhite});
    c.dc.MoveTo(10, 32);
    c.dc.LineTo(50, 32);
    // Solid along the line despite the dash style, and round beyond both ends: 4 pixels out on the
    // axis is covered, the corner a square end would have is not.
    for (int x = 10; x <= 50; ++x)
        EXPECT_NE(c.At(x, 32), 0u) << x;
    EXPECT_NE(c.At(6, 32), 0u);
    EXPECT_NE(c.At(53, 32), 0u);
    EXPECT_EQ(c.At(6, 28), 0u);
    EXPECT_EQ(c.At(53, 36), 0u);
    EXPECT_NE(c.At(30, 28), 0u);
}

// Stamps and glyph masks give the painter's own pixels wherever they are drawn, edges included.
TEST(DeviceContextDirectPixels, SameAsThePainter) {
    const CPen pens[] = {{PS_SOLID, 1, kWhite}, {PS_SOLID, 2, RGB(0, 255, 0)}, {PS_SOLID, 3, RGB(255, 0, 0)},
                         {PS_DOT, 1, kWhite}};
    const Pixel spots[] = {{0, 0}, {1, 1}, {17, 5}, {30, 31}, {62, 63}, {63, 0}, {-1, 10}, {40, 64}};
    for (const CPen& pen : pens) {
        Canvas fast(64, 64, pen), slow(64, 64, pen);
        slow.dc.SetDirectPixels(false);
        for (auto [x, y] : spots) {
            fast.dc.Dot(x, y);
            slow.dc.Dot(x, y);
            fast.dc.MoveTo(x, y);
            slow.dc.MoveTo(x, y);
            fast.dc.LineTo(x + 9, y + 4);
            slow.dc.LineTo(x + 9, y + 4);
        }
        EXPECT_EQ(fast.Image(), slow.Image()) << "pen width " << pen.width;
        EXPECT_FALSE(LitPixels(fast.Image()).empty());
    }
    for (const char* mark : {"+", "o", "x"}) {
        Canvas fast, slow;
        slow.dc.SetDirectPixels(false);
        for (CDeviceContext* dc : {&fast.dc, &slow.dc}) {
            dc->SelectStockFont(ANSI_FIXED_FONT);
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(RGB(0, 255, 255));
            for (auto [x, y] : spots)
                dc->TextOut(x - 4, y - 6, mark);
        }
        EXPECT_EQ(fast.Image(), slow.Image()) << mark;
        EXPECT_FALSE(LitPixels(fast.Image()).empty()) << mark;
    }
}

TEST(DeviceContextText, TopLeftPlacementTransparentAndUnsmoothed) {
    Canvas c;
    c.dc.FillSolidRect(0, 0, 64, 64, RGB(0, 0, 255));
    c.dc.SelectStockFont(ANSI_FIXED_FONT);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.SetTextColor(RGB(255, 255, 0));
    c.dc.TextOut(20, 30, "+");
    int x0 = 99, y0 = 99, x1 = -1, y1 = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            QRgb v = c.At(x, y);
            ASSERT_TRUE(v == 0x0000FFu || v == 0xFFFF00u) << "only the two colours: " << x << "," << y;
            if (v == 0xFFFF00u) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    // The mark lies in the character cell below and to the right of the given corner, and is centred
    // about (24, 36), the point a "+" mark at (x - 4, y - 6) is made for.
    EXPECT_GE(x0, 20);
    EXPECT_GE(y0, 30);
    EXPECT_LE(x1, 28);
    EXPECT_LE(y1, 43);
    EXPECT_NEAR((x0 + x1) / 2.0, 24.0, 1.5);
    EXPECT_NEAR((y0 + y1) / 2.0, 36.0, 1.5);
    EXPECT_EQ(c.dc.GetCurrentPosition(), (CPoint{0, 0}));
}

TEST(DeviceContextText, OpaqueBackgroundFillsTheCell) {
    Canvas c;
    c.dc.SelectStockFont(ANSI_FIXED_FONT);
    c.dc.SetBkMode(OPAQUE);
    c.dc.SetBkColor(RGB(0, 128, 0));
    c.dc.SetTextColor(kWhite);
    c.dc.TextOut(10, 10, "+");
    EXPECT_EQ(c.At(10, 10), 0x008000u);
}

TEST(DeviceContextCopies, BitBltCopiesTheBitmapToAnotherDevice) {
    Canvas src(32, 16);
    src.dc.FillSolidRect(0, 0, 32, 16, RGB(10, 20, 30));
    src.dc.Dot(3, 4);
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(0);
    {
        CDeviceContext dc(&target);
        EXPECT_FALSE(dc.IsMemoryContext());
        EXPECT_EQ(dc.Width(), 40);
        dc.BitBlt(5, 6, 32, 16, src.dc, 0, 0);
    }
    EXPECT_EQ(target.pixel(5 + 3, 6 + 4), 0xFFFFFFFFu);
    EXPECT_EQ(target.pixel(5, 6), qRgb(10, 20, 30));
    EXPECT_EQ(qAlpha(target.pixel(4, 6)), 0);
}

TEST(DeviceContextCopies, ABorrowedPainterDrawsWhereItIsOpen) {
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    {
        CDeviceContext dc(&painter);
        dc.SelectPen({PS_SOLID, 1, kWhite});
        dc.MoveTo(2, 2);
        dc.LineTo(6, 2);
    }
    painter.end();
    EXPECT_EQ(LitPixels(target), (std::set<Pixel>{{2, 2}, {3, 2}, {4, 2}, {5, 2}}));
}

TEST(DeviceContextPrinting, PagedDevicesArePrinting) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    {
        CDeviceContext dc(&pdf);
        EXPECT_TRUE(dc.IsPrinting());
        dc.SelectPen({PS_DASH, 1, RGB(255, 0, 0)});
        dc.MoveTo(100, 100);
        dc.LineTo(2000, 900);
        dc.TextOut(100, 100, "Line_0");
    }
    EXPECT_GT(buffer.size(), 0);
    QImage img(4, 4, QImage::Format_RGB32);
    EXPECT_FALSE(CDeviceContext(&img).IsPrinting());
}

} // namespace
