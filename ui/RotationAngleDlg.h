#pragma once
// CRotationAngleDlg, "Rotation Angle": the angle of the Rotate transform in degrees, positive
// counter-clockwise as the entities are seen.  The caller reads m_dAngle after OK.  Its Help button
// has no context of its own and opens the general help page.

#include "ui/HelpDialog.h"

class CRotationAngleDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20034;
    static constexpr int IDC_ANGLE = 1045;
    static constexpr int IDC_HELP_BUTTON = 1044;

    explicit CRotationAngleDlg(CWnd* pParentWnd = nullptr);

    double m_dAngle = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
