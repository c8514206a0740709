#pragma once
// CUnitSystemDlg, "Unit System": metric (0) or inch (1).  The caller sets m_nChoice from the
// document and m_bEnable to whether the document is still empty: a document with entities keeps its
// unit, and both radio buttons are then disabled.

#include "ui/HelpDialog.h"

class CUnitSystemDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20046;
    static constexpr int IDC_METRIC = 1047;
    static constexpr int IDC_INCH = 1048;
    static constexpr int IDC_HELP_BUTTON = 1049;
    static constexpr int kHelpContext = 50014;

    explicit CUnitSystemDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    // Metric: the choice, then the controls shown from it.
    void RadioChoice0();
    // Inch: the choice, then the members taken from the controls.
    void OnInch();

    BOOL m_bEnable = FALSE;
    int m_nChoice = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
