#pragma once
// A substitute CMM controller for the tests: a client of the program's data port on a private bus.
// It exports the controller's dispatch interface (Tobrin.CmmController.Invoke) at /Controller and
// answers the program's calls from a script, records every call, and sends points and other calls to
// its data port as a controller does.  Every call it makes keeps the event loop running while it
// waits, because the program may call it back before it answers.

#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEventLoop>

#include <functional>
#include <map>
#include <vector>

class SubstituteController : public QDBusVirtualObject {
public:
    struct Call {
        int dispid;
        bool propertyGet;
        QVariantList args;
    };

    explicit SubstituteController(const QString& connectionName) : m_name(connectionName) {
        m_bus = PrivateBus::Instance().Connect(connectionName);
        m_bus.registerVirtualObject("/Controller", this);
    }
    ~SubstituteController() override {
        m_bus.unregisterObject("/Controller");
        PrivateBus::Disconnect(m_name);
    }

    QDBusConnection& Bus() { return m_bus; }
    // The answer to a dispatch id: a value, or an error when `fail` is set.
    void Answer(int dispid, const QVariant& value) { m_answers[dispid] = value; }
    void Fail(int dispid) { m_failing[dispid] = true; }
    // Never answer this dispatch id (the program's call must time out).
    void Silence(int dispid) { m_silent[dispid] = true; }
    // Answers this dispatch id normally again.
    void Restore(int dispid) {
        m_failing.erase(dispid);
        m_silent.erase(dispid);
    }
    // Runs when the program calls this dispatch id, before the answer goes back.
    void OnCall(int dispid, std::function<void()> fn) { m_onCall[dispid] = std::move(fn); }
    const std::vector<Call>& Calls() const { return m_calls; }
    int CountOf(int dispid) const {
        int n = 0;
        for (const Call& c : m_calls)
            n += c.dispid == dispid;
        return n;
    }

    // Creates a data port and hands it this controller; false when the program does not answer or
    // refuses the controller.
    bool Connect() { return CreatePort() && Initialize().type() == QDBusMessage::ReplyMessage; }
    // Creates a data port of this client; false when the program does not answer.
    bool CreatePort() {
        QDBusMessage r = CallAndWait(QDBusMessage::createMethodCall("Tobrin.OleDataPort", "/Tobrin/OleDataPort",
                                                                    "Tobrin.ClassFactory", "CreateInstance"));
        if (r.type() != QDBusMessage::ReplyMessage)
            return false;
        m_port = r.arguments()[0].value<QDBusObjectPath>().path();
        return true;
    }
    // Hands the data port this controller.
    QDBusMessage Initialize() {
        return Port("Initialize", {QVariant::fromValue(QDBusObjectPath("/Controller"))});
    }
    // Calls a data-port method by name.
    QDBusMessage Port(const char* method, const QVariantList& args = {}) {
        return CallAndWait(PortMessage(method, args));
    }
    // Calls a data-port method by name without waiting for the answer.
    QDBusPendingCall PortAsync(const char* method, const QVariantList& args = {}) {
        return m_bus.asyncCall(PortMessage(method, args), 10000);
    }
    QDBusPendingCall SendPointAsync(double x, double y, double z, double i = 0, double j = 0, double k = -1) {
        return PortAsync("SendMeasurementResult", {x, y, z, i, j, k, false});
    }
    QDBusMessage SendPoint(double x, double y, double z, double i = 0, double j = 0, double k = -1) {
        return Port("SendMeasurementResult", {x, y, z, i, j, k, false});
    }
    QDBusMessage SendTip(const QString& name, double tip) {
        return Port("SendTipInfo", {QVariant::fromValue(QDBusVariant(name)), tip});
    }
    QDBusMessage WorkingPlane(short kind) { return Port("WorkingPlane", {QVariant::fromValue(kind)}); }
    const QString& PortPath() const { return m_port; }

    QDBusMessage CallAndWait(const QDBusMessage& msg, int timeoutMs = 10000) {
        QDBusPendingCall pending = m_bus.asyncCall(msg, timeoutMs);
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        if (!pending.isFinished())
            loop.exec();
        // A quit posted by the program ends every loop of this (shared) test program at once; the
        // reply is on its way all the same.
        if (!pending.isFinished())
            pending.waitForFinished();
        return pending.reply();
    }

    QString introspect(const QString&) const override {
        return "<interface name=\"Tobrin.CmmController\"><method name=\"Invoke\"><arg type=\"i\" direction=\"in\"/>"
               "<arg type=\"b\" direction=\"in\"/><arg type=\"av\" direction=\"in\"/><arg type=\"v\" "
               "direction=\"out\"/></method></interface>";
    }
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& conn) override {
        if (msg.member() != "Invoke" || msg.signature() != "ibav")
            return false;
        const QVariantList in = msg.arguments();
        Call call{in[0].toInt(), in[1].toBool(), {}};
        const QDBusArgument arr = in[2].value<QDBusArgument>();
        arr.beginArray();
        while (!arr.atEnd()) {
            QDBusVariant v;
            arr >> v;
            call.args.push_back(v.variant());
        }
        arr.endArray();
        m_calls.push_back(call);
        if (auto hook = m_onCall.find(call.dispid); hook != m_onCall.end())
            hook->second();
        if (m_silent.count(call.dispid))
            return true;
        QDBusConnection c = conn;
        if (m_failing.count(call.dispid)) {
            c.send(msg.createErrorReply("Substitute.Error.Failed", "the controller refused"));
            return true;
        }
        auto it = m_answers.find(call.dispid);
        QVariant value = it != m_answers.end() ? it->second : QVariant(false);
        c.send(msg.createReply(QVariant::fromValue(QDBusVariant(value))));
        return true;
    }

private:
    // A call of a data-port method of this client's port.
    QDBusMessage PortMessage(const char* method, const QVariantList& args) const {
        QDBusMessage m = QDBusMessage::createMethodCall("Tobrin.OleDataPort", m_port, "Tobrin.OleDataPort", method);
        m.setArguments(args);
        return m;
    }
    QString m_name;
    QDBusConnection m_bus{QString()};
    QString m_port;
    std::map<int, QVariant> m_answers;
    std::map<int, bool> m_failing, m_silent;
    std::map<int, std::function<void()>> m_onCall;
    std::vector<Call> m_calls;
};
