// The window operations over the Qt widget, and the dispatch of posted messages.
#include "platform/Wnd.h"

#include "platform/FrameWnd.h"
#include "platform/Guard.h"
#include "platform/MessageBox.h"
#include "platform/UiService.h"
#include "platform/WinApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

// Carries out window operations on the Qt widget held in m_pWidget; once that widget is gone they
// do nothing or give an empty or unchanged result. A posted message comes back from the Qt event
// loop through DispatchMessageEvent, while SendMessage enters WindowProc directly; from there it
// goes to OnCommand, OnClose, the message map or DefWindowProc. The one state shared between
// windows is the stack of modal windows, which GetActiveWindow consults first and which a window
// must leave before it dies.
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {
// The pointers are not owned. A function-local static is built on first use, so no initialisation
// order between source files matters.
std::vector<CWnd*>& ModalStack() {
    static std::vector<CWnd*> stack;
    return stack;
}
} // namespace

// Keeps the modal stack free of dangling pointers even if the window goes without DestroyWindow;
// harmless if it was never pushed.
CWnd::~CWnd() {
    PopModalWindow(this);
}

QWidget* CWnd::GetSafeWidget() const {
    return static_cast<QWidget*>(m_pWidget.data());
}

// A cross-cast: the window classes inherit from their Qt widget and from CWnd side by side, so
// only the run-time type links the two. A plain Qt widget, or null, gives null.
CWnd* CWnd::FromWidget(const QWidget* pWidget) {
    return dynamic_cast<CWnd*>(const_cast<QWidget*>(pWidget));
}

void CWnd::PushModalWindow(CWnd* pWnd) {
    ModalStack().push_back(pWnd);
}

void CWnd::PopModalWindow(CWnd* pWnd) {
    auto& s = ModalStack();
    // Removes the window wherever it stands, not just from the top, so dialogs may end out of
    // order and a second call does nothing.
    s.erase(std::remove(s.begin(), s.end(), pWnd), s.end());
}

CWnd* CWnd::GetActiveWindow() {
    if (!ModalStack().empty())
        return ModalStack().back();
    // QApplication::activeWindow needs a widget application; under a bare QCoreApplication, or
    // with none, the answer is null.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        if (CWnd* pWnd = FromWidget(QApplication::activeWindow()))
            return pWnd;
    return nullptr;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return AfxPostMessageEvent(m_pWidget.data(), this, message, wParam, lParam);
}

