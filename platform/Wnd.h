#pragma once
// CWnd: what every window of the framework offers the program, over the Qt widget that is the
// window.  The window classes (CView, CMDIFrameWnd, CMDIChildWnd, CDialog) derive from their Qt
// widget first and from CWnd second, and hand every Qt event to DispatchEvent, which turns a posted
// message into a call of WindowProc: WM_COMMAND routes a command, WM_CLOSE calls OnClose, WM_QUIT ends
// the event loop, and anything else goes to the ON_MESSAGE entries of the message map.
// Geometry is in pixels, as Qt gives it (QRect, QPoint).

#include "platform/CmdTarget.h"
#include "platform/Message.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;
class CFrameWnd;

// Window styles the frames and views read in PreCreateWindow.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// A frame whose caption shows the title of its document.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1, SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

struct CREATESTRUCT {
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    CString lpszName;
    CWnd* hwndParent = nullptr;
};
using LPCREATESTRUCT = CREATESTRUCT*;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd() = default;
    ~CWnd() override;

    // The widget that is this window (null for a window without one).
    QWidget* GetSafeWidget() const;
    // The framework window a widget is, or null.
    static CWnd* FromWidget(const QWidget* pWidget);
    // The window the user works in: the innermost modal dialog, else the active top-level window.
    static CWnd* GetActiveWindow();

    // Messages.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND: LoWord(wParam) the id, HiWord(wParam) the notification code (0 from a menu, a button
    // or an accelerator).  A menu or accelerator command whose update handler disables it is dropped.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Routes a command id as a menu would send it.
    BOOL SendCommand(UINT nID) { return OnCommand(nID, 0); }

    // Creation and closing.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // After the widget exists; -1 refuses the window.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // WM_CLOSE; the plain window destroys itself.
    virtual void OnClose();
    // Detaches the window from the framework at once and deletes its widget when the event loop
    // next runs (a window may be destroyed from inside one of its own handlers).
    virtual BOOL DestroyWindow();

    // Geometry and state, in pixels.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(const QRect& rect, BOOL bRepaint = TRUE);
    // In screen coordinates.
    QRect GetWindowRect() const;
    // (0, 0, width, height).
    QRect GetClientRect() const;
    QPoint ScreenToClient(const QPoint& pt) const;
    QPoint ClientToScreen(const QPoint& pt) const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(const char* lpszString);
    CString GetWindowText() const;
    // Schedules a repaint of the whole client area; the framework never erases a view's background.
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();
    void SetFocus();
    void BringWindowToTop();
    // The nearest frame around the window.
    virtual CFrameWnd* GetParentFrame() const;

    // The help context of the window (0: none), for F1 and the Help buttons.
    void SetWindowContextHelpId(DWORD dwContextHelpId) { m_dwContextHelpId = dwContextHelpId; }
    DWORD GetWindowContextHelpId() const { return m_dwContextHelpId; }

    int MessageBox(const char* lpszText, const char* lpszCaption = nullptr, UINT nType = 0);

    // The modal dialogs running, innermost last (kept by CDialog).
    static void PushModalWindow(CWnd* pWnd);
    static void PopModalWindow(CWnd* pWnd);

protected:
    // For the Qt classes' event(): a posted message is handled here (true); anything else is left.
    bool DispatchMessageEvent(QEvent* e);

    // The widget, set by the window class's constructor; cleared by Qt when the widget is deleted.
    QPointer<QObject> m_pWidget;
    DWORD m_dwContextHelpId = 0;
};
