// The unit-system dialog, built in code.
#include "ui/UnitSystemDlg.h"

#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

// clang-format off
BEGIN_MESSAGE_MAP(CUnitSystemDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_METRIC, &CUnitSystemDlg::RadioChoice0)
    ON_BN_CLICKED(IDC_INCH, &CUnitSystemDlg::OnInch)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CUnitSystemDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CUnitSystemDlg::CUnitSystemDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddRadio(IDC_METRIC, "Metric", TRUE), 0, 0);
    layout->addWidget(AddRadio(IDC_INCH, "Inch"), 1, 0);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 1);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 1);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "&Help"), 2, 1);
}

BOOL CUnitSystemDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    SetHelpContext(kHelpContext);
    // Both buttons are switched together, while OK, Cancel and Help stay usable.
    GetDlgItem(IDC_METRIC)->setEnabled(m_bEnable != FALSE);
    GetDlgItem(IDC_INCH)->setEnabled(m_bEnable != FALSE);
    return TRUE;
}

void CUnitSystemDlg::DoDataExchange(CDataExchange* pDX) {
    // The id is that of the group's first button, and the value is the index in the group: 0 for
    // Metric, 1 for Inch, -1 for none checked.
    DDX_Radio(pDX, IDC_METRIC, m_nChoice);
}

void CUnitSystemDlg::RadioChoice0() {
    // Set before the update, which checks the button that matches the member.
    m_nChoice = 0;
    UpdateData(FALSE);
}

void CUnitSystemDlg::OnInch() {
    m_nChoice = 1;
    // The transfer reads the buttons back into m_nChoice, so the checked button has the last word
    // over the value set above.
    UpdateData(TRUE);
}
