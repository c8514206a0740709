// The main frame: creation with its status bar and context bars, the prompt, and pattern 1.
#include "ui/MainFrame.h"

#include "platform/FrameworkIds.h"
#include "platform/MDIChildWnd.h"
#include "platform/StringTable.h"
#include "platform/WinApp.h"

#include <QIcon>

#include <iterator>

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
END_MESSAGE_MAP()
// clang-format on

namespace {
const UINT kStatusIndicators[] = {ID_SEPARATOR};

const UINT kConstructPointButtons[] = {32977, 32978, 32979, 32980, 32981, 33010};
const UINT kPointSourceButtons[] = {32984, 32986, 32987, 32988, 32989, 33012};
const UINT kPlaneFromEntitiesButtons[] = {32995, 32996, 32997, 32998, 32999};
} // namespace

CMainFrame* GetMainFrame() {
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

CMainFrame::CMainFrame() {
    setWindowIcon(QIcon(QStringLiteral(":/res/varlix.svg")));
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::CreateContextBar(CToolBar& bar, UINT nIDResource, const UINT* ids, int count) {
    // Created hidden and undocked; ShowContextBar places them.
    if (!bar.Create(this, WS_CHILD | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED, nIDResource))
        return FALSE;
    return bar.SetButtons(ids, count);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kStatusIndicators, static_cast<int>(std::size(kStatusIndicators))))
        return -1;
    SetStatusPrompt(AFX_IDS_IDLEMESSAGE);
    if (!CreateContextBar(m_wndConstructPointBar, kConstructPointBarId, kConstructPointButtons,
                          static_cast<int>(std::size(kConstructPointButtons))) ||
        !CreateContextBar(m_wndPointSourceBar, kPointSourceBarId, kPointSourceButtons,
                          static_cast<int>(std::size(kPointSourceButtons))) ||
        !CreateContextBar(m_wndPlaneFromEntitiesBar, kPlaneFromEntitiesBarId, kPlaneFromEntitiesButtons,
                          static_cast<int>(std::size(kPlaneFromEntitiesButtons))))
        return -1;
    return 0;
}

void CMainFrame::SetStatusText(const char* lpszText) {
    m_wndStatusBar.SetPaneText(0, lpszText);
}

void CMainFrame::SetStatusPrompt(UINT nIDString) {
    SetStatusText(AfxLoadString(nIDString));
}

CString CMainFrame::GetStatusText() const {
    return m_wndStatusBar.GetPaneText(0);
}

void CMainFrame::ShowContextBar(CToolBar& bar) {
    RecalcLayout();
    DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    ShowControlBar(&bar, TRUE, FALSE);
}

void CMainFrame::ShowConstructPointBar() {
    ShowContextBar(m_wndConstructPointBar);
}

void CMainFrame::ShowPointSourceBar() {
    ShowContextBar(m_wndPointSourceBar);
}

void CMainFrame::ShowPlaneFromEntitiesBar() {
    ShowContextBar(m_wndPlaneFromEntitiesBar);
}

void CMainFrame::HideContextBars() {
    ShowControlBar(&m_wndConstructPointBar, FALSE, FALSE);
    ShowControlBar(&m_wndPointSourceBar, FALSE, FALSE);
    ShowControlBar(&m_wndPlaneFromEntitiesBar, FALSE, FALSE);
}

void CMainFrame::OnPattern1() {
    // One view of the active document over the whole area, following the area as it resizes; the
    // tiling of the other patterns comes with the window patterns.
    CMDIChildWnd* pChild = MDIGetActive();
    if (!pChild || !GetActiveDocument())
        return;
    m_nWindowPattern = 1;
    pChild->MDIMaximize();
}
