#pragma once
// CHelpDialog: the base of the dialogs that have a Help button.  Such a dialog keeps its help context
// in m_nHelpContextId, which its OnInitDialog sets through SetHelpContext (the window gets it too, so
// that F1 asks for the same page); the Help button's handler is the shared OnHelpButton, which opens
// the application's help file at that context.  A dialog without a context of its own opens the
// general page, the one F1 opens outside every context.

#include "platform/Dialog.h"

class CHelpDialog : public CDialog {
public:
    // The general help page.
    static constexpr int kGeneralHelpContext = 50001;

    explicit CHelpDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // The Help button: help at m_nHelpContextId, or the general page while it is 0.
    void OnHelpButton();

    int m_nHelpContextId = 0;

protected:
    // m_nHelpContextId and the window's context help id.
    void SetHelpContext(int nContextId);
};
