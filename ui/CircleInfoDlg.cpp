// The information dialog of a circle, built in code.
#include "ui/CircleInfoDlg.h"

#include "algorithms/Frames.h"
#include "geometry/Arc.h"
#include "ui/InfoControlIds.h"

#include <QGridLayout>
#include <QGroupBox>

namespace {
constexpr double kPi = 3.141592653589793;
} // namespace

// The "Length:" row is tied to m_strCircumference; the other rows match their member names. The
// control ids are the ones the arc dialog uses too.
CCircleInfoDlg::CCircleInfoDlg(CWnd* pParentWnd) : CInfoDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddCoordinateGroup("Center", IDC_INFO_AXIS_X, IDC_INFO_AXIS_Y, IDC_INFO_AXIS_Z), 0, 0,
                      1, 2);
    AddValueRow(layout, 1, "Radius:", IDC_INFO_RADIUS);
    AddValueRow(layout, 2, "Diameter:", IDC_INFO_DIAMETER);
    AddValueRow(layout, 3, "Length:", IDC_INFO_LENGTH);
    AddOkButton(layout, 4);
    Exchange(IDC_INFO_AXIS_X, m_strCenterX);
    Exchange(IDC_INFO_AXIS_Y, m_strCenterY);
    Exchange(IDC_INFO_AXIS_Z, m_strCenterZ);
    Exchange(IDC_INFO_RADIUS, m_strRadius);
    Exchange(IDC_INFO_DIAMETER, m_strDiameter);
    Exchange(IDC_INFO_LENGTH, m_strCircumference);
}

// Fills the strings before the base class runs. With no circle set they are left as they were and
// the dialog still opens.
BOOL CCircleInfoDlg::OnInitDialog() {
    if (m_pCircle) {
        const CPosition centre = PointFromFrame(m_pCircle->GetPlacement(), CPosition(0, 0, 0));
        const double r = m_pCircle->GetRadius();
        m_strCenterX = FormatValue(centre.X());
        m_strCenterY = FormatValue(centre.Y());
        m_strCenterZ = FormatValue(centre.Z());
        m_strRadius = FormatValue(r);
        m_strDiameter = FormatValue(2.0 * r);
        // The full turn is assumed, as the object is a CArc whose sweep is not consulted here:
        // radius 10 gives about 62.83.
        m_strCircumference = FormatValue(2.0 * r * kPi);
    }
    return CInfoDialog::OnInitDialog();
}
