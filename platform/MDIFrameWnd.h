#pragma once
// CMDIFrameWnd: the main window of the MDI program, a QMainWindow whose central widget is the
// QMdiArea of the child frames.  The active MDI child is the area's current sub-window (it stays the
// active child while another program has the focus, when Qt's activeSubWindow() is null).
//
// Commands: every command id has one shared QAction in the frame (GetCommandAction); the frame's
// menus and toolbars show these actions, so a menu item and a toolbar button of one command are the
// same action.  Triggering it routes the command: active child frame (its view, the view's document,
// the document's template, the child frame), then this frame, then the application.  On idle the
// update handlers of all actions run along the same route (OnIdleUpdateCmdUI), as do those of the
// status panes.  The menu bar shows the registered menu of the active child's template, or the
// frame's own menu (its resource id) when no child is active.
//
// Bars beside the client area (CDialogBar) sit in a grid around the MDI area: left and right bars
// span the area's height, top and bottom bars its width.
//
// The Window menu (the popup that holds the Window commands, ID_WINDOW_NEW ...) lists the open child
// frames when it opens: after a separator one item per child in creation order, "&1 caption",
// "&2 caption:2", ..., the active one checked; choosing one activates that child.
//
// Closing (WM_CLOSE, OnClose): every modified document is asked about, all documents close, the
// window is destroyed and the event loop ends.

#include "platform/FrameWnd.h"
#include "platform/FrameworkIds.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class CControlBar;
class CMDIChildWnd;

class CMDIFrameWnd : public QMainWindow, public CFrameWnd {
    DECLARE_DYNAMIC(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // Creates the MDI area, shows menu nIDResource when one is registered, and calls OnCreate.  A
    // frame that fails destroys itself (the caller forgets it).
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    CView* CreateView(CCreateContext*) override { return nullptr; }

    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDITile();
    void MDICascade();
    // The child frames in the area, in creation order.
    std::vector<CMDIChildWnd*> GetChildFrames() const;

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;

    QAction* GetCommandAction(UINT nID) override;
    // An accelerator for a command that no menu item carries ("Ctrl+Shift+S").
    void AddAccelerator(UINT nID, const char* lpszKeys);

    // The menu shown, and its resource id.
    CMenu* GetMenu() const;
    UINT GetMenuResource() const { return m_nIDMenuShown; }
    void DrawMenuBar() override;
    // Shows the menu that belongs to the active child (or the frame's own).
    void OnUpdateFrameMenu();

    // Control bars register themselves when they are created.
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay = FALSE);
    // Moves a toolbar-hosted bar to a side (AFX_IDW_DOCKBAR_TOP, ..._LEFT, ..._RIGHT, ..._BOTTOM).
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = AFX_IDW_DOCKBAR_TOP);
    void EnableDocking(DWORD) {}
    void RecalcLayout(BOOL bNotify = TRUE);
    // Puts a widget beside the MDI area on the side of the style (CBRS_LEFT, _RIGHT, _TOP, _BOTTOM);
    // FALSE for a style without a side.
    BOOL AttachClientSideBar(QWidget* pBar, DWORD dwStyle);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnIdleUpdateCmdUI() override;
    // "Application" or "Application - Document" (with FWS_ADDTOTITLE and an active document).
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnClose() override;
    // Ends the event loop when this is the application's main window.
    BOOL DestroyWindow() override;

    // Window menu commands.
    BOOL OnMDIWindowCmd(UINT nID);
    void OnWindowNew();
    // The items of the Window menu's list of child frames.
    static constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;
    static constexpr UINT AFX_IDM_LAST_MDICHILD = 0xFFFE;
    void OnWindowChild(UINT nID);
    void OnUpdateWindowChild(CCmdUI* pCmdUI);
    // Whether the popup is the Window menu, and the rebuilding of its list of child frames.
    static bool IsWindowMenu(CMenu* pPopupMenu);
    void UpdateWindowList(CMenu* pWindowMenu);
    // Before a popup opens: the Window menu's list, then the update handlers of the items.
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;

    // A child frame that is going away.
    void ChildDestroyed(CMDIChildWnd* pChild);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    void OnChildActivated(QMdiSubWindow* pSub);
    CMenu* GetOrBuildMenu(UINT nIDResource);

    QMdiArea* m_pMdiArea = nullptr;
    // The grid around the MDI area, made with the first bar beside it.
    QWidget* m_pClientBox = nullptr;
    UINT m_nIDResource = 0;
    UINT m_nIDMenuShown = 0;
    std::map<UINT, QPointer<QAction>> m_actions;
    std::map<UINT, std::unique_ptr<CMenu>> m_menus;
    std::vector<CControlBar*> m_bars;
    QPointer<QMdiSubWindow> m_pLastActive;

    DECLARE_MESSAGE_MAP()
};
