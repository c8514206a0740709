#pragma once
// CInvalidPickDlg: the notice "You are picking an invalid entity", a small window without caption or
// buttons that the view creates modeless (Create) after a missed pick and destroys again.  It takes
// neither the focus nor the mouse from the view.

#include "platform/Dialog.h"

class CInvalidPickDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 20037;
    static constexpr const char* kNotice = "You are picking an invalid entity";

    explicit CInvalidPickDlg(CWnd* pParentWnd = nullptr);
};
