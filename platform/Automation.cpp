// The automation server (class factory and per-client objects as one virtual object subtree) and the
// dispatch driver that calls a peer back.
#include "platform/Automation.h"

#include "platform/AutomationGuard.h"

#include "platform/BusyState.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
const char* const kErrTypeMismatch = "Tobrin.Error.TypeMismatch";
const char* const kErrUnknownMethod = "Tobrin.Error.UnknownMethod";
const char* const kErrUnknownDispId = "Tobrin.Error.UnknownDispId";
const char* const kErrAccessDenied = "Tobrin.Error.AccessDenied";
const char* const kErrUnknownObject = "Tobrin.Error.UnknownObject";
const char* const kErrException = "Tobrin.Error.Exception";
// A method kept for the attached peer, called by another client.
const char* const kErrPeerOnly = "org.freedesktop.DBus.Error.AccessDenied";

// The UTF-8 length of s, or more than `bound` when it is longer (without encoding a long string).
qsizetype Utf8Length(const QString& s, qsizetype bound) {
    // Each UTF-16 unit of a QString takes at least one byte in UTF-8, so a string with more units
    // than `bound` is surely too long and need not be encoded. With a bound of 10, eleven ASCII
    // letters return 11 at once, while six letters of two bytes each are encoded and return 12.
    return s.size() > bound ? s.size() : s.toUtf8().size();
}

// Dispatch numbers each call that passes its checks from g_arrivals, starting at 1, so
// g_currentArrival is 0 while no call runs.
quint64 g_arrivals = 0;
quint64 g_currentArrival = 0;

// Marks the call that runs, for AfxCurrentCallArrival; the program is busy while it runs.
class CRunningCall {
public:
    // The earlier number is kept and put back, not reset to 0, so these scopes may nest. m_busy is
    // destroyed after the destructor's body, so the number is already restored when the busy state
    // ends.
    explicit CRunningCall(quint64 arrival) : m_previous(g_currentArrival) { g_currentArrival = arrival; }
    ~CRunningCall() { g_currentArrival = m_previous; }

private:
    CBusyScope m_busy;
    quint64 m_previous;
};

// Runs a call whose caller already has its answer: a failure can only be logged.
void RunAnswered(const CDispatchMethod& m, const CDispatchCall& call, const char* what) {
    // The result of run() is dropped because the reply has gone out; only a CException is turned
    // into a log line here.
    try {
        m.run(call);
    } catch (const CException& e) {
        qWarning("%s %s failed after its reply: %s", what, m.name, e.what());
    }
}

// Holds back the user's input while an outgoing call waits, so that no command starts inside it,
// and notes a click or key press.  Open while the busy box itself asks the user.
class CUserInputGate : public QObject {
public:
    explicit CUserInputGate(std::function<void()> onAttempt) : m_onAttempt(std::move(onAttempt)) {
        // A filter on the application object sees an event before its receiver does, so this one
        // filter covers all the windows.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }
    ~CUserInputGate() override {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }
    void SetOpen(bool open) { m_bOpen = open; }

    bool eventFilter(QObject*, QEvent* e) override {
        // While the gate is open everything passes, otherwise the question box could not be
        // answered.
        if (m_bOpen)
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            m_onAttempt();
            return true;
        case QEvent::Close:
            // The window's close box: no closing in the middle of a call, but the user may give it up.
            if (!e->spontaneous())
                return false;
            m_onAttempt();
            // Swallowing the event is not enough: a close event starts out accepted, and Qt closes
            // the window unless it has been ignored.
            e->ignore();
            return true;
        // These are swallowed without calling m_onAttempt: moving the mouse or letting go of a key
        // does not count as an attempt to use the program.
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        // Everything else, such as paint and timer events, goes through, so the windows keep
        // repainting during the wait.
        default:
            return false;
        }
    }

private:
    std::function<void()> m_onAttempt;
    bool m_bOpen = false;
};

// The D-Bus type code of an argument kind. HandleObject compares the joined codes with a caller's
// signature and Introspect publishes them, so both stay in step through this function. A String
// travels as a variant, which lets a caller pass a number or a boolean where text is taken; a
// method taking a Short and a String has the signature "nv".
char Signature(DispArg a) {
    switch (a) {
    case DispArg::Bool:
        return 'b';
    case DispArg::Short:
        return 'n';
    case DispArg::Double:
        return 'd';
    case DispArg::String:
        return 'v';
    case DispArg::Dispatch:
        return 'o';
    }
    return '?';
}

