// Fillets by clicks in an offscreen view: two lines meeting at a corner or crossing, a line and an
// arc touching from outside and from inside, each with the fillet's radius, centre and tangent
// points checked and the picked entities ending there; and the refusals: parallel and skew lines,
// a line out of the arc's plane, radii that do not fit (asked again, Cancel leaving everything as
// it was), and the radius offered from the document.
#include "ViewClickFixture.h"

#include "platform/Dialog.h"
#include "ui/FilletRadiusDlg.h"

#include <algorithm>

namespace {

constexpr double kTol = 1e-6;

// An arc's centre: its placement's origin.
CPosition PointFromCentre(const CArc* arc) {
    const CVector& t = arc->GetPlacement().GetTranslation();
    return CPosition(t.X(), t.Y(), t.Z());
}

void ExpectAt(const CPosition& p, double x, double y, const char* what) {
    EXPECT_NEAR(p.X(), x, kTol) << what;
    EXPECT_NEAR(p.Y(), y, kTol) << what;
    EXPECT_NEAR(p.Z(), 0.0, kTol) << what;
}

class FilletTest : public ViewClickTest {
protected:
    CLine* AddLine(double x0, double y0, double x1, double y1, double z0 = 0, double z1 = 0) {
        return Add(new CLine(CPosition(x0, y0, z0), CPosition(x1, y1, z1)));
    }
    // A click of Construct/Fillet at the world point (x, y), routed as the view routes it.
    void Click(double x, double y) {
        m_doc->m_nConstructKind = CONSTRUCT_FILLET;
        m_view->OnConstructClick(0, PixelX(x), PixelY(y));
    }
    // Answers the radius dialog with a value, noting the value it offered.
    void AnswerRadius(const char* value) {
        m_ui->AnswerDialog([this, value](CDialog& d) {
            EXPECT_EQ(d.GetTemplateId(), CFilletRadiusDlg::kTemplateId);
            m_offered.push_back(d.GetDlgItemText(CFilletRadiusDlg::IDC_RADIUS));
            d.SetDlgItemText(CFilletRadiusDlg::IDC_RADIUS, value);
            d.ClickButton(IDOK);
        });
    }
    // The arcs of the document that are not `except`.
    std::vector<CArc*> Arcs(const CArc* except = nullptr) const {
        std::vector<CArc*> v = CurvesOf<CArc>();
        v.erase(std::remove(v.begin(), v.end(), except), v.end());
        return v;
    }
    void AnswerRadiusCancel() {
        m_ui->AnswerDialog([this](CDialog& d) {
            m_offered.push_back(d.GetDlgItemText(CFilletRadiusDlg::IDC_RADIUS));
            d.ClickButton(IDCANCEL);
        });
    }

