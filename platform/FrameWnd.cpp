// The frame behaviour shared by the main frame and the MDI child frames.
#include "platform/FrameWnd.h"

#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/Menu.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <algorithm>

// Keeps an active view for the frame and lets most other things follow from it: the document is
// that view's document, the caption is its title, and a command goes to that view before the frame
// and the application. InitialUpdateFrame therefore picks the active view before it sends the
// initial updates and sets the caption. OnClose decides whether the frame goes alone or the
// document closes.
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext) != nullptr;
    return TRUE;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Stored before the views are told, so that a handler that asks GetActiveView already gets the
    // new view.
    m_pViewActive = pViewNew;
    if (!bNotify)
        return;
    if (pViewOld)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    if (pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    if (pDoc && !GetActiveView()) {
        // The first view of the document that lies in this frame becomes active.
        POSITION pos = pDoc->GetFirstViewPosition();
        while (pos) {
            CView* pView = pDoc->GetNextView(pos);
            if (pView->GetParentFrame() == this) {
                // No OnActivateView here: the views get their OnInitialUpdate only in the loop
                // below.
                SetActiveView(pView, FALSE);
                break;
            }
        }
    }
    if (pDoc) {
        POSITION pos = pDoc->GetFirstViewPosition();
        while (pos) {
            CView* pView = pDoc->GetNextView(pos);
            if (pView->GetParentFrame() == this)
                pView->OnInitialUpdate();
        }
    }
    if (bMakeVisible)
        ActivateFrame();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    BringWindowToTop();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc)
        SetWindowText(pDoc->GetTitle());
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CView* pView = GetActiveView())
        if (pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnClose() {
    CDocument* pDoc = GetActiveDocument();
    if (pDoc && !pDoc->CanCloseFrame(this))
        return;
    // One view in another frame keeps the document open: with views in frames A and B, closing A
    // finds B, calls PreCloseFrame and destroys A alone. When no other frame is found, the close
    // goes through OnCloseDocument and DestroyWindow is not called here.
    if (pDoc && pDoc->m_bAutoDelete) {
        bool otherFrame = false;
        POSITION pos = pDoc->GetFirstViewPosition();
        while (pos && !otherFrame)
            otherFrame = pDoc->GetNextView(pos)->GetParentFrame() != this;
        if (!otherFrame) {
            pDoc->OnCloseDocument();
            return;
        }
        pDoc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !pPopupMenu)
        return;
    CActionCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        UINT nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (nID == 0 || nID == static_cast<UINT>(-1))
            continue; // separators and popups
        state.m_nID = nID;
        state.m_pAction = pPopupMenu->GetItemAction(state.m_nIndex, MF_BYPOSITION);
        state.DoUpdate(this, TRUE);
        // An update handler may have removed or added items (the recent-file list does).
        UINT nCount = pPopupMenu->GetMenuItemCount();
        if (nCount < state.m_nIndexMax) {
            // Steps back by the number of items lost, so that items which moved up are not passed
            // over: at index 5 of 8 with 2 removed, the index becomes 3 and the loop goes on at 4.
            // The min keeps the unsigned index from wrapping below 0.
            state.m_nIndex -= std::min(state.m_nIndex, state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount &&
                   pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = nCount;
    }
}

QAction* CFrameWnd::GetCommandAction(UINT) {
    return nullptr;
}

void CFrameWnd::ViewDestroyed(CView* pView) {
    // Without this, commands would still be routed to a view that is gone. No other view takes its
    // place here.
    if (m_pViewActive == pView)
        m_pViewActive = nullptr;
}
