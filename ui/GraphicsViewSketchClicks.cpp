// The clicks of the sketch commands: each click's screen point, taken into the world in the plane
// through the pivot parallel to the screen, becomes a point of a line (two clicks), of an arc or a
// circle (three) or an ellipse (five) fitted to the clicked points, or of a free point set that RETURN
// ends (flattened into its own fitted plane, or projected into the projection plane at every click).
// The points of every sketch but the line gather in SketchCloud, an entity of the document; a
// finished fit leaves a copy of them as an ordinary cloud beside the curve.
#include "ui/GraphicsView.h"

#include "algorithms/CircleFit.h"
#include "algorithms/EllipseFit.h"
#include "algorithms/PlaneFit.h"
#include "app/CommandMode.h"
#include "app/TobrinDoc.h"
#include "foundation/DevCloud.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/Plane.h"
#include "geometry/PntCurve.h"
#include "platform/MessageBox.h"
#include "ui/MainFrame.h"

#include <memory>

CPntCloud* SketchCloud = nullptr;
CPosition SketchPoint1;
CPosition SketchPoint2;

namespace {

// "Invalid operation": the clicked points give no arc, circle or ellipse.
constexpr UINT IDS_INVALID_OPERATION = 61448;
const char* const kEndDrawingPrompt = "Hit RETURN to end the drawing";
// The clicks that complete a line, an arc or circle, and an ellipse.
constexpr int kLineClicks = 2;
constexpr int kArcClicks = 3;
constexpr int kEllipseClicks = 5;
// The flag of a sketched point: active.
constexpr int kActivePoint = 1;
// The ellipse is fitted to the points themselves: no probe radius (the side is then not used).
constexpr double kNoProbeRadius = 0.0;
constexpr int kOutside = 1;

// The sketch cloud when it is one of this document's; null otherwise.
CPntCloud* SketchCloudOf(CTobrinDoc* doc) {
    return SketchCloud && doc->Contains(SketchCloud) ? SketchCloud : nullptr;
}

// The sketch cloud of the document, made and added when there is none.
CPntCloud* NeededSketchCloud(CTobrinDoc* doc) {
    if (CPntCloud* cloud = SketchCloudOf(doc))
        return cloud;
    SketchCloud = new CPntCloud;
    doc->AddEntity(SketchCloud);
    return SketchCloud;
}

// Flattens the cloud into the plane fitted to it.  A cloud that spans no plane (fewer than three
// points, all on one line) keeps its points where they are: there is no plane to move them into.
void ProjectIntoFittedPlane(CPntCloud* cloud) {
    CPlane plane;
    if (FitPlaneToCloud(cloud, &plane) == 0)
        cloud->ProjectOntoPlane(plane.GetPlacement());
}

// The arc, circle or ellipse of the draw kind fitted to the cloud, or null with the fit's status.
std::unique_ptr<CCurve> FitSketchCurve(CPntCloud* cloud, int kind, int& status) {
    CDevCloud deviations;
    if (kind == DRAW_ELLIPSE) {
        auto ellipse = std::make_unique<CEllipse>();
        status = FitEllipseToCloud(cloud, ellipse.get(), &deviations, kNoProbeRadius, kOutside);
        return status == 0 ? std::move(ellipse) : nullptr;
    }
    auto arc = std::make_unique<CArc>();
    status = kind == DRAW_CIRCLE ? FitCircleToCloud(cloud, arc.get(), &deviations)
                                 : FitArcToCloud(cloud, arc.get(), &deviations);
    return status == 0 ? std::move(arc) : nullptr;
}

} // namespace

void CGraphicsView::OnSketchClick(UINT nFlags, int x, int y) {
    OnDrawPick(nFlags, x, y);
}

void CGraphicsView::OnDrawPick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    const int kind = doc->m_nDrawKind;
    if (kind < DRAW_LINE || kind > DRAW_PROJECTED_POINTS)
        return;
    const int click = ++SketchClickCount;
    // The click's pixels are this view's: its own projection takes them into the world.
    const CPosition w = CTobrinDoc::ScreenToWorld(this, x, y, CVector(0.0, 0.0, 0.0));
    // A sketch starts with a cloud of its own: the points of one left unfinished (its command was
    // given up for another) stay in the document as an ordinary cloud and are not fitted again.
    if (click == 1)
        SketchCloud = nullptr;

    switch (kind) {
    case DRAW_LINE:
        if (click == 1) {
            SketchPoint1 = w;
            doc->AddEntity(new CPntCurve(w));
            Invalidate(FALSE);
            return;
        }
        if (click != kLineClicks)
            return;
        SketchPoint2 = w;
        doc->AddEntity(new CPntCurve(w));
        doc->AddEntity(new CLine(SketchPoint1, SketchPoint2));
        CommandMode = MODE_IDLE;
        break;
    case DRAW_ARC:
    case DRAW_CIRCLE:
    case DRAW_ELLIPSE: {
        CPntCloud* cloud = NeededSketchCloud(doc);
        cloud->AddPoint(w.X(), w.Y(), w.Z(), kActivePoint, 0);
        if (click < (kind == DRAW_ELLIPSE ? kEllipseClicks : kArcClicks)) {
            Invalidate(FALSE);
            return;
        }
        ProjectIntoFittedPlane(cloud);
        int status = 0;
        if (std::unique_ptr<CCurve> curve = FitSketchCurve(cloud, kind, status))
            doc->AddEntity(curve.release());
        else
            AfxMessageBox(IDS_INVALID_OPERATION);
        // The points stay as a new cloud of their own; the sketch's cloud goes.
        doc->AddEntity(new CPntCloud(*cloud));
        doc->DeleteEntity(cloud);
        SketchCloud = nullptr;
        CommandMode = MODE_IDLE;
        break;
    }
    default: {
        if (CMainFrame* frame = GetMainFrame())
            frame->SetStatusText(kEndDrawingPrompt);
        CPntCloud* cloud = NeededSketchCloud(doc);
        cloud->AddPoint(w.X(), w.Y(), w.Z(), kActivePoint, 0);
        if (kind == DRAW_PROJECTED_POINTS)
            cloud->ProjectOntoPlane(doc->m_projectionPlane);
        break;
    }
    }
    doc->RedrawAllViews();
}

void CGraphicsView::FinishPointSketch() {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    switch (doc->m_nDrawKind) {
    case DRAW_PLANE_POINTS:
        if (CPntCloud* cloud = SketchCloudOf(doc))
            ProjectIntoFittedPlane(cloud);
        SketchCloud = nullptr;
        CommandMode = MODE_IDLE;
        doc->RedrawAllViews();
        return;
    case DRAW_PROJECTED_POINTS:
        // Every click has already projected the points.
        SketchCloud = nullptr;
        CommandMode = MODE_IDLE;
        return;
    default:
        // Lines, arcs, circles and ellipses end with their clicks.
        return;
    }
}
