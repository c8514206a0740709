#pragma once
// CArcInfoDlg, "Arc": the centre, the start and end point, radius, diameter, span angle (in degrees)
// and length of a picked arc.  The caller sets m_pArc.

#include "ui/InfoDialog.h"

class CArc;

class CArcInfoDlg : public CInfoDialog {
public:
    static constexpr UINT kTemplateId = 20044;

    explicit CArcInfoDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

    CArc* m_pArc = nullptr;
    CString m_strCenterX, m_strCenterY, m_strCenterZ;
    CString m_strStartX, m_strStartY, m_strStartZ;
    CString m_strEndX, m_strEndY, m_strEndZ;
    CString m_strRadius, m_strDiameter, m_strSpan, m_strLength;
};
