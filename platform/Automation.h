#pragma once
// The automation link on the user's D-Bus session bus: the server side that lets a controller program
// create one automation object per client and call its methods (by name or by dispatch id through
// Invoke), and the client side, COleDispatchDriver, that calls the controller back by dispatch id.
//
// Server: the program owns a bus name; its class factory object answers CreateInstance() -> o with a
// new object below the factory's path for the calling client.  An object answers only its own client
// and is deleted when that client calls Release() or leaves the bus.  Arguments are checked before a
// method runs (types, finite doubles, variants that convert to a string); a bad call gets an error
// reply and changes nothing.  Sizes are bounded before Qt decodes a message (AutomationGuard.h):
// strings to kMaxStringBytes, arrays to the arity of the method.  A method marked to reply first
// answers its caller before it runs, so a message box or dialog it shows cannot make the caller's
// call time out.  Methods named for the attached peer (SetNamedPeer) are refused to every other
// client while that peer is attached.
//
// While the program is busy (platform/BusyState.h: a modal loop of its own, an outgoing call's wait,
// or another incoming call) a call that arrives is answered at once (a BOOL method with TRUE) and
// queued; the queue runs in order, each call to its end, once the program is no longer busy.  So the
// caller is never blocked, no call is lost, and no call runs inside a box, a dialog or a wait of the
// program's.  A queued call that fails is logged, since its caller already has its answer.
//
// Client: calls keep the event loop running while they wait (the controller may call us before it
// answers us) and end in COleDispatchException after a time-out.  Meanwhile the wait cursor shows
// and user input is held back; when the user clicks or types after the call has waited
// kDefaultBusyPromptDelayMs, a message box says the peer is busy and lets the user give the call up,
// which then fails as a time-out does.  When the attached peer leaves the bus the driver detaches
// itself.

#include "platform/Exceptions.h"
#include "platform/Object.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>

#include <climits>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QDBusMessage;
class QDBusPendingCall;
class QDBusServiceWatcher;

// A failed dispatch call: the peer's error, a transport failure or a time-out.
class COleDispatchException : public CException {
public:
    explicit COleDispatchException(const std::string& description) : CException(description) {}
};

// Converts an automation variant to a string as the platform's variant conversion does: strings as
// they are, numbers and booleans in their C-locale text.  False for anything else.
bool VariantToString(const QVariant& v, QString* out);
// A BOOL result: a boolean as it is, an integer as not 0; false for anything else.
bool VariantToBool(const QVariant& v);

// The kinds of arguments a dispatch method takes, with the D-Bus types they travel in.
enum class DispArg {
    Bool,      // b
    Short,     // n
    Double,    // d, refused unless finite
    String,    // v, a VARIANT that must convert to a string; the method receives a QString
    Dispatch,  // o, an object path on the calling connection; the method receives the path as a QString
};

enum class DispResult { Void, Bool };

struct CDispatchCall {
    CObject* object;              // the client's automation object
    QString caller;               // the client's unique bus name
    std::vector<QVariant> args;
    const QDBusConnection* bus;   // the connection the call came in on (for calls back to the client)
    quint64 arrival = 0;          // the call's number in the order of arrival (AfxAutomationArrivals)
};

// How many automation calls have arrived so far, queued ones included.
quint64 AfxAutomationArrivals();
// The arrival number of the automation call running now; 0 outside one.
quint64 AfxCurrentCallArrival();

struct CDispatchMethod {
    int dispid;
    const char* name;
    std::vector<DispArg> args;
    DispResult result;
    bool replyFirst;  // answer the caller before running (the method may show modal UI)
    std::function<QVariant(const CDispatchCall&)> run;
};

class CAutomationServer : public QObject {
    Q_OBJECT
public:
    CAutomationServer(QDBusConnection bus, QString busName, QString factoryPath, QString objectInterface,
                      std::vector<CDispatchMethod> methods, std::function<std::unique_ptr<CObject>()> create);
    ~CAutomationServer() override;

    // Owns the bus name and exports the factory; false when there is no bus or the name is taken.
    bool Register();
    void Revoke();
    int ObjectCount() const { return static_cast<int>(m_objects.size()); }
    const QDBusConnection& Bus() const { return m_bus; }
    // True while incoming sizes are checked before Qt decodes the messages (after Register).
    bool SizesGuarded() const { return m_guarded; }

    // While attachedPeer() names a connection (a unique bus name, empty for none), the methods with
    // these dispatch ids are taken from that connection only; every other client gets
    // org.freedesktop.DBus.Error.AccessDenied and nothing runs.
    void SetNamedPeer(std::vector<int> dispids, std::function<QString()> attachedPeer);

