// The device context over QPainter.  Thin lines are rasterised here rather than by Qt, because Qt's
// cosmetic lines leave out the first pixel instead of the last one when they run up or to the left;
// the pixels go into the image directly or through QPainter::drawPoints.  Wide pens, arcs and text go
// through the painter.  Dots of wide pens and one-character marks, drawn thousands of times a frame,
// are stamped from pixel masks that the painter itself rendered once, so both ways give the same pixels.
#include "platform/DeviceContext.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

// Pixel size of the fixed-pitch font: its cell is 7 x 13 pixels, so that a mark written 4 pixels
// left of and 6 pixels above a point is centred on it.
constexpr int kFixedFontPixels = 11;
constexpr int kSystemFontPixels = 13;
// The resolution at which those sizes are meant: a printer's text has the size it has on such a screen.
constexpr double kScreenDpi = 96.0;

// The stock fonts are these files of Debian's fonts-dejavu-core, loaded by the program itself, so that
// the marks and labels look the same whatever fonts a machine has and whatever "monospace" means there.
// A machine without them gets the system's fixed-pitch and default fonts, and a warning once.
constexpr const char* kFixedFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kSystemFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The family of the font file, loaded once; empty when it cannot be loaded.
QString LoadedFamily(const char* file) {
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qWarning("Varlix: cannot load the font %s (Debian package fonts-dejavu-core); marks and labels use "
                 "the system's fonts and may sit off their points",
                 file);
        return QString();
    }
    return families.front();
}

const QString& FixedFamily() {
    static const QString family = LoadedFamily(kFixedFontFile);
    return family;
}

const QString& SystemFamily() {
    static const QString family = LoadedFamily(kSystemFontFile);
    return family;
}

// The dash patterns of one-pixel pens, as runs of pixels on, off, on, off, ...
struct DashPattern {
    std::vector<bool> on;  // one entry per pixel of a period
    bool On(int64_t phase) const { return on[static_cast<size_t>(phase % static_cast<int64_t>(on.size()))]; }
};

DashPattern MakePattern(std::initializer_list<int> runs) {
    DashPattern p;
    bool value = true;
    for (int n : runs) {
        p.on.insert(p.on.end(), static_cast<size_t>(n), value);
        value = !value;
    }
    return p;
}

const DashPattern* PatternOf(int style) {
    static const DashPattern dash = MakePattern({18, 6});
    static const DashPattern dot = MakePattern({3, 3});
    static const DashPattern dashDot = MakePattern({9, 6, 3, 6});
    static const DashPattern dashDotDot = MakePattern({9, 3, 3, 3, 3, 3});
    switch (style) {
    case PS_DASH:
        return &dash;
    case PS_DOT:
        return &dot;
    case PS_DASHDOT:
        return &dashDot;
    case PS_DASHDOTDOT:
        return &dashDotDot;
    default:
        return nullptr;
    }
}

