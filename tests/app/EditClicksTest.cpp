// The Edit commands by clicks in an offscreen view: trim/extend first and both against a second
// curve, break at a crossing, position on an arc, divide (by RETURN with one divider, at once with
// two), delete, each with the geometry left behind and Undo putting the old entities back; and the
// refusals: no intersection, a crossing outside the curve, a circle cut only once, the cloud still
// being measured, a divide that cuts nothing.
#include "ViewClickFixture.h"

#include "algorithms/SplineFit.h"
#include "foundation/PntCloud.h"
#include "geometry/NurbsCurve.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Allowed difference per coordinate in ExpectLines. It applies only after the lines are sorted,
// and the sort compares exact values.
constexpr double kTol = 1e-6;

// A line by its ends: x0, y0, x1, y1.
using Seg = std::array<double, 4>;

// Adds line-shaped helpers to the click fixture. The geometry checks read the curves from the
// document again after each step, so they see what the edit or Undo left there and not what a test
// remembers.
class EditClicksTest : public ViewClickTest {
protected:
    // The base call has to be qualified: this overload hides the base AddLine, so an unqualified
    // call with separate coordinates would not compile.
    CLine* AddLine(const Seg& s, int colour = PAL_RED, int layer = 0) {
        return ViewClickTest::AddLine(s[0], s[1], s[2], s[3], colour, layer);
    }
    // Puts the view's command state in place directly, with no menu involved. Call it before the
    // first Click, and again once a command has ended in MODE_IDLE.
    void Edit(int op) {
        CommandMode = MODE_EDIT;
        m_doc->m_nEditOp = op;
    }
    // The document's lines by their ends, sorted.
    std::vector<Seg> Lines() const {
        // Start and end keep their roles, so a line that came back reversed counts as different. Z
        // is left out.
        std::vector<Seg> v;
        for (const CLine* line : CurvesOf<CLine>()) {
            const CPosition a = line->GetStartPoint(), b = line->GetEndPoint();
            v.push_back({a.X(), a.Y(), b.X(), b.Y()});
        }
        // Pieces and restored curves may stand anywhere in the document's list; sorting makes the
        // comparison independent of that order.
        std::sort(v.begin(), v.end());
        return v;
    }
    // Takes its argument by value so that it can sort its own copy. A wrong count ends this helper
    // before the indexing below, but the calling test goes on.
    void ExpectLines(std::vector<Seg> expected) const {
        std::sort(expected.begin(), expected.end());
        const std::vector<Seg> got = Lines();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[i][k], expected[i][k], kTol) << "line " << i << " value " << k;
    }
    std::vector<CArc*> Arcs() const { return CurvesOf<CArc>(); }
};

// ---- trim and extend ----

