// The graphics view: its picture (black ground, overlays, the three entity passes, selection colour,
// hidden layers, pick markers), paints (coalesced, partial ones copy), the offset under resizing,
// zoom, zoom all, the standard and user views, and a projection that stays finite whatever asks
// for it.  The view's pictures are read from its off-screen bitmap.
#include "AppFixture.h"

#include "app/CommandIds.h"
#include "app/PickMarker.h"
#include "foundation/Box.h"
#include "foundation/Palette.h"
#include "foundation/PntCloud.h"
#include "geometry/Line.h"
#include "geometry/PntCurve.h"
#include "platform/DeviceContext.h"
#include "platform/Dialog.h"
#include "ui/GraphicsView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The expected pixels below are worked out for this client size: the centre is (400, 300), and 80
// % of the width is 640 pixels.
constexpr int kWidth = 800, kHeight = 600;

// A plane that draws its diagonal, standing in for the surface displays that come later.
class CDiagonalPlane : public CPlane {
public:
    // The plane starts at (-100, -100) and is 200 by 200, so the diagonal drawn below runs from
    // corner to corner.
    CDiagonalPlane() : CPlane(CPosition(-100, -100, 0), CUnitVector(0, 0, 1), 200.0, 200.0) {}
    BOOL Draw(CGraphicsDevice* pDevice) override {
        pDevice->MoveTo3D(CPosition(-100, -100, 0));
        pDevice->LineTo3DClipped(CPosition(100, 100, 0));
        return 1;
    }
};

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int m_nPaints = 0;
    // Returning false lets the event go on to the widget; true would swallow the paint that is
    // being counted.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }
};

// An index other than 0 or 1 gives Z, so callers must stay within 0 to 2.
double Component(const CVector& v, int i) {
    return i == 0 ? v.X() : i == 1 ? v.Y() : v.Z();
}

// QRgb and COLORREF keep red and blue in opposite bytes, so the pixel is rebuilt through RGB()
// before it can be compared with RGB() or PaletteColor() values. Alpha is dropped.
COLORREF ColorAt(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// The rectangle is half open: x1 and y1 are not counted, so a full picture is (0, 0, width,
// height). It must lie inside the image, because QImage::pixel needs valid coordinates.
int CountNonBlack(const QImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += ColorAt(img, x, y) != RGB(0, 0, 0);
    return n;
}

// Each test starts with a running application, its active document and a view of 800 by 600.
// Unless a test changes them, the scale is 1 and the offset (400, 300), so world (x, y) in the top
// view lands on pixel (400 + x, 300 - y); a line at y = 100 shows on row 200.
class GraphicsViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Posted messages and Qt events are worked off before the document and view are asked for,
        // so that start-up has finished. The size comes last and is asserted, since a different
        // client size would falsify the pixel checks.
        ASSERT_TRUE(Start());
        DeliverPosted();
        QApplication::processEvents();
        m_doc = GetActiveDoc();
        ASSERT_NE(m_doc, nullptr);
        m_view = GetActiveGraphicsView();
        ASSERT_NE(m_view, nullptr);
        Resize(kWidth, kHeight);
        ASSERT_EQ(m_view->m_nClientWidth, kWidth);
        ASSERT_EQ(m_view->m_nClientHeight, kHeight);
    }
    // The view is sized through its parent widget, and the events are processed at once so that
    // the client size is already up to date when this returns.
    void Resize(int w, int h) {
        m_view->parentWidget()->resize(w, h);
        QApplication::processEvents();
    }
    // Draws the picture anew and returns a reference to the device's own image, not a copy. A
    // later call can change what an earlier reference shows, so each picture has to be checked
    // before the next one is asked for.
    const QImage& Picture() {
        m_view->DrawOffscreen();
        return *m_view->m_device.GetOffscreenContext()->Image();
    }
    // Reads the bitmap without drawing, which lets a test see what the last paint left in it.
    const QImage& Bitmap() const { return *m_view->m_device.GetOffscreenContext()->Image(); }
    // The world point shown at the client centre (in the top view), from the projection.
    CPosition CentreWorldPoint() const {
        // Solves x = offset.x + scale * X and y = offset.y - scale * Y for the client centre. With
        // offset (123, 456) and scale 6000, X is 277 / 6000 and Y is 156 / 6000. The scale must
        // not be zero.
        return CPosition((kWidth * 0.5 - m_view->m_offset.x) / m_view->m_dScale,
                         (m_view->m_offset.y - kHeight * 0.5) / m_view->m_dScale, 0.0);
    }
    // The line is handed to the document and the tests never delete it themselves; the returned
    // pointer is for changing it later.
    CLine* AddLine(const CPosition& a, const CPosition& b, int colour = PAL_RED, int layer = 0) {
        auto* line = new CLine(a, b);
        m_doc->AddEntityWithAttributes(line, colour, layer);
        return line;
    }

    CTobrinDoc* m_doc = nullptr;
    CGraphicsView* m_view = nullptr;
};