Qt::PenStyle QtStyleOf(int style) {
    switch (style) {
    case PS_DASH:
        return Qt::DashLine;
    case PS_DOT:
        return Qt::DotLine;
    case PS_DASHDOT:
        return Qt::DashDotLine;
    case PS_DASHDOTDOT:
        return Qt::DashDotDotLine;
    case PS_NULL:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

QColor QColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The 32-bit pixel an opaque colour gives in RGB32 and ARGB32 images alike.
uint32_t PixelOf(COLORREF c) {
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
           (static_cast<uint32_t>(GetGValue(c)) << 8) | static_cast<uint32_t>(GetBValue(c));
}

int Saturate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool GuiAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Calls put(x, y) for each pixel of the one-pixel line (x0, y0) - (x1, y1), its end pixel left out,
// that lies in [0, w) x [0, h) and is on in the dash pattern.  Pixel i of the line (i = 0 .. n - 1,
// n the longer extent) steps i along the major axis and round(i |dq| / n) along the minor one, halves
// rounded away from the start.  Only the visible stretch is walked, so far-away end points cost
// nothing.  `phase` counts pattern pixels and moves on by n.
template <class Put>
void ThinLinePixels(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t w, int64_t h, const DashPattern* dash,
                    int64_t& phase, Put put) {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int64_t n = std::max(adx, ady);
    if (n == 0)
        return;
    const bool xMajor = adx >= ady;
    const int64_t m0 = xMajor ? x0 : y0, q0 = xMajor ? y0 : x0;
    const int sm = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int sq = (xMajor ? dy : dx) >= 0 ? 1 : -1;
    const int64_t adq = xMajor ? ady : adx;
    const int64_t wm = xMajor ? w : h, wq = xMajor ? h : w;

    int64_t lo = sm > 0 ? -m0 : m0 - (wm - 1);
    int64_t hi = sm > 0 ? wm - 1 - m0 : m0;
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, n - 1);
    const int64_t startPhase = phase;
    phase += n;
    if (lo > hi)
        return;

    // The minor offset at the first visible pixel; 128 bits only for end points far outside.
    int64_t k = 0;
    uint64_t rem = static_cast<uint64_t>(n);
    if (lo > 0) {
        const unsigned __int128 twoN = 2 * static_cast<unsigned __int128>(n);
        const unsigned __int128 num =
            2 * static_cast<unsigned __int128>(lo) * static_cast<unsigned __int128>(adq) + static_cast<unsigned __int128>(n);
        k = static_cast<int64_t>(num / twoN);
        rem = static_cast<uint64_t>(num % twoN);
    }
    const uint64_t step = 2 * static_cast<uint64_t>(adq), wrap = 2 * static_cast<uint64_t>(n);
    for (int64_t i = lo; i <= hi; ++i) {
        const int64_t q = q0 + sq * k;
        if (q >= 0 && q < wq) {
            if (!dash || dash->On(startPhase + i)) {
                const int64_t m = m0 + sm * i;
                if (xMajor)
                    put(static_cast<int>(m), static_cast<int>(q));
                else
                    put(static_cast<int>(q), static_cast<int>(m));
            }
        } else if ((sq > 0) == (q >= wq)) {
            break;  // past the picture and moving away from it
        }
        rem += step;
        if (rem >= wrap) {
            rem -= wrap;
            ++k;
        }
    }
}

// A pixel mask rendered once by the painter: offsets from the drawing origin.
struct Stamp {
    bool usable = false;  // false: the painter gave partial coverage; draw through the painter
    std::vector<QPoint> offsets;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // bounds of the offsets
};

Stamp StampFromImage(const QImage& img, QPoint origin) {
    Stamp s;
    s.usable = true;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            uint32_t a = row[x] >> 24;
            if (a == 0)
                continue;
            if (a != 255)
                s.usable = false;
            const QPoint o(x - origin.x(), y - origin.y());
            if (s.offsets.empty()) {
                s.x0 = s.x1 = o.x();
                s.y0 = s.y1 = o.y();
            }
            s.x0 = std::min(s.x0, o.x());
            s.x1 = std::max(s.x1, o.x());
            s.y0 = std::min(s.y0, o.y());
            s.y1 = std::max(s.y1, o.y());
            s.offsets.push_back(o);
        }
    }
    return s;
}

} // namespace

struct CDeviceContext::Impl {
    // Where the pixels go.
    bool memory = false;
    QImage bitmap;                       // a memory context's bitmap
    QPaintDevice* device = nullptr;      // &bitmap, or the device given
    QPainter* painter = nullptr;         // open painter, own or borrowed
    std::unique_ptr<QPainter> ownPainter;
    bool borrowed = false;

    // The framework's state.
    CPen pen;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int font = SYSTEM_FONT;
    int rop = R2_COPYPEN;
    CPoint pos;
    int64_t dashPhase = 0;
    bool directEnabled = true;

    // Caches.
    std::map<int, Stamp> dotStamps;                  // by pen width
    std::map<std::pair<int, unsigned char>, Stamp> glyphs;  // by font and character
    QFont fonts[2];
    double ascent[2] = {0, 0};
    QPointF cellCentre[2]; // of the first character cell at the screen size
    double textScale = 1.0;
    bool fontMade[2] = {false, false};

    bool printing = false;  // fixed with the device, found once
    int gui = -1;           // whether the program has a GUI application (fonts need one); -1 not known

    bool Gui() {
        if (gui < 0)
            gui = GuiAvailable() ? 1 : 0;
        return gui > 0;
    }

    bool Printing() const { return printing; }

    void FindPrinting() {
        const QPaintDevice* dev = borrowed ? (painter ? painter->device() : nullptr) : device;
        // Printers and PDF writers are the paged devices.
        printing = dev && dynamic_cast<const QPagedPaintDevice*>(dev) != nullptr;
    }

    QImage* TargetImage() const {
        if (memory)
            return const_cast<QImage*>(&bitmap);
        if (!borrowed && device && device->devType() == QInternal::Image)
            return static_cast<QImage*>(device);
        return nullptr;
    }

