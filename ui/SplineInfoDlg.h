#pragma once
// CSplineInfoDlg, "Spline": the start and end point of a picked spline and its length, summed over
// 1000 chords of equal parameter step.  The caller sets m_pSpline.

#include "ui/InfoDialog.h"

class CCurve;

class CSplineInfoDlg : public CInfoDialog {
public:
    static constexpr UINT kTemplateId = 20053;
    // The chords whose lengths add up to the spline's.
    static constexpr int kLengthChords = 1000;

    explicit CSplineInfoDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    // The summed chord length of the curve over its parameter range.
    static double ChordLength(const CCurve& curve);

    CCurve* m_pSpline = nullptr;
    CString m_strStartX, m_strStartY, m_strStartZ;
    CString m_strEndX, m_strEndY, m_strEndZ;
    CString m_strLength;
};
