#pragma once
// Posted messages: a message number with wParam and lParam, queued to a window (or to the
// application) and handled after the poster has returned, when the event loop delivers it.  A
// window's message map (ON_MESSAGE) receives it; WM_COMMAND routes a command, WM_CLOSE closes the
// window, and WM_QUIT ends the event loop.  A CPostWatcher sees every message posted while it lives.

#include "platform/Types.h"

#include <functional>
#include <vector>

class CWnd;
class QObject;
class QEvent;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Scroll-bar codes carried in wParam of the scroll messages.
constexpr UINT SB_LINEUP = 0, SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1, SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2, SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3, SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6, SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7, SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

// One posted message; pWnd is null for a message to the application (WM_QUIT among them).
struct CPostedMessage {
    CWnd* pWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Records every message posted during its life (nested watchers each see all of them).  The messages
// are still delivered as usual.
class CPostWatcher {
public:
    CPostWatcher();
    ~CPostWatcher();
    CPostWatcher(const CPostWatcher&) = delete;
    CPostWatcher& operator=(const CPostWatcher&) = delete;

    const std::vector<CPostedMessage>& Posted() const { return m_posted; }
    // The posted messages of one number, in order.
    std::vector<CPostedMessage> Posted(UINT message) const;
    void Clear() { m_posted.clear(); }

private:
    friend void AfxNotifyPosted(const CPostedMessage& msg);
    std::vector<CPostedMessage> m_posted;
};

// Posts WM_QUIT to the application: the event loop ends with the exit code once it is delivered.
void AfxPostQuitMessage(int nExitCode);
// Posts a message to the application; ON_MESSAGE entries of the application's map receive it.
BOOL AfxPostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

// For the window classes of the layer: posts a message event to a receiver, and recognises one.
BOOL AfxPostMessageEvent(QObject* receiver, CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);
bool AfxIsMessageEvent(const QEvent* event, UINT& message, WPARAM& wParam, LPARAM& lParam);
// Runs fn from the event loop, after the current call has returned (under the framework's handler).
BOOL AfxPostCallback(std::function<void()> fn);
// The application's own receiver of posted messages; null before the application object exists.
QObject* AfxGetThreadMessageTarget();
void AfxNotifyPosted(const CPostedMessage& msg);
