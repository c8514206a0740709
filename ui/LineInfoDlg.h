#pragma once
// CLineInfoDlg, "Line": the start and end point, the unit direction and the length of a picked line.
// The caller sets m_pLine.

#include "ui/InfoDialog.h"

class CLine;

class CLineInfoDlg : public CInfoDialog {
public:
    static constexpr UINT kTemplateId = 20042;

    explicit CLineInfoDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

    CLine* m_pLine = nullptr;
    CString m_strStartX, m_strStartY, m_strStartZ;
    CString m_strEndX, m_strEndY, m_strEndZ;
    CString m_strDirX, m_strDirY, m_strDirZ;
    CString m_strLength;
};
