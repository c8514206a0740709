// The dialogs that picks and constructions open midway: the override of a recognised feature, the
// scroll through the candidates of one pick, the notice of a missed pick, the plane questions of the
// constructions on a point cloud, and the rotation angle and translation vector of the transforms.
#include "AppFixture.h"

#include "foundation/PntCloud.h"
#include "geometry/PntCurve.h"
#include "ui/CreateLineDlg.h"
#include "ui/InvalidPickDlg.h"
#include "ui/OverrideFeatureDlg.h"
#include "ui/PointCloudPlaneDlg.h"
#include "ui/RotationAngleDlg.h"
#include "ui/ScrollPickedDlg.h"
#include "ui/TranslationDlg.h"

#include <QLabel>

#include <functional>
#include <memory>

namespace {

// Each test sets a dialog's public members, queues the user's answer with m_ui and then calls
// DoModal, which runs the queued answer while the dialog is open. The answer must therefore be
// queued first, and its lambda may capture locals by reference. The return code, the members and
// the recorded messages are checked afterwards.
class PickDlgTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        m_doc = GetActiveDoc();
        // A fatal assertion in SetUp keeps googletest from running the test body, so the tests use
        // m_doc without a check of their own.
        ASSERT_NE(m_doc, nullptr);
    }
    // A cloud of three points at the height z, owned by the document.
    CPntCloud* Cloud(double z) {
        // The points (0,0,z), (1,0,z) and (0,2,z) are not on one line, so they fix exactly one
        // plane, the one at the height z.
        auto* cloud = new CPntCloud;
        cloud->AddPoint(0, 0, z, 1, 0);
        cloud->AddPoint(1, 0, z, 1, 0);
        cloud->AddPoint(0, 2, z, 1, 0);
        m_doc->AddEntity(cloud);
        return cloud;
    }

    CTobrinDoc* m_doc = nullptr;
};

TEST_F(PickDlgTest, OverrideOffersTheFirstAllowedKind) {
    struct Case {
        const char* what;
        // Indexed as line, arc, circle, ellipse, spline, the same numbers as m_nChoice. The
        // document's m_allowOverride has a different order, with point first and circle before
        // arc, so the two arrays can't be copied index by index.
        int allow[5];
        int offered;
        int click; // a radio button clicked, 0 for none
        int chosen;
    };
    // With arc and ellipse allowed, index 1 is offered as the lowest allowed one, and the click on
    // ellipse gives 3. With nothing allowed the offer falls back to 4, spline; the line button is
    // disabled, so the click on it changes nothing and OK returns 4.
    const Case cases[] = {
        {"spline only", {0, 0, 0, 0, 1}, 4, 0, 4},
        {"arc and ellipse", {0, 1, 0, 1, 0}, 1, COverrideFeatureDlg::IDC_ELLIPSE, 3},
        {"everything", {1, 1, 1, 1, 1}, 0, COverrideFeatureDlg::IDC_CIRCLE, 2},
        {"nothing", {0, 0, 0, 0, 0}, 4, COverrideFeatureDlg::IDC_LINE, 4},
    };
    // The ids are consecutive in the order of m_allow, so one index serves both arrays and 1017 to
    // 1021 can be passed as a radio group.
    const int ids[5] = {1017, 1018, 1019, 1020, 1021};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COverrideFeatureDlg dlg;
        // The flags must be in place before DoModal, because the answer already finds the buttons
        // enabled or disabled by them.
        std::copy(std::begin(c.allow), std::end(c.allow), dlg.m_allow);
        m_ui->AnswerDialog([&](CDialog& d) {
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(d.GetDlgItem(ids[i])->isEnabled(), c.allow[i] != 0) << i;
            EXPECT_EQ(d.GetCheckedRadioButton(1017, 1021), ids[c.offered]);
            if (c.click)
                d.ClickButton(c.click);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nChoice, c.chosen);
    }
}

