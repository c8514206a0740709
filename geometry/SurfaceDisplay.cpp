// The surface's display cache and what reads it: the grid and mesh with their builders, fitting the
// chord tolerance, drawing by display mode, normals, labels, boxes and picking.
//
// Each display operation picks the slot of the surface's display mode (boundary, grid or mesh), so
// that a class can change one mode alone; a display mode other than these three shows nothing.
// Every user of the grid answers nothing while there is no grid: a uniform grid whose size comes
// from a damaged file is refused rather than allocated, and an adaptive grid from samplings finer
// than the cell cap is thinned to fit it.
//
// Picking runs in two stages: the screen outline (trim loops, or the natural boundary) and, where
// that misses, a search for the parameters under the point: an 11 x 11 grid of surface points finds
// the cells that contain it, and Powell's method refines the nearest one.  The search keeps its
// surface, device, ranges and target in file-level state: one pick at a time.
#include "FACETTER/Facetter.h"
#include "FACETTER/PolyMesh.h"
#include "foundation/GraphicsDevice.h"
#include "foundation/Minimise.h"
#include "foundation/PolygonTests.h"
#include "geometry/AdaptiveSampling.h"
#include "geometry/CompositeCurve.h"
#include "geometry/Curve.h"
#include "geometry/Surface.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {
// The chord tolerance is this share of the measured box's diagonal ...
constexpr double kFitShare = 0.02;
// ... unless that is not above this, when the surface is too small to measure ...
constexpr double kFitMinTolerance = 1e-10;
// ... and gets this tolerance instead.
constexpr double kFitSmallTolerance = 1.0;
// Normal arrows are this many pixels long.
constexpr double kNormalArrowPixels = 25.0;
// Grid normals: this many arrows along each parameter.
constexpr int kGridNormalSteps = 4;
// A grid label sits this many pixels below its grid point.
constexpr int kLabelDrop = 10;
// Each parameter range is cut into this many steps for the pick grid.
constexpr int kPickSteps = 10;
// At most this many cells of the pick grid are candidates.
constexpr int kMaxPickCandidates = 32;
// The relative tolerance at which the pick refinement stops.
constexpr double kPickTolerance = 0.0001;
// The start values of the grid boxes and of the pick's depth comparison.
constexpr double kGridBoxStart = 1e10;
constexpr double kPickDepthStart = -1e50;

// The pick under way, for the distance function.
struct PickState {
    CSurface* surface = nullptr;
    CGraphicsDevice* device = nullptr;
    CInterval u, v;
    int x = 0, y = 0;
};
PickState g_pick;

struct ScreenPixel {
    int x, y;
};

ScreenPixel ProjectToPixel(CGraphicsDevice* pDevice, const CPosition& p) {
    pDevice->ProjectPoint(p);
    return {ScreenToPixel(pDevice->GetScreenX()), ScreenToPixel(pDevice->GetScreenY())};
}

// The parameter of the sine mapping: every angle lands inside the range.
double FromAngle(double a, const CInterval& r) {
    return r.lo + (std::sin(a) + 1.0) / 2.0 * (r.hi - r.lo);
}

// The angle of a parameter; rounding may carry the ratio a hair past +-1.
double ToAngle(double t, const CInterval& r) {
    return std::asin(std::clamp(2.0 * (t - r.lo) / (r.hi - r.lo) - 1.0, -1.0, 1.0));
}

bool IsUsableRange(const CInterval& r) {
    const double span = r.hi - r.lo;
    return span > 0.0 && std::isfinite(span);
}

int RunCount(const SurfaceSampleList& run) {
    return run ? run->GetCount() : 0;
}

// Whether a grid of nu x nv intervals may be allocated.
bool IsGridSizeSound(long long nu, long long nv) {
    return nu >= 0 && nv >= 0 && nu * nv <= kMaxGridCells && (nu + 1) * (nv + 1) <= 4 * kMaxGridCells;
}

