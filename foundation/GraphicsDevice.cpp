// The drawing device: frame handling over the platform's device contexts, the projection, the line
// clip and the primitives.
#include "foundation/GraphicsDevice.h"

#include <algorithm>
#include <cmath>

namespace {

// Clipped lines are cut to the screen window -kClipHalf..kClipHalf in both axes, so that far-away
// points never reach the platform as huge coordinates.
constexpr double kClipHalf = 15000.0;
// A segment shorter than this in both axes is no segment.
constexpr double kMinExtent = 1e-10;
// Two crossings closer than this (pixels) are one point: a crossing at a corner of the clip square
// is found by the tests of both edges that meet there, with rounding that may differ slightly.
constexpr double kSamePoint = 1e-6;

// Offsets of the "+" and "o" marks from the projected point: the top-left corner of the text cell.
constexpr int kMarkDx = -4, kMarkDy = -6;
// The pivot marker: a circle of 7 pixels and a cross of 11.
constexpr int kPivotRadius = 3, kPivotArm = 5;
// Arrow heads: at most 10 pixels long, 0.3 times as wide on each side as they are long.
constexpr double kArrowHeadMax = 10.0;
constexpr double kArrowHeadWidth = 0.3;

const COLORREF kBlack = RGB(0, 0, 0);

// A crossing at c on an edge of length `len`: kept when it lies on the edge, corners included,
// allowing for rounding.
bool OnEdge(double c, double len) { return c >= -kSamePoint && c <= len + kSamePoint; }

} // namespace

int ScreenToPixel(double v) {
    if (std::isnan(v))
        return -kPixelLimit;
    if (v >= kPixelLimit)
        return kPixelLimit;
    if (v <= -kPixelLimit)
        return -kPixelLimit;
    return static_cast<int>(v);
}

bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double w, double h) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (std::fabs(dx) < kMinExtent && std::fabs(dy) < kMinExtent)
        return false;
    double kx[2], ky[2];
    int n = 0;
    auto keepEnd = [&](double x, double y) {
        kx[n] = x;
        ky[n] = y;
        ++n;
    };
    // A crossing is kept unless it is a point already kept (a corner met by two edge tests, or an end
    // point lying on the edge).
    auto keepCrossing = [&](double x, double y) {
        for (int i = 0; i < n; ++i)
            if (std::fabs(kx[i] - x) <= kSamePoint && std::fabs(ky[i] - y) <= kSamePoint)
                return;
        keepEnd(x, y);
    };
    if (x1 * (x1 - w) <= 0 && y1 * (y1 - h) <= 0)
        keepEnd(x1, y1);
    if (x2 * (x2 - w) <= 0 && y2 * (y2 - h) <= 0)
        keepEnd(x2, y2);
    if (n < 2 && y1 * y2 < 0) {
        double x = x1 - y1 * dx / dy;
        if (OnEdge(x, w))
            keepCrossing(std::clamp(x, 0.0, w), 0.0);
    }
    if (n < 2 && (y1 - h) * (y2 - h) < 0) {
        double x = x1 + (h - y1) * dx / dy;
        if (OnEdge(x, w))
            keepCrossing(std::clamp(x, 0.0, w), h);
    }
    if (n < 2 && x1 * x2 < 0) {
        double y = y1 - x1 * dy / dx;
        if (OnEdge(y, h))
            keepCrossing(0.0, std::clamp(y, 0.0, h));
    }
    if (n < 2 && (x1 - w) * (x2 - w) < 0) {
        double y = y1 + (w - x1) * dy / dx;
        if (OnEdge(y, h))
            keepCrossing(w, std::clamp(y, 0.0, h));
    }
    if (n != 2 || (kx[0] == kx[1] && ky[0] == ky[1]))
        return false;
    x1 = kx[0];
    y1 = ky[0];
    x2 = kx[1];
    y2 = ky[1];
    return true;
}

CGraphicsDevice::CGraphicsDevice() = default;
CGraphicsDevice::~CGraphicsDevice() = default;

BOOL CGraphicsDevice::CreateDevice() {
    m_offscreen = std::make_unique<CDeviceContext>();
    m_offscreen->CreateBitmap(m_nWidth, m_nHeight);
    m_offscreen->SetBkMode(TRANSPARENT);
    m_offscreen->SetBkColor(kBlack);
    m_offscreen->SetTextColor(m_color);
    MakePen();
    m_offscreen->SelectPen(m_pen);
    m_offscreen->SelectStockFont(ANSI_FIXED_FONT);
    if (m_nMode == kOffscreenMode)
        m_pDrawing = m_offscreen.get();
    return 1;
}

// The bitmaps are true-colour: there is no palette to build or to clear.
void CGraphicsDevice::CreateHalftonePalette() {}
void CGraphicsDevice::ClearSystemPalette() {}

void CGraphicsDevice::ResizeBitmap(int sizeType, int cx, int cy) {
    if (sizeType == kSizeMinimized)
        return;
    m_nWidth = std::max(cx, 2);
    m_nHeight = std::max(cy, 2);
    if (m_offscreen)
        m_offscreen->CreateBitmap(m_nWidth, m_nHeight);
}

