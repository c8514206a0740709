// Mouse and keys of the graphics view: the cursor and status-bar prompt of every pick step, the left
// click to the view's own sub-modes (pivot pick, Shift drag) or to the click handler of the running
// command, the rubber band of User Window, the right-click Views menu, the navigation keys, and the
// two keys that finish or undo a step of a command: RETURN and ESC.
//
// The view's sub-mode comes before the command: while User Window, the pivot pick or a Shift drag
// runs, clicks, the cursor and ESC belong to it.
#include "ui/GraphicsView.h"

#include "algorithms/PlaneFit.h"
#include "app/CommandMode.h"
#include "app/TobrinDoc.h"
#include "foundation/EntityTypes.h"
#include "foundation/GeoEntity.h"
#include "foundation/PntCloud.h"
#include "geometry/Plane.h"
#include "platform/DeviceContext.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/VirtualKeys.h"
#include "ui/MainFrame.h"
#include "ui/MenuResources.h"
#include "ui/PointCloudPlaneDlg.h"
#include "ui/TranslationDlg.h"

#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {
// "No measured point" and "Insufficient number of measured points".
constexpr UINT IDS_NO_MEASURED_POINT = 61470;
constexpr UINT IDS_TOO_FEW_POINTS = 61468;
// "Not enough points; at least 4 points" and "Invalid operation".
constexpr UINT IDS_SPLINE_TOO_FEW_POINTS = 61495;
constexpr UINT IDS_INVALID_OPERATION = 61448;
// "Overriding the auto-recognized feature failed!"
constexpr UINT IDS_OVERRIDE_FAILED = 61461;
// Views zoomed in further than this keep the finest display tolerance.
constexpr double kMaxToleranceScale = 100.0;

// The cursors of the resources: user window, pick, measuring; 0 stands for the arrow.
constexpr UINT IDC_USER_WINDOW = 1330;
constexpr UINT IDC_PICK = 1331;
constexpr UINT IDC_MEASURE = 20020;
constexpr UINT IDC_ARROW = 0;
constexpr int kCursorSide = 32;

// A missed-pick notice goes when the mouse is further than this from the miss, in x or in y.
constexpr int kNoticeDistance = 20;
// Shift drag: one degree or one pixel per 5 pixels of mouse travel, the rest dropped.
constexpr int kDragPixelsPerStep = 5;
// The arrow keys pan by 50 pixels; PageUp and PageDown zoom by 1.5 and 2/3; the keypad turns by
// 10 degrees.
constexpr int kPanPixels = 50;
constexpr double kKeyZoomIn = 1.5;
constexpr double kKeyZoomOut = 2.0 / 3.0;
constexpr double kKeyTurn = 10.0 * 0.017453292519943295;
constexpr double kDegree = 0.017453292519943295;
// A spline needs at least this many construction points.
constexpr int kMinSplinePoints = 4;

// The View popup of the document menu and its Views item.
constexpr int kViewPopupPos = 5;
constexpr int kViewsItemPos = 10;

// The fewest points RETURN accepts for a measurement of the kind.
int MinimumPoints(int kind) {
    switch (kind) {
    case MEASURE_LINE:
        return 2;
    case MEASURE_CIRCLE:
    case MEASURE_ARC:
    case MEASURE_PLANE:
        return 3;
    case MEASURE_SPLINE:
        return 4;
    case MEASURE_ELLIPSE:
        return 5;
    default:
        return 0;
    }
}

// The hot spot of a cursor from the resources' table ("id\tx\ty" lines); the centre when it has none.
QPoint HotSpot(UINT id) {
    QFile file(QStringLiteral(":/res/cursor/hotspots.tsv"));
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QList<QByteArray> f = file.readLine().trimmed().split('\t');
            bool ok = f.size() == 3, okX = false, okY = false;
            if (ok && f[0].toUInt() == id) {
                const int x = f[1].toInt(&okX), y = f[2].toInt(&okY);
                if (okX && okY)
                    return QPoint(std::clamp(x, 0, kCursorSide - 1), std::clamp(y, 0, kCursorSide - 1));
            }
        }
    }
    return QPoint(kCursorSide / 2, kCursorSide / 2);
}

