// The view's rotation pivot (Set Rotation Pivot and the click that picks it), User Window with the
// zoom to its rubber band, the two modes of the rotation bars (Set Rotation, Set Translation) with
// their menu states, and the three rotation-bar messages that turn or move the picture.  As in
// GraphicsViewZoom.cpp only the projection changes; no entity moves.
#include "ui/GraphicsView.h"

#include "app/TobrinDoc.h"
#include "foundation/Box.h"
#include "foundation/EntityTypes.h"
#include "foundation/GeoEntity.h"
#include "platform/CmdTarget.h"
#include "platform/Message.h"
#include "platform/WaitCursor.h"
#include "ui/MainFrame.h"

#include <algorithm>
#include <cmath>

int LastBarPosition[3] = {0, 0, 0};

namespace {

// The rotation bars, as m_nLastBar numbers them.
enum Bar : int { BAR_BOTTOM = 0, BAR_RIGHT = 1, BAR_LEFT = 2 };
// The bars' positions run over -180..180 degrees.
constexpr int kBarLimit = 180;
// Steps of an arrow click (degrees or pixels) and of a page click.
constexpr int kLineStepRotate = 5;
constexpr int kLineStepTranslate = 10;
constexpr int kPageStep = 30;
// A fitted band fills 80 percent of the client; 1.25 more makes its tighter side fill all of it.
constexpr double kBandFill = 1.25;
constexpr double kRadiansPerDegree = 0.017453292519943295;

bool IsFinite(const CBox& b) {
    return std::isfinite(b.x.lo) && std::isfinite(b.x.hi) && std::isfinite(b.y.lo) && std::isfinite(b.y.hi) &&
           std::isfinite(b.z.lo) && std::isfinite(b.z.hi);
}

CPosition Centre(const CBox& b) {
    return CPosition((b.x.lo + b.x.hi) * 0.5, (b.y.lo + b.y.hi) * 0.5, (b.z.lo + b.z.hi) * 0.5);
}

} // namespace

void CGraphicsView::TurnBy(const CMatrix& m) {
    m_rotation = m * m_rotation;
}

// ---- the pivot ----

void CGraphicsView::OnSetRotationPivot() {
    m_nSubMode = 2;
    m_nShowPivot |= 1;
    Invalidate(FALSE);
    m_bPivotChecked = TRUE;
    if (CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument())
        doc->ClearSelection();
}

void CGraphicsView::PickPivot(int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    const CPosition old = m_pivot;
    if (!PickOne(x, y, kPickAllTypes, kPickAllColours, FALSE) || doc->m_selection.IsEmpty()) {
        SetPivotToAll();
    } else {
        const int type = static_cast<CGeoEntity*>(doc->m_selection.GetHead())->GetType();
        if (type == ENT_PNTCLOUD)
            SetPivotToPoint();
        else if (type >= 200 && type <= 208)
            SetPivotToCurve();
        else if (type >= 300 && type <= 311)
            SetPivotToSurface();
        else
            m_pivot = CPosition();
    }
    // Both points projected with the new pivot: the offset takes up their distance on the screen, so
    // that the picture stays where it was (up to whole pixels).
    const CPosition a = m_device.ProjectToScreen(old);
    const CPosition b = m_device.ProjectToScreen(m_pivot);
    m_offset.x = ScreenToPixel(m_offset.x - std::trunc(a.X() - b.X()));
    m_offset.y = ScreenToPixel(m_offset.y - std::trunc(a.Y() - b.Y()));
    doc->ClearSelection();
    Invalidate(FALSE);
}

void CGraphicsView::SetPivotToAll() {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    if (!doc->HasVisibleEntities()) {
        m_pivot = CPosition();
        return;
    }
    CWaitCursor wait;
    CBox all;
    bool found = false;
    for (const CObList* list : {&doc->m_pointClouds, &doc->m_curves, &doc->m_surfaces}) {
        POSITION pos = list->GetHeadPosition();
        while (pos) {
            CBox b;
            if (!static_cast<CGeoEntity*>(list->GetNext(pos))->GetWorldBox(b))
                continue;
            if (found)
                all |= b;
            else
                all.SetExtents(b);
            found = true;
        }
    }
    // A box that is not finite would put the pivot, and with it the whole picture, nowhere.
    if (found && IsFinite(all))
        m_pivot = Centre(all);
}

void CGraphicsView::SetPivotToBoxOf(CGeoEntity* pEntity) {
    CBox b;
    if (pEntity && pEntity->GetWorldBox(b) && IsFinite(b))
        m_pivot = Centre(b);
}

void CGraphicsView::SetPivotToPoint() {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (doc && !doc->m_selection.IsEmpty())
        SetPivotToBoxOf(static_cast<CGeoEntity*>(doc->m_selection.GetHead()));
}

void CGraphicsView::SetPivotToCurve() {
    SetPivotToPoint();
}

void CGraphicsView::SetPivotToSurface() {
    SetPivotToPoint();
}

// ---- User Window ----

void CGraphicsView::OnUserWindow() {
    // A pivot pick that was running gives way.
    if (m_nSubMode == 2)
        m_bPivotChecked = FALSE;
    m_nSubMode = 1;
}

