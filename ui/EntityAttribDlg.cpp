// The attribute dialog of Entity/Attributes, built in code.
#include "ui/EntityAttribDlg.h"

#include "platform/DataExchange.h"
#include "ui/SettingsControls.h"


// clang-format off
BEGIN_MESSAGE_MAP(CEntityAttribDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CEntityAttribDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CEntityAttribDlg::CEntityAttribDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    // These ids must match the ones DoDataExchange passes, and the help id the one in the message
    // map.
    LayOutColorAndLayer(*this, IDC_COLOR, IDC_LAYER, IDC_HELP_BUTTON);
}

BOOL CEntityAttribDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    SetHelpContext(kHelpContext);
    return TRUE;
}

void CEntityAttribDlg::DoDataExchange(CDataExchange* pDX) {
    // One call serves both directions: pDX decides whether the members fill the controls or take
    // their values back.
    ExchangeColorAndLayer(pDX, IDC_COLOR, IDC_LAYER, m_nColor, m_nLayer);
}