// The cursor of a resource, drawn once from its image; the arrow for 0 or an image that is missing.
QCursor ResourceCursor(UINT id) {
    static std::map<UINT, QCursor> cursors;
    if (id == IDC_ARROW)
        return QCursor(Qt::ArrowCursor);
    auto it = cursors.find(id);
    if (it != cursors.end())
        return it->second;
    QSvgRenderer renderer(QStringLiteral(":/res/cursor/%1.svg").arg(id));
    QCursor cursor(Qt::ArrowCursor);
    if (renderer.isValid()) {
        QPixmap pixmap(kCursorSide, kCursorSide);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        const QPoint hot = HotSpot(id);
        cursor = QCursor(pixmap, hot.x(), hot.y());
    }
    return cursors.emplace(id, cursor).first->second;
}

// The cursor and prompt of one pick step: the prompt is a string of the table, a text composed of
// two, or none (the status bar keeps what it shows).
struct Step {
    UINT cursor = IDC_PICK;
    UINT prompt = 0;
    UINT second = 0; // appended to prompt when set
    bool composed = false;
};

Step Arrow(UINT prompt = 0) {
    return Step{IDC_ARROW, prompt, 0, false};
}
Step Pick(UINT prompt = 0) {
    return Step{IDC_PICK, prompt, 0, false};
}

int CountOf(const CObList& list) {
    return static_cast<int>(list.GetCount());
}
int PointCount(const CPntCloud* cloud) {
    return cloud ? cloud->GetCount() : 0;
}

Step EditStep(const CTobrinDoc& doc) {
    const int count = CountOf(doc.m_selection);
    switch (doc.m_nEditOp) {
    case EDIT_TRIM_EXTEND_FIRST:
    case EDIT_TRIM_EXTEND_BOTH:
    case EDIT_BREAK:
        return Pick(count == 0 ? 61456 : count == 1 ? 61458 : 0);
    case EDIT_DIVIDE:
        return Pick(count == 0 ? 61456 : count == 1 ? 61458 : 61459);
    case EDIT_POSITION:
    case EDIT_DELETE:
        return Pick(61460);
    default:
        return Arrow();
    }
}

// The prompts of a plane from entities; count the entities picked, points the points taken so far.
Step PlaneStep(int kind, int count, int points, UINT nonePrompt) {
    switch (kind) {
    case PLANE_TWO_LINES:
        return Pick(count == 0 ? 61499 : count == 1 ? 61500 : 0);
    case PLANE_LINE_AND_POINT:
        return Pick(count == 0 ? 61501 : count == 1 ? 61502 : 0);
    case PLANE_THREE_POINTS:
        return Pick(points == 0 ? 61503 : points == 1 ? 61516 : points == 2 ? 61517 : 0);
    case PLANE_CIRCLE:
        return Pick(61518);
    case PLANE_ELLIPSE:
        return Pick(61520);
    default:
        return Arrow(nonePrompt);
    }
}

Step ConstructPointStep(const CTobrinDoc& doc, int count) {
    switch (doc.m_nConstructPointKind) {
    case CPOINT_MIDPOINT_OF_POINTS:
        return Pick(count == 0 ? 61471 : count == 1 ? 61482 : 0);
    case CPOINT_ENDPOINT:
        return Pick(count == 0 ? 61480 : 0);
    case CPOINT_MIDPOINT_OF_LINE:
        return Pick(count == 0 ? 61483 : 0);
    case CPOINT_CENTER:
        return Pick(count == 0 ? 61478 : 0);
    case CPOINT_INTERSECTION:
        return Pick(count == 0 ? 61481 : count == 1 ? 61477 : 0);
    case CPOINT_FROM_CLOUD:
        return Pick(61541);
    case CPOINT_NONE:
        return Arrow(61545);
    default:
        return Pick();
    }
}

// Lines, arcs and circles: what to pick by the point source, then which point it makes.
Step DefiningPointStep(const CTobrinDoc& doc, int count) {
    const int made = PointCount(doc.m_pConstructPoints);
    const UINT second = made == 0 ? 61484 : made == 1 ? 61485 : made == 2 ? 61486 : 0;
    auto composed = [&](UINT first) { return Step{IDC_PICK, first, second, true}; };
    switch (doc.m_nPointSource) {
    case SOURCE_POINT:
        return composed(61487);
    case SOURCE_ENDPOINT:
        return composed(61488);
    case SOURCE_MIDPOINT:
        return composed(61489);
    case SOURCE_CENTER:
        return composed(61490);
    case SOURCE_INTERSECTION:
        return count == 0 ? Pick(61491) : composed(61492);
    case SOURCE_FIT_CLOUD:
        return Pick(61515);
    case SOURCE_NONE:
        return Arrow(61514);
    default:
        return Pick();
    }
}

