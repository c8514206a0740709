// The clicks that act on picked entities, in an offscreen top view (scale 1, the world origin at the
// client centre): Entity/Attributes with the new colour and layer seen in the view's picture, the
// Dimension commands' pick filters and the information dialog each kind opens, and the intersect
// command's points and its refusals.
#include "ViewClickFixture.h"

#include "algorithms/SplineFit.h"
#include "foundation/PntCloud.h"
#include "geometry/Ellipse.h"
#include "geometry/NurbsCurve.h"
#include "geometry/PntCurve.h"
#include "ui/EntityAttribDlg.h"
#include "ui/InfoControlIds.h"

#include <QComboBox>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Lets one test run several scenes in turn: Begin resets the shared document, view and recorder,
// the test adds entities and clicks, and Points and PixelAt read the result back from the document
// and the drawn picture.
class EntityClicksTest : public ViewClickTest {
public:
    // An empty document and a fresh command of the mode.
    void Begin(int mode) {
        m_doc->DeleteContents();
        // A notice left from an earlier miss would let a later check for a non-null
        // m_pInvalidPickDlg pass without a miss.
        m_view->DestroyInvalidPickNotice();
        // The tests count recorded events from zero for each scene, so whatever the previous one
        // recorded has to go first.
        m_ui->Clear();
        CommandMode = mode;
    }
    // Positions come in the order CurvesOf yields them, and the intersection test compares them
    // with its expected points index by index.
    std::vector<CPosition> Points() const {
        std::vector<CPosition> v;
        for (const CPntCurve* p : CurvesOf<CPntCurve>())
            v.push_back(p->GetPosition());
        return v;
    }
    // The colour of the picture's pixel at the world point (x, y).
    COLORREF PixelAt(double x, double y) {
        // Draws again on each call, so a colour or layer flag changed just before shows in the
        // pixel read, with no repaint asked for by the test.
        m_view->DrawOffscreen();
        const QImage& img = *m_view->m_device.GetOffscreenContext()->Image();
        // World y runs up and image rows run down, hence the minus: (-120, 100) reads column kX0 -
        // 120, row kY0 - 100. The point must lie inside the picture.
        const QRgb c =
            img.pixel(kX0 + static_cast<int>(std::lround(x)), kY0 - static_cast<int>(std::lround(y)));
        // QRgb keeps red in the high colour byte and COLORREF keeps it in the low one, so the raw
        // values would compare with red and blue swapped. The alpha is dropped here too.
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
};

double Number(CDialog& d, int nID) {
    // atof skips leading blanks and stops at the first character that is no part of a number. Text
    // without a number gives 0, so an expected value of 0 could not tell an empty label from a
    // right one.
    return std::atof(d.GetDlgItemText(nID).c_str());
}

// ---- attributes ----

TEST_F(EntityClicksTest, AttributesRecolourAndMoveTheLineToALayerThatCanBeHidden) {
    Begin(MODE_ATTRIBUTES);
    CLine* line = Add(new CLine(CPosition(-200, 100, 0), CPosition(-50, 100, 0)), PAL_RED, 0);
    ASSERT_EQ(PixelAt(-120, 100), EntityPalette[PAL_RED]);
    // Starts at a value that is no palette index, so the check against PAL_RED fails if the
    // handler never ran.
    int shownColour = -1;
    CString shownLayer;
    // The answer is queued before the click, because the dialog runs inside Click and the handler
    // must be there when it opens.
    m_ui->AnswerDialog([&](CDialog& d) {
        QComboBox* colours = qobject_cast<QComboBox*>(d.GetDlgItem(CEntityAttribDlg::IDC_COLOR));
        ASSERT_NE(colours, nullptr);
        shownColour = colours->currentIndex();
        shownLayer = d.GetDlgItemText(CEntityAttribDlg::IDC_LAYER);
        // The list's rows are used as palette indices: row PAL_BLUE chosen here is expected back
        // as the line's colour index.
        colours->setCurrentIndex(PAL_BLUE);
        d.SetDlgItemText(CEntityAttribDlg::IDC_LAYER, "3");
        d.ClickButton(IDOK);
    });
    // Adding the line may already have marked the document, so the flag is cleared here;
    // IsModified below then speaks for the dialog's change alone.
    m_doc->SetModifiedFlag(FALSE);
    Click(-120, 100);
    ASSERT_EQ(m_ui->Events(CUiRecorder::Dialog).size(), 1u);
    EXPECT_EQ(m_ui->Events(CUiRecorder::Dialog)[0].nType, CEntityAttribDlg::kTemplateId);
    EXPECT_EQ(shownColour, PAL_RED);
    EXPECT_EQ(shownLayer, "0");
    EXPECT_EQ(line->GetColorIndex(), PAL_BLUE);
    EXPECT_EQ(line->GetLayer(), 3);
    EXPECT_FALSE(line->IsSelected());
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_EQ(GetMainFrame()->GetStatusText(), CString("Ready"));
    EXPECT_EQ(PixelAt(-120, 100), EntityPalette[PAL_BLUE]);

    // Hiding layer 3 turns the pixel black, which shows that the view draws the line by its new
    // layer and not by the layer 0 it was added with.
    m_doc->m_layerVisible[3] = 0;
    EXPECT_EQ(PixelAt(-120, 100), RGB(0, 0, 0));
    m_doc->m_layerVisible[3] = 1;
    EXPECT_EQ(PixelAt(-120, 100), EntityPalette[PAL_BLUE]);
}

TEST_F(EntityClicksTest, AttributesCancelAMissAndAColourTheListLacks) {
    Begin(MODE_ATTRIBUTES);
    CLine* line = Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)), PAL_GREEN, 4);

    // A miss: the notice, no dialog, the command waits.
    Click(0, 80);
    EXPECT_NE(m_view->m_pInvalidPickDlg, nullptr);
    EXPECT_TRUE(m_ui->Events(CUiRecorder::Dialog).empty());
    EXPECT_EQ(CommandMode, MODE_ATTRIBUTES);

    // Cancel: nothing changes, the pick is dropped and the command waits for the next.
    m_ui->AnswerDialogCancel();
    Click(50, 0);
    EXPECT_EQ(line->GetColorIndex(), PAL_GREEN);
    EXPECT_EQ(line->GetLayer(), 4);
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_FALSE(line->IsSelected());
    EXPECT_EQ(CommandMode, MODE_ATTRIBUTES);

    // A colour outside the palette shows no choice in the list; OK with only a new layer keeps it.
    const COLORREF own = RGB(1, 2, 3);
    // The cancelled dialog left the command waiting, so the next click needs no new Begin; the
    // line is still on layer 4.
    line->SetColor(own);
    m_ui->AnswerDialog([](CDialog& d) {
        QComboBox* colours = qobject_cast<QComboBox*>(d.GetDlgItem(CEntityAttribDlg::IDC_COLOR));
        // -1 is the combo box's index for no choice. OK must not write it back as a colour, which
        // the check for the unchanged own colour covers.
        EXPECT_EQ(colours->currentIndex(), -1);
        d.SetDlgItemText(CEntityAttribDlg::IDC_LAYER, "7");
        d.ClickButton(IDOK);
    });
    Click(50, 0);
    EXPECT_EQ(line->GetColor(), own);
    EXPECT_EQ(line->GetLayer(), 7);
    EXPECT_EQ(CommandMode, MODE_IDLE);
}

