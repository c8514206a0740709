// The command modes: every command's mode and kind over the document's command map, what each
// family drops on entry (the measurement cloud, the selection, the last edit's undo state), the
// Construct commands given again and their context bars, the plane bar's two selections, and the
// enabling and check marks of the menu items on idle.
#include "AppFixture.h"

#include "app/CommandIds.h"
#include "foundation/PntCloud.h"
#include "geometry/Line.h"
#include "geometry/PntCurve.h"
#include "platform/Message.h"

#include <QAction>
#include <QToolBar>

namespace {

// Each test gets a started application and drives its active document through the command map, as
// a menu or toolbar would. The helpers put entities into a chosen selection and read a bar's
// state, so a test can set up leftovers of earlier work, give a command and look at what is left.
// The mode and the click count are globals, so tests set them before they check them.
class TobrinDocCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        m_doc = GetActiveDoc();
        ASSERT_NE(m_doc, nullptr);
    }
    // A command as the document's map routes it.
    void Command(UINT nID) { ASSERT_TRUE(m_doc->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr)) << nID; }
    // Puts a new curve into the document and marks it as picked in both places that record a pick:
    // the entity's own flag and the given list. Neither follows from the other here, so a test can
    // check that a command drops both. The document holds the entity; tests must not delete it.
    CGeoEntity* Selected(CObList& selection) {
        auto* p = new CPntCurve(CPosition(1, 1, 1));
        m_doc->AddEntity(p);
        p->SetSelected(TRUE);
        selection.AddTail(p);
        return p;
    }
    // Qt's isHidden tells whether the bar itself was hidden, whatever the state of its parents, so
    // the answer does not depend on the main window being on screen.
    static bool Shown(CToolBar& bar) { return !bar.GetToolBarWidget()->isHidden(); }

    // Borrowed from the application in SetUp and not deleted here.
    CTobrinDoc* m_doc = nullptr;
};