TEST_F(EditClicksTest, TrimAndExtendMoveTheFarEndToTheCrossingAndUndoRestores) {
    struct Case {
        const char* what;
        int op;
        Seg first, second;
        // click1 picks the curve to change and also says which part survives: the side of the
        // crossing that was clicked stays and the opposite end moves. click2 picks the other
        // curve, and does the same for it when both are trimmed.
        double click1[2], click2[2];
        std::vector<Seg> after;
    };
    // In the first case x = -50 lies left of the crossing at 0, so the end moves from 100 to 0;
    // clicked at x = 60 the start moves from -100 to 0 instead. In the last case the second line
    // begins at y = 20, short of the crossing (50, 0), so its start is pulled down to y = 0 while
    // the first line keeps 50 to 100.
    const Case cases[] = {
        {"trim first keeps the clicked left part",
         EDIT_TRIM_EXTEND_FIRST,
         {-100, 0, 100, 0},
         {0, -100, 0, 100},
         {-50, 0},
         {0, 50},
         {{-100, 0, 0, 0}, {0, -100, 0, 100}}},
        {"trim first clicked on the right moves the start",
         EDIT_TRIM_EXTEND_FIRST,
         {-100, 0, 100, 0},
         {0, -100, 0, 100},
         {60, 0},
         {0, -50},
         {{0, 0, 100, 0}, {0, -100, 0, 100}}},
        {"extend first reaches the second's line",
         EDIT_TRIM_EXTEND_FIRST,
         {-100, 0, -20, 0},
         {30, -100, 30, 100},
         {-60, 0},
         {30, 50},
         {{-100, 0, 30, 0}, {30, -100, 30, 100}}},
        {"trim both cuts each on its clicked side",
         EDIT_TRIM_EXTEND_BOTH,
         {-100, 0, 100, 0},
         {0, -100, 0, 100},
         {-50, 0},
         {0, 50},
         {{-100, 0, 0, 0}, {0, 0, 0, 100}}},
        {"both: the second extended to the first",
         EDIT_TRIM_EXTEND_BOTH,
         {-100, 0, 100, 0},
         {50, 20, 50, 100},
         {80, 0},
         {50, 60},
         {{50, 0, 100, 0}, {50, 0, 50, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc->DeleteContents();
        AddLine(c.first);
        AddLine(c.second);
        Edit(c.op);
        Click(c.click1[0], c.click1[1]);
        // The first click only selects; no geometry changes until the second curve is known.
        EXPECT_EQ(m_doc->m_selection.GetCount(), 1);
        Click(c.click2[0], c.click2[1]);
        ExpectLines(c.after);
        EXPECT_TRUE(m_doc->m_selection.IsEmpty());
        EXPECT_EQ(CommandMode, MODE_EDIT); // ready for the next pair
        // One undo entry per changed curve: trimming both leaves two, yet the single OnUndo below
        // has to take back both.
        EXPECT_EQ(m_doc->m_undoList.GetCount(), c.op == EDIT_TRIM_EXTEND_BOTH ? 2 : 1);
        m_doc->OnUndo();
        ExpectLines({c.first, c.second});
    }
    // Messages are not cleared between the cases, so this one check covers them all.
    EXPECT_TRUE(m_ui->MessageTexts().empty());
}

TEST_F(EditClicksTest, TrimOfAnArcEndsAtTheLineItCrosses) {
    // The upper half of a circle of radius 50, from 0 to 180 degrees. The line x = 0 would meet
    // the full circle at 90 and 270 degrees, but only the crossing at 90 lies on the arc.
    AddArc(50, 0, M_PI);
    AddLine({0, -100, 0, 100});
    Edit(EDIT_TRIM_EXTEND_FIRST);
    // The arc clicked at 45 degrees keeps its part from its start to the crossing at 90 degrees.
    Click(50 * std::cos(M_PI / 4), 50 * std::sin(M_PI / 4));
    // This is the very point where the full circle would cross the line at 270 degrees; the cut is
    // still expected at 90, on the arc itself.
    Click(0, -50);
    const std::vector<CArc*> arcs = Arcs();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->GetStartAngle(), 0.0, 1e-9);
    EXPECT_NEAR(arcs[0]->GetSweepAngle(), M_PI / 2, 1e-9);
}

TEST_F(EditClicksTest, ASplineExtendedToALineGetsAStraightPieceThatUndoTakesAway) {
    // A gentle cubic from (0, 0) to (19, 18.05), ending short of the line x = 30.
    CPntCloud points(20, 0, 0);
    for (int i = 0; i < 20; ++i)
        points.AddPoint(i, 0.05 * i * i, 0, 1, 0);
    // Starts at a failing value, so a fit that never reported success would stop the test at the
    // next check.
    int status = -1;
    CNurbsCurve* spline = fit_nurbs_curve(&points, 3, 5, 0, nullptr, &status);
    ASSERT_EQ(status, 0);
    m_doc->AddEntityWithAttributes(spline, PAL_BLUE, 1);
    AddLine({30, -100, 30, 100});
    // Copied before the edit, as the place where the added piece must begin.
    const CPosition end = spline->EndPoint();
    Edit(EDIT_TRIM_EXTEND_FIRST);
    // On the curve, as 0.05 * 5 * 5 = 1.25, and nearer its start, so the far end is the one
    // extended.
    Click(5, 1.25);
    Click(30, 60);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
    // The spline itself is not bent further: the gap up to x = 30 is filled by a separate line,
    // found at the tail of this list.
    ASSERT_EQ(m_doc->m_lastCreated.GetCount(), 2);
    auto* piece = dynamic_cast<CLine*>(m_doc->m_lastCreated.GetTail());
    ASSERT_NE(piece, nullptr);
    EXPECT_LT((piece->GetStartPoint() - end).Length(), 1e-6);
    EXPECT_NEAR(piece->GetEndPoint().X(), 30.0, 1e-6);
    EXPECT_EQ(piece->GetColorIndex(), PAL_BLUE);
    // The boundary line and the new piece. After Undo only the boundary is left, next to the
    // spline.
    EXPECT_EQ(Lines().size(), 2u);
    m_doc->OnUndo();
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(m_doc->m_curves.GetCount(), 2);
}

TEST_F(EditClicksTest, ASplineTrimmedAtItsStartToALineFromThereStaysAndTheDocumentReopens) {
    // A polyline spline from the origin, and a line that starts where the spline starts.
    const double xs[] = {0, 10, 20}, ys[] = {0, 0, 10}, zs[] = {0, 0, 0};
    // Three points give a parameter range of 0 to 2. The crossing with the line falls on parameter
    // 0, so a trim that kept the part before it would shrink the range to nothing.
    auto* spline = Add(new CNurbsCurve(3, xs, ys, zs), PAL_BLUE, 1);
    AddLine({0, 0, 0, 100});
    Edit(EDIT_TRIM_EXTEND_FIRST);
    Click(-2, 0); // the spline, picked just before its start
    Click(0, 60);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
    // Trimmed there nothing of it would be left: it keeps its whole range.
    EXPECT_EQ(spline->GetParamRange().lo, 0.0);
    EXPECT_EQ(spline->GetParamRange().hi, 2.0);

    // A round trip through a file shows that the range left by the edit can be stored and read
    // back without a message.
    const std::string path = ScratchPath("trimmed.qvt");
    ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));
    auto* reopened = dynamic_cast<CTobrinDoc*>(m_app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
    const std::vector<CNurbsCurve*> splines = All<CNurbsCurve>(reopened->m_curves);
    ASSERT_EQ(splines.size(), 1u);
    EXPECT_EQ(splines[0]->GetParamRange().hi, 2.0);
    EXPECT_EQ(reopened->m_curves.GetCount(), 2);
}

TEST_F(EditClicksTest, ParallelLinesGiveAnIntersectionErrorAndEndTheCommand) {
    AddLine({-100, 0, 100, 0});
    AddLine({-100, 40, 100, 40});
    Edit(EDIT_TRIM_EXTEND_FIRST);
    Click(-50, 0);
    Click(50, 40);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Intersection Error"});
    // Unlike a successful trim, which stays in MODE_EDIT for the next pair, a failed one ends the
    // command.
    EXPECT_EQ(CommandMode, MODE_IDLE);
    ExpectLines({{-100, 0, 100, 0}, {-100, 40, 100, 40}});
    EXPECT_TRUE(m_doc->m_undoList.IsEmpty());
}

// ---- break and position ----

TEST_F(EditClicksTest, BreakCutsAtTheCrossingIntoTwoPiecesOfOneColourAndUndoJoinsThem) {
    // Colour and layer differ from AddLine's defaults, so the checks on the piece below can pass
    // only if they were carried over from the cut line.
    AddLine({-100, 0, 100, 0}, PAL_BLUE, 3);
    AddLine({30, -50, 30, 50});
    Edit(EDIT_BREAK);
    Click(-50, 0);
    Click(30, 25);
    // Only the first pick is cut; the line that marks the place stays whole.
    ExpectLines({{-100, 0, 30, 0}, {30, 0, 100, 0}, {30, -50, 30, 50}});
    EXPECT_EQ(CommandMode, MODE_IDLE);
    ASSERT_EQ(m_doc->m_lastCreated.GetCount(), 2);
    auto* piece = static_cast<CGeoEntity*>(m_doc->m_lastCreated.GetTail());
    EXPECT_EQ(piece->GetColorIndex(), PAL_BLUE);
    EXPECT_EQ(piece->GetLayer(), 3);
    m_doc->OnUndo();
    ExpectLines({{-100, 0, 100, 0}, {30, -50, 30, 50}});
}

TEST_F(EditClicksTest, BreakByACrossingOutsideTheCurveIsRefused) {
    AddLine({-100, 0, 100, 0});
    // Its crossing with y = 0 would be at x = 150, past the end at 100. Trim/extend would lengthen
    // a line to such a point, but a break needs it on the curve.
    AddLine({150, -50, 150, 50});
    Edit(EDIT_BREAK);
    Click(-50, 0);
    Click(150, 25);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"No Intersection!"});
    EXPECT_EQ(CommandMode, MODE_IDLE);
    ExpectLines({{-100, 0, 100, 0}, {150, -50, 150, 50}});
    EXPECT_TRUE(m_doc->m_undoList.IsEmpty());
}