// The interval counts of a grid of nu x nv intervals cut down, in the same proportion, to at most
// kMaxGridCells cells; a direction keeps at least one interval (or none when it had none).  Both
// counts are at least 0.
std::pair<long long, long long> GridIntervalsWithinCap(long long nu, long long nv) {
    if (IsGridSizeSound(nu, nv))
        return {nu, nv};
    if (nu == 0 || nv == 0)
        return {std::min(nu, kMaxGridCells), std::min(nv, kMaxGridCells)};
    const double share = std::sqrt(static_cast<double>(kMaxGridCells) / (static_cast<double>(nu) * nv));
    long long tu = std::clamp(static_cast<long long>(nu * share), 1LL, nu);
    long long tv = std::clamp(static_cast<long long>(nv * share), 1LL, nv);
    // A direction held at one interval leaves the other the whole cap.
    if (tu == 1)
        tv = std::min(nv, kMaxGridCells);
    if (tv == 1)
        tu = std::min(nu, kMaxGridCells);
    while (tu * tv > kMaxGridCells)
        (tu >= tv ? tu : tv) -= 1;
    return {tu, tv};
}

// The index among m + 1 values of the i-th of n + 1 of them (n no more than m) spread evenly by
// index: the first and the last are always kept, and all of them when n is m.
size_t ThinnedIndex(long long i, long long n, long long m) {
    if (n >= m)
        return static_cast<size_t>(i);
    if (n <= 0)
        return 0;
    return static_cast<size_t>((i * m + n / 2) / n);
}

// Widens a box by one that succeeded; the first is taken as it is, since a union with the empty
// default would widen it to the default's ends.
void Unite(CBox& box, const CBox& b, bool& first) {
    if (first)
        box = b;
    else
        box |= b;
    first = false;
}

CCurve* CurveAt(const CObList& list, POSITION& pos) {
    return static_cast<CCurve*>(list.GetNext(pos));
}

// The curve's box from its own FitTolerance, which leaves the curve's tolerance as it found it
// unless that was not yet set.
CBox MeasureCurve(CCurve& curve) {
    const double saved = curve.GetChordTolerance();
    const CBox box = curve.FitTolerance();
    if (saved != 0.0)
        curve.SetChordTolerance(saved);
    return box;
}
} // namespace

double CSurface::BoxDiagonal(const CBox& box) {
    if (box.x.lo > box.x.hi || box.y.lo > box.y.hi || box.z.lo > box.z.hi)
        return 0.0;
    return (box.GetMax() - box.GetMin()).Length();
}

// ---- the cache ----

BOOL CSurface::AllocateGrid(int nu, int nv) {
    FreeGrid();
    if (nu < 0 || nv < 0)
        return 0;
    m_gridX = new_real_matrix(0, nu, 0, nv);
    m_gridY = new_real_matrix(0, nu, 0, nv);
    m_gridZ = new_real_matrix(0, nu, 0, nv);
    if (!m_gridX || !m_gridY || !m_gridZ) {
        FreeGrid();
        return 0;
    }
    return 1;
}

void CSurface::FreeGrid() {
    free_real_matrix(m_gridX, 0);
    free_real_matrix(m_gridY, 0);
    free_real_matrix(m_gridZ, 0);
}

void CSurface::FreeMesh() {
    delete m_pMesh;
    m_pMesh = nullptr;
}

void CSurface::TransformDisplayData(const CTransf& t) {
    if (m_pMesh)
        m_pMesh->Transform(t);
    if (!HasGrid())
        return;
    for (int i = m_gridX.RowLow(); i <= m_gridX.RowHigh(); ++i)
        for (int j = m_gridX.ColLow(); j <= m_gridX.ColHigh(); ++j) {
            const CPosition p = t * GridPoint(i, j);
            m_gridX[i][j] = p.X();
            m_gridY[i][j] = p.Y();
            m_gridZ[i][j] = p.Z();
        }
}

void CSurface::ScaleDisplayData(double factor) {
    if (m_pMesh)
        m_pMesh->Scale(factor);
    if (!HasGrid())
        return;
    for (int i = m_gridX.RowLow(); i <= m_gridX.RowHigh(); ++i)
        for (int j = m_gridX.ColLow(); j <= m_gridX.ColHigh(); ++j) {
            m_gridX[i][j] *= factor;
            m_gridY[i][j] *= factor;
            m_gridZ[i][j] *= factor;
        }
}

