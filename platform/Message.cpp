// Posted messages as Qt events: the event that carries a message, the application's own receiver of
// messages posted to no window (WM_QUIT, thread messages, deferred calls), and the watchers.
#include "platform/Message.h"

#include "platform/Guard.h"
#include "platform/WinApp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <algorithm>

namespace {

// Messages and callbacks travel through Qt's event queue under two separately registered event
// types. Posting a message first tells the watchers, then queues an event that holds the values;
// on delivery AfxIsMessageEvent unpacks them. What has no window goes to one shared target, a
// child of the application object, which ends the loop on WM_QUIT and hands other messages to the
// CWinApp. Callbacks use the same target but bypass the watchers.
const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kCallbackEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class CMessageEvent : public QEvent {
public:
    CMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(kMessageEventType), m_message(message), m_wParam(wParam), m_lParam(lParam) {}
    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

class CCallbackEvent : public QEvent {
public:
    explicit CCallbackEvent(std::function<void()> fn) : QEvent(kCallbackEventType), m_fn(std::move(fn)) {}
    std::function<void()> m_fn;
};

// Receives what is posted to the application rather than to a window.
class CThreadMessageTarget : public QObject {
public:
    bool event(QEvent* e) override {
        // Callbacks have their own event type, so they must be caught here: the message test below
        // would not recognise them.
        if (e->type() == kCallbackEventType) {
            AfxCallGuarded(static_cast<CCallbackEvent*>(e)->m_fn);
            return true;
        }
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        if (!AfxIsMessageEvent(e, message, wParam, lParam))
            return QObject::event(e);
        if (message == WM_QUIT) {
            QCoreApplication::exit(static_cast<int>(wParam));
            return true;
        }
        // Without a CWinApp the message is dropped, yet the event still counts as handled.
        if (CWinApp* pApp = AfxGetApp())
            AfxCallGuarded([&] { pApp->OnThreadMessage(message, wParam, lParam); });
        return true;
    }
};

// A function-local static, built on first use, so that a watcher constructed during static
// initialisation already finds the list.
std::vector<CPostWatcher*>& Watchers() {
    static std::vector<CPostWatcher*> watchers;
    return watchers;
}

} // namespace

CPostWatcher::CPostWatcher() {
    Watchers().push_back(this);
}

CPostWatcher::~CPostWatcher() {
    auto& w = Watchers();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

std::vector<CPostedMessage> CPostWatcher::Posted(UINT message) const {
    std::vector<CPostedMessage> out;
    for (const CPostedMessage& m : m_posted)
        if (m.message == message)
            out.push_back(m);
    return out;
}

void AfxNotifyPosted(const CPostedMessage& msg) {
    for (CPostWatcher* w : Watchers())
        w->m_posted.push_back(msg);
}

QObject* AfxGetThreadMessageTarget() {
    // The application deletes its children, and the QPointer then turns null by itself. A later
    // application object therefore gets a new target instead of a dangling pointer.
    static QPointer<QObject> target;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (!target) {
        target = new CThreadMessageTarget;
        target->setParent(app);
    }
    return target;
}

BOOL AfxPostMessageEvent(QObject* receiver, CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Watchers are told before the receiver is checked, so they also record a message that cannot
    // be queued and for which the call returns FALSE.
    AfxNotifyPosted({pWnd, message, wParam, lParam});
    if (!receiver || !QCoreApplication::instance())
        return FALSE;
    // The event must be on the heap: Qt takes ownership and deletes it after delivery.
    QCoreApplication::postEvent(receiver, new CMessageEvent(message, wParam, lParam));
    return TRUE;
}

bool AfxIsMessageEvent(const QEvent* event, UINT& message, WPARAM& wParam, LPARAM& lParam) {
    // The type number is what makes the cast below valid. On false the three outputs stay
    // untouched, so callers may read them only after true.
    if (!event || event->type() != kMessageEventType)
        return false;
    auto* m = static_cast<const CMessageEvent*>(event);
    message = m->m_message;
    wParam = m->m_wParam;
    lParam = m->m_lParam;
    return true;
}

BOOL AfxPostCallback(std::function<void()> fn) {
    QObject* target = AfxGetThreadMessageTarget();
    if (!target)
        return FALSE;
    QCoreApplication::postEvent(target, new CCallbackEvent(std::move(fn)));
    return TRUE;
}

void AfxPostQuitMessage(int nExitCode) {
    AfxPostMessageEvent(AfxGetThreadMessageTarget(), nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0);
}

BOOL AfxPostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return AfxPostMessageEvent(AfxGetThreadMessageTarget(), nullptr, message, wParam, lParam);
}