TEST_F(EditClicksTest, PositionCutsAnArcAtTheClickedAngleKeepingColourAndLayer) {
    // The pointer is kept to tell the two halves apart later: the original arc is shortened in
    // place to 0 to 90 degrees, and a new arc takes 90 to 180.
    CArc* arc = AddArc(50, 0, M_PI, PAL_GREEN, 5);
    Edit(EDIT_POSITION);
    Click(0, 50);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    const std::vector<CArc*> arcs = Arcs();
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_NEAR(arc->GetSweepAngle(), M_PI / 2, 1e-6);
    // Which of the two comes first in the document is not assumed.
    CArc* piece = arcs[0] == arc ? arcs[1] : arcs[0];
    EXPECT_NEAR(piece->GetStartAngle(), M_PI / 2, 1e-6);
    EXPECT_NEAR(piece->GetSweepAngle(), M_PI / 2, 1e-6);
    EXPECT_EQ(piece->GetColorIndex(), PAL_GREEN);
    EXPECT_EQ(piece->GetLayer(), 5);
    m_doc->OnUndo();
    ASSERT_EQ(Arcs().size(), 1u);
    EXPECT_NEAR(Arcs()[0]->GetSweepAngle(), M_PI, 1e-12);
}

TEST_F(EditClicksTest, PositionAtALinesEndCannotBreakIt) {
    AddLine({0, 0, 100, 0});
    Edit(EDIT_POSITION);
    // A cut at the very start would leave one piece without length, so it is refused and the line
    // stays as it was.
    Click(0, 0);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"The picked entity can not be broken."});
    ExpectLines({{0, 0, 100, 0}});
    EXPECT_TRUE(m_doc->m_undoList.IsEmpty());
}

