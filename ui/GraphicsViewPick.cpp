// Picking in the graphics view: the entities under a click by their own hit tests, the type and
// colour filters of the click handlers, the pick into one of the document's two selections with the
// confirmation dialog when several entities lie under the cursor, and the notice of a missed pick.
#include "ui/GraphicsView.h"

#include "algorithms/Frames.h"
#include "app/TobrinDoc.h"
#include "foundation/EntityTypes.h"
#include "foundation/GeoEntity.h"
#include "foundation/Palette.h"
#include "geometry/Arc.h"
#include "geometry/PntCurve.h"
#include "ui/InvalidPickDlg.h"
#include "ui/MainFrame.h"
#include "ui/ScrollPickedDlg.h"

namespace {

// "Ready".
constexpr UINT kIdsReady = 61479;

// Type codes 150, 200..208 and 301..311 in the order of their filter bits from 0x1; codes without
// a bit are 0.
struct TypeBit {
    int type;
    unsigned bit;
};
constexpr TypeBit kTypeBits[] = {
    {ENT_PNTCLOUD, 0x1},      {ENT_PNTCURVE, 0x2},
    {ENT_LINE, 0x4},          {ENT_ELLIPSE, 0x20},
    {ENT_PARABOLA, 0x40},     {ENT_HYPERBOLA, 0x80},
    {ENT_NURBSCURVE, 0x100},  {ENT_SPLCURVE, 0x200},
    {ENT_CMPSCURVE, 0x400},   {ENT_PLANE, 0x800},
    {ENT_CYLINDER, 0x1000},   {ENT_CONE, 0x2000},
    {ENT_SPHERE, 0x4000},     {305, 0x8000},
    {ENT_REVSURF, 0x10000},   {ENT_TABSURF, 0x20000},
    {ENT_RULEDSURF, 0x40000}, {ENT_NURBSSURF, 0x80000},
    {ENT_SPLSURF, 0x100000},
};
constexpr unsigned kArcBit = 0x8;
constexpr unsigned kFullCircleBit = 0x10;
// The colour bit of palette index 16, a colour outside the palette.
constexpr unsigned kUnknownColourBit = 0x8000;
constexpr int kUnknownColourIndex = 16;
// The notice stands 50 pixels above the click, 100 to its left for the first selection's picks.
constexpr int kNoticeDy = -50;
constexpr int kNoticeDxFirst = -100;
constexpr int kNoticeDxSecond = 0;

} // namespace

CGeoEntity* LastPicked(const CObList& selection) {
    return selection.IsEmpty() ? nullptr : static_cast<CGeoEntity*>(selection.GetTail());
}

CPosition PointOrCentre(CGeoEntity* pEntity) {
    if (auto* point = dynamic_cast<CPntCurve*>(pEntity))
        return point->GetPosition();
    return EntityOrigin(pEntity);
}

void ShowReadyPrompt() {
    if (CMainFrame* frame = GetMainFrame())
        frame->SetStatusPrompt(kIdsReady);
}

unsigned EntityTypeMask(const CGeoEntity* pEntity) {
    if (!pEntity)
        return 0;
    const int type = pEntity->GetType();
    if (type == ENT_ARC) {
        // A full circle sweeps exactly the double nearest 2 pi.
        const auto* arc = dynamic_cast<const CArc*>(pEntity);
        return arc && arc->GetSweepAngle() == CArc::kFullSweep ? kFullCircleBit : kArcBit;
    }
    for (const TypeBit& t : kTypeBits)
        if (t.type == type)
            return t.bit;
    return 0;
}

unsigned EntityColourMask(const CGeoEntity* pEntity) {
    if (!pEntity)
        return 0;
    if (pEntity->IsSelected())
        return kPickSelectedBit;
    const int index = pEntity->GetColorIndex();
    if (index >= 0 && index < PAL_YELLOW)
        return 1u << index;
    return index == kUnknownColourIndex ? kUnknownColourBit : 0;
}