// Bool is left out on purpose of the callers: a boolean is not accepted for a Short or a Double,
// not even through Invoke.
bool IsInteger(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

QVariant Unwrap(const QVariant& v) {
    // One layer is taken off per call; a value that is not wrapped comes back as it is.
    if (v.metaType() == QMetaType::fromType<QDBusVariant>())
        return v.value<QDBusVariant>().variant();
    return v;
}

// Converts one argument to the kind the method takes.  `strict` (a call by name) requires the exact
// D-Bus type; a call through Invoke converts as the platform's variant coercion would.
bool Convert(const QVariant& raw, DispArg kind, bool strict, QVariant* out) {
    // *out is written only on success, and a wrapped value is opened first, so the tests below see
    // the type of the content.
    QVariant v = Unwrap(raw);
    const int t = v.metaType().id();
    switch (kind) {
    case DispArg::Bool:
        if (t == QMetaType::Bool) {
            *out = v.toBool();
            return true;
        }
        if (!strict && IsInteger(v)) {
            *out = v.toLongLong() != 0;
            return true;
        }
        return false;
    case DispArg::Short: {
        // A Short is kept as an int in the QVariant, whichever integer type it came in as.
        if (t == QMetaType::Short) {
            *out = static_cast<int>(v.value<short>());
            return true;
        }
        if (strict || !IsInteger(v))
            return false;
        long long n = v.toLongLong();
        // The range is tested before narrowing: 40000 is refused here, where a cast to 16 bits
        // would turn it into -25536.
        if (n < std::numeric_limits<short>::min() || n > std::numeric_limits<short>::max())
            return false;
        *out = static_cast<int>(n);
        return true;
    }
    case DispArg::Double: {
        if (t != QMetaType::Double && (strict || !IsInteger(v)))
            return false;
        double d = v.toDouble();
        // NaN and the infinities are refused in both modes, so a method that takes a Double gets a
        // finite number.
        if (!std::isfinite(d))
            return false;
        *out = d;
        return true;
    }
    // `strict` plays no part here: a String argument is a variant even in a call by name, so its
    // content may be any type that VariantToString can turn into text.
    case DispArg::String: {
        QString s;
        if (!VariantToString(v, &s))
            return false;
        *out = s;
        return true;
    }
    case DispArg::Dispatch:
        if (v.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
            *out = v.value<QDBusObjectPath>().path();
            return true;
        }
        // QDBusObjectPath drops a malformed path, so comparing its path with the original text
        // tests the syntax. An empty string would pass that comparison, which is why the leading
        // slash is tested too.
        if (!strict && t == QMetaType::QString && QDBusObjectPath(v.toString()).path() == v.toString() &&
            v.toString().startsWith('/')) {
            *out = v.toString();
            return true;
        }
        return false;
    }
    return false;
}

// The elements of an `av` argument, read up to one more than `limit`.
QVariantList DemarshalVariantArray(const QVariant& v, qsizetype limit, bool* ok) {
    // The one extra element lets the caller see that too many were sent without reading them all.
    // With a limit of 2 and an array of 1000, the list ends with 3 elements, which fails the
    // caller's comparison with the method's arity.
    QVariantList list;
    *ok = true;
    // The array may come as a QDBusArgument still to be read or as a list already decoded; both
    // forms are handled, and anything else sets *ok to false.
    if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentType() != QDBusArgument::ArrayType) {
            *ok = false;
            return list;
        }
        arg.beginArray();
        while (!arg.atEnd() && list.size() <= limit) {
            QDBusVariant item;
            arg >> item;
            list.push_back(item.variant());
        }
        arg.endArray();
        return list;
    }
    if (v.metaType().id() == QMetaType::QVariantList)
        return v.toList().mid(0, limit + 1);
    *ok = false;
    return list;
}
} // namespace

quint64 AfxAutomationArrivals() {
    return g_arrivals;
}

quint64 AfxCurrentCallArrival() {
    return g_currentArrival;
}

bool VariantToBool(const QVariant& raw) {
    // Only booleans and integers can be true. Text, doubles and an invalid QVariant give false, so
    // the string "True" is false here.
    QVariant v = Unwrap(raw);
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    return IsInteger(v) && v.toLongLong() != 0;
}

bool VariantToString(const QVariant& raw, QString* out) {
    // *out stays untouched when false is returned, which happens for non-finite doubles and for
    // types with no text form here.
    QVariant v = Unwrap(raw);
    switch (v.metaType().id()) {
    case QMetaType::QString:
        *out = v.toString();
        return true;
    case QMetaType::Bool:
        *out = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return true;
    case QMetaType::Double: {
        double d = v.toDouble();
        if (!std::isfinite(d))
            return false;
        *out = QString::number(d, 'g', 15);
        return true;
    }
    default:
        if (IsInteger(v)) {
            *out = QString::number(v.toLongLong());
            return true;
        }
        return false;
    }
}

