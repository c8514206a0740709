// The program as a user runs it with a live controller: its own message loop (CWinApp::Run with the
// idle driver) and the substitute controller as a separate process on the private bus.  The handshake
// with both locks clear and seconds of idle passes; a circle, a line and a plane measured with probe
// compensation after the menu commands that start them; points gathered in idle and recognised on the
// remote RETURN; Terminate ending the loop.  A controller that hangs in a scan is given up through the
// busy box, and one killed in the middle of a measurement leaves the program running.  Finally the
// built program itself, started as a child process, through a whole session.
#include "ControllerFixture.h"
#include "LoopScript.h"

#include "app/CommandIds.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "platform/Automation.h"
#include "platform/FrameworkIds.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int kMeasureLocked = 0x68030000;
constexpr int kSaveLocked = 0x68030001;
constexpr int kScanAvailable = 0x68030003;
constexpr int kShape = 0x60030019;

// The controller process: commands in, reports out (tests/support/ControllerProcess.cpp).
class ControllerProcess {
public:
    ControllerProcess() {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine()) {
                m_lines.push_back(QString::fromUtf8(m_process.readLine()).trimmed());
                const bool error = m_lines.back().startsWith("error ");
                m_reports += error || m_lines.back().startsWith("ok ");
                m_errors += error;
            }
        });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(VARLIX_CONTROLLER_EXE, {});
    }
    ~ControllerProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    void Send(const QString& command) {
        m_process.write((command + '\n').toUtf8());
        ++m_sent;
    }
    // Every command sent so far has its report (ok or error).
    bool Settled() const { return Reports() == m_sent + 1; } // + the start report
    // The reports (ok or error) and the errors among them, counted as the lines come in.
    int Reports() const { return m_reports; }
    int Errors() const { return m_errors; }
    int CountOf(int dispid) const {
        return static_cast<int>(m_lines.count(QString("called %1").arg(dispid)));
    }
    void Kill() { m_process.kill(); }
    bool Gone() const { return m_process.state() == QProcess::NotRunning; }
    const QStringList& Lines() const { return m_lines; }

private:
    QProcess m_process;
    QStringList m_lines;
    int m_sent = 0;
    int m_reports = 0;
    int m_errors = 0;
};

QString Hex(int dispid) {
    return QString("0x%1").arg(dispid, 0, 16);
}

QString Point(double x, double y, double z, double i, double j, double k) {
    return QString("point %1 %2 %3 %4 %5 %6")
        .arg(x, 0, 'g', 17)
        .arg(y, 0, 'g', 17)
        .arg(z, 0, 'g', 17)
        .arg(i)
        .arg(j)
        .arg(k);
}

class EndToEndTest : public BusAppTest {
protected:
    void SetUp() override {
        BusAppTest::SetUp();
        if (!Ready())
            return;
        frame = GetMainFrame();
        controller = std::make_unique<ControllerProcess>();
        // The handshake a controller makes: both locks clear, scans available, a 1 mm tip.
        for (const QString& c : {QString("answer %1 b 0").arg(Hex(kMeasureLocked)),
                                 QString("answer %1 b 0").arg(Hex(kSaveLocked)),
                                 QString("answer %1 b 1").arg(Hex(kScanAvailable)), QString("connect"),
                                 QString("tip Tip1 1"), QString("call SendCMMReady"), QString("plane 0")})
            controller->Send(c);
    }
    void TearDown() override {
        COleDispatchDriver::SetBusyPromptDelay(COleDispatchDriver::kDefaultBusyPromptDelayMs);
        controller.reset();
        BusAppTest::TearDown();
    }
    int RunWith(LoopScript& script) {
        script.Start();
        const int code = m_app->Run();
        EXPECT_TRUE(script.Finished()) << "stopped at: " << script.Stuck() << "\n"
                                       << controller->Lines().join('\n').toStdString();
        return code;
    }
    // A user's menu command, as the menu sends it (its update rule checked first).
    void Menu(UINT nID) { frame->PostMessage(WM_COMMAND, nID); }
    std::vector<CCurve*> Curves(int type) const { return CurvesOfType(doc, type); }
    bool Measuring(int kind) const { return CommandMode == MODE_MEASURE && doc->m_nMeasureKind == kind; }

    CMainFrame* frame = nullptr;
    std::unique_ptr<ControllerProcess> controller;
};

