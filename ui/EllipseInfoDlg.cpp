// The information dialog of an ellipse, built in code.
#include "ui/EllipseInfoDlg.h"

#include "algorithms/Frames.h"
#include "geometry/Ellipse.h"
#include "ui/InfoControlIds.h"

#include <QGridLayout>
#include <QGroupBox>

// Ties five display strings to controls when built, then fills them from the ellipse when the
// dialog opens. The caller must set m_pEllipse before that, since it is read only in OnInitDialog;
// with null the strings stay as they were.
CEllipseInfoDlg::CEllipseInfoDlg(CWnd* pParentWnd) : CInfoDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddCoordinateGroup("Center", IDC_INFO_AXIS_X, IDC_INFO_AXIS_Y, IDC_INFO_AXIS_Z), 0, 0,
                      1, 2);
    AddValueRow(layout, 1, "Major Radius:", IDC_INFO_RADIUS);
    AddValueRow(layout, 2, "Minor Radius:", IDC_INFO_DIAMETER);
    AddOkButton(layout, 3);
    Exchange(IDC_INFO_AXIS_X, m_strCenterX);
    Exchange(IDC_INFO_AXIS_Y, m_strCenterY);
    Exchange(IDC_INFO_AXIS_Z, m_strCenterZ);
    Exchange(IDC_INFO_RADIUS, m_strMajorRadius);
    // This control's id says diameter, but the value shown is the minor radius, not doubled.
    Exchange(IDC_INFO_DIAMETER, m_strMinorRadius);
}

BOOL CEllipseInfoDlg::OnInitDialog() {
    if (m_pEllipse) {
        // The ellipse is centred on its own frame's origin, so mapping local (0, 0, 0) through the
        // placement gives the centre.
        const CPosition centre = PointFromFrame(m_pEllipse->GetPlacement(), CPosition(0, 0, 0));
        m_strCenterX = FormatValue(centre.X());
        m_strCenterY = FormatValue(centre.Y());
        m_strCenterZ = FormatValue(centre.Z());
        m_strMajorRadius = FormatValue(m_pEllipse->GetRadius());
        m_strMinorRadius = FormatValue(m_pEllipse->GetMinorRadius());
    }
    // Runs last so that the strings are already filled when the base class initialises the dialog.
    return CInfoDialog::OnInitDialog();
}
