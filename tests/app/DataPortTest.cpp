// The controller link end to end on the private bus: the program's data port against the substitute
// controller.  Settings and probe data, the working plane, points gathered and projected, points
// refused without a plane, Terminate, two clients, controllers that die or never answer, bad calls.
#include "ControllerFixture.h"

#include "app/OleDataPort.h"
#include "foundation/PntCloud.h"
#include "platform/Message.h"

#include <QTimer>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>
#include <map>

namespace {

// Dispatch ids the program calls.
constexpr int kUnitSystem = 0x60030029;
// The ids from here on are the keys under which a test scripts the substitute: Answer sets what a
// question gets back, Silence and Fail leave it open or refuse it, and CountOf tells how often it
// was asked.
constexpr int kQualifyMode = 0x6003002B;
constexpr int kMeasureLocked = 0x68030000;
constexpr int kSaveLocked = 0x68030001;
constexpr int kDataDirectory = 0x60030030;
constexpr int kHelpDirectory = 0x60030031;

using DataPortTest = ControllerTest;

// After Terminate: the quit ended the loops of this test program; one pass of the application's own
// loop lets the following tests run loops again.
void ServeTheQuit() {
    // Drops what is still queued for the thread's message target, so that a quit not yet delivered
    // cannot end the loop started below before its own exit.
    QCoreApplication::removePostedEvents(AfxGetThreadMessageTarget());
    // The timer is armed before exec because exec does not return until something calls exit. With
    // a delay of 0 it fires on the first pass, and the loop returns at once.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// The substitute's answers are laid down before SendCMMReady, because the program calls back for
// them while it handles that method. When the reply arrives the settings are already stored and
// can be checked without a wait.
TEST_F(DataPortTest, InitializeTipDatumAndSettings) {
    EXPECT_TRUE(theController.IsAttached());
    controller->SendTip("Tip7", 2.5);
    EXPECT_EQ(m_app->m_strTipName, "Tip7");
    EXPECT_EQ(m_app->m_dTipDiameter, 2.5);
    // The name travels inside a QDBusVariant because the method's signature is "v". A bare QString
    // would be sent as "s".
    controller->Port("SendDatumInfo", {QVariant::fromValue(QDBusVariant(QString("Datum_A")))});
    EXPECT_EQ(m_app->m_strDatumName, "Datum_A");

    controller->Answer(kUnitSystem, QString("inch"));
    controller->Answer(kQualifyMode, QString("Qualify"));
    controller->Answer(kMeasureLocked, false);
    controller->Answer(kSaveLocked, false);
    controller->Answer(kDataDirectory, QString("/data/parts"));
    controller->Answer(kHelpDirectory, QString("/opt/cmm/help"));
    ASSERT_EQ(controller->Port("SendCMMReady").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(doc->m_bMetric, 0);
    EXPECT_EQ(doc->m_dUnitFactor, 1.0);
    EXPECT_EQ(doc->m_bQualify, 1);
    // The fillet radius is a quarter inch in the document's unit: 0.25 * 1.0 here, and 0.25 * 25.4
    // = 6.35 once the unit is metric.
    EXPECT_EQ(doc->m_dFilletRadius, 0.25);
    EXPECT_FALSE(m_app->m_bMeasureLocked);
    EXPECT_FALSE(m_app->m_bSaveLocked);
    EXPECT_EQ(m_app->m_strDataDirectory, "/data/parts");
    EXPECT_EQ(m_app->m_strHelpFilePath, "/opt/cmm/help/Hovlanek.HLP");

    // Anything but exactly INCH after upper-casing is metric; the locks follow the controller.
    controller->Answer(kUnitSystem, QString("INCHES"));
    // Answers can be replaced between two calls. The second SendCMMReady asks again, so the
    // program holds no setting fixed from the first one.
    controller->Answer(kSaveLocked, true);
    controller->Port("SendCMMReady");
    EXPECT_EQ(doc->m_bMetric, 1);
    EXPECT_EQ(doc->m_dUnitFactor, 25.4);
    EXPECT_EQ(doc->m_dFilletRadius, 6.35);
    EXPECT_TRUE(m_app->m_bSaveLocked);
}

TEST_F(DataPortTest, WorkingPlaneSetsTheProjectionPlane) {
    struct Case {
        // A short, because WorkingPlane has the signature "n", a 16-bit integer.
        // WrongTypesChangeNothing shows that a plain int is refused.
        short kind;
        int normalAxis;  // -1: unchanged
    };
    // Kind 1 gives a plane whose normal is axis 0 (X), kind 2 axis 1 (Y) and kind 0 axis 2 (Z).
    // The unknown kinds come last, so they are tried on the plane that kind 0 left behind. They
    // are answered with a normal reply, not with an error.
    const Case cases[] = {{1, 0}, {2, 1}, {0, 2}, {3, -1}, {-1, -1}};
    for (const Case& c : cases) {
        CTransf before = doc->m_projectionPlane;
        ASSERT_EQ(controller->WorkingPlane(c.kind).type(), QDBusMessage::ReplyMessage);
        // The third column of the plane's matrix is its normal, so for kind 1 it is expected to be
        // (1, 0, 0).
        CVector n = doc->m_projectionPlane.GetMatrix().GetColumn(2);
        if (c.normalAxis < 0) {
            EXPECT_EQ(n.X(), before.GetMatrix().GetColumn(2).X());
            continue;
        }
        EXPECT_TRUE(doc->m_bPlaneSet);
        EXPECT_NEAR(n.Get(c.normalAxis), 1.0, 1e-12) << c.kind;
        // The plane goes through the origin, so projecting onto it sets one coordinate to 0 and
        // leaves the other two as they were sent.
        EXPECT_NEAR(doc->m_projectionPlane.GetTranslation().Length(), 0.0, 1e-12);
    }
}

TEST_F(DataPortTest, PointsWithoutAPlaneAreRefused) {
    // No WorkingPlane call comes first, which is what makes an idle point unacceptable. In scan
    // mode points are taken without a plane, as ScansAreFramedByResetTerminateAndAbort relies on.
    controller->SendPoint(1, 2, 3);
    // Posted messages are delivered before the texts are read, so that a message box raised from
    // one of them is already recorded.
    DeliverPosted();
    EXPECT_EQ(doc->m_pMeasureCloud, nullptr);
    auto texts = m_ui->MessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "The projection plane is not set!\nMeasurement can not continue.");
}

TEST_F(DataPortTest, IdlePointsAreGatheredAndProjected) {
    // The plane must be set before the first point, or the idle points would be refused. Kind 0
    // has its normal along Z, so point 3 is sent as (3, 9, 10) and is stored with Y 9 and Z 0.
    controller->WorkingPlane(0);
    for (int i = 0; i < 5; ++i)
        controller->SendPoint(i, i * i, 7.0 + i);
    CPntCloud* cloud = doc->m_pMeasureCloud;
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->GetCount(), 5);
    EXPECT_EQ(CommandMode, MODE_IDLE);
    // The cloud belongs to the document's list while it is still being gathered, not just after it
    // is finished.
    EXPECT_NE(doc->m_pointClouds.Find(cloud), nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cloud->GetPosition(i).Z(), 0.0);
        EXPECT_EQ(cloud->GetPosition(i).Y(), double(i * i));
    }
    // The first point is kept as it was sent, with Z 7, although its copy in the cloud has been
    // projected to Z 0.
    EXPECT_EQ(doc->m_firstPoint.Z(), 7.0);
    // A new plane takes the whole cloud along.
    controller->WorkingPlane(1);
    // The cloud is checked after one more point has come in under the new plane. The older points
    // must have moved as well: the last of them had X 4 and now has X 0. The pointer taken above
    // still names the same cloud.
    controller->SendPoint(9, 8, 7);
    for (int i = 0; i < cloud->GetCount(); ++i)
        EXPECT_NEAR(cloud->GetPosition(i).X(), 0.0, 1e-12);
}

