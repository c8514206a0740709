// The curve's display cache and what reads it: building the display points uniformly or
// adaptively, fitting a chord tolerance, drawing the curve with its tolerance band, normals and
// label, the screen and world boxes, the hit test and the search for the parameter nearest to a
// screen point.  Drawing, boxes and picking read only the cached polyline; the curve is evaluated
// again only when the cache is missing or stale.
#include "foundation/GraphicsDevice.h"
#include "foundation/Minimise.h"
#include "geometry/AdaptiveSampling.h"
#include "geometry/Curve.h"

#include <algorithm>
#include <cmath>

namespace {
// Picks hit within this many pixels of the polyline.
constexpr double kPickRadius = 5.0;
// Labels are written this many pixels below their point.
constexpr int kLabelDrop = 10;
// Normal arrows are this many pixels long.
constexpr double kNormalArrowPixels = 25.0;
// The base curve draws its normal arrows at the middles of this many equal parts of the range.
constexpr int kNormalArrows = 5;
// Angle-parameter curves draw their arrows at most 45 degrees apart (4 / pi arrows a radian), at
// least this many, and no more than the maximum: a sweep of many turns (only a damaged file holds
// one) draws that many.
constexpr double kArrowsPerRadian = 1.2732395447351628;
constexpr int kMinNormalSteps = 2;
constexpr int kMaxNormalSteps = 1000;
constexpr double kFullTurn = 6.283185307179586;
// Box corners start beyond any drawn coordinate, reversed, so the first point sets them.
constexpr double kBoxStart = 1e10;
// FitTolerance: the uniform build it measures, the share of the box diagonal taken as tolerance,
// and the tolerance of a curve too small to measure.
constexpr int kFitSegments = 10;
constexpr double kFitShare = 0.02;
constexpr double kFitMinDiagonal = 1e-6;
constexpr double kFitSmallTolerance = 1.0;
// The uniform build holds at most this many segments: far more than a screen shows, and a bound on
// what a stored count from a damaged file can make it allocate.
constexpr int kMaxUniformSegments = 1 << 20;
// The nearest-parameter search: coarse samples, the Brent tolerance, the start of the bracket when
// the coarse best is the range's low end, and the shrink of the other bracket end towards the low end.
constexpr int kNearestSamples = 10;
constexpr double kNearestTolerance = 0.0001;
constexpr double kNearestLowStart = 0.00001;
constexpr double kNearestShrink = 0.99;
constexpr double kFarDistance2 = 1e20;
// A parameter this close to a range end counts as the end.
constexpr double kEndTolerance = 1e-10;

void Widen(CInterval& r, double v) {
    if (v < r.lo)
        r.lo = v;
    if (v > r.hi)
        r.hi = v;
}

CBox StartBox() {
    CBox box;
    box.x = box.y = box.z = CInterval();
    box.x.lo = box.y.lo = box.z.lo = kBoxStart;
    box.x.hi = box.y.hi = box.z.hi = -kBoxStart;
    return box;
}
} // namespace

// ---- the cache ----

void CCurve::FreeDisplayPoints() {
    for (auto* a : {&m_displayX, &m_displayY, &m_displayZ, &m_normalX, &m_normalY, &m_normalZ})
        std::vector<double>().swap(*a);
}

void CCurve::AllocateDisplayPoints(size_t n) {
    FreeDisplayPoints();
    m_displayX.resize(n);
    m_displayY.resize(n);
    m_displayZ.resize(n);
    if (m_bBandShown) {
        m_normalX.resize(n);
        m_normalY.resize(n);
        m_normalZ.resize(n);
    }
}

void CCurve::SetDisplayPoint(size_t i, const CPosition& p) {
    m_displayX[i] = p.X();
    m_displayY[i] = p.Y();
    m_displayZ[i] = p.Z();
}

void CCurve::SetDisplayNormal(size_t i, const CVector& n) {
    m_normalX[i] = n.X();
    m_normalY[i] = n.Y();
    m_normalZ[i] = n.Z();
}