// ---- the picture ----

TEST_F(GraphicsViewTest, AnEmptyDocumentDrawsThePartAxesAndTheScaleBarOnBlack) {
    const QImage& img = Picture();
    ASSERT_EQ(img.width(), kWidth);
    ASSERT_EQ(img.height(), kHeight);
    // Display flags 0x11: part axes from the pivot at the client centre, 100 pixels, x right, y up.
    EXPECT_EQ(ColorAt(img, 450, 300), RGB(255, 0, 0));
    // The y axis goes up the screen, so its middle is 50 rows above the centre, at 250.
    EXPECT_EQ(ColorAt(img, 400, 250), RGB(0, 255, 0));
    // Nothing but the axes with their labels and the scale bar with its label.
    EXPECT_EQ(CountNonBlack(img, 0, 0, kWidth, 190), 0);
    // The axes end near column 500 and row 200; the limits 520 and 190 leave room for their
    // labels. Row 560 is where the strip with the scale bar begins.
    EXPECT_EQ(CountNonBlack(img, 0, 0, 390, 560), 0);
    EXPECT_EQ(CountNonBlack(img, 520, 0, kWidth, kHeight), 0);
    EXPECT_GT(CountNonBlack(img, 0, 560, 200, kHeight), 50);

    // The orientation triad (flag 0x02) in the upper left corner, x in palette RED.
    m_doc->m_nDisplayFlags |= CGraphicsView::SHOW_ORIENTATION_AXES;
    const QImage& withTriad = Picture();
    // The two points lie ten pixels right of and ten pixels above (35, 35), where the triad's x
    // and y axes meet.
    EXPECT_EQ(ColorAt(withTriad, 45, 35), PaletteColor(PAL_RED));
    EXPECT_EQ(ColorAt(withTriad, 35, 25), PaletteColor(PAL_GREEN));
}

TEST_F(GraphicsViewTest, PartAxesTakeTheirColoursAndTurnWithTheView) {
    m_view->SendCommand(ID_VIEW_FRONT); // world z up on the screen, x to the right
    // Set after the command, so that the axes start at the client centre whatever the command did
    // to the offset.
    m_view->m_offset = CPoint{400, 300};
    m_view->m_dScale = 1.0;
    const QImage& img = Picture();
    EXPECT_EQ(ColorAt(img, 450, 300), RGB(255, 0, 0));
    // Blue is world z. World y is seen end-on in the front view, so no green stroke is expected
    // here.
    EXPECT_EQ(ColorAt(img, 400, 250), RGB(0, 0, 255));
    // The axes are 100 pixels at every scale.
    m_view->m_dScale = 37.0;
    const QImage& zoomed = Picture();
    // A stroke leaves out its end point: 100 pixels from column 400 end at 499, and from row 300
    // upwards at 201. Row 195 lies past the tip and would be lit if the axes grew with the scale.
    EXPECT_EQ(ColorAt(zoomed, 499, 300), RGB(255, 0, 0));
    EXPECT_EQ(ColorAt(zoomed, 400, 201), RGB(0, 0, 255));
    EXPECT_EQ(ColorAt(zoomed, 400, 195), RGB(0, 0, 0));
}

