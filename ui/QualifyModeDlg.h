#pragma once
// CQualifyModeDlg, "CMM Qualify Mode": qualify (0) or non-qualify (1) mode of the controller.  The
// caller sets m_nChoice from the document and, after OK, gives it to the document and the controller.

#include "ui/HelpDialog.h"

class CQualifyModeDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20025;
    static constexpr int IDC_QUALIFY = 1024;
    static constexpr int IDC_NON_QUALIFY = 1025;
    static constexpr int IDC_HELP_BUTTON = 1023;
    static constexpr int kHelpContext = 50015;

    explicit CQualifyModeDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    // The radio buttons: the choice, then the controls shown from it.
    void RadioChoice0();
    void RadioChoice1();

    int m_nChoice = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