    int Width() const {
        const QPaintDevice* dev = borrowed ? (painter ? painter->device() : nullptr) : device;
        return dev ? dev->width() : 0;
    }
    int Height() const {
        const QPaintDevice* dev = borrowed ? (painter ? painter->device() : nullptr) : device;
        return dev ? dev->height() : 0;
    }

    // Direct writing goes into the buffer the painter paints, taken when the painter opened on the
    // image; whatever shares or replaces the image later, both then write the same pixels.
    struct Pixels {
        uint32_t* bits = nullptr;
        qsizetype stride = 0;  // in pixels
        int w = 0, h = 0;
    };
    Pixels pixels;
    int directState = 0;  // 0 not looked at yet, 1 pixels found, -1 no direct writing here

    // The pixels to write directly, or null: copy mode on a 32-bit image of ours or given to us.
    const Pixels* Direct() {
        if (!directEnabled || rop != R2_COPYPEN)
            return nullptr;
        if (directState == 0)
            OpenDirect();
        return directState > 0 ? &pixels : nullptr;
    }

    void OpenDirect() {
        directState = -1;
        QImage* img = TargetImage();
        if (printing || !img || img->isNull())
            return;
        const QImage::Format f = img->format();
        if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
            return;
        if (!Painter())
            return;
        pixels.bits = reinterpret_cast<uint32_t*>(const_cast<uchar*>(img->constBits()));
        pixels.stride = img->bytesPerLine() / 4;
        pixels.w = img->width();
        pixels.h = img->height();
        directState = 1;
    }

    void Put(const Pixels& px, int x, int y, uint32_t value) const { px.bits[y * px.stride + x] = value; }

    QPainter* Painter() {
        if (borrowed)
            return painter && painter->isActive() ? painter : nullptr;
        if (!ownPainter) {
            if (!device || device->width() <= 0 || device->height() <= 0)
                return nullptr;
            ownPainter = std::make_unique<QPainter>();
            if (!ownPainter->begin(device)) {
                ownPainter.reset();
                return nullptr;
            }
            painter = ownPainter.get();
            ApplyRop();
        }
        return painter;
    }

    void EndPainter() {
        if (ownPainter) {
            ownPainter->end();
            ownPainter.reset();
            painter = nullptr;
        }
        pixels = Pixels();
        directState = 0;
    }

    void ApplyRop() {
        if (!painter)
            return;
        switch (rop) {
        case R2_XORPEN:
            painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        case R2_NOT:
            painter->setCompositionMode(QPainter::RasterOp_NotDestination);
            break;
        default:
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        }
    }