TEST_F(GraphicsViewTest, TheScaleBarHasOneSignificantDigitAndItsLabel) {
    struct Case {
        double scale;
        int pixels;
        const char* label;
    };
    // In each case the bar is the longest length with one significant digit that fits in 50
    // pixels. At scale 3, 10 units take 30 pixels and 20 would take 60; at scale 700, 0.07 takes
    // 49 and 0.08 would take 56.
    const Case cases[] = {{1.0, 50, "50.0"}, {3.0, 30, "10.0"}, {700.0, 49, "0.07"}, {0.004, 40, "10000.0"}};
    const COLORREF yellow = PaletteColor(PAL_YELLOW);
    const int y = kHeight - 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        m_view->m_dScale = c.scale;
        const QImage& img = Picture();
        // Walks right from the bar's left end while the next pixel is yellow, so x - 15 is the
        // length: at scale 3 it stops at 45, giving 30. The test against kWidth keeps the lookup
        // inside the image.
        int x = 15;
        while (x + 1 < kWidth && ColorAt(img, x + 1, y) == yellow)
            ++x;
        EXPECT_EQ(x - 15, c.pixels);
        // The label, as the same font writes it, beside the bar's right end.
        QImage expected(kWidth, kHeight, QImage::Format_RGB32);
        expected.fill(Qt::black);
        {
            // The inner block ends the device context before the image's pixels are read.
            CDeviceContext dc(&expected);
            dc.SelectStockFont(ANSI_FIXED_FONT);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(yellow);
            dc.TextOut(15 + c.pixels + 4, y - 4, c.label);
        }
        int differing = 0, lit = 0;
        // The window begins one pixel before the label, which is written 4 pixels past the bar.
        // Unlit pixels are compared too, so stray ones also count as differences, and the check on
        // lit rules out two blank areas passing as equal.
        for (int py = y - 15; py < kHeight; ++py)
            for (int px = 15 + c.pixels + 3; px < 15 + c.pixels + 120; ++px) {
                differing += ColorAt(img, px, py) != ColorAt(expected, px, py);
                lit += ColorAt(expected, px, py) == yellow;
            }
        EXPECT_GT(lit, 10);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(GraphicsViewTest, ASelectedRedEntityDrawsYellowAndStaysRed) {
    CLine* selected = AddLine(CPosition(-100, 100, 0), CPosition(200, 100, 0));
    CLine* plain = AddLine(CPosition(-100, -100, 0), CPosition(200, -100, 0));
    selected->SetSelected(TRUE);
    const QImage& img = Picture();
    EXPECT_EQ(ColorAt(img, 450, 200), PaletteColor(PAL_YELLOW));
    EXPECT_EQ(ColorAt(img, 450, 400), PaletteColor(PAL_RED));
    // The selection colour may only be used for the drawing; the entity itself must keep the
    // colour it was given.
    EXPECT_EQ(selected->GetColorIndex(), PAL_RED);
    EXPECT_EQ(plain->GetColorIndex(), PAL_RED);
    // A colour outside the palette comes back as it was.
    selected->SetColor(RGB(1, 2, 3));
    Picture();
    EXPECT_EQ(selected->GetColor(), RGB(1, 2, 3));
}

TEST_F(GraphicsViewTest, AnEntityOnAHiddenLayerIsNotDrawnInAnyList) {
    struct Case {
        const char* name;
        // A factory rather than a finished entity: each one is made when its turn comes and is
        // given to the document, which is told to delete it at the end of the case.
        std::function<CGeoEntity*()> make;
    };
    const Case cases[] = {
        {"cloud",
         [] {
             auto* cloud = new CPntCloud(200, 0, 0);
             for (int i = -100; i < 100; ++i)
                 cloud->AddPoint(i, i, 0, 1, 0);
             return cloud;
         }},
        {"curve", [] { return new CLine(CPosition(-100, -100, 0), CPosition(100, 100, 0)); }},
        {"surface", [] { return new CDiagonalPlane; }},
    };
    // Without the axes and the scale bar, a count of 0 really means that nothing was drawn.
    m_doc->m_nDisplayFlags = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGeoEntity* e = c.make();
        m_doc->AddEntityWithAttributes(e, PAL_CYAN, 7);
        // Counting while the layer is visible first proves that the entity draws at all; otherwise
        // the zero after hiding would say nothing.
        EXPECT_GT(CountNonBlack(Picture(), 0, 0, kWidth, kHeight), 100);
        m_doc->m_layerVisible[7] = 0;
        EXPECT_EQ(CountNonBlack(Picture(), 0, 0, kWidth, kHeight), 0);
        m_doc->m_layerVisible[7] = 1;
        EXPECT_GT(CountNonBlack(Picture(), 0, 0, kWidth, kHeight), 100);
        // The next case needs an empty picture, or this entity would be counted along with the new
        // one.
        m_doc->DeleteEntity(e);
    }
}

TEST_F(GraphicsViewTest, EachListDrawsWithItsOwnPenWidth) {
    m_doc->m_nDisplayFlags = 0;
    AddLine(CPosition(-100, 0, 0), CPosition(100, 0, 0));
    m_doc->m_nCurvePenWidth = 1;
    const int thin = CountNonBlack(Picture(), 0, 0, kWidth, kHeight);
    m_doc->m_nCurvePenWidth = 5;
    const int wide = CountNonBlack(Picture(), 0, 0, kWidth, kHeight);
    // From x = -100 to 100 at scale 1 a one-pixel pen lights 200 pixels, the end point being left
    // out. A pen of 5 should give about 1000, and the limit of 800 leaves room for the shape of
    // the line's ends.
    EXPECT_EQ(thin, 200);
    EXPECT_GT(wide, 4 * thin);
}

