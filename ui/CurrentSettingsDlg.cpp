// The current-settings dialog, built in code.
#include "ui/CurrentSettingsDlg.h"

#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QPushButton>

#include <algorithm>

// clang-format off
BEGIN_MESSAGE_MAP(CCurrentSettingsDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_USE_DEFAULT, &CCurrentSettingsDlg::OnUseDefault)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CCurrentSettingsDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CCurrentSettingsDlg::CCurrentSettingsDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    // Each layer starts as shown, so a caller that does not fill the flags has no layer refused as
    // hidden.
    std::fill(std::begin(m_layerVisible), std::end(m_layerVisible), 1);
    QGridLayout* layout = LayOutColorAndLayer(*this, IDC_COLOR, IDC_LAYER, IDC_HELP_BUTTON);
    // The shared layout is returned so that this extra button can be added to it.
    layout->addWidget(AddButton(IDC_USE_DEFAULT, "Use &Default"), 2, 1);
}

BOOL CCurrentSettingsDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    SetHelpContext(kHelpContext);
    return TRUE;
}

void CCurrentSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    ExchangeColorAndLayer(pDX, IDC_COLOR, IDC_LAYER, m_nColor, m_nLayer);
}

void CCurrentSettingsDlg::OnUseDefault() {
    // The colour is taken whatever becomes of the layer, even when the user answers No below.
    m_nColor = m_nDefaultColor;
    if (IsLayerShown(m_layerVisible, m_nDefaultLayer)) {
        m_nLayer = m_nDefaultLayer;
    } else if (m_nDefaultLayer >= 0 && m_nDefaultLayer < kLayerCount) {
        // Asked only for a hidden layer with a valid index, which also keeps the write below
        // inside the array.
        if (AfxMessageBox(IDP_SHOW_DEFAULT_LAYER, MB_YESNO) == IDYES) {
            // Only the dialog's own copy of the flags changes here; the caller takes it back after
            // OK.
            m_layerVisible[m_nDefaultLayer] = 1;
            m_nLayer = m_nDefaultLayer;
        }
    }
    // A default layer outside 0..99 is no layer to take: only the colour is.
    UpdateData(FALSE);
}

void CCurrentSettingsDlg::OnOK() {
    // Reads the controls into the members first, since the layer check below works on m_nLayer.
    if (!UpdateData(TRUE))
        return;
    if (!IsLayerShown(m_layerVisible, m_nLayer)) {
        AfxMessageBox(IDP_HIDDEN_CURRENT_LAYER);
        // The dialog stays open with the layer control focused, so another layer can be entered.
        GotoDlgCtrl(IDC_LAYER);
        return;
    }
    EndDialog(IDOK);
}
