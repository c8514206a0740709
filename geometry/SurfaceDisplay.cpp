// The surface's display cache and what reads it: the grid and mesh with their builders, fitting the
// chord tolerance, drawing by display mode, boxes, labels and picking.
//
// Each display operation picks the slot of the surface's display mode (boundary, grid or mesh), so
// that a class can change one mode alone; a display mode other than these three shows nothing.
// The grid builders, the mesh, the drawing of each mode and the picking by the screen outline are
// not built yet: they build, draw and find nothing and report 0, and the surface shows nothing.
// Every user of the grid answers nothing while there is no grid.
#include "foundation/GraphicsDevice.h"
#include "geometry/Curve.h"
#include "geometry/Surface.h"

namespace {
// The chord tolerance is this share of the measured box's diagonal ...
constexpr double kFitShare = 0.02;
// ... unless that is not above this, when the surface is too small to measure ...
constexpr double kFitMinTolerance = 1e-10;
// ... and gets this tolerance instead.
constexpr double kFitSmallTolerance = 1.0;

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

// Nothing builds a mesh yet, so there is none to delete.
void CSurface::FreeMesh() {
    m_pMesh = nullptr;
}

void CSurface::TransformDisplayData(const CTransf& t) {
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
    if (!HasGrid())
        return;
    for (int i = m_gridX.RowLow(); i <= m_gridX.RowHigh(); ++i)
        for (int j = m_gridX.ColLow(); j <= m_gridX.ColHigh(); ++j) {
            m_gridX[i][j] *= factor;
            m_gridY[i][j] *= factor;
            m_gridZ[i][j] *= factor;
        }
}

void CSurface::BuildGrid() {
    FreeGrid();
    if (m_nTessellationMode == TESS_UNIFORM)
        BuildGridUniform();
    else if (m_nTessellationMode == TESS_ADAPTIVE)
        BuildGridAdaptive();
    m_bStale = 0;
}

void CSurface::BuildGridUniform() {}
void CSurface::BuildGridAdaptive() {}
void CSurface::BuildMesh() {}

CurveSampleList CSurface::AdaptiveParamsU() {
    return nullptr;
}
CurveSampleList CSurface::AdaptiveParamsV() {
    return nullptr;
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

BOOL CSurface::DrawBoundary(CGraphicsDevice*) {
    return 0;
}
BOOL CSurface::DrawGrid(CGraphicsDevice*) {
    return 0;
}
BOOL CSurface::DrawMesh(CGraphicsDevice*) {
    return 0;
}
BOOL CSurface::DrawNormalsAlongCurve(CCurve*, CGraphicsDevice*, double) {
    return 0;
}
BOOL CSurface::DrawNormalsBoundary(CGraphicsDevice*) {
    return 0;
}
BOOL CSurface::DrawNormalsGrid(CGraphicsDevice*) {
    return 0;
}
BOOL CSurface::DrawNormalsMesh(CGraphicsDevice*) {
    return 0;
}
BOOL CSurface::DrawLabelBoundary(CGraphicsDevice*, const char*) {
    return 0;
}
BOOL CSurface::DrawLabelGrid(CGraphicsDevice*, const char*) {
    return 0;
}
BOOL CSurface::DrawLabelMesh(CGraphicsDevice*, const char*) {
    return 0;
}
BOOL CSurface::GetScreenBoxBoundary(CGraphicsDevice*, CBox&) {
    return 0;
}
BOOL CSurface::GetScreenBoxGrid(CGraphicsDevice*, CBox&) {
    return 0;
}
BOOL CSurface::GetScreenBoxMesh(CGraphicsDevice*, CBox&) {
    return 0;
}
BOOL CSurface::GetWorldBoxBoundary(CBox&) {
    return 0;
}
BOOL CSurface::GetWorldBoxGrid(CBox&) {
    return 0;
}
BOOL CSurface::GetWorldBoxMesh(CBox&) {
    return 0;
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

BOOL CSurface::ContainsScreenPoint(CGraphicsDevice*, int, int) {
    return 0;
}

BOOL CSurface::PickParam(CGraphicsDevice*, int, int, double*, double*) {
    return 0;
}

double CSurface::ScreenDistance2(const RealVector&) {
    return 0.0;
}
