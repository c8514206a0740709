// Picking in the graphics view: the type and colour filter bits, which entity a click takes (the
// first candidate in list order that passes both filters; hidden entities never, hidden layers
// still), the confirmation dialog stepping through two curves, and the missed-pick notice that a
// mouse move of more than 20 pixels takes away.
#include "ViewClickFixture.h"

#include "geometry/PntCurve.h"
#include "platform/Dialog.h"
#include "platform/VirtualKeys.h"
#include "ui/InvalidPickDlg.h"
#include "ui/ScrollPickedDlg.h"

#include <vector>

namespace {

// Runs picks at one client point of a live view and compares what the document and view hold
// afterwards. Each test fills the document through Add, calls a pick function with a type mask and
// a colour mask, then reads the selection lists, the candidate list and the notice pointer. The
// order of the Add calls matters, because it decides which of two entities under the cursor comes
// first. The confirmation setting is set before each PickOne sequence, since it decides whether a
// dialog opens inside the call.
class GraphicsViewPickTest : public ViewClickTest {
protected:
    // Copies the pointers from head to tail, so one comparison with an expected vector checks the
    // entries, their order and their number. An empty list gives an empty vector. The entities are
    // not owned by the result.
    std::vector<CObject*> Selection(const CObList& list) const {
        std::vector<CObject*> v;
        POSITION pos = list.GetHeadPosition();
        while (pos)
            v.push_back(list.GetNext(pos));
        return v;
    }
};

TEST_F(GraphicsViewPickTest, TypeAndColourBitsFollowTheTypeCodeAndPaletteIndex) {
    CLine line(CPosition(0, 0, 0), CPosition(1, 0, 0));
    CPntCurve point(CPosition(0, 0, 0));
    CArc circle;
    CArc arc(CTransf(), 1.0, 0.0, 3.0);
    // The sweep ends just short of 2 pi and the table expects the arc bit 0x8, not the circle's
    // 0x10: nearly closed is not closed.
    CArc almost(CTransf(), 1.0, 0.0, 6.283185307179585);
    struct Case {
        const CGeoEntity* e;
        unsigned bit;
    };
    // Owns the entities made by T until the test ends. The table keeps raw pointers, which stay
    // valid when the vector grows because only the unique_ptrs move.
    std::vector<std::unique_ptr<CGeoEntity>> typed;
    auto T = [&](int type) {
        typed.emplace_back(NewTypedEntity(type));
        return typed.back().get();
    };
    // The bit is no single formula of the type code: 203 to 208 sit at code - 198 (206 gives bit
    // 8, 0x100) and 301 to 308 at code - 290 (304 gives bit 14, 0x4000), but 309 has none and 311
    // takes bit 20. A mask of 0 means that no type filter can let the entity through.
    const Case types[] = {
        {T(150), 0x1},   {&point, 0x2},    {&line, 0x4},     {&arc, 0x8},       {&almost, 0x8},
        {&circle, 0x10}, {T(203), 0x20},   {T(206), 0x100},  {T(207), 0x200},   {T(208), 0x400},
        {T(301), 0x800}, {T(304), 0x4000}, {T(305), 0x8000}, {T(308), 0x40000}, {T(311), 0x100000},
        {T(110), 0},     {T(160), 0},      {T(400), 0},      {T(309), 0},
    };
    for (const Case& c : types)
        EXPECT_EQ(EntityTypeMask(c.e), c.bit) << c.e->GetType();

    struct ColourCase {
        int index; // -1: a colour outside the palette
        bool selected;
        unsigned bit;
    };
    // Selection overrides colour: YELLOW has no bit while unselected, yet gets 0x10000 once
    // selected, as RED does. A colour outside the palette shares the single bit 0x8000.
    const ColourCase colours[] = {
        {PAL_GRAY, false, 0x1},   {PAL_RED, false, 1u << PAL_RED},
        {14, false, 0x4000},      {PAL_YELLOW, false, 0},
        {-1, false, 0x8000},      {PAL_YELLOW, true, 0x10000},
        {PAL_RED, true, 0x10000},
    };
    for (const ColourCase& c : colours) {
        if (c.index < 0)
            line.SetColor(RGB(1, 2, 3));
        else
            line.SetColorIndex(c.index);
        // Set on every row, because one line serves them all and would otherwise carry the
        // previous row's state along.
        line.SetSelected(c.selected);
        EXPECT_EQ(EntityColourMask(&line), c.bit) << c.index << " " << c.selected;
    }
}

TEST_F(GraphicsViewPickTest, APickTakesTheFirstCandidateThatPassesBothFilters) {
    enum Which { None, Point, Line };
    struct Case {
        const char* what;
        unsigned types, colours;
        int lineColour;
        bool pointHidden;
        int pointLayerHidden; // the point's layer is switched off
        Which picked;
    };
    const unsigned lineBit = 0x4, redBit = 1u << PAL_RED;
    // Both entities lie under the click, so a row tells by its result which one was refused. In
    // the BLUE row the type mask drops the point and the colour mask drops the line, which leaves
    // nothing.
    const Case cases[] = {
        {"every type: the point comes first", kPickAllTypes, kPickAllColours, PAL_RED, false, false, Point},
        {"lines only skip the point", lineBit, kPickAllColours, PAL_RED, false, false, Line},
        {"a colour filter of red alone", kPickAllTypes, redBit, PAL_RED, false, false, Point},
        {"a colour filter the line has not", lineBit, 1u << PAL_BLUE, PAL_RED, false, false, None},
        {"YELLOW is never picked", lineBit, kPickAllColours, PAL_YELLOW, false, false, None},
        {"a hidden point is no candidate", kPickAllTypes, kPickAllColours, PAL_RED, true, false, Line},
        {"a point on a hidden layer still is", kPickAllTypes, kPickAllColours, PAL_RED, false, true, Point},
    };
    m_doc->m_bConfirmPick = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc->DeleteContents();
        // Added before the line so that it is the first candidate; swapping the two calls would
        // turn the Point rows into Line. It alone is on layer 1, the layer switched below.
        auto* point = Add(new CPntCurve(CPosition(0, 0, 0)), PAL_RED, 1);
        auto* line = Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)), c.lineColour);
        point->SetVisible(!c.pointHidden);
        m_doc->m_layerVisible[1] = !c.pointLayerHidden;
        const BOOL picked = m_view->PickOne(kX0, kY0, c.types, c.colours, FALSE);
        // Compares a BOOL with a bool as integers, so a successful pick has to return exactly 1.
        EXPECT_EQ(picked, c.picked != None);
        CGeoEntity* expected = c.picked == Point ? static_cast<CGeoEntity*>(point) : line;
        if (c.picked == None) {
            EXPECT_TRUE(m_doc->m_selection.IsEmpty());
        } else {
            EXPECT_EQ(Selection(m_doc->m_selection), std::vector<CObject*>{expected});
            EXPECT_TRUE(expected->IsSelected());
        }
        // The candidate list is working storage of one pick and must be empty after a hit and a
        // miss alike.
        EXPECT_TRUE(m_view->m_candidates.IsEmpty());
        EXPECT_EQ(m_view->m_pInvalidPickDlg, nullptr); // no notice was asked for
        // The last row hides the layer; this leaves it visible for the checks after the loop.
        m_doc->m_layerVisible[1] = 1;
    }
    // The filtered-out flag tells a refused hit from a miss.
    m_doc->DeleteContents();
    Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
    // Starts at a value that is neither answer, which proves that the first call writes the flag.
    // The second call must then overwrite the 1 with 0.
    int filtered = -1;
    EXPECT_FALSE(m_view->PickEntities(kX0, kY0, 0x2, kPickAllColours, &filtered));
    EXPECT_EQ(filtered, 1);
    EXPECT_FALSE(m_view->PickEntities(kX0, kY0 + 50, kPickAllTypes, kPickAllColours, &filtered));
    EXPECT_EQ(filtered, 0);
}

