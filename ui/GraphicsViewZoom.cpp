// The view's navigation: zoom about the client centre, the screen box of the drawn lists, centring
// and fitting a box, zoom all, the eight standard views and the user views of the document, with the
// View commands that run them.  Every change is of the projection members only; no entity moves.
#include "ui/GraphicsView.h"

#include "app/CommandIds.h"
#include "app/TobrinDoc.h"
#include "foundation/Box.h"
#include "foundation/GeoEntity.h"
#include "platform/CmdTarget.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "ui/UserViewDlg.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// "Only 10 User Views are allowed."
constexpr UINT IDS_TOO_MANY_USER_VIEWS = 61558;
// Zoom In and Zoom Out.
constexpr double kZoomInFactor = 2.0;
constexpr double kZoomOutFactor = 0.5;
// Zoom all measures the screen boxes at a hundred times the scale, for precision.
constexpr double kFitMeasureFactor = 100.0;
// A fitted box fills this share of the tighter client dimension.
constexpr double kFitShare = 0.8;
// A box side at most this long (pixels) has no size to fit.
constexpr double kMinFitExtent = 1e-5;

constexpr double kPi = 3.141592653589793;

bool IsFinite(const CBox& b) {
    return std::isfinite(b.x.lo) && std::isfinite(b.x.hi) && std::isfinite(b.y.lo) && std::isfinite(b.y.hi);
}

bool IsFinite(const CMatrix& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m.Element(r, c)))
                return false;
    return true;
}

// A scale that is not finite and positive becomes 1; the rest is held in the range.
double RepairedScale(double s) {
    if (!(s > 0.0) || !std::isfinite(s))
        return 1.0;
    return std::clamp(s, CGraphicsView::kMinScale, CGraphicsView::kMaxScale);
}

// Rz(a), Ry(b), Rx(c).
CMatrix Rz(double a) {
    return CMatrix(a, 0.0, 0.0);
}
CMatrix Ry(double b) {
    return CMatrix(0.0, b, 0.0);
}
CMatrix Rx(double c) {
    return CMatrix(0.0, 0.0, c);
}

} // namespace

void CGraphicsView::RepairProjection() {
    m_dScale = RepairedScale(m_dScale);
    if (!IsFinite(m_rotation))
        m_rotation = CMatrix();
    if (!std::isfinite(m_pivot.X()) || !std::isfinite(m_pivot.Y()) || !std::isfinite(m_pivot.Z()))
        m_pivot = CPosition();
}

void CGraphicsView::SetViewState(const CMatrix& rotation, int offsetX, int offsetY, double scale) {
    m_rotation = rotation;
    m_offset.x = offsetX;
    m_offset.y = offsetY;
    m_dScale = scale;
    RepairProjection();
    // The projection given replaces a zoom all that waits for the first size.
    m_bFitPending = false;
}

void CGraphicsView::ZoomBy(double factor) {
    if (!(factor > 0.0) || !std::isfinite(factor))
        return;
    if (!(m_dScale > 0.0) || !std::isfinite(m_dScale))
        m_dScale = 1.0;
    const double old = m_dScale;
    double scale = old * factor;
    // At either end of the range the zoom done is the part of the factor that fits.
    if (scale > kMaxScale) {
        scale = kMaxScale;
        factor = kMaxScale / old;
    } else if (scale < kMinScale) {
        scale = kMinScale;
        factor = kMinScale / old;
    }
    m_dScale = scale;
    const double cx = m_nClientWidth * 0.5, cy = m_nClientHeight * 0.5;
    m_offset.x = ScreenToPixel((m_offset.x - cx) * factor + cx);
    m_offset.y = ScreenToPixel((m_offset.y - cy) * factor + cy);
}

BOOL CGraphicsView::ComputeViewBox(CBox& box) {
    if (!m_pDoc)
        return FALSE;
    BOOL found = FALSE;
    for (const CObList* list : {&m_pDoc->m_pointClouds, &m_pDoc->m_curves, &m_pDoc->m_surfaces}) {
        POSITION pos = list->GetHeadPosition();
        while (pos) {
            auto* e = static_cast<CGeoEntity*>(list->GetNext(pos));
            CBox b;
            if (!e->GetScreenBox(&m_device, b))
                continue;
            if (found)
                box |= b;
            else
                box.SetExtents(b);
            found = TRUE;
        }
    }
    return found;
}

void CGraphicsView::CenterOnBox(const CBox& box) {
    const double cx = (box.x.lo + box.x.hi) * 0.5, cy = (box.y.lo + box.y.hi) * 0.5;
    m_offset.x = ScreenToPixel(m_offset.x - std::trunc(cx - m_nClientWidth * 0.5));
    m_offset.y = ScreenToPixel(m_offset.y - std::trunc(cy - m_nClientHeight * 0.5));
}

