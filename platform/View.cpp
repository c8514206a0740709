// The view's part of the framework: its document link, the framework's calls, command routing.
#include "platform/View.h"

#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/Guard.h"

// Links a view widget to its frame and document; the destructor tells both that the view is going,
// if they are set.
IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() {
    m_pWidget = this;
    setFocusPolicy(Qt::StrongFocus);
}

CView::~CView() {
    if (m_pParentFrame)
        m_pParentFrame->ViewDestroyed(this);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate();
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    // A view losing activation leaves the focus alone.
    if (bActivate && pActivateView == this)
        setFocus();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Reached only when the view's own handlers decline the command; without a document the result
    // is FALSE.
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

bool CView::event(QEvent* e) {
    bool handled = false;
    // An event taken by DispatchMessageEvent never reaches QWidget::event.
    AfxCallGuarded([&] { handled = DispatchMessageEvent(e) || QWidget::event(e); });
    return handled;
}