TEST_F(EndToEndTest, HandshakeIdleMeasurementsRecognitionAndTerminate) {
    auto settled = [this] { return controller->Settled(); };
    QElapsedTimer idle;
    int passes = 0;
    LoopScript script;
    script
        .Step("handshake", settled,
              [&] {
                  idle.start();
                  passes = m_app->m_nIdlePasses;
              })
        .WaitFor("a few seconds of idle passes",
                 [&] {
                     LoopScript::Nudge(frame);
                     return idle.elapsed() > 2500 && m_app->m_nIdlePasses > passes + 5;
                 })
        // A circle of radius 10 about (5, -3), probed from outside: the first approach points
        // toward the centre, so the compensated radius is 10 + 1.
        .WaitFor("Geometry/Circle enabled",
                 [&] {
                     LoopScript::Nudge(frame);
                     return frame->GetCommandAction(ID_MEASURE_CIRCLE)->isEnabled();
                 })
        .Do("Geometry/Circle", [&] { Menu(ID_MEASURE_CIRCLE); })
        .Step(
            "circle command", [&] { return Measuring(MEASURE_CIRCLE); },
            [&] {
                for (int i = 0; i < 4; ++i) {
                    const double t = 0.3 + M_PI / 2 * i;
                    controller->Send(
                        Point(5 + 10 * std::cos(t), -3 + 10 * std::sin(t), 0, -std::cos(t), -std::sin(t), 0));
                }
            })
        .WaitFor("circle built", [&] { return Curves(ENT_ARC).size() == 1 && settled(); })
        // A line along x probed from the +y side: moved to y = -1.
        .Do("Geometry/Line", [&] { Menu(ID_MEASURE_LINE); })
        .Step(
            "line command", [&] { return Measuring(MEASURE_LINE); },
            [&] {
                for (int i = 0; i < 3; ++i)
                    controller->Send(Point(10.0 * i, 0, 0, 0, 1, 0));
            })
        .WaitFor("line built", [&] { return Curves(ENT_LINE).size() == 1 && settled(); })
        // The face z = 5 probed from above: the probe's centres at z = 6.
        .Do("Geometry/Plane Measurement", [&] { Menu(ID_PLANE_MEASUREMENT); })
        .Step(
            "plane command", [&] { return Measuring(MEASURE_PLANE); },
            [&] {
                const double pts[4][2] = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
                for (const auto& p : pts)
                    controller->Send(Point(p[0], p[1], 6, 0, 0, 1));
            })
        .WaitFor("plane set", [&] { return CommandMode == MODE_IDLE && settled(); })
        // Points in idle, then the remote RETURN: a second line, recognised.
        .Do("idle points and RETURN",
            [&] {
                for (int i = 0; i < 6; ++i)
                    controller->Send(Point(20 + 4.0 * i, 30 + 3.0 * i, 5, 0, 0, 0));
                controller->Send("call OnKeyDownRCURETURN");
            })
        .WaitFor("recognised", [&] { return Curves(ENT_LINE).size() == 2 && settled(); })
        .Do("Terminate", [&] { controller->Send("call Terminate"); });
    EXPECT_EQ(RunWith(script), 0);
    EXPECT_EQ(controller->Errors(), 0);
    EXPECT_FALSE(theController.IsAttached());
    EXPECT_EQ(m_app->m_nMaxIdleDepth, 1);
    EXPECT_EQ(m_app->m_nBusyIdlePasses, 0);
    EXPECT_EQ(m_app->m_dTipDiameter, 1.0);

    const auto arcs = Curves(ENT_ARC);
    ASSERT_EQ(arcs.size(), 1u);
    auto* circle = static_cast<CArc*>(arcs[0]);
    EXPECT_NEAR(circle->GetRadius(), 11.0, 1e-9);
    EXPECT_NEAR(circle->GetPlacement().GetTranslation().X(), 5.0, 1e-9);
    EXPECT_NEAR(circle->GetPlacement().GetTranslation().Y(), -3.0, 1e-9);

    const auto lines = Curves(ENT_LINE);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0]->GetPlacement().GetTranslation().Y(), -1.0, 1e-9);
    EXPECT_NEAR(static_cast<CLine*>(lines[0])->GetRadius(), 20.0, 1e-9);
    // The recognised line lies in the measured plane z = 5 and runs along (4, 3).
    const CVector d = lines[1]->GetPlacement().GetMatrix().GetColumn(0);
    EXPECT_NEAR(std::fabs(d.X() * 3 - d.Y() * 4), 0.0, 1e-9);
    EXPECT_NEAR(lines[1]->GetPlacement().GetTranslation().Z(), 5.0, 1e-9);

    const CVector n = doc->m_projectionPlane.GetMatrix().GetColumn(2);
    EXPECT_NEAR(std::fabs(n.Z()), 1.0, 1e-12);
    EXPECT_NEAR(doc->m_projectionPlane.GetTranslation().Z(), 5.0, 1e-9);
    EXPECT_TRUE(doc->m_bPlaneSet);
    EXPECT_EQ(m_ui->UnscriptedCount(), 0);
}