// ---- dimension ----

TEST_F(EntityClicksTest, EachDimensionKindPicksItsEntityAndShowsItsDialog) {
    auto scene = [](EntityClicksTest& t) {
        t.Add(new CPntCurve(CPosition(-200, 150, 4)));
        t.Add(new CLine(CPosition(-250, -150, 0), CPosition(-130, -150, 0)));
        // A quarter arc about (100, 100) and a full circle about (100, -150), both of radius 40.
        t.Add(new CArc(CTransf::Translation(CVector(100, 100, 0)), 40.0, 0.0, kPi / 2));
        t.Add(new CArc(CTransf::Translation(CVector(100, -150, 0)), 40.0, 0.0, CArc::kFullSweep));
        t.Add(
            new CEllipse(CTransf::Translation(CVector(-50, 0, 0)), 60.0, 30.0, 0.0, CEllipse::kFullSweep, 1));
        // The samples follow y = 200 + 0.05 i² from (250, 200) to (269, 218.05). The spline case
        // clicks on the first of them and expects its x, 250, as the start shown.
        CPntCloud points(20, 0, 0);
        for (int i = 0; i < 20; ++i)
            points.AddPoint(250 + i, 200 + 0.05 * i * i, 0, 1, 0);
        int status = -1;
        CNurbsCurve* spline = fit_nurbs_curve(&points, 3, 5, 0, nullptr, &status);
        ASSERT_EQ(status, 0);
        t.Add(spline);
    };
    // Every case rebuilds the whole scene and clicks on one entity's outline. The circle is hit at
    // 100 + 40 = 140, the arc at its upper end, y = 100 + 40, and the ellipse at -50 + 60 = 10.
    // The line's 120 is -130 - (-250).
    struct Case {
        const char* what;
        int kind;
        double x, y; // the click
        UINT dialog; // the template expected
        int nID;     // a value the dialog shows of the entity picked
        double value;
    };
    const Case cases[] = {
        {"point", DIMENSION_POINT, -200, 150, 20038, IDC_INFO_START_Z, 4.0},
        {"line", DIMENSION_LINE, -190, -150, 20042, IDC_INFO_LENGTH, 120.0},
        {"circle", DIMENSION_CIRCLE, 140, -150, 20051, IDC_INFO_AXIS_Y, -150.0},
        {"arc", DIMENSION_ARC, 100, 140, 20044, IDC_INFO_AXIS_Y, 100.0},
        {"ellipse", DIMENSION_ELLIPSE, 10, 0, 20052, IDC_INFO_RADIUS, 60.0},
        {"spline", DIMENSION_SPLINE, 250, 200, 20053, IDC_INFO_START_X, 250.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(MODE_DIMENSION);
        scene(*this);
        m_doc->m_nDimensionKind = c.kind;
        double shown = -1e9;
        m_ui->AnswerDialog([&](CDialog& d) {
            shown = Number(d, c.nID);
            d.ClickButton(IDOK);
        });
        Click(c.x, c.y);
        const auto dialogs = m_ui->Events(CUiRecorder::Dialog);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].nType, c.dialog);
        // The value has been through the label's text, so it is compared with a tolerance and not
        // exactly.
        EXPECT_NEAR(shown, c.value, 1e-4);
        EXPECT_EQ(CommandMode, MODE_IDLE);
    }
}

