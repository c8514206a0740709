// The pick-confirmation dialog, built in code.
#include "ui/MousePickDlg.h"

#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

// clang-format off
BEGIN_MESSAGE_MAP(CMousePickDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_CONFIRMATION, &CMousePickDlg::RadioChoice0)
    ON_BN_CLICKED(IDC_NON_CONFIRMATION, &CMousePickDlg::RadioChoice1)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CMousePickDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CMousePickDlg::CMousePickDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    // The radio buttons are added in the order of the choice numbers, because DDX_Radio counts
    // from IDC_CONFIRMATION: the first is 0, the second 1.
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddRadio(IDC_CONFIRMATION, "Confirmation Mode", TRUE), 0, 0);
    layout->addWidget(AddRadio(IDC_NON_CONFIRMATION, "Non-confirmation Mode"), 1, 0);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 1);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 1);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "&Help"), 2, 1);
}

BOOL CMousePickDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    SetHelpContext(kHelpContext);
    // The flag and the index run in opposite directions: TRUE gives 0, FALSE gives 1. This
    // replaces the initial -1, and the UpdateData(FALSE) after it is needed to bring the derived
    // choice to the buttons.
    m_nChoice = m_bConfirm ? 0 : 1;
    UpdateData(FALSE);
    return TRUE;
}

void CMousePickDlg::OnOK() {
    // The choice is taken from the buttons first, so that m_bConfirm follows what they show.
    if (!UpdateData(TRUE))
        return;
    // The reverse of the mapping in OnInitDialog. It is done only here, so Cancel leaves the
    // caller's m_bConfirm unchanged.
    m_bConfirm = m_nChoice == 0;
    EndDialog(IDOK);
}

void CMousePickDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_CONFIRMATION, m_nChoice);
}

// Sets the member before the transfer, since UpdateData(FALSE) draws the buttons from m_nChoice.
void CMousePickDlg::RadioChoice0() {
    m_nChoice = 0;
    UpdateData(FALSE);
}

void CMousePickDlg::RadioChoice1() {
    m_nChoice = 1;
    UpdateData(FALSE);
}