// A surface whose ranges are empty or not numbers has no grid.
void CSurface::BuildGrid() {
    FreeGrid();
    m_bStale = 0;
    const CInterval ur = GetURange(), vr = GetVRange();
    if (!(ur.lo <= ur.hi) || !(vr.lo <= vr.hi) || !std::isfinite(ur.hi - ur.lo) ||
        !std::isfinite(vr.hi - vr.lo))
        return;
    if (m_nTessellationMode == TESS_UNIFORM)
        BuildGridUniform();
    else if (m_nTessellationMode == TESS_ADAPTIVE)
        BuildGridAdaptive();
    m_bStale = 0;
}

void CSurface::RefreshGrid() {
    if (!HasGrid() || m_bStale)
        BuildGrid();
}

void CSurface::RefreshMesh() {
    if (!m_pMesh || m_bStale)
        BuildMesh();
}

// The last value of each direction is the range's end itself, not the sum of the steps.
void CSurface::BuildGridUniform() {
    FreeGrid();
    if (!IsGridSizeSound(m_nU, m_nV) || !AllocateGrid(m_nU, m_nV))
        return;
    const CInterval ur = GetURange(), vr = GetVRange();
    const double du = m_nU > 0 ? (ur.hi - ur.lo) / m_nU : 0.0;
    const double dv = m_nV > 0 ? (vr.hi - vr.lo) / m_nV : 0.0;
    for (int i = 0; i <= m_nU; ++i) {
        const double u = i < m_nU ? ur.lo + i * du : ur.hi;
        for (int j = 0; j <= m_nV; ++j) {
            const double v = j < m_nV ? vr.lo + j * dv : vr.hi;
            PointAtXYZ(u, v, &m_gridX[i][j], &m_gridY[i][j], &m_gridZ[i][j]);
        }
    }
}

// A grid finer than the cap allows (a large surface at a fine tolerance) is shown coarser rather than
// not at all: both lists are thinned evenly, by index, so the grid keeps the samplings' density where
// the surface bends most and still runs from end to end.
void CSurface::FillGrid(const std::vector<double>& us, const std::vector<double>& vs) {
    FreeGrid();
    const long long nu = static_cast<long long>(us.size()) - 1, nv = static_cast<long long>(vs.size()) - 1;
    if (nu < 0 || nv < 0)
        return;
    const auto [tu, tv] = GridIntervalsWithinCap(nu, nv);
    if (!IsGridSizeSound(tu, tv))
        return;
    m_nU = static_cast<int>(tu);
    m_nV = static_cast<int>(tv);
    if (!AllocateGrid(m_nU, m_nV))
        return;
    for (int i = 0; i <= m_nU; ++i) {
        const double u = us[ThinnedIndex(i, tu, nu)];
        for (int j = 0; j <= m_nV; ++j)
            PointAtXYZ(u, vs[ThinnedIndex(j, tv, nv)], &m_gridX[i][j], &m_gridY[i][j], &m_gridZ[i][j]);
    }
}

// The boundary line of each direction with more samples gives the parameters; on a tie the one at
// the high end of the other range.
void CSurface::BuildGridAdaptive() {
    FreeGrid();
    const CInterval ur = GetURange(), vr = GetVRange();
    SurfaceSampleList u0 = SampleSurfaceAlongU(*this, vr.lo, m_dChordTolerance);
    SurfaceSampleList u1 = SampleSurfaceAlongU(*this, vr.hi, m_dChordTolerance);
    SurfaceSampleList v0 = SampleSurfaceAlongV(*this, ur.lo, m_dChordTolerance);
    SurfaceSampleList v1 = SampleSurfaceAlongV(*this, ur.hi, m_dChordTolerance);
    const CSortedList* us = RunCount(u0) > RunCount(u1) ? u0.get() : u1.get();
    const CSortedList* vs = RunCount(v0) > RunCount(v1) ? v0.get() : v1.get();
    FillGrid(SurfaceLineParams(us, true), SurfaceLineParams(vs, false));
}