TEST_F(EntityClicksTest, DimensionOfACircleRefusesAnArcAndTakesAFullCircle) {
    Begin(MODE_DIMENSION);
    m_doc->m_nDimensionKind = DIMENSION_CIRCLE;
    // The half circle's top is at (-100, 40), exactly where the first click goes, so the refusal
    // comes from the pick filter and not from a miss.
    Add(new CArc(CTransf::Translation(CVector(-100, 0, 0)), 40.0, 0.0, kPi));
    Add(new CArc(CTransf::Translation(CVector(100, 0, 0)), 40.0, 0.0, CArc::kFullSweep), PAL_BLUE);
    // One answer serves both clicks: the refused one opens no dialog and leaves it queued for the
    // full circle.
    m_ui->AnswerDialogOk();
    Click(-100, 40);
    EXPECT_NE(m_view->m_pInvalidPickDlg, nullptr);
    EXPECT_TRUE(m_ui->Events(CUiRecorder::Dialog).empty());
    EXPECT_EQ(CommandMode, MODE_DIMENSION);
    Click(140, 0);
    ASSERT_EQ(m_ui->Events(CUiRecorder::Dialog).size(), 1u);
    EXPECT_EQ(m_ui->Events(CUiRecorder::Dialog)[0].nType, 20051u);
    EXPECT_EQ(CommandMode, MODE_IDLE);

    // A kind of no Dimension command ends the command on its first click, with nothing shown.
    Begin(MODE_DIMENSION);
    // The point added next lies right under the click, so the command ends because of the kind and
    // not for want of an entity.
    m_doc->m_nDimensionKind = 9;
    Add(new CPntCurve(CPosition(0, 0, 0)));
    Click(0, 0);
    EXPECT_TRUE(m_ui->Events().empty());
    EXPECT_EQ(CommandMode, MODE_IDLE);
}

// ---- intersection ----

