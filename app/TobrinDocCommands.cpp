// The document's command map: the commands that enter a command mode and set its family's kind,
// Undo and Close, and the update rules of their menu items and bar buttons (the sketch items and
// Intersection Point of the Construct menu among them).  The map also routes
// the menu commands that start no mode, whose handlers are in TobrinDocMenu.cpp.  A command of another
// family changes CommandMode, and the main frame hears of it on the next idle pass; a command of
// the same family only changes the kind (the Construct commands start afresh).
#include "app/CmmControllerDriver.h"
#include "app/CommandIds.h"
#include "app/CommandMode.h"
#include "app/TobrinApp.h"
#include "app/TobrinDoc.h"
#include "foundation/PntCloud.h"
#include "platform/FrameworkIds.h"
#include "ui/GraphicsView.h"
#include "ui/MainFrame.h"

#include <iterator>

// Shared by the whole program, while the kinds set beside it are members of each document. A
// command given in one document therefore changes the mode for any other open one too, but leaves
// that document's own kinds alone.
int CommandMode = MODE_IDLE;
// Starts equal to CommandMode, so the two agree until the first command is given. No handler below
// writes it, not even OnConstruct, which posts a mode change of its own.
int LastPostedCommandMode = MODE_IDLE;
// Set back to 0 by EnterSketch on each sketch command, so clicks left from an unfinished sketch do
// not count towards the next one.
int SketchClickCount = 0;