    // Pens of the painter: single pixels, wide round lines, and vector lines for printers.
    static QPen PointPen(COLORREF c) {
        QPen p(QColorOf(c), 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        p.setCosmetic(true);
        return p;
    }
    static QPen WidePen(const CPen& pen) {
        // Wide pens are solid whatever their style, as the framework's are.
        return QPen(QColorOf(pen.color), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }
    static QPen VectorPen(const CPen& pen) {
        if (pen.width > 1)
            return WidePen(pen);
        QPen p(QColorOf(pen.color), 0, QtStyleOf(pen.style), Qt::FlatCap, Qt::MiterJoin);
        p.setCosmetic(true);
        return p;
    }

    bool Thin() const { return pen.width <= 1; }

    void PutThinLine(int x0, int y0, int x1, int y1) {
        const DashPattern* dash = PatternOf(pen.style);
        if (Printing()) {
            dashPhase += std::max(std::abs(int64_t(x1) - x0), std::abs(int64_t(y1) - y0));
            if (QPainter* p = Painter(); p && (x0 != x1 || y0 != y1)) {
                p->setPen(VectorPen(pen));
                p->drawLine(QPointF(x0, y0), QPointF(x1, y1));
            }
            return;
        }
        if (const Pixels* px = Direct()) {
            const uint32_t value = PixelOf(pen.color);
            ThinLinePixels(x0, y0, x1, y1, px->w, px->h, dash, dashPhase,
                           [&](int x, int y) { Put(*px, x, y, value); });
            return;
        }
        std::vector<QPoint> pts;
        ThinLinePixels(x0, y0, x1, y1, Width(), Height(), dash, dashPhase,
                       [&](int x, int y) { pts.emplace_back(x, y); });
        if (pts.empty())
            return;
        if (QPainter* p = Painter()) {
            p->setPen(PointPen(pen.color));
            p->drawPoints(pts.data(), static_cast<int>(pts.size()));
        }
    }

    void PutWideLine(int x0, int y0, int x1, int y1) {
        if (x0 == x1 && y0 == y1)
            return;
        if (QPainter* p = Painter()) {
            p->setPen(WidePen(pen));
            p->drawLine(QPointF(x0, y0), QPointF(x1, y1));
        }
    }

    const Stamp* dotStamp = nullptr;  // the current pen's, once looked up

    const Stamp& DotStamp(int width) {
        if (dotStamp && pen.width == width)
            return *dotStamp;
        auto it = dotStamps.find(width);
        if (it != dotStamps.end())
            return *(dotStamp = &it->second);
        const int c = width + 4;
        QImage scratch(2 * c, 2 * c, QImage::Format_ARGB32_Premultiplied);
        scratch.fill(0);
        {
            QPainter p(&scratch);
            CPen white = pen;
            white.color = RGB(255, 255, 255);
            p.setPen(WidePen(white));
            p.drawLine(QPointF(c, c), QPointF(c + 1, c));
        }
        dotStamps[width] = StampFromImage(scratch, QPoint(c, c));
        return *(dotStamp = &dotStamps[width]);
    }

    // The stock font at its screen size.  Hinting is chosen here, not by the machine's font settings.
    static QFont StockFont(int which) {
        QFont f;
        if (which == ANSI_FIXED_FONT) {
            const QString& family = FixedFamily();
            f = QFont(family.isEmpty() ? QStringLiteral("monospace") : family);
            f.setStyleHint(QFont::TypeWriter);
            f.setFixedPitch(true);
            f.setPixelSize(kFixedFontPixels);
        } else {
            if (!SystemFamily().isEmpty())
                f = QFont(SystemFamily());
            f.setPixelSize(kSystemFontPixels);
        }
        f.setStyleStrategy(QFont::NoAntialias);
        f.setHintingPreference(QFont::PreferVerticalHinting);
        return f;
    }

    // Device pixels per pixel of a 96 dpi screen: 1 except on a printer.
    double TextScale() const {
        if (!Printing())
            return 1.0;
        const QPaintDevice* dev = borrowed ? (painter ? painter->device() : nullptr) : device;
        const int dpi = dev ? dev->logicalDpiY() : 0;
        return dpi > 0 ? dpi / kScreenDpi : 1.0;
    }

    void MakeFont(int which) {
        if (fontMade[which])
            return;
        QFont f = StockFont(which);
        const QFontMetricsF screen(f);
        cellCentre[which] = QPointF(screen.averageCharWidth() / 2.0, screen.height() / 2.0);
        textScale = TextScale();
        if (textScale != 1.0)
            f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * textScale))));
        fonts[which] = f;
        ascent[which] = QFontMetricsF(f).ascent();
        fontMade[which] = true;
    }

    // On a printer the text grows about the centre of its first character cell at the screen size, so
    // that a mark centred in that cell on the screen stays centred on its point on the page.
    void PaintText(QPainter* p, int x, int y, const QString& text, COLORREF color, bool opaque) {
        p->setFont(fonts[font]);
        p->setPen(QColorOf(color));
        if (opaque) {
            p->setBackgroundMode(Qt::OpaqueMode);
            p->setBackground(QColorOf(bkColor));
        } else {
            p->setBackgroundMode(Qt::TransparentMode);
        }
        if (textScale == 1.0) {
            p->drawText(QPoint(x, y + static_cast<int>(std::lround(ascent[font]))), text);
            return;
        }
        const QPointF centre = QPointF(x, y) + cellCentre[font];
        const QPointF topLeft = centre - cellCentre[font] * textScale;
        p->drawText(QPointF(topLeft.x(), topLeft.y() + ascent[font]), text);
    }

    const Stamp& Glyph(unsigned char ch) {
        auto key = std::make_pair(font, ch);
        auto it = glyphs.find(key);
        if (it != glyphs.end())
            return it->second;
        QFontMetrics fm(fonts[font]);
        const QString text = QString(QChar(ch));
        const int margin = 8;
        QImage scratch(fm.horizontalAdvance(text) + 2 * margin, fm.height() + 2 * margin,
                       QImage::Format_ARGB32_Premultiplied);
        scratch.fill(0);
        {
            QPainter p(&scratch);
            PaintText(&p, margin, margin, text, RGB(255, 255, 255), false);
        }
        return glyphs[key] = StampFromImage(scratch, QPoint(margin, margin));
    }

    void PutStamp(const Pixels& px, const Stamp& s, int x, int y, uint32_t value) const {
        const int64_t lx = int64_t(x), ly = int64_t(y);
        if (lx + s.x0 >= 0 && lx + s.x1 < px.w && ly + s.y0 >= 0 && ly + s.y1 < px.h) {
            uint32_t* at = px.bits + y * px.stride + x;  // wholly inside: no test per pixel
            for (const QPoint& o : s.offsets)
                at[o.y() * px.stride + o.x()] = value;
            return;
        }
        for (const QPoint& o : s.offsets) {
            const int64_t sx = int64_t(x) + o.x(), sy = int64_t(y) + o.y();
            if (sx >= 0 && sx < px.w && sy >= 0 && sy < px.h)
                Put(px, static_cast<int>(sx), static_cast<int>(sy), value);
        }
    }
};

