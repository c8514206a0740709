#pragma once
// CMainFrame: the application's MDI main window.  So far it holds what the document core and the
// command modes call: the window-pattern state, the flags the document and the idle hook share,
// the prompt pane of the status bar and the three context bars of the construct and transform
// commands.  The permanent toolbars, the rotation bars, the information panes, the window patterns
// themselves and the handling of mode changes, loaded documents and closing are added with the rest
// of the main frame.

#include "platform/ControlBars.h"
#include "platform/MDIFrameWnd.h"

class CGraphicsView;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    // The main frame's resource: its menu and caption.
    static constexpr UINT kResourceId = 20002;
    // Toolbar resources of the context bars.
    static constexpr UINT kConstructPointBarId = 20029;
    static constexpr UINT kPointSourceBarId = 20030;
    static constexpr UINT kPlaneFromEntitiesBarId = 20032;

    CMainFrame();
    ~CMainFrame() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    // Pane 0 of the status bar: a text, or a string of the table.
    void SetStatusText(const char* lpszText);
    void SetStatusPrompt(UINT nIDString);
    CString GetStatusText() const;

    // The context bars: shown right of the edit bar on demand, hidden when their command ends.
    void ShowConstructPointBar();
    void ShowPointSourceBar();
    void ShowPlaneFromEntitiesBar();
    void HideContextBars();

    // Window pattern 1: the active document in one view.
    void OnPattern1();

    CStatusBar m_wndStatusBar;
    CToolBar m_wndConstructPointBar;
    CToolBar m_wndPointSourceBar;
    CToolBar m_wndPlaneFromEntitiesBar;
    // The current window pattern 1..8; 0 until one is applied.
    int m_nWindowPattern = 0;
    // Set by a new document; the idle hook applies pattern 1 and clears it.
    BOOL m_bPendingPattern1 = FALSE;
    // Set by the first document's constructor, never cleared.
    BOOL m_bDocumentCreated = FALSE;
    BOOL m_bPrintPreview = FALSE;
    CGraphicsView* m_pPreviewView = nullptr;
    BOOL m_bProbeCompensation = FALSE;

protected:
    BOOL CreateContextBar(CToolBar& bar, UINT nIDResource, const UINT* ids, int count);
    void ShowContextBar(CToolBar& bar);

    DECLARE_MESSAGE_MAP()
};

// The application's main window as the main frame; null before it exists.
CMainFrame* GetMainFrame();