void CSurface::BuildMesh() {
    FreeMesh();
    m_pMesh = new CPolyMesh(this);
    if (!HasGrid())
        BuildGrid();
    m_bStale = 0;
}

// The run with more samples is kept; on a tie the one at the range's high end.
CurveSampleList CSurface::AdaptiveParamsU() {
    const CInterval vr = GetVRange();
    SurfaceSampleList low = SampleSurfaceAlongU(*this, vr.lo, m_dChordTolerance);
    SurfaceSampleList high = SampleSurfaceAlongU(*this, vr.hi, m_dChordTolerance);
    return MoveToCurveSampleList(RunCount(low) > RunCount(high) ? std::move(low) : std::move(high));
}

CurveSampleList CSurface::AdaptiveParamsV() {
    const CInterval ur = GetURange();
    SurfaceSampleList low = SampleSurfaceAlongV(*this, ur.lo, m_dChordTolerance);
    SurfaceSampleList high = SampleSurfaceAlongV(*this, ur.hi, m_dChordTolerance);
    return MoveToCurveSampleList(RunCount(low) > RunCount(high) ? std::move(low) : std::move(high));
}

CBox CSurface::FitTolerance() {
    CBox box;
    if (m_bBounded) {
        if (!m_referencedCurves.IsEmpty())
            box = MeasureCurve(*static_cast<CCurve*>(m_referencedCurves.GetHead()));
    } else {
        // The first box is taken as it is: a union with the empty default would widen it.
        bool first = true;
        for (POSITION pos = m_boundaryCurves.GetHeadPosition(); pos;) {
            const CBox b = MeasureCurve(*CurveAt(m_boundaryCurves, pos));
            if (first)
                box = b;
            else
                box |= b;
            first = false;
        }
    }
    const double tolerance = kFitShare * BoxDiagonal(box);
    SetChordTolerance(tolerance > kFitMinTolerance ? tolerance : kFitSmallTolerance);
    return box;
}

// ---- drawing, boxes and labels by display mode ----

BOOL CSurface::Draw(CGraphicsDevice* pDevice) {
    if (!m_bVisible)
        return 1;
    switch (m_nDisplayMode) {
    case SURF_DISPLAY_BOUNDARY:
        return DrawBoundary(pDevice);
    case SURF_DISPLAY_GRID:
        return DrawGrid(pDevice);
    case SURF_DISPLAY_MESH:
        return DrawMesh(pDevice);
    default:
        return 0;
    }
}

BOOL CSurface::GetScreenBox(CGraphicsDevice* pDevice, CBox& box) {
    if (!m_bVisible)
        return 0;
    switch (m_nDisplayMode) {
    case SURF_DISPLAY_BOUNDARY:
        return GetScreenBoxBoundary(pDevice, box);
    case SURF_DISPLAY_GRID:
        return GetScreenBoxGrid(pDevice, box);
    case SURF_DISPLAY_MESH:
        return GetScreenBoxMesh(pDevice, box);
    default:
        return 0;
    }
}

BOOL CSurface::GetWorldBox(CBox& box) {
    switch (m_nDisplayMode) {
    case SURF_DISPLAY_BOUNDARY:
        return GetWorldBoxBoundary(box);
    case SURF_DISPLAY_GRID:
        return GetWorldBoxGrid(box);
    case SURF_DISPLAY_MESH:
        return GetWorldBoxMesh(box);
    default:
        return 0;
    }
}

BOOL CSurface::DrawLabel(CGraphicsDevice* pDevice, const char* text) {
    if (!m_bVisible)
        return 1;
    switch (m_nDisplayMode) {
    case SURF_DISPLAY_BOUNDARY:
    case SURF_DISPLAY_MESH:
        return DrawLabelBoundary(pDevice, text);
    case SURF_DISPLAY_GRID:
        return DrawLabelGrid(pDevice, text);
    default:
        return 0;
    }
}