TEST_F(GraphicsViewPickTest, TheConfirmationStepsThroughTwoCurvesUnderTheCursor) {
    // The two lines cross at the world origin, under the click, so both become candidates.
    auto* first = Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
    auto* second = Add(new CLine(CPosition(0, -100, 0), CPosition(0, 100, 0)));
    m_doc->m_bConfirmPick = 1;
    std::vector<std::vector<bool>> states;
    auto note = [&] { states.push_back({first->IsSelected() != 0, second->IsSelected() != 0}); };
    // Registered before the pick, because the dialog opens and closes inside PickOne.
    m_ui->AnswerDialog([&](CDialog& d) {
        EXPECT_EQ(d.GetTemplateId(), CScrollPickedDlg::kTemplateId);
        note(); // opened with the first highlighted
        d.ClickButton(CScrollPickedDlg::IDC_NEXT);
        note();
        d.ClickButton(CScrollPickedDlg::IDC_NEXT); // round to the first again
        note();
        d.ClickButton(IDCANCEL);
    });
    EXPECT_FALSE(m_view->PickOne(kX0, kY0, kPickAllTypes, kPickUnselectedColours, TRUE));
    // The highlight is the entities' own selected flag and moves with each step, so just one of
    // the two is set at a time.
    EXPECT_EQ(states, (std::vector<std::vector<bool>>{{true, false}, {false, true}, {true, false}}));
    // Cancel must also take back the highlight that the dialog set, or the first line would look
    // picked without being in a list.
    EXPECT_FALSE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_TRUE(m_view->m_candidates.IsEmpty());
    EXPECT_EQ(m_view->m_pInvalidPickDlg, nullptr); // a cancel is no miss

    // Accepting the second keeps it, here in the transform's second selection.
    m_ui->AnswerDialog([&](CDialog& d) {
        d.ClickButton(CScrollPickedDlg::IDC_NEXT);
        d.ClickButton(IDOK);
    });
    EXPECT_TRUE(m_view->PickOneForTransform(kX0, kY0, kPickAllTypes, kPickAllColours, TRUE));
    EXPECT_EQ(Selection(m_doc->m_selection2), std::vector<CObject*>{second});
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());

    // Without confirmation the first is taken at once.
    m_doc->ClearSelection2();
    m_doc->m_bConfirmPick = 0;
    // Drops the events of the two dialogs above, so that the check for no dialog covers the next
    // pick alone.
    m_ui->Clear();
    EXPECT_TRUE(m_view->PickOne(kX0, kY0, kPickAllTypes, kPickAllColours, TRUE));
    EXPECT_EQ(Selection(m_doc->m_selection), std::vector<CObject*>{first});
    EXPECT_TRUE(m_ui->Events(CUiRecorder::Dialog).empty());
    EXPECT_EQ(m_ui->UnscriptedCount(), 0);
}