// A table drives the commands one after another on the same document. The mode goes back to idle
// before each command, so the mode left by the row before cannot pass for the result of this one.
TEST_F(TobrinDocCommandsTest, EveryCommandEntersItsModeAndKind) {
    struct Case {
        UINT nID;
        int mode;
        // A pointer to member names the field that the command must set, so one loop serves
        // families that keep their kind in different fields. It is null for the attributes and
        // intersect commands, which are checked for their mode alone.
        int CTobrinDoc::*kind;
        int value;
    };
    const Case cases[] = {
        {ID_MEASURE_POINT, MODE_MEASURE, &CTobrinDoc::m_nMeasureKind, 0},
        {ID_MEASURE_LINE, MODE_MEASURE, &CTobrinDoc::m_nMeasureKind, 1},
        {ID_MEASURE_CIRCLE, MODE_MEASURE, &CTobrinDoc::m_nMeasureKind, 2},
        {ID_MEASURE_ARC, MODE_MEASURE, &CTobrinDoc::m_nMeasureKind, 3},
        {ID_MEASURE_ELLIPSE, MODE_MEASURE, &CTobrinDoc::m_nMeasureKind, 4},
        {ID_MEASURE_SPLINE, MODE_MEASURE, &CTobrinDoc::m_nMeasureKind, 5},
        {ID_PLANE_MEASUREMENT, MODE_MEASURE, &CTobrinDoc::m_nMeasureKind, 6},
        {ID_PLANE_OFFSET, MODE_MEASURE, &CTobrinDoc::m_nMeasureKind, 7},
        {ID_SHAPE, MODE_SCAN, &CTobrinDoc::m_nPatternKind, 0},
        {ID_RECTANGULAR_PATTERN, MODE_SCAN, &CTobrinDoc::m_nPatternKind, 1},
        {ID_TRIM_EXTEND_FIRST, MODE_EDIT, &CTobrinDoc::m_nEditOp, 0},
        {ID_TRIM_EXTEND_BOTH, MODE_EDIT, &CTobrinDoc::m_nEditOp, 1},
        {ID_BREAK, MODE_EDIT, &CTobrinDoc::m_nEditOp, 2},
        {ID_DIVIDE, MODE_EDIT, &CTobrinDoc::m_nEditOp, 3},
        {ID_POSITION, MODE_EDIT, &CTobrinDoc::m_nEditOp, 4},
        {ID_DELETE, MODE_EDIT, &CTobrinDoc::m_nEditOp, 5},
        {ID_CONSTRUCT_POINT, MODE_CONSTRUCT, &CTobrinDoc::m_nConstructKind, 0},
        {ID_CONSTRUCT_LINE, MODE_CONSTRUCT, &CTobrinDoc::m_nConstructKind, 1},
        {ID_CONSTRUCT_ARC, MODE_CONSTRUCT, &CTobrinDoc::m_nConstructKind, 2},
        {ID_CONSTRUCT_CIRCLE, MODE_CONSTRUCT, &CTobrinDoc::m_nConstructKind, 3},
        {ID_CONSTRUCT_FILLET, MODE_CONSTRUCT, &CTobrinDoc::m_nConstructKind, 4},
        {ID_CONSTRUCT_SPLINE, MODE_CONSTRUCT, &CTobrinDoc::m_nConstructKind, 5},
        {ID_CONSTRUCT_PLANE, MODE_CONSTRUCT, &CTobrinDoc::m_nConstructKind, 6},
        {ID_TRANSFORM_DELTA_MOVE, MODE_TRANSFORM, &CTobrinDoc::m_nTransformKind, 0},
        {ID_TRANSFORM_OLD_NEW_JOIN, MODE_TRANSFORM, &CTobrinDoc::m_nTransformKind, 1},
        {ID_TRANSFORM_PROJECT_MOVE, MODE_TRANSFORM, &CTobrinDoc::m_nTransformKind, 2},
        {ID_TRANSFORM_ROTATE_COPY, MODE_TRANSFORM, &CTobrinDoc::m_nTransformKind, 3},
        {ID_ATTRIBUTES, MODE_ATTRIBUTES, nullptr, 0},
        {ID_DIMENSION_POINT, MODE_DIMENSION, &CTobrinDoc::m_nDimensionKind, 0},
        {ID_DIMENSION_LINE, MODE_DIMENSION, &CTobrinDoc::m_nDimensionKind, 1},
        {ID_DIMENSION_CIRCLE, MODE_DIMENSION, &CTobrinDoc::m_nDimensionKind, 2},
        {ID_DIMENSION_ARC, MODE_DIMENSION, &CTobrinDoc::m_nDimensionKind, 3},
        {ID_DIMENSION_ELLIPSE, MODE_DIMENSION, &CTobrinDoc::m_nDimensionKind, 4},
        {ID_DIMENSION_SPLINE, MODE_DIMENSION, &CTobrinDoc::m_nDimensionKind, 5},
        {ID_SKETCH, MODE_SKETCH, &CTobrinDoc::m_nDrawKind, 0},
        {ID_SKETCH1, MODE_SKETCH, &CTobrinDoc::m_nDrawKind, 1},
        {ID_SKETCH2, MODE_SKETCH, &CTobrinDoc::m_nDrawKind, 2},
        {ID_SKETCH3, MODE_SKETCH, &CTobrinDoc::m_nDrawKind, 3},
        {ID_SKETCH4, MODE_SKETCH, &CTobrinDoc::m_nDrawKind, 4},
        {ID_SKETCH5, MODE_SKETCH, &CTobrinDoc::m_nDrawKind, 5},
        {ID_INTERSECT, MODE_INTERSECT, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        CommandMode = MODE_IDLE;
        // A count other than zero, so that the zero expected after a sketch command shows a real
        // reset. The other modes make no promise about the count here.
        SketchClickCount = 3;
        Command(c.nID);
        EXPECT_EQ(CommandMode, c.mode);
        if (c.kind) {
            EXPECT_EQ(m_doc->*c.kind, c.value);
        }
        if (c.mode == MODE_SKETCH) {
            EXPECT_EQ(SketchClickCount, 0);
        }
    }
    // Read once after the loop, so it sees the text that stands after the last row, ID_INTERSECT.
    // A row added behind that one may need another text here.
    EXPECT_EQ(GetMainFrame()->GetStatusText(), "Pick 3 points using the left button of the mouse");
}

// Twelve commands cover four kinds with three actions each: ID_TRANSFORM_PROJECT_COPY, for
// example, must give kind 2 and action 1. Whatever the combination, the pick phase starts at 1 and
// the earlier selection is gone.
TEST_F(TobrinDocCommandsTest, TheTransformCommandsSetKindActionAndThePickPhase) {
    struct Case {
        UINT nID;
        int kind;
        int action;
    };
    const Case cases[] = {
        {ID_TRANSFORM_DELTA_MOVE, 0, 0},   {ID_TRANSFORM_DELTA_COPY, 0, 1},
        {ID_TRANSFORM_DELTA_JOIN, 0, 2},   {ID_TRANSFORM_OLD_NEW_MOVE, 1, 0},
        {ID_TRANSFORM_OLD_NEW_COPY, 1, 1}, {ID_TRANSFORM_OLD_NEW_JOIN, 1, 2},
        {ID_TRANSFORM_PROJECT_MOVE, 2, 0}, {ID_TRANSFORM_PROJECT_COPY, 2, 1},
        {ID_TRANSFORM_PROJECT_JOIN, 2, 2}, {ID_TRANSFORM_ROTATE_MOVE, 3, 0},
        {ID_TRANSFORM_ROTATE_COPY, 3, 1},  {ID_TRANSFORM_ROTATE_JOIN, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        // A phase left over from an unfinished transform; the command must bring it back to 1 and
        // not carry on from 3.
        m_doc->m_nTransformPhase = 3;
        // Picked anew for each row, because the command of the row before has emptied the
        // selection.
        CGeoEntity* picked = Selected(m_doc->m_selection);
        Command(c.nID);
        EXPECT_EQ(m_doc->m_nTransformKind, c.kind);
        EXPECT_EQ(m_doc->m_nTransformAction, c.action);
        EXPECT_EQ(m_doc->m_nTransformPhase, 1);
        EXPECT_TRUE(m_doc->m_selection.IsEmpty());
        // Emptying the list is not enough: an entity whose flag stayed set would still count as
        // selected.
        EXPECT_FALSE(picked->IsSelected());
    }
    // 32948 lies between the transform commands but is none of them.
    EXPECT_FALSE(m_doc->OnCmdMsg(32948, CN_COMMAND, nullptr, nullptr));
}

// Two clouds tell what is dropped: only the one that m_pMeasureCloud points to may go. The second
// is a cloud as well and has no points, so neither the type nor an empty cloud may decide.
TEST_F(TobrinDocCommandsTest, MeasureAndScanCommandsDropTheCloudOfAnUnfinishedMeasurement) {
    for (UINT nID : {ID_MEASURE_LINE, ID_PLANE_MEASUREMENT, ID_SHAPE, ID_RECTANGULAR_PATTERN}) {
        SCOPED_TRACE(nID);
        auto* cloud = new CPntCloud(20, 0, 0);
        cloud->AddPoint(1, 2, 0, 1, 0);
        m_doc->AddEntity(cloud);
        // The document holds the cloud as an entity and this pointer marks it as the running
        // measurement. Both have to go together, or the pointer would outlive the cloud.
        m_doc->m_pMeasureCloud = cloud;
        // Made before the command runs, while the first cloud still exists, so the two addresses
        // differ and the lookups below cannot mix them up.
        auto* other = new CPntCloud(20, 0, 0);
        m_doc->AddEntity(other);
        Command(nID);
        EXPECT_EQ(m_doc->m_pMeasureCloud, nullptr);
        // The pointer may be stale by now, so the test only looks it up and does not read through
        // it.
        EXPECT_FALSE(m_doc->Contains(cloud));
        EXPECT_TRUE(m_doc->Contains(other));
    }
}

// Sets up what an earlier edit leaves behind, a created piece, a copy for undo and a picked
// entity, and expects the next edit command to drop these records while the piece itself stays in
// the document.
TEST_F(TobrinDocCommandsTest, AnEditCommandForgetsTheLastEditsUndo) {
    auto* piece = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    m_doc->AddEntity(piece);
    m_doc->m_lastCreated.AddTail(piece);
    m_doc->CopyToUndoList(piece);
    CGeoEntity* picked = Selected(m_doc->m_selection);
    // The document is in edit mode already, so the clearing cannot depend on a change of mode: a
    // second edit command has to clear just as the first.
    CommandMode = MODE_EDIT;
    Command(ID_BREAK);
    EXPECT_TRUE(m_doc->m_lastCreated.IsEmpty());
    EXPECT_TRUE(m_doc->m_undoList.IsEmpty());
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_FALSE(picked->IsSelected());
    // An Undo now restores nothing of the earlier edit.
    const int count = m_doc->m_entities.GetCount();
    // With both lists empty Undo has nothing to take away or bring back, so the entity count must
    // not move.
    m_doc->OnUndo();
    EXPECT_EQ(m_doc->m_entities.GetCount(), count);
}

// The first command enters the mode from outside; the rows that follow give Construct commands
// while the mode is already MODE_CONSTRUCT. In that case the command must post the mode change
// itself, since the mode value does not differ from before.
TEST_F(TobrinDocCommandsTest, ConstructGivenAgainStartsAfreshAndShowsItsBar) {
    CMainFrame* pFrame = GetMainFrame();
    CPostWatcher watcher;
    Command(ID_CONSTRUCT_POINT);
    EXPECT_EQ(CommandMode, MODE_CONSTRUCT);
    EXPECT_TRUE(watcher.Posted(WM_COMMAND_MODE_CHANGED).empty()); // the idle hook reports it
    EXPECT_EQ(m_doc->m_nConstructPointKind, CPOINT_NONE);
    EXPECT_TRUE(Shown(pFrame->m_wndConstructPointBar));
    EXPECT_FALSE(Shown(pFrame->m_wndPointSourceBar));

    struct Case {
        UINT nID;
        // The bar expected after the command. At most one is shown, so each row also checks that
        // the bar of the row before has gone; a fillet shows none of the three.
        bool constructPointBar, pointSourceBar, planeBar;
    };
    const Case cases[] = {
        {ID_CONSTRUCT_LINE, false, true, false},    {ID_CONSTRUCT_ARC, false, true, false},
        {ID_CONSTRUCT_CIRCLE, false, true, false},  {ID_CONSTRUCT_SPLINE, false, true, false},
        {ID_CONSTRUCT_FILLET, false, false, false}, {ID_CONSTRUCT_PLANE, false, false, true},
        {ID_CONSTRUCT_POINT, true, false, false},
    };
    // The watcher keeps the messages of the whole test, so the expected number grows by one with
    // each row. A command that posted twice or not at all fails at its own row.
    size_t posted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        // Both choices are set to real values first, so that the return to SOURCE_NONE or
        // PLANE_NONE is seen to come from the command.
        m_doc->m_nPointSource = SOURCE_POINT;
        m_doc->m_nPlaneFromEntities = PLANE_THREE_POINTS;
        Command(c.nID);
        auto changes = watcher.Posted(WM_COMMAND_MODE_CHANGED);
        ASSERT_EQ(changes.size(), ++posted);
        // The message names MODE_IDLE beside MODE_CONSTRUCT although the mode was MODE_CONSTRUCT
        // before, so the repeated command is reported like a fresh entry from idle.
        EXPECT_EQ(changes.back().wParam, static_cast<WPARAM>(MODE_IDLE));
        EXPECT_EQ(changes.back().lParam, MODE_CONSTRUCT);
        EXPECT_EQ(Shown(pFrame->m_wndConstructPointBar), c.constructPointBar);
        EXPECT_EQ(Shown(pFrame->m_wndPointSourceBar), c.pointSourceBar);
        EXPECT_EQ(Shown(pFrame->m_wndPlaneFromEntitiesBar), c.planeBar);
        if (c.pointSourceBar) {
            EXPECT_EQ(m_doc->m_nPointSource, SOURCE_NONE);
        }
        if (c.planeBar) {
            EXPECT_EQ(m_doc->m_nPlaneFromEntities, PLANE_NONE);
        }
    }
}

// Both selections hold one entity before each button, and exactly one of them must be empty
// afterwards. This shows the list that was cleared as well as the one that had to survive.
TEST_F(TobrinDocCommandsTest, BarButtonsSetTheirKindAndClearTheRightSelection) {
    struct Case {
        // The mode decides which selection a plane button clears: the first while constructing,
        // the second while transforming.
        int mode;
        UINT nID;
        int CTobrinDoc::*kind;
        int value;
        bool clearsFirst, clearsSecond;
    };
    const Case cases[] = {
        {MODE_CONSTRUCT, ID_CPOINT_ENDPOINT, &CTobrinDoc::m_nConstructPointKind, 1, true, false},
        {MODE_CONSTRUCT, ID_CPOINT_FROM_CLOUD, &CTobrinDoc::m_nConstructPointKind, 5, true, false},
        {MODE_CONSTRUCT, ID_SOURCE_POINT, &CTobrinDoc::m_nPointSource, 0, true, false},
        {MODE_CONSTRUCT, ID_SOURCE_INTERSECTION, &CTobrinDoc::m_nPointSource, 4, true, false},
        {MODE_CONSTRUCT, ID_SOURCE_FIT_CLOUD, &CTobrinDoc::m_nPointSource, 5, true, false},
        {MODE_CONSTRUCT, ID_PLANE_THREE_POINTS, &CTobrinDoc::m_nPlaneFromEntities, 2, true, false},
        // During a Project or Rotate transform the first selection is the transform's set.
        {MODE_TRANSFORM, ID_PLANE_TWO_LINES, &CTobrinDoc::m_nPlaneFromEntities, 0, false, true},
        {MODE_TRANSFORM, ID_PLANE_ELLIPSE, &CTobrinDoc::m_nPlaneFromEntities, 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        CommandMode = c.mode;
        // Emptied through the document before refilling, so entities left selected by the row
        // before do not add to this one.
        m_doc->ClearSelection();
        m_doc->ClearSelection2();
        Selected(m_doc->m_selection);
        Selected(m_doc->m_selection2);
        Command(c.nID);
        EXPECT_EQ(m_doc->*c.kind, c.value);
        EXPECT_EQ(m_doc->m_selection.IsEmpty(), c.clearsFirst);
        EXPECT_EQ(m_doc->m_selection2.IsEmpty(), c.clearsSecond);
    }
}

// Each row sets the locks, the plane flag and four kinds, runs one idle pass and reads a single
// item. Enabling and the check mark are compared as a pair because they follow different inputs.
TEST_F(TobrinDocCommandsTest, MenuItemsFollowTheLocksThePlaneAndTheKindsOnIdle) {
    CMainFrame* pFrame = GetMainFrame();
    auto state = [&](UINT nID) {
        QAction* a = pFrame->GetCommandAction(nID);
        return std::make_pair(a->isEnabled(), a->isChecked());
    };
    // An id that no map handles, with an action as a menu item would give it.
    constexpr UINT kNoHandler = 34099;
    // Asking for the action before the first idle pass gives that pass an item to disable.
    pFrame->GetCommandAction(kNoHandler);
    struct Case {
        const char* what;
        BOOL measureLocked, saveLocked, planeSet;
        // The values 8, 7, 6 and 7 match none of the commands in the table, so a row uses them for
        // the kinds it is not about and no check mark comes from them.
        int measureKind, editOp, pointSource, constructKind;
        UINT nID;
        bool enabled, checked;
    };
    // The first four rows show how the two states part: with kind 1 the line item stays checked
    // even when the lock or the missing plane disables it, and with kind 2 it is enabled but
    // unchecked.
    const Case cases[] = {
        {"measure locked", TRUE, TRUE, TRUE, 1, 7, 6, 7, ID_MEASURE_LINE, false, true},
        {"no plane", FALSE, TRUE, FALSE, 1, 7, 6, 7, ID_MEASURE_LINE, false, true},
        {"measuring a line", FALSE, TRUE, TRUE, 1, 7, 6, 7, ID_MEASURE_LINE, true, true},
        {"another kind", FALSE, TRUE, TRUE, 2, 7, 6, 7, ID_MEASURE_LINE, true, false},
        {"plane offset", FALSE, TRUE, TRUE, 7, 7, 6, 7, ID_PLANE_OFFSET, true, true},
        {"plane measurement needs no plane", FALSE, TRUE, FALSE, 6, 7, 6, 7, ID_PLANE_MEASUREMENT, true,
         true},
        {"plane measurement locked", TRUE, TRUE, FALSE, 6, 7, 6, 7, ID_PLANE_MEASUREMENT, false, true},
        {"no controller, no scans", FALSE, TRUE, TRUE, 8, 7, 6, 7, ID_SHAPE, false, false},
        {"save locked", TRUE, TRUE, TRUE, 8, 7, 6, 7, ID_FILE_SAVE, false, false},
        {"save unlocked", TRUE, FALSE, TRUE, 8, 7, 6, 7, ID_FILE_SAVE_AS, true, false},
        {"edit checked", TRUE, TRUE, TRUE, 8, 2, 6, 7, ID_BREAK, true, true},
        {"endpoint source", TRUE, TRUE, TRUE, 8, 7, 1, 1, ID_SOURCE_ENDPOINT, true, true},
        {"no endpoint for a spline", TRUE, TRUE, TRUE, 8, 7, 6, 5, ID_SOURCE_ENDPOINT, false, false},
        {"cloud fit before any source", TRUE, TRUE, TRUE, 8, 7, 6, 1, ID_SOURCE_FIT_CLOUD, true, false},
        {"no cloud fit after a source", TRUE, TRUE, TRUE, 8, 7, 2, 1, ID_SOURCE_FIT_CLOUD, false, false},
        {"undo always", TRUE, TRUE, FALSE, 8, 7, 6, 7, ID_EDIT_UNDO, true, false},
        {"export save locked", FALSE, TRUE, TRUE, 8, 7, 6, 7, ID_EXPORT_IGES, false, false},
        {"export unlocked", TRUE, FALSE, TRUE, 8, 7, 6, 7, ID_EXPORT_DXF, true, false},
        {"XYZ display locked", TRUE, FALSE, TRUE, 8, 7, 6, 7, ID_XYZ_DISPLAY, false, false},
        {"a command without a handler", FALSE, FALSE, TRUE, 8, 7, 6, 7, kNoHandler, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These inputs are set again in each row, so no state is carried over and the rows can
        // stand in any order.
        m_app->m_bMeasureLocked = c.measureLocked;
        m_app->m_bSaveLocked = c.saveLocked;
        m_doc->m_bPlaneSet = c.planeSet;
        m_doc->m_nMeasureKind = c.measureKind;
        m_doc->m_nEditOp = c.editOp;
        m_doc->m_nPointSource = c.pointSource;
        m_doc->m_nConstructKind = c.constructKind;
        m_app->RunIdle();
        EXPECT_EQ(state(c.nID), std::make_pair(c.enabled, c.checked));
    }
    // Without an active document the idle pass leaves every item as it was.
    m_app->m_bSaveLocked = FALSE;
    m_app->RunIdle();
    // Save must be enabled before the document closes, or the last check would prove nothing.
    ASSERT_TRUE(state(ID_FILE_SAVE).first);
    // The document is gone from here on, so m_doc is not used again.
    m_app->CloseActiveDocument();
    // With a document this lock would disable Save at the next pass. That the item stays enabled
    // shows that the pass left it alone.
    m_app->m_bSaveLocked = TRUE;
    m_app->RunIdle();
    EXPECT_TRUE(state(ID_FILE_SAVE).first);
}

} // namespace
