// The clicks of the Edit commands: trim/extend the first or both of two curves to where they meet,
// break a curve where another crosses it, divide a curve at every crossing with one or two others,
// break a curve at the clicked position, and delete the clicked entity.  The clicks pick the curves
// and the positions on them; the document's engines (TobrinDocEdit.cpp) change the curves.  Every
// edit keeps copies of what it changes in the document's undo list and the changed and new entities
// in m_lastCreated, so that Edit/Undo puts the old ones back.
//
// Click parameters are in the units of the intersection records: a line's distance from its start,
// an arc's angle, a spline's own parameter.
#include "ui/GraphicsView.h"

#include "algorithms/CurveIntersection.h"
#include "algorithms/ExtendedCurve.h"
#include "algorithms/SortValues.h"
#include "app/CommandMode.h"
#include "app/TobrinDoc.h"
#include "foundation/Angles.h"
#include "foundation/EntityTypes.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Curve.h"
#include "geometry/Line.h"
#include "platform/MessageBox.h"

#include <cmath>

double EditClickParam = 0.0;
double EditClickParam2 = 0.0;

namespace {

// "Intersection Error", "No Intersection!", "The picked entity can not be broken.", "The picked
// circle can not be divided." and the refusal to delete the cloud that is still being measured.
constexpr UINT IDS_INTERSECTION_ERROR = 61528;
constexpr UINT IDS_NO_INTERSECTION = 61547;
constexpr UINT IDS_CANNOT_BREAK = 61556;
constexpr UINT IDS_CANNOT_DIVIDE_CIRCLE = 61557;
constexpr UINT IDS_DELETE_RECEIVING = 61469;
const char* const kNonSupportedEntity = "[Non-supported entity yet]";

// What a divide cuts: lines, arcs, full circles and splines.
constexpr unsigned kPickDividable = kPickLinesArcsSplines | kPickFullCircles;

constexpr double kPi = 3.141592653589793;
// Two cuts of a divide closer than this are one: the second would leave a piece without extent.
constexpr double kSameCut = 1e-10;

CCurve* CurveAt(const CObList& list, int index) {
    POSITION pos = list.FindIndex(index);
    return pos ? dynamic_cast<CCurve*>(list.GetAt(pos)) : nullptr;
}

bool IsFullCircle(const CCurve* curve) {
    const auto* arc = curve && curve->GetType() == ENT_ARC ? dynamic_cast<const CArc*>(curve) : nullptr;
    return arc && arc->GetSweepAngle() == CArc::kFullSweep;
}

// The range of a line, arc or spline in record units: an arc's from its start angle over its sweep.
// False for every other curve.
bool CurveRange(const CCurve* curve, double& lo, double& hi) {
    switch (curve->GetType()) {
    case ENT_LINE:
        if (const auto* line = dynamic_cast<const CLine*>(curve)) {
            lo = 0.0;
            hi = line->GetLength();
            return true;
        }
        return false;
    case ENT_ARC:
        if (const auto* arc = dynamic_cast<const CArc*>(curve)) {
            lo = arc->GetStartAngle();
            hi = angle_from(lo, arc->GetEndAngle());
            return true;
        }
        return false;
    case ENT_NURBSCURVE: {
        const CInterval range = curve->GetParamRange();
        lo = range.Low();
        hi = range.High();
        return true;
    }
    default:
        return false;
    }
}

// A record parameter of an arc moved by whole turns to lie at or after its start; others as given.
double OnCurve(const CCurve* curve, double p) {
    if (const auto* arc = curve->GetType() == ENT_ARC ? dynamic_cast<const CArc*>(curve) : nullptr)
        return angle_from(arc->GetStartAngle(), p);
    return p;
}

// Whether a record parameter lies strictly inside a divider's extent; a divider that is neither a
// line nor an arc takes every record.
bool InsideDivider(const CCurve* divider, double p) {
    const int type = divider->GetType();
    if (type != ENT_LINE && type != ENT_ARC)
        return true;
    double lo = 0.0, hi = 0.0;
    if (!CurveRange(divider, lo, hi))
        return true;
    const double t = OnCurve(divider, p);
    return lo < t && t < hi;
}

int Intersect(const CCurve* c1, const CCurve* c2, CurveIntersection* records) {
    int count = 0, status = 0;
    if (!intersect_curves(c1, c2, records, &count, &status))
        return 0;
    return count;
}

// The curve, the colour and layer its pieces take, and the undo copy of it.
struct BreakSource {
    int colour;
    int layer;
};

BreakSource KeepForUndo(CTobrinDoc* doc, CCurve* curve) {
    doc->CopyToUndoList(curve);
    return {curve->GetColorIndex(), curve->GetLayer()};
}

// Breaks the curve at t and adds the piece with the curve's colour and layer; false when the engine
// refuses.  A curve is never broken at one of its ends, where a piece would have no extent.
bool BreakAndAdd(CTobrinDoc* doc, CCurve* curve, double t, const BreakSource& source) {
    double lo = 0.0, hi = 0.0;
    if (CurveRange(curve, lo, hi)) {
        const double p = OnCurve(curve, t);
        if (!(lo < p && p < hi))
            return false;
    }
    CCurve* piece = doc->BreakCurveAt(curve, t);
    if (!piece)
        return false;
    doc->AddEntityWithAttributes(piece, source.colour, source.layer);
    doc->m_lastCreated.AddTail(piece);
    return true;
}

void EndEdit(CTobrinDoc* doc) {
    doc->ClearSelection();
    CommandMode = MODE_IDLE;
    doc->RedrawAllViews();
}

// Trim/extend: the second pick's intersections, the chosen one nearest the first click, then the
// first curve (and for "both" the second) trimmed or extended to it.
void TrimExtendPair(CGraphicsView* view, CTobrinDoc* doc, CCurve* c1, CCurve* c2, int x, int y, bool both) {
    EditClickParam2 = view->ClickParam(c2, x, y);
    CurveIntersection records[kMaxCurveIntersections];
    int count = 0, status = 0;
    int found = 0;
    if (c1->GetType() == ENT_NURBSCURVE)
        found = IntersectExtended(c1, c2, records, &count, &status);
    else if (c2->GetType() == ENT_NURBSCURVE)
        found = IntersectExtendedSwapped(c1, c2, records, &count, &status);
    else
        found = intersect_curves(c1, c2, records, &count, &status);
    if (!found || count <= 0) {
        AfxMessageBox(IDS_INTERSECTION_ERROR);
        EndEdit(doc);
        return;
    }
    const bool arc = c1->GetType() == ENT_ARC;
    const double click = OnCurve(c1, EditClickParam);
    int best = 0;
    double bestDistance = 0.0;
    for (int i = 0; i < count; ++i) {
        const double p = OnCurve(c1, records[i].param1);
        const double distance = arc ? std::fabs(angle_from(-kPi, click - p)) : std::fabs(click - p);
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }

    doc->m_lastCreated.RemoveAll();
    doc->DiscardUndoList();
    auto trim = [&](CCurve* curve, double tNew, double tPick) {
        doc->CopyToUndoList(curve);
        // Only this trim's extension piece may follow the curve into m_lastCreated.
        doc->m_pExtensionLine = nullptr;
        doc->TrimExtendCurve(curve, tNew, tPick);
        doc->m_lastCreated.AddTail(curve);
        if (curve->GetType() == ENT_NURBSCURVE && doc->m_pExtensionLine)
            doc->m_lastCreated.AddTail(doc->m_pExtensionLine);
    };
    trim(c1, OnCurve(c1, records[best].param1), click);
    if (both)
        trim(c2, records[best].param2, EditClickParam2);
    doc->ClearSelection();
    doc->RedrawAllViews();
}

// Break: the crossing inside the first curve nearest its click cuts it in two.
void BreakPair(CGraphicsView* view, CTobrinDoc* doc, CCurve* c1, CCurve* c2, int x, int y) {
    EditClickParam2 = view->ClickParam(c2, x, y);
    CurveIntersection records[kMaxCurveIntersections];
    const int count = Intersect(c1, c2, records);
    if (count <= 0) {
        AfxMessageBox(IDS_INTERSECTION_ERROR);
        EndEdit(doc);
        return;
    }
    double lo = 0.0, hi = 0.0;
    CurveRange(c1, lo, hi);
    const double click = OnCurve(c1, EditClickParam);
    bool any = false;
    double chosen = 0.0;
    for (int i = 0; i < count; ++i) {
        const double p = OnCurve(c1, records[i].param1);
        if (!(lo < p && p < hi))
            continue;
        if (!any || std::fabs(p - click) < std::fabs(chosen - click))
            chosen = p;
        any = true;
    }
    if (!any) {
        AfxMessageBox(IDS_NO_INTERSECTION);
        EndEdit(doc);
        return;
    }
    const BreakSource source = KeepForUndo(doc, c1);
    doc->ClearSelection();
    if (BreakAndAdd(doc, c1, chosen, source)) {
        doc->m_lastCreated.AddHead(c1);
    } else {
        AfxMessageBox(IDS_CANNOT_BREAK);
        doc->DiscardUndoList();
    }
    EndEdit(doc);
}

} // namespace