BOOL CSurface::DrawNormals(CGraphicsDevice* pDevice) {
    if (!m_bVisible)
        return 1;
    switch (m_nDisplayMode) {
    case SURF_DISPLAY_BOUNDARY:
        return DrawNormalsBoundary(pDevice);
    case SURF_DISPLAY_GRID:
        return DrawNormalsGrid(pDevice);
    case SURF_DISPLAY_MESH:
        return DrawNormalsMesh(pDevice);
    default:
        return 0;
    }
}

BOOL CSurface::DrawBoundary(CGraphicsDevice* pDevice) {
    if (m_dChordTolerance == 0.0)
        FitTolerance();
    for (POSITION pos = m_boundaryCurves.GetHeadPosition(); pos;) {
        CCurve* c = CurveAt(m_boundaryCurves, pos);
        c->SetColor(m_color);
        c->Draw(pDevice);
    }
    // A hidden referenced curve shows with the surface, in its colour, and is hidden again.
    for (POSITION pos = m_referencedCurves.GetHeadPosition(); pos;) {
        CCurve* c = CurveAt(m_referencedCurves, pos);
        const BOOL visible = c->IsVisible();
        const COLORREF color = c->GetColor();
        if (!visible) {
            c->SetVisible(1);
            c->SetColor(m_color);
        }
        c->Draw(pDevice);
        c->SetVisible(visible);
        c->SetColor(color);
    }
    return 1;
}

BOOL CSurface::DrawGrid(CGraphicsDevice* pDevice) {
    pDevice->SetColor(m_color);
    RefreshGrid();
    if (!HasGrid())
        return 1;
    const int nu = m_gridX.RowHigh(), nv = m_gridX.ColHigh();
    for (int i = 0; i <= nu; ++i) {
        pDevice->MoveTo3D(GridPoint(i, 0));
        for (int j = 1; j <= nv; ++j)
            pDevice->LineTo3DClipped(GridPoint(i, j));
    }
    for (int j = 0; j <= nv; ++j) {
        pDevice->MoveTo3D(GridPoint(0, j));
        for (int i = 1; i <= nu; ++i)
            pDevice->LineTo3DClipped(GridPoint(i, j));
    }
    // The u direction.
    if (nu >= 1) {
        pDevice->MoveTo3D(GridPoint(0, 0));
        pDevice->ArrowTo3D(GridPoint(1, 0));
    }
    return 1;
}

BOOL CSurface::DrawMesh(CGraphicsDevice* pDevice) {
    pDevice->SetColor(m_color);
    RefreshMesh();
    if (m_pMesh)
        m_pMesh->DrawWire(pDevice);
    return 1;
}

void CSurface::DrawNormalArrow(CGraphicsDevice* pDevice, double u, double v, double length) {
    const CPosition p = PointAt(u, v);
    pDevice->MoveTo3D(p);
    pDevice->ArrowTo3D(p + length * NormalAt(u, v));
}

double CSurface::NormalArrowLength(CGraphicsDevice* pDevice) {
    return kNormalArrowPixels / pDevice->GetScale();
}

// Three arrows, at the middles of the thirds of the curve's range.
BOOL CSurface::DrawNormalsAlongCurve(CCurve* curve, CGraphicsDevice* pDevice, double length) {
    const CInterval r = curve->GetParamRange();
    const double h = (r.hi - r.lo) / 3.0;
    for (int k = 0; k < 3; ++k) {
        double u = 0.0, v = 0.0;
        curve->GetSurfaceParams(r.lo + (k + 0.5) * h, u, v);
        curve->MapToSurfaceParams(u, v);
        DrawNormalArrow(pDevice, u, v, length);
    }
    return 1;
}

BOOL CSurface::DrawNormalsBoundary(CGraphicsDevice* pDevice) {
    pDevice->SetColor(m_color);
    const double length = NormalArrowLength(pDevice);
    for (POSITION pos = m_boundaryCurves.GetHeadPosition(); pos;)
        DrawNormalsAlongCurve(CurveAt(m_boundaryCurves, pos), pDevice, length);
    // A composite trim loop shows the normals along each of its member curves.
    for (POSITION pos = m_trimCurves.GetHeadPosition(); pos;) {
        CCurve* c = CurveAt(m_trimCurves, pos);
        if (c->GetType() == ENT_CMPSCURVE && c->IsKindOf(RUNTIME_CLASS(CCompositeCurve))) {
            const CObList& members = static_cast<CCompositeCurve*>(c)->GetCurveList();
            for (POSITION m = members.GetHeadPosition(); m;)
                if (CCurve* member = CurveAt(members, m))
                    DrawNormalsAlongCurve(member, pDevice, length);
        } else {
            DrawNormalsAlongCurve(c, pDevice, length);
        }
    }
    return 1;
}

