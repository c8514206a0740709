#pragma once
// CEllipseInfoDlg, "Ellipse": the centre and the major and minor radius of a picked ellipse.  The
// caller sets m_pEllipse.

#include "ui/InfoDialog.h"

class CEllipse;

class CEllipseInfoDlg : public CInfoDialog {
public:
    static constexpr UINT kTemplateId = 20052;

    explicit CEllipseInfoDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

    CEllipse* m_pEllipse = nullptr;
    CString m_strCenterX, m_strCenterY, m_strCenterZ;
    CString m_strMajorRadius, m_strMinorRadius;
};
