#pragma once
// CMDIChildWnd: a child frame in the main frame's MDI area, a QMdiSubWindow that holds one view of a
// document.  The document template creates it by its runtime class (DECLARE_DYNCREATE in the derived
// class) and LoadFrame builds its view from the template's context.  PreCreateWindow may change the
// style: without WS_CAPTION the frame has no title bar.  Closing it (WM_CLOSE, or closing the
// sub-window) asks to save its document when it is the document's last frame and closes the document
// with it; DestroyWindow takes it out of the area at once.

#include "platform/FrameWnd.h"

#include <QMdiSubWindow>

#include <vector>

class CMDIFrameWnd;

class CMDIChildWnd : public QMdiSubWindow, public CFrameWnd {
    DECLARE_DYNAMIC(CMDIChildWnd)
public:
    CMDIChildWnd();
    // Detaches its views from their documents before the widgets go.
    ~CMDIChildWnd() override;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                   CCreateContext* pContext) override;
    CView* CreateView(CCreateContext* pContext) override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy() { DestroyWindow(); }
    void MDIMaximize();
    void MDIRestore();
    void ActivateFrame(int nCmdShow = -1) override;
    BOOL DestroyWindow() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // The view, then the frame; the main frame goes on to itself and the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void ViewDestroyed(CView* pView) override;

    // The resource id of the template that made the frame (its menu).
    UINT GetResourceId() const { return m_nIDResource; }
    const std::vector<CView*>& GetViews() const { return m_views; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    void DetachViews();

    UINT m_nIDResource = 0;
    std::vector<CView*> m_views;
    bool m_bDestroying = false;
};
