#pragma once
// CAboutDlg: Help/About, the program's icon, name, version and ownership notice with an OK button.

#include "platform/Dialog.h"

class CAboutDlg : public CDialog {
public:
    // The dialog's template: its caption "About Varlix".
    static constexpr UINT kTemplateId = 20000;
    // The line with the program's name and version.
    static constexpr const char* kVersionLine = "Varlix Version 1.0";

    explicit CAboutDlg(CWnd* pParentWnd = nullptr);
};
