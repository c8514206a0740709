// The information dialog of an arc, built in code.
#include "ui/ArcInfoDlg.h"

#include "algorithms/Frames.h"
#include "geometry/Arc.h"
#include "ui/InfoControlIds.h"

#include <QGridLayout>
#include <QGroupBox>

#include <cmath>

// Shows the measurements of one arc as text. The constructor lays out three coordinate groups and
// four value rows, then ties each control id to a string member through Exchange. OnInitDialog
// later derives those strings from m_pArc and hands over to the base class, so the arc pointer has
// to be set before the dialog opens. A new value needs a control, an Exchange line and a formatted
// string.
CArcInfoDlg::CArcInfoDlg(CWnd* pParentWnd) : CInfoDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddCoordinateGroup("Center", IDC_INFO_AXIS_X, IDC_INFO_AXIS_Y, IDC_INFO_AXIS_Z), 0, 0,
                      1, 2);
    layout->addWidget(AddCoordinateGroup("Start Point", IDC_INFO_START_X, IDC_INFO_START_Y, IDC_INFO_START_Z),
                      1, 0, 1, 2);
    layout->addWidget(AddCoordinateGroup("End Point", IDC_INFO_END_X, IDC_INFO_END_Y, IDC_INFO_END_Z), 2, 0,
                      1, 2);
    AddValueRow(layout, 3, "Radius:", IDC_INFO_RADIUS);
    AddValueRow(layout, 4, "Diameter:", IDC_INFO_DIAMETER);
    AddValueRow(layout, 5, "Span Angle:", IDC_INFO_SPAN);
    AddValueRow(layout, 6, "Length:", IDC_INFO_LENGTH);
    AddOkButton(layout, 7);
    Exchange(IDC_INFO_AXIS_X, m_strCenterX);
    Exchange(IDC_INFO_AXIS_Y, m_strCenterY);
    Exchange(IDC_INFO_AXIS_Z, m_strCenterZ);
    Exchange(IDC_INFO_START_X, m_strStartX);
    Exchange(IDC_INFO_START_Y, m_strStartY);
    Exchange(IDC_INFO_START_Z, m_strStartZ);
    Exchange(IDC_INFO_END_X, m_strEndX);
    Exchange(IDC_INFO_END_Y, m_strEndY);
    Exchange(IDC_INFO_END_Z, m_strEndZ);
    Exchange(IDC_INFO_RADIUS, m_strRadius);
    Exchange(IDC_INFO_DIAMETER, m_strDiameter);
    Exchange(IDC_INFO_SPAN, m_strSpan);
    Exchange(IDC_INFO_LENGTH, m_strLength);
}

BOOL CArcInfoDlg::OnInitDialog() {
    // Without an arc the strings keep what they held, and the dialog still opens.
    if (m_pArc) {
        // The centre is the local origin taken through the arc's placement, while the two end
        // points come straight from PointAt.
        const CPosition centre = PointFromFrame(m_pArc->GetPlacement(), CPosition(0, 0, 0));
        const CPosition start = m_pArc->PointAt(m_pArc->GetStartAngle());
        const CPosition end = m_pArc->PointAt(m_pArc->GetEndAngle());
        const double r = m_pArc->GetRadius(), sweep = m_pArc->GetSweepAngle();
        m_strCenterX = FormatValue(centre.X());
        m_strCenterY = FormatValue(centre.Y());
        m_strCenterZ = FormatValue(centre.Z());
        m_strStartX = FormatValue(start.X());
        m_strStartY = FormatValue(start.Y());
        m_strStartZ = FormatValue(start.Z());
        m_strEndX = FormatValue(end.X());
        m_strEndY = FormatValue(end.Y());
        m_strEndZ = FormatValue(end.Z());
        m_strRadius = FormatValue(r);
        m_strDiameter = FormatValue(2.0 * r);
        // The sweep is in radians and keeps its sign here: a sweep of -pi/2 reads "-90 degrees",
        // with at most seven significant digits.
        m_strSpan.Format("%2.7G degrees", sweep * CArc::kDegreesPerRadian);
        // The sweep is signed; an arc swept clockwise is no shorter for it.
        m_strLength = FormatValue(std::fabs(sweep) * r);
    }
    // The base class runs last, once the strings hold their final text.
    return CInfoDialog::OnInitDialog();
}
