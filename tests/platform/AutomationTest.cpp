// The automation link on a private bus: the class factory and per-client objects, argument checks,
// size bounds before decoding, dispatch by name and by id, ownership, reply-first methods, the
// dispatch driver calling a peer back (answers, errors, time-outs, nested calls, a peer that leaves),
// and the activation file started by a bus daemon of its own.
#include "platform/Automation.h"
#include "platform/AutomationGuard.h"

#include "platform/BusyState.h"

#include "support/PrivateBus.h"
#include "support/QtTestApp.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const char* const kName = "Tobrin.TestPort";
const char* const kPath = "/Tobrin/TestPort";
// The same text as the bus name in another role: this is the interface of the created objects.
// CreateInstance goes to CAutomationServer::kFactoryInterface at kPath instead.
const char* const kIface = "Tobrin.TestPort";

// What the server's factory returns. It has no state, because the handlers write to the fixture;
// their effects can therefore still be checked after the object is released.
class CTestPortObject : public CObject {};

// Calls and waits while the event loop runs, as a controller does.
QDBusMessage CallAndWait(QDBusConnection& bus, const QDBusMessage& msg, int timeoutMs = 5000) {
    // Server and client share this thread, so a blocking call would keep the server's handlers
    // from running. The call is sent asynchronously and a local event loop serves both ends. When
    // the time-out passes, Qt finishes the call with an error reply, so the loop ends in that case
    // too.
    QDBusPendingCall pending = bus.asyncCall(msg, timeoutMs);
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!pending.isFinished())
        loop.exec();
    return pending.reply();
}

// A scripted peer that exports the controller interface at /Controller.
class ScriptedController : public QDBusVirtualObject {
public:
    // Makes the reply for each Invoke. It must be set before the first call arrives, since calling
    // an empty std::function throws. A default-constructed message means that no reply is sent.
    std::function<QDBusMessage(const QDBusMessage&)> answer;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& conn) override {
        // Returning false leaves the message unhandled, and Qt answers it with an error.
        if (msg.member() != "Invoke")
            return false;
        QDBusMessage reply = answer(msg);
        // A silent peer still returns true below. Otherwise Qt would send an error of its own and
        // the caller would fail at once instead of timing out.
        if (reply.type() != QDBusMessage::InvalidMessage)
            const_cast<QDBusConnection&>(conn).send(reply);
        return true;
    }
};

class AutomationTest : public ::testing::Test {
protected:
    // Opens two connections to the private bus, one that serves the port and one that plays the
    // controller, so that a call really travels through the daemon. Without a daemon the test is
    // skipped, not failed.
    void SetUp() override {
        EnsureQtApp();
        if (!PrivateBus::Instance().IsRunning())
            GTEST_SKIP() << "dbus-daemon not available";
        server = PrivateBus::Instance().Connect("server");
        client = PrivateBus::Instance().Connect("client");
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(client.isConnected());
        // Each entry gives the dispatch id, the name, the argument types, the result type, the
        // reply-first flag and the handler. A method can be called by its name or through Invoke
        // with its id: id 5 with two arguments runs the same handler as SendTipInfo. The handlers
        // capture the fixture, so the server must be gone before the fixture is.
        std::vector<CDispatchMethod> methods = {
            {1,
             "Initialize",
             {DispArg::Dispatch},
             DispResult::Bool,
             false,
             [this](const CDispatchCall& c) {
                 // The caller sends just an object path. The bus name to call back is the caller's
                 // own, so the driver reaches the connection that made this call.
                 driver.AttachDispatch(*c.bus, c.caller, c.args[0].toString());
                 return QVariant(true);
             }},
            {5,
             "SendTipInfo",
             {DispArg::String, DispArg::Double},
             DispResult::Void,
             false,
             [this](const CDispatchCall& c) {
                 tipName = c.args[0].toString();
                 tip = c.args[1].toDouble();
                 // tips keeps the whole sequence so that the order of queued calls can be checked;
                 // tip and tipName hold the last call alone.
                 tips.push_back(tip);
                 ++calls;
                 return QVariant();
             }},
            {7,
             "SendPoint",
             {DispArg::Double, DispArg::Short, DispArg::Bool},
             DispResult::Void,
             true,
             [this](const CDispatchCall&) {
                 // A modal dialog's loop: the caller must already have its reply.
                 QEventLoop loop;
                 // calls is raised only after these 300 ms, so a reply that is seen while calls is
                 // still 0 was sent before the method finished.
                 QTimer::singleShot(300, &loop, &QEventLoop::quit);
                 loop.exec();
                 ++calls;
                 return QVariant();
             }},
            {15,
             "Ready",
             {},
             DispResult::Void,
             false,
             [this](const CDispatchCall&) {
                 // Calls the controller from inside the controller's own call. If InvokeHelper
                 // throws, unit keeps its old value and the exception leaves the handler, which
                 // the caller sees as an error reply.
                 unit = driver.InvokeHelper(0x60030029, false, {}).toString();
                 return QVariant();
             }},
        };
        port = std::make_unique<CAutomationServer>(server, kName, kPath, kIface, methods,
                                                   [] { return std::make_unique<CTestPortObject>(); });
        ASSERT_TRUE(port->Register());
    }
    void TearDown() override {
        // The server and the driver work on the server connection, so both are dropped before it
        // is closed. TearDown also runs after a skipped SetUp; port is then null and the reset
        // does nothing.
        port.reset();
        driver.ReleaseDispatch();
        PrivateBus::Disconnect("server");
        PrivateBus::Disconnect("client");
    }

