// The default-settings dialog, built in code.
#include "ui/DefaultSettingsDlg.h"

#include "platform/DataExchange.h"


#include <algorithm>

// clang-format off
BEGIN_MESSAGE_MAP(CDefaultSettingsDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDefaultSettingsDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CDefaultSettingsDlg::CDefaultSettingsDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    // Starts with each layer shown; the array has no initializer of its own, and OnOK reads it.
    std::fill(std::begin(m_layerVisible), std::end(m_layerVisible), 1);
    // The returned layout is not needed, as this dialog adds no button of its own.
    LayOutColorAndLayer(*this, IDC_COLOR, IDC_LAYER, IDC_HELP_BUTTON);
}

BOOL CDefaultSettingsDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    SetHelpContext(kHelpContext);
    return TRUE;
}

void CDefaultSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    ExchangeColorAndLayer(pDX, IDC_COLOR, IDC_LAYER, m_nColor, m_nLayer);
}

void CDefaultSettingsDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Tests the layer just read from the controls. A hidden one brings a message and returns
    // before EndDialog, so the dialog stays open.
    if (!IsLayerShown(m_layerVisible, m_nLayer)) {
        AfxMessageBox(IDP_HIDDEN_DEFAULT_LAYER);
        GotoDlgCtrl(IDC_LAYER);
        return;
    }
    EndDialog(IDOK);
}
