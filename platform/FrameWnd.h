#pragma once
// CFrameWnd: what the main frame and the MDI child frames share, above their Qt widgets: the
// frame's active view, its document, its caption, the routing of commands through the active view
// before the frame itself, the closing of a frame with the save prompt of its document, and the
// update of a popup's items before it opens.  CMDIFrameWnd and CMDIChildWnd give it its widget.

#include "platform/Wnd.h"

class QAction;
struct CCreateContext;
class CDocument;
class CMenu;
class CView;

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd() = default;
    ~CFrameWnd() override = default;

    // Creates the frame's window (nIDResource names its menu and caption) and, through the context,
    // its view; false when PreCreateWindow or OnCreate refused.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                           CCreateContext* pContext) = 0;
    // Makes the view of the context inside the frame; null when it cannot be made.
    virtual CView* CreateView(CCreateContext* pContext) = 0;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);

    virtual CView* GetActiveView() const { return m_pViewActive; }
    // With bNotify, the views are told (OnActivateView) that activation moved.
    virtual void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The MDI main frame answers its active child (or itself without one); a child frame itself.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Sends OnInitialUpdate to the frame's views and shows and activates the frame.
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    // The view before the frame; the application after it (an MDI child leaves that to its main frame).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Closes the frame: when it is the last frame of a modified document, the save prompt first; when
    // it shows the only views of its document, the document closes with it.
    void OnClose() override;
    // Runs the update handlers of the popup's items (route as for commands).
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

    // The action that stands for a command in this frame's menus and toolbars (main frame only).
    virtual QAction* GetCommandAction(UINT nID);
    // Shows the frame's current menu again after items of its top level changed.
    virtual void DrawMenuBar() {}
    // The framework's idle work for the frame: update handlers of its commands, bars and caption.
    virtual void OnIdleUpdateCmdUI() {}

    // Forgets a view that is going away.
    virtual void ViewDestroyed(CView* pView);

    UINT m_nIDHelp = 0;

protected:
    CView* m_pViewActive = nullptr;
    DWORD m_dwCreateStyle = 0;
};