    // Asks the factory for a new object and returns its path, to which later calls are addressed.
    // An error reply gives an empty path, which the tests use as the sign of failure.
    QString CreateInstance(QDBusConnection& bus) {
        QDBusMessage r =
            CallAndWait(bus, QDBusMessage::createMethodCall(
                                 kName, kPath, CAutomationServer::kFactoryInterface, "CreateInstance"));
        if (r.type() != QDBusMessage::ReplyMessage)
            return {};
        return r.arguments()[0].value<QDBusObjectPath>().path();
    }
    // Returns the reply as it came, errors included, so callers must look at its type or error
    // name before using its arguments.
    QDBusMessage Call(QDBusConnection& bus, const QString& path, const char* member,
                      const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(kName, path, kIface, member);
        m.setArguments(args);
        return CallAndWait(bus, m);
    }

    // QDBusConnection has no default constructor. An empty name gives an unconnected handle, which
    // SetUp replaces.
    QDBusConnection server{QString()}, client{QString()};
    std::unique_ptr<CAutomationServer> port;
    COleDispatchDriver driver;
    QString tipName, unit;
    double tip = 0;
    std::vector<double> tips;
    // Counts finished runs of SendTipInfo and SendPoint; Initialize and Ready do not change it.
    int calls = 0;
};

