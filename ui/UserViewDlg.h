#pragma once
// CUserViewDlg, "User View": asks the label under which View/Views/Save User View keeps the view's
// rotation.  After OK the caller reads m_strLabel; an empty label saves nothing.

#include "platform/Dialog.h"
#include "platform/String.h"

class CUserViewDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 20026;
    static constexpr int IDC_LABEL = 1031;

    explicit CUserViewDlg(CWnd* pParentWnd = nullptr);

    CString m_strLabel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
