#pragma once
// CEntityAttribDlg, "Picked Entity Attributes": the colour and layer of a picked entity.  The caller
// fills m_nColor (palette index 0..14) and m_nLayer and takes them back after OK; a layer outside
// 0..99 is refused.

#include "ui/HelpDialog.h"

class CEntityAttribDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20036;
    static constexpr int IDC_COLOR = 1058;
    static constexpr int IDC_LAYER = 1056;
    static constexpr int IDC_HELP_BUTTON = 1068;
    static constexpr int kHelpContext = 50002;

    explicit CEntityAttribDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

    int m_nColor = -1;
    int m_nLayer = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