void CCurve::RefreshDisplayPoints() {
    if (m_displayX.empty() || m_bStale)
        Tessellate();
}

int CCurve::GetDisplayPointCount() {
    RefreshDisplayPoints();
    return static_cast<int>(m_displayX.size()) - 1;
}

int CCurve::GetDisplayPoints(const double*& x, const double*& y, const double*& z) {
    RefreshDisplayPoints();
    x = m_displayX.data();
    y = m_displayY.data();
    z = m_displayZ.data();
    return static_cast<int>(m_displayX.size()) - 1;
}

void CCurve::Tessellate() {
    FreeDisplayPoints();
    if (m_nTessellationMode == TESS_UNIFORM)
        TessellateUniform();
    else
        TessellateAdaptive();
    m_bStale = 0;
}

void CCurve::TessellateUniform() {
    const int count = std::min(m_nSegmentCount < 0 ? 0 : m_nSegmentCount, kMaxUniformSegments);
    AllocateDisplayPoints(static_cast<size_t>(count) + 1);
    const CInterval range = GetParamRange();
    const double step = (range.hi - range.lo) / count;
    for (int i = 0; i <= count; ++i) {
        const double t = i == count ? range.hi : range.lo + i * step;
        double x, y, z;
        PointAtXYZ(t, x, y, z);
        SetDisplayPoint(static_cast<size_t>(i), CPosition(x, y, z));
        if (m_bBandShown)
            SetDisplayNormal(static_cast<size_t>(i), NormalAt(t));
    }
}

void CCurve::TessellateAdaptive() {
    CurveSampleList samples = SampleCurve(*this, m_dChordTolerance);
    const int n = samples->GetCount();
    m_nSegmentCount = n - 1;
    AllocateDisplayPoints(static_cast<size_t>(n));
    size_t i = 0;
    for (POSITION pos = samples->GetHeadPosition(); pos; ++i) {
        const auto* s = static_cast<const CSamplePoint*>(samples->GetNext(pos));
        SetDisplayPoint(i, CPosition(s->x, s->y, s->z));
        if (m_bBandShown)
            SetDisplayNormal(i, NormalAt(s->t));
    }
}

CBox CCurve::FitTolerance() {
    const int mode = m_nTessellationMode, count = m_nSegmentCount;
    m_nTessellationMode = TESS_UNIFORM;
    m_nSegmentCount = kFitSegments;
    Tessellate();
    CBox box;
    GetWorldBox(box);
    const CVector diagonal = box.GetMax() - box.GetMin();
    const double d = diagonal.Length();
    SetChordTolerance(d >= kFitMinDiagonal ? kFitShare * d : kFitSmallTolerance);
    m_nTessellationMode = mode;
    m_nSegmentCount = count;
    m_bStale = 1;
    return box;
}

CurveSampleList CCurve::AdaptiveSample() {
    return SampleCurve(*this, m_dChordTolerance);
}

// ---- drawing ----

BOOL CCurve::Draw(CGraphicsDevice* pDevice) {
    if (!m_bVisible)
        return 1;
    if (m_displayX.empty() || m_bStale || (m_bBandShown && m_normalX.empty()))
        Tessellate();
    const size_t n = DisplayPointCount();
    if (n == 0)
        return 1;
    pDevice->SetColor(m_color);
    pDevice->MoveTo3D(DisplayPoint(0));
    for (size_t i = 1; i < n; ++i)
        pDevice->LineTo3DClipped(DisplayPoint(i));
    if (m_bBandShown && HasDisplayNormals()) {
        const int style = pDevice->GetPenStyle(), width = pDevice->GetPenWidth();
        struct Band {
            int style;
            double offset;
        };
        const Band bands[] = {{PS_DASHDOTDOT, m_dUpperTolerance}, {PS_DASHDOT, m_dLowerTolerance}};
        for (const Band& b : bands) {
            pDevice->SetPen(b.style, 1);
            pDevice->MoveToScaled(DisplayPoint(0), DisplayNormal(0), b.offset);
            for (size_t i = 1; i < n; ++i)
                pDevice->LineToScaled(DisplayPoint(i), DisplayNormal(i), b.offset);
        }
        pDevice->SetPen(style, width);
    }
    return 1;
}