void CGraphicsView::OnEditClick(UINT nFlags, int x, int y) {
    OnEditPick(nFlags, x, y);
}

void CGraphicsView::OnEditPick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    // A new edit replaces the undo state of the last one.
    if (doc->m_selection.IsEmpty()) {
        doc->m_lastCreated.RemoveAll();
        doc->DiscardUndoList();
    }
    const int picked = static_cast<int>(doc->m_selection.GetCount());
    switch (doc->m_nEditOp) {
    case EDIT_TRIM_EXTEND_FIRST:
    case EDIT_TRIM_EXTEND_BOTH:
    case EDIT_BREAK: {
        // A pair of curves: the first pick (a line, arc or spline) keeps where it was clicked; the
        // second (any curve, for trim/extend both again a line, arc or spline) runs the edit.
        const bool both = doc->m_nEditOp == EDIT_TRIM_EXTEND_BOTH;
        const unsigned types = picked == 0 || both ? kPickLinesArcsSplines : kPickCurves;
        if (!PickOne(x, y, types, kPickUnselectedColours, TRUE))
            return;
        CCurve* c1 = CurveAt(doc->m_selection, 0);
        if (!c1)
            return;
        if (picked == 0) {
            EditClickParam = ClickParam(c1, x, y);
            return;
        }
        CCurve* c2 = CurveAt(doc->m_selection, 1);
        if (!c2)
            return;
        if (doc->m_nEditOp == EDIT_BREAK)
            BreakPair(this, doc, c1, c2, x, y);
        else
            TrimExtendPair(this, doc, c1, c2, x, y, both);
        return;
    }
    case EDIT_DIVIDE:
        if (!PickOne(x, y, picked == 0 ? kPickDividable : kPickCurves, kPickUnselectedColours, TRUE))
            return;
        doc->RedrawAllViews();
        if (doc->m_selection.GetCount() >= 3) {
            DivideEntity();
            EndEdit(doc);
        }
        return;
    case EDIT_POSITION: {
        if (!PickOne(x, y, kPickLinesArcsSplines, kPickAllColours, TRUE))
            return;
        auto* curve = dynamic_cast<CCurve*>(doc->m_selection.GetTail());
        doc->UnselectLast();
        if (!curve)
            return;
        EditClickParam = ClickParam(curve, x, y);
        const BreakSource source = KeepForUndo(doc, curve);
        if (BreakAndAdd(doc, curve, EditClickParam, source)) {
            doc->m_lastCreated.AddHead(curve);
        } else {
            AfxMessageBox(IDS_CANNOT_BREAK);
            doc->DiscardUndoList();
        }
        EndEdit(doc);
        return;
    }
    case EDIT_DELETE: {
        if (!PickOne(x, y, kPickAllTypes, kPickAllColours, TRUE))
            return;
        auto* entity = static_cast<CGeoEntity*>(doc->m_selection.GetTail());
        doc->UnselectLast();
        if (entity == doc->m_pMeasureCloud) {
            AfxMessageBox(IDS_DELETE_RECEIVING);
        } else {
            doc->CopyToUndoList(entity);
            doc->DeleteEntity(entity);
        }
        EndEdit(doc);
        return;
    }
    default:
        return;
    }
}