TEST_F(GraphicsViewTest, PickMarkersDrawYellowAboveTheEntities) {
    m_doc->m_nDisplayFlags = 0;
    // The line runs along row 250 through the cross's centre at (450, 250), so yellow there shows
    // that the marker is drawn after the entity.
    AddLine(CPosition(0, 50, 0), CPosition(100, 50, 0));
    m_doc->AddMarker(new CPickMarker(CPosition(50, 50, 0), CPickMarker::MARK_CROSS));
    m_doc->AddPreviewObject(new CPickMarker(CPosition(-50, -50, 0), CPickMarker::MARK_CIRCLE));
    m_doc->AddMarker(new CPickMarker(CPosition(-50, 50, 0), 7)); // no such mode: nothing
    const QImage& img = Picture();
    const COLORREF yellow = PaletteColor(PAL_YELLOW);
    // The cross over (450, 250): two 10-pixel strokes, the crossing on the red line.
    for (int d = -5; d < 5; ++d)
        EXPECT_EQ(ColorAt(img, 450 + d, 250 + d), yellow) << d;
    // The range differs from the first stroke's because end points are left out: this one starts
    // at the upper right, (455, 245), and stops short of (445, 255), so d runs from 5 down to -4.
    for (int d = -4; d <= 5; ++d)
        EXPECT_EQ(ColorAt(img, 450 + d, 250 - d), yellow) << d;
    EXPECT_EQ(ColorAt(img, 460, 250), PaletteColor(PAL_RED));
    EXPECT_GT(CountNonBlack(img, 335, 335, 365, 365), 5); // the circle mark
    EXPECT_EQ(CountNonBlack(img, 330, 230, 370, 270), 0); // the marker without a mode
}

// ---- paints ----

TEST_F(GraphicsViewTest, ManyInvalidationsGiveOnePaintAndAPartialPaintOnlyCopies) {
    m_doc->m_nDisplayFlags = 0;
    PaintCounter counter;
    m_view->installEventFilter(&counter);
    // Paints still pending from the set-up are delivered before the counter is cleared, so that
    // they are not taken for the result of the loop.
    QApplication::processEvents();
    counter.m_nPaints = 0;
    // That makes 40 requests from two sources, all before events are processed; together they must
    // end in a single paint.
    for (int i = 0; i < 20; ++i) {
        m_view->Invalidate();
        m_doc->RedrawAllViews();
    }
    QApplication::processEvents();
    EXPECT_EQ(counter.m_nPaints, 1);

    // A line added without an invalidation: a partial paint copies the picture without it.
    AddLine(CPosition(-100, 0, 0), CPosition(100, 0, 0));
    // repaint() paints at once. The rectangle covers only the left half, so the existing bitmap is
    // copied and still has no line in it.
    m_view->repaint(QRect(0, 0, kWidth / 2, kHeight));
    EXPECT_EQ(counter.m_nPaints, 2);
    EXPECT_EQ(CountNonBlack(Bitmap(), 0, 0, kWidth, kHeight), 0);
    // A paint of the whole client area draws the picture again, and now the line's 200 pixels
    // appear in the bitmap.
    m_view->repaint();
    EXPECT_EQ(CountNonBlack(Bitmap(), 0, 0, kWidth, kHeight), 200);
    // What the window shows is the bitmap.
    const QImage shown = m_view->grab().toImage();
    EXPECT_EQ(ColorAt(shown, 450, 300), PaletteColor(PAL_RED));
    EXPECT_EQ(ColorAt(shown, 450, 200), RGB(0, 0, 0));
    m_view->removeEventFilter(&counter);
}

TEST_F(GraphicsViewTest, APaintBeyondTheBitmapShowsBlackNotWhite) {
    AddLine(CPosition(-100, 0, 0), CPosition(100, 0, 0));
    // The target is 100 pixels wider and 50 higher than the bitmap and starts white, so every
    // pixel that the paint leaves untouched would be counted as not black.
    QImage window(kWidth + 100, kHeight + 50, QImage::Format_RGB32);
    window.fill(Qt::white);
    {
        CDeviceContext dc(&window);
        m_view->OnPaint(&dc, true);
    }
    EXPECT_EQ(ColorAt(window, 450, 300), PaletteColor(PAL_RED));
    EXPECT_EQ(ColorAt(window, 700, 100), RGB(0, 0, 0));
    EXPECT_EQ(CountNonBlack(window, kWidth, 0, kWidth + 100, kHeight + 50), 0);
    EXPECT_EQ(CountNonBlack(window, 0, kHeight, kWidth + 100, kHeight + 50), 0);
}

// ---- size and offset ----