TEST_F(AutomationTest, EachClientGetsItsOwnObjectAndOnlyItsOwner) {
    QString a = CreateInstance(client);
    ASSERT_FALSE(a.isEmpty());
    {
        // The block ends this handle's life before the disconnect that follows, because Qt keeps a
        // connection open while a QDBusConnection still refers to it.
        QDBusConnection other = PrivateBus::Instance().Connect("other");
        QString b = CreateInstance(other);
        EXPECT_NE(a, b);
        EXPECT_EQ(port->ObjectCount(), 2);
        // The arguments are valid, so the one ground for refusal is that the object belongs to the
        // other client. calls staying at 0 shows that the handler was not reached.
        QDBusMessage r = Call(other, a, "SendTipInfo", {QVariant::fromValue(QDBusVariant("T1")), 1.0});
        EXPECT_EQ(r.errorName(), "Tobrin.Error.AccessDenied");
        EXPECT_EQ(calls, 0);
    }
    // Leaving the bus deletes the client's object; Release deletes it at once.
    PrivateBus::Disconnect("other");
    // The server learns of the departure through the event loop, so the test pumps events until
    // the count falls to 1, for at most three seconds.
    QElapsedTimer t;
    t.start();
    while (port->ObjectCount() != 1 && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(port->ObjectCount(), 1);
    EXPECT_EQ(Call(client, a, "Release", {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(port->ObjectCount(), 0);
    // The former owner now gets UnknownObject rather than AccessDenied: the path is gone, not
    // merely closed to it.
    EXPECT_EQ(Call(client, a, "SendTipInfo", {QVariant::fromValue(QDBusVariant("T1")), 1.0}).errorName(),
              "Tobrin.Error.UnknownObject");
}

TEST_F(AutomationTest, ArgumentsAreCheckedBeforeAMethodRuns) {
    QString path = CreateInstance(client);
    struct Case {
        const char* what;
        const char* member;
        QVariantList args;
        bool accepted;
    };
    // A string argument of a named method travels in a variant, so the number 7 is converted while
    // a bare string has the wrong type. Invoke takes the id and an array of variants; there the
    // integer 3 is accepted for a double. Infinity and NaN are refused although their type is
    // right.
    const Case cases[] = {
        {"by name", "SendTipInfo", {QVariant::fromValue(QDBusVariant("Tip2")), 2.5}, true},
        {"number as name", "SendTipInfo", {QVariant::fromValue(QDBusVariant(7)), 1.0}, true},
        {"list as name", "SendTipInfo", {QVariant::fromValue(QDBusVariant(QStringList{"a"})), 1.0}, false},
        {"infinite tip", "SendTipInfo", {QVariant::fromValue(QDBusVariant("T")), kInf}, false},
        {"NaN tip", "SendTipInfo", {QVariant::fromValue(QDBusVariant("T")), kNaN}, false},
        {"wrong type", "SendTipInfo", {QString("T"), 1.0}, false},
        {"too few", "SendTipInfo", {QVariant::fromValue(QDBusVariant("T"))}, false},
        {"unknown", "Frobnicate", {}, false},
        {"by id", "Invoke", {5, QVariantList{QString("Tip3"), 3}}, true},
        {"unknown id", "Invoke", {99, QVariantList{}}, false},
        {"id, wrong count", "Invoke", {5, QVariantList{QString("x")}}, false},
        {"id, NaN", "Invoke", {5, QVariantList{QString("x"), kNaN}}, false},
    };
    for (const Case& c : cases) {
        int before = calls;
        QDBusMessage r = Call(client, path, c.member, c.args);
        EXPECT_EQ(r.type() == QDBusMessage::ReplyMessage, c.accepted)
            << c.what << " " << r.errorMessage().toStdString();
        // A refused call must leave the counter alone, which shows that the check comes before the
        // handler and not after it.
        EXPECT_EQ(calls - before, c.accepted ? 1 : 0) << c.what;
    }
    // The last accepted row is the call by id with "Tip3" and 3. The three refused rows behind it
    // must not have changed these values.
    EXPECT_EQ(tipName, "Tip3");
    EXPECT_EQ(tip, 3.0);
}

TEST_F(AutomationTest, ObjectsIntrospectTheirMethods) {
    QString path = CreateInstance(client);
    QDBusMessage m =
        QDBusMessage::createMethodCall(kName, path, "org.freedesktop.DBus.Introspectable", "Introspect");
    QDBusMessage r = CallAndWait(client, m);
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    const QString xml = r.arguments()[0].toString();
    // The declared types appear as D-Bus signatures: a string argument as v, because it travels in
    // a variant, and a double as d. Invoke is listed too, although the method table does not hold
    // it.
    EXPECT_TRUE(xml.contains("<method name=\"SendTipInfo\"><arg type=\"v\" direction=\"in\"/>"
                             "<arg type=\"d\" direction=\"in\"/></method>"));
    EXPECT_TRUE(xml.contains("<method name=\"Invoke\">"));
}

// A call built with libdbus on a connection of its own, for messages that Qt would not build; the
// answer's error name, empty for a reply.  It blocks this thread, so the server's own handlers
// cannot run meanwhile: only calls that the size guard answers on the bus thread come back.
std::string RawCall(const QString& path, const char* member,
                    const std::function<void(DBusMessageIter*)>& fill) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* c =
        dbus_connection_open_private(PrivateBus::Instance().Address().toUtf8().constData(), &error);
    // A connection opened by address has not yet introduced itself to the bus. dbus_bus_register
    // does that and obtains its unique name, and it must come before any other message.
    if (!c || !dbus_bus_register(c, &error)) {
        dbus_error_free(&error);
        return "no connection";
    }
    DBusMessage* msg = dbus_message_new_method_call(kName, path.toUtf8().constData(), kIface, member);
    DBusMessageIter it;
    dbus_message_iter_init_append(msg, &it);
    fill(&it);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, msg, 10000, &error);
    // Joins the error name and its text, so the caller can test the name as a prefix and search
    // the text behind it.
    std::string result =
        reply ? std::string() : std::string(error.name ? error.name : "?") + ": " + error.message;
    if (reply)
        dbus_message_unref(reply);
    dbus_message_unref(msg);
    dbus_error_free(&error);
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return result;
}

void AppendString(DBusMessageIter* it, int type, const std::string& text) {
    // For string types libdbus expects the address of the char pointer, not the pointer itself.
    // The text is copied into the message. The type is a parameter because object paths are
    // appended in the same way.
    const char* p = text.c_str();
    dbus_message_iter_append_basic(it, type, &p);
}

void AppendVariantString(DBusMessageIter* it, const std::string& text) {
    DBusMessageIter v;
    // A variant is opened with the signature of its content, and the content has to match it: "s"
    // for one string.
    dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "s", &v);
    AppendString(&v, DBUS_TYPE_STRING, text);
    dbus_message_iter_close_container(it, &v);
}

void AppendDouble(DBusMessageIter* it, double d) {
    dbus_message_iter_append_basic(it, DBUS_TYPE_DOUBLE, &d);
}

// Invoke(dispid, av) with `count` variants holding small integers.
void AppendInvoke(DBusMessageIter* it, dbus_int32_t dispid, int count) {
    dbus_message_iter_append_basic(it, DBUS_TYPE_INT32, &dispid);
    // The array is opened with its element type v, and each variant with its own content type i. A
    // container has to be closed before its parent is used again, so each variant ends before the
    // next one begins.
    DBusMessageIter array;
    dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "v", &array);
    for (dbus_int32_t i = 0; i < count; ++i) {
        DBusMessageIter v;
        dbus_message_iter_open_container(&array, DBUS_TYPE_VARIANT, "i", &v);
        dbus_message_iter_append_basic(&v, DBUS_TYPE_INT32, &i);
        dbus_message_iter_close_container(&array, &v);
    }
    dbus_message_iter_close_container(it, &array);
}