BOOL CCurve::DrawNormalsOverSweep(CGraphicsDevice* pDevice, double start, double sweep) {
    if (!m_bVisible)
        return 1;
    const double length = kNormalArrowPixels / pDevice->GetScale();
    pDevice->SetColor(m_color);
    // Taken in doubles so that a negative, huge or not-a-number sweep cannot overflow the conversion.
    const double steps = sweep * kArrowsPerRadian;
    int n = kMinNormalSteps;
    if (steps > kMaxNormalSteps)
        n = kMaxNormalSteps;
    else if (steps > kMinNormalSteps)
        n = static_cast<int>(steps);
    const double step = sweep / n;
    auto arrow = [&](double t) {
        const CPosition p = PointAt(t);
        pDevice->MoveTo3D(p);
        pDevice->ArrowTo3D(p + length * NormalAt(t));
    };
    for (int i = 0; i < n; ++i)
        arrow(start + i * step);
    if (sweep != kFullTurn)
        arrow(start + sweep);
    return 1;
}

BOOL CCurve::DrawNormals(CGraphicsDevice* pDevice) {
    if (!m_bVisible || !IsPlanar())
        return 1;
    const double length = kNormalArrowPixels / pDevice->GetScale();
    const CInterval range = GetParamRange();
    const double w = (range.hi - range.lo) / kNormalArrows;
    pDevice->SetColor(m_color);
    for (int i = 0; i < kNormalArrows; ++i) {
        const double t = range.lo + (i + 0.5) * w;
        const CPosition p = PointAt(t);
        pDevice->MoveTo3D(p);
        pDevice->ArrowTo3D(p + length * NormalAt(t));
    }
    return 1;
}

BOOL CCurve::DrawLabel(CGraphicsDevice* pDevice, const char* text) {
    if (!m_bVisible)
        return 1;
    RefreshDisplayPoints();
    if (DisplayPointCount() == 0)
        return 1;
    pDevice->SetColor(m_color);
    pDevice->ProjectPoint(DisplayPoint((DisplayPointCount() - 1) / 2));
    const int x = ScreenToPixel(pDevice->GetScreenX()), y = ScreenToPixel(pDevice->GetScreenY());
    return pDevice->TextOut2D(x, y + kLabelDrop, text ? text : GetName().c_str());
}

// ---- boxes ----

BOOL CCurve::GetScreenBox(CGraphicsDevice* pDevice, CBox& box) {
    if (!m_bVisible)
        return 0;
    RefreshDisplayPoints();
    CBox b = StartBox();
    auto widen = [&](const CPosition& p) {
        pDevice->ProjectPoint(p);
        Widen(b.x, pDevice->GetScreenX());
        Widen(b.y, pDevice->GetScreenY());
    };
    const bool band = m_bBandShown && HasDisplayNormals();
    const double symbol = pDevice->GetSymbolSize();
    for (size_t i = 0, n = DisplayPointCount(); i < n; ++i) {
        if (band) {
            const CPosition p = DisplayPoint(i);
            const CUnitVector d = DisplayNormal(i);
            widen(p + d * (m_dUpperTolerance * symbol));
            widen(p + d * (m_dLowerTolerance * symbol));
        } else {
            widen(DisplayPoint(i));
        }
    }
    b.z = CInterval(0.0, 0.0);
    box = b;
    return 1;
}

BOOL CCurve::GetWorldBox(CBox& box) {
    RefreshDisplayPoints();
    CBox b = StartBox();
    for (size_t i = 0, n = DisplayPointCount(); i < n; ++i) {
        Widen(b.x, m_displayX[i]);
        Widen(b.y, m_displayY[i]);
        Widen(b.z, m_displayZ[i]);
    }
    box = b;
    return 1;
}