namespace {
// The prompt of the three-point sketch.
const char* const kSketchThreePointsPrompt = "Pick 3 points using the left button of the mouse";

// One row of the tables below. The value is a plain int so that kinds of different families can
// share Lookup; it must not be negative, since Lookup returns -1 for a missing id.
struct IdValue {
    UINT nID;
    int value;
};

// The value that belongs to a command id; -1 for an id the table does not hold.
template <size_t N> int Lookup(const IdValue (&table)[N], UINT nID) {
    // The first matching row wins, so an id should stand only once in a table. The size N comes
    // from the array itself, and rows can be added without keeping a count.
    for (const IdValue& e : table)
        if (e.nID == nID)
            return e.value;
    // Command handlers test for a negative result and return. Update handlers compare it directly
    // with the document's current kind, so an id without a row stays unchecked as long as that
    // kind is not -1 itself.
    return -1;
}

// Read only by OnUpdateMeasure for the check marks. The command handlers pass their kinds to
// EnterMeasure directly, so a new measure command needs both a handler and a row here.
// ID_PLANE_MEASUREMENT has no row because its update handler compares with MEASURE_PLANE itself.
const IdValue kMeasureKinds[] = {
    {ID_MEASURE_POINT, MEASURE_POINT},       {ID_MEASURE_LINE, MEASURE_LINE},
    {ID_MEASURE_CIRCLE, MEASURE_CIRCLE},     {ID_MEASURE_ARC, MEASURE_ARC},
    {ID_MEASURE_ELLIPSE, MEASURE_ELLIPSE},   {ID_MEASURE_SPLINE, MEASURE_SPLINE},
    {ID_PLANE_OFFSET, MEASURE_PLANE_OFFSET},
};

// Serves the check marks in OnUpdateEditOp; the values must match those the edit handlers pass to
// EnterEdit.
const IdValue kEditOps[] = {
    {ID_TRIM_EXTEND_FIRST, EDIT_TRIM_EXTEND_FIRST},
    {ID_TRIM_EXTEND_BOTH, EDIT_TRIM_EXTEND_BOTH},
    {ID_BREAK, EDIT_BREAK},
    {ID_DIVIDE, EDIT_DIVIDE},
    {ID_POSITION, EDIT_POSITION},
    {ID_DELETE, EDIT_DELETE},
};

// Serves OnUpdateConstructPointKind only; each value must match the one its handler passes to
// SetConstructPointKind.
const IdValue kConstructPointKinds[] = {
    {ID_CPOINT_MIDPOINT_OF_POINTS, CPOINT_MIDPOINT_OF_POINTS},
    {ID_CPOINT_ENDPOINT, CPOINT_ENDPOINT},
    {ID_CPOINT_MIDPOINT_OF_LINE, CPOINT_MIDPOINT_OF_LINE},
    {ID_CPOINT_CENTER, CPOINT_CENTER},
    {ID_CPOINT_INTERSECTION, CPOINT_INTERSECTION},
    {ID_CPOINT_FROM_CLOUD, CPOINT_FROM_CLOUD},
};

// Read by both OnPointSource and OnUpdatePointSource, so a row here decides what a button chooses
// and when it shows as checked.
const IdValue kPointSources[] = {
    {ID_SOURCE_POINT, SOURCE_POINT},
    {ID_SOURCE_ENDPOINT, SOURCE_ENDPOINT},
    {ID_SOURCE_MIDPOINT, SOURCE_MIDPOINT},
    {ID_SOURCE_CENTER, SOURCE_CENTER},
    {ID_SOURCE_INTERSECTION, SOURCE_INTERSECTION},
    {ID_SOURCE_FIT_CLOUD, SOURCE_FIT_CLOUD},
};

// Serves the check marks of the plane bar; the choice itself is made by the five OnPlaneFrom
// handlers.
const IdValue kPlanesFromEntities[] = {
    {ID_PLANE_TWO_LINES, PLANE_TWO_LINES},       {ID_PLANE_LINE_AND_POINT, PLANE_LINE_AND_POINT},
    {ID_PLANE_THREE_POINTS, PLANE_THREE_POINTS}, {ID_PLANE_CIRCLE, PLANE_CIRCLE},
    {ID_PLANE_ELLIPSE, PLANE_ELLIPSE},
};

// The sketch handlers pass the literals 0 to 5 to EnterSketch, while the check marks compare with
// these DRAW values. The right item is checked only while DRAW_LINE is 0, DRAW_ARC 1, and so on up
// to DRAW_PROJECTED_POINTS at 5.
const IdValue kDrawKinds[] = {
    {ID_SKETCH, DRAW_LINE},     {ID_SKETCH1, DRAW_ARC},          {ID_SKETCH2, DRAW_CIRCLE},
    {ID_SKETCH3, DRAW_ELLIPSE}, {ID_SKETCH4, DRAW_PLANE_POINTS}, {ID_SKETCH5, DRAW_PROJECTED_POINTS},
};

// Read by OnDimension, which ignores an id of its map range that has no row here.
const IdValue kDimensionKinds[] = {
    {ID_DIMENSION_POINT, DIMENSION_POINT},     {ID_DIMENSION_LINE, DIMENSION_LINE},
    {ID_DIMENSION_CIRCLE, DIMENSION_CIRCLE},   {ID_DIMENSION_ARC, DIMENSION_ARC},
    {ID_DIMENSION_ELLIPSE, DIMENSION_ELLIPSE}, {ID_DIMENSION_SPLINE, DIMENSION_SPLINE},
};

// One transform command decides two things at once, so it needs a row with two values instead of
// an IdValue.
struct TransformCommand {
    UINT nID;
    int kind;
    // What happens to the selected set: move, copy or join, independent of how the transform is
    // defined.
    int action;
};
// Four kinds times three actions give these twelve rows. The order of the rows does not matter to
// OnTransform, but an id must also fall in one of the three ranges the message map routes there.
const TransformCommand kTransformCommands[] = {
    {ID_TRANSFORM_DELTA_MOVE, TRANSFORM_DELTA, ACTION_MOVE},
    {ID_TRANSFORM_DELTA_COPY, TRANSFORM_DELTA, ACTION_COPY},
    {ID_TRANSFORM_DELTA_JOIN, TRANSFORM_DELTA, ACTION_JOIN},
    {ID_TRANSFORM_OLD_NEW_MOVE, TRANSFORM_OLD_NEW, ACTION_MOVE},
    {ID_TRANSFORM_OLD_NEW_COPY, TRANSFORM_OLD_NEW, ACTION_COPY},
    {ID_TRANSFORM_OLD_NEW_JOIN, TRANSFORM_OLD_NEW, ACTION_JOIN},
    {ID_TRANSFORM_PROJECT_MOVE, TRANSFORM_PROJECT, ACTION_MOVE},
    {ID_TRANSFORM_PROJECT_COPY, TRANSFORM_PROJECT, ACTION_COPY},
    {ID_TRANSFORM_PROJECT_JOIN, TRANSFORM_PROJECT, ACTION_JOIN},
    {ID_TRANSFORM_ROTATE_MOVE, TRANSFORM_ROTATE, ACTION_MOVE},
    {ID_TRANSFORM_ROTATE_COPY, TRANSFORM_ROTATE, ACTION_COPY},
    {ID_TRANSFORM_ROTATE_JOIN, TRANSFORM_ROTATE, ACTION_JOIN},
};

// The controller's locks as the application holds them; locked without an application.
bool MeasureLocked() {
    // The pointer is tested before the lock is read, so a missing application gives true and is
    // never dereferenced.
    CTobrinApp* pApp = GetTobrinApp();
    return !pApp || pApp->m_bMeasureLocked;
}
// Independent of the measure lock: this one greys Save, Save As and the three exports, the other
// greys the measure and scan items.
bool SaveLocked() {
    CTobrinApp* pApp = GetTobrinApp();
    return !pApp || pApp->m_bSaveLocked;
}

} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CTobrinDoc, CDocument)
    ON_COMMAND(ID_FILE_CLOSE, &CTobrinDoc::OnFileClose)
    ON_COMMAND(ID_READ_POINTS, &CTobrinDoc::OnReadPoints)
    ON_COMMAND(ID_EDIT_UNDO, &CTobrinDoc::OnUndo)
    ON_COMMAND(ID_MEASURE_POINT, &CTobrinDoc::OnMeasurePoint)
    ON_COMMAND(ID_MEASURE_LINE, &CTobrinDoc::OnMeasureLine)
    ON_COMMAND(ID_MEASURE_CIRCLE, &CTobrinDoc::OnMeasureCircle)
    ON_COMMAND(ID_MEASURE_ARC, &CTobrinDoc::OnMeasureArc)
    ON_COMMAND(ID_MEASURE_ELLIPSE, &CTobrinDoc::OnMeasureEllipse)
    ON_COMMAND(ID_MEASURE_SPLINE, &CTobrinDoc::OnMeasureSpline)
    ON_COMMAND(ID_PLANE_MEASUREMENT, &CTobrinDoc::OnPlaneMeasurement)
    ON_COMMAND(ID_PLANE_OFFSET, &CTobrinDoc::OnPlaneOffset)
    ON_COMMAND(ID_SHAPE, &CTobrinDoc::OnShape)
    ON_COMMAND(ID_RECTANGULAR_PATTERN, &CTobrinDoc::OnRectangularPattern)
    ON_COMMAND(ID_TRIM_EXTEND_FIRST, &CTobrinDoc::OnTrimExtendFirst)
    ON_COMMAND(ID_TRIM_EXTEND_BOTH, &CTobrinDoc::OnTrimExtendBoth)
    ON_COMMAND(ID_BREAK, &CTobrinDoc::OnBreak)
    ON_COMMAND(ID_DIVIDE, &CTobrinDoc::OnDivide)
    ON_COMMAND(ID_POSITION, &CTobrinDoc::OnPosition)
    ON_COMMAND(ID_DELETE, &CTobrinDoc::OnDelete)
    ON_COMMAND_RANGE(ID_CONSTRUCT_POINT, ID_CONSTRUCT_PLANE, &CTobrinDoc::OnConstruct)
    ON_COMMAND(ID_CPOINT_MIDPOINT_OF_POINTS, &CTobrinDoc::OnConstructMidpointOfPoints)
    ON_COMMAND(ID_CPOINT_ENDPOINT, &CTobrinDoc::OnConstructEndpoint)
    ON_COMMAND(ID_CPOINT_MIDPOINT_OF_LINE, &CTobrinDoc::OnConstructMidpointOfLine)
    ON_COMMAND(ID_CPOINT_CENTER, &CTobrinDoc::OnConstructCenter)
    ON_COMMAND(ID_CPOINT_INTERSECTION, &CTobrinDoc::OnConstructIntersection)
    ON_COMMAND(ID_CPOINT_FROM_CLOUD, &CTobrinDoc::OnConstructPointsFromCloud)
    ON_COMMAND_RANGE(ID_SOURCE_POINT, ID_SOURCE_POINT, &CTobrinDoc::OnPointSource)
    ON_COMMAND_RANGE(ID_SOURCE_ENDPOINT, ID_SOURCE_INTERSECTION, &CTobrinDoc::OnPointSource)
    ON_COMMAND_RANGE(ID_SOURCE_FIT_CLOUD, ID_SOURCE_FIT_CLOUD, &CTobrinDoc::OnPointSource)
    ON_COMMAND(ID_PLANE_TWO_LINES, &CTobrinDoc::OnPlaneFromTwoLines)
    ON_COMMAND(ID_PLANE_LINE_AND_POINT, &CTobrinDoc::OnPlaneFromLineAndPoint)
    ON_COMMAND(ID_PLANE_THREE_POINTS, &CTobrinDoc::OnPlaneFromThreePoints)
    ON_COMMAND(ID_PLANE_CIRCLE, &CTobrinDoc::OnPlaneFromCircle)
    ON_COMMAND(ID_PLANE_ELLIPSE, &CTobrinDoc::OnPlaneFromEllipse)
    ON_COMMAND_RANGE(ID_TRANSFORM_DELTA_MOVE, ID_TRANSFORM_PROJECT_COPY, &CTobrinDoc::OnTransform)
    ON_COMMAND_RANGE(ID_TRANSFORM_ROTATE_MOVE, ID_TRANSFORM_ROTATE_JOIN, &CTobrinDoc::OnTransform)
    ON_COMMAND_RANGE(ID_TRANSFORM_PROJECT_JOIN, ID_TRANSFORM_PROJECT_JOIN, &CTobrinDoc::OnTransform)
    ON_COMMAND(ID_ATTRIBUTES, &CTobrinDoc::OnAttributes)
    ON_COMMAND_RANGE(ID_DIMENSION_POINT, ID_DIMENSION_CIRCLE, &CTobrinDoc::OnDimension)
    ON_COMMAND(ID_SKETCH, &CTobrinDoc::OnSketch)
    ON_COMMAND(ID_SKETCH1, &CTobrinDoc::OnSketch1)
    ON_COMMAND(ID_SKETCH2, &CTobrinDoc::OnSketch2)
    ON_COMMAND(ID_SKETCH3, &CTobrinDoc::OnSketch3)
    ON_COMMAND(ID_SKETCH4, &CTobrinDoc::OnSketch4)
    ON_COMMAND(ID_SKETCH5, &CTobrinDoc::OnSketch5)
    ON_COMMAND(ID_INTERSECT, &CTobrinDoc::OnIntersect)
    ON_COMMAND(ID_EXPORT_IGES, &CTobrinDoc::OnExportIges)
    ON_COMMAND(ID_EXPORT_DXF, &CTobrinDoc::OnExportDxf)
    ON_COMMAND(ID_EXPORT_STEP, &CTobrinDoc::OnExportStep)
    ON_COMMAND(ID_COPY_TO_CLIPBOARD, &CTobrinDoc::OnCopyToClipboard)
    ON_COMMAND(ID_MAX_MEAS_POINTS, &CTobrinDoc::OnMaxMeasPoints)
    ON_COMMAND(ID_QUALIFY_MODE, &CTobrinDoc::OnQualifyMode)
    ON_COMMAND(ID_UNIT, &CTobrinDoc::OnUnit)
    ON_COMMAND(ID_MOUSE_PICK, &CTobrinDoc::OnMousePick)
    ON_COMMAND(ID_SHOW_HIDE_LAYERS, &CTobrinDoc::OnShowHideLayers)
    ON_COMMAND(ID_ORIENTATION_AXES, &CTobrinDoc::OnOrientationAxes)
    ON_COMMAND(ID_PART_AXES, &CTobrinDoc::OnPartAxes)
    ON_COMMAND(ID_VIEW_SCALE, &CTobrinDoc::OnViewScale)
    ON_COMMAND(ID_CURRENT_SETTINGS, &CTobrinDoc::OnCurrentSettings)
    ON_COMMAND(ID_DEFAULT_SETTINGS, &CTobrinDoc::OnDefaultSettings)
    ON_COMMAND(ID_SELECT_TIP, &CTobrinDoc::OnSelectTip)
    ON_COMMAND(ID_CALIBRATE_TIP, &CTobrinDoc::OnCalibrateTip)
    ON_COMMAND(ID_LOCATE_SPHERE, &CTobrinDoc::OnLocateSphere)
    ON_COMMAND(ID_XYZ_DISPLAY, &CTobrinDoc::OnXyzDisplay)
    ON_COMMAND(ID_ACTIVE_TIP_INFO, &CTobrinDoc::OnActiveTipInfo)
    ON_COMMAND(ID_SAVE_DATUM, &CTobrinDoc::OnSaveDatum)
    ON_COMMAND(ID_RECALL_DATUM, &CTobrinDoc::OnRecallDatum)
    ON_COMMAND(ID_ESTABLISH_DATUM, &CTobrinDoc::OnEstablishDatum)
    ON_COMMAND(ID_CLEAR_MP_ERROR, &CTobrinDoc::OnClearMpError)

    ON_UPDATE_COMMAND_UI_RANGE(ID_MEASURE_POINT, ID_MEASURE_ELLIPSE, &CTobrinDoc::OnUpdateMeasure)
    ON_UPDATE_COMMAND_UI(ID_PLANE_OFFSET, &CTobrinDoc::OnUpdateMeasure)
    ON_UPDATE_COMMAND_UI(ID_PLANE_MEASUREMENT, &CTobrinDoc::OnUpdatePlaneMeasurement)
    ON_UPDATE_COMMAND_UI(ID_SHAPE, &CTobrinDoc::OnUpdateScan)
    ON_UPDATE_COMMAND_UI(ID_RECTANGULAR_PATTERN, &CTobrinDoc::OnUpdateScan)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CTobrinDoc::OnUpdateSaveLocked)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CTobrinDoc::OnUpdateSaveLocked)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TRIM_EXTEND_FIRST, ID_DELETE, &CTobrinDoc::OnUpdateEditOp)
    ON_UPDATE_COMMAND_UI_RANGE(ID_CPOINT_MIDPOINT_OF_POINTS, ID_CPOINT_INTERSECTION,
                               &CTobrinDoc::OnUpdateConstructPointKind)
    ON_UPDATE_COMMAND_UI(ID_CPOINT_FROM_CLOUD, &CTobrinDoc::OnUpdateConstructPointKind)
    ON_UPDATE_COMMAND_UI(ID_SOURCE_POINT, &CTobrinDoc::OnUpdatePointSource)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SOURCE_ENDPOINT, ID_SOURCE_INTERSECTION, &CTobrinDoc::OnUpdatePointSource)
    ON_UPDATE_COMMAND_UI(ID_SOURCE_FIT_CLOUD, &CTobrinDoc::OnUpdatePointSource)
    ON_UPDATE_COMMAND_UI_RANGE(ID_PLANE_TWO_LINES, ID_PLANE_ELLIPSE, &CTobrinDoc::OnUpdatePlaneFromEntities)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_IGES, &CTobrinDoc::OnUpdateSaveLocked)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_DXF, &CTobrinDoc::OnUpdateSaveLocked)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_STEP, &CTobrinDoc::OnUpdateSaveLocked)
    ON_UPDATE_COMMAND_UI(ID_XYZ_DISPLAY, &CTobrinDoc::OnUpdateXyzDisplay)
    ON_UPDATE_COMMAND_UI(ID_COPY_TO_CLIPBOARD, &CTobrinDoc::OnUpdateCopyToClipboard)
    ON_UPDATE_COMMAND_UI(ID_ORIENTATION_AXES, &CTobrinDoc::OnUpdateDisplayFlag)
    ON_UPDATE_COMMAND_UI(ID_PART_AXES, &CTobrinDoc::OnUpdateDisplayFlag)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SCALE, &CTobrinDoc::OnUpdateDisplayFlag)
    ON_UPDATE_COMMAND_UI(ID_SKETCH, &CTobrinDoc::OnUpdateSketch)
    ON_UPDATE_COMMAND_UI(ID_SKETCH1, &CTobrinDoc::OnUpdateSketch)
    ON_UPDATE_COMMAND_UI(ID_SKETCH2, &CTobrinDoc::OnUpdateSketch)
    ON_UPDATE_COMMAND_UI(ID_SKETCH3, &CTobrinDoc::OnUpdateSketch)
    ON_UPDATE_COMMAND_UI(ID_SKETCH4, &CTobrinDoc::OnUpdateSketch)
    ON_UPDATE_COMMAND_UI(ID_SKETCH5, &CTobrinDoc::OnUpdateSketch)
    ON_UPDATE_COMMAND_UI(ID_INTERSECT, &CTobrinDoc::OnUpdateIntersect)
