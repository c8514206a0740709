// The colour dialog's description and result; showing it is the user-interface service's.
#include "platform/ColorDialog.h"

#include "platform/UiService.h"

IMPLEMENT_DYNAMIC(CColorDialog, CObject)

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    m_cc.rgbResult = clrInit;
    m_cc.Flags = dwFlags;
}

INT_PTR CColorDialog::DoModal() {
    return AfxGetUiService().RunColorDialog(*this);
}