TEST_F(GraphicsViewTest, TheFirstSizeCentresTheOffsetAndLaterSizesScaleIt) {
    CGraphicsView view;
    CREATESTRUCT cs;
    // The view is built by hand, outside the main window, so PreCreateWindow and OnCreate have to
    // be called in this order before the first OnSize.
    ASSERT_TRUE(view.PreCreateWindow(cs));
    ASSERT_EQ(view.OnCreate(&cs), 0);
    view.OnSize(CGraphicsView::SIZE_RESTORED, 800, 600);
    EXPECT_EQ(view.m_offset, (CPoint{400, 300}));
    view.OnSize(CGraphicsView::SIZE_RESTORED, 400, 600);
    // Each coordinate scales with its own dimension: 400 * 400 / 800 = 200, while the height is
    // unchanged and y stays 300.
    EXPECT_EQ(view.m_offset, (CPoint{200, 300}));
    EXPECT_EQ(view.m_device.GetWidth(), 400);
    // Minimised: the bitmap keeps its size.
    view.OnSize(CGraphicsView::SIZE_MINIMIZED, 0, 0);
    EXPECT_EQ(view.m_device.GetWidth(), 400);
}

TEST_F(GraphicsViewTest, AViewFittedBeforeItWasShownGetsItsFitAtTheFirstSize) {
    auto* line = new CLine(CPosition(0, 0, 0), CPosition(30, 0, 0));
    m_doc->AddEntity(line);
    CGraphicsView view;
    CREATESTRUCT cs;
    ASSERT_TRUE(view.PreCreateWindow(cs));
    ASSERT_EQ(view.OnCreate(&cs), 0);
    // This view is not opened through the application, so it is given its document here; zoom all
    // needs it to find the line.
    view.m_pDoc = m_doc;
    // There is no client size yet, so the fit cannot be worked out and has to wait for the first
    // OnSize.
    view.AutoScale(FALSE);
    CBox box(CPosition(0, 0, 0), CPosition(100, 50, 0));
    // Without a size the box is refused. It is 100 wide and would give 640 / 100 = 6.4, so the
    // scale checked further down shows that the document's line was fitted, not this box.
    EXPECT_FALSE(view.FitBox(box));
    view.ZoomBy(2.0);
    EXPECT_TRUE(std::isfinite(view.m_dScale));
    EXPECT_GT(view.m_dScale, 0.0);
    // Drawing before the first size must get through without a bitmap size to work with.
    view.DrawOffscreen();
    // The waiting fit: 30 units across 80 % of 800 pixels.
    view.OnSize(CGraphicsView::SIZE_RESTORED, 800, 600);
    EXPECT_NEAR(view.m_dScale, 640.0 / 30.0, 1e-9);

    // A stored view state given before the first size replaces the waiting fit.
    CGraphicsView restored;
    ASSERT_TRUE(restored.PreCreateWindow(cs));
    ASSERT_EQ(restored.OnCreate(&cs), 0);
    restored.m_pDoc = m_doc;
    restored.AutoScale(FALSE);
    restored.SetViewState(CMatrix(), 10, 20, 3.0);
    restored.OnSize(CGraphicsView::SIZE_RESTORED, 800, 600);
    // Had the waiting fit still run, the scale would be 640 / 30, about 21.3.
    EXPECT_EQ(restored.m_dScale, 3.0);
}

TEST_F(GraphicsViewTest, AZeroSizeAndBackLeavesAFinitePositiveScale) {
    AddLine(CPosition(0, 0, 0), CPosition(30, 40, 0));
    Resize(0, 0);
    EXPECT_EQ(m_view->m_nClientWidth, 0);
    // These commands fit or zoom while the client is 0 by 0, where there is no width or height to
    // fit to; the scale must survive as a usable number.
    m_view->SendCommand(ID_AUTO_SCALE);
    m_view->SendCommand(ID_ZOOM_IN);
    m_view->SendCommand(ID_VIEW_ISOMETRIC);
    EXPECT_TRUE(std::isfinite(m_view->m_dScale));
    EXPECT_GT(m_view->m_dScale, 0.0);
    Resize(kWidth, kHeight);
    EXPECT_TRUE(std::isfinite(m_view->m_dScale));
    EXPECT_GT(m_view->m_dScale, 0.0);
    // With an old width of 0 there is no ratio for scaling the offset, so the test only asks that
    // it lies within the client again.
    EXPECT_GE(m_view->m_offset.x, 0);
    EXPECT_LE(m_view->m_offset.x, kWidth);
}

// ---- zoom ----

