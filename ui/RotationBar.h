#pragma once
// CRotationBar: a bar of the main frame that holds one scroll bar, horizontal below the views or
// vertical beside them.  Scrolling it posts the bar's message to the active view of the active MDI
// child (wParam the scroll code, lParam the position), which turns or moves its picture; the thumb
// follows a drag and springs back to 0 when it is released.  The main frame makes three: bottom
// (WM_ROTBAR_BOTTOM), right (WM_ROTBAR_RIGHT) and left (WM_ROTBAR_LEFT).

#include "platform/ControlBars.h"

class QScrollBar;
class CScrollCodeSource;

class CRotationBar : public CDialogBar {
    DECLARE_DYNAMIC(CRotationBar)
public:
    // The bars' templates: their default sizes in dialog units.
    static constexpr UINT kBottomTemplateId = 20039;
    static constexpr UINT kRightTemplateId = 20040;
    static constexpr UINT kLeftTemplateId = 20041;

    CRotationBar() = default;
    ~CRotationBar() override;

    // A left- or right-aligned bar is vertical, a bottom-aligned one horizontal; any other alignment
    // is refused (FALSE).  The message number is the bar's control id too.
    BOOL Create(CMDIFrameWnd* pParentWnd, UINT nIDTemplate, DWORD dwStyle, UINT nMessage);
    void SetPosition(int nPos, BOOL bRedraw = TRUE);
    int GetPosition() const;
    void SetRange(int nLow, int nHigh, BOOL bRedraw = TRUE);
    // Not stretched: the template's size; stretched: 32767 along the bar, the scroll bar's
    // thickness (plus 1 for a horizontal bar) across it.
    QSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The scroll messages of the bar (WM_HSCROLL and WM_VSCROLL are handled alike).
    void OnScroll(UINT nSBCode, UINT nPos);
    void OnVScroll(UINT nSBCode, UINT nPos);

    QScrollBar* GetScrollBar() const { return m_pScrollBar; }

    int m_nRangeLow = -180;
    int m_nRangeHigh = 180;
    UINT m_nMessage = 0;
    // 0 horizontal, 1 vertical.
    int m_nBar = 0;

private:
    QScrollBar* m_pScrollBar = nullptr;
};