// Runs the handler before returning and without the AfxCallGuarded wrapper that posted messages
// get.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // These three messages never reach the message map, so a derived class changes them through
    // OnCommand, OnClose or WindowProc itself.
    switch (message) {
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_QUIT:
        QCoreApplication::exit(static_cast<int>(wParam));
        return 0;
    default:
        break;
    }
    LRESULT result = 0;
    // Whether an entry handled the message is told apart from its result, so a handler may return
    // 0 without falling through to DefWindowProc.
    if (DispatchMapMessage(message, wParam, lParam, result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) {
    return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LoWord(wParam);
    int nCode = HiWord(wParam);
    if (lParam == 0) {
        // From a menu or an accelerator: the command may have become disabled since it was shown.
        CTestCmdUI state(nID);
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // TRUE reports the dropped command as handled, so the caller does not look for another
        // handler.
        if (!state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

bool CWnd::DispatchMessageEvent(QEvent* e) {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    if (!AfxIsMessageEvent(e, message, wParam, lParam))
        return false;
    // The result is discarded, as the poster did not wait for it.
    AfxCallGuarded([&] { WindowProc(message, wParam, lParam); });
    return true;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    return 0;
}

void CWnd::OnClose() {
    DestroyWindow();
}

BOOL CWnd::DestroyWindow() {
    QWidget* w = GetSafeWidget();
    if (!w)
        return FALSE;
    // Done now because the widget lives on until the event loop runs, and GetActiveWindow must not
    // return a closing window meanwhile.
    PopModalWindow(this);
    w->hide();
    w->deleteLater();
    return TRUE;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    if (QWidget* w = GetSafeWidget()) {
        w->setGeometry(x, y, std::max(nWidth, 0), std::max(nHeight, 0));
        if (bRepaint)
            w->update();
    }
}

void CWnd::MoveWindow(const QRect& rect, BOOL bRepaint) {
    MoveWindow(rect.x(), rect.y(), rect.width(), rect.height(), bRepaint);
}

QRect CWnd::GetWindowRect() const {
    QWidget* w = GetSafeWidget();
    if (!w)
        return {};
    // A top-level window includes its title bar and borders; a child has no such frame, so its
    // origin is mapped to the screen instead.
    if (w->isWindow())
        return w->frameGeometry();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

QRect CWnd::GetClientRect() const {
    QWidget* w = GetSafeWidget();
    return w ? QRect(QPoint(0, 0), w->size()) : QRect();
}

QPoint CWnd::ScreenToClient(const QPoint& pt) const {
    QWidget* w = GetSafeWidget();
    return w ? w->mapFromGlobal(pt) : pt;
}

QPoint CWnd::ClientToScreen(const QPoint& pt) const {
    QWidget* w = GetSafeWidget();
    return w ? w->mapToGlobal(pt) : pt;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    QWidget* w = GetSafeWidget();
    if (!w)
        return FALSE;
    BOOL wasVisible = w->isVisible();
    switch (nCmdShow) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        w->showMinimized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        w->showNormal();
        break;
    // SW_SHOW, SW_SHOWNOACTIVATE and SW_SHOWNA all end here.
    default:
        w->show();
        break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    QWidget* w = GetSafeWidget();
    return w && w->isVisible();
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    QWidget* w = GetSafeWidget();
    if (!w)
        return FALSE;
    // Read before the change, since the return value tells the former state: TRUE if the window
    // was disabled. Qt also counts a child of a disabled parent as disabled.
    BOOL wasDisabled = !w->isEnabled();
    w->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    QWidget* w = GetSafeWidget();
    return w && w->isEnabled();
}

void CWnd::SetWindowText(const char* lpszString) {
    if (QWidget* w = GetSafeWidget())
        w->setWindowTitle(QString::fromUtf8(lpszString ? lpszString : ""));
}

CString CWnd::GetWindowText() const {
    QWidget* w = GetSafeWidget();
    return w ? CString(w->windowTitle().toUtf8().toStdString()) : CString();
}

void CWnd::Invalidate(BOOL) {
    if (QWidget* w = GetSafeWidget())
        w->update();
}

void CWnd::UpdateWindow() {
    // Paints before returning, where Invalidate only queues a paint that Qt may merge with others.
    if (QWidget* w = GetSafeWidget())
        w->repaint();
}

void CWnd::SetFocus() {
    if (QWidget* w = GetSafeWidget())
        w->setFocus();
}

void CWnd::BringWindowToTop() {
    if (QWidget* w = GetSafeWidget())
        w->raise();
}

CFrameWnd* CWnd::GetParentFrame() const {
    QWidget* w = GetSafeWidget();
    // The search starts at the parent, so a frame never finds itself.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* frame = dynamic_cast<CFrameWnd*>(p))
            return frame;
    return nullptr;
}

int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType) {
    CString caption =
        lpszCaption ? CString(lpszCaption) : (AfxGetApp() ? AfxGetApp()->m_strAppName : CString());
    // Only a box with a lone OK button can be deferred, because its answer is known in advance;
    // one that offers a choice must be shown to get it. The mask drops the icon bits, so an OK box
    // with an icon is deferred too.
    if (CDeferMessageBoxes::IsActive() && (nType & MB_TYPEMASK) == MB_OK) {
        AfxPostMessageBox(lpszText, nType);
        return IDOK;
    }
    return AfxGetUiService().ShowMessageBox(CString(lpszText), caption, nType);
}