END_MESSAGE_MAP()
// clang-format on

void CTobrinDoc::DropMeasureCloud() {
    // Without a cloud there is nothing to remove, and the views are spared a redraw.
    if (!m_pMeasureCloud)
        return;
    DeleteEntity(m_pMeasureCloud);
    // Cleared after the deletion and before the redraw, so that drawing code cannot reach the
    // deleted entity through this member.
    m_pMeasureCloud = nullptr;
    RedrawAllViews();
}

// Common path of all measure commands. Giving the same command again also drops the measured
// cloud, so each start begins without the earlier points. The selection is left alone.
void CTobrinDoc::EnterMeasure(int nKind) {
    CommandMode = MODE_MEASURE;
    m_nMeasureKind = nKind;
    DropMeasureCloud();
}

void CTobrinDoc::OnMeasurePoint() {
    EnterMeasure(MEASURE_POINT);
}
void CTobrinDoc::OnMeasureLine() {
    EnterMeasure(MEASURE_LINE);
}
void CTobrinDoc::OnMeasureCircle() {
    EnterMeasure(MEASURE_CIRCLE);
}
void CTobrinDoc::OnMeasureArc() {
    EnterMeasure(MEASURE_ARC);
}
void CTobrinDoc::OnMeasureEllipse() {
    EnterMeasure(MEASURE_ELLIPSE);
}
void CTobrinDoc::OnMeasureSpline() {
    EnterMeasure(MEASURE_SPLINE);
}
void CTobrinDoc::OnPlaneMeasurement() {
    EnterMeasure(MEASURE_PLANE);
}
void CTobrinDoc::OnPlaneOffset() {
    EnterMeasure(MEASURE_PLANE_OFFSET);
}

