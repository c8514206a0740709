// The graphics view and the main frame's rotation bars: an activated view finds them at rest, the
// left one enabled in rotation mode and disabled in translation mode.
#include "ui/GraphicsView.h"

#include "ui/MainFrame.h"

namespace {
// The bars' range in degrees.
constexpr int kBarLow = -180;
constexpr int kBarHigh = 180;
} // namespace

void CGraphicsView::ResetRotationBars() {
    CMainFrame* pFrame = GetMainFrame();
    if (!pFrame)
        return;
    for (CRotationBar* pBar :
         {&pFrame->m_wndRotBarBottom, &pFrame->m_wndRotBarRight, &pFrame->m_wndRotBarLeft}) {
        pBar->SetRange(kBarLow, kBarHigh, FALSE);
        pBar->SetPosition(0, TRUE);
    }
}

void CGraphicsView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    // No bar has moved this view's picture yet.
    m_nLastBar = 3;
    ResetRotationBars();
    // The left bar is shared by every view: it follows the bar mode of the view that becomes active,
    // so that a view in rotation mode never finds it disabled by another in translation mode.
    CMainFrame* pFrame = GetMainFrame();
    if (bActivate && pFrame)
        pFrame->m_wndRotBarLeft.EnableWindow(m_nBarMode == 0);
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}