Step ConstructStep(const CTobrinDoc& doc) {
    const int count = CountOf(doc.m_selection);
    switch (doc.m_nConstructKind) {
    case CONSTRUCT_POINT:
        return ConstructPointStep(doc, count);
    case CONSTRUCT_LINE:
    case CONSTRUCT_ARC:
    case CONSTRUCT_CIRCLE:
        return DefiningPointStep(doc, count);
    case CONSTRUCT_FILLET: {
        if (count == 0)
            return Pick(61497);
        const int type = static_cast<const CGeoEntity*>(doc.m_selection.GetHead())->GetType();
        return Pick(type == ENT_LINE ? 61498 : type == ENT_ARC ? 61551 : 0);
    }
    case CONSTRUCT_SPLINE:
        switch (doc.m_nPointSource) {
        case SOURCE_POINT:
            return Pick(PointCount(doc.m_pConstructPoints) < kMinSplinePoints ? 61494 : 61496);
        case SOURCE_FIT_CLOUD:
            return Pick(61544);
        case SOURCE_NONE:
            return Arrow(61542);
        default:
            return Pick();
        }
    case CONSTRUCT_PLANE:
        return PlaneStep(doc.m_nPlaneFromEntities, count, PointCount(doc.m_pConstructPoints), 61519);
    default:
        return Arrow();
    }
}

Step TransformStep(const CTobrinDoc& doc) {
    if (doc.m_nTransformPhase <= 1)
        return Pick(61522);
    const int count = CountOf(doc.m_selection2);
    switch (doc.m_nTransformKind) {
    case TRANSFORM_DELTA:
        return Pick(61522);
    case TRANSFORM_OLD_NEW:
        // The old base is given once it is marked; a base off the set leaves the second list empty.
        return Pick(count == 0 && doc.m_markers.IsEmpty() ? 61523 : 61524);
    case TRANSFORM_PROJECT:
        return PlaneStep(doc.m_nPlaneFromEntities, count, count, 61519);
    case TRANSFORM_ROTATE:
        if (doc.m_nTransformPhase == 2)
            return Pick(61525);
        return PlaneStep(doc.m_nPlaneFromEntities, count, count, 61526);
    default:
        return Pick();
    }
}

Step DimensionStep(const CTobrinDoc& doc) {
    switch (doc.m_nDimensionKind) {
    case DIMENSION_POINT:
        return Pick(61561);
    case DIMENSION_LINE:
        return Pick(61562);
    case DIMENSION_CIRCLE:
        return Pick(61564);
    case DIMENSION_ARC:
        return Pick(61563);
    case DIMENSION_ELLIPSE:
        return Pick(61560);
    case DIMENSION_SPLINE:
        return Pick(61565);
    default:
        return Pick();
    }
}

} // namespace

double CGraphicsView::GetDisplayTolerance() const {
    return m_dBaseTolerance / std::min(m_dScale, kMaxToleranceScale);
}

// ---- cursor and prompt ----

void CGraphicsView::SetViewCursor(UINT nCursor) {
    if (m_nCursor == nCursor && testAttribute(Qt::WA_SetCursor))
        return;
    m_nCursor = nCursor;
    setCursor(ResourceCursor(nCursor));
}

BOOL CGraphicsView::OnSetCursor() {
    if (m_nSubMode != 0) {
        SetViewCursor(m_nSubMode == 1 ? IDC_USER_WINDOW : m_nSubMode == 2 ? IDC_PICK : IDC_ARROW);
        return TRUE;
    }
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    Step step = Arrow();
    if (doc) {
        switch (CommandMode) {
        case MODE_MEASURE:
            step = Step{IDC_MEASURE, 0, 0, false};
            break;
        case MODE_EDIT:
            step = EditStep(*doc);
            break;
        case MODE_CONSTRUCT:
            step = ConstructStep(*doc);
            break;
        case MODE_TRANSFORM:
            step = TransformStep(*doc);
            break;
        case MODE_ATTRIBUTES:
            step = Pick(61533);
            break;
        case MODE_DIMENSION:
            step = DimensionStep(*doc);
            break;
        default:
            break;
        }
    }
    SetViewCursor(step.cursor);
    CMainFrame* frame = GetMainFrame();
    if (frame && step.prompt) {
        if (step.composed) {
            CString text = AfxLoadString(step.prompt);
            if (step.second)
                text += AfxLoadString(step.second);
            frame->SetStatusText(text);
        } else {
            frame->SetStatusPrompt(step.prompt);
        }
    }
    return TRUE;
}