// Common path of the two scan commands. Unlike EnterMeasure it also calls the controller, so the
// command acts at once and does not wait for the main frame to hear of the new mode.
void CTobrinDoc::EnterScan(int nKind) {
    CommandMode = MODE_SCAN;
    m_nPatternKind = nKind;
    DropMeasureCloud();
    // The call comes last, when mode, pattern kind and cloud are already in their new state. Any
    // kind other than PATTERN_SHAPE runs the rectangular pattern.
    if (nKind == PATTERN_SHAPE)
        theController.Shape();
    else
        theController.RectangularPattern();
}

void CTobrinDoc::OnShape() {
    EnterScan(PATTERN_SHAPE);
}
void CTobrinDoc::OnRectangularPattern() {
    EnterScan(PATTERN_RECTANGULAR);
}

// Common path of the edit commands. Those that pass true switch the views to the pick cursor at
// once; with false the cursor is not touched here. The selection is emptied either way, so picking
// starts from nothing.
void CTobrinDoc::EnterEdit(int nOp, bool bPickCursor) {
    CommandMode = MODE_EDIT;
    m_nEditOp = nOp;
    if (bPickCursor) {
        POSITION pos = GetFirstViewPosition();
        // GetNextView returns the view at pos and moves pos on, becoming null after the last one.
        // The cast passes over views of another class.
        while (pos)
            if (auto* pView = dynamic_cast<CGraphicsView*>(GetNextView(pos)))
                pView->ShowPickCursor();
    }
    if (!m_selection.IsEmpty())
        ClearSelection();
    // An Undo after a new edit command has started restores nothing of the earlier edit.
    m_lastCreated.RemoveAll();
    // m_lastCreated and the undo copies describe the same edit, so they are dropped together.
    DiscardUndoList();
}

