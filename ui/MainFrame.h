#pragma once
// CMainFrame: the application's MDI main window.  It owns the status bar (the prompt pane and six
// information panes), the five permanent toolbars and the three context bars of the construct and
// transform commands, the three rotation bars around the views, and the window patterns that tile
// one to four views of the active document between the rotation bars.  It builds the user-view
// submenu, tidies the document when the command mode changes (WM_COMMAND_MODE_CHANGED), gives a
// loaded document its stored pattern and view states (WM_DOCUMENT_LOADED), decides how the program
// closes with and without a CMM controller, and carries the help commands and the probe
// compensation setting.  The rest of the program reaches it through GetMainFrame.

#include "platform/ControlBars.h"
#include "platform/MDIFrameWnd.h"
#include "ui/RotationBar.h"

#include <ctime>
#include <functional>

class CGraphicsView;
class CMenu;
class CTobrinDoc;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    // The main frame's resource: its menu and caption.
    static constexpr UINT kResourceId = 20002;
    // Toolbar resources.
    static constexpr UINT kEditBarId = 20021;
    static constexpr UINT kMeasureBarId = 20005;
    static constexpr UINT kPlaneBarId = 20022;
    static constexpr UINT kCmmBarId = 20027;
    static constexpr UINT kViewBarId = 20006;
    static constexpr UINT kConstructPointBarId = 20029;
    static constexpr UINT kPointSourceBarId = 20030;
    static constexpr UINT kPlaneFromEntitiesBarId = 20032;
    // Where the top bars stand: the edit bar's buttons this far from the frame's left edge, and the
    // gap before a context bar right of it and before the view bar below the plane bar.
    static constexpr int kEditBarIndent = 95;
    static constexpr int kBarGap = 10;
    // Indicator ids of the information panes; their strings are the placeholders that size them.
    static constexpr UINT ID_INDICATOR_TIME = 34101;
    static constexpr UINT ID_INDICATOR_TIP = 34102;
    static constexpr UINT ID_INDICATOR_COLOR = 34103;
    static constexpr UINT ID_INDICATOR_LAYER = 34104;
    static constexpr UINT ID_INDICATOR_UNIT = 34105;
    static constexpr UINT ID_INDICATOR_DATE = 61451;
    // The pattern commands 34107..34114 and the user views' commands from 34116.
    static constexpr UINT ID_PATTERN_FIRST = 34107;
    static constexpr UINT ID_PATTERN_LAST = 34114;
    static constexpr UINT ID_USER_VIEW_FIRST = 34116;
    // The help context of F1 where the active window has none.
    static constexpr DWORD kDefaultHelpContext = 50001;

    // The local time the date and time panes show; tests put a fixed clock in its place.
    using Clock = std::function<std::time_t()>;
    static void SetClock(Clock clock);
    // "%b %d" and "%I:%M %p" with the C locale's month names and 12-hour clock ("Jan 05", "03:07 PM").
    static CString FormatDatePane(std::time_t t);
    static CString FormatTimePane(std::time_t t);

    CMainFrame();
    ~CMainFrame() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy);
    void OnClose() override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;

    // Pane 0 of the status bar: a text, or a string of the table.
    void SetStatusText(const char* lpszText);
    void SetStatusPrompt(UINT nIDString);
    CString GetStatusText() const;

    // Places the active document's view frames by m_nWindowPattern between the rotation bars.
    void ArrangeViews();
    // Rebuilds the "&User View" submenu of the View/Views popup from the active document.
    void BuildUserViewMenu(CMenu* pViewsPopup);
    // The View/Views popup of the frame's menu; null when the menu shown has none.
    CMenu* GetViewsPopup() const;

    // The context bars: shown right of the edit bar on demand, hidden when their command ends.
    void ShowConstructPointBar();
    void ShowPointSourceBar();
    void ShowPlaneFromEntitiesBar();
    void HideContextBars();

    // The window patterns 1..8: the views of the active document, their standard views and tiling.
    void ApplyPattern(int nPattern);
    void OnPattern1() { ApplyPattern(1); }
    void OnPattern2() { ApplyPattern(2); }
    void OnPattern3() { ApplyPattern(3); }
    void OnPattern4() { ApplyPattern(4); }
    void OnPattern5() { ApplyPattern(5); }
    void OnPattern6() { ApplyPattern(6); }
    void OnPattern7() { ApplyPattern(7); }
    void OnPattern8() { ApplyPattern(8); }

    // Application messages.
    LRESULT OnCommandModeChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDocumentLoaded(WPARAM wParam, LPARAM lParam);

    // Commands.
    void OnPatternsButton();
    void OnViewPatterns();
    void OnViewsButton();
    void OnPatternCommand(UINT nID);
    void OnHelpContents();
    void OnHelpSearch();
    void OnHelpHowToUse();
    void OnHelp();
    void OnFileClose();
    void OnProbeCompensation();

    // Update handlers of the information panes.
    void OnUpdateLayer(CCmdUI* pCmdUI);
    void OnUpdateColor(CCmdUI* pCmdUI);
    void OnUpdateUnit(CCmdUI* pCmdUI);
    void OnUpdateTip(CCmdUI* pCmdUI);
    void OnUpdateDate(CCmdUI* pCmdUI);
    void OnUpdateTime(CCmdUI* pCmdUI);

    unsigned int m_nTimerId = 0;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndEditBar;
    CToolBar m_wndMeasureBar;
    CToolBar m_wndPlaneBar;
    CToolBar m_wndCmmBar;
    CToolBar m_wndViewBar;
    CToolBar m_wndConstructPointBar;
    CToolBar m_wndPointSourceBar;
    CToolBar m_wndPlaneFromEntitiesBar;
    CRotationBar m_wndRotBarBottom;
    CRotationBar m_wndRotBarRight;
    CRotationBar m_wndRotBarLeft;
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
    BOOL CreateToolBar(CToolBar& bar, UINT nIDResource, const UINT* ids, int count, DWORD dwStyle);
    void ShowContextBar(CToolBar& bar);
    // Tracks the pattern popup at a screen point.
    void TrackPatternPopup(UINT nFlags, int x, int y);
    // The stored view states of a loaded document go to its views when they are sound.
    void ApplyStoredViewStates(CTobrinDoc* pDoc);
    void resizeEvent(QResizeEvent* e) override;

    DECLARE_MESSAGE_MAP()
};

// The application's main window as the main frame; null before it exists.
CMainFrame* GetMainFrame();
