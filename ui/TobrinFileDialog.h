#pragma once
// CTobrinFileDialog: the file dialog of File/Open, Read Points and the exports, with the help
// context that its Help button and F1 open (none when the caller sets none).

#include "platform/FileDialog.h"

class CTobrinFileDialog : public CFileDialog {
    DECLARE_DYNAMIC(CTobrinFileDialog)
public:
    using CFileDialog::CFileDialog;

    BOOL OnInitDialog() override;

    // Set by the caller before the dialog shows.
    UINT m_nHelpContextId = 0;
};
