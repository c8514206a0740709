// The MDI main frame: its area of child frames, shared command actions, menus, bars and closing.
#include "platform/MDIFrameWnd.h"

#include "platform/ControlBars.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/Guard.h"
#include "platform/MDIChildWnd.h"
#include "platform/Menu.h"
#include "platform/StringTable.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <vector>

// Holds the child frames in a QMdiArea and puts the active child first wherever a command, a
// document or a menu is asked for. Each command id has one shared QAction, used by menus, toolbars
// and shortcuts; triggering it enters OnCommand, and the idle pass refreshes its state. When the
// area reports another active child, OnChildActivated tells the old and new views and then
// exchanges the menu and caption. LoadFrame must have made the area before children or side bars
// can be added, which is why many methods test m_pMdiArea.
IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew)
    ON_COMMAND_RANGE(CMDIFrameWnd::AFX_IDM_FIRST_MDICHILD, CMDIFrameWnd::AFX_IDM_LAST_MDICHILD,
                     &CMDIFrameWnd::OnWindowChild)
    ON_UPDATE_COMMAND_UI_RANGE(CMDIFrameWnd::AFX_IDM_FIRST_MDICHILD, CMDIFrameWnd::AFX_IDM_LAST_MDICHILD,
                               &CMDIFrameWnd::OnUpdateWindowChild)
END_MESSAGE_MAP()
// clang-format on

namespace {
QString Utf8(const char* s) {
    return QString::fromUtf8(s ? s : "");
}

// The Window commands that mark the Window menu.
constexpr UINT kFirstWindowCommand = ID_WINDOW_NEW;
constexpr UINT kLastWindowCommand = ID_WINDOW_TILE_VERT;
// Children numbered up to this one take their number as mnemonic.
constexpr size_t kMnemonicChildren = 9;

// Both bounds belong to the range, which is shared by the message map, UpdateWindowList and
// OnWindowChild.
bool IsChildItem(UINT nID) {
    return nID >= CMDIFrameWnd::AFX_IDM_FIRST_MDICHILD && nID <= CMDIFrameWnd::AFX_IDM_LAST_MDICHILD;
}

// The text of the n-th child's item (from 1): its number, then its caption with every "&" doubled
// and no tab, so that a caption never gives the item a mnemonic or an accelerator.
CString ChildItemText(size_t n, const CString& caption) {
    // For n = 3 and the caption "R&D" the result is "&3 R&&D", shown as "3 R&D" with 3 as
    // mnemonic. For n = 10 the number has no "&" in front, since a mnemonic is a single character.
    std::string text;
    if (n <= kMnemonicChildren)
        text += '&';
    text += std::to_string(n) + ' ';
    for (char c : caption.str()) {
        if (c == '&')
            text += "&&";
        else
            text += c == '\t' ? ' ' : c;
    }
    return CString(text);
}
} // namespace

CMDIFrameWnd::CMDIFrameWnd() {
    m_pWidget = this;
}

CMDIFrameWnd::~CMDIFrameWnd() {
    // Cleared first, so that the application does not keep a pointer to a frame that is being
    // taken apart.
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
    // The child frames go while this frame is still a frame.
    for (CMDIChildWnd* pChild : GetChildFrames())
        delete pChild;
    // The menus are built on this frame's shared actions, so they go before the base class deletes
    // those actions as its children.
    m_menus.clear();
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd*, CCreateContext*) {
    m_nIDResource = nIDResource;
    m_nIDHelp = nIDResource;
    CREATESTRUCT cs;
    cs.style = dwDefaultStyle;
    cs.lpszName = AfxGetAppName();
    if (!PreCreateWindow(cs)) {
        DestroyWindow();
        return FALSE;
    }
    m_dwCreateStyle = cs.style;
    // Made before the menu update and OnCreate: the first looks for an active child in the area,
    // and a derived OnCreate can already attach side bars to it.
    m_pMdiArea = new QMdiArea(this);
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* pSub) { AfxCallGuarded([&] { OnChildActivated(pSub); }); });
    // There is no child yet, so this shows the frame's own menu.
    OnUpdateFrameMenu();
    if (cs.cx > 0 && cs.cy > 0)
        setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    if (OnCreate(&cs) == -1) {
        DestroyWindow();
        return FALSE;
    }
    SetWindowText(cs.lpszName);
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    // currentSubWindow, unlike activeSubWindow, still names the child while another program has
    // the focus. Commands and the caption therefore keep their target.
    QMdiSubWindow* pSub = m_pMdiArea ? m_pMdiArea->currentSubWindow() : nullptr;
    auto* pChild = dynamic_cast<CMDIChildWnd*>(pSub);
    // Also written when there is no child; it is then false.
    if (pbMaximized)
        *pbMaximized = pSub && pSub->isMaximized();
    return pChild;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    // A null window, or one whose widget is not an MDI sub-window, is ignored.
    auto* pSub = dynamic_cast<QMdiSubWindow*>(pWndActivate ? pWndActivate->GetSafeWidget() : nullptr);
    if (m_pMdiArea && pSub)
        m_pMdiArea->setActiveSubWindow(pSub);
}