// Both clouds get the same 200 points and are projected after each one. The whole cloud is
// projected anew every time, so its first point goes through 200 projections. The results may
// therefore differ by rounding, and the distance is held below 1e-9 instead of being compared for
// equality.
TEST(ProjectMeasuredCloud, OnePointAtATimeMatchesTheWholeCloud) {
    CTransf plane(0.3, -0.2, 0.9, CVector(1, 2, 3));
    CPntCloud incremental(0, 0, 0), whole(0, 0, 0);
    for (int i = 0; i < 200; ++i) {
        double x = std::sin(i) * 50, y = std::cos(i * 0.7) * 40, z = i * 0.1;
        incremental.AddPoint(x, y, z, 1, 0);
        ProjectMeasuredCloud(&incremental, plane);
        whole.AddPoint(x, y, z, 1, 0);
        whole.ProjectOntoPlane(plane);
    }
    for (int i = 0; i < 200; ++i) {
        CVector d = incremental.GetPosition(i) - whole.GetPosition(i);
        EXPECT_LT(d.Length(), 1e-9) << i;
    }
    // The step-by-step projection must also leave the cloud marked as planar, not just move the
    // points to the right places.
    EXPECT_TRUE(incremental.IsPlanar());
}

// The working plane is set first, so an idle point would lose its Z. During a plane measurement
// the points stay as sent: the third one has Z 5 + 2 = 7 and keeps it.
TEST_F(DataPortTest, PlaneMeasurementKeepsZAndAPointEndsAPickCommand) {
    controller->WorkingPlane(0);
    doc->OnPlaneMeasurement();
    for (int i = 0; i < 3; ++i)
        controller->SendPoint(i, 2 * i, 5.0 + i);
    ASSERT_NE(doc->m_pMeasureCloud, nullptr);
    EXPECT_EQ(doc->m_pMeasureCloud->GetPosition(2).Z(), 7.0);
    // A point during a construct command ends it and is gathered as an idle point.
    CommandMode = MODE_CONSTRUCT;
    // The command is not refused and the point is not lost: the mode falls back to idle within
    // this call, before the reply is back.
    controller->SendPoint(1, 1, 1);
    EXPECT_EQ(CommandMode, MODE_IDLE);
}

