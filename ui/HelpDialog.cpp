// The shared Help button of the dialogs with a help context.
#include "ui/HelpDialog.h"

#include "platform/WinApp.h"

CHelpDialog::CHelpDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

void CHelpDialog::SetHelpContext(int nContextId) {
    m_nHelpContextId = nContextId;
    SetWindowContextHelpId(static_cast<DWORD>(nContextId));
}

void CHelpDialog::OnHelpButton() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    const int context = m_nHelpContextId > 0 ? m_nHelpContextId : kGeneralHelpContext;
    pApp->WinHelp(static_cast<DWORD>(context), HELP_CONTEXT);
}
