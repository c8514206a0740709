// The attribute dialog of Entity/Attributes, built in code.
#include "ui/EntityAttribDlg.h"

#include "platform/DataExchange.h"
#include "ui/SettingsControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// clang-format off
BEGIN_MESSAGE_MAP(CEntityAttribDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CEntityAttribDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CEntityAttribDlg::CEntityAttribDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddStatic("Color:"), 0, 0);
    layout->addWidget(AddEntityColorList(*this, IDC_COLOR), 0, 1);
    layout->addWidget(AddStatic("Layer:"), 1, 0);
    layout->addWidget(AddEdit(IDC_LAYER), 1, 1);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 2);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 2);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "&Help"), 2, 2);
}

BOOL CEntityAttribDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    SetHelpContext(kHelpContext);
    return TRUE;
}

void CEntityAttribDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_CBIndex(pDX, IDC_COLOR, m_nColor);
    DDX_Text(pDX, IDC_LAYER, m_nLayer);
    DDV_MinMaxInt(pDX, m_nLayer, 0, kLayerCount - 1);
}
