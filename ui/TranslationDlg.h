#pragma once
// CTranslationDlg, "Translation Vector": the vector of the Delta transform.  The caller reads m_dx,
// m_dy and m_dz after OK.  Its Help button has no context of its own and opens the general help page.

#include "ui/HelpDialog.h"

class CTranslationDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20033;
    static constexpr int IDC_DX = 1039;
    static constexpr int IDC_DY = 1041;
    static constexpr int IDC_DZ = 1042;
    static constexpr int IDC_HELP_BUTTON = 1043;

    explicit CTranslationDlg(CWnd* pParentWnd = nullptr);

    double m_dx = 0.0;
    double m_dy = 0.0;
    double m_dz = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
