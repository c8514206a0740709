#pragma once
// CFilletRadiusDlg, "Fillet Radius": the radius of the fillet construction.  The caller sets
// m_dRadius to the radius to offer and reads it back after OK.

#include "platform/Dialog.h"

class CFilletRadiusDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 20031;
    static constexpr int IDC_RADIUS = 1038;

    explicit CFilletRadiusDlg(CWnd* pParentWnd = nullptr);

    double m_dRadius = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