BOOL CGraphicsView::FitBox(const CBox& box) {
    // A window without a size has nothing to fill: a factor of 0 would be the scale's end.
    if (m_nClientWidth <= 0 || m_nClientHeight <= 0)
        return FALSE;
    const double width = box.x.hi - box.x.lo, height = box.y.hi - box.y.lo;
    std::optional<double> f;
    if (width > kMinFitExtent)
        f = m_nClientWidth / width;
    if (height > kMinFitExtent)
        f = std::min(f.value_or(m_nClientHeight / height), m_nClientHeight / height);
    if (!f || !(*f > 0.0) || !std::isfinite(*f))
        return FALSE;
    ZoomBy(kFitShare * *f);
    return TRUE;
}

void CGraphicsView::AutoScale(BOOL bWaitCursor) {
    std::optional<CWaitCursor> wait;
    if (bWaitCursor)
        wait.emplace();
    if (m_nClientWidth <= 0 || m_nClientHeight <= 0) {
        m_bFitPending = true;
        return;
    }
    RepairProjection();
    const double old = m_dScale;
    m_dScale = old * kFitMeasureFactor;
    CBox box;
    if (!ComputeViewBox(box) || !IsFinite(box)) {
        m_dScale = old;
        return;
    }
    const CPoint before = m_offset;
    CenterOnBox(box);
    if (FitBox(box))
        return;
    // Nothing to fit (a lone point, or everything on one spot): the old scale, and the box's centre
    // brought to the client centre at that scale.
    m_dScale = old;
    const double bx = (box.x.lo + box.x.hi) * 0.5, by = (box.y.lo + box.y.hi) * 0.5;
    m_offset.x = ScreenToPixel(m_nClientWidth * 0.5 - (bx - before.x) / kFitMeasureFactor);
    m_offset.y = ScreenToPixel(m_nClientHeight * 0.5 - (by - before.y) / kFitMeasureFactor);
}

BOOL CGraphicsView::StandardViewRotation(int n, CMatrix& rotation) {
    switch (n) {
    case VIEW_TOP:
        rotation = CMatrix();
        break;
    case VIEW_BOTTOM:
        rotation = Rx(kPi);
        break;
    case VIEW_FRONT:
        rotation = Rx(-kPi / 2);
        break;
    case VIEW_BACK:
        rotation = Rx(-kPi / 2) * Rz(kPi);
        break;
    case VIEW_LEFT:
        rotation = Ry(kPi / 2) * Rx(-kPi / 2);
        break;
    case VIEW_RIGHT:
        rotation = Ry(-kPi / 2) * Rx(-kPi / 2);
        break;
    case VIEW_ISOMETRIC:
        rotation = Rx(-kPi / 3) * Rz(kPi / 4);
        break;
    case VIEW_AXONOMETRIC:
        rotation = Rx(-2 * kPi / 3) * Rz(-3 * kPi / 4);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

BOOL CGraphicsView::SetStandardRotation(int n) {
    return StandardViewRotation(n, m_rotation);
}

void CGraphicsView::OnZoomIn() {
    ZoomBy(kZoomInFactor);
    Invalidate(FALSE);
    UpdateWindow();
}

void CGraphicsView::OnZoomOut() {
    ZoomBy(kZoomOutFactor);
    Invalidate(FALSE);
    UpdateWindow();
}

void CGraphicsView::OnAutoScale() {
    AutoScale(TRUE);
    Invalidate(FALSE);
}

void CGraphicsView::OnUpdateZoom(CCmdUI* pCmdUI) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    pCmdUI->Enable(doc && doc->HasVisibleEntities());
}

void CGraphicsView::OnStandardView(UINT nID) {
    CWaitCursor wait;
    SetStandardRotation(static_cast<int>(nID - ID_VIEW_TOP));
    AutoScale(TRUE);
    Invalidate(FALSE);
    UpdateWindow();
}

void CGraphicsView::OnSaveUserView() {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    if (doc->m_nUserViewCount >= CTobrinDoc::kMaxUserViews) {
        AfxMessageBox(IDS_TOO_MANY_USER_VIEWS);
        return;
    }
    CUserViewDlg dlg(this);
    if (dlg.DoModal() != IDOK || dlg.m_strLabel.IsEmpty())
        return;
    // A count below 0 cannot come from a load (it refuses one); it is taken as none.
    const int i = std::max(doc->m_nUserViewCount, 0);
    doc->m_userViews[i].m_strLabel = dlg.m_strLabel;
    doc->m_userViews[i].m_rotation = m_rotation;
    doc->m_nUserViewCount = i + 1;
}

void CGraphicsView::OnUserView(UINT nID) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    const int i = static_cast<int>(nID - ID_USER_VIEW_FIRST);
    // An item beyond the saved views (a menu built for another document) does nothing.
    if (!doc || i < 0 || i >= doc->m_nUserViewCount)
        return;
    m_rotation = doc->m_userViews[i].m_rotation;
    AutoScale(TRUE);
    Invalidate(FALSE);
}