TEST_F(AutomationTest, OversizedStringsAndArraysAreRefusedBeforeTheyAreRead) {
    // Without the guard on the bus thread nobody could answer RawCall while it blocks this thread,
    // and each row would wait out its ten seconds. The test therefore stops here if the guard is
    // missing.
    ASSERT_TRUE(port->SizesGuarded());
    QString path = CreateInstance(client);
    // 64 << 20 is 67108864 bytes, far over the 4096 allowed but still below the 128 MB that D-Bus
    // permits for a message, so the refusal has to come from the port's own limit.
    const std::string huge(64 << 20, 'n');
    struct Case {
        const char* what;
        const char* member;
        std::function<void(DBusMessageIter*)> fill;
        const char* says;
    };
    // Each row breaks one limit, and says must occur in the error text. Two rows stand just past
    // their bound: 4097 bytes against 4096, and three arguments for id 5, which takes two. The
    // limit on Invoke's array thus follows from the method that the id selects.
    const Case cases[] = {
        {"a 64 MB name", "SendTipInfo",
         [&](DBusMessageIter* it) {
             AppendVariantString(it, huge);
             AppendDouble(it, 1.0);
         },
         "argument 1 of SendTipInfo holds a string longer than 4096 bytes"},
        {"one byte too many", "SendTipInfo",
         [](DBusMessageIter* it) {
             AppendVariantString(it, std::string(4097, 'n'));
             AppendDouble(it, 1.0);
         },
         "longer than 4096 bytes"},
        {"a million arguments", "Invoke", [](DBusMessageIter* it) { AppendInvoke(it, 5, 1000000); },
         "argument 2 of Invoke holds an array of more than 2 elements (dispatch id 5 takes 2)"},
        {"one argument too many", "Invoke", [](DBusMessageIter* it) { AppendInvoke(it, 5, 3); },
         "more than 2 elements"},
        {"a million strings in a variant", "SendTipInfo",
         [](DBusMessageIter* it) {
             // The array lies inside the variant, so it is closed first, then the variant; only
             // then can the double be appended to the message itself.
             DBusMessageIter v, array;
             dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "as", &v);
             dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "s", &array);
             for (int i = 0; i < 1000000; ++i)
                 AppendString(&array, DBUS_TYPE_STRING, "x");
             dbus_message_iter_close_container(&v, &array);
             dbus_message_iter_close_container(it, &v);
             AppendDouble(it, 1.0);
         },
         "an array of more than 3 elements"},
        {"a long object path", "Initialize",
         [](DBusMessageIter* it) { AppendString(it, DBUS_TYPE_OBJECT_PATH, "/" + std::string(5000, 'p')); },
         "argument 1 of Initialize holds a string longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = RawCall(path, c.member, c.fill);
        // rfind with position 0 matches at the start alone, so this checks that the error name is
        // the expected one.
        EXPECT_EQ(error.rfind(kErrLimitsExceeded, 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Still answering, and nothing ran.
        EXPECT_EQ(Call(client, path, "SendTipInfo", {QVariant::fromValue(QDBusVariant("T")), 1.0}).type(),
                  QDBusMessage::ReplyMessage);
    }
    // Each round adds one through the valid call at its end and nothing through the refused one,
    // so six rows leave calls at 6.
    EXPECT_EQ(calls, static_cast<int>(std::size(cases)));
    // The bound itself is accepted.
    const QString longest(CAutomationServer::kMaxStringBytes, 'n');
    // The letter n is one byte in UTF-8, so the name is exactly as long as the limit. It must also
    // arrive whole, which the next check confirms.
    EXPECT_EQ(Call(client, path, "SendTipInfo", {QVariant::fromValue(QDBusVariant(longest)), 2.0}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(tipName, longest);
}

TEST_F(AutomationTest, ReplyFirstMethodAnswersBeforeItsDialogCloses) {
    QString path = CreateInstance(client);
    QElapsedTimer t;
    t.start();
    QDBusMessage m = QDBusMessage::createMethodCall(kName, path, kIface, "SendPoint");
    // The second argument is declared Short, so it is wrapped as a short; a plain 2 would be sent
    // as a 32-bit integer.
    m.setArguments({1.0, QVariant::fromValue<short>(2), true});
    QDBusPendingCall pending = client.asyncCall(m, 5000);
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    int callsAtReply = -1;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&] {
        // Sampled in the slot and not after exec() returns. The method's own event loop may be
        // running on top of this one; exec() then returns only when the method has ended, and
        // calls would already be 1.
        callsAtReply = calls;
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(callsAtReply, 0); // the reply came while the method was still inside its dialog
    // If the reply ended the outer loop first, the method still has to finish, so events are
    // pumped until its counter moves.
    while (calls == 0 && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(calls, 1);
}

TEST_F(AutomationTest, DriverCallsThePeerBackWhileThePeerWaits) {
    ScriptedController controller;
    // Answers one dispatch id with a value in a variant and every other id with an error, so the
    // same peer serves both the success and the failure below.
    controller.answer = [](const QDBusMessage& msg) {
        const QVariantList a = msg.arguments();
        if (a[0].toInt() == 0x60030029)
            return msg.createReply(QVariant::fromValue(QDBusVariant(QString("Inch"))));
        return msg.createErrorReply("Test.Error.Failed", "refused");
    };
    ASSERT_TRUE(client.registerVirtualObject("/Controller", &controller));
    QString path = CreateInstance(client);
    // The argument names just the object on the client's side; the client's bus name is taken from
    // the call itself.
    QDBusMessage r = Call(client, path, "Initialize", {QVariant::fromValue(QDBusObjectPath("/Controller"))});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(r.arguments()[0].toBool());
    EXPECT_TRUE(driver.IsAttached());
    // The server's method calls the controller back before answering the controller's own call.
    EXPECT_EQ(Call(client, path, "Ready", {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(unit, "Inch");
    // This id gets the peer's error reply, which the driver must raise as a dispatch exception
    // instead of returning an empty value.
    EXPECT_THROW(driver.InvokeHelper(0x6003000F, false, {}), COleDispatchException);
    // The controller is a local variable, so it is taken off the connection before it goes out of
    // scope.
    client.unregisterObject("/Controller");
}

// Once the application has been told to quit, a new event loop's exec() returns at once; a call the
// program still makes then (a queued call, a document closing) must be served and see its answer.
TEST_F(AutomationTest, ACallMadeAfterTheQuitStillSeesItsAnswer) {
    ScriptedController controller;
    controller.answer = [](const QDBusMessage& msg) {
        return msg.createReply(QVariant::fromValue(QDBusVariant(QString("Inch"))));
    };
    ASSERT_TRUE(client.registerVirtualObject("/Controller", &controller));
    // Attached directly with the client's unique name, which is what the Initialize handler does
    // with its caller.
    driver.AttachDispatch(server, client.baseService(), "/Controller");
    driver.SetTimeout(10000);
    // From here on CallAndWait would be of no use, because its event loop would return before the
    // answer. The driver has to wait in a way that does not depend on that.
    QCoreApplication::exit(0); // as the quit message does
    EXPECT_EQ(driver.InvokeHelper(0x60030029, false, {}).toString(), "Inch");
    client.unregisterObject("/Controller");
}

TEST_F(AutomationTest, FailedCallbackFailsTheIncomingCall) {
    ScriptedController controller;
    controller.answer = [](const QDBusMessage& msg) {
        return msg.createErrorReply("Test.Error.Failed", "no");
    };
    ASSERT_TRUE(client.registerVirtualObject("/Controller", &controller));
    QString path = CreateInstance(client);
    Call(client, path, "Initialize", {QVariant::fromValue(QDBusObjectPath("/Controller"))});
    QDBusMessage r = Call(client, path, "Ready", {});
    // The peer's own name, Test.Error.Failed, is not passed on. The exception that leaves the
    // Ready handler reaches the caller under the server's general error name.
    EXPECT_EQ(r.errorName(), "Tobrin.Error.Exception");
    client.unregisterObject("/Controller");
}

TEST_F(AutomationTest, SilentPeerTimesOutAndAPeerThatLeavesDetaches) {
    ScriptedController controller;
    controller.answer = [](const QDBusMessage&) { return QDBusMessage(); }; // never answers
    {
        // Scoped so that the handle is gone before the disconnect below; a remaining handle would
        // keep the peer on the bus.
        QDBusConnection peer = PrivateBus::Instance().Connect("peer");
        ASSERT_TRUE(peer.registerVirtualObject("/Controller", &controller));
        driver.AttachDispatch(server, peer.baseService(), "/Controller");
    }
    // With 200 ms set, the call must fail well within three seconds. D-Bus's usual default of
    // about 25 seconds would miss that, so the check shows that the driver's own time-out is used.
    driver.SetTimeout(200);
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(driver.InvokeHelper(0x60030013, false, {}), COleDispatchException);
    EXPECT_LT(t.elapsed(), 3000);
    bool detached = false;
    QObject::connect(&driver, &COleDispatchDriver::Detached, [&] { detached = true; });
    PrivateBus::Disconnect("peer");
    t.restart();
    // The news that the peer left arrives through the event loop, so events are pumped until the
    // signal fires or three seconds have passed.
    while (!detached && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(detached);
    EXPECT_FALSE(driver.IsAttached());
    // Once detached, a call raises the same exception as a failed one, so callers need not ask
    // IsAttached first.
    EXPECT_THROW(driver.InvokeHelper(0x60030013, false, {}), COleDispatchException);
}

TEST_F(AutomationTest, CallsWhileBusyAreAnsweredAtOnceAndRunInOrderAfterwards) {
    QString a = CreateInstance(client);
    ASSERT_FALSE(a.isEmpty());
    {
        // A box, a dialog or a call's wait of the program: calls queue behind it.
        CBusyScope busy;
        // Each call is answered although its handler has not run; calls is still 0 further down,
        // inside the same busy scope.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Call(client, a, "SendTipInfo",
                           {QVariant::fromValue(QDBusVariant(QString("T%1").arg(i))), 1.0 * i})
                          .type(),
                      QDBusMessage::ReplyMessage);
        // Initialize returns a Bool, yet the handler that yields it is still queued. The reply
        // says true in advance, and the driver stays unattached until the queue runs.
        QDBusMessage init =
            Call(client, a, "Initialize", {QVariant::fromValue(QDBusObjectPath("/Controller"))});
        ASSERT_EQ(init.type(), QDBusMessage::ReplyMessage);
        EXPECT_TRUE(init.arguments()[0].toBool());
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(driver.IsAttached());
    }
    // Released, or gone in the meantime: the object's calls still run (the objects keep no state).
    Call(client, a, "Release", {});
    QElapsedTimer t;
    t.start();
    // The busy scope has ended, but the queued calls still need the event loop to be delivered.
    while (calls < 5 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The tips are 1.0 * i for i from 0 to 4, so this sequence shows that no queued call was lost,
    // repeated or moved.
    EXPECT_EQ(tips, (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(tipName, "T4");
    // No controller is registered in this test, so attaching takes just a bus name and a path and
    // does not wait for the peer.
    EXPECT_TRUE(driver.IsAttached());
    // Not busy: a call runs before its answer.
    QString b = CreateInstance(client);
    Call(client, b, "SendTipInfo", {QVariant::fromValue(QDBusVariant(QString("T5"))), 5.0});
    EXPECT_EQ(calls, 6);
}

TEST(BusActivation, WritesTheServiceFileUnderTheDataHome) {
    EnsureQtApp();
    QTemporaryDir dir;
    // The environment belongs to the whole process, so the old value is kept and put back at the
    // end for the tests that follow.
    QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    ASSERT_TRUE(RegisterBusActivation("Tobrin.OleDataPort", "/opt/my apps/varlix"));
    QFile f(dir.path() + "/dbus-1/services/Tobrin.OleDataPort.service");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The path is quoted because its space would otherwise split it into two arguments. -Embedding
    // stands outside the quotes as an argument of its own.
    EXPECT_EQ(f.readAll(),
              "[D-BUS Service]\nName=Tobrin.OleDataPort\nExec=\"/opt/my apps/varlix\" -Embedding\n");
    qputenv("XDG_DATA_HOME", old);
}

// A bus daemon of its own whose one service folder is the data home's, for one activation.
class ActivationBus {
public:
    ActivationBus(const QString& folder, const QString& serviceDir) {
        const QString config = folder + "/bus.conf";
        // The stream is a temporary that is closed at the end of this statement, so the
        // configuration is complete on disk before the daemon reads it.
        std::ofstream(config.toStdString())
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << folder.toStdString() << "</listen><servicedir>" << serviceDir.toStdString()
            << "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        // With --nofork the process that QProcess started is the daemon itself, so the
        // destructor's kill reaches it. The socket's name is chosen by the daemon within the
        // folder, so its address has to be read from standard output.
        m_daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        if (!m_daemon.waitForStarted(5000))
            return;
        // Waits up to 100 times 100 ms, about ten seconds, for the line with the address. If the
        // daemon did not start or printed nothing, the address stays empty and Start reports the
        // failed call.
        for (int i = 0; i < 100 && !m_daemon.canReadLine(); ++i)
            m_daemon.waitForReadyRead(100);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~ActivationBus() {
        // Qt hands back an existing connection when a name is used again. Each case makes a new
        // daemon under the same connection name, so the old connection must be dropped here or the
        // next case would talk to a dead bus.
        QDBusConnection::disconnectFromBus("activation");
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    // Asks the daemon to start the name's program: empty when it started and took the name, else the error.
    QString Start(const QString& name) {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, "activation");
        QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                        "org.freedesktop.DBus", "StartServiceByName");
        // StartServiceByName takes the name and a flags word. The flags must be unsigned, hence
        // 0u, to match the method's signature.
        m.setArguments({name, 0u});
        // Blocking is possible here because the daemon and the started program are other processes
        // and need nothing from this thread.
        QDBusMessage r = bus.call(m, QDBus::Block, 60000);
        if (r.type() != QDBusMessage::ReplyMessage)
            return r.errorName() + ": " + r.errorMessage();
        // D-Bus replies 1 when this call started the service and 2 when it was already running;
        // the second would say nothing about the Exec line.
        return r.arguments().value(0).toUInt() == 1 ? QString() : QString("not started by this call");
    }

private:
    QProcess m_daemon;
    QString m_address;
};

TEST(BusActivation, TheExecLineStartsTheProgramWhateverItsPathHoldsOrIsRefused) {
    EnsureQtApp();
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    const QString services = dir.path() + "/data/dbus-1/services";
    struct Case {
        const char* folder;
        const char* refusal; // null: the program starts
    };
    // The accepted names hold characters with a meaning in quoted arguments, in shells or in the
    // service file, and each must reach the program's path unchanged. A newline or a tab is
    // refused instead, and the text given here must occur in the error.
    const Case cases[] = {
        {"with space", nullptr},        {"with\"quote", nullptr},
        {"with'apostrophe", nullptr},   {"with$dollar", nullptr},
        {"with%percent %u", nullptr},   {"with\\back\\slash", nullptr},
        {"with`backtick`", nullptr},    {"all \"' $% \\`#=", nullptr},
        {"with\nnewline", "a newline"}, {"with\ttab", "control character"},
        {"mit Umlaut \u00fc", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The running number gives each case a parent folder of its own.
        const fs::path folder = fs::path(dir.path().toStdString()) / std::to_string(++n) / c.folder;
        fs::create_directories(folder);
        // Only the link carries the awkward path; the program behind it stays where it was built.
        // That program must take the requested bus name, or Start reports an error.
        fs::create_symlink(VARLIX_BUS_NAME_HOLDER, folder / "holder");
        QString error;
        const bool written = RegisterBusActivation(
            "Tobrin.ActivationProbe", QString::fromStdString((folder / "holder").string()), &error);
        if (c.refusal) {
            EXPECT_FALSE(written);
            EXPECT_TRUE(error.contains(c.refusal)) << error.toStdString();
            // Nothing is started for a refused path, since the service file could still be the one
            // from an earlier case.
            continue;
        }
        ASSERT_TRUE(written) << error.toStdString();
        // The service name is the same in each round, so the daemon is created after the file is
        // written and reads the current Exec line.
        ActivationBus bus(dir.path(), services);
        EXPECT_EQ(bus.Start("Tobrin.ActivationProbe").toStdString(), "");
    }
    qputenv("XDG_DATA_HOME", old);
}

TEST(BusActivation, ASymbolicLinkAtTheFilesPlaceIsReplacedNotFollowed) {
    EnsureQtApp();
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    const fs::path services = fs::path(dir.path().toStdString()) / "dbus-1/services";
    fs::create_directories(services);
    const fs::path victim = fs::path(dir.path().toStdString()) / "victim.txt";
    std::ofstream(victim) << "keep me\n";
    // Puts a link to an unrelated file exactly where the service file belongs.
    fs::create_symlink(victim, services / "Tobrin.OleDataPort.service");
    ASSERT_TRUE(RegisterBusActivation("Tobrin.OleDataPort", "/opt/varlix"));
    std::ifstream in(victim);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Writing in place would go through the link and change this text. The file keeps its content
    // only if the link itself is replaced.
    EXPECT_EQ(text, "keep me\n");
    EXPECT_FALSE(fs::is_symlink(services / "Tobrin.OleDataPort.service"));
    QFile f(QString::fromStdString((services / "Tobrin.OleDataPort.service").string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[D-BUS Service]\nName=Tobrin.OleDataPort\nExec=\"/opt/varlix\" -Embedding\n");
    // Only the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(services), fs::directory_iterator()), 1);
    qputenv("XDG_DATA_HOME", old);
}

TEST(VariantStrings, ConvertScalarsRefuseTheRest) {
    QString s;
    EXPECT_TRUE(VariantToString(QVariant(QString("abc")), &s));
    EXPECT_EQ(s, "abc");
    EXPECT_TRUE(VariantToString(QVariant(42), &s));
    EXPECT_EQ(s, "42");
    EXPECT_TRUE(VariantToString(QVariant(2.5), &s));
    EXPECT_EQ(s, "2.5");
    // Qt can turn a string list with one element into a string, so this refusal shows that
    // VariantToString is stricter than QVariant's own conversion. NaN and an invalid variant are
    // refused as well, rather than becoming text.
    EXPECT_FALSE(VariantToString(QVariant(QStringList{"x"}), &s));
    EXPECT_FALSE(VariantToString(QVariant(kNaN), &s));
    EXPECT_FALSE(VariantToString(QVariant(), &s));
}

} // namespace