BOOL CGraphicsView::PickEntities(int x, int y, unsigned nTypeFilter, unsigned nColourFilter,
                                 int* pFilteredOut) {
    if (pFilteredOut)
        *pFilteredOut = 0;
    m_candidates.RemoveAll();
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return FALSE;
    // Layers are not looked at: an entity on a hidden layer is hit where it would be drawn.
    for (const CObList* list : {&doc->m_pointClouds, &doc->m_curves, &doc->m_surfaces}) {
        POSITION pos = list->GetHeadPosition();
        while (pos) {
            auto* e = static_cast<CGeoEntity*>(list->GetNext(pos));
            if (e->IsVisible() && e->HitTest(&m_device, x, y))
                m_candidates.AddTail(e);
        }
    }
    if (m_candidates.IsEmpty())
        return FALSE;
    POSITION pos = m_candidates.GetHeadPosition();
    while (pos) {
        const POSITION at = pos;
        auto* e = static_cast<CGeoEntity*>(m_candidates.GetNext(pos));
        if (!(EntityTypeMask(e) & nTypeFilter) || !(EntityColourMask(e) & nColourFilter))
            m_candidates.RemoveAt(at);
    }
    if (m_candidates.IsEmpty()) {
        if (pFilteredOut)
            *pFilteredOut = 1;
        return FALSE;
    }
    return TRUE;
}

BOOL CGraphicsView::PickOne(int x, int y, unsigned nTypeFilter, unsigned nColourFilter, BOOL bShowNotice) {
    return PickInto(x, y, nTypeFilter, nColourFilter, bShowNotice, false, kNoticeDxFirst);
}

BOOL CGraphicsView::PickOneForTransform(int x, int y, unsigned nTypeFilter, unsigned nColourFilter,
                                        BOOL bShowNotice) {
    return PickInto(x, y, nTypeFilter, nColourFilter, bShowNotice, true, kNoticeDxSecond);
}

BOOL CGraphicsView::PickInto(int x, int y, unsigned nTypeFilter, unsigned nColourFilter, BOOL bShowNotice,
                             bool bSecond, int nNoticeDx) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    int filteredOut = 0;
    if (!doc || !PickEntities(x, y, nTypeFilter, nColourFilter, &filteredOut)) {
        // A miss and a hit the filters refused show the same notice.
        if (doc && bShowNotice)
            ShowInvalidPickNotice(x, y, nNoticeDx);
        return FALSE;
    }
    CObList& selection = bSecond ? doc->m_selection2 : doc->m_selection;
    auto* first = static_cast<CGeoEntity*>(m_candidates.GetHead());
    selection.AddTail(first);
    first->SetSelected(TRUE);
    doc->RedrawAllViews();
    if (doc->m_bConfirmPick && m_candidates.GetCount() >= 2) {
        CScrollPickedDlg dlg(this);
        dlg.m_pCandidates = &m_candidates;
        dlg.m_pSelection = &selection;
        if (dlg.DoModal() != IDOK) {
            if (bSecond)
                doc->UnselectLast2();
            else
                doc->UnselectLast();
            m_candidates.RemoveAll();
            return FALSE;
        }
    }
    m_candidates.RemoveAll();
    doc->RedrawAllViews();
    return TRUE;
}

void CGraphicsView::ShowInvalidPickNotice(int x, int y, int dx) {
    DestroyInvalidPickNotice();
    m_pInvalidPickDlg = new CInvalidPickDlg(this);
    // Placed where it falls, without a change of size (also on clipped or several screens).
    m_pInvalidPickDlg->move(ClientToScreen(QPoint(x + dx, y + kNoticeDy)));
    m_pInvalidPickDlg->Create(CInvalidPickDlg::kTemplateId, this);
    m_noticeX = x;
    m_noticeY = y;
}

void CGraphicsView::DestroyInvalidPickNotice() {
    if (!m_pInvalidPickDlg)
        return;
    m_pInvalidPickDlg->DestroyWindow();
    m_pInvalidPickDlg = nullptr;
}
