// The read-only dialogs of the Dimension menu: the values each shows for a picked point, line,
// circle, arc, ellipse or spline, with seven significant digits, and that OK changes nothing.
#include "AppFixture.h"

#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "ui/ArcInfoDlg.h"
#include "ui/CircleInfoDlg.h"
#include "ui/EllipseInfoDlg.h"
#include "ui/InfoControlIds.h"
#include "ui/LineInfoDlg.h"
#include "ui/PointInfoDlg.h"
#include "ui/SplineInfoDlg.h"

#include <cmath>
#include <map>

namespace {

class EntityInfoDlgTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
    }
    // Runs the dialog, reads every static control of the ids and closes it with OK.
    std::map<int, CString> Shown(CDialog& dlg, std::vector<int> ids) {
        std::map<int, CString> texts;
        m_ui->AnswerDialog([&](CDialog& d) {
            for (int id : ids)
                texts[id] = d.GetDlgItemText(id);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return texts;
    }
    static CTransf At(double x, double y, double z) {
        CTransf t;
        t.GetTranslation() = CVector(x, y, z);
        return t;
    }
};

TEST_F(EntityInfoDlgTest, PointAndLine) {
    CPointInfoDlg point;
    point.m_position = CPosition(1.5, -2, 1e-9);
    auto p = Shown(point, {IDC_INFO_START_X, IDC_INFO_START_Y, IDC_INFO_START_Z});
    EXPECT_EQ(p[IDC_INFO_START_X], "1.5");
    EXPECT_EQ(p[IDC_INFO_START_Y], "-2");
    EXPECT_EQ(p[IDC_INFO_START_Z], "1E-09");
    EXPECT_EQ(m_ui->Events()[0].text, "Point");

    CLine line(CPosition(0, 0, 0), CPosition(3, 4, 0));
    CLineInfoDlg dlg;
    dlg.m_pLine = &line;
    auto l = Shown(dlg, {1076, 1077, 1078, 1082, 1083, 1084, 1085, 1086, 1087, 1079});
    EXPECT_EQ(l[1082], " 3");
    EXPECT_EQ(l[1083], " 4");
    EXPECT_EQ(l[1085], "0.6");
    EXPECT_EQ(l[1086], "0.8");
    EXPECT_EQ(l[1087], " 0");
    EXPECT_EQ(l[1079], " 5");
    // OK takes nothing back from the labels.
    EXPECT_EQ(dlg.m_strLength, " 5");
    EXPECT_EQ(line.GetLength(), 5.0);
}

TEST_F(EntityInfoDlgTest, CircleAndArc) {
    CArc circle(At(1, 2, 3), 1.0, 0.0, CArc::kFullSweep);
    CCircleInfoDlg c;
    c.m_pCircle = &circle;
    auto ct = Shown(c, {1085, 1086, 1087, 1080, 1081, 1079});
    EXPECT_EQ(ct[1085], " 1");
    EXPECT_EQ(ct[1087], " 3");
    EXPECT_EQ(ct[1080], " 1");
    EXPECT_EQ(ct[1081], " 2");
    EXPECT_EQ(ct[1079], "6.283185");

    const double halfPi = 1.5707963267948966;
    struct Case {
        double sweep;
        const char* span;
        const char* endY;
    };
    // Counter-clockwise and clockwise quarters of radius 10 about the origin, from the X axis.
    for (const Case& k : {Case{halfPi, "90 degrees", "10"}, Case{-halfPi, "-90 degrees", "-10"}}) {
        SCOPED_TRACE(k.span);
        CArc arc(CTransf(), 10.0, 0.0, k.sweep);
        CArcInfoDlg a;
        a.m_pArc = &arc;
        auto at = Shown(a, {1076, 1077, 1082, 1083, 1080, 1081, 1088, 1079});
        EXPECT_EQ(at[1076], "10");
        EXPECT_EQ(at[1077], " 0");
        EXPECT_EQ(at[1083], k.endY);
        EXPECT_EQ(at[1080], "10");
        EXPECT_EQ(at[1081], "20");
        EXPECT_EQ(at[1088], k.span);
        // 5 pi, whichever way the arc turns.
        EXPECT_EQ(at[1079], "15.70796");
    }
}

TEST_F(EntityInfoDlgTest, EllipseAndSpline) {
    CEllipse ellipse(At(-4, 0.125, 0), 20.0, 10.0, 0.0, CEllipse::kFullSweep, 1);
    CEllipseInfoDlg e;
    e.m_pEllipse = &ellipse;
    auto et = Shown(e, {1085, 1086, 1087, 1080, 1081});
    EXPECT_EQ(et[1085], "-4");
    EXPECT_EQ(et[1086], "0.125");
    EXPECT_EQ(et[1080], "20");
    EXPECT_EQ(et[1081], "10");

    const double x[] = {0, 4, 10}, y[] = {0, 0, 0}, z[] = {0, 0, 0};
    CNurbsCurve straight(3, x, y, z);
    CSplineInfoDlg s;
    s.m_pSpline = &straight;
    auto st = Shown(s, {1076, 1077, 1078, 1082, 1083, 1084, 1079});
    EXPECT_EQ(st[1076], " 0");
    EXPECT_EQ(st[1082], "10");
    EXPECT_EQ(st[1079], "10");

    // A rational quarter circle of radius 10: the chords come within 1e-5 of 5 pi.
    double kn[] = {0, 0, 0, 1, 1, 1}, cx[] = {10, 10, 0}, cy[] = {0, 10, 10}, cz[] = {0, 0, 0},
           w[] = {1, std::sqrt(0.5), 1}, basis[3] = {};
    NurbsCurveData data;
    data.rational = 1;
    data.degree = 2;
    data.count = 3;
    data.knots = kn;
    data.x = cx;
    data.y = cy;
    data.z = cz;
    data.w = w;
    data.basis = basis;
    CNurbsCurve quarter(&data, 1);
    EXPECT_NEAR(CSplineInfoDlg::ChordLength(quarter), 5 * 3.141592653589793, 1e-5);
}

} // namespace