CDeviceContext::CDeviceContext() : d(std::make_unique<Impl>()) { d->memory = true; }

CDeviceContext::CDeviceContext(QPaintDevice* device) : d(std::make_unique<Impl>()) {
    d->device = device;
    d->FindPrinting();
}

CDeviceContext::CDeviceContext(QPainter* painter) : d(std::make_unique<Impl>()) {
    d->borrowed = true;
    d->painter = painter;
    d->FindPrinting();
    d->ApplyRop();
}

CDeviceContext::~CDeviceContext() { d->EndPainter(); }

bool CDeviceContext::IsPrinting() const { return d->Printing(); }
bool CDeviceContext::IsMemoryContext() const { return d->memory; }
int CDeviceContext::Width() const { return d->Width(); }
int CDeviceContext::Height() const { return d->Height(); }

void CDeviceContext::CreateBitmap(int width, int height) {
    if (!d->memory)
        return;
    d->EndPainter();
    d->bitmap = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    d->bitmap.fill(0xFF000000u);
    d->device = &d->bitmap;
}

const QImage* CDeviceContext::Image() const { return d->TargetImage(); }

CPen CDeviceContext::SelectPen(const CPen& pen) {
    CPen old = d->pen;
    d->pen = pen;
    d->dotStamp = nullptr;
    d->dashPhase = 0;
    return old;
}

const CPen& CDeviceContext::GetPen() const { return d->pen; }

COLORREF CDeviceContext::SetTextColor(COLORREF color) { return std::exchange(d->textColor, color); }
COLORREF CDeviceContext::SetBkColor(COLORREF color) { return std::exchange(d->bkColor, color); }
int CDeviceContext::SetBkMode(int mode) { return std::exchange(d->bkMode, mode == TRANSPARENT ? TRANSPARENT : OPAQUE); }

int CDeviceContext::SelectStockFont(int font) {
    return std::exchange(d->font, font == ANSI_FIXED_FONT ? ANSI_FIXED_FONT : SYSTEM_FONT);
}

int CDeviceContext::SetROP2(int mode) {
    if (mode != R2_XORPEN && mode != R2_NOT)
        mode = R2_COPYPEN;
    int old = std::exchange(d->rop, mode);
    d->ApplyRop();
    return old;
}

int CDeviceContext::GetROP2() const { return d->rop; }

void CDeviceContext::MoveTo(int x, int y) {
    d->pos = {x, y};
    d->dashPhase = 0;
}

void CDeviceContext::LineTo(int x, int y) {
    const CPoint from = d->pos;
    d->pos = {x, y};
    if (d->pen.style == PS_NULL)
        return;
    if (d->Thin())
        d->PutThinLine(from.x, from.y, x, y);
    else
        d->PutWideLine(from.x, from.y, x, y);
}

CPoint CDeviceContext::GetCurrentPosition() const { return d->pos; }

void CDeviceContext::Dot(int x, int y) {
    const int x1 = Saturate(int64_t(x) + 1);
    if (d->pen.style == PS_NULL || x1 == x) {
        d->pos = {x1, y};
        return;
    }
    if (const Impl::Pixels* px = d->Direct()) {
        const uint32_t value = PixelOf(d->pen.color);
        bool done = true;
        if (d->Thin()) {
            if (x >= 0 && x < px->w && y >= 0 && y < px->h)
                d->Put(*px, x, y, value);
        } else if (const Stamp& s = d->DotStamp(d->pen.width); s.usable) {
            d->PutStamp(*px, s, x, y, value);
        } else {
            done = false;
        }
        if (done) {
            d->pos = {x1, y};
            d->dashPhase = 1;
            return;
        }
    }
    MoveTo(x, y);
    LineTo(x1, y);
}

