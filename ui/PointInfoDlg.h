#pragma once
// CPointInfoDlg, "Point": the coordinates of a picked point.  The caller sets m_position.

#include "foundation/Position.h"
#include "ui/InfoDialog.h"

class CPointInfoDlg : public CInfoDialog {
public:
    static constexpr UINT kTemplateId = 20038;

    explicit CPointInfoDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

    CPosition m_position;
    CString m_strX, m_strY, m_strZ;
};
