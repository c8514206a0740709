// The qualify-mode dialog, built in code.
#include "ui/QualifyModeDlg.h"

#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

// clang-format off
BEGIN_MESSAGE_MAP(CQualifyModeDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_QUALIFY, &CQualifyModeDlg::RadioChoice0)
    ON_BN_CLICKED(IDC_NON_QUALIFY, &CQualifyModeDlg::RadioChoice1)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CQualifyModeDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CQualifyModeDlg::CQualifyModeDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    // IDC_QUALIFY comes first because DDX_Radio counts from it, which makes qualify 0 and
    // non-qualify 1.
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddRadio(IDC_QUALIFY, "Qualify Mode", TRUE), 0, 0);
    layout->addWidget(AddRadio(IDC_NON_QUALIFY, "Non-qualify Mode"), 1, 0);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 1);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 1);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "&Help"), 2, 1);
}

BOOL CQualifyModeDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    SetHelpContext(kHelpContext);
    // Reads the buttons back into m_nChoice. It has to follow the base initialisation, which shows
    // the caller's choice; read earlier, the untouched buttons would replace that choice.
    UpdateData(TRUE);
    return TRUE;
}

// Carries the choice both ways: UpdateData(TRUE) reads the checked button's index,
// UpdateData(FALSE) checks the button of that index.
void CQualifyModeDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_QUALIFY, m_nChoice);
}

void CQualifyModeDlg::RadioChoice0() {
    m_nChoice = 0;
    UpdateData(FALSE);
}

void CQualifyModeDlg::RadioChoice1() {
    m_nChoice = 1;
    UpdateData(FALSE);
}
