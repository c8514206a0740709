// The controller driver against a scripted controller on the private bus: every operation's
// dispatch id, kind and arguments, the results it takes over, a failing controller, and the
// detached driver that does nothing; the scan commands reach the controller through it.
#include "AppFixture.h"

#include "app/CommandIds.h"
#include "support/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <functional>
#include <map>

namespace {

// Records each Invoke(dispid, propertyGet, args) and answers with the value set for its id.
class ScriptedController : public QDBusVirtualObject {
public:
    // One Invoke as it arrived, with the arguments taken out of their D-Bus variants so that they
    // compare directly with a plain QVariantList.
    struct Call {
        int dispid;
        bool propertyGet;
        QVariantList args;
    };
    // In order of arrival, with the calls answered by an error included.
    std::vector<Call> calls;
    // Keyed by dispatch id; an id without an entry is answered with false.
    std::map<int, QVariant> answers;
    bool fail = false;

    QString introspect(const QString&) const override { return {}; }
    // Returning false hands the message back to Qt as not handled; true means that a reply or an
    // error has been sent here.
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& conn) override {
        if (msg.member() != "Invoke")
            return false;
        const QVariantList in = msg.arguments();
        QVariantList args;
        // The argument array arrives still marshalled and is read as a stream: between beginArray
        // and endArray each element comes out as a QDBusVariant, whose content is then unwrapped.
        const QDBusArgument arg = in[2].value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QDBusVariant v;
            arg >> v;
            args.push_back(v.variant());
        }
        arg.endArray();
        calls.push_back({in[0].toInt(), in[1].toBool(), args});
        // The call is recorded before this check, so a test can also count the calls that were
        // refused.
        if (fail) {
            const_cast<QDBusConnection&>(conn).send(msg.createErrorReply("Test.Error.Failed", "refused"));
            return true;
        }
        auto it = answers.find(in[0].toInt());
        QVariant answer = it == answers.end() ? QVariant(false) : it->second;
        // The answer travels inside a QDBusVariant, so the reply has the same signature whether it
        // holds a bool, a string or a list.
        const_cast<QDBusConnection&>(conn).send(msg.createReply(QVariant::fromValue(QDBusVariant(answer))));
        return true;
    }
};

class CmmControllerDriverTest : public AppTest {
protected:
    // The base set-up comes first because it releases the controller link; attaching before it
    // would be undone. When the bus is missing, the skip leaves this function early and keeps the
    // test body from running, but TearDown still runs, with both connections as they were
    // constructed.
    void SetUp() override {
        AppTest::SetUp();
        if (!PrivateBus::Instance().IsRunning())
            GTEST_SKIP() << "dbus-daemon not available";
        m_controllerBus = PrivateBus::Instance().Connect("controller");
        m_programBus = PrivateBus::Instance().Connect("program");
        ASSERT_TRUE(m_controllerBus.registerVirtualObject("/Controller", &m_controller));
        // The driver calls through its own connection and finds the controller by the unique name
        // of the other one, so no service name has to be registered.
        theController.AttachDispatch(m_programBus, m_controllerBus.baseService(), "/Controller");
    }
    // The driver lets go first, so that nothing calls the controller object once it is
    // unregistered and its connection closed.
    void TearDown() override {
        theController.ReleaseDispatch();
        m_controllerBus.unregisterObject("/Controller");
        PrivateBus::Disconnect("controller");
        PrivateBus::Disconnect("program");
        AppTest::TearDown();
    }

    ScriptedController m_controller;
    // QDBusConnection has no default constructor, so both members need a name here until SetUp
    // assigns the real connections.
    QDBusConnection m_controllerBus{QString()}, m_programBus{QString()};
};