TEST_F(GraphicsViewPickTest, AMissShowsTheNoticeUntilTheMouseMovesMoreThan20Pixels) {
    auto* line = Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
    m_doc->m_bConfirmPick = 0;
    ASSERT_TRUE(m_view->PickOne(kX0, kY0, kPickAllTypes, kPickUnselectedColours, TRUE));
    // The entity already picked is refused by the filter without the selected bit: a notice.
    EXPECT_FALSE(m_view->PickOne(kX0, kY0, kPickAllTypes, kPickUnselectedColours, TRUE));
    // A refused pick leaves the earlier selection as it was.
    EXPECT_EQ(Selection(m_doc->m_selection), std::vector<CObject*>{line});
    // Kept to recognise the replacement later; after the second miss the pointer is compared but
    // no longer dereferenced.
    CInvalidPickDlg* notice = m_view->m_pInvalidPickDlg;
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->pos(), m_view->ClientToScreen(QPoint(kX0 - 100, kY0 - 50)));
    // The view remembers the click itself, not the notice's corner, and the mouse distance is
    // measured from there.
    EXPECT_EQ(m_view->m_noticeX, kX0);
    EXPECT_EQ(m_view->m_noticeY, kY0);

    // A miss of the transform's pick replaces it, placed straight above the click.
    EXPECT_FALSE(m_view->PickOneForTransform(kX0 + 30, kY0 + 40, kPickAllTypes, kPickAllColours, TRUE));
    ASSERT_NE(m_view->m_pInvalidPickDlg, nullptr);
    EXPECT_NE(m_view->m_pInvalidPickDlg, notice);
    // The offset is 50 pixels up and none sideways: kY0 + 40 - 50 = kY0 - 10. PickOne's notice
    // above also went 100 pixels to the left.
    EXPECT_EQ(m_view->m_pInvalidPickDlg->pos(), m_view->ClientToScreen(QPoint(kX0 + 30, kY0 - 10)));

    struct Move {
        int dx, dy;
        bool stays;
    };
    // The limit holds for each axis on its own: (-20, 20) is about 28 pixels away and the notice
    // stays, while 21 in y alone removes it. The removing move comes last, as no move brings the
    // notice back.
    const Move moves[] = {{20, 0, true}, {-20, 20, true}, {0, -20, true}, {0, 21, false}};
    for (const Move& m : moves) {
        m_view->OnMouseMove(0, kX0 + 30 + m.dx, kY0 + 40 + m.dy);
        EXPECT_EQ(m_view->m_pInvalidPickDlg != nullptr, m.stays) << m.dx << " " << m.dy;
    }
    // While a view sub-mode runs the notice is left alone.
    EXPECT_FALSE(m_view->PickOne(kX0 + 30, kY0 + 40, kPickAllTypes, kPickAllColours, TRUE));
    m_view->m_nSubMode = 1;
    // This is 170 and 160 pixels from the click, far past the limit, so only the sub-mode can keep
    // the notice open.
    m_view->OnMouseMove(0, kX0 + 200, kY0 + 200);
    EXPECT_NE(m_view->m_pInvalidPickDlg, nullptr);
}

} // namespace