TEST_F(PickDlgTest, ScrollPickedStepsRoundTheCandidatesAndReplacesTheLastSelected) {
    CPntCurve* points[3];
    CObList candidates;
    for (int i = 0; i < 3; ++i) {
        points[i] = new CPntCurve(CPosition(i, 0, 0));
        m_doc->AddEntity(points[i]);
        candidates.AddTail(points[i]);
    }
    // Selected before the pick and so at the head of the list. Scrolling may exchange only the
    // tail, and this entity must keep its place and its flag.
    auto* earlier = new CPntCurve(CPosition(9, 9, 9));
    m_doc->AddEntity(earlier);
    earlier->SetSelected(TRUE);
    points[0]->SetSelected(TRUE);
    m_doc->m_selection.AddTail(earlier);
    m_doc->m_selection.AddTail(points[0]);

    // Copies the selection in list order, so the comparisons also catch an entity that is replaced
    // at the wrong position.
    auto selected = [&] {
        std::vector<CObject*> s;
        POSITION pos = m_doc->m_selection.GetHeadPosition();
        while (pos)
            s.push_back(m_doc->m_selection.GetNext(pos));
        return s;
    };
    CScrollPickedDlg dlg;
    dlg.m_pCandidates = &candidates;
    dlg.m_pSelection = &m_doc->m_selection;
    m_ui->AnswerDialog([&](CDialog& d) {
        d.ClickButton(CScrollPickedDlg::IDC_PREV); // from the first round to the third
        EXPECT_EQ(selected(), (std::vector<CObject*>{earlier, points[2]}));
        EXPECT_TRUE(points[2]->IsSelected());
        EXPECT_FALSE(points[0]->IsSelected());
        d.ClickButton(CScrollPickedDlg::IDC_NEXT); // from the third round to the first
        EXPECT_EQ(selected(), (std::vector<CObject*>{earlier, points[0]}));
        // Ends on points[1]. The check after the dialog without candidates relies on this
        // selection.
        d.ClickButton(CScrollPickedDlg::IDC_NEXT);
        EXPECT_EQ(selected(), (std::vector<CObject*>{earlier, points[1]}));
        EXPECT_TRUE(points[1]->IsSelected());
        EXPECT_FALSE(points[0]->IsSelected());
        EXPECT_FALSE(points[2]->IsSelected());
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(earlier->IsSelected());

    // No candidates: Prev and Next do nothing.
    CObList none;
    CScrollPickedDlg empty;
    empty.m_pCandidates = &none;
    empty.m_pSelection = &m_doc->m_selection;
    m_ui->AnswerDialog([](CDialog& d) {
        d.ClickButton(CScrollPickedDlg::IDC_NEXT);
        d.ClickButton(CScrollPickedDlg::IDC_PREV);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
    EXPECT_EQ(selected(), (std::vector<CObject*>{earlier, points[1]}));
    candidates.RemoveAll();
}

// The two plane questions of a construction on a point cloud: the projection plane decides through a
// message box, else the user chooses in the dialog.
TEST_F(PickDlgTest, ConstructionsOnACloudAskWhereToBuild) {
    // None leaves the projection plane unset, Under puts the cloud on it at height 0, and Beside
    // puts the cloud 0.5 above it.
    enum Plane { None, Under, Beside };
    struct Case {
        const char* what;
        bool line; // CCreateLineDlg, else CPointCloudPlaneDlg
        Plane plane;
        // 0 means that no message box is expected, so no answer is queued for one.
        int boxAnswer;
        int result;
        // 0 builds on the projection plane; 1 builds the 3D line or uses the cloud's best plane.
        // It is 0 in the cancelled cases too, so only the result tells those apart from an
        // accepted 0.
        int choice;
        const char* message; // null: the dialog shows itself
    };
    const char* const kNoPlaneLine = "The projection plane is not set.  A 3D line will be created.";
    const char* const kOnPlaneLine = "The point cloud resides on the projection plane.  A 2D line will be "
                                     "created on the projection plane.";
    const char* const kNoPlaneFeature = "The projection plane is not set.  A 2D feature will be created on "
                                        "the best plane of the point cloud.";
    const char* const kOnPlaneFeature = "The point cloud resides on the projection plane.  A 2D feature will "
                                        "be created on the projection plane.";
    const Case cases[] = {
        {"line, no plane, OK", true, None, IDOK, IDOK, 1, kNoPlaneLine},
        {"line, no plane, Cancel", true, None, IDCANCEL, IDCANCEL, 0, kNoPlaneLine},
        {"line, cloud on the plane, OK", true, Under, IDOK, IDOK, 0, kOnPlaneLine},
        {"line, cloud on the plane, Cancel", true, Under, IDCANCEL, IDCANCEL, 0, kOnPlaneLine},
        {"line, cloud off the plane", true, Beside, 0, IDOK, 1, nullptr},
        {"feature, no plane, OK", false, None, IDOK, IDOK, 1, kNoPlaneFeature},
        {"feature, cloud on the plane, OK", false, Under, IDOK, IDOK, 0, kOnPlaneFeature},
        {"feature, cloud on the plane, Cancel", false, Under, IDCANCEL, IDCANCEL, 0, kOnPlaneFeature},
        {"feature, cloud off the plane", false, Beside, 0, IDOK, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui->Clear();
        m_doc->m_bPlaneSet = c.plane != None;
        // The default transform has its plane at z = 0, which is what makes the heights 0.0 and
        // 0.5 below mean on and off the plane.
        m_doc->m_projectionPlane = CTransf();
        CPntCloud* cloud = Cloud(c.plane == Beside ? 0.5 : 0.0);
        std::unique_ptr<CDialog> dlg;
        if (c.line) {
            auto* d = new CCreateLineDlg;
            d->m_pCloud = cloud;
            dlg.reset(d);
        } else {
            auto* d = new CPointCloudPlaneDlg;
            d->m_pCloud = cloud;
            dlg.reset(d);
        }
        if (c.boxAnswer)
            m_ui->AnswerMessageBox(c.boxAnswer);
        const int first = c.line ? CCreateLineDlg::IDC_2D_LINE : CPointCloudPlaneDlg::IDC_PROJECTION_PLANE;
        const int second = c.line ? CCreateLineDlg::IDC_3D_LINE : CPointCloudPlaneDlg::IDC_BEST_PLANE;
        bool shown = false;
        // Queued for the message box cases as well: if the dialog opened there by mistake, shown
        // would become true and the check below would fail.
        m_ui->AnswerDialog([&](CDialog& d) {
            shown = true;
            // The projection plane is preselected; the answer then takes the second button, hence
            // choice 1 in both Beside cases.
            EXPECT_EQ(d.GetCheckedRadioButton(first, second), first);
            d.ClickButton(second);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg->DoModal(), c.result);
        const int choice = c.line ? static_cast<CCreateLineDlg&>(*dlg).m_nChoice
                                  : static_cast<CPointCloudPlaneDlg&>(*dlg).m_nChoice;
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(shown, c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{c.message});
            // The mask strips the icon and default button bits, so only the set of buttons is
            // compared.
            EXPECT_EQ(m_ui->Events(CUiRecorder::MessageBox)[0].nType & MB_TYPEMASK, MB_OKCANCEL);
        } else {
            EXPECT_TRUE(m_ui->MessageTexts().empty());
        }
        m_ui->Clear();
    }
}

TEST_F(PickDlgTest, AngleAndTranslationTakeRealsAndRefuseOtherText) {
    CRotationAngleDlg angle;
    angle.m_dAngle = 30;
    m_ui->AnswerDialog([](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CRotationAngleDlg::IDC_ANGLE), "30");
        d.SetDlgItemText(CRotationAngleDlg::IDC_ANGLE, "ninety");
        d.ClickButton(IDOK);
        // The refused OK must leave the dialog open, so that the same answer can correct the text
        // and press OK again.
        EXPECT_FALSE(d.IsEnded());
        d.SetDlgItemText(CRotationAngleDlg::IDC_ANGLE, "-45.5");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(angle.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(angle.m_dAngle, -45.5);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Please enter a number."});

    m_ui->Clear();
    CTranslationDlg move;
    m_ui->AnswerDialog([](CDialog& d) {
        d.SetDlgItemText(CTranslationDlg::IDC_DX, "1.5");
        // Well formed, but beyond the largest double of about 1.8e308, so it must be refused just
        // like text that is no number.
        d.SetDlgItemText(CTranslationDlg::IDC_DY, "1e400");
        d.SetDlgItemText(CTranslationDlg::IDC_DZ, "-2");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.SetDlgItemText(CTranslationDlg::IDC_DY, "0.25");
        d.ClickButton(IDOK);
    });
    // Only DY is typed again; 1.5 and -2 must survive the refused OK.
    EXPECT_EQ(move.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(move.m_dx, 1.5);
    EXPECT_DOUBLE_EQ(move.m_dy, 0.25);
    EXPECT_DOUBLE_EQ(move.m_dz, -2.0);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Please enter a number."});

    // Cancel leaves the members.
    CTranslationDlg cancelled;
    m_ui->AnswerDialog([](CDialog& d) {
        d.SetDlgItemText(CTranslationDlg::IDC_DX, "7");
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_dx, 0.0);
}

TEST_F(PickDlgTest, TheInvalidPickNoticeIsAModelessWindowWithoutCaptionOrButtons) {
    // A modeless dialog has no DoModal and needs no queued answer: Create returns with the window
    // open, and the test looks at it directly and closes it with DestroyWindow.
    auto* notice = new CInvalidPickDlg;
    ASSERT_TRUE(notice->Create(CInvalidPickDlg::kTemplateId));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(notice->GetDlgItem(IDOK), nullptr);
    const auto labels = notice->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "You are picking an invalid entity");
    // The notice must not appear as a recorded dialog or message box, since either would stop the
    // user in the middle of picking.
    EXPECT_TRUE(m_ui->Events().empty());
    notice->DestroyWindow();
    DeliverPosted();
}

} // namespace