void CMDIFrameWnd::MDINext() {
    if (m_pMdiArea)
        m_pMdiArea->activateNextSubWindow();
}

void CMDIFrameWnd::MDITile() {
    if (m_pMdiArea)
        m_pMdiArea->tileSubWindows();
}

void CMDIFrameWnd::MDICascade() {
    if (m_pMdiArea)
        m_pMdiArea->cascadeSubWindows();
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
    std::vector<CMDIChildWnd*> children;
    // Creation order does not change when another child is activated, so a child keeps its number
    // in the Window menu until an older one closes. The result is a copy, which lets the
    // destructor delete children while it walks the list.
    if (m_pMdiArea)
        for (QMdiSubWindow* pSub : m_pMdiArea->subWindowList(QMdiArea::CreationOrder))
            if (auto* pChild = dynamic_cast<CMDIChildWnd*>(pSub))
                children.push_back(pChild);
    return children;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* pChild = MDIGetActive();
    // The cast gives both branches a common type; the two frame classes are related only through
    // their base.
    return pChild ? static_cast<CFrameWnd*>(pChild) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
    CMDIChildWnd* pChild = MDIGetActive();
    return pChild ? pChild->GetActiveDocument() : nullptr;
}

QAction* CMDIFrameWnd::GetCommandAction(UINT nID) {
    auto it = m_actions.find(nID);
    // An entry whose action is gone counts as missing and gets a new action below.
    if (it != m_actions.end() && it->second)
        return it->second;
    auto* a = new QAction(this);
    CMenu::SetActionId(a, nID);
    // The string of a command is "prompt\ntooltip", or one text for both.
    CString text = AfxLoadString(nID);
    if (!text.IsEmpty()) {
        int nl = text.Find('\n');
        // For "Opens a file\nOpen" the newline is at 12: the status tip is "Opens a file", the
        // tooltip and the text are "Open". Without a newline the whole string serves for all
        // three.
        a->setStatusTip(Utf8(nl < 0 ? text : text.Left(nl)));
        a->setToolTip(Utf8(nl < 0 ? text : text.Mid(nl + 1)));
        a->setText(Utf8(nl < 0 ? text : text.Mid(nl + 1)));
    }
    connect(a, &QAction::triggered, this, [this, nID] {
        // While a menu is being tracked, the trigger sends no command from here.
        if (CMenu::IsTracking())
            return;
        AfxCallGuarded([&] { OnCommand(nID, 0); });
    });
    // On the window itself, so that its shortcut works wherever the focus is in the window.
    addAction(a);
    m_actions[nID] = a;
    return a;
}

void CMDIFrameWnd::AddAccelerator(UINT nID, const char* lpszKeys) {
    QKeySequence seq(Utf8(lpszKeys), QKeySequence::PortableText);
    // setShortcut replaces what was there, so a second call for the same command wins. Keys that
    // Qt reads as an empty sequence change nothing.
    if (!seq.isEmpty())
        GetCommandAction(nID)->setShortcut(seq);
}

CMenu* CMDIFrameWnd::GetOrBuildMenu(UINT nIDResource) {
    auto it = m_menus.find(nIDResource);
    // Each menu is built once and kept in m_menus, which owns it; callers only borrow the pointer.
    // Null means that there is no menu for the id.
    if (it != m_menus.end())
        return it->second.get();
    if (!AfxHasMenu(nIDResource))
        return nullptr;
    auto menu = std::make_unique<CMenu>();
    menu->LoadMenu(nIDResource, this);
    CMenu* result = menu.get();
    m_menus.emplace(nIDResource, std::move(menu));
    return result;
}