// ---- divide ----

TEST_F(EditClicksTest, ACircleDividedByRETURNWithOneLineBecomesTwoArcsMeetingAtTheCrossings) {
    AddArc(50, 0, CArc::kFullSweep, PAL_BLUE, 2);
    AddLine({-100, 10, 100, 10});
    Edit(EDIT_DIVIDE);
    Click(0, -50);
    // Beyond the circle's radius of 50, so this pick can only mean the line.
    Click(80, 10);
    EXPECT_EQ(m_doc->m_selection.GetCount(), 2);
    // With one divider picked the command still waits for a possible second one; RETURN says there
    // is none.
    m_view->OnReturnKey(VK_RETURN, 1, 0);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    const std::vector<CArc*> arcs = Arcs();
    ASSERT_EQ(arcs.size(), 2u);
    // On y = 10 the circle is at x = ±sqrt(2500 - 100), about ±48.99.
    const double x = std::sqrt(50.0 * 50.0 - 10.0 * 10.0);
    const CPosition right(x, 10, 0), left(-x, 10, 0);
    double sweeps = 0.0;
    for (CArc* arc : arcs) {
        sweeps += arc->GetSweepAngle();
        const CPosition s = arc->StartPoint(), e = arc->EndPoint();
        // Either arc may run from right to left or from left to right, so the ends are matched to
        // the crossings by whichever comes first.
        const bool rightFirst = (s - right).Length() < 1e-6;
        EXPECT_LT(((rightFirst ? s : e) - right).Length(), 1e-6);
        EXPECT_LT(((rightFirst ? e : s) - left).Length(), 1e-6);
        EXPECT_EQ(arc->GetColorIndex(), PAL_BLUE);
        EXPECT_EQ(arc->GetLayer(), 2);
    }
    // Matching ends alone would also accept two arcs on the same side of the line; sweeps adding
    // up to a full turn show that one lies above it and one below.
    EXPECT_NEAR(sweeps, 2 * M_PI, 1e-9);
    m_doc->OnUndo();
    ASSERT_EQ(Arcs().size(), 1u);
    // Compared without tolerance, since Undo must bring back the full sweep itself and not a value
    // computed from the pieces.
    EXPECT_EQ(Arcs()[0]->GetSweepAngle(), CArc::kFullSweep);
}

TEST_F(EditClicksTest, ALineDividedByTwoOthersAtOnceOnTheThirdPick) {
    AddLine({-100, 0, 100, 0});
    AddLine({-30, -50, -30, 50});
    AddLine({40, -50, 40, 50});
    Edit(EDIT_DIVIDE);
    // The first pick is the curve to divide, the later ones are the dividers. The third pick
    // completes the set, so no RETURN follows.
    Click(0, 0);
    Click(-30, 25);
    Click(40, 25);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    ExpectLines(
        {{-100, 0, -30, 0}, {-30, 0, 40, 0}, {40, 0, 100, 0}, {-30, -50, -30, 50}, {40, -50, 40, 50}});
    m_doc->OnUndo();
    ExpectLines({{-100, 0, 100, 0}, {-30, -50, -30, 50}, {40, -50, 40, 50}});
}

