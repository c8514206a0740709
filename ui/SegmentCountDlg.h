#pragma once
// CSegmentCountDlg, "Adjust Number of Segments": the span count of a measured spline.  The caller sets
// the allowed counts (high, low, step) and the cloud; the dialog fits the spline itself, adds it to the
// active document as a preview and fits it again whenever the slider's thumb is released at a new
// count.  A count of at most 2 is built at once and the dialog ends with OK without showing itself.
// After OK the caller reads m_nCount and m_pPreview, which belongs to the document.

#include "platform/Dialog.h"
#include "platform/String.h"

class CNurbsCurve;
class CPntCloud;
class QLabel;
class QSlider;

class CSegmentCountDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 20019;
    static constexpr int IDC_COUNT_LABEL = 1065;
    static constexpr int IDC_TRACKBAR = 1064;
    static constexpr int IDC_LOW_LABEL = 1066;
    static constexpr int IDC_HIGH_LABEL = 1067;

    explicit CSegmentCountDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    // The slider: while the thumb is dragged only the count follows; on release the preview is
    // fitted again.  Tests call these as the slider's signals do.
    void OnThumbTrack(int position);
    void OnThumbPosition(int position);
    QSlider* Slider() const { return m_pSlider; }

    CString m_strHigh, m_strLow, m_strCount;
    int m_nHigh = 0, m_nLow = 0, m_nStep = 1;
    int m_nCount = 0;
    CPntCloud* m_pCloud = nullptr;
    CNurbsCurve* m_pPreview = nullptr;

private:
    // Fits the preview for m_nCount; FALSE (and the dialog cancelled) when the fit fails.
    BOOL BuildPreview();
    void ShowLabels();

    QSlider* m_pSlider = nullptr;
    QLabel* m_pCountLabel = nullptr;
    QLabel* m_pLowLabel = nullptr;
    QLabel* m_pHighLabel = nullptr;
};