void CTobrinDoc::OnTrimExtendFirst() {
    EnterEdit(EDIT_TRIM_EXTEND_FIRST, false);
}
void CTobrinDoc::OnTrimExtendBoth() {
    EnterEdit(EDIT_TRIM_EXTEND_BOTH, true);
}
void CTobrinDoc::OnBreak() {
    EnterEdit(EDIT_BREAK, true);
}
void CTobrinDoc::OnDivide() {
    EnterEdit(EDIT_DIVIDE, false);
}
void CTobrinDoc::OnPosition() {
    EnterEdit(EDIT_POSITION, false);
}
void CTobrinDoc::OnDelete() {
    EnterEdit(EDIT_DELETE, true);
}

// Sets the mode, hides the bars of the previous command, then stores the kind, resets its
// sub-choice and shows the bar that offers it. Without a main frame the document's state is still
// set and only the bars are skipped.
void CTobrinDoc::OnConstruct(UINT nID) {
    CMainFrame* pFrame = GetMainFrame();
    // Given again in construct mode, the construction starts afresh: the main frame prepares
    // construct mode as if coming from idle.
    if (CommandMode == MODE_CONSTRUCT) {
        // CommandMode does not change here, so the idle pass would find nothing to report; the
        // change is therefore posted by hand. Posting also delays it until this handler has
        // returned, when the new kind and sub-choice are in place.
        if (pFrame)
            pFrame->PostMessage(WM_COMMAND_MODE_CHANGED, MODE_IDLE, MODE_CONSTRUCT);
    } else {
        CommandMode = MODE_CONSTRUCT;
    }
    // Must come before the Show calls below, or it would hide the bar just opened.
    if (pFrame)
        pFrame->HideContextBars();
    switch (nID) {
    case ID_CONSTRUCT_POINT:
        m_nConstructKind = CONSTRUCT_POINT;
        // The choice made in an earlier construction is forgotten, so the bar opens with no kind
        // carried over.
        m_nConstructPointKind = CPOINT_NONE;
        if (pFrame)
            pFrame->ShowConstructPointBar();
        break;
    case ID_CONSTRUCT_LINE:
    case ID_CONSTRUCT_ARC:
    case ID_CONSTRUCT_CIRCLE:
    case ID_CONSTRUCT_SPLINE:
        // The case labels admit only four ids, so the last arm can only be the spline.
        m_nConstructKind = nID == ID_CONSTRUCT_LINE     ? CONSTRUCT_LINE
                           : nID == ID_CONSTRUCT_ARC    ? CONSTRUCT_ARC
                           : nID == ID_CONSTRUCT_CIRCLE ? CONSTRUCT_CIRCLE
                                                        : CONSTRUCT_SPLINE;
        // Also makes fitting a cloud available again, which OnUpdatePointSource withholds once a
        // point source was chosen.
        m_nPointSource = SOURCE_NONE;
        if (pFrame)
            pFrame->ShowPointSourceBar();
        break;
    case ID_CONSTRUCT_FILLET:
        // A fillet has no sub-choice, so no bar replaces the ones hidden above.
        m_nConstructKind = CONSTRUCT_FILLET;
        break;
    case ID_CONSTRUCT_PLANE:
        m_nConstructKind = CONSTRUCT_PLANE;
        m_nPlaneFromEntities = PLANE_NONE;
        if (pFrame)
            pFrame->ShowPlaneFromEntitiesBar();
        break;
    // An id of the range without a case still enters construct mode and hides the bars, but the
    // previous construct kind stays.
    default:
        break;
    }
}