TEST_F(CmmControllerDriverTest, EachOperationIsOneCallByItsDispatchId) {
    CCmmControllerDriver& c = theController;
    struct Case {
        const char* what;
        std::function<void()> call;
        int dispid;
        bool propertyGet;
        QVariantList args;
    };
    // Only the two locks and the scan availability are property reads. The unit system, the
    // qualify mode and the directories are ordinary method calls, although their driver methods
    // are named as getters too.
    const Case cases[] = {
        {"close request", [&] { c.RequestClose(); }, 0x6003000B, false, {true}},
        {"select tip", [&] { c.SelectTip(); }, 0x6003000F, false, {}},
        {"active tip info", [&] { c.ActiveTipInfo(); }, 0x60030010, false, {}},
        {"calibrate tip", [&] { c.CalibrateTip(); }, 0x60030011, false, {}},
        {"locate sphere", [&] { c.LocateSphere(); }, 0x60030012, false, {}},
        {"XYZ display", [&] { c.XyzDisplay(); }, 0x60030013, false, {}},
        {"save datum", [&] { c.SaveDatum(); }, 0x60030014, false, {}},
        {"recall datum", [&] { c.RecallDatum(); }, 0x60030015, false, {}},
        {"establish datum", [&] { c.EstablishDatum(); }, 0x60030016, false, {}},
        {"clear MP error", [&] { c.ClearMpError(); }, 0x60030017, false, {}},
        {"rectangular pattern", [&] { c.RectangularPattern(); }, 0x60030018, false, {}},
        {"shape", [&] { c.Shape(); }, 0x60030019, false, {}},
        {"unit system", [&] { c.GetUnitSystem(); }, 0x60030029, false, {}},
        {"set unit", [&] { c.SetUnitSystem(FALSE, TRUE); }, 0x6003002A, false, {false, true}},
        {"qualify mode", [&] { c.GetQualifyMode(); }, 0x6003002B, false, {}},
        {"set qualify mode", [&] { c.SetQualifyMode(TRUE, TRUE); }, 0x6003002C, false, {true, true}},
        {"data directory", [&] { c.GetDataDirectory(); }, 0x60030030, false, {}},
        {"help directory", [&] { c.GetHelpDirectory(); }, 0x60030031, false, {}},
        {"measure lock", [&] { c.GetMeasureLocked(); }, 0x68030000, true, {}},
        {"save lock", [&] { c.GetSaveLocked(); }, 0x68030001, true, {}},
        {"scans available", [&] { c.GetScanAvailable(); }, 0x68030003, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Emptied for each row, so that exactly one recorded call proves the operation made no
        // extra request and calls[0] belongs to this row.
        m_controller.calls.clear();
        k.call();
        ASSERT_EQ(m_controller.calls.size(), 1u);
        EXPECT_EQ(m_controller.calls[0].dispid, k.dispid);
        EXPECT_EQ(m_controller.calls[0].propertyGet, k.propertyGet);
        EXPECT_EQ(m_controller.calls[0].args, k.args);
    }
}

TEST_F(CmmControllerDriverTest, ResultsAreTakenOverAsTheControllerGivesThem) {
    // The scan availability is answered with the integer 1, not a bool, and must still read as
    // TRUE.
    m_controller.answers = {
        {0x60030029, QString("Inch")},
        {0x6003002B, QString("qualify")},
        {0x60030030, QString("/cmm/data/")},
        {0x60030031, QString("/cmm/help")},
        {0x68030000, true},
        {0x68030001, false},
        {0x68030003, 1},
    };
    EXPECT_EQ(theController.GetUnitSystem(), "Inch");
    EXPECT_EQ(theController.GetQualifyMode(), "qualify");
    EXPECT_EQ(theController.GetDataDirectory(), "/cmm/data/");
    EXPECT_EQ(theController.GetHelpDirectory(), "/cmm/help");
    EXPECT_TRUE(theController.GetMeasureLocked());
    EXPECT_FALSE(theController.GetSaveLocked());
    EXPECT_TRUE(theController.GetScanAvailable());
    // A result of another kind than the operation's reads as empty or FALSE.
    m_controller.answers = {{0x60030029, QVariantList{1, 2}}, {0x68030000, QString("yes")}};
    EXPECT_EQ(theController.GetUnitSystem(), "");
    EXPECT_FALSE(theController.GetMeasureLocked());
    // A call the controller fails raises the dispatch exception, which the framework reports.
    m_controller.fail = true;
    // SelectTip returns nothing to compare, so the exception is the only way a caller learns that
    // the call failed.
    EXPECT_THROW(theController.SelectTip(), COleDispatchException);
}

// The recorded calls are not cleared after Start, so the count of two also shows that starting the
// program asked the controller for nothing.
TEST_F(CmmControllerDriverTest, ScanCommandsAskTheControllerToScan) {
    ASSERT_TRUE(Start());
    CTobrinDoc* doc = GetActiveDoc();
    doc->OnCmdMsg(ID_SHAPE, CN_COMMAND, nullptr, nullptr);
    doc->OnCmdMsg(ID_RECTANGULAR_PATTERN, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(m_controller.calls.size(), 2u);
    // The shape command was sent first, so the higher id comes first; a swapped mapping of the two
    // commands would fail here.
    EXPECT_EQ(m_controller.calls[0].dispid, 0x60030019);
    EXPECT_EQ(m_controller.calls[1].dispid, 0x60030018);
}

// The controller object stays registered on the bus while the driver is detached, so a call that
// slipped through would still be recorded and the last check would catch it.
TEST_F(CmmControllerDriverTest, DetachedEveryCallDoesNothing) {
    theController.ReleaseDispatch();
    CCmmControllerDriver& c = theController;
    c.RequestClose();
    c.SelectTip();
    c.Shape();
    c.SetUnitSystem(TRUE, TRUE);
    EXPECT_EQ(c.GetUnitSystem(), "");
    EXPECT_EQ(c.GetQualifyMode(), "");
    EXPECT_EQ(c.GetDataDirectory(), "");
    EXPECT_EQ(c.GetHelpDirectory(), "");
    EXPECT_FALSE(c.GetMeasureLocked());
    EXPECT_FALSE(c.GetSaveLocked());
    EXPECT_FALSE(c.GetScanAvailable());
    EXPECT_TRUE(m_controller.calls.empty());
}

} // namespace