// The virtual object that receives every call to the factory path and the paths below it.
class CAutomationServer::Node : public QDBusVirtualObject {
public:
    // The pointer is not owned. The server owns this node and unregisters it before destroying it,
    // so the node does not outlive the server.
    explicit Node(CAutomationServer* server) : m_server(server) {}
    QString introspect(const QString& path) const override { return m_server->Introspect(path); }
    // True means the message has been dealt with, error replies included; false leaves it to Qt.
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection&) override {
        return m_server->HandleMessage(msg);
    }

private:
    CAutomationServer* m_server;
};

// The method table must not change while calls are queued, since a QueuedCall keeps a pointer to
// its entry in m_methods.
CAutomationServer::CAutomationServer(QDBusConnection bus, QString busName, QString factoryPath,
                                     QString objectInterface, std::vector<CDispatchMethod> methods,
                                     std::function<std::unique_ptr<CObject>()> create)
    : m_bus(std::move(bus)), m_busName(std::move(busName)), m_factoryPath(std::move(factoryPath)),
      m_interface(std::move(objectInterface)), m_methods(std::move(methods)), m_create(std::move(create)) {}

CAutomationServer::~CAutomationServer() { Revoke(); }

bool CAutomationServer::Register() {
    // A second call while registered changes nothing. Each failure below undoes the steps already
    // taken, so Register can be tried again later.
    if (m_registered)
        return true;
    if (!m_bus.isConnected())
        return false;
    m_node = std::make_unique<Node>(this);
    if (!m_bus.registerVirtualObject(m_factoryPath, m_node.get(), QDBusConnection::SubPath)) {
        m_node.reset();
        return false;
    }
    // Sizes are checked before any call reaches the objects: strings to kMaxStringBytes, Invoke's
    // arguments to the arity of the method, any other array to the largest arity.
    CCallLimits limits;
    limits.maxStringBytes = kMaxStringBytes;
    // With methods of one and four arguments, each dispatch id gets its own Invoke limit and
    // maxArrayElements becomes at least 4.
    for (const auto& m : m_methods) {
        limits.invokeArity[m.dispid] = static_cast<int>(m.args.size());
        limits.maxArrayElements = std::max(limits.maxArrayElements, static_cast<int>(m.args.size()));
    }
    // A guard that cannot be set up does not stop the registration: the arity tests in
    // HandleObject and StringsWithinBounds still refuse oversized calls, only later.
    m_guarded = GuardIncomingCalls(m_bus, m_factoryPath, limits);
    if (!m_guarded)
        qWarning("the sizes of automation calls on this connection are checked only after Qt decoded them");
    // The name is claimed after the object and its guard are in place, so a client that finds the
    // name also finds the factory behind it.
    if (!m_bus.registerService(m_busName)) {
        UnguardIncomingCalls(m_bus, m_factoryPath);
        m_guarded = false;
        m_bus.unregisterObject(m_factoryPath, QDBusConnection::UnregisterTree);
        m_node.reset();
        return false;
    }
    // The watcher starts with no particular client; HandleFactory adds each one that creates an
    // object.
    m_watcher = new QDBusServiceWatcher(QString(), m_bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &CAutomationServer::OwnerLeft);
    // The handler captures `this`, so the token is kept for Revoke to remove it before the server
    // goes away.
    m_busyEndedToken = AfxAddBusyEndedHandler([this] { PostRunQueue(); });
    m_registered = true;
    return true;
}

void CAutomationServer::Revoke() {
    if (!m_registered)
        return;
    // Incoming calls are cut off first, then the state they use is dropped. Calls still in the
    // queue are discarded without being run, although their callers already have an answer. A
    // RunQueue that was posted earlier finds the queue empty. m_nextId is not reset, so ids are
    // not used again after a new Register.
    m_bus.unregisterObject(m_factoryPath, QDBusConnection::UnregisterTree);
    m_bus.unregisterService(m_busName);
    UnguardIncomingCalls(m_bus, m_factoryPath);
    m_guarded = false;
    delete m_watcher;
    m_watcher = nullptr;
    AfxRemoveBusyEndedHandler(m_busyEndedToken);
    m_busyEndedToken = 0;
    m_queue.clear();
    m_objects.clear();
    m_node.reset();
    m_registered = false;
}

void CAutomationServer::OwnerLeft(const QString& owner) {
    // All objects of the departed client go, as it may have created several. Its queued calls stay
    // in m_queue, and RunQueue gives them a fresh object.
    for (auto it = m_objects.begin(); it != m_objects.end();)
        it = (it->second.owner == owner) ? m_objects.erase(it) : std::next(it);
    m_watcher->removeWatchedService(owner);
}