// ---- mouse ----

void CGraphicsView::OnLButtonDown(UINT nFlags, int x, int y) {
    if (m_nSubMode == 2) {
        PickPivot(x, y);
        m_bPivotChecked = FALSE;
        m_nSubMode = 0;
        return;
    }
    if (m_nSubMode == 5) {
        m_dragX = x;
        m_dragY = y;
        return;
    }
    // User Window starts its band on the first move with the button down.
    if (m_nSubMode != 0)
        return;
    switch (CommandMode) {
    case MODE_EDIT:
        OnEditClick(nFlags, x, y);
        break;
    case MODE_CONSTRUCT:
        OnConstructClick(nFlags, x, y);
        break;
    case MODE_TRANSFORM:
        OnTransformClick(nFlags, x, y);
        break;
    case MODE_ATTRIBUTES:
        OnAttributeClick(nFlags, x, y);
        break;
    case MODE_SKETCH:
        OnSketchClick(nFlags, x, y);
        break;
    case MODE_INTERSECT:
        OnIntersectClick(nFlags, x, y);
        break;
    case MODE_DIMENSION:
        OnDimensionClick(nFlags, x, y);
        break;
    default:
        break;
    }
}

void CGraphicsView::OnLButtonUp(UINT, int, int) {}

void CGraphicsView::OnLButtonDblClk(UINT, int, int) {
    // The first click of the double click has already acted as a click.
    if (m_nSubMode == 1) {
        m_nSubMode = 0;
    } else if (m_nSubMode == 2) {
        m_nSubMode = 0;
        m_nShowPivot ^= 1;
        Invalidate(FALSE);
        m_bPivotChecked = FALSE;
    }
}

void CGraphicsView::OnRButtonDown(UINT, int x, int y) {
    // A fresh copy of the document menu: its View/Views popup acts on this view, whatever runs.
    CMenu menu;
    if (!menu.LoadMenu(IDR_DOCUMENT_MENU))
        return;
    CMenu* view = menu.GetSubMenu(kViewPopupPos);
    CMenu* views = view ? view->GetSubMenu(kViewsItemPos) : nullptr;
    if (!views)
        return;
    if (CMainFrame* frame = GetMainFrame())
        frame->BuildUserViewMenu(views);
    const QPoint at = ClientToScreen(QPoint(x, y));
    views->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x(), at.y(), this);
}

void CGraphicsView::OnMouseMove(UINT nFlags, int x, int y) {
    if (m_nSubMode == 0) {
        if (m_pInvalidPickDlg &&
            (std::abs(x - m_noticeX) > kNoticeDistance || std::abs(y - m_noticeY) > kNoticeDistance))
            DestroyInvalidPickNotice();
        return;
    }
    if (m_nSubMode == 1) {
        if (!(nFlags & MK_LBUTTON))
            return;
        const QRect before = QRect(QPoint(m_bandStart.x, m_bandStart.y), QPoint(m_bandEnd.x, m_bandEnd.y));
        if (!m_bBandActive) {
            m_bBandActive = true;
            m_bandStart = CPoint{x, y};
        }
        m_bandEnd = CPoint{x, y};
        // Only the band's area is painted again: those paints copy the picture and invert the band.
        const QRect after = QRect(QPoint(m_bandStart.x, m_bandStart.y), QPoint(x, y));
        update(before.normalized().united(after.normalized()).adjusted(-1, -1, 2, 2));
        return;
    }
    if (m_nSubMode != 5 || !(nFlags & MK_LBUTTON))
        return;
    const int dx = x - m_dragX, dy = y - m_dragY;
    if (std::abs(dx) < kDragPixelsPerStep && std::abs(dy) < kDragPixelsPerStep)
        return;
    m_dragX = x;
    m_dragY = y;
    // Integer division drops what is left of the travel; it is not carried into the next step.
    const int ax = dx / kDragPixelsPerStep, ay = dy / kDragPixelsPerStep;
    if (m_nBarMode == 0) {
        TurnBy(CMatrix(0.0, 0.0, ay * kDegree) * CMatrix(0.0, ax * kDegree, 0.0));
    } else {
        m_offset.x = ScreenToPixel(static_cast<double>(m_offset.x) + ax);
        m_offset.y = ScreenToPixel(static_cast<double>(m_offset.y) + ay);
    }
    Invalidate(FALSE);
    m_nLastBar = 3;
}