void CGraphicsDevice::SetMode(int mode) {
    m_nMode = mode;
    if (mode == kWindowMode)
        m_pDrawing = m_pTarget;
    else if (mode == kOffscreenMode)
        m_pDrawing = m_offscreen.get();
}

void CGraphicsDevice::SetViewParameters(const CPosition& pivot, const CMatrix& rotation, const CPoint& offset,
                                        const double& scale, const double& symbolSize) {
    m_pPivot = &pivot;
    m_pRotation = &rotation;
    m_pOffset = &offset;
    m_pScale = &scale;
    m_pSymbolSize = &symbolSize;
}

CDeviceContext* CGraphicsDevice::BeginDraw(CDeviceContext* pDC) {
    m_pTarget = pDC;
    if (pDC && pDC->IsPrinting())
        m_nMode = kPrinterMode;
    if (pDC) {
        m_savedTargetPen = pDC->SelectPen(m_pen);
        // Text on the window or the page is written like text in the bitmap: transparent, in the
        // device's colour and fixed font.
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(m_color);
        m_nSavedTargetFont = pDC->SelectStockFont(ANSI_FIXED_FONT);
    }
    if (m_nMode == kPrinterMode) {
        m_pDrawing = pDC;
    } else {
        if (m_offscreen)
            m_savedOffscreenPen = m_offscreen->SelectPen(m_pen);
        m_pDrawing = m_nMode == kOffscreenMode ? m_offscreen.get() : pDC;
    }
    return m_pDrawing;
}

void CGraphicsDevice::Clear() {
    if (m_nMode != kPrinterMode && m_pDrawing)
        m_pDrawing->FillSolidRect(0, 0, m_nWidth, m_nHeight, kBlack);
}

void CGraphicsDevice::Present() {
    if (m_nMode == kOffscreenMode && m_pTarget && m_offscreen)
        m_pTarget->BitBlt(0, 0, m_nWidth, m_nHeight, *m_offscreen, 0, 0);
}

void CGraphicsDevice::EndDraw() {
    if (m_pTarget) {
        m_pTarget->SelectPen(m_savedTargetPen);
        m_pTarget->SelectStockFont(m_nSavedTargetFont);
    }
    if (m_nMode != kPrinterMode && m_offscreen)
        m_offscreen->SelectPen(m_savedOffscreenPen);
    m_pTarget = nullptr;
    // The printing context goes away with the print job: forget it in every mode.
    m_pDrawing = nullptr;
}

void CGraphicsDevice::ProjectPoint(const CPosition& p) {
    const CVector v = m_pRotation->RotateVector(p - *m_pPivot);
    const double scale = *m_pScale;
    m_dScreenX = v.X() * scale + m_pOffset->x;
    m_dScreenY = m_pOffset->y - v.Y() * scale;
    m_screenPoint.Set(m_dScreenX, m_dScreenY, 0.0);
}

CPosition CGraphicsDevice::ProjectToScreen(const CPosition& p) {
    ProjectPoint(p);
    return m_screenPoint;
}

double CGraphicsDevice::ViewDepth(const CPosition& p) const { return m_pRotation->RotateVector(p - *m_pPivot).Z(); }

void CGraphicsDevice::DrawDot(const CPosition& p) {
    ProjectPoint(p);
    if (m_pDrawing)
        m_pDrawing->Dot(ScreenToPixel(m_dScreenX), ScreenToPixel(m_dScreenY));
}

void CGraphicsDevice::DrawCross(const CPosition& p) {
    ProjectPoint(p);
    if (m_pDrawing)
        m_pDrawing->TextOut(ScreenToPixel(m_dScreenX) + kMarkDx, ScreenToPixel(m_dScreenY) + kMarkDy, "+");
}

void CGraphicsDevice::DrawCircleMark(const CPosition& p) {
    ProjectPoint(p);
    if (m_pDrawing)
        m_pDrawing->TextOut(ScreenToPixel(m_dScreenX) + kMarkDx, ScreenToPixel(m_dScreenY) + kMarkDy, "o");
}

void CGraphicsDevice::MoveTo3D(const CPosition& p) {
    ProjectPoint(p);
    if (m_pDrawing)
        m_pDrawing->MoveTo(ScreenToPixel(m_dScreenX), ScreenToPixel(m_dScreenY));
}

BOOL CGraphicsDevice::LineTo3DClipped(const CPosition& p) {
    double x1 = m_dScreenX + kClipHalf, y1 = m_dScreenY + kClipHalf;
    ProjectPoint(p);
    double x2 = m_dScreenX + kClipHalf, y2 = m_dScreenY + kClipHalf;
    if (!m_pDrawing)
        return 1;
    if (ClipSegment(x1, y1, x2, y2, 2 * kClipHalf, 2 * kClipHalf)) {
        m_pDrawing->MoveTo(ScreenToPixel(x1 - kClipHalf), ScreenToPixel(y1 - kClipHalf));
        m_pDrawing->LineTo(ScreenToPixel(x2 - kClipHalf), ScreenToPixel(y2 - kClipHalf));
    }
    m_pDrawing->MoveTo(ScreenToPixel(m_dScreenX), ScreenToPixel(m_dScreenY));
    return 1;
}