    std::vector<CString> m_offered;
};

TEST_F(FilletTest, TwoLinesGetAQuarterCircleTangentToBothAndEndThere) {
    struct Case {
        const char* what;
        double l1[4], l2[4], click1[2], click2[2];
        double centre[2], t1[2], t2[2];
        double after1[4], after2[4];
    };
    const Case cases[] = {
        {"a corner",
         {0, 0, 100, 0},
         {0, 0, 0, 100},
         {50, 0},
         {0, 50},
         {5, 5},
         {5, 0},
         {0, 5},
         {5, 0, 100, 0},
         {0, 5, 0, 100}},
        // The first keeps its start, the second its end, beyond the crossing.
        {"a crossing",
         {-100, 0, 100, 0},
         {0, -100, 0, 100},
         {-50, 0},
         {0, 50},
         {-5, 5},
         {-5, 0},
         {0, 5},
         {-100, 0, -5, 0},
         {0, 5, 0, 100}},
        // Lines that stop short of the corner are lengthened to the tangent points.
        {"a corner not reached",
         {-100, 0, -20, 0},
         {0, -100, 0, -20},
         {-50, 0},
         {0, -50},
         {-5, -5},
         {-5, 0},
         {0, -5},
         {-100, 0, -5, 0},
         {0, -100, 0, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc->DeleteContents();
        CommandMode = MODE_CONSTRUCT;
        CLine* l1 = AddLine(c.l1[0], c.l1[1], c.l1[2], c.l1[3]);
        CLine* l2 = AddLine(c.l2[0], c.l2[1], c.l2[2], c.l2[3]);
        AnswerRadius("5");
        Click(c.click1[0], c.click1[1]);
        Click(c.click2[0], c.click2[1]);
        EXPECT_EQ(CommandMode, MODE_IDLE);
        EXPECT_TRUE(m_doc->m_selection.IsEmpty());
        EXPECT_EQ(m_doc->m_dFilletRadius, 5.0);
        const std::vector<CArc*> arcs = Arcs();
        ASSERT_EQ(arcs.size(), 1u);
        const CArc* fillet = arcs[0];
        EXPECT_NEAR(fillet->GetRadius(), 5.0, kTol);
        EXPECT_NEAR(fillet->GetSweepAngle(), M_PI / 2, kTol);
        ExpectAt(PointFromCentre(fillet), c.centre[0], c.centre[1], "centre");
        const CPosition s = fillet->StartPoint(), e = fillet->EndPoint();
        const bool firstAtStart = std::fabs(s.X() - c.t1[0]) + std::fabs(s.Y() - c.t1[1]) < 1e-6;
        ExpectAt(firstAtStart ? s : e, c.t1[0], c.t1[1], "tangent point on the first");
        ExpectAt(firstAtStart ? e : s, c.t2[0], c.t2[1], "tangent point on the second");
        ExpectAt(l1->GetStartPoint(), c.after1[0], c.after1[1], "first start");
        ExpectAt(l1->GetEndPoint(), c.after1[2], c.after1[3], "first end");
        ExpectAt(l2->GetStartPoint(), c.after2[0], c.after2[1], "second start");
        ExpectAt(l2->GetEndPoint(), c.after2[2], c.after2[3], "second end");
        EXPECT_TRUE(m_doc->m_undoList.IsEmpty()); // fillets keep no undo copies
    }
    EXPECT_TRUE(m_ui->MessageTexts().empty());
}

TEST_F(FilletTest, LinesThatDoNotMeetInOnePointAreRefusedBeforeTheRadiusIsAsked) {
    struct Case {
        const char* what;
        double l2[6];
        const char* message;
    };
    const Case cases[] = {
        {"parallel", {-100, 40, 100, 40, 0, 0}, "Can not create the fillet"},
        {"skew", {0, -100, 0, 100, 10, 10}, "These two lines are not co-planar!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc->DeleteContents();
        m_ui->Clear();
        CommandMode = MODE_CONSTRUCT;
        CLine* l1 = AddLine(-100, 0, 100, 0);
        AddLine(c.l2[0], c.l2[1], c.l2[2], c.l2[3], c.l2[4], c.l2[5]);
        Click(-50, 0);
        Click(c.what[0] == 'p' ? 50 : 0, c.what[0] == 'p' ? 40 : 50);
        EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{c.message});
        EXPECT_TRUE(m_ui->Events(CUiRecorder::Dialog).empty());
        EXPECT_EQ(CommandMode, MODE_IDLE);
        EXPECT_TRUE(Arcs().empty());
        EXPECT_NEAR(l1->GetLength(), 200.0, kTol);
    }
}

TEST_F(FilletTest, ALineAndAnArcOutsideItAreJoinedByAFilletTouchingBoth) {
    CArc* arc = AddArc(50, 0, M_PI);
    CLine* line = AddLine(60, 0, 150, 0);
    CommandMode = MODE_CONSTRUCT;
    AnswerRadius("10");
    // The arc first this time; the line may only be second.
    Click(50 * std::cos(M_PI / 4), 50 * std::sin(M_PI / 4));
    Click(100, 0);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    const std::vector<CArc*> fillets = Arcs(arc);
    ASSERT_EQ(fillets.size(), 1u);
    const CArc* fillet = fillets[0];
    // Tangent to y = 0 from above and to the circle from outside: centre (sqrt(60^2 - 10^2), 10).
    const double cx = std::sqrt(3500.0);
    EXPECT_NEAR(fillet->GetRadius(), 10.0, kTol);
    ExpectAt(PointFromCentre(fillet), cx, 10, "centre");
    const CPosition ta(50 * cx / 60, 50 * 10.0 / 60, 0);
    ExpectAt(fillet->StartPoint(), ta.X(), ta.Y(), "fillet starts on the arc");
    ExpectAt(fillet->EndPoint(), cx, 0, "and ends on the line");
    // The line now starts at its tangent point; the arc keeps its clicked part, from the tangent
    // point to its old end.
    ExpectAt(line->GetStartPoint(), cx, 0, "line start");
    ExpectAt(line->GetEndPoint(), 150, 0, "line end");
    EXPECT_NEAR(arc->GetStartAngle(), std::atan2(10.0, cx), kTol);
    ExpectAt(arc->EndPoint(), -50, 0, "arc end");
}

TEST_F(FilletTest, ARadiusThatDoesNotFitIsAskedAgainAndCancelLeavesBothAsTheyWere) {
    struct Case {
        const char* what;
        double lineY;         // a horizontal line from x = -100 to 100
        const char* tooLarge; // refused with "Invalid fillet radius!"
        const char* fits;     // or null: Cancel after the refusal
        double centreY;       // of the fillet that fits
    };
    const Case cases[] = {
        // Outside the circle the gap of 30 needs a radius of more than 15.
        {"too small to bridge the gap", 80, "5", "20", 80 - 20},
        {"too small, then cancelled", 80, "5", nullptr, 0},
        // Inside, below the arc's top, a radius of more than 5 no longer fits between.
        {"too large inside the circle", 40, "20", "3", 40 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc->DeleteContents();
        m_ui->Clear();
        m_offered.clear();
        m_doc->m_dFilletRadius = 6.35;
        CommandMode = MODE_CONSTRUCT;
        CArc* arc = AddArc(50, 0, M_PI);
        CLine* line = AddLine(-100, c.lineY, 100, c.lineY);
        AnswerRadius(c.tooLarge);
        if (c.fits)
            AnswerRadius(c.fits);
        else
            AnswerRadiusCancel();
        Click(0, c.lineY);
        Click(50 * std::cos(1.2), 50 * std::sin(1.2));
        EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Invalid fillet radius!"});
        EXPECT_EQ(CommandMode, MODE_IDLE);
        ASSERT_GE(m_offered.size(), 1u);
        EXPECT_EQ(m_offered[0], "6.35");
        if (m_offered.size() > 1) {
            EXPECT_EQ(m_offered[1], c.tooLarge); // the radius just typed is offered again
        }
        const std::vector<CArc*> fillets = Arcs(arc);
        if (!c.fits) {
            EXPECT_TRUE(fillets.empty());
            EXPECT_NEAR(line->GetLength(), 200.0, kTol);
            EXPECT_NEAR(arc->GetStartAngle(), 0.0, kTol);
            EXPECT_NEAR(arc->GetSweepAngle(), M_PI, kTol);
            continue;
        }
        ASSERT_EQ(fillets.size(), 1u);
        const double r = std::atof(c.fits);
        EXPECT_NEAR(fillets[0]->GetRadius(), r, kTol);
        const CPosition centre = PointFromCentre(fillets[0]);
        EXPECT_NEAR(centre.Y(), c.centreY, kTol);
        // Tangent to the circle: from outside at 50 + r, from inside at 50 - r.
        const double distance = std::hypot(centre.X(), centre.Y());
        EXPECT_NEAR(distance, c.lineY > 50 ? 50 + r : 50 - r, kTol);
        // Both picked entities end at the fillet's ends.
        const CPosition fs = fillets[0]->StartPoint(), fe = fillets[0]->EndPoint();
        auto touches = [&](const CPosition& p) {
            return std::min((p - fs).Length(), (p - fe).Length()) < 1e-6;
        };
        EXPECT_TRUE(touches(line->GetStartPoint()) || touches(line->GetEndPoint()));
        EXPECT_TRUE(touches(arc->StartPoint()) || touches(arc->EndPoint()));
        EXPECT_EQ(m_doc->m_dFilletRadius, r);
    }
}

TEST_F(FilletTest, ALineOutOfTheArcsPlaneIsRefused) {
    AddArc(50, 0, M_PI);
    AddLine(-20, 80, 20, 80, 0, 10);
    CommandMode = MODE_CONSTRUCT;
    Click(0, 80);
    Click(0, 50);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"The line and the arc are not co-planar!"});
    EXPECT_TRUE(m_ui->Events(CUiRecorder::Dialog).empty());
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_EQ(Arcs().size(), 1u);
}

TEST_F(FilletTest, TheLastRadiusIsOfferedByTheNextFillet) {
    EXPECT_EQ(m_doc->m_dFilletRadius, 6.35); // a new millimetre document
    AddLine(0, 0, 100, 0);
    AddLine(0, 0, 0, 100);
    AddLine(200, 0, 300, 0);
    AddLine(200, 0, 200, 100);
    CommandMode = MODE_CONSTRUCT;
    AnswerRadius("7.5");
    Click(50, 0);
    Click(0, 50);
    CommandMode = MODE_CONSTRUCT;
    AnswerRadiusCancel();
    Click(250, 0);
    Click(200, 50);
    EXPECT_EQ(m_offered, (std::vector<CString>{"6.35", "7.5"}));
    EXPECT_EQ(m_doc->m_dFilletRadius, 7.5);
    EXPECT_EQ(Arcs().size(), 1u); // the cancelled one made none
}

TEST(IsLeftOfLineTest, ClockwiseOrOnTheLineCountsAsLeft) {
    const CPosition a(0, 0, 0), b(10, 0, 0);
    EXPECT_EQ(IsLeftOfLine(a, b, CPosition(5, -1, 0)), 1);
    EXPECT_EQ(IsLeftOfLine(a, b, CPosition(5, 0, 0)), 1);
    EXPECT_EQ(IsLeftOfLine(a, b, CPosition(5, 1, 0)), 0);
}

} // namespace