const CDispatchMethod* CAutomationServer::FindByName(const QString& name) const {
    for (const auto& m : m_methods)
        if (name == QLatin1String(m.name))
            return &m;
    return nullptr;
}

void CAutomationServer::SetNamedPeer(std::vector<int> dispids, std::function<QString()> attachedPeer) {
    // The callback is asked anew at each check, not once here, so a controller that attaches or
    // leaves later is taken into account. It returns an empty string when none is attached.
    m_peerMethods = std::move(dispids);
    m_attachedPeer = std::move(attachedPeer);
}

QString CAutomationServer::PeerRefusing(const CDispatchMethod& m, const QString& caller) const {
    // Returns the name of the peer that stands in the caller's way, or an empty string when the
    // call may go on. With ":1.5" attached, a listed method called by ":1.9" yields ":1.5", and
    // one called by ":1.5" itself yields nothing. The names are compared as text, so the callback
    // must give the peer's name in the form that msg.service() has.
    if (!m_attachedPeer ||
        std::find(m_peerMethods.begin(), m_peerMethods.end(), m.dispid) == m_peerMethods.end())
        return {};
    const QString peer = m_attachedPeer();
    return peer.isEmpty() || peer == caller ? QString() : peer;
}

bool CAutomationServer::AdmitCaller(const QDBusMessage& msg, const CDispatchMethod& m) {
    const QString peer = PeerRefusing(m, msg.service());
    // The error reply is sent here, so on false the caller must simply return; a second reply
    // would answer the same message twice.
    if (peer.isEmpty())
        return true;
    m_bus.send(msg.createErrorReply(kErrPeerOnly,
                                    QString("%1 is taken from the attached controller (%2) only; other "
                                            "clients may call it once that controller has left "
                                            "the bus or called Terminate")
                                        .arg(m.name, peer)));
    return false;
}

bool CAutomationServer::StringsWithinBounds(const QDBusMessage& msg, const CDispatchMethod& m,
                                            const std::vector<QVariant>& args) {
    // `args` must already be converted and as long as m.args, which HandleObject sees to. A
    // Dispatch argument is held as its path text, so it is measured like a String.
    for (size_t i = 0; i < args.size(); ++i) {
        if (m.args[i] != DispArg::String && m.args[i] != DispArg::Dispatch)
            continue;
        if (Utf8Length(args[i].toString(), kMaxStringBytes) > kMaxStringBytes) {
            m_bus.send(
                msg.createErrorReply(kErrLimitsExceeded, QString("argument %1 of %2 is longer than %3 bytes")
                                                             .arg(i + 1)
                                                             .arg(m.name)
                                                             .arg(kMaxStringBytes)));
            return false;
        }
    }
    return true;
}

const CDispatchMethod* CAutomationServer::FindById(int dispid) const {
    for (const auto& m : m_methods)
        if (m.dispid == dispid)
            return &m;
    return nullptr;
}

