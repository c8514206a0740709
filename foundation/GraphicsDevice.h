#pragma once
// CGraphicsDevice: the drawing context that every entity draws, boxes, labels and picks through.
// A graphics view owns one, hands it references to its projection (pivot, rotation, screen offset,
// scale, symbol size) once, and binds it to the window or printer context of each drawing.  It
// projects world points to pixels (rotation about the pivot, scale, offset, y pointing down on the
// screen), draws clipped 3-D lines, arrows, dots, "+" and "o" marks, the pivot marker and text in the
// current colour, and keeps the off-screen bitmap into which a whole view is drawn before one copy
// to the window.
//
// Modes: 0 draws directly on the bound window context, 1 into the off-screen bitmap, 2 directly on
// a printing context (binding one switches to it).  A drawing runs SetMode, BeginDraw, Clear, the
// entities, Present, EndDraw.  The device draws through platform/'s CDeviceContext and sees no Qt.

#include "foundation/Matrix.h"
#include "foundation/Position.h"
#include "foundation/Vector.h"
#include "platform/Archive.h"
#include "platform/Color.h"
#include "platform/DeviceContext.h"
#include "platform/Object.h"
#include "platform/Point.h"

#include <memory>

// Screen coordinates become pixels by truncation toward zero.  Values beyond +-kPixelLimit, infinite
// ones included, are held at the limit, and a NaN goes to -kPixelLimit, off the picture; the limit
// leaves room for the small offsets of marks and labels without overflowing an int.
constexpr int kPixelLimit = 1 << 30;
int ScreenToPixel(double v);

// Clips the segment (x1, y1) - (x2, y2) to the closed rectangle 0..w x 0..h.  True when a piece of
// positive length is left, which then replaces the end points, in the segment's direction.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double w, double h);

class CGraphicsDevice : public CObject {
public:
    enum Mode : int { kWindowMode = 0, kOffscreenMode = 1, kPrinterMode = 2 };
    // ResizeBitmap's size type of a minimised window.
    static constexpr int kSizeMinimized = 1;

    CGraphicsDevice();
    ~CGraphicsDevice() override;
    CGraphicsDevice(const CGraphicsDevice&) = delete;
    CGraphicsDevice& operator=(const CGraphicsDevice&) = delete;

    // Set-up and frame.
    BOOL CreateDevice();
    void CreateHalftonePalette();
    void ClearSystemPalette();
    void ResizeBitmap(int sizeType, int cx, int cy);
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    // The device keeps references: the values must outlive it, and later changes act on the next
    // drawing, hit test or box.  Until this is called the device projects with the identity.
    void SetViewParameters(const CPosition& pivot, const CMatrix& rotation, const CPoint& offset,
                           const double& scale, const double& symbolSize);
    // Binds the window or printer context; returns the context the primitives draw on.
    CDeviceContext* BeginDraw(CDeviceContext* pDC);
    void Clear();
    void Present();
    void EndDraw();

    // Projection.
    void ProjectPoint(const CPosition& p);
    CPosition ProjectToScreen(const CPosition& p);
    double ViewDepth(const CPosition& p) const;
    // The last projected point, unrounded.
    double GetScreenX() const { return m_dScreenX; }
    double GetScreenY() const { return m_dScreenY; }
    const CPosition& GetScreenPoint() const { return m_screenPoint; }
    double GetScale() const { return *m_pScale; }
    double GetSymbolSize() const { return *m_pSymbolSize; }

    // Primitives, in the current pen, colour and font.
    void DrawDot(const CPosition& p);
    void DrawCross(const CPosition& p);
    void DrawCircleMark(const CPosition& p);
    void MoveTo3D(const CPosition& p);
    BOOL LineTo3DClipped(const CPosition& p);
    BOOL ArrowTo3D(const CPosition& p);
    // At the projection of p + d (l x symbol size).
    void MoveToScaled(const CPosition& p, const CVector& d, double l);
    void LineToScaled(const CPosition& p, const CVector& d, double l);
    void DrawDotScaled(const CPosition& p, const CVector& d, double l);
    void DrawPivotMarker(const CPosition& p, const CVector& d, double l);
    void MoveTo2D(int x, int y);
    void LineTo2D(int x, int y);
    BOOL TextOut2D(int x, int y, const char* text);
    void TextAt3D(const CPosition& p, const char* text);

    // Pen and colour; the pen is made again only when something really changes.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    void SetPenWidth(int width);
    void SetPen(int style, int width);
    int GetPenStyle() const { return m_nPenStyle; }
    int GetPenWidth() const { return m_nPenWidth; }
    // How many times the pen has been made.
    int GetPenCount() const { return m_nPensMade; }

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The off-screen context (null before CreateDevice) and the context the primitives draw on.
    CDeviceContext* GetOffscreenContext() const { return m_offscreen.get(); }
    CDeviceContext* GetDrawingContext() const { return m_pDrawing; }

private:
    void MakePen();
    void SelectPenIntoContexts();
    void LineToScreen(double x, double y);

    int m_nMode = kOffscreenMode;
    CDeviceContext* m_pTarget = nullptr;
    std::unique_ptr<CDeviceContext> m_offscreen;
    CDeviceContext* m_pDrawing = nullptr;
    int m_nWidth = 1, m_nHeight = 1;
    CPen m_pen;
    CPen m_savedTargetPen, m_savedOffscreenPen;
    int m_nSavedTargetFont = SYSTEM_FONT;
    int m_nPensMade = 0;
    int m_nPenStyle = PS_SOLID;
    int m_nPenWidth = 1;
    COLORREF m_color = RGB(255, 255, 255);

    // The projection: the view's values once bound, these defaults until then.
    CPosition m_defaultPivot;
    CMatrix m_defaultRotation;
    CPoint m_defaultOffset;
    double m_dDefaultScale = 1.0, m_dDefaultSymbolSize = 1.0;
    const CPosition* m_pPivot = &m_defaultPivot;
    const CMatrix* m_pRotation = &m_defaultRotation;
    const CPoint* m_pOffset = &m_defaultOffset;
    const double* m_pScale = &m_dDefaultScale;
    const double* m_pSymbolSize = &m_dDefaultSymbolSize;

    CPosition m_screenPoint;
    double m_dScreenX = 0.0, m_dScreenY = 0.0;
};