void CGraphicsView::EndBand(bool bCompleted) {
    if (!m_bBandActive)
        return;
    m_bBandActive = false;
    update();
    const CPoint a = m_bandStart, b = m_bandEnd;
    // A band without width and height spans nothing to zoom to: it counts as cancelled.
    if (!bCompleted || (a.x == b.x && a.y == b.y))
        return;
    ZoomToBand(a.x, a.y, b.x, b.y);
}

void CGraphicsView::DrawRubberBand(CDeviceContext* pDC) {
    if (!m_bBandActive || !pDC)
        return;
    const int l = std::min(m_bandStart.x, m_bandEnd.x), r = std::max(m_bandStart.x, m_bandEnd.x);
    const int t = std::min(m_bandStart.y, m_bandEnd.y), b = std::max(m_bandStart.y, m_bandEnd.y);
    const int old = pDC->SetROP2(R2_NOT);
    const CPen oldPen = pDC->SelectPen(CPen{PS_DOT, 1, RGB(255, 255, 255)});
    pDC->MoveTo(l, t);
    pDC->LineTo(r, t);
    pDC->LineTo(r, b);
    pDC->LineTo(l, b);
    pDC->LineTo(l, t);
    pDC->SelectPen(oldPen);
    pDC->SetROP2(old);
}

// ---- keys ----

void CGraphicsView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_bBandActive) {
        // While the band is dragged only ESC counts, and it cancels the band alone.
        if (nChar == VK_ESCAPE)
            EndBand(false);
        return;
    }
    switch (nChar) {
    case VK_RETURN:
        OnReturnKey(nChar, nRepCnt, nFlags);
        return;
    case VK_ESCAPE:
        OnEscapeKey(nChar, nRepCnt, nFlags);
        return;
    case VK_SHIFT:
        if (nFlags & KF_REPEAT_BIT)
            return;
        m_nSubMode = 5;
        if (m_nBarMode == 0) {
            m_nShowPivot |= 1;
            Invalidate(FALSE);
        }
        return;
    case VK_PRIOR:
        ZoomBy(kKeyZoomIn);
        break;
    case VK_NEXT:
        ZoomBy(kKeyZoomOut);
        break;
    case VK_LEFT:
        m_offset.x = ScreenToPixel(static_cast<double>(m_offset.x) - kPanPixels);
        break;
    case VK_RIGHT:
        m_offset.x = ScreenToPixel(static_cast<double>(m_offset.x) + kPanPixels);
        break;
    case VK_UP:
        m_offset.y = ScreenToPixel(static_cast<double>(m_offset.y) - kPanPixels);
        break;
    case VK_DOWN:
        m_offset.y = ScreenToPixel(static_cast<double>(m_offset.y) + kPanPixels);
        break;
    case VK_NUMPAD2:
        TurnBy(CMatrix(0.0, 0.0, kKeyTurn));
        break;
    case VK_NUMPAD8:
        TurnBy(CMatrix(0.0, 0.0, -kKeyTurn));
        break;
    case VK_NUMPAD4:
        TurnBy(CMatrix(0.0, -kKeyTurn, 0.0));
        break;
    case VK_NUMPAD6:
        TurnBy(CMatrix(0.0, kKeyTurn, 0.0));
        break;
    case VK_NUMPAD3:
        TurnBy(CMatrix(-kKeyTurn, 0.0, 0.0));
        break;
    case VK_NUMPAD9:
        TurnBy(CMatrix(kKeyTurn, 0.0, 0.0));
        break;
    default:
        return;
    }
    Invalidate(FALSE);
}

void CGraphicsView::OnKeyUp(UINT nChar, UINT, UINT) {
    // Only the Shift drag that this view's key-down began ends here: a release whose press went
    // elsewhere neither ends another sub-mode nor leaves the pivot marker on.
    if (nChar != VK_SHIFT || m_nSubMode != 5)
        return;
    m_nSubMode = 0;
    if (m_nBarMode == 0) {
        m_nShowPivot ^= 1;
        Invalidate(FALSE);
    }
}