bool CAutomationServer::HandleMessage(const QDBusMessage& msg) {
    if (msg.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString path = msg.path();
    if (msg.interface() == QLatin1String("org.freedesktop.DBus.Introspectable") &&
        msg.member() == QLatin1String("Introspect")) {
        // Clients that marshal by the introspected signatures (most bindings) need this answer.
        QString xml = "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
                      "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>"
                      "<interface name=\"org.freedesktop.DBus.Introspectable\"><method name=\"Introspect\">"
                      "<arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method></interface>";
        // The text after the factory path and its slash is the object id. Text that is no number
        // gives 0, as does the factory path itself, which is therefore tested separately below.
        const bool live = m_objects.count(path.mid(m_factoryPath.size() + 1).toInt()) != 0;
        if (path != m_factoryPath && !live) {
            // An object lives only as long as its client's connection: a tool that asks about the
            // path of a client that has left is told so, not shown an object without methods.
            m_bus.send(msg.createErrorReply(kErrUnknownObject, "no automation object " + path +
                                                                   " (an object ends when its client "
                                                                   "calls Release or leaves the bus)"));
            return true;
        }
        // Introspect() gives the interface elements only; the frame of the document is built here,
        // and for the factory also one child node per live object, so that a tool can walk down to
        // them.
        xml += Introspect(path);
        if (path == m_factoryPath)
            for (const auto& [id, inst] : m_objects)
                xml += QString("<node name=\"%1\"/>").arg(id);
        xml += "</node>";
        m_bus.send(msg.createReply(xml));
        return true;
    }
    if (path == m_factoryPath) {
        HandleFactory(msg);
        return true;
    }
    const QString prefix = m_factoryPath + '/';
    bool ok = false;
    // `ok` stays false both for a path outside the prefix and for a tail that is no number, so the
    // 0 that results is not looked up as an id.
    int id = path.startsWith(prefix) ? path.mid(prefix.size()).toInt(&ok) : 0;
    if (!ok || !m_objects.count(id)) {
        m_bus.send(msg.createErrorReply(kErrUnknownObject, "no such automation object"));
        return true;
    }
    HandleObject(msg, id);
    return true;
}

void CAutomationServer::HandleFactory(const QDBusMessage& msg) {
    // The interface name may be left out of a D-Bus call, so an empty one is accepted; a wrong
    // one, or any argument, is refused as an unknown method.
    if (msg.member() != QLatin1String("CreateInstance") || !msg.signature().isEmpty() ||
        (!msg.interface().isEmpty() && msg.interface() != QLatin1String(kFactoryInterface))) {
        m_bus.send(msg.createErrorReply(kErrUnknownMethod, "unknown method " + msg.member()));
        return;
    }
    // Ids only count up, so the path of a released object does not come to mean another client's
    // object.
    int id = m_nextId++;
    m_objects[id] = Instance{msg.service(), m_create()};
    // Without this watch OwnerLeft would not hear that the client left the bus, and its object
    // would stay.
    m_watcher->addWatchedService(msg.service());
    m_bus.send(msg.createReply(QVariant::fromValue(QDBusObjectPath(m_factoryPath + '/' + QString::number(id)))));
}

void CAutomationServer::HandleObject(const QDBusMessage& msg, int id) {
    // The id must be live, as HandleMessage has checked: operator[] would add an empty entry for
    // an unknown one.
    Instance& inst = m_objects[id];
    if (msg.service() != inst.owner) {
        // Each client talks to its own object only.
        m_bus.send(msg.createErrorReply(kErrAccessDenied, "this automation object belongs to another client"));
        return;
    }
    if (!msg.interface().isEmpty() && msg.interface() != m_interface) {
        m_bus.send(msg.createErrorReply(kErrUnknownMethod, "unknown interface " + msg.interface()));
        return;
    }
    const QString member = msg.member();
    if (member == QLatin1String("Release") && msg.signature().isEmpty()) {
        m_bus.send(msg.createReply());
        m_objects.erase(id);
        return;
    }
    const QVariantList in = msg.arguments();
    if (member == QLatin1String("Invoke")) {
        bool ok = msg.signature() == QLatin1String("iav");
        // The arguments are indexed only once the signature is known to be "iav", which guarantees
        // that in[0] and in[1] exist.
        const CDispatchMethod* m = ok ? FindById(in[0].toInt()) : nullptr;
        if (!ok) {
            m_bus.send(msg.createErrorReply(kErrTypeMismatch, "Invoke takes (i dispid, av args)"));
            return;
        }
        if (!m) {
            m_bus.send(msg.createErrorReply(kErrUnknownDispId, "unknown dispatch id"));
            return;
        }
        QVariantList raw = DemarshalVariantArray(in[1], static_cast<qsizetype>(m->args.size()), &ok);
        std::vector<QVariant> args(m->args.size());
        // The count must match exactly: a missing argument is an error like an extra one, and no
        // defaults are filled in.
        ok = ok && raw.size() == static_cast<qsizetype>(m->args.size());
        for (size_t i = 0; ok && i < args.size(); ++i)
            ok = Convert(raw[static_cast<qsizetype>(i)], m->args[i], false, &args[i]);
        if (!ok) {
            m_bus.send(msg.createErrorReply(kErrTypeMismatch, QString("bad arguments for ") + m->name));
            return;
        }
        Dispatch(msg, id, inst, *m, std::move(args));
        return;
    }
    const CDispatchMethod* m = FindByName(member);
    if (!m) {
        m_bus.send(msg.createErrorReply(kErrUnknownMethod, "unknown method " + member));
        return;
    }
    QString sig;
    for (DispArg a : m->args)
        sig += Signature(a);
    // Equal signatures also mean equal argument counts, so in[i] below exists for each i. Convert
    // is still needed, because a matching signature can carry an infinite double or a variant with
    // unusable content.
    bool ok = msg.signature() == sig;
    std::vector<QVariant> args(m->args.size());
    for (size_t i = 0; ok && i < args.size(); ++i)
        ok = Convert(in[static_cast<qsizetype>(i)], m->args[i], true, &args[i]);
    if (!ok) {
        m_bus.send(msg.createErrorReply(kErrTypeMismatch, QString("bad arguments for ") + m->name));
        return;
    }
    Dispatch(msg, id, inst, *m, std::move(args));
}

void CAutomationServer::Reply(const QDBusMessage& msg, const CDispatchMethod& m, const QVariant& result) {
    // The form of the reply follows the way of calling: Invoke is declared to return a variant,
    // while a call by name returns a plain boolean or nothing.
    if (msg.member() == QLatin1String("Invoke")) {
        // A void method answers Invoke with the boolean false: a D-Bus variant cannot be empty.
        QVariant r = m.result == DispResult::Void ? QVariant(false) : result;
        m_bus.send(msg.createReply(QVariant::fromValue(QDBusVariant(r))));
    } else if (m.result == DispResult::Void) {
        m_bus.send(msg.createReply());
    } else {
        m_bus.send(msg.createReply(QVariant(result.toBool())));
    }
}

void CAutomationServer::Dispatch(const QDBusMessage& msg, int id, Instance& inst, const CDispatchMethod& m,
                                 std::vector<QVariant> args) {
    // Both checks send their own error. They come before the numbering, so a refused call uses up
    // no arrival number and is not queued.
    if (!StringsWithinBounds(msg, m, args) || !AdmitCaller(msg, m))
        return;
    const quint64 arrival = ++g_arrivals;
    // The second test keeps the order. If call 5 is still queued when the busy work ends and call
    // 6 comes in before RunQueue, call 6 must queue behind it and not run at once.
    if (AfxBusyDepth() > 0 || !m_queue.empty()) {
        // Busy, or earlier calls still wait their turn: answer now, run later in order.
        Reply(msg, m, QVariant(true));
        // The object's id is stored, not its address, because the client may release the object
        // before the call's turn comes.
        m_queue.push_back(QueuedCall{id, inst.owner, &m, std::move(args), arrival});
        PostRunQueue();
        return;
    }
    CDispatchCall call{inst.object.get(), inst.owner, std::move(args), &m_bus, arrival};
    // From here the program counts as busy, so calls that arrive while this method runs are queued
    // by the test above.
    CRunningCall running(arrival);
    // The answer goes out before the work starts, so it cannot carry the outcome: a Bool method
    // always answers false here, and a failure is only logged.
    if (m.replyFirst) {
        Reply(msg, m, QVariant(false));
        RunAnswered(m, call, "automation method");
        return;
    }
    try {
        QVariant result = m.run(call);
        Reply(msg, m, result);
    } catch (const CException& e) {
        m_bus.send(msg.createErrorReply(kErrException, QString::fromUtf8(e.what())));
    }
}

void CAutomationServer::PostRunQueue() {
    // One posted run empties the whole queue, so further requests are dropped until it has
    // started.
    if (m_bRunPosted || m_queue.empty())
        return;
    m_bRunPosted = true;
    // The queued connection makes the calls run from the event loop and not inside the code that
    // has just ended its busy state.
    QMetaObject::invokeMethod(this, &CAutomationServer::RunQueue, Qt::QueuedConnection);
}

void CAutomationServer::RunQueue() {
    // Cleared before anything else, so that a call arriving during this run can post another one.
    m_bRunPosted = false;
    // Inside a busy piece of work the queue waits; the end of the work posts it again.
    if (m_bRunningQueue || AfxBusyDepth() > 0)
        return;
    m_bRunningQueue = true;
    // The busy depth is tested again before each call. If the loop stops on it, the rest of the
    // queue waits for the end of that work.
    while (!m_queue.empty() && AfxBusyDepth() == 0) {
        // The entry is moved out and removed before it runs, since the method may let new calls in
        // that are appended to the same queue.
        QueuedCall q = std::move(m_queue.front());
        m_queue.pop_front();
        // A controller may have attached while this call waited: the peer's methods stay its own.
        if (!PeerRefusing(*q.method, q.owner).isEmpty()) {
            qWarning("queued automation method %s dropped: another controller is attached", q.method->name);
            continue;
        }
        // The data-port objects keep no state: a call whose object its client released meanwhile runs
        // on a fresh one.
        std::unique_ptr<CObject> stand_in;
        // stand_in is declared outside the expression so that it owns the fresh object until the
        // call has finished.
        auto it = m_objects.find(q.id);
        CObject* object = it != m_objects.end() ? it->second.object.get() : (stand_in = m_create()).get();
        CDispatchCall call{object, q.owner, std::move(q.args), &m_bus, q.arrival};
        CRunningCall running(q.arrival);
        RunAnswered(*q.method, call, "queued automation method");
    }
    m_bRunningQueue = false;
}

QString CAutomationServer::Introspect(const QString& path) const {
    if (path == m_factoryPath)
        return QString("<interface name=\"%1\"><method name=\"CreateInstance\">"
                       "<arg type=\"o\" direction=\"out\"/></method></interface>")
            .arg(kFactoryInterface);
    QString xml = QString("<interface name=\"%1\">").arg(m_interface);
    for (const auto& m : m_methods) {
        xml += QString("<method name=\"%1\">").arg(m.name);
        for (DispArg a : m.args)
            xml += QString("<arg type=\"%1\" direction=\"in\"/>").arg(Signature(a));
        // Only a Bool result is declared; a Void method has no output when called by name.
        if (m.result == DispResult::Bool)
            xml += "<arg type=\"b\" direction=\"out\"/>";
        xml += "</method>";
    }
    // These argument types must stay the same as the "iav" that HandleObject requires, because
    // clients marshal by what they read here.
    xml += "<method name=\"Invoke\"><arg type=\"i\" direction=\"in\"/><arg type=\"av\" direction=\"in\"/>"
           "<arg type=\"v\" direction=\"out\"/></method><method name=\"Release\"/></interface>";
    return xml;
}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

void COleDispatchDriver::AttachDispatch(const QDBusConnection& bus, const QString& service, const QString& path) {
    // The former peer is let go first. Attaching over a live connection raises the generation
    // twice, say from 4 to 6, and any change is enough for BeginInvoke to drop replies meant for
    // the former peer.
    ReleaseDispatch();
    ++m_nGeneration;
    m_bus = bus;
    m_service = service;
    m_path = path;
    m_attached = true;
    m_watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForUnregistration, this);
    // The state is cleared before Detached is emitted, so a slot sees the driver as detached and
    // may attach it again.
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        ReleaseDispatch();
        emit Detached();
    });
}

