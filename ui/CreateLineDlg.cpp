// The line-kind dialog of the line fitted to a point cloud, built in code.
#include "ui/CreateLineDlg.h"

#include "platform/DataExchange.h"
#include "ui/CloudPlaneQuestion.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

CCreateLineDlg::CCreateLineDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddRadio(IDC_2D_LINE, "2D Line ( on the projection plane )", TRUE), 0, 0);
    layout->addWidget(AddRadio(IDC_3D_LINE, "3D Line"), 1, 0);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 1);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 1);
}

BOOL CCreateLineDlg::OnInitDialog() {
    const CloudPlaneAnswer answer = AskCloudPlane(m_pCloud, IDP_NO_PLANE_3D_LINE, IDP_ON_PLANE_2D_LINE);
    if (answer == CPA_CANCELLED) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    if (answer != CPA_ASK) {
        // The choice the message announced; the buttons are not read for it.
        m_nChoice = answer;
        EndDialog(IDOK);
        return FALSE;
    }
    m_nChoice = 0;
    return CDialog::OnInitDialog();
}

void CCreateLineDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_2D_LINE, m_nChoice);
}
