#pragma once
// COverrideFeatureDlg, "Override Auto-recognized Feature": another kind for the points an automatic
// recognition fitted.  The caller sets m_allow (line, arc, circle, ellipse, spline: which kinds may
// be chosen); the dialog offers the first allowed kind and gives the choice in m_nChoice after OK
// (0 line, 1 arc, 2 circle, 3 ellipse, 4 spline).

#include "ui/HelpDialog.h"

class COverrideFeatureDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20024;
    static constexpr int IDC_LINE = 1017;
    static constexpr int IDC_ARC = 1018;
    static constexpr int IDC_CIRCLE = 1019;
    static constexpr int IDC_ELLIPSE = 1020;
    static constexpr int IDC_SPLINE = 1021;
    static constexpr int IDC_HELP_BUTTON = 1011;
    static constexpr int kKindCount = 5;

    explicit COverrideFeatureDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnLine();
    void OnArc();
    void OnCircle();
    void OnEllipse();
    void OnSpline();

    int m_nChoice = -1;
    int m_allow[kKindCount] = {};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void Choose(int nKind);
};