void CGraphicsView::OnEscapeKey(UINT, UINT, UINT) {
    if (m_nSubMode == 1) {
        m_nSubMode = 0;
        return;
    }
    // The pivot pick and the Shift drag ignore ESC.
    if (m_nSubMode != 0)
        return;
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    switch (CommandMode) {
    case MODE_IDLE:
        // The points gathered for the automatic recognition go.
        if (CPntCloud* cloud = doc->m_pMeasureCloud) {
            if (doc->Contains(cloud))
                doc->DeleteEntity(cloud);
            doc->m_pMeasureCloud = nullptr;
            doc->RedrawAllViews();
        }
        break;
    case MODE_MEASURE:
        if (doc->m_pMeasureCloud && doc->Contains(doc->m_pMeasureCloud)) {
            doc->DeleteEntity(doc->m_pMeasureCloud);
            doc->m_pMeasureCloud = nullptr;
        }
        doc->RedrawAllViews();
        CommandMode = MODE_IDLE;
        break;
    case MODE_EDIT:
        if (!doc->m_selection.IsEmpty())
            doc->UnselectLast();
        else
            CommandMode = MODE_IDLE;
        break;
    case MODE_CONSTRUCT:
        if (!doc->m_selection.IsEmpty()) {
            doc->UnselectLast();
            break;
        }
        if (CMainFrame* frame = GetMainFrame()) {
            if (doc->m_nConstructKind == CONSTRUCT_POINT)
                frame->ShowControlBar(&frame->m_wndConstructPointBar, FALSE, FALSE);
            else if (doc->m_nConstructKind >= CONSTRUCT_LINE && doc->m_nConstructKind <= CONSTRUCT_CIRCLE)
                frame->ShowControlBar(&frame->m_wndPointSourceBar, FALSE, FALSE);
        }
        CommandMode = MODE_IDLE;
        break;
    case MODE_TRANSFORM: {
        const bool first = doc->m_nTransformPhase <= 1;
        CObList& list = first ? doc->m_selection : doc->m_selection2;
        if (list.IsEmpty())
            CommandMode = MODE_IDLE;
        else if (first)
            doc->UnselectLast();
        else
            DropLastTransformPick();
        break;
    }
    case MODE_RECOGNIZED:
        // Another kind for the recognised feature; the override leaves the mode idle.
        if (!doc->OverrideRecognizedFeature())
            AfxMessageBox(IDS_OVERRIDE_FAILED);
        break;
    default:
        break;
    }
}

void CGraphicsView::OnReturnKey(UINT, UINT, UINT) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    switch (CommandMode) {
    case MODE_MEASURE: {
        CPntCloud* cloud = doc->m_pMeasureCloud;
        if (!cloud) {
            AfxMessageBox(IDS_NO_MEASURED_POINT);
            return;
        }
        if (cloud->GetCount() < MinimumPoints(doc->m_nMeasureKind)) {
            AfxMessageBox(IDS_TOO_FEW_POINTS);
            return;
        }
        doc->FinishMeasurement();
        return;
    }
    case MODE_CONSTRUCT:
        if (doc->m_nConstructKind == CONSTRUCT_SPLINE)
            FinishConstructedSpline();
        return;
    case MODE_TRANSFORM:
        if (doc->m_selection.IsEmpty())
            return;
        switch (doc->m_nTransformKind) {
        case TRANSFORM_OLD_NEW:
        case TRANSFORM_ROTATE:
            // The next clicks pick the bases.
            doc->m_nTransformPhase = 2;
            doc->ClearSelection2();
            return;
        case TRANSFORM_PROJECT:
            doc->m_nTransformPhase = 2;
            if (CMainFrame* frame = GetMainFrame())
                frame->ShowPlaneFromEntitiesBar();
            doc->m_nPlaneFromEntities = PLANE_NONE;
            if (doc->DeleteTransformHelper())
                doc->RedrawAllViews();
            return;
        default: {
            // The delta transform: the vector asked, then the selected entities moved by it.
            CTranslationDlg dlg(this);
            if (dlg.DoModal() == IDOK)
                doc->TransformEntities(CTransf::Translation(CVector(dlg.m_dx, dlg.m_dy, dlg.m_dz)));
            CommandMode = MODE_IDLE;
            return;
        }
        }
    case MODE_IDLE:
    case MODE_RECOGNIZED:
        // The gathered points become the feature they fit best; while a copy of them is kept the
        // user may still choose another kind with ESC.
        if (!doc->m_pMeasureCloud)
            return;
        doc->AutoRecognizeFeature();
        CommandMode = doc->m_pRecognized ? MODE_RECOGNIZED : MODE_IDLE;
        doc->RedrawAllViews();
        return;
    case MODE_EDIT:
        // Divide by the second pick alone; a third pick would have run it already.
        if (doc->m_nEditOp == EDIT_DIVIDE && doc->m_selection.GetCount() == 2) {
            DivideEntity();
            doc->ClearSelection();
            CommandMode = MODE_IDLE;
            doc->RedrawAllViews();
        }
        return;
    case MODE_SKETCH:
        // The point sketches end here; the others end with their clicks.
        FinishPointSketch();
        return;
    default:
        // Scan, attributes, intersection and dimension: nothing to complete.
        return;
    }
}