TEST_F(GraphicsViewTest, ZoomInStopsAtTheLargestScaleAndKeepsTheCentre) {
    m_view->m_dScale = 6000.0;
    m_view->m_offset = CPoint{123, 456};
    const CPosition before = CentreWorldPoint();
    m_view->OnZoomIn();
    // The step is cut short at 10000, so the offset must follow the real ratio 10000 / 6000 and
    // not the requested factor, or the centre would move: x goes from 123 to 400 - 277 * 10 / 6,
    // about -62. Offsets are whole pixels, hence the tolerance of one pixel, 1 / 10000 of a unit.
    EXPECT_EQ(m_view->m_dScale, 10000.0);
    const CPosition after = CentreWorldPoint();
    EXPECT_NEAR(after.X(), before.X(), 1.0 / 10000);
    EXPECT_NEAR(after.Y(), before.Y(), 1.0 / 10000);
    m_view->ZoomBy(1.5);
    EXPECT_EQ(m_view->m_dScale, 10000.0);
    // Zooming out ends at the smallest scale; a factor that is no zoom is refused.
    for (int i = 0; i < 100; ++i)
        m_view->OnZoomOut();
    EXPECT_EQ(m_view->m_dScale, CGraphicsView::kMinScale);
    for (double f : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        m_view->ZoomBy(f);
        EXPECT_EQ(m_view->m_dScale, CGraphicsView::kMinScale);
    }
}

TEST_F(GraphicsViewTest, OffsetsSaturateInsteadOfOverflowing) {
    m_view->m_dScale = 1e-5;
    m_view->m_offset = CPoint{2000000000, -2000000000};
    // The offset starts inside the range of a 32-bit integer, but a thousandfold zoom takes it to
    // about 2e12, which would overflow on conversion. It must stop at the limit with its sign
    // kept.
    m_view->ZoomBy(1000.0);
    EXPECT_EQ(m_view->m_offset.x, kPixelLimit);
    EXPECT_EQ(m_view->m_offset.y, -kPixelLimit);
    // The box is in screen pixels, with y running down: one far to the left pushes the offset to
    // the right, and one far below pushes it up, which gives the two signs.
    m_view->CenterOnBox(CBox(CPosition(-1e300, 1e300, 0), CPosition(-1e299, 1e301, 0)));
    EXPECT_EQ(m_view->m_offset.x, kPixelLimit);
    EXPECT_EQ(m_view->m_offset.y, -kPixelLimit);
    EXPECT_GT(CountNonBlack(Picture(), 0, 0, kWidth, kHeight), 0); // the scale bar still draws
}

TEST_F(GraphicsViewTest, ZoomUpdatesAreEnabledByAVisibleEntity) {
    // Asks the view for the state of a command the way a menu would, through the update
    // notification, and returns the resulting enabled flag.
    auto enabled = [&](UINT id) {
        CTestCmdUI ui(id);
        m_view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    };
    for (UINT id : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_AUTO_SCALE})
        EXPECT_FALSE(enabled(id)) << id;
    CLine* line = AddLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    for (UINT id : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_AUTO_SCALE})
        EXPECT_TRUE(enabled(id)) << id;
    // The line is still in the document, but a hidden entity does not count for zooming.
    line->SetVisible(FALSE);
    EXPECT_FALSE(enabled(ID_AUTO_SCALE));
}

TEST_F(GraphicsViewTest, ZoomAllOnALonePointCentresItAndKeepsTheScale) {
    m_doc->AddEntity(new CPntCurve(CPosition(10, 20, 0)));
    m_view->m_dScale = 2.0;
    m_view->m_offset = CPoint{400, 300};
    // A point has no extent to derive a scale from, so only the offset moves: 400 - 2 * 10 = 380
    // and 300 + 2 * 20 = 340. The second round shows that repeating the command does not drift.
    for (int i = 0; i < 2; ++i) {
        m_view->SendCommand(ID_AUTO_SCALE);
        EXPECT_EQ(m_view->m_dScale, 2.0);
        EXPECT_EQ(m_view->m_offset, (CPoint{380, 340}));
    }
}

TEST_F(GraphicsViewTest, ZoomAllOnAnEmptyDocumentChangesNothing) {
    m_view->m_dScale = 0.3;
    m_view->m_offset = CPoint{17, 23};
    m_view->AutoScale(FALSE);
    EXPECT_EQ(m_view->m_dScale, 0.3);
    EXPECT_EQ(m_view->m_offset, (CPoint{17, 23}));
}

