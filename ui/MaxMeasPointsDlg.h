#pragma once
// CMaxMeasPointsDlg, "Maximum Number of Measurement Points": how many points complete a measured
// line, circle, arc, spline, ellipse and plane.  The caller fills the six counts (SetCounts from
// AutoMeasureCounts) and takes them back after OK.  Save writes the counts, once they pass
// validation, into the profile section "AutoMeasure" that every new document reads, and leaves the
// dialog open; a refused count writes nothing.

#include "ui/HelpDialog.h"

class CMaxMeasPointsDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20018;
    static constexpr int IDC_LINE = 1009;
    static constexpr int IDC_CIRCLE = 1010;
    static constexpr int IDC_ARC = 1012;
    static constexpr int IDC_SPLINE = 1013;
    static constexpr int IDC_ELLIPSE = 1014;
    static constexpr int IDC_SET_PLANE = 1015;
    static constexpr int IDC_SAVE = 1063;
    static constexpr int IDC_HELP_BUTTON = 1011;
    static constexpr int kHelpContext = 50008;
    // The largest count a measurement may ask for.
    static constexpr int kMaxCount = 99999;

    explicit CMaxMeasPointsDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnSave();
    // The counts in the order of AutoMeasureCounts (AM_LINE .. AM_SETPLANE).
    void SetCounts(const int counts[]);
    void GetCounts(int counts[]) const;

    int m_nArc = 0;
    int m_nCircle = 0;
    int m_nEllipse = 0;
    int m_nLine = 0;
    int m_nSetPlane = 0;
    int m_nSpline = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
