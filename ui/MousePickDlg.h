#pragma once
// CMousePickDlg, "Mouse Pick Confirmation": whether a pick asks for confirmation.  The caller sets
// m_bConfirm from the document and takes it back after OK; the radio buttons work on m_nChoice
// (0 confirmation, 1 none), which the dialog derives from m_bConfirm when it opens.

#include "ui/HelpDialog.h"

class CMousePickDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20047;
    static constexpr int IDC_CONFIRMATION = 1053;
    static constexpr int IDC_NON_CONFIRMATION = 1054;
    static constexpr int IDC_HELP_BUTTON = 1055;
    static constexpr int kHelpContext = 50009;

    explicit CMousePickDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void RadioChoice0();
    void RadioChoice1();

    BOOL m_bConfirm = FALSE;
    int m_nChoice = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