// ---- picking ----

BOOL CCurve::HitTest(CGraphicsDevice* pDevice, int x, int y) {
    if (!m_bVisible)
        return 0;
    RefreshDisplayPoints();
    CBox box;
    GetScreenBox(pDevice, box);
    if (x < box.x.lo - kPickRadius || x > box.x.hi + kPickRadius || y < box.y.lo - kPickRadius ||
        y > box.y.hi + kPickRadius)
        return 0;
    const size_t n = DisplayPointCount();
    if (n == 0)
        return 0;
    pDevice->ProjectPoint(DisplayPoint(0));
    double sx0 = pDevice->GetScreenX(), sy0 = pDevice->GetScreenY();
    for (size_t i = 1; i < n; ++i) {
        pDevice->ProjectPoint(DisplayPoint(i));
        const double sx1 = pDevice->GetScreenX(), sy1 = pDevice->GetScreenY();
        const double a = std::atan2(sy1 - sy0, sx1 - sx0);
        const double c = std::cos(a), s = std::sin(a);
        const double d = (sx1 - sx0) * c + (sy1 - sy0) * s;
        const double px = x - sx0, py = y - sy0;
        const double h = px * c + py * s, e = py * c - px * s;
        if (e >= -kPickRadius && e <= kPickRadius) {
            if (d > 0 ? (h >= 0 && h <= d) : (h >= d && h <= 0))
                return 1;
            const double g = ((h > d && d > 0) || (h < d && d < 0)) ? h - d : h;
            if (g * g + e * e < kPickRadius * kPickRadius)
                return 1;
        }
        sx0 = sx1;
        sy0 = sy1;
    }
    return 0;
}

double CCurve::ScreenDistance2(CGraphicsDevice* pDevice, double t, int x, int y) const {
    pDevice->ProjectPoint(PointAt(t));
    const double dx = pDevice->GetScreenX() - x, dy = pDevice->GetScreenY() - y;
    return dx * dx + dy * dy;
}

// The search runs in an angle a with t(a) = low + (sin a + 1) / 2 x span, so that every trial stays
// inside the range.  A search that finds no bracket or does not converge reports 0, with t at the
// best parameter it knows.
BOOL CCurve::NearestParamToScreenPoint(CGraphicsDevice* pDevice, int x, int y, double& t) {
    const CInterval range = GetParamRange();
    const double low = range.lo, high = range.hi, span = high - low;
    if (!(span > 0.0) || !std::isfinite(span)) {
        t = low;
        return 0;
    }
    double best = kFarDistance2;
    t = low;
    for (int i = 0; i <= kNearestSamples; ++i) {
        const double ti = std::min(low + i * (span / kNearestSamples), high);
        const double d2 = ScreenDistance2(pDevice, ti, x, y);
        if (d2 < best) {
            best = d2;
            t = ti;
        }
    }
    auto paramOf = [&](double a) { return low + (std::sin(a) + 1.0) / 2.0 * span; };
    auto objective = [&](double a) { return ScreenDistance2(pDevice, paramOf(a), x, y); };
    const double f = (t - low) / span;
    double a1, a2;
    if (f == 0.0) {
        a1 = std::asin(-1.0);
        a2 = std::asin(2.0 * kNearestLowStart - 1.0);
    } else {
        a1 = std::asin(2.0 * kNearestShrink * f - 1.0);
        a2 = std::asin(2.0 * f - 1.0);
    }
    double a3, fa, fb, fc;
    if (bracket_minimum(a1, a2, a3, fa, fb, fc, objective) != 0)
        return 0;
    double amin, fmin;
    const int status = brent_minimise(a1, a2, a3, objective, kNearestTolerance, amin, fmin);
    t = paramOf(amin);
    if (status != 0)
        return 0;
    return (t >= low + kEndTolerance && t <= high - kEndTolerance) ? 1 : 0;
}
