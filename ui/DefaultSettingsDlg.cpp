// The default-settings dialog, built in code.
#include "ui/DefaultSettingsDlg.h"

#include "platform/DataExchange.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

// clang-format off
BEGIN_MESSAGE_MAP(CDefaultSettingsDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDefaultSettingsDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CDefaultSettingsDlg::CDefaultSettingsDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    std::fill(std::begin(m_layerVisible), std::end(m_layerVisible), 1);
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddStatic("Color:"), 0, 0);
    layout->addWidget(AddEntityColorList(*this, IDC_COLOR), 0, 1);
    layout->addWidget(AddStatic("Layer:"), 1, 0);
    layout->addWidget(AddEdit(IDC_LAYER), 1, 1);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 2);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 2);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "&Help"), 2, 2);
}

BOOL CDefaultSettingsDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    SetHelpContext(kHelpContext);
    return TRUE;
}

void CDefaultSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_CBIndex(pDX, IDC_COLOR, m_nColor);
    DDX_Text(pDX, IDC_LAYER, m_nLayer);
    DDV_MinMaxInt(pDX, m_nLayer, 0, kLayerCount - 1);
}

void CDefaultSettingsDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (!IsLayerShown(m_layerVisible, m_nLayer)) {
        AfxMessageBox(IDP_HIDDEN_DEFAULT_LAYER);
        GotoDlgCtrl(IDC_LAYER);
        return;
    }
    EndDialog(IDOK);
}