void CGraphicsView::ZoomToBand(int x0, int y0, int x1, int y1) {
    const CBox box(CPosition(x0, y0, 0.0), CPosition(x1, y1, 0.0));
    CenterOnBox(box);
    if (FitBox(box))
        ZoomBy(kBandFill);
    Invalidate(FALSE);
    m_nSubMode = 0;
}

void CGraphicsView::OnUpdateUserWindow(CCmdUI* pCmdUI) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    pCmdUI->Enable(doc && doc->HasVisibleEntities());
    pCmdUI->SetCheck(m_nSubMode == 1);
}

// ---- the bar modes ----

void CGraphicsView::OnSetTranslation() {
    if (CMainFrame* frame = GetMainFrame())
        frame->m_wndRotBarLeft.EnableWindow(FALSE);
    m_nBarMode = 1;
    m_bTranslationChecked = TRUE;
    m_bRotationChecked = FALSE;
    m_bPivotChecked = FALSE;
    m_bPivotEnabled = FALSE;
    if (m_nSubMode == 2)
        m_nSubMode = 0;
    if (m_nShowPivot & 1) {
        m_nShowPivot &= ~1;
        Invalidate(FALSE);
    }
}

void CGraphicsView::OnSetRotation() {
    if (CMainFrame* frame = GetMainFrame())
        frame->m_wndRotBarLeft.EnableWindow(TRUE);
    m_nBarMode = 0;
    m_bRotationChecked = TRUE;
    m_bTranslationChecked = FALSE;
    m_bPivotEnabled = TRUE;
}

void CGraphicsView::OnUpdateSetRotation(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bRotationChecked ? 1 : 0);
    pCmdUI->Enable(m_bRotationEnabled);
}

void CGraphicsView::OnUpdateSetTranslation(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bTranslationChecked ? 1 : 0);
    pCmdUI->Enable(m_bTranslationEnabled);
}

void CGraphicsView::OnUpdateSetRotationPivot(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bPivotChecked ? 1 : 0);
    pCmdUI->Enable(m_bPivotEnabled);
}

// ---- the rotation bars ----

int CGraphicsView::ScrollStep(UINT nSBCode, int nPos, int& nLastPos) const {
    const int line = m_nBarMode == 1 ? kLineStepTranslate : kLineStepRotate;
    switch (nSBCode) {
    case SB_LINEUP:
    case SB_TOP:
        return -line;
    case SB_LINEDOWN:
    case SB_BOTTOM:
        return line;
    case SB_PAGEUP:
        return -kPageStep;
    case SB_PAGEDOWN:
        return kPageStep;
    case SB_THUMBTRACK: {
        const int step = nPos - nLastPos;
        nLastPos = nPos;
        return step;
    }
    default:
        // The thumb let go and the end of a scroll: the bar is back at rest.
        nLastPos = 0;
        return 0;
    }
}

LRESULT CGraphicsView::OnRotationBar(int nBar, WPARAM wParam, LPARAM lParam) {
    if (m_nLastBar != nBar) {
        LastBarPosition[nBar] = 0;
        m_nLastBar = nBar;
    }
    const UINT code = static_cast<UINT>(wParam);
    // The position comes in a message: anything beyond the bar's range is held at its end.
    const int pos = static_cast<int>(std::clamp<LPARAM>(lParam, -kBarLimit, kBarLimit));
    const int step = ScrollStep(code, pos, LastBarPosition[nBar]);
    if (m_nBarMode == 0) {
        // The pivot marker shows while a bar turns the picture and goes when the scroll ends.
        if (code == SB_ENDSCROLL)
            m_nShowPivot ^= 1;
        else
            m_nShowPivot |= 1;
    }
    if (step != 0) {
        if (m_nBarMode == 0) {
            const double s = step * kRadiansPerDegree;
            if (nBar == BAR_BOTTOM)
                TurnBy(CMatrix(0.0, s, 0.0));
            else if (nBar == BAR_RIGHT)
                TurnBy(CMatrix(0.0, 0.0, s));
            else
                TurnBy(CMatrix(s, 0.0, 0.0));
        } else if (nBar == BAR_BOTTOM) {
            m_offset.x = ScreenToPixel(static_cast<double>(m_offset.x) + step);
        } else if (nBar == BAR_RIGHT) {
            m_offset.y = ScreenToPixel(static_cast<double>(m_offset.y) + step);
        }
        // The left bar moves nothing in translation mode (it is disabled there).
    }
    Invalidate(FALSE);
    return 0;
}

LRESULT CGraphicsView::OnRotBarBottom(WPARAM wParam, LPARAM lParam) {
    return OnRotationBar(BAR_BOTTOM, wParam, lParam);
}

LRESULT CGraphicsView::OnRotBarRight(WPARAM wParam, LPARAM lParam) {
    return OnRotationBar(BAR_RIGHT, wParam, lParam);
}

LRESULT CGraphicsView::OnRotBarLeft(WPARAM wParam, LPARAM lParam) {
    return OnRotationBar(BAR_LEFT, wParam, lParam);
}