BOOL CGraphicsDevice::ArrowTo3D(const CPosition& p) {
    const double sx = m_dScreenX, sy = m_dScreenY;
    ProjectPoint(p);
    const double ex = m_dScreenX, ey = m_dScreenY;
    auto lineTo = [this](double x, double y) {
        if (m_pDrawing)
            m_pDrawing->LineTo(ScreenToPixel(x), ScreenToPixel(y));
    };
    if (m_pDrawing)
        m_pDrawing->MoveTo(ScreenToPixel(sx), ScreenToPixel(sy));
    lineTo(ex, ey);
    const double dx = ex - sx, dy = ey - sy;
    const double len = std::hypot(dx, dy);
    if (len == 0.0)
        return 0;
    const double a = std::atan2(dy, dx);
    const double h = std::min(len, kArrowHeadMax), b = kArrowHeadWidth * h;
    const double c = std::cos(a), s = std::sin(a);
    lineTo(ex - h * c + b * s, ey - h * s - b * c);
    lineTo(ex - h * c - b * s, ey - h * s + b * c);
    lineTo(ex, ey);
    return 1;
}

void CGraphicsDevice::MoveToScaled(const CPosition& p, const CVector& d, double l) {
    MoveTo3D(p + d * (l * *m_pSymbolSize));
}

void CGraphicsDevice::LineToScaled(const CPosition& p, const CVector& d, double l) {
    ProjectPoint(p + d * (l * *m_pSymbolSize));
    if (m_pDrawing)
        m_pDrawing->LineTo(ScreenToPixel(m_dScreenX), ScreenToPixel(m_dScreenY));
}

void CGraphicsDevice::DrawDotScaled(const CPosition& p, const CVector& d, double l) {
    DrawDot(p + d * (l * *m_pSymbolSize));
}

void CGraphicsDevice::DrawPivotMarker(const CPosition& p, const CVector& d, double l) {
    ProjectPoint(p + d * (l * *m_pSymbolSize));
    if (!m_pDrawing)
        return;
    const int x = ScreenToPixel(m_dScreenX), y = ScreenToPixel(m_dScreenY);
    m_pDrawing->Arc(x - kPivotRadius, y - kPivotRadius, x + kPivotRadius + 1, y + kPivotRadius + 1, x + 1, y, x + 1, y);
    m_pDrawing->MoveTo(x - kPivotArm, y);
    m_pDrawing->LineTo(x + kPivotArm + 1, y);
    m_pDrawing->MoveTo(x, y - kPivotArm);
    m_pDrawing->LineTo(x, y + kPivotArm + 1);
}

void CGraphicsDevice::MoveTo2D(int x, int y) {
    if (m_pDrawing)
        m_pDrawing->MoveTo(x, y);
}

void CGraphicsDevice::LineTo2D(int x, int y) {
    if (m_pDrawing)
        m_pDrawing->LineTo(x, y);
}

BOOL CGraphicsDevice::TextOut2D(int x, int y, const char* text) {
    if (m_pDrawing)
        m_pDrawing->TextOut(x, y, text);
    return 1;
}

void CGraphicsDevice::TextAt3D(const CPosition& p, const char* text) {
    ProjectPoint(p);
    if (m_pDrawing)
        m_pDrawing->TextOut(ScreenToPixel(m_dScreenX), ScreenToPixel(m_dScreenY), text);
}

void CGraphicsDevice::MakePen() {
    m_pen = CPen{m_nPenStyle, m_nPenWidth, m_color};
    ++m_nPensMade;
}

void CGraphicsDevice::SelectPenIntoContexts() {
    if (m_pTarget)
        m_pTarget->SelectPen(m_pen);
    if (m_nMode != kPrinterMode && m_offscreen)
        m_offscreen->SelectPen(m_pen);
}

void CGraphicsDevice::SetColor(COLORREF color) {
    if (color == m_color)
        return;
    m_color = color;
    MakePen();
    SelectPenIntoContexts();
    // The text colour follows in every context, so that text after the next BeginDraw has it too.
    if (m_pTarget)
        m_pTarget->SetTextColor(color);
    if (m_offscreen)
        m_offscreen->SetTextColor(color);
}

void CGraphicsDevice::SetPenWidth(int width) {
    if (width == m_nPenWidth)
        return;
    m_nPenWidth = width;
    MakePen();
    SelectPenIntoContexts();
}

void CGraphicsDevice::SetPen(int style, int width) {
    if (style == m_nPenStyle && width == m_nPenWidth)
        return;
    m_nPenStyle = style;
    m_nPenWidth = width;
    MakePen();
    SelectPenIntoContexts();
}