void CGraphicsView::FinishConstructedSpline() {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    CPntCloud* points = doc ? doc->m_pConstructPoints : nullptr;
    if (!doc)
        return;
    if (PointCount(points) < kMinSplinePoints) {
        AfxMessageBox(IDS_SPLINE_TOO_FEW_POINTS);
        return;
    }
    CPointCloudPlaneDlg dlg(this);
    dlg.m_pCloud = points;
    if (dlg.DoModal() != IDOK) {
        // The construction points stay in the document's construction cloud.
        CommandMode = MODE_IDLE;
        return;
    }
    CTransf plane = doc->m_projectionPlane;
    if (dlg.m_nChoice == 1) {
        CPlane fitted;
        if (FitPlaneToCloud(points, &fitted) != 0) {
            AfxMessageBox(IDS_INVALID_OPERATION);
            CommandMode = MODE_IDLE;
            return;
        }
        plane = fitted.GetPlacement();
    }
    points->ProjectOntoPlane(plane);
    if (!doc->BuildEntityFromPoints(points, MEASURE_SPLINE, FALSE)) {
        AfxMessageBox(IDS_INVALID_OPERATION);
        CommandMode = MODE_IDLE;
        return;
    }
    delete doc->m_pConstructPoints;
    doc->m_pConstructPoints = nullptr;
    CommandMode = MODE_IDLE;
}

// ---- Qt's events ----

void CGraphicsView::keyPressEvent(QKeyEvent* e) {
    const UINT key = AfxVirtualKeyOf(e);
    if (key == 0) {
        CView::keyPressEvent(e);
        return;
    }
    OnKeyDown(key, 1, AfxKeyFlagsOf(e));
}

void CGraphicsView::keyReleaseEvent(QKeyEvent* e) {
    const UINT key = AfxVirtualKeyOf(e);
    if (key == 0 || e->isAutoRepeat()) {
        CView::keyReleaseEvent(e);
        return;
    }
    OnKeyUp(key, 1, 0);
}

void CGraphicsView::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        OnLButtonDown(AfxMouseFlagsOf(e), p.x(), p.y());
    else if (e->button() == Qt::RightButton) {
        // The right button cancels a band being dragged, as it would a tracker.
        if (m_bBandActive)
            EndBand(false);
        else
            OnRButtonDown(AfxMouseFlagsOf(e), p.x(), p.y());
    }
}

void CGraphicsView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() != Qt::LeftButton)
        return;
    if (m_bBandActive) {
        m_bandEnd = CPoint{p.x(), p.y()};
        EndBand(true);
        return;
    }
    OnLButtonUp(AfxMouseFlagsOf(e), p.x(), p.y());
}

void CGraphicsView::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        OnLButtonDblClk(AfxMouseFlagsOf(e), p.x(), p.y());
}

void CGraphicsView::mouseMoveEvent(QMouseEvent* e) {
    // The cursor and the prompt follow every move, as they would on each cursor request.
    OnSetCursor();
    const QPoint p = e->position().toPoint();
    OnMouseMove(AfxMouseFlagsOf(e), p.x(), p.y());
}

void CGraphicsView::enterEvent(QEnterEvent* e) {
    OnSetCursor();
    CView::enterEvent(e);
}
