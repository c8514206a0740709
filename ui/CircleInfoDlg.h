#pragma once
// CCircleInfoDlg, "Circle": the centre, radius, diameter and circumference of a picked circle.  The
// caller sets m_pCircle.

#include "ui/InfoDialog.h"

class CArc;

class CCircleInfoDlg : public CInfoDialog {
public:
    static constexpr UINT kTemplateId = 20051;

    explicit CCircleInfoDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

    CArc* m_pCircle = nullptr;
    CString m_strCenterX, m_strCenterY, m_strCenterZ;
    CString m_strRadius, m_strDiameter, m_strCircumference;
};