// Entities picked for one kind need not suit another: two points picked for a midpoint mean
// nothing to the endpoint of a curve. CommandMode is left as it is, since these buttons refine a
// construction already started.
void CTobrinDoc::SetConstructPointKind(int nKind) {
    m_nConstructPointKind = nKind;
    ClearSelection();
}

void CTobrinDoc::OnConstructMidpointOfPoints() {
    SetConstructPointKind(CPOINT_MIDPOINT_OF_POINTS);
}
void CTobrinDoc::OnConstructEndpoint() {
    SetConstructPointKind(CPOINT_ENDPOINT);
}
void CTobrinDoc::OnConstructMidpointOfLine() {
    SetConstructPointKind(CPOINT_MIDPOINT_OF_LINE);
}
void CTobrinDoc::OnConstructCenter() {
    SetConstructPointKind(CPOINT_CENTER);
}
void CTobrinDoc::OnConstructIntersection() {
    SetConstructPointKind(CPOINT_INTERSECTION);
}
void CTobrinDoc::OnConstructPointsFromCloud() {
    SetConstructPointKind(CPOINT_FROM_CLOUD);
}

void CTobrinDoc::OnPointSource(UINT nID) {
    const int source = Lookup(kPointSources, nID);
    // An unknown id returns before the selection is touched, so nothing picked is lost.
    if (source < 0)
        return;
    ClearSelection();
    m_nPointSource = source;
}

