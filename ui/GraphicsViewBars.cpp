// The graphics view and the main frame's rotation bars: an activated view finds them at rest.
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
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}
