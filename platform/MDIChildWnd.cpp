// The MDI child frame: making its view, its place in the main frame's area, and its going.
#include "platform/MDIChildWnd.h"

#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/Guard.h"
#include "platform/MDIFrameWnd.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QCloseEvent>
#include <QMdiArea>

#include <algorithm>

// Joins a Qt sub-window with the frame behaviour of CFrameWnd. LoadFrame lets PreCreateWindow
// adjust the style, turns it into window flags, builds the view with its link to the document, and
// only then enters the main frame's area. A close event goes through OnClose, and DestroyWindow
// cuts the links to main frame, area and documents before Qt deletes the object later.
IMPLEMENT_DYNAMIC(CMDIChildWnd, CFrameWnd)

CMDIChildWnd::CMDIChildWnd() {
    m_pWidget = this;
    // Closing must not delete the frame by itself; DestroyWindow does that with deleteLater.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CMDIChildWnd::~CMDIChildWnd() {
    // Repeats two steps of DestroyWindow for a frame that is deleted directly, as the main frame's
    // destructor does. After DestroyWindow, DetachViews finds an empty list.
    if (CMDIFrameWnd* pMain = GetMDIFrame())
        pMain->ChildDestroyed(this);
    DetachViews();
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    if (QMdiArea* area = mdiArea())
        for (QWidget* p = area; p; p = p->parentWidget())
            if (auto* pMain = dynamic_cast<CMDIFrameWnd*>(p))
                return pMain;
    // Before addSubWindow and after removeSubWindow there is no area to climb from, so the
    // application's main window is tried.
    return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
    m_nIDResource = nIDResource;
    m_nIDHelp = nIDResource;
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
    CREATESTRUCT cs;
    cs.style = dwDefaultStyle | WS_CHILD;
    cs.hwndParent = pMain;
    if (!pMain || !pMain->GetMdiArea() || !PreCreateWindow(cs)) {
        DestroyWindow();
        return FALSE;
    }
    m_dwCreateStyle = cs.style;
    Qt::WindowFlags flags = Qt::SubWindow;
    if (!(cs.style & WS_CAPTION))
        flags |= Qt::FramelessWindowHint;
    else {
        flags |= Qt::WindowTitleHint;
        if (cs.style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (cs.style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (cs.style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    setWindowFlags(flags);
    // The view is made before the frame enters the area, so that the main frame finds an active
    // view when the area reports the activation. On failure DestroyWindow has already scheduled
    // the deletion, so the caller must not delete the frame.
    if (!OnCreateClient(&cs, pContext) || OnCreate(&cs) == -1) {
        DestroyWindow();
        return FALSE;
    }
    pMain->GetMdiArea()->addSubWindow(this);
    if (cs.cx > 0 && cs.cy > 0)
        setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    return TRUE;
}

CView* CMDIChildWnd::CreateView(CCreateContext* pContext) {
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* obj = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CView*>(obj);
    if (!pView) {
        delete obj;
        return nullptr;
    }
    CREATESTRUCT cs;
    cs.style = WS_CHILD | WS_VISIBLE;
    cs.hwndParent = this;
    if (!pView->PreCreateWindow(cs)) {
        delete pView;
        return nullptr;
    }
    pView->SetParentFrame(this);
    m_views.push_back(pView);
    setWidget(pView);
    // Joined to the document before OnCreate, so that a failing OnCreate and a successful one both
    // see the view in place.
    if (pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(pView);
    if (pView->OnCreate(&cs) == -1) {
        delete pView; // leaves the document and this frame
        return nullptr;
    }
    if (!m_pViewActive)
        SetActiveView(pView, FALSE);
    return pView;
}

void CMDIChildWnd::ViewDestroyed(CView* pView) {
    CFrameWnd::ViewDestroyed(pView);
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
}

void CMDIChildWnd::DetachViews() {
    std::vector<CView*> views;
    // Swapped out first, so that a call back into ViewDestroyed changes the empty member and not
    // the list this loop walks.
    views.swap(m_views);
    m_pViewActive = nullptr;
    for (CView* pView : views) {
        pView->SetParentFrame(nullptr);
        if (CDocument* pDoc = pView->GetDocument())
            pDoc->RemoveView(pView);
    }
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* pMain = GetMDIFrame())
        pMain->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
    showMaximized();
}

void CMDIChildWnd::MDIRestore() {
    showNormal();
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    // Shown first, because QMdiArea does not activate a hidden sub-window.
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    MDIActivate();
}

BOOL CMDIChildWnd::DestroyWindow() {
    if (m_bDestroying)
        return TRUE;
    m_bDestroying = true;
    // Looked up while the frame is still in the area, since GetMDIFrame climbs from there.
    CMDIFrameWnd* pMain = GetMDIFrame();
    if (pMain)
        pMain->ChildDestroyed(this);
    // Out of the area at once: the next child becomes the active one before anyone asks.
    if (QMdiArea* area = mdiArea())
        area->removeSubWindow(this);
    DetachViews();
    hide();
    // Deleted from the event loop, because this call may be running inside the frame's own
    // closeEvent.
    deleteLater();
    if (pMain) {
        pMain->OnUpdateFrameMenu();
        pMain->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CDocument* pDoc = GetActiveDocument();
    if (!bAddToTitle || !pDoc)
        return;
    CString title = pDoc->GetTitle();
    // A document in several frames numbers them: "Varlix1:2".
    int nFrames = 0, nThis = 0;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        CFrameWnd* pFrame = pDoc->GetNextView(pos)->GetParentFrame();
        // Each view counts as one frame, and the number is worked out anew at each update: with
        // views in frames A, B and C, B is 2 of 3.
        ++nFrames;
        if (pFrame == this)
            nThis = nFrames;
    }
    if (nFrames > 1)
        title.Format("%s:%d", pDoc->GetTitle().c_str(), nThis);
    SetWindowText(title);
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CView* pView = GetActiveView())
        if (pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    // CFrameWnd::OnCmdMsg is passed over, because it would ask the application before the main
    // frame had its turn.
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIChildWnd::closeEvent(QCloseEvent* e) {
    // Refused so that Qt does not close the window itself: OnClose may keep the frame open, and
    // otherwise takes it away through the framework.
    e->ignore();
    AfxCallGuarded([&] { OnClose(); });
}

bool CMDIChildWnd::event(QEvent* e) {
    bool handled = false;
    AfxCallGuarded([&] { handled = DispatchMessageEvent(e) || QMdiSubWindow::event(e); });
    return handled;
}