void CSurface::GridNormalParams(double* us, double* vs) const {
    const CInterval ur = GetURange(), vr = GetVRange();
    const double du = (ur.hi - ur.lo) / kGridNormalSteps, dv = (vr.hi - vr.lo) / kGridNormalSteps;
    for (int i = 0; i < kGridNormalSteps; ++i) {
        us[i] = ur.lo + (i + 0.5) * du;
        vs[i] = vr.lo + (i + 0.5) * dv;
    }
}

BOOL CSurface::DrawNormalsGrid(CGraphicsDevice* pDevice) {
    pDevice->SetColor(m_color);
    const double length = NormalArrowLength(pDevice);
    double us[kGridNormalSteps], vs[kGridNormalSteps];
    GridNormalParams(us, vs);
    for (int i = 0; i < kGridNormalSteps; ++i)
        for (int j = 0; j < kGridNormalSteps; ++j)
            DrawNormalArrow(pDevice, us[i], vs[j], length);
    return 1;
}

// The grid's arrows that lie in the trimmed region; the boundary's when none does.
BOOL CSurface::DrawNormalsMesh(CGraphicsDevice* pDevice) {
    pDevice->SetColor(m_color);
    const double length = NormalArrowLength(pDevice);
    double us[kGridNormalSteps], vs[kGridNormalSteps];
    GridNormalParams(us, vs);
    ScopedIntMatrix mask(0, kGridNormalSteps - 1, 0, kGridNormalSteps - 1);
    int drawn = 0;
    if (mask) {
        TrimMask(kGridNormalSteps, kGridNormalSteps, us, vs, mask);
        for (int i = 0; i < kGridNormalSteps; ++i)
            for (int j = 0; j < kGridNormalSteps; ++j)
                if (mask[i][j]) {
                    DrawNormalArrow(pDevice, us[i], vs[j], length);
                    ++drawn;
                }
    }
    if (drawn == 0)
        return DrawNormalsBoundary(pDevice);
    return 1;
}

// A surface without referenced or boundary curves has nowhere to put its label and draws none.
BOOL CSurface::DrawLabelBoundary(CGraphicsDevice* pDevice, const char* text) {
    const char* label = text ? text : GetName().c_str();
    if (!m_referencedCurves.IsEmpty()) {
        auto* c = static_cast<CCurve*>(m_referencedCurves.GetHead());
        if (!c->IsVisible()) {
            c->SetVisible(1);
            c->SetColor(m_color);
        }
        return c->DrawLabel(pDevice, label);
    }
    if (!m_boundaryCurves.IsEmpty())
        return static_cast<CCurve*>(m_boundaryCurves.GetHead())->DrawLabel(pDevice, label);
    return 1;
}

BOOL CSurface::DrawLabelGrid(CGraphicsDevice* pDevice, const char* text) {
    pDevice->SetColor(m_color);
    RefreshGrid();
    if (!HasGrid())
        return 1;
    const ScreenPixel at = ProjectToPixel(pDevice, GridPoint(m_gridX.RowHigh() / 2, m_gridX.ColHigh() / 2));
    return pDevice->TextOut2D(at.x, at.y + kLabelDrop, text ? text : GetName().c_str());
}

BOOL CSurface::DrawLabelMesh(CGraphicsDevice* pDevice, const char*) {
    pDevice->SetColor(m_color);
    RefreshMesh();
    return 1;
}

BOOL CSurface::GetScreenBoxBoundary(CGraphicsDevice* pDevice, CBox& box) {
    if (!m_bVisible)
        return 0;
    CBox result;
    bool first = true;
    for (const CObList* list : {&m_referencedCurves, &m_boundaryCurves})
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            CBox b;
            if (CurveAt(*list, pos)->GetScreenBox(pDevice, b))
                Unite(result, b, first);
        }
    if (first)
        return 0;
    box = result;
    return 1;
}

