// The plane dialog of a 2-D feature fitted to a point cloud, built in code.
#include "ui/PointCloudPlaneDlg.h"

#include "platform/DataExchange.h"
#include "ui/CloudPlaneQuestion.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The line break sets the question apart from the statement; the label spans both columns of the
// grid.
const char* const kQuestion =
    "The picked 3D point cloud does not reside on the projection plane.\nCreate the 2D feature on:";
} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPointCloudPlaneDlg, CDialog)
    ON_BN_CLICKED(IDC_PROJECTION_PLANE, &CPointCloudPlaneDlg::RadioChoice0)
    ON_BN_CLICKED(IDC_BEST_PLANE, &CPointCloudPlaneDlg::RadioChoice1)
END_MESSAGE_MAP()
// clang-format on

CPointCloudPlaneDlg::CPointCloudPlaneDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddStatic(kQuestion), 0, 0, 1, 2);
    layout->addWidget(AddRadio(IDC_PROJECTION_PLANE, "the projection plane", TRUE), 1, 0);
    layout->addWidget(AddRadio(IDC_BEST_PLANE, "its best plane"), 2, 0);
    layout->addWidget(AddButton(IDOK, "OK"), 1, 1);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 2, 1);
}

BOOL CPointCloudPlaneDlg::OnInitDialog() {
    // Asked before the base initialisation, so that a case that needs no question ends here.
    // m_pCloud must be set by the caller before the dialog is run.
    const CloudPlaneAnswer answer = AskCloudPlane(m_pCloud, IDP_NO_PLANE_BEST_PLANE, IDP_ON_PLANE);
    if (answer == CPA_CANCELLED) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    // An answer other than CPA_ASK and CPA_CANCELLED is stored as the choice itself, so those
    // enumerators must keep the values of the radio buttons: 0 projection plane, 1 best plane.
    if (answer != CPA_ASK) {
        m_nChoice = answer;
        EndDialog(IDOK);
        return FALSE;
    }
    // Only a real question gets here. The projection plane is preselected before the base call,
    // which shows the buttons from m_nChoice.
    m_nChoice = 0;
    return CDialog::OnInitDialog();
}

void CPointCloudPlaneDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_PROJECTION_PLANE, m_nChoice);
}

void CPointCloudPlaneDlg::RadioChoice0() {
    m_nChoice = 0;
    UpdateData(FALSE);
}

void CPointCloudPlaneDlg::RadioChoice1() {
    m_nChoice = 1;
    UpdateData(FALSE);
}