void COleDispatchDriver::ReleaseDispatch() {
    if (m_attached)
        ++m_nGeneration;
    m_attached = false;
    m_service.clear();
    m_path.clear();
    if (m_watcher) {
        // This can run inside the watcher's own signal, where deleting it at once would destroy
        // the sender in the middle of its emission.
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
}

QDBusMessage COleDispatchDriver::InvokeMessage(int dispid, bool propertyGet, const QVariantList& args) const {
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, kInterface, "Invoke");
    // The argument types decide the signature on the wire: an int, a boolean and a list of
    // variants give "ibav".
    call.setArguments({QVariant(dispid), QVariant(propertyGet), QVariant(args)});
    return call;
}

QVariant COleDispatchDriver::InvokeHelper(int dispid, bool propertyGet, const QVariantList& args) {
    std::string error;
    QVariant result = Call(dispid, propertyGet, args, m_timeoutMs, &error);
    // The error text is the only sign of failure: an invalid QVariant without it means that the
    // peer answered with no value.
    if (!error.empty())
        throw COleDispatchException(error);
    return result;
}

QVariant COleDispatchDriver::Call(int dispid, bool propertyGet, const QVariantList& args, int timeoutMs,
                                  std::string* error) {
    // *error is written on failure only, so callers must pass it in empty.
    if (!m_attached) {
        *error = "no dispatch interface attached";
        return {};
    }
    QDBusPendingCall pending = m_bus.asyncCall(InvokeMessage(dispid, propertyGet, args), timeoutMs);
    // A call that has already finished, for example because it could not be sent, skips the wait.
    // When the user gives up, only the waiting ends: the message has gone out and the peer may
    // still carry it out.
    if (!pending.isFinished() && !Wait(pending)) {
        *error = "the call was given up: the controller is busy";
        return {};
    }
    QDBusMessage reply = pending.reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        *error = (reply.errorName() + ": " + reply.errorMessage()).toStdString();
        return {};
    }
    if (reply.type() != QDBusMessage::ReplyMessage) {
        *error = "no reply from the dispatch interface";
        return {};
    }
    const QVariantList out = reply.arguments();
    QVariant value = out.isEmpty() ? QVariant() : Unwrap(out[0]);
    if (value.metaType().id() == QMetaType::QString &&
        Utf8Length(value.toString(), kMaxResultBytes) > kMaxResultBytes) {
        *error = "the dispatch interface answered a string longer than " + std::to_string(kMaxResultBytes) +
                 " bytes";
        return {};
    }
    return value;
}