BOOL CSurface::GetWorldBoxBoundary(CBox& box) {
    CBox result;
    bool first = true;
    for (const CObList* list : {&m_referencedCurves, &m_boundaryCurves})
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            CBox b;
            if (CurveAt(*list, pos)->GetWorldBox(b))
                Unite(result, b, first);
        }
    if (first)
        return 0;
    box = result;
    return 1;
}

BOOL CSurface::GridBox(CGraphicsDevice* pDevice, CBox& box) {
    RefreshGrid();
    if (!HasGrid())
        return 0;
    CBox b;
    // Written as ends: the interval's constructor would order them.
    b.x.lo = b.y.lo = b.z.lo = kGridBoxStart;
    b.x.hi = b.y.hi = b.z.hi = -kGridBoxStart;
    auto widen = [](CInterval& r, double x) {
        r.lo = std::min(r.lo, x);
        r.hi = std::max(r.hi, x);
    };
    for (int i = m_gridX.RowLow(); i <= m_gridX.RowHigh(); ++i)
        for (int j = m_gridX.ColLow(); j <= m_gridX.ColHigh(); ++j) {
            CPosition p = GridPoint(i, j);
            if (pDevice) {
                pDevice->ProjectPoint(p);
                p = CPosition(pDevice->GetScreenX(), pDevice->GetScreenY(), 0.0);
            }
            widen(b.x, p.X());
            widen(b.y, p.Y());
            widen(b.z, p.Z());
        }
    box = b;
    return 1;
}

BOOL CSurface::GetScreenBoxGrid(CGraphicsDevice* pDevice, CBox& box) {
    if (!m_bVisible)
        return 0;
    return GridBox(pDevice, box);
}

BOOL CSurface::GetWorldBoxGrid(CBox& box) {
    return GridBox(nullptr, box);
}

BOOL CSurface::GetScreenBoxMesh(CGraphicsDevice* pDevice, CBox& box) {
    if (!m_bVisible)
        return 0;
    RefreshMesh();
    return m_pMesh ? m_pMesh->GetScreenBox(pDevice, box) : 0;
}

BOOL CSurface::GetWorldBoxMesh(CBox& box) {
    RefreshMesh();
    return m_pMesh ? m_pMesh->GetWorldBox(box) : 0;
}

// ---- picking ----

// A hit lies in the screen box, bounds included, and on the projected outline, or where the pick
// grid finds parameters inside the trimmed region.
BOOL CSurface::HitTest(CGraphicsDevice* pDevice, int x, int y) {
    CBox box;
    if (!GetScreenBox(pDevice, box))
        return 0;
    if (x < box.x.lo || x > box.x.hi || y < box.y.lo || y > box.y.hi)
        return 0;
    if (ContainsScreenPoint(pDevice, x, y))
        return 1;
    double u = 0.0, v = 0.0;
    if (!PickParam(pDevice, x, y, &u, &v))
        return 0;
    return IsInsideParam(u, v);
}