// In a transform the picks that define the plane go to the second selection. Clearing the first
// there would lose the entities to be transformed, so any mode but construct takes the second
// branch.
void CTobrinDoc::SetPlaneFromEntities(int nKind) {
    m_nPlaneFromEntities = nKind;
    // The plane bar also serves the Project and Rotate transforms, whose set is the first selection.
    if (CommandMode == MODE_CONSTRUCT)
        ClearSelection();
    else
        ClearSelection2();
}

void CTobrinDoc::OnPlaneFromTwoLines() {
    SetPlaneFromEntities(PLANE_TWO_LINES);
}
void CTobrinDoc::OnPlaneFromLineAndPoint() {
    SetPlaneFromEntities(PLANE_LINE_AND_POINT);
}
void CTobrinDoc::OnPlaneFromThreePoints() {
    SetPlaneFromEntities(PLANE_THREE_POINTS);
}
void CTobrinDoc::OnPlaneFromCircle() {
    SetPlaneFromEntities(PLANE_CIRCLE);
}
void CTobrinDoc::OnPlaneFromEllipse() {
    SetPlaneFromEntities(PLANE_ELLIPSE);
}

// Looks up both values of the command, then restarts picking from its first phase.
// ID_TRANSFORM_ROTATE_COPY, for instance, gives TRANSFORM_ROTATE with ACTION_COPY.
void CTobrinDoc::OnTransform(UINT nID) {
    const TransformCommand* pCommand = nullptr;
    for (const TransformCommand& c : kTransformCommands)
        if (c.nID == nID)
            pCommand = &c;
    // Returning here leaves cursor, phase, selection and mode untouched.
    if (!pCommand)
        return;
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<CGraphicsView*>(GetNextView(pos)))
            pView->ShowPickCursor();
    // Set on every transform command, so one given halfway through another does not continue in
    // that one's phase.
    m_nTransformPhase = 1;
    if (!m_selection.IsEmpty())
        ClearSelection();
    CommandMode = MODE_TRANSFORM;
    m_nTransformKind = pCommand->kind;
    m_nTransformAction = pCommand->action;
}

// This mode has no kind of its own; it only needs an empty selection to start from.
void CTobrinDoc::OnAttributes() {
    CommandMode = MODE_ATTRIBUTES;
    ClearSelection();
}

// The kind is looked up first, so an id without a row changes neither kind nor mode. The selection
// is kept.
void CTobrinDoc::OnDimension(UINT nID) {
    const int kind = Lookup(kDimensionKinds, nID);
    if (kind < 0)
        return;
    m_nDimensionKind = kind;
    CommandMode = MODE_DIMENSION;
}

