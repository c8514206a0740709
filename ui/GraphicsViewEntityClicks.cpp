// The clicks that act on one picked entity or a pair of them: Entity/Attributes gives the picked
// entity the colour and layer of the attribute dialog, the Dimension commands show the information
// dialog of the picked point, line, circle, arc, ellipse or spline, and the intersect command adds a
// point at every place where two picked curves meet (on the extensions of lines and circles too).
// Each picks with every colour and shows the missed-pick notice on a miss, and ends its command
// when its entity or pair is done.
#include "ui/GraphicsView.h"

#include "algorithms/CurveIntersection.h"
#include "app/CommandMode.h"
#include "app/TobrinDoc.h"
#include "foundation/Palette.h"
#include "geometry/Arc.h"
#include "geometry/Curve.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/PntCurve.h"
#include "platform/MessageBox.h"
#include "ui/ArcInfoDlg.h"
#include "ui/CircleInfoDlg.h"
#include "ui/EllipseInfoDlg.h"
#include "ui/EntityAttribDlg.h"
#include "ui/LineInfoDlg.h"
#include "ui/MainFrame.h"
#include "ui/PointInfoDlg.h"
#include "ui/SplineInfoDlg.h"

#include <algorithm>

namespace {

// The type filters of the dimension kinds.

// "No Intersection!".
constexpr UINT IDS_NO_INTERSECTION = 61547;
const char* const kFoundIntersections = "Found %d intersection(s)";

// The colours the attribute dialog lists: the palette without the selection colour.
constexpr int kListedColours = kPaletteColors - 1;

// The information dialog of the dimension kind for the entity; false when the entity is not of
// the kind's class (nothing is shown then).
bool ShowInfo(CWnd* parent, int kind, CGeoEntity* entity) {
    switch (kind) {
    case DIMENSION_POINT:
        if (auto* point = dynamic_cast<CPntCurve*>(entity)) {
            CPointInfoDlg dlg(parent);
            dlg.m_position = point->GetPosition();
            dlg.DoModal();
            return true;
        }
        return false;
    case DIMENSION_LINE:
        if (auto* line = dynamic_cast<CLine*>(entity)) {
            CLineInfoDlg dlg(parent);
            dlg.m_pLine = line;
            dlg.DoModal();
            return true;
        }
        return false;
    case DIMENSION_CIRCLE:
        if (auto* circle = dynamic_cast<CArc*>(entity)) {
            CCircleInfoDlg dlg(parent);
            dlg.m_pCircle = circle;
            dlg.DoModal();
            return true;
        }
        return false;
    case DIMENSION_ARC:
        if (auto* arc = dynamic_cast<CArc*>(entity)) {
            CArcInfoDlg dlg(parent);
            dlg.m_pArc = arc;
            dlg.DoModal();
            return true;
        }
        return false;
    case DIMENSION_ELLIPSE:
        if (auto* ellipse = dynamic_cast<CEllipse*>(entity)) {
            CEllipseInfoDlg dlg(parent);
            dlg.m_pEllipse = ellipse;
            dlg.DoModal();
            return true;
        }
        return false;
    case DIMENSION_SPLINE:
        if (auto* spline = dynamic_cast<CCurve*>(entity)) {
            CSplineInfoDlg dlg(parent);
            dlg.m_pSpline = spline;
            dlg.DoModal();
            return true;
        }
        return false;
    default:
        return false;
    }
}

unsigned InfoFilter(int kind) {
    switch (kind) {
    case DIMENSION_POINT:
        return kPickPoints;
    case DIMENSION_LINE:
        return kPickLines;
    case DIMENSION_CIRCLE:
        return kPickFullCircles;
    case DIMENSION_ARC:
        return kPickArcs;
    case DIMENSION_ELLIPSE:
        return kPickEllipses;
    case DIMENSION_SPLINE:
        return kPickSplines;
    default:
        return 0;
    }
}

} // namespace

void CGraphicsView::OnAttributeClick(UINT nFlags, int x, int y) {
    OnAttributesPick(nFlags, x, y);
}

void CGraphicsView::OnDimensionClick(UINT nFlags, int x, int y) {
    OnInfoPick(nFlags, x, y);
}

void CGraphicsView::OnIntersectClick(UINT nFlags, int x, int y) {
    OnIntersectPick(nFlags, x, y);
}

void CGraphicsView::OnAttributesPick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc || !PickOne(x, y, kPickAllTypes, kPickAllColours, TRUE))
        return;
    CGeoEntity* entity = LastPicked(doc->m_selection);
    doc->ClearSelection();
    if (!entity)
        return;
    CEntityAttribDlg dlg(this);
    dlg.m_nColor = entity->GetColorIndex();
    dlg.m_nLayer = entity->GetLayer();
    // Cancel: the command waits for the next pick.
    if (dlg.DoModal() != IDOK)
        return;
    // A colour the list does not hold (one outside the palette, the selection colour) shows no
    // choice; OK without one keeps the entity's own colour instead of losing it.
    if (dlg.m_nColor >= 0 && dlg.m_nColor < kListedColours)
        entity->SetColorIndex(dlg.m_nColor);
    entity->SetLayer(dlg.m_nLayer);
    doc->SetModifiedFlag(TRUE);
    doc->RedrawAllViews();
    ShowReadyPrompt();
    CommandMode = MODE_IDLE;
}

void CGraphicsView::OnInfoPick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    const int kind = doc->m_nDimensionKind;
    const unsigned filter = InfoFilter(kind);
    if (filter == 0) {
        // No kind of the Dimension menu: the command ends on its first click.
        CommandMode = MODE_IDLE;
        return;
    }
    if (!PickOne(x, y, filter, kPickAllColours, TRUE))
        return;
    if (ShowInfo(this, kind, LastPicked(doc->m_selection)))
        CommandMode = MODE_IDLE;
}

void CGraphicsView::OnIntersectPick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc || !PickOne(x, y, kPickAllTypes, kPickAllColours, TRUE))
        return;
    if (doc->m_selection.GetCount() < 2)
        return;
    // Entities that are no curves (clouds, surfaces, ...) meet nothing, as an unsupported pair.
    auto* first = dynamic_cast<CCurve*>(doc->m_selection.GetHead());
    auto* second = dynamic_cast<CCurve*>(doc->m_selection.GetAt(doc->m_selection.FindIndex(1)));
    CurveIntersection records[kMaxCurveIntersections];
    int count = 0, status = 0;
    const int found = first && second ? intersect_curves(first, second, records, &count, &status) : 0;
    if (!found || count <= 0) {
        AfxMessageBox(IDS_NO_INTERSECTION);
    } else {
        count = std::min(count, kMaxCurveIntersections);
        CString text;
        text.Format(kFoundIntersections, count);
        if (CMainFrame* frame = GetMainFrame())
            frame->SetStatusText(text);
        for (int i = 0; i < count; ++i)
            doc->AddEntity(new CPntCurve(records[i].point));
    }
    doc->ClearSelection();
    doc->RedrawAllViews();
    CommandMode = MODE_IDLE;
}