// Bounded: the point lies on the kept side of every projected trim loop; otherwise inside the
// projected natural boundary.
BOOL CSurface::ContainsScreenPoint(CGraphicsDevice* pDevice, int x, int y) {
    std::vector<int> xs, ys;
    if (m_bBounded) {
        std::vector<double> us, vs;
        for (POSITION pos = m_trimCurves.GetHeadPosition(); pos;) {
            CurveSampleList samples = CurveAt(m_trimCurves, pos)->AdaptiveSample();
            us.clear();
            vs.clear();
            xs.clear();
            ys.clear();
            if (samples)
                for (POSITION sp = samples->GetHeadPosition(); sp;) {
                    const auto* s = static_cast<const CSamplePoint*>(samples->GetNext(sp));
                    us.push_back(s->u);
                    vs.push_back(s->v);
                    const ScreenPixel px = ProjectToPixel(pDevice, CPosition(s->x, s->y, s->z));
                    xs.push_back(px.x);
                    ys.push_back(px.y);
                }
            const int n = static_cast<int>(us.size());
            const bool clockwise = polygon_is_clockwise(n, us.data(), vs.data()) != 0;
            const int keepInside = clockwise == (m_bOuter != 0) ? 1 : 0;
            if (point_in_polygon_int(n, xs.data(), ys.data(), x, y) != keepInside)
                return 0;
        }
        return 1;
    }
    for (POSITION pos = m_boundaryCurves.GetHeadPosition(); pos;) {
        CCurve* c = CurveAt(m_boundaryCurves, pos);
        const double *px, *py, *pz;
        const int n = c->GetDisplayPoints(px, py, pz);
        for (int i = 0; i < n && px; ++i) {
            const ScreenPixel p = ProjectToPixel(pDevice, CPosition(px[i], py[i], pz[i]));
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
    }
    return point_in_polygon_int(static_cast<int>(xs.size()), xs.data(), ys.data(), x, y);
}

BOOL CSurface::PickParam(CGraphicsDevice* pDevice, int x, int y, double* u, double* v) {
    const CInterval ur = GetURange(), vr = GetVRange();
    // A range without extent (or not a number) has no angles to search over.
    if (!IsUsableRange(ur) || !IsUsableRange(vr))
        return 0;
    const double du = (ur.hi - ur.lo) / kPickSteps, dv = (vr.hi - vr.lo) / kPickSteps;
    ScreenPixel grid[kPickSteps + 1][kPickSteps + 1];
    for (int i = 0; i <= kPickSteps; ++i)
        for (int j = 0; j <= kPickSteps; ++j)
            grid[i][j] = ProjectToPixel(
                pDevice, PointAt(std::min(ur.lo + i * du, ur.hi), std::min(vr.lo + j * dv, vr.hi)));
    // The first cells are kept when more contain the point than there are candidate places.
    int candU[kMaxPickCandidates], candV[kMaxPickCandidates];
    int found = 0;
    for (int i = 0; i < kPickSteps; ++i)
        for (int j = 0; j < kPickSteps && found < kMaxPickCandidates; ++j) {
            const ScreenPixel cell[4] = {grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]};
            if (point_in_polygon_pts(4, cell, x, y)) {
                candU[found] = i;
                candV[found] = j;
                ++found;
            }
        }
    if (found == 0)
        return 0;

    double best = kPickDepthStart, us = 0.0, vs = 0.0;
    for (int k = 0; k < found; ++k) {
        const double cu = ur.lo + (candU[k] + 0.5) * du, cv = vr.lo + (candV[k] + 0.5) * dv;
        const double depth = pDevice->ViewDepth(PointAt(cu, cv));
        if (k == 0 || depth > best) {
            best = depth;
            us = cu;
            vs = cv;
        }
    }

    g_pick = PickState{this, pDevice, ur, vr, x, y};
    ScopedRealVector p(1, 2);
    ScopedRealMatrix xi(1, 2, 1, 2);
    if (!p || !xi)
        return 0;
    p[1] = ToAngle(us, ur);
    p[2] = ToAngle(vs, vr);
    xi[1][1] = xi[2][2] = 1.0;
    xi[1][2] = xi[2][1] = 0.0;
    int iter = 0;
    double fret = 0.0;
    // A search that does not converge still stands at parameters inside the ranges.
    powell_minimise(p, xi, 2, kPickTolerance, iter, fret, &CSurface::ScreenDistance2);
    *u = FromAngle(p[1], ur);
    *v = FromAngle(p[2], vr);
    g_pick = PickState{};
    return 1;
}

double CSurface::ScreenDistance2(const RealVector& p) {
    if (!g_pick.surface)
        return 0.0;
    const double u = FromAngle(p[1], g_pick.u), v = FromAngle(p[2], g_pick.v);
    g_pick.device->ProjectPoint(g_pick.surface->PointAt(u, v));
    const double dx = g_pick.device->GetScreenX() - g_pick.x, dy = g_pick.device->GetScreenY() - g_pick.y;
    return dx * dx + dy * dy;
}
