#pragma once
// CDeviceContext: the framework's device context, drawn with QPainter.  It paints on an off-screen
// bitmap it owns (a memory context), on any Qt paint device (a widget in its paint event, a QImage, a
// QPrinter) or through a painter that somebody else opened.  The geometry code draws only through this
// class, so no Qt header reaches it.
//
// It keeps the pixel rules the drawing code relies on:
//   - a one-pixel pen draws a line without its end pixel, so a line one pixel long is exactly one dot
//     and a closed polyline sets every corner once (what XOR rubber bands need);
//   - pens wider than one pixel are solid with round ends and joins (dashes are for thin pens only);
//   - pen styles are the framework's numbers (PS_SOLID, PS_DASH, ...), mapped by meaning;
//   - text is placed by its top-left corner, on a transparent background unless OPAQUE is chosen,
//     in the selected stock font and the text colour, never antialiased;
//   - colours are COLORREF words (red in the low byte).
// On a printer the same calls draw vector lines and text; there the pixel rules do not apply, and
// text has the size it has on a 96 dpi screen, from the printer's resolution, grown about the centre
// of its first character cell (so that a mark centred in that cell stays on its point).  The stock
// fonts are DejaVu Sans Mono and DejaVu Sans (fonts-dejavu-core), whatever fonts the machine has.

#include "platform/Color.h"
#include "platform/Point.h"

#include <memory>

class QImage;
class QPaintDevice;
class QPainter;

// Pen styles (the framework's numbering).
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
// Drawing modes of lines and dots (SetROP2): copy the pen colour, XOR it into the picture, or invert
// the picture under the pen.
enum : int { R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13 };
// Background modes of text.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Stock fonts: the default proportional font and the fixed-pitch font of marks and labels.
enum : int { SYSTEM_FONT = 0, ANSI_FIXED_FONT = 1 };

struct CPen {
    int style = PS_SOLID;
    int width = 1;  // pixels; 0 and 1 both draw one pixel wide
    COLORREF color = RGB(0, 0, 0);

    friend bool operator==(const CPen& a, const CPen& b) {
        return a.style == b.style && a.width == b.width && a.color == b.color;
    }
};

class CDeviceContext {
public:
    // A memory context: it draws into its own bitmap, which CreateBitmap makes.
    CDeviceContext();
    // A context on a paint device; it opens its own painter there (a widget only inside its paint
    // event).  A context whose painter cannot open draws nothing.
    explicit CDeviceContext(QPaintDevice* device);
    // A context on a painter that is already open; the caller keeps it open while this context lives.
    explicit CDeviceContext(QPainter* painter);
    ~CDeviceContext();
    CDeviceContext(const CDeviceContext&) = delete;
    CDeviceContext& operator=(const CDeviceContext&) = delete;

    bool IsPrinting() const;
    bool IsMemoryContext() const;
    // Size of the bitmap or paint device in pixels (0 x 0 for a memory context without a bitmap).
    int Width() const;
    int Height() const;

    // Memory contexts: replaces the bitmap by a new width x height one filled with black.
    void CreateBitmap(int width, int height);
    // The bitmap of a memory context, or the QImage this context paints on; null otherwise.
    const QImage* Image() const;

    // State.  Each setter returns the previous value, so that a caller can select it back.
    CPen SelectPen(const CPen& pen);
    const CPen& GetPen() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    int SelectStockFont(int font);
    int SetROP2(int mode);
    int GetROP2() const;

    // Lines with the pen; the current position moves to the end point.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    CPoint GetCurrentPosition() const;
    // The dot of the pen at (x, y): the same as MoveTo(x, y), LineTo(x + 1, y), drawn faster.
    void Dot(int x, int y);
    // Dot(xs[i], ys[i]) for i = 0 .. n - 1, in order.
    void Dots(const int* xs, const int* ys, int n);
    // An elliptic arc in the box (left, top) - (right, bottom), right and bottom excluded, drawn
    // counter-clockwise from the ray towards (xs, ys) to the ray towards (xe, ye); equal rays give
    // the whole ellipse.  The current position does not move.
    void Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    // Text with its top-left corner at (x, y), UTF-8; the current position does not move.
    void TextOut(int x, int y, const char* text);
    // TextOut(xs[i], ys[i], text) for i = 0 .. n - 1, in order.
    void TextOuts(const int* xs, const int* ys, int n, const char* text);
    // Fills the rectangle with the colour, whatever the drawing mode.
    void FillSolidRect(int x, int y, int width, int height, COLORREF color);
    // Copies width x height pixels of a memory context's bitmap from (sx, sy) to (x, y).
    void BitBlt(int x, int y, int width, int height, const CDeviceContext& source, int sx, int sy);

    // Dots, thin lines and marks go straight into an image's pixels where that gives the same pixels
    // as the painter (copy mode on a 32-bit image).  Tests and benchmarks turn it off to compare.
    void SetDirectPixels(bool enable);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