bool COleDispatchDriver::Wait(const QDBusPendingCall& pending) {
    // Keep serving the bus (the peer may call us before it answers; such calls queue, since the
    // program is busy) and repainting, but let no user input start anything meanwhile.
    CBusyScope busy;
    CWaitCursor wait;
    QElapsedTimer waited;
    waited.start();
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    bool asked = false;
    CUserInputGate gate([&] {
        // A click before s_busyPromptDelayMs has passed is swallowed without a question. The
        // callback only sets a flag; the box is opened by the loop below and not from inside the
        // event filter.
        if (waited.elapsed() >= s_busyPromptDelayMs) {
            asked = true;
            loop.quit();
        }
    });
    while (!pending.isFinished()) {
        // Events are served one batch at a time rather than by exec(): once the application has been
        // told to quit (Terminate), exec() of a new loop returns at once without serving anything,
        // and the wait would spin without ever seeing its answer.
        if (!asked)
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // If the answer came in the same batch as the click, the question is skipped and the loop
        // ends by its own condition.
        if (!asked || pending.isFinished())
            continue;
        asked = false;
        gate.SetOpen(true);
        const int answer = AfxMessageBox(kBusyPromptText, MB_YESNO | MB_ICONEXCLAMATION);
        gate.SetOpen(false);
        // The reply may arrive while the box is open. It then wins over a Yes, and the call
        // succeeds.
        if (answer == IDYES && !pending.isFinished())
            return false;
        // After a No the delay starts afresh, so the next click does not bring the question
        // straight back.
        waited.restart();
    }
    return true;
}