CMenu* CMDIFrameWnd::GetMenu() const {
    auto it = m_menus.find(m_nIDMenuShown);
    return it == m_menus.end() ? nullptr : it->second.get();
}

void CMDIFrameWnd::DrawMenuBar() {
    CMenu* pMenu = GetMenu();
    if (!pMenu || !pMenu->GetSafeMenu())
        return;
    // The bar only borrows the actions of the menu, so clearing it takes them off the bar and
    // leaves the menu intact for the next switch.
    menuBar()->clear();
    menuBar()->addActions(pMenu->GetSafeMenu()->actions());
}

void CMDIFrameWnd::OnUpdateFrameMenu() {
    UINT nID = m_nIDResource;
    if (CMDIChildWnd* pChild = MDIGetActive())
        if (AfxHasMenu(pChild->GetResourceId()))
            nID = pChild->GetResourceId();
    // Runs at each activation, so an unchanged menu is left alone. The GetMenu test lets the first
    // call through, when nothing has been built yet.
    if (nID == m_nIDMenuShown && GetMenu())
        return;
    if (!GetOrBuildMenu(nID))
        return;
    // Set before DrawMenuBar, which finds the menu through this id. When the menu could not be
    // built, the old one stays on the bar and the id still matches it.
    m_nIDMenuShown = nID;
    DrawMenuBar();
}

void CMDIFrameWnd::AddControlBar(CControlBar* pBar) {
    // A bar entered twice would be updated twice in each idle pass. The list does not own its
    // bars.
    if (std::find(m_bars.begin(), m_bars.end(), pBar) == m_bars.end())
        m_bars.push_back(pBar);
}

void CMDIFrameWnd::RemoveControlBar(CControlBar* pBar) {
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), pBar), m_bars.end());
}

void CMDIFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (pBar)
        pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CMDIFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID) {
    QToolBar* tb = pBar ? pBar->GetToolBarWidget() : nullptr;
    if (!tb)
        return;
    // The top is the default, so AFX_IDW_DOCKBAR_TOP and ids not listed below both end there.
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_LEFT:
        area = Qt::LeftToolBarArea;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        area = Qt::RightToolBarArea;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        area = Qt::BottomToolBarArea;
        break;
    default:
        break;
    }
    addToolBar(area, tb);
}

void CMDIFrameWnd::RecalcLayout(BOOL) {
    if (layout())
        layout()->activate();
    // Once a side bar is attached, the area and its bars lie in a grid of their own, which is laid
    // out after the frame around it.
    if (m_pClientBox && m_pClientBox->layout())
        m_pClientBox->layout()->activate();
}