void CDeviceContext::Dots(const int* xs, const int* ys, int n) {
    if (n <= 0)
        return;
    const Impl::Pixels* px = d->pen.style == PS_NULL ? nullptr : d->Direct();
    const Stamp* stamp = nullptr;
    if (px && !d->Thin()) {
        const Stamp& s = d->DotStamp(d->pen.width);
        if (s.usable)
            stamp = &s;
        else
            px = nullptr;
    }
    if (!px) {
        for (int i = 0; i < n; ++i)
            Dot(xs[i], ys[i]);
        return;
    }
    // A loop this small keeps many writes to far-apart pixels in flight at once.
    const uint32_t value = PixelOf(d->pen.color);
    if (stamp) {
        for (int i = 0; i < n; ++i)
            d->PutStamp(*px, *stamp, xs[i], ys[i], value);
    } else {
        for (int i = 0; i < n; ++i) {
            const int x = xs[i], y = ys[i];
            if (x >= 0 && x < px->w && y >= 0 && y < px->h)
                d->Put(*px, x, y, value);
        }
    }
    d->pos = {Saturate(int64_t(xs[n - 1]) + 1), ys[n - 1]};
    d->dashPhase = 1;
}

void CDeviceContext::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    if (d->pen.style == PS_NULL || right - left < 2 || bottom - top < 2)
        return;
    QPainter* p = d->Painter();
    if (!p)
        return;
    const double cx = 0.5 * (double(left) + right - 1), cy = 0.5 * (double(top) + bottom - 1);
    // Angles counter-clockwise as seen on the screen, whose y axis points down.
    const double a0 = std::atan2(cy - ys, xs - cx) * 180.0 / M_PI;
    const double a1 = std::atan2(cy - ye, xe - cx) * 180.0 / M_PI;
    double span = std::fmod(a1 - a0 + 720.0, 360.0);
    if (span == 0.0)
        span = 360.0;  // equal rays: the whole ellipse
    p->setPen(d->Thin() ? (d->Printing() ? Impl::VectorPen(d->pen) : Impl::PointPen(d->pen.color)) : Impl::WidePen(d->pen));
    const QRectF box(left, top, double(right) - left - 1, double(bottom) - top - 1);
    p->drawArc(box, static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
}

void CDeviceContext::TextOut(int x, int y, const char* text) {
    if (!text || !*text || !d->Gui())
        return;
    d->MakeFont(d->font);
    const Impl::Pixels* px = d->Direct();
    if (px && d->bkMode == TRANSPARENT && text[1] == '\0' && static_cast<unsigned char>(text[0]) < 0x80) {
        const Stamp& g = d->Glyph(static_cast<unsigned char>(text[0]));
        if (g.usable) {
            d->PutStamp(*px, g, x, y, PixelOf(d->textColor));
            return;
        }
    }
    if (QPainter* p = d->Painter())
        d->PaintText(p, x, y, QString::fromUtf8(text), d->textColor, d->bkMode == OPAQUE);
}

void CDeviceContext::TextOuts(const int* xs, const int* ys, int n, const char* text) {
    if (n <= 0 || !text || !*text || !d->Gui())
        return;
    d->MakeFont(d->font);
    const Impl::Pixels* px = d->Direct();
    if (px && d->bkMode == TRANSPARENT && text[1] == '\0' && static_cast<unsigned char>(text[0]) < 0x80) {
        const Stamp& g = d->Glyph(static_cast<unsigned char>(text[0]));
        if (g.usable) {
            const uint32_t value = PixelOf(d->textColor);
            for (int i = 0; i < n; ++i)
                d->PutStamp(*px, g, xs[i], ys[i], value);
            return;
        }
    }
    for (int i = 0; i < n; ++i)
        TextOut(xs[i], ys[i], text);
}

void CDeviceContext::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
    QPainter* p = d->Painter();
    if (!p || width <= 0 || height <= 0)
        return;
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(QRect(x, y, width, height), QColorOf(color));
    d->ApplyRop();
}

void CDeviceContext::BitBlt(int x, int y, int width, int height, const CDeviceContext& source, int sx, int sy) {
    const QImage* src = source.Image();
    QPainter* p = d->Painter();
    if (!src || !p || width <= 0 || height <= 0)
        return;
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(QPoint(x, y), *src, QRect(sx, sy, width, height));
    d->ApplyRop();
}

void CDeviceContext::SetDirectPixels(bool enable) { d->directEnabled = enable; }
