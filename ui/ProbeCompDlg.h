#pragma once
// CProbeCompDlg, "Probe Compensation for Point": whether measured points are moved by the probe
// tip.  It shows the main frame's setting and writes it back on OK; Cancel changes nothing.

#include "platform/Dialog.h"

class CProbeCompDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 20054;
    static constexpr int IDC_OFF = 1091;
    static constexpr int IDC_ON = 1092;

    explicit CProbeCompDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // 0 off, 1 on.
    int m_nChoice = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