bool COleDispatchDriver::BeginInvoke(int dispid, bool propertyGet, const QVariantList& args, int timeoutMs,
                                     std::function<void(bool, const QVariant&)> done) {
    // On false, `done` is never called; the caller has to deal with that case itself.
    if (!m_attached)
        return false;
    // The watcher is a child of the driver, so destroying the driver also drops the callback.
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(InvokeMessage(dispid, propertyGet, args), timeoutMs), this);
    const int generation = m_nGeneration;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, generation, done = std::move(done)] {
                watcher->deleteLater();
                // A reply to a call made before a release or a new attachment is dropped silently,
                // without calling `done`.
                if (generation != m_nGeneration)
                    return;
                const QDBusMessage reply = watcher->reply();
                const bool ok = reply.type() == QDBusMessage::ReplyMessage;
                const QVariantList out = ok ? reply.arguments() : QVariantList();
                // An error reply, a timeout included, arrives as false with an invalid value.
                done(ok, out.isEmpty() ? QVariant() : Unwrap(out[0]));
            });
    return true;
}


QString ServiceFileExec(const QString& exec, QString* error) {
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    if (!exec.startsWith('/'))
        return refuse("the program's path is not absolute");
    // A newline would end the Exec line and let the rest of the path be read as further entries of
    // the service file. Tabs and the other control characters are refused too.
    for (QChar c : exec)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return refuse(
                QString("the program's path holds a control character (%1), which a D-Bus service file "
                        "cannot hold")
                    .arg(c == '\n' ? QString("a newline") : QString("code %1").arg(c.unicode())));
    // The command line as the bus daemon splits it: one argument in double quotes, inside which a
    // backslash escapes ", `, $ and itself.
    QString line = "\"";
    // For the path /opt/a$b this step gives /opt/a\$b, and the doubling below makes it /opt/a\\$b.
    // The reader undoes the two in reverse order, so quoting must come first. A backslash in the
    // path itself ends up as four.
    for (QChar c : exec) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            line += '\\';
        line += c;
    }
    line += "\" -Embedding";
    // The file's own escapes come first when it is read: a literal backslash is written doubled.
    line.replace('\\', "\\\\");
    return line;
}

bool RegisterBusActivation(const QString& busName, const QString& exec, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString execLine = ServiceFileExec(exec, error);
    // ServiceFileExec has already filled in *error, so fail() is not used here.
    if (execLine.isEmpty())
        return false;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return fail("there is no data folder");
    QString dir = base + "/dbus-1/services";
    if (!QDir().mkpath(dir))
        return fail("the folder " + dir + " cannot be made");
    const QString target = dir + '/' + busName + ".service";
    // Written beside its place and renamed over it: the rename replaces whatever is there, a
    // symbolic link included, and a reader never sees half a file.
    QTemporaryFile file(dir + "/." + busName + ".service.XXXXXX");
    if (!file.open())
        return fail("the file " + target + " cannot be written");
    // QTemporaryFile creates its file for the owner alone; the renamed file keeps its mode, so
    // read access for others is set here.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // Both values go in through a single arg() call, so a "%2" inside the bus name or the path is
    // not taken for a placeholder.
    const QByteArray text = QString("[D-BUS Service]\nName=%1\nExec=%2\n").arg(busName, execLine).toUtf8();
    // The flush comes before the rename, since text still in the buffer would be missing from the
    // file under its final name.
    if (file.write(text) != text.size() || !file.flush())
        return fail("the file " + target + " cannot be written");
    // Source and target lie in the same folder, hence on one file system, as a rename in one step
    // needs. QFile::rename would refuse an existing target.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) !=
        0)
        return fail("the file " + target + " cannot be replaced");
    // Until this point each early return lets the destructor remove the temporary file; after the
    // rename there is nothing of it left to clean up.
    file.setAutoRemove(false);
    return true;
}
