#pragma once
// CDataUnitDlg, "Specify Data Unit": the unit of the point file being read.  The list shows the ten
// units of DataUnitIndex (app/TobrinDoc.h) with the current one selected; OK stores the selection
// into DataUnitIndex, while Esc or the close box leave it as it was (the dialog has no Cancel button).

#include "ui/HelpDialog.h"

class CDataUnitDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20045;
    static constexpr int IDC_UNIT_LIST = 1167;
    static constexpr int IDC_HELP_BUTTON = 1069;
    static constexpr int kHelpContext = 50016;

    explicit CDataUnitDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
