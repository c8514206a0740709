// The information dialog of a point, built in code.
#include "ui/PointInfoDlg.h"

#include "ui/InfoControlIds.h"

#include <QGridLayout>
#include <QGroupBox>

// Shows a point's three coordinates as text: the constructor ties each string member to its field,
// and OnInitDialog fills the strings from m_position.
CPointInfoDlg::CPointInfoDlg(CWnd* pParentWnd) : CInfoDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddCoordinateGroup("", IDC_INFO_START_X, IDC_INFO_START_Y, IDC_INFO_START_Z), 0, 0, 1,
                      2);
    AddOkButton(layout, 1);
    Exchange(IDC_INFO_START_X, m_strX);
    Exchange(IDC_INFO_START_Y, m_strY);
    Exchange(IDC_INFO_START_Z, m_strZ);
}

BOOL CPointInfoDlg::OnInitDialog() {
    // The strings must be formatted before the base call, which brings them to the fields.
    m_strX = FormatValue(m_position.X());
    m_strY = FormatValue(m_position.Y());
    m_strZ = FormatValue(m_position.Z());
    return CInfoDialog::OnInitDialog();
}
