// The probe-compensation dialog, built in code.
#include "ui/ProbeCompDlg.h"

#include "platform/DataExchange.h"
#include "ui/MainFrame.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

// Edits the main frame's probe compensation flag through two radio buttons: the flag is read into
// m_nChoice on opening and written back from it on OK.
CProbeCompDlg::CProbeCompDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddRadio(IDC_OFF, "Off", TRUE), 0, 0);
    layout->addWidget(AddRadio(IDC_ON, "On"), 1, 0);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 1);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 1);
}

void CProbeCompDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_OFF, m_nChoice);
}

BOOL CProbeCompDlg::OnInitDialog() {
    CMainFrame* pFrame = GetMainFrame();
    // Without a main frame the dialog opens at 0, off.
    m_nChoice = pFrame && pFrame->m_bProbeCompensation ? 1 : 0;
    return CDialog::OnInitDialog();
}

void CProbeCompDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Reached only after a successful exchange. With no main frame there is nowhere to store the
    // setting, and the dialog still closes with OK.
    if (CMainFrame* pFrame = GetMainFrame())
        pFrame->m_bProbeCompensation = m_nChoice != 0;
    EndDialog(IDOK);
}