TEST_F(GraphicsViewTest, ZoomAllOnAHorizontalLineFillsEightyPercentOfTheWidth) {
    m_view->m_dScale = 1.0;
    m_view->m_offset = CPoint{400, 300};
    AddLine(CPosition(-250, 100, 0), CPosition(50, 100, 0)); // 300 x 0 pixels
    m_view->AutoScale(FALSE);
    // The line has no height, so only the width can decide the scale: 0.8 * 800 = 640 pixels for
    // 300 units.
    EXPECT_NEAR(m_view->m_dScale, 640.0 / 300.0, 1e-9);
    CPosition a = m_view->m_device.ProjectToScreen(CPosition(-250, 100, 0));
    CPosition b = m_view->m_device.ProjectToScreen(CPosition(50, 100, 0));
    // The offset cancels out of a difference, so the length is exact; the position checks below
    // allow a pixel because the offset is rounded to whole pixels.
    EXPECT_NEAR(b.X() - a.X(), 640.0, 1e-9);
    EXPECT_NEAR((a.X() + b.X()) / 2, 400.0, 1.0);
    EXPECT_NEAR(a.Y(), 300.0, 1.0);
    // Again: the same picture.
    const CPoint offset = m_view->m_offset;
    m_view->AutoScale(FALSE);
    EXPECT_NEAR(m_view->m_dScale, 640.0 / 300.0, 1e-9);
    EXPECT_NEAR(m_view->m_offset.x, offset.x, 1);
}

TEST_F(GraphicsViewTest, ADamagedProjectionIsRepairedBeforeItIsDrawn) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double scale;
        double repaired;
    };
    // Scales that are zero, negative, infinite or not a number become 1; positive ones outside the
    // range are moved to its nearer end, 1e-6 or 1e4.
    const Case cases[] = {{0.0, 1.0},          {-3.0, 1.0},    {inf, 1.0},
                          {std::nan(""), 1.0}, {1e-300, 1e-6}, {1e9, 1e4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // Writing the member directly goes round the checks in the view's methods, so the drawing
        // has to repair the value itself. SetViewState below must do the same for what it is
        // given.
        m_view->m_dScale = c.scale;
        Picture();
        EXPECT_EQ(m_view->m_dScale, c.repaired);
        m_view->SetViewState(CMatrix(), 1, 2, c.scale);
        EXPECT_EQ(m_view->m_dScale, c.repaired);
    }
    CMatrix broken;
    broken.SetElement(1, 2, std::nan(""));
    m_view->SetViewState(broken, 5, 6, 2.0);
    // Only the bad rotation is replaced: the offset and scale from the same call are still taken.
    EXPECT_EQ(m_view->m_rotation.Element(1, 2), 0.0);
    EXPECT_EQ(m_view->m_offset, (CPoint{5, 6}));
    EXPECT_EQ(m_view->m_dScale, 2.0);
}

TEST_F(GraphicsViewTest, TheDisplayToleranceGetsFinerUpToScale100) {
    // The tolerance is half a pixel in world units, 0.5 / scale, with the scale capped at 100. At
    // 1000 it therefore stays 0.005 instead of falling to 0.0005.
    const std::pair<double, double> cases[] = {{1.0, 0.5}, {10.0, 0.05}, {100.0, 0.005}, {1000.0, 0.005}};
    for (const auto& [scale, tolerance] : cases) {
        m_view->m_dScale = scale;
        EXPECT_DOUBLE_EQ(m_view->GetDisplayTolerance(), tolerance) << scale;
    }
}

// ---- standard and user views ----

TEST_F(GraphicsViewTest, EachStandardViewTurnsTheWorldAxesOntoTheScreen) {
    // Where world x, y and z go: screen right, screen up, towards the viewer.
    const double r = std::sqrt(0.5), h = std::sqrt(3.0) / 2;
    // r is the cosine of 45 degrees and h that of 30: the last two views turn the world about z
    // and then tilt it, so z shows at 0.866 of its length. Each axis keeps length 1, e.g. r² +
    // r²/4 + r²h² = 0.5 + 0.125 + 0.375.
    struct Case {
        UINT id;
        CVector x, y, z;
    };
    const Case cases[] = {
        {ID_VIEW_TOP, CVector(1, 0, 0), CVector(0, 1, 0), CVector(0, 0, 1)},
        {ID_VIEW_BOTTOM, CVector(1, 0, 0), CVector(0, -1, 0), CVector(0, 0, -1)},
        {ID_VIEW_FRONT, CVector(1, 0, 0), CVector(0, 0, -1), CVector(0, 1, 0)},
        {ID_VIEW_BACK, CVector(-1, 0, 0), CVector(0, 0, 1), CVector(0, 1, 0)},
        {ID_VIEW_LEFT, CVector(0, 0, -1), CVector(-1, 0, 0), CVector(0, 1, 0)},
        {ID_VIEW_RIGHT, CVector(0, 0, 1), CVector(1, 0, 0), CVector(0, 1, 0)},
        {ID_VIEW_ISOMETRIC, CVector(r, r / 2, -r * h), CVector(-r, r / 2, -r * h), CVector(0, h, 0.5)},
        {ID_VIEW_AXONOMETRIC, CVector(-r, r / 2, r * h), CVector(r, r / 2, r * h), CVector(0, h, -0.5)},
    };
    // The line has a different extent along each world axis, so every view has something to fit.
    AddLine(CPosition(0, 0, 0), CPosition(10, 20, 30));
    m_view->m_pivot = CPosition(1, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // An arbitrary starting rotation shows that a standard view sets the rotation outright and
        // does not add to the present one.
        m_view->m_rotation = CMatrix(0.1, 0.2, 0.3);
        m_view->SendCommand(c.id);
        const CVector axes[] = {c.x, c.y, c.z};
        // Column j of the rotation is where world axis j goes, and row i is the screen direction.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(m_view->m_rotation.Element(i, j), Component(axes[j], i), 1e-15) << i << j;
        EXPECT_EQ(m_view->m_pivot.X(), 1.0);
        EXPECT_EQ(m_view->m_pivot.Z(), 3.0);
        // Zoom all ran: the line's screen box fills 80 % of a client dimension.
        CBox box;
        ASSERT_TRUE(m_view->ComputeViewBox(box));
        // Only the tighter dimension reaches 80 %. In the front view the line is 10 wide and 30
        // high: the height gives scale 480 / 30 = 16, and the width then fills just 160 of 800
        // pixels.
        const double fill = std::max((box.x.hi - box.x.lo) / kWidth, (box.y.hi - box.y.lo) / kHeight);
        EXPECT_NEAR(fill, 0.8, 1e-9);
    }
}