    static constexpr const char* kFactoryInterface = "Tobrin.ClassFactory";
    // The longest string argument a client may send (names, object paths), in UTF-8 bytes.
    static constexpr int kMaxStringBytes = 4096;

private:
    class Node;
    struct Instance {
        QString owner;
        std::unique_ptr<CObject> object;
    };
    bool HandleMessage(const QDBusMessage& msg);
    void HandleFactory(const QDBusMessage& msg);
    void HandleObject(const QDBusMessage& msg, int id);
    // Runs (or queues) a call whose arguments have been converted, after the checks every call passes:
    // its strings within kMaxStringBytes and its caller admitted to the method.  id is the object's.
    void Dispatch(const QDBusMessage& msg, int id, Instance& inst, const CDispatchMethod& m,
                  std::vector<QVariant> args);
    void Reply(const QDBusMessage& msg, const CDispatchMethod& m, const QVariant& result);
    // Runs the queued calls in order while the program is not busy.
    void RunQueue();
    void PostRunQueue();
    struct QueuedCall {
        int id;
        QString owner;
        const CDispatchMethod* method;
        std::vector<QVariant> args;
        quint64 arrival;
    };
    QString Introspect(const QString& path) const;
    void OwnerLeft(const QString& owner);
    const CDispatchMethod* FindByName(const QString& name) const;
    const CDispatchMethod* FindById(int dispid) const;
    // The attached peer when it keeps method m from caller, else empty.
    QString PeerRefusing(const CDispatchMethod& m, const QString& caller) const;
    // False (and the error reply sent) when the method is kept for an attached peer other than the caller.
    bool AdmitCaller(const QDBusMessage& msg, const CDispatchMethod& m);
    // False (and the error reply sent) when a decoded string argument is longer than kMaxStringBytes.
    bool StringsWithinBounds(const QDBusMessage& msg, const CDispatchMethod& m,
                             const std::vector<QVariant>& args);

    QDBusConnection m_bus;
    QString m_busName, m_factoryPath, m_interface;
    std::vector<CDispatchMethod> m_methods;
    std::function<std::unique_ptr<CObject>()> m_create;
    std::unique_ptr<Node> m_node;
    QDBusServiceWatcher* m_watcher = nullptr;
    std::map<int, Instance> m_objects;
    int m_nextId = 1;
    bool m_registered = false;
    bool m_guarded = false;
    std::vector<int> m_peerMethods;
    std::function<QString()> m_attachedPeer;
    std::deque<QueuedCall> m_queue;
    bool m_bRunningQueue = false;
    bool m_bRunPosted = false;
    int m_busyEndedToken = 0;
};

// The client of a peer's dispatch interface, "Tobrin.CmmController" with
// Invoke(i dispid, b propertyGet, av args) -> v.
class COleDispatchDriver : public QObject {
    Q_OBJECT
public:
    COleDispatchDriver() = default;
    ~COleDispatchDriver() override;

    void AttachDispatch(const QDBusConnection& bus, const QString& service, const QString& path);
    void ReleaseDispatch();
    bool IsAttached() const { return m_attached; }
    const QString& Service() const { return m_service; }

    // Calls the peer; raises COleDispatchException when it fails, fails to answer within the
    // time-out, or is not attached (callers test IsAttached first).
    QVariant InvokeHelper(int dispid, bool propertyGet, const QVariantList& args);
    // Starts a call without waiting for it: done(ok, value) runs from the event loop when it ends
    // (ok false for a failure or a time-out), unless the driver was released or attached again
    // meanwhile.  False when not attached.
    bool BeginInvoke(int dispid, bool propertyGet, const QVariantList& args, int timeoutMs,
                     std::function<void(bool ok, const QVariant& value)> done);
    void SetTimeout(int ms) { m_timeoutMs = ms; }
    // Counts every attach and release: a value kept for one peer is stale once it changed.
    int AttachGeneration() const { return m_nGeneration; }

    static constexpr const char* kInterface = "Tobrin.CmmController";
    // Long enough for a controller dialog that the call opens; the window stays live meanwhile.
    static constexpr int kDefaultTimeoutMs = 120000;
    // The longest string result taken from the peer (its answers include directories), in UTF-8 bytes.
    static constexpr int kMaxResultBytes = PATH_MAX;
    // The user's click or key press on a call that has waited this long brings up the busy box; a
    // controller's own dialog may keep a call open for minutes while the user leaves us alone.
    static constexpr int kDefaultBusyPromptDelayMs = 5000;
    static void SetBusyPromptDelay(int ms) { s_busyPromptDelayMs = ms; }
    static int BusyPromptDelay() { return s_busyPromptDelayMs; }
    // The busy box: Yes gives the call up.
    static constexpr const char* kBusyPromptText =
        "The controller is busy and has not answered yet.\n\nChoose Yes to stop waiting for it "
        "(the command fails), or No to keep waiting.";

signals:
    // The attached peer left the bus; the driver has detached.
    void Detached();

private:
    // The Invoke call of the attached peer's dispatch interface.
    QDBusMessage InvokeMessage(int dispid, bool propertyGet, const QVariantList& args) const;
    // Waits for the call to end; false when the user gave it up.
    bool Wait(const QDBusPendingCall& pending);
    // One call; an empty error means success.
    QVariant Call(int dispid, bool propertyGet, const QVariantList& args, int timeoutMs, std::string* error);

    QDBusConnection m_bus{QString()};
    QString m_service, m_path;
    bool m_attached = false;
    QDBusServiceWatcher* m_watcher = nullptr;
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_nGeneration = 0;
    static inline int s_busyPromptDelayMs = kDefaultBusyPromptDelayMs;
};

// Writes the session bus's activation file for busName under $XDG_DATA_HOME/dbus-1/services, so that
// the bus starts `exec` (with "-Embedding") when a client asks for the name.  The file is written
// beside its place and renamed over it, so a symbolic link there is replaced, not followed.  False,
// with the reason in *error, on failure or when the path cannot be written in a service file.
bool RegisterBusActivation(const QString& busName, const QString& exec, QString* error = nullptr);
// The Exec value that starts `exec` with "-Embedding", quoted for a service file: the program's path
// in double quotes with ", `, $ and \ escaped, then every backslash doubled for the file's own
// escapes.  Empty, with the reason in *error, for a path that a service file cannot hold (a control
// character such as a newline, or no absolute path).
QString ServiceFileExec(const QString& exec, QString* error = nullptr);