BOOL CMDIFrameWnd::AttachClientSideBar(QWidget* pBar, DWORD dwStyle) {
    if (!pBar || !m_pMdiArea)
        return FALSE;
    // The grid has three rows and three columns with the MDI area at row 1, column 1. Left and
    // right bars take columns 0 and 2 of the middle row; top and bottom bars take rows 0 and 2
    // across all three columns. A style without an alignment fails before anything is moved.
    int row = 1, column = 1, rowSpan = 1, columnSpan = 1;
    if (dwStyle & CBRS_ALIGN_LEFT)
        column = 0;
    else if (dwStyle & CBRS_ALIGN_RIGHT)
        column = 2;
    else if (dwStyle & CBRS_ALIGN_TOP)
        row = 0, column = 0, columnSpan = 3;
    else if (dwStyle & CBRS_ALIGN_BOTTOM)
        row = 2, column = 0, columnSpan = 3;
    else
        return FALSE;
    if (!m_pClientBox) {
        // The MDI area moves into a grid that takes the bars around it.
        m_pClientBox = new QWidget(this);
        auto* grid = new QGridLayout(m_pClientBox);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        // Taken out first, because setCentralWidget deletes the central widget that it replaces,
        // and that would be the MDI area.
        takeCentralWidget();
        grid->addWidget(m_pMdiArea, 1, 1);
        // All spare space goes to the middle cell, so the bars keep the size they ask for.
        grid->setRowStretch(1, 1);
        grid->setColumnStretch(1, 1);
        setCentralWidget(m_pClientBox);
    }
    auto* grid = static_cast<QGridLayout*>(m_pClientBox->layout());
    pBar->setParent(m_pClientBox);
    grid->addWidget(pBar, row, column, rowSpan, columnSpan);
    return TRUE;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The child asks its view and then itself but not the application; that comes last, after this
    // frame, in CFrameWnd::OnCmdMsg.
    if (CMDIChildWnd* pChild = MDIGetActive())
        if (pChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
    for (auto& [nID, pAction] : m_actions) {
        if (!pAction)
            continue;
        CActionCmdUI state(pAction);
        state.m_nID = nID;
        state.DoUpdate(this, TRUE);
    }
    // A copy, so that an update handler may add or remove a bar without disturbing the loop.
    std::vector<CControlBar*> bars = m_bars;
    for (CControlBar* pBar : bars)
        pBar->OnUpdateCmdUI(this, TRUE);
    // Setting the caption in each idle pass picks up a changed document title without a call from
    // the document.
    OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CString title = AfxGetAppName();
    CDocument* pDoc = GetActiveDocument();
    // With the style flag and a document titled "Doc1" the caption is the application's name
    // followed by " - Doc1"; otherwise it is the name alone.
    if (bAddToTitle && (m_dwCreateStyle & FWS_ADDTOTITLE) && pDoc && !pDoc->GetTitle().IsEmpty())
        title += CString(" - ") + pDoc->GetTitle();
    SetWindowText(title);
}

void CMDIFrameWnd::OnClose() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp || pApp->m_pMainWnd != this) {
        CFrameWnd::OnClose();
        return;
    }
    // All documents are asked before any is closed, so a refusal leaves everything as it was.
    // CloseAllDocuments then runs before the window goes.
    if (!pApp->SaveAllModified())
        return;
    pApp->CloseAllDocuments(FALSE);
    DestroyWindow();
}

BOOL CMDIFrameWnd::DestroyWindow() {
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this) {
        // Clearing the pointer makes a second call skip the quit message. A frame that fails in
        // LoadFrame before it is the application's main window does not end the program either.
        pApp->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
    hide();
    deleteLater();
    return TRUE;
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
    switch (nID) {
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    // QMdiArea has a single way of tiling, so both tile commands and Arrange give the same layout.
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_TILE_VERT:
    case ID_WINDOW_ARRANGE:
        MDITile();
        return TRUE;
    default:
        return FALSE;
    }
}

void CMDIFrameWnd::OnWindowNew() {
    // The new frame shows the same document as the active child; without a child, document or
    // template the command does nothing.
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDoc = pActive ? pActive->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDoc ? pDoc->GetDocTemplate() : nullptr;
    if (!pTemplate)
        return;
    // The frame is made first and then initialised through the template, so its views exist when
    // they get their first update.
    if (CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, pActive))
        pTemplate->InitialUpdateFrame(pFrame, pDoc);
}

bool CMDIFrameWnd::IsWindowMenu(CMenu* pPopupMenu) {
    if (!pPopupMenu)
        return false;
    // The menu is known by its commands and not by its caption or place, so a translated or moved
    // Window menu is still found. One id from ID_WINDOW_NEW to ID_WINDOW_TILE_VERT is enough.
    for (UINT i = 0; i < pPopupMenu->GetMenuItemCount(); ++i) {
        const UINT nID = pPopupMenu->GetMenuItemID(static_cast<int>(i));
        if (nID >= kFirstWindowCommand && nID <= kLastWindowCommand)
            return true;
    }
    return false;
}