TEST_F(GraphicsViewTest, OnlyTenUserViewsAreSavedAndEachCanBeShownAgain) {
    // The answer must be set up before the command is sent, because the dialog opens and closes
    // inside SendCommand. The label is held as a bare pointer, so its text must live until then.
    auto answer = [&](const char* label) {
        m_ui->AnswerDialog([label](CDialog& d) {
            d.SetDlgItemText(1031, label);
            d.ClickButton(IDOK);
        });
    };
    // Cancel and an empty label save nothing.
    m_ui->AnswerDialogCancel();
    m_view->SendCommand(ID_SAVE_USER_VIEW);
    answer("");
    m_view->SendCommand(ID_SAVE_USER_VIEW);
    EXPECT_EQ(m_doc->m_nUserViewCount, 0);
    ASSERT_EQ(m_ui->Events(CUiRecorder::Dialog).size(), 2u);
    EXPECT_EQ(m_ui->Events(CUiRecorder::Dialog)[0].text, "User View");

    // Cleared here so that the check after the loop shows that saving views does not mark the
    // document as modified.
    m_doc->SetModifiedFlag(FALSE);
    for (int i = 0; i < 10; ++i) {
        // Each view gets its own angle, so that the one shown later can be told from the others.
        m_view->m_rotation = CMatrix(0.1 * i, 0.0, 0.0);
        const std::string label = "View " + std::to_string(i);
        answer(label.c_str());
        m_view->SendCommand(ID_SAVE_USER_VIEW);
    }
    ASSERT_EQ(m_doc->m_nUserViewCount, 10);
    EXPECT_EQ(m_doc->m_userViews[3].m_strLabel, "View 3");
    EXPECT_FALSE(m_doc->IsModified());
    // Drops the dialogs recorded so far. No answer is set up for the eleventh attempt, as it must
    // be refused before a dialog opens.
    m_ui->Clear();
    m_view->SendCommand(ID_SAVE_USER_VIEW);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Only 10 User Views are allowed."});
    EXPECT_TRUE(m_ui->Events(CUiRecorder::Dialog).empty());
    EXPECT_EQ(m_doc->m_nUserViewCount, 10);

    // Command offsets count from zero, so this shows "View 4" with angle 0.4; the view still stood
    // at 0.9 from the loop, so the change is visible.
    m_view->SendCommand(ID_USER_VIEW_FIRST + 4);
    EXPECT_EQ(m_view->m_rotation.Element(0, 1), CMatrix(0.1 * 4, 0.0, 0.0).Element(0, 1));
    // An item past the saved views does nothing.
    m_doc->m_nUserViewCount = 2;
    // Item 5 is past the lowered count of 2, yet its view was saved with angle 0.5; if the count
    // were ignored, the rotation would change.
    m_view->SendCommand(ID_USER_VIEW_FIRST + 4 + 1);
    EXPECT_EQ(m_view->m_rotation.Element(0, 1), CMatrix(0.1 * 4, 0.0, 0.0).Element(0, 1));
}

TEST_F(GraphicsViewTest, OnlyAnActiveGraphicsChildIsTheActiveView) {
    EXPECT_EQ(GetActiveGraphicsView(), m_view);
    m_doc->OnCloseDocument();
    // The posted messages are delivered first, so that the closing is complete before the active
    // view is asked for.
    DeliverPosted();
    EXPECT_EQ(GetActiveGraphicsView(), nullptr);
}

} // namespace
