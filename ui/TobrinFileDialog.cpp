// The file dialog's help context.
#include "ui/TobrinFileDialog.h"

IMPLEMENT_DYNAMIC(CTobrinFileDialog, CFileDialog)

BOOL CTobrinFileDialog::OnInitDialog() {
    BOOL result = CFileDialog::OnInitDialog();
    SetWindowContextHelpId(m_nHelpContextId);
    return result;
}