TEST_F(EditClicksTest, DivideRefusals) {
    struct Case {
        const char* what;
        bool circle; // the curve divided is the circle of radius 50, else the line y = 0
        Seg divider;
        double click2[2]; // on the divider
        // Null when the command is expected to end silently.
        const char* message;
    };
    // The first line runs from x = 0 to 100 at y = 10 and meets the circle only near x = 48.99;
    // the other crossing, near -48.99, is before its start. One cut cannot split a closed circle
    // in two. The second line, at y = 80, is outside the radius of 50.
    const Case cases[] = {
        {"a circle crossed once within the line",
         true,
         {0, 10, 100, 10},
         {80, 10},
         "The picked circle can not be divided."},
        {"a circle the line misses", true, {-100, 80, 100, 80}, {0, 80}, "No Intersection!"},
        // The crossing lies beyond the line's end: nothing is cut, nothing to undo.
        {"a line crossed only on its extension", false, {150, -50, 150, 50}, {150, 25}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc->DeleteContents();
        // The whole message list is compared in each case, so messages from the case before must
        // be gone.
        m_ui->Clear();
        if (c.circle)
            AddArc(50, 0, CArc::kFullSweep);
        else
            AddLine({-100, 0, 100, 0});
        AddLine(c.divider);
        Edit(EDIT_DIVIDE);
        Click(c.circle ? 0 : -50, c.circle ? -50 : 0);
        Click(c.click2[0], c.click2[1]);
        m_view->OnReturnKey(VK_RETURN, 1, 0);
        EXPECT_EQ(CommandMode, MODE_IDLE);
        const std::vector<CString> expected =
            c.message ? std::vector<CString>{c.message} : std::vector<CString>{};
        EXPECT_EQ(m_ui->MessageTexts(), expected);
        // The curve and its divider, with no piece added or lost.
        EXPECT_EQ(m_doc->m_curves.GetCount(), 2);
        EXPECT_TRUE(m_doc->m_undoList.IsEmpty());
        // Undo after a divide that changed nothing takes nothing away.
        m_doc->OnUndo();
        EXPECT_EQ(m_doc->m_curves.GetCount(), 2);
    }
}

TEST_F(EditClicksTest, RETURNWithOneDividePickDoesNothing) {
    AddLine({-100, 0, 100, 0});
    Edit(EDIT_DIVIDE);
    Click(0, 0);
    m_view->OnReturnKey(VK_RETURN, 1, 0);
    // A curve without a divider is not an error: the command stays active with its pick kept, and
    // the user can go on to choose dividers.
    EXPECT_EQ(CommandMode, MODE_EDIT);
    EXPECT_EQ(m_doc->m_selection.GetCount(), 1);
}

// ---- delete ----

TEST_F(EditClicksTest, DeleteRemovesThePickedEntityAndUndoBringsItBack) {
    AddLine({-100, 0, 100, 0}, PAL_BLUE, 4);
    Edit(EDIT_DELETE);
    Click(10, 0);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_TRUE(m_doc->m_curves.IsEmpty());
    m_doc->OnUndo();
    ExpectLines({{-100, 0, 100, 0}});
    // Read from the document's list again, to check that what Undo put back still has its colour
    // and layer.
    auto* back = static_cast<CGeoEntity*>(m_doc->m_curves.GetHead());
    EXPECT_EQ(back->GetColorIndex(), PAL_BLUE);
    EXPECT_EQ(back->GetLayer(), 4);
}

TEST_F(EditClicksTest, TheCloudStillBeingMeasuredIsNotDeleted) {
    auto* cloud = new CPntCloud();
    // Eleven points along y = 0 from x = -50 to 50, one of them at the origin, where the click
    // goes.
    for (int i = -5; i <= 5; ++i)
        cloud->AddPoint(i * 10.0, 0.0, 0.0, 1, 0);
    m_doc->AddEntityWithAttributes(cloud, PAL_RED, 0);
    // This marks the cloud as the one receiving points, which is what makes the delete refuse it;
    // it has to be set before the click.
    m_doc->m_pMeasureCloud = cloud;
    Edit(EDIT_DELETE);
    Click(0, 0);
    ASSERT_EQ(m_ui->MessageTexts().size(), 1u);
    EXPECT_EQ(m_ui->MessageTexts()[0],
              "Can not delete the receiving measured points.\nIf you want to delete the "
              "receiving points, use\nESC to abort the data acquisition.");
    // The refusal leaves the cloud in the document and records nothing to undo, but still ends the
    // command.
    EXPECT_TRUE(m_doc->Contains(cloud));
    EXPECT_TRUE(m_doc->m_undoList.IsEmpty());
    EXPECT_EQ(CommandMode, MODE_IDLE);
}

} // namespace