TEST_F(EntityClicksTest, IntersectionAddsAPointAtEveryCrossingOrRefuses) {
    // Each case sets either status or message and leaves the other null; the checks below branch
    // on message. Both clicks keep away from the crossings, where either entity could be picked.
    struct Case {
        const char* what;
        std::function<void(EntityClicksTest&)> scene;
        double click1[2], click2[2];
        std::vector<CPosition> made;
        const char* status;  // the status text when points are made
        const char* message; // the message box otherwise
    };
    const Case cases[] = {
        {"two crossing lines",
         [](EntityClicksTest& t) {
             t.Add(new CLine(CPosition(-100, 20, 0), CPosition(100, 20, 0)));
             t.Add(new CLine(CPosition(30, -100, 0), CPosition(30, 100, 0)));
         },
         {-50, 20},
         {30, -50},
         {{30, 20, 0}},
         "Found 1 intersection(s)",
         nullptr},
        {"lines meeting on their extensions",
         [](EntityClicksTest& t) {
             // The first line ends at x = -50 on y = 0 and the second starts at y = 50 on x = 50.
             // Neither reaches (50, 0), so the point is found only if both are taken as unbounded.
             t.Add(new CLine(CPosition(-100, 0, 0), CPosition(-50, 0, 0)));
             t.Add(new CLine(CPosition(50, 50, 0), CPosition(50, 150, 0)));
         },
         {-70, 0},
         {50, 100},
         {{50, 0, 0}},
         "Found 1 intersection(s)",
         nullptr},
        {"a line through a circle",
         [](EntityClicksTest& t) {
             // The line cuts the circle of radius 100 at x = 100 and x = -100. The expected points
             // list the positive one first, and that order is checked.
             t.Add(new CLine(CPosition(-200, 0, 0), CPosition(200, 0, 0)));
             t.Add(new CArc(CTransf(), 100.0, 0.0, CArc::kFullSweep));
         },
         {-150, 0},
         {0, 100},
         {{100, 0, 0}, {-100, 0, 0}},
         "Found 2 intersection(s)",
         nullptr},
        {"parallel lines",
         [](EntityClicksTest& t) {
             t.Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
             t.Add(new CLine(CPosition(-100, 50, 0), CPosition(100, 50, 0)));
         },
         {0, 0},
         {0, 50},
         {},
         nullptr,
         "No Intersection!"},
        {"a line and a point cloud",
         [](EntityClicksTest& t) {
             t.Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
             // The cloud can be picked as the second entity but yields no crossing, and it ends in
             // the same message as parallel lines. Points counts CPntCurve entities, so the
             // cloud's own points do not show up in made.
             auto* cloud = new CPntCloud;
             cloud->AddPoint(0, 80, 0, 1, 0);
             cloud->AddPoint(20, 80, 0, 1, 0);
             t.Add(cloud);
         },
         {50, 0},
         {0, 80},
         {},
         nullptr,
         "No Intersection!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(MODE_INTERSECT);
        c.scene(*this);
        // A known text lets the refusals show that they leave the status line alone.
        GetMainFrame()->SetStatusText("before");
        Click(c.click1[0], c.click1[1]);
        EXPECT_EQ(CommandMode, MODE_INTERSECT);
        // The first click only holds its entity in the selection; the command needs the second
        // before it computes anything.
        EXPECT_EQ(m_doc->m_selection.GetCount(), 1);
        Click(c.click2[0], c.click2[1]);
        const std::vector<CPosition> made = Points();
        // The sizes must agree before the loop, which indexes both lists by made's length.
        ASSERT_EQ(made.size(), c.made.size());
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_LT((made[i] - c.made[i]).Length(), 1e-6) << i;
        if (c.message) {
            EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{c.message});
            EXPECT_EQ(GetMainFrame()->GetStatusText(), CString("before"));
        } else {
            EXPECT_TRUE(m_ui->MessageTexts().empty());
            EXPECT_EQ(GetMainFrame()->GetStatusText(), CString(c.status));
        }
        // Found or refused, the command ends the same way, with both picks dropped and the mode
        // idle. Only a miss, below, keeps it waiting.
        EXPECT_TRUE(m_doc->m_selection.IsEmpty());
        EXPECT_EQ(CommandMode, MODE_IDLE);
    }

    // A miss shows the notice and picks nothing.
    Begin(MODE_INTERSECT);
    Add(new CLine(CPosition(-100, 0, 0), CPosition(100, 0, 0)));
    Click(0, 90);
    EXPECT_NE(m_view->m_pInvalidPickDlg, nullptr);
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    EXPECT_EQ(CommandMode, MODE_INTERSECT);
}

} // namespace