TEST_F(EndToEndTest, HungScanIsGivenUpAndAKilledControllerLeavesTheProgramRunning) {
    COleDispatchDriver::SetBusyPromptDelay(300);
    controller->Send(QString("silence %1").arg(Hex(kShape)));
    m_ui->AnswerMessageBox(IDYES); // the busy box: stop waiting
    QElapsedTimer sinceShape;
    int passes = 0;
    LoopScript script;
    script.WaitFor("handshake", [&] { return controller->Settled(); })
        .WaitFor("Geometry/Shape enabled",
                 [&] {
                     LoopScript::Nudge(frame);
                     return frame->GetCommandAction(ID_SHAPE)->isEnabled();
                 })
        .Do("Geometry/Shape", [&] { Menu(ID_SHAPE); })
        .Step(
            "the controller hangs in Shape", [&] { return controller->CountOf(kShape) == 1; },
            [&] {
                sinceShape.start();
                controller->Send(Point(1, 2, 3, 0, 0, 1));
                controller->Send(Point(4, 5, 6, 0, 0, 1));
            },
            true)
        .Step(
            "the user clicks into the busy window",
            [&] { return controller->Settled() && sinceShape.elapsed() > 600; },
            [&] {
                QCoreApplication::postEvent(frame->GetSafeWidget(),
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
            },
            true)
        .WaitFor("the scan's points taken",
                 [&] { return doc->m_pMeasureCloud && doc->m_pMeasureCloud->GetCount() == 2; })
        .Do("TerminateShape", [&] { controller->Send("call TerminateShape"); })
        .Step(
            "scan ended", [&] { return controller->Settled() && CommandMode == MODE_IDLE; },
            [&] { Menu(ID_MEASURE_CIRCLE); })
        .Step(
            "circle command", [&] { return Measuring(MEASURE_CIRCLE) && controller->Settled(); },
            [&] {
                controller->Send(Point(10, 0, 0, 0, 0, 0));
                controller->Send(Point(0, 10, 0, 0, 0, 0));
            })
        .Step(
            "two circle points",
            [&] {
                return controller->Settled() && doc->m_pMeasureCloud && doc->m_pMeasureCloud->GetCount() == 2;
            },
            [&] { controller->Kill(); })
        .Step(
            "detached", [&] { return !theController.IsAttached(); }, [&] { passes = m_app->m_nIdlePasses; })
        .WaitFor("idle passes go on",
                 [&] {
                     LoopScript::Nudge(frame);
                     return m_app->m_nIdlePasses > passes + 3;
                 })
        .Do("quit", [] { AfxPostQuitMessage(0); });
    EXPECT_EQ(RunWith(script), 0);
    const auto texts = m_ui->MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], COleDispatchDriver::kBusyPromptText);
    EXPECT_EQ(texts[1], AfxLoadString(AFX_IDP_COMMAND_FAILURE));
    // The scan's cloud kept its 3-D points; the circle's two points wait for more.
    ASSERT_EQ(doc->m_pointClouds.GetCount(), 2);
    auto* scan = static_cast<CPntCloud*>(doc->m_pointClouds.GetHead());
    EXPECT_EQ(scan->GetPosition(1).Z(), 6.0);
    EXPECT_EQ(CommandMode, MODE_MEASURE);
    EXPECT_EQ(m_app->m_nMaxIdleDepth, 1);
    EXPECT_EQ(m_app->m_nBusyIdlePasses, 0);
}

// The built program in a process of its own, driven by a controller in this one.
TEST(ProgramProcess, WholeSessionEndsWithExitStatusZero) {
    if (!PrivateBus::Instance().IsRunning())
        GTEST_SKIP() << "no dbus-daemon";
    const char* scratch = std::getenv("VARLIX_TEST_SCRATCH");
    const QString home = QString::fromUtf8(scratch ? scratch : "/tmp") + "/program";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* dir : {"config", "data", "run"}) {
        QDir().mkpath(home + '/' + dir);
        QFile::setPermissions(home + '/' + dir,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    env.insert("DBUS_SESSION_BUS_ADDRESS", PrivateBus::Instance().Address());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(VARLIX_EXE, {});
    ASSERT_TRUE(program.waitForStarted(30000));

    SubstituteController controller("session");
    auto waitFor = [&](const std::function<bool()>& done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms && program.state() == QProcess::Running)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    ASSERT_TRUE(waitFor(
        [&] { return controller.Bus().interface()->isServiceRegistered("Tobrin.OleDataPort"); }, 60000));
    ASSERT_TRUE(controller.Connect());
    controller.Answer(kMeasureLocked, false);
    controller.Answer(kSaveLocked, false);
    controller.Answer(kScanAvailable, true);
    auto ok = [](const QDBusMessage& m) { return m.type() == QDBusMessage::ReplyMessage; };
    EXPECT_TRUE(ok(controller.SendTip("Tip1", 1.0)));
    EXPECT_TRUE(ok(controller.Port("SendCMMReady")));
    EXPECT_TRUE(ok(controller.WorkingPlane(0)));
    // Idle passes run in the program while the controller talks to it; the scan rule asks about
    // once a second whether scans are available.
    QElapsedTimer talk;
    talk.start();
    int said = 0;
    EXPECT_TRUE(waitFor(
        [&] {
            if (talk.elapsed() > 200 * said) {
                ++said;
                controller.PortAsync("SendDatumInfo",
                                     {QVariant::fromValue(QDBusVariant(QString("Datum_A")))});
            }
            return controller.CountOf(kScanAvailable) >= 3;
        },
        30000));
    EXPECT_LE(controller.CountOf(kScanAvailable), talk.elapsed() / CCmmControllerDriver::kScanRefreshMs + 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(ok(controller.SendPoint(4.0 * i, 3.0 * i, 1.0)));
    EXPECT_TRUE(ok(controller.Port("OnKeyDownRCURETURN")));
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(ok(controller.Port("Terminate")));
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