TEST_F(DataPortTest, TerminateReleasesAndQuits) {
    // The watcher has to exist before Terminate is called, since it is asked afterwards for a
    // WM_QUIT posted during that call.
    CPostWatcher posted;
    ASSERT_EQ(controller->Port("Terminate").type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(theController.IsAttached());
    EXPECT_FALSE(posted.Posted(WM_QUIT).empty());
    // Without this the quit would stay in effect, and later tests in the same process could not
    // run their event loops.
    ServeTheQuit();
}

TEST_F(DataPortTest, TheAttachedControllerKeepsInitializeSendCMMReadyAndTerminate) {
    SubstituteController second("second");
    // The second client creates its port but does not call Initialize, so it has a path of its own
    // without being the attached controller.
    ASSERT_TRUE(second.CreatePort());
    EXPECT_NE(second.PortPath(), controller->PortPath());
    // These answers are laid down early on purpose. If a refused SendCMMReady went through after
    // all, the lock and the directory would be asked for here, and CountOf below would show it.
    second.Answer(kMeasureLocked, true);
    second.Answer(kDataDirectory, QString("/second/data"));
    CPostWatcher posted;
    // While the first controller is attached, a second client can neither take over nor end the program.
    struct Refused {
        const char* method;
        QVariantList args;
    };
    // Invoke is in the list because a call by number must be held back just like the named
    // methods. Otherwise a refused client could reach the same functions by another way.
    const Refused refused[] = {
        {"Initialize", {QVariant::fromValue(QDBusObjectPath("/Controller"))}},
        {"SendCMMReady", {}},
        {"Terminate", {}},
        {"Invoke", {2, QVariant::fromValue(QVariantList{})}},
    };
    for (const Refused& r : refused) {
        QDBusMessage answer = second.Port(r.method, r.args);
        EXPECT_EQ(answer.errorName(), "org.freedesktop.DBus.Error.AccessDenied") << r.method;
        EXPECT_TRUE(answer.errorMessage().contains("attached controller"))
            << answer.errorMessage().toStdString();
    }
    // Delivered before the check, so that a quit coming out of a posted message would have been
    // seen by now.
    DeliverPosted();
    EXPECT_TRUE(posted.Posted(WM_QUIT).empty());
    EXPECT_EQ(theController.Service(), controller->Bus().baseService());
    EXPECT_EQ(second.CountOf(kDataDirectory), 0);
    EXPECT_EQ(m_app->m_strDataDirectory, "");
    // Points and the other methods stay open to every client.
    controller->WorkingPlane(0);
    controller->SendPoint(1, 0, 0);
    // Points of both clients go into one cloud, one from each, which makes the count of 2 below.
    // The last tip sent wins, whoever sent it.
    EXPECT_EQ(second.SendPoint(2, 0, 0).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(second.SendTip("Tip2", 1.5).type(), QDBusMessage::ReplyMessage);
    ASSERT_NE(doc->m_pMeasureCloud, nullptr);
    EXPECT_EQ(doc->m_pMeasureCloud->GetCount(), 2);
    EXPECT_EQ(m_app->m_strTipName, "Tip2");

    // Once the controller has left the bus the next client may attach, and is then the named peer.
    controller.reset();
    // The program learns of the departure through an event, so the test has to serve events here.
    // An Initialize sent before that would still be refused with AccessDenied.
    ASSERT_TRUE(WaitFor([] { return !theController.IsAttached(); }));
    ASSERT_EQ(second.Initialize().type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(theController.Service(), second.Bus().baseService());
    ASSERT_EQ(second.Port("SendCMMReady").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(m_app->m_strDataDirectory, "/second/data");
    ASSERT_EQ(second.Port("Terminate").type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(theController.IsAttached());
    // The same watcher was empty after the refused Terminate, so the quit found here comes from
    // the accepted one.
    EXPECT_FALSE(posted.Posted(WM_QUIT).empty());
    ServeTheQuit();
}

TEST_F(DataPortTest, OversizedNamesAndAnswersAreRefused) {
    // The LimitsExceeded answers below depend on this guard. If it is not active the test stops
    // here instead of failing on each of them.
    ASSERT_TRUE(m_app->GetAutomationServer()->SizesGuarded());
    const QString longName(5000, 'n');
    QDBusMessage r = controller->SendTip(longName, 1.0);
    EXPECT_EQ(r.errorName(), "org.freedesktop.DBus.Error.LimitsExceeded");
    r = controller->Port("SendDatumInfo", {QVariant::fromValue(QDBusVariant(longName))});
    EXPECT_EQ(r.errorName(), "org.freedesktop.DBus.Error.LimitsExceeded");
    EXPECT_EQ(m_app->m_strTipName, "Tip0");
    EXPECT_EQ(m_app->m_strDatumName, "UNKNOWN");
    // A directory longer than a path can be fails the call that asked for it.
    controller->Answer(kMeasureLocked, true);
    // One byte past the limit, since the letter d takes a single byte in UTF-8. The limit applies
    // to what the controller answers, while the two names above were too long as arguments of a
    // call.
    controller->Answer(kDataDirectory, QString(COleDispatchDriver::kMaxResultBytes + 1, 'd'));
    r = controller->Port("SendCMMReady");
    // The oversized answer turns into an error reply to SendCMMReady, and its text names the
    // limit, so the controller can tell what was wrong.
    EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(
        r.errorMessage().contains(QString("longer than %1 bytes").arg(COleDispatchDriver::kMaxResultBytes)))
        << r.errorMessage().toStdString();
    EXPECT_EQ(m_app->m_strDataDirectory, "");
    // Still answering.
    EXPECT_EQ(controller->SendTip("Tip1", 1.0).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(m_app->m_strTipName, "Tip1");
}

TEST_F(DataPortTest, TheDataPortIntrospectsItsInterface) {
    // Asked by another client, as the usual D-Bus tools do.
    SubstituteController viewer("viewer");
    QDBusMessage m = QDBusMessage::createMethodCall("Tobrin.OleDataPort", controller->PortPath(),
                                                    "org.freedesktop.DBus.Introspectable", "Introspect");
    QDBusMessage r = viewer.CallAndWait(m);
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    // Each method of Tobrin.OleDataPort with its in and out signatures.
    std::map<QString, std::pair<QString, QString>> methods;
    // The loop keeps the interface and the method it is inside of and files the arguments under
    // them. Standard interfaces listed by the same object are passed over by comparing the
    // interface name. Indexing the map with the method's name creates the entry at once, so a
    // method without arguments appears as a pair of empty signatures.
    QXmlStreamReader xml(r.arguments().value(0).toString());
    QString interface, method;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("interface"))
            interface = xml.attributes().value("name").toString();
        else if (xml.isStartElement() && xml.name() == QLatin1String("method") &&
                 interface == "Tobrin.OleDataPort")
            methods[method = xml.attributes().value("name").toString()];
        else if (xml.isStartElement() && xml.name() == QLatin1String("arg") &&
                 interface == "Tobrin.OleDataPort") {
            // An argument without a direction counts as an input, which is the D-Bus default for
            // methods. The types are appended in document order, so a variant followed by a double
            // reads "vd".
            auto& [in, out] = methods[method];
            (xml.attributes().value("direction") == QLatin1String("out") ? out : in) +=
                xml.attributes().value("type").toString();
        }
    }
    // The loop also ends at malformed XML. Checking here keeps a half-read list from being taken
    // for a wrong interface.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // In D-Bus signatures o is an object path, v a variant, d a double, n a 16-bit and i a 32-bit
    // integer, b a boolean and av an array of variants. The maps are compared whole, so an added,
    // dropped or changed method fails the test and has to be entered here.
    const std::map<QString, std::pair<QString, QString>> expected = {
        {"Initialize", {"o", "b"}},
        {"Terminate", {"", ""}},
        {"PostDisable", {"", ""}},
        {"PostEnable", {"", ""}},
        {"SendTipInfo", {"vd", ""}},
        {"SendDatumInfo", {"v", ""}},
        {"SendMeasurementResult", {"ddddddb", ""}},
        {"ResetShapeScanning", {"", ""}},
        {"TerminateShape", {"", ""}},
        {"ResetRectangularPatternScanning", {"", ""}},
        {"TerminateRectangularPattern", {"", ""}},
        {"AbortShape", {"", ""}},
        {"AbortRectangularPattern", {"", ""}},
        {"OnKeyDownRCURETURN", {"", ""}},
        {"SendCMMReady", {"", ""}},
        {"WorkingPlane", {"n", ""}},
        {"Invoke", {"iav", "v"}},
        {"Release", {"", ""}},
    };
    EXPECT_EQ(methods, expected);
    // The path of a client that has left names no object any more, and says so.
    const QString gone = controller->PortPath();
    controller.reset();
    // The viewer makes calls but has created no port, so the count can fall to 0 while it is still
    // on the bus. The path was copied beforehand because the controller object is gone by now.
    ASSERT_TRUE(WaitFor([this] { return m_app->GetAutomationServer()->ObjectCount() == 0; }));
    r = viewer.CallAndWait(QDBusMessage::createMethodCall(
        "Tobrin.OleDataPort", gone, "org.freedesktop.DBus.Introspectable", "Introspect"));
    EXPECT_EQ(r.errorName(), "Tobrin.Error.UnknownObject");
}

TEST_F(DataPortTest, ControllerThatNeverAnswersTimesOut) {
    controller->Silence(kUnitSystem);
    // 300 ms keeps the test short. The driver's own limit has to run out for SendCMMReady to come
    // back as an error, with the unit as it was.
    theController.SetTimeout(300);
    doc->m_bMetric = 1;
    QDBusMessage r = controller->Port("SendCMMReady");
    EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(doc->m_bMetric, 1);
    // theController is shared by the whole program and outlives this test, so the short limit
    // would otherwise carry over to the tests that follow.
    theController.SetTimeout(COleDispatchDriver::kDefaultTimeoutMs);
}

TEST_F(DataPortTest, ControllerThatDiesDetachesTheDriver) {
    controller->Silence(kUnitSystem);
    // The controller leaves the bus while the program waits for its answer.
    QTimer::singleShot(100, [this] { controller.reset(); });
    // The call is built by hand and sent without waiting, because the timer destroys the
    // controller object in the meantime. A waiting Port call would still be running inside that
    // object. The 5000 ms limit is far beyond the 100 ms after which the controller leaves.
    QDBusMessage m = QDBusMessage::createMethodCall("Tobrin.OleDataPort", controller->PortPath(),
                                                    "Tobrin.OleDataPort", "SendCMMReady");
    controller->Bus().asyncCall(m, 5000);
    EXPECT_TRUE(WaitFor([] { return !theController.IsAttached(); }));
    EXPECT_EQ(doc->m_bMetric, 1);
}

TEST_F(DataPortTest, WrongTypesChangeNothing) {
    // With a plane set, a point cannot be refused for lack of one, so the errors below come from
    // the arguments.
    controller->WorkingPlane(0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* method;
        QVariantList args;
    };
    // The rows cover a string in place of a number, NaN, too few arguments, a variant holding a
    // list instead of a text, and an int where a 16-bit integer is due.
    const Case cases[] = {
        {"SendMeasurementResult", {QString("1"), 2.0, 3.0, 0.0, 0.0, 1.0, false}},
        {"SendMeasurementResult", {nan, 2.0, 3.0, 0.0, 0.0, 1.0, false}},
        {"SendMeasurementResult", {1.0, 2.0, 3.0}},
        {"SendTipInfo", {QVariant::fromValue(QDBusVariant(QStringList{"x"})), 1.0}},
        {"SendTipInfo", {QVariant::fromValue(QDBusVariant(QString("T"))), nan}},
        {"WorkingPlane", {1}},
    };
    for (const Case& c : cases) {
        QDBusMessage r = controller->Port(c.method, c.args);
        EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage) << c.method;
    }
    EXPECT_EQ(doc->m_pMeasureCloud, nullptr);
    // One row sent the valid name "T" with a NaN diameter. The name is unchanged, so the arguments
    // are checked before any of them is stored.
    EXPECT_EQ(m_app->m_strTipName, "Tip0");
}

} // namespace

namespace {

TEST_F(DataPortTest, ScanAvailabilityIsKeptAndAskedAgainWithoutWaiting) {
    constexpr int kScanAvailable = 0x68030003;
    // Calling this is itself a question to the driver, so polling it through WaitFor is what
    // causes the controller to be asked again.
    auto available = [] { return theController.QueryScanAvailable() == TRUE; };
    controller->Answer(kScanAvailable, true);
    // The first question is only sent: there is no answer yet, and nothing waits for one.
    EXPECT_FALSE(theController.QueryScanAvailable());
    EXPECT_TRUE(WaitFor(available, 15000));
    // The answer is kept: a burst of updates asks the controller at most once more.
    const int asked = theController.ScanQueryCount();
    for (int i = 0; i < 200; ++i)
        theController.QueryScanAvailable();
    // The kept answer may just have grown old when the burst starts, hence one further question is
    // allowed instead of none.
    EXPECT_LE(theController.ScanQueryCount() - asked, 1);
    // A failing controller is asked again after a while and disables the scans, without a message.
    controller->Fail(kScanAvailable);
    EXPECT_TRUE(WaitFor([&] { return !available(); }, 15000));
    controller->Restore(kScanAvailable);
    EXPECT_TRUE(WaitFor(available, 15000));
    // Nothing is kept across a detach or a new attach.
    theController.ReleaseDispatch();
    EXPECT_FALSE(theController.QueryScanAvailable());
    ASSERT_EQ(controller->Port("Initialize", {QVariant::fromValue(QDBusObjectPath("/Controller"))}).type(),
              QDBusMessage::ReplyMessage);
    // The controller would still answer true, but the first query after the new attach is false,
    // because the earlier answer was dropped and the new one is still on its way.
    EXPECT_FALSE(theController.QueryScanAvailable());
    EXPECT_TRUE(WaitFor(available, 15000));
    // A controller that never answers holds no update: one question stays open, none piles up.
    controller->Silence(kScanAvailable);
    theController.ReleaseDispatch();
    controller->Port("Initialize", {QVariant::fromValue(QDBusObjectPath("/Controller"))});
    // Read after Initialize, so that just the questions of the loop below are counted. The first
    // of the 200 queries sends one, and as it stays open the others send nothing.
    const int before = theController.ScanQueryCount();
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(theController.QueryScanAvailable());
    EXPECT_EQ(theController.ScanQueryCount() - before, 1);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
}

} // namespace

namespace {

TEST_F(DataPortTest, ScansAreFramedByResetTerminateAndAbort) {
    struct Case {
        const char* method;
        bool cloudKept; // stays in the document as an ordinary cloud
        int mode;       // CommandMode afterwards
    };
    // Reset and Terminate close the current cloud and leave it in the document, while Abort
    // removes it. Reset alone stays in scan mode, because further points are to follow.
    const Case cases[] = {
        {"ResetShapeScanning", true, MODE_SCAN}, {"ResetRectangularPatternScanning", true, MODE_SCAN},
        {"TerminateShape", true, MODE_IDLE},     {"TerminateRectangularPattern", true, MODE_IDLE},
        {"AbortShape", false, MODE_IDLE},        {"AbortRectangularPattern", false, MODE_IDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Each row starts from an empty document, so the cloud counts below need no allowance for
        // earlier rows.
        doc->DeleteContents();
        CommandMode = MODE_SCAN;
        controller->SendPoint(1, 2, 3);
        controller->SendPoint(4, 5, 6);
        CPntCloud* cloud = doc->m_pMeasureCloud;
        ASSERT_NE(cloud, nullptr);
        ASSERT_EQ(controller->Port(c.method).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(doc->m_pMeasureCloud, nullptr);
        EXPECT_EQ(CommandMode, c.mode);
        // After an abort the cloud may already be deleted. The pointer is therefore just looked up
        // in the document and not followed.
        EXPECT_EQ(doc->Contains(cloud), c.cloudKept);
        EXPECT_EQ(doc->m_pointClouds.GetCount(), c.cloudKept ? 1 : 0);
        // The next point starts a new cloud.
        CommandMode = MODE_SCAN;
        controller->SendPoint(7, 8, 9);
        ASSERT_NE(doc->m_pMeasureCloud, nullptr);
        EXPECT_EQ(doc->m_pMeasureCloud->GetCount(), 1);
        // The new cloud stands beside the kept one, which makes 2. After an abort it is the sole
        // one.
        EXPECT_EQ(doc->m_pointClouds.GetCount(), c.cloudKept ? 2 : 1);
    }
    // Without a current cloud an abort still ends the scan.
    doc->m_pMeasureCloud = nullptr;
    // The mode is set again because the last row of the table ended in idle, which would make the
    // check below pass by itself.
    CommandMode = MODE_SCAN;
    controller->Port("AbortShape");
    EXPECT_EQ(CommandMode, MODE_IDLE);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
}

TEST_F(DataPortTest, RemoteReturnRecognisesInIdleAndDoesNothingInOtherModes) {
    controller->WorkingPlane(0);
    struct Case {
        int mode;
        bool recognised;
    };
    const Case cases[] = {
        {MODE_IDLE, true}, {MODE_EDIT, false}, {MODE_CONSTRUCT, false}, {MODE_TRANSFORM, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        doc->DeleteContents();
        // Emptying the document comes first and the plane is set afterwards, so the idle points of
        // this row are sure to find one.
        controller->WorkingPlane(0);
        CommandMode = MODE_IDLE;
        // The points (0, 0), (10, 5), (20, 10) and (30, 15) lie on one straight line, so
        // recognition has a plain case and gives a single curve.
        for (int i = 0; i < 4; ++i)
            controller->SendPoint(10.0 * i, 5.0 * i, 0);
        // The mode is changed after the points are in, since a point arriving during a construct
        // command would end that command and return to idle.
        CommandMode = c.mode;
        ASSERT_EQ(controller->Port("OnKeyDownRCURETURN").type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(doc->m_curves.GetCount(), c.recognised ? 1 : 0);
        // Recognition uses up the measured cloud. In the other modes it stays current and no curve
        // is made.
        EXPECT_EQ(doc->m_pMeasureCloud == nullptr, c.recognised);
    }
    // CommandMode is a program-wide variable, so the last row's mode would otherwise still be set
    // after this test.
    CommandMode = MODE_IDLE;
}

TEST_F(DataPortTest, APointOfAMeasureKindWithoutACountSaysSo) {
    controller->WorkingPlane(0);
    CommandMode = MODE_MEASURE;
    doc->m_nMeasureKind = 8; // no measurement
    controller->SendPoint(1, 2, 3);
    DeliverPosted();
    ASSERT_FALSE(m_ui->MessageTexts().empty());
    EXPECT_EQ(m_ui->MessageTexts().back(), "Wrong case in OleDataPort");
    ASSERT_NE(doc->m_pMeasureCloud, nullptr);
    // The message does not cost the point: it is gathered all the same, but nothing is recognised
    // from it.
    EXPECT_EQ(doc->m_pMeasureCloud->GetCount(), 1);
    EXPECT_EQ(doc->m_curves.GetCount(), 0);
}

TEST_F(DataPortTest, ReadyWithoutADocumentTakesTheSettingsThatNeedNone) {
    m_app->CloseAllDocuments(TRUE);
    DeliverPosted();
    // The rest makes sense only if the active document is really gone, so the test stops here
    // otherwise.
    ASSERT_EQ(GetActiveDoc(), nullptr);
    controller->Answer(kMeasureLocked, false);
    controller->Answer(kSaveLocked, false);
    controller->Answer(kDataDirectory, QString("/data/parts"));
    controller->Answer(kHelpDirectory, QString("/opt/cmm/help"));
    ASSERT_EQ(controller->Port("SendCMMReady").type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(m_app->m_bMeasureLocked);
    EXPECT_FALSE(m_app->m_bSaveLocked);
    EXPECT_EQ(m_app->m_strDataDirectory, "/data/parts");
    EXPECT_EQ(m_app->m_strHelpFilePath, "/opt/cmm/help/Hovlanek.HLP");
    // The document's part is skipped: the controller is not asked for it.
    EXPECT_EQ(controller->CountOf(kUnitSystem), 0);
    EXPECT_EQ(controller->CountOf(kQualifyMode), 0);
    // The fixture's pointer refers to the document closed above and must not be used again.
    doc = nullptr;
}

TEST_F(DataPortTest, AMenuCommandWhoseControllerCallFailsReportsIt) {
    constexpr int kSelectTip = 0x6003000F;
    constexpr UINT kSelectTipCommand = 32903;
    controller->Fail(kSelectTip);
    // Posted to the frame instead of handed to the document directly, so the command runs from the
    // message loop and the failure is reported there.
    GetMainFrame()->PostMessage(WM_COMMAND, kSelectTipCommand);
    DeliverPosted();
    EXPECT_TRUE(WaitFor([&] { return !m_ui->MessageTexts().empty(); }));
    // One failure gives one message, and the controller was called once, so the command is not
    // tried again.
    ASSERT_EQ(m_ui->MessageTexts().size(), 1u);
    EXPECT_EQ(m_ui->MessageTexts()[0], "Command failed.");
    EXPECT_EQ(controller->CountOf(kSelectTip), 1);
    // A call answered with an error leaves the connection in place, unlike a controller that
    // leaves the bus.
    EXPECT_TRUE(theController.IsAttached());
}

} // namespace