void CTobrinDoc::EnterSketch(int nKind) {
    // Needed even when the same sketch command is given again: mode and kind then stay equal, and
    // this reset alone makes the sketch start over.
    SketchClickCount = 0;
    CommandMode = MODE_SKETCH;
    m_nDrawKind = nKind;
}

void CTobrinDoc::OnSketch() {
    EnterSketch(0);
}
// Kind 1 is the arc, drawn through three picked points. It is the only sketch command that sets a
// prompt itself.
void CTobrinDoc::OnSketch1() {
    EnterSketch(1);
    if (CMainFrame* pFrame = GetMainFrame())
        pFrame->SetStatusText(kSketchThreePointsPrompt);
}
void CTobrinDoc::OnSketch2() {
    EnterSketch(2);
}
void CTobrinDoc::OnSketch3() {
    EnterSketch(3);
}
void CTobrinDoc::OnSketch4() {
    EnterSketch(4);
}
void CTobrinDoc::OnSketch5() {
    EnterSketch(5);
}

void CTobrinDoc::OnIntersect() {
    CommandMode = MODE_INTERSECT;
}

// The sketch items and Intersection Point are always enabled, as the other Construct items are, and
// checked while their mode runs: a sketch item while its draw kind is the one being drawn.
void CTobrinDoc::OnUpdateSketch(CCmdUI* pCmdUI) {
    // The mode is tested too because m_nDrawKind keeps its value after sketching ends. After a
    // circle and then Break it is still 2, yet the circle item must not stay checked.
    pCmdUI->SetCheck(CommandMode == MODE_SKETCH && m_nDrawKind == Lookup(kDrawKinds, pCmdUI->m_nID) ? 1 : 0);
}

void CTobrinDoc::OnUpdateIntersect(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(CommandMode == MODE_INTERSECT ? 1 : 0);
}

void CTobrinDoc::OnUpdateMeasure(CCmdUI* pCmdUI) {
    // These measurements need a plane to be set first as well as a clear measure lock.
    pCmdUI->Enable(m_bPlaneSet && !MeasureLocked());
    // Follows the remembered kind alone and does not look at CommandMode, unlike the sketch items.
    pCmdUI->SetCheck(m_nMeasureKind == Lookup(kMeasureKinds, pCmdUI->m_nID) ? 1 : 0);
}

// Does not ask for m_bPlaneSet, so this item is available while OnUpdateMeasure still greys the
// others for want of a plane.
void CTobrinDoc::OnUpdatePlaneMeasurement(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!MeasureLocked());
    pCmdUI->SetCheck(m_nMeasureKind == MEASURE_PLANE ? 1 : 0);
}

// The framework calls this whenever it refreshes the item, so the controller may be queried many
// times without any command being given.
void CTobrinDoc::OnUpdateScan(CCmdUI* pCmdUI) {
    // The controller is asked only while the measure lock is clear.
    pCmdUI->Enable(!MeasureLocked() && theController.QueryScanAvailable());
}

// Shared by items whose commands have different handlers, so one lock closes every one of these
// ways of writing the document out.
void CTobrinDoc::OnUpdateSaveLocked(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!SaveLocked());
}

void CTobrinDoc::OnUpdateEditOp(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_nEditOp == Lookup(kEditOps, pCmdUI->m_nID) ? 1 : 0);
}

void CTobrinDoc::OnUpdateConstructPointKind(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_nConstructPointKind == Lookup(kConstructPointKinds, pCmdUI->m_nID) ? 1 : 0);
}

void CTobrinDoc::OnUpdatePointSource(CCmdUI* pCmdUI) {
    const int source = Lookup(kPointSources, pCmdUI->m_nID);
    // Relies on the values from SOURCE_ENDPOINT to SOURCE_INTERSECTION being consecutive. For a
    // spline these are greyed, while SOURCE_POINT meets neither branch and keeps its enabled
    // state.
    if (source >= SOURCE_ENDPOINT && source <= SOURCE_INTERSECTION)
        pCmdUI->Enable(m_nConstructKind != CONSTRUCT_SPLINE);
    else if (source == SOURCE_FIT_CLOUD)
        // Once a point source was chosen, fitting a point cloud is not offered.
        pCmdUI->Enable(m_nPointSource < SOURCE_POINT || m_nPointSource > SOURCE_INTERSECTION);
    // Runs for every source, greyed or not, so the check mark always shows the current choice.
    pCmdUI->SetCheck(m_nPointSource == source ? 1 : 0);
}

// Used for both a constructed plane and the plane of a Project or Rotate transform, since both
// store their choice in the same member.
void CTobrinDoc::OnUpdatePlaneFromEntities(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_nPlaneFromEntities == Lookup(kPlanesFromEntities, pCmdUI->m_nID) ? 1 : 0);
}