void CMDIFrameWnd::UpdateWindowList(CMenu* pWindowMenu) {
    // The old list goes, with the separator before it.
    int first = -1;
    // Runs from the end, so that a deletion does not shift the items still to be looked at.
    // Afterwards first is the lowest place that held a child, or -1 without a list.
    for (int i = static_cast<int>(pWindowMenu->GetMenuItemCount()) - 1; i >= 0; --i)
        if (IsChildItem(pWindowMenu->GetMenuItemID(i))) {
            pWindowMenu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
            first = i;
        }
    // The separator goes only when the list stood at the end. With 5 commands, a separator at 5
    // and children at 6 and 7, first is 6 and the count is 6 too, so item 5 is deleted and 5
    // commands remain.
    if (first > 0 && static_cast<UINT>(first) == pWindowMenu->GetMenuItemCount() &&
        pWindowMenu->GetMenuItemID(first - 1) == 0)
        pWindowMenu->DeleteMenu(static_cast<UINT>(first - 1), MF_BYPOSITION);

    const std::vector<CMDIChildWnd*> children = GetChildFrames();
    if (children.empty())
        return;
    // Capped at the number of ids in the range; further children get no item.
    const size_t count =
        std::min<size_t>(children.size(), AFX_IDM_LAST_MDICHILD - AFX_IDM_FIRST_MDICHILD + 1);
    pWindowMenu->AppendMenu(MF_SEPARATOR);
    // The active child's check comes from the items' update handler (OnUpdateWindowChild).
    for (size_t i = 0; i < count; ++i) {
        const CString text = ChildItemText(i + 1, children[i]->GetWindowText());
        pWindowMenu->AppendMenu(MF_STRING, AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(i), text);
    }
}

void CMDIFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    if (!bSysMenu && IsWindowMenu(pPopupMenu))
        UpdateWindowList(pPopupMenu);
    CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

void CMDIFrameWnd::OnWindowChild(UINT nID) {
    const std::vector<CMDIChildWnd*> children = GetChildFrames();
    // The offset in the id range is the place in GetChildFrames, the same order UpdateWindowList
    // used. The test below covers an item whose child has closed since.
    const size_t index = nID - AFX_IDM_FIRST_MDICHILD;
    if (index < children.size())
        children[index]->ActivateFrame();
}

void CMDIFrameWnd::OnUpdateWindowChild(CCmdUI* pCmdUI) {
    const std::vector<CMDIChildWnd*> children = GetChildFrames();
    const size_t index = pCmdUI->m_nID - AFX_IDM_FIRST_MDICHILD;
    pCmdUI->Enable(index < children.size());
    pCmdUI->SetCheck(index < children.size() && children[index] == MDIGetActive() ? 1 : 0);
}

void CMDIFrameWnd::ChildDestroyed(CMDIChildWnd* pChild) {
    // Otherwise the next activation would tell the view of a frame that is being destroyed that it
    // lost the activation.
    if (m_pLastActive == static_cast<QMdiSubWindow*>(pChild))
        m_pLastActive = nullptr;
}

void CMDIFrameWnd::OnChildActivated(QMdiSubWindow* pSub) {
    // Null while another program has the focus: the current child stays the active one.
    if (!pSub && m_pMdiArea->currentSubWindow())
        return;
    // The same child is reported again when the program regains the focus; its view is not told
    // twice. A null child passes, so that the menu and caption are renewed after the last child
    // has gone.
    if (pSub == m_pLastActive && pSub)
        return;
    auto* pOld = dynamic_cast<CMDIChildWnd*>(m_pLastActive.data());
    auto* pNew = dynamic_cast<CMDIChildWnd*>(pSub);
    // Stored before the views are told, so that a handler that causes another activation starts
    // from the new child.
    m_pLastActive = pSub;
    CView* pOldView = pOld ? pOld->GetActiveView() : nullptr;
    CView* pNewView = pNew ? pNew->GetActiveView() : nullptr;
    if (pOldView)
        pOldView->OnActivateView(FALSE, pNewView, pOldView);
    if (pNewView)
        pNewView->OnActivateView(TRUE, pNewView, pOldView);
    OnUpdateFrameMenu();
    OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::closeEvent(QCloseEvent* e) {
    // Refused so that Qt does not close the window itself; OnClose may be turned down at the save
    // prompt, and otherwise ends in DestroyWindow.
    e->ignore();
    AfxCallGuarded([&] { OnClose(); });
}

bool CMDIFrameWnd::event(QEvent* e) {
    bool handled = false;
    // The framework's own messages are tried first and Qt gets the rest. After an exception
    // handled is still false, so the event is reported as not handled.
    AfxCallGuarded([&] { handled = DispatchMessageEvent(e) || QMainWindow::event(e); });
    return handled;
}
