// The translation-vector dialog of the Delta transform, built in code.
#include "ui/TranslationDlg.h"

#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// clang-format off
BEGIN_MESSAGE_MAP(CTranslationDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CTranslationDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CTranslationDlg::CTranslationDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    // The three fields and the three buttons share rows 0 to 2, so each button stands beside a
    // field.
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddStatic("dx:"), 0, 0);
    layout->addWidget(AddEdit(IDC_DX), 0, 1);
    layout->addWidget(AddStatic("dy:"), 1, 0);
    layout->addWidget(AddEdit(IDC_DY), 1, 1);
    layout->addWidget(AddStatic("dz:"), 2, 0);
    layout->addWidget(AddEdit(IDC_DZ), 2, 1);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 2);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 2);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "&Help"), 2, 2);
}

// Runs in both directions: it shows the members when the dialog opens and reads them back on OK.
// There is no range check, so negative components and a zero vector are accepted.
void CTranslationDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_DX, m_dx);
    DDX_Text(pDX, IDC_DY, m_dy);
    DDX_Text(pDX, IDC_DZ, m_dz);
}