void CGraphicsView::DivideEntity() {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    const int picked = static_cast<int>(doc->m_selection.GetCount());
    CCurve* c1 = CurveAt(doc->m_selection, 0);
    CCurve* c2 = CurveAt(doc->m_selection, 1);
    CCurve* c3 = picked >= 3 ? CurveAt(doc->m_selection, 2) : nullptr;
    if (!c1 || !c2 || (picked >= 3 && !c3))
        return;
    const bool circle = IsFullCircle(c1);

    // Both dividers' records, each at most kMaxCurveIntersections.
    CurveIntersection a[kMaxCurveIntersections], b[kMaxCurveIntersections];
    const int na = Intersect(c1, c2, a);
    const int nb = c3 ? Intersect(c1, c3, b) : 0;
    if (na <= 0 || (c3 && nb <= 0)) {
        AfxMessageBox(IDS_NO_INTERSECTION);
        return;
    }
    double params[2 * kMaxCurveIntersections];
    int n = 0;
    if (!c3) {
        int inside = 0;
        for (int i = 0; i < na; ++i) {
            inside += circle && InsideDivider(c2, a[i].param2) ? 1 : 0;
            params[n++] = a[i].param1;
        }
        // One crossing within the divider would cut the circle only on its seam.
        if (circle && inside == 1) {
            AfxMessageBox(IDS_CANNOT_DIVIDE_CIRCLE);
            return;
        }
    } else {
        for (int i = 0; i < na; ++i)
            if (!circle || InsideDivider(c2, a[i].param2))
                params[n++] = a[i].param1;
        for (int i = 0; i < nb; ++i)
            if (!circle || InsideDivider(c3, b[i].param2))
                params[n++] = b[i].param1;
        if (circle && n == 1) {
            AfxMessageBox(IDS_CANNOT_DIVIDE_CIRCLE);
            return;
        }
    }

    double lo = 0.0, hi = 0.0;
    if (!CurveRange(c1, lo, hi)) {
        AfxMessageBox(kNonSupportedEntity);
        return;
    }
    for (int i = 0; i < n; ++i)
        params[i] = OnCurve(c1, params[i]);
    SortValues(params, n, 1);
    if (circle && n > 0) {
        // The circle turned to start at the first cut: that cut lies on its seam.
        auto* arc = dynamic_cast<CArc*>(c1);
        arc->SetStartAngle(params[0]);
        arc->SetSweepAngle(CArc::kFullSweep);
        lo = params[0];
        hi = params[0] + CArc::kFullSweep;
    }

    const BreakSource source = KeepForUndo(doc, c1);
    // From the far end down, so that every cut still to come lies on what the curve keeps.
    int pieces = 0;
    double lastCut = hi;
    for (int i = n - 1; i >= 0; --i) {
        const double p = params[i];
        if (!(lo < p && p < hi) || p > lastCut - kSameCut)
            continue;
        if (BreakAndAdd(doc, c1, p, source)) {
            ++pieces;
            lastCut = p;
        }
    }
    if (pieces > 0) {
        doc->m_lastCreated.AddTail(c1);
    } else {
        // Nothing was cut: there is nothing to undo, and the curve must not be taken as made by
        // this edit (undo would delete it without a copy to put back).
        doc->DiscardUndoList();
    }
    doc->RedrawAllViews();
}
