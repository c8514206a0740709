// The program's own message loop (CWinApp::Run with its idle driver) with a controller on the private
// bus: the handshake with both locks clear and idle passes that never nest, even while the program
// waits for the controller inside them; the busy box of a controller that does not answer a menu
// command, with the points it sends meanwhile still taken.
#include "ControllerFixture.h"
#include "LoopScript.h"

#include "app/CommandIds.h"
#include "foundation/PntCloud.h"
#include "platform/Automation.h"
#include "platform/FrameworkIds.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"
#include "ui/MainFrame.h"

#include <QKeyEvent>
#include <QWidget>

#include <optional>

namespace {

constexpr int kMeasureLocked = 0x68030000;
constexpr int kSaveLocked = 0x68030001;
constexpr int kScanAvailable = 0x68030003;
constexpr int kShape = 0x60030019;

class EventLoopTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        if (!Ready())
            return;
        controller->Answer(kMeasureLocked, false);
        controller->Answer(kSaveLocked, false);
        controller->Answer(kScanAvailable, true);
    }
    void TearDown() override {
        COleDispatchDriver::SetBusyPromptDelay(COleDispatchDriver::kDefaultBusyPromptDelayMs);
        ControllerTest::TearDown();
    }
    // Runs the application's loop with the script; the loop's exit code.
    int RunWith(LoopScript& script) {
        script.Start();
        const int code = m_app->Run();
        EXPECT_TRUE(script.Finished()) << "stopped at: " << script.Stuck();
        return code;
    }
    static bool Answered(const QDBusPendingCall& call) {
        return call.isFinished() && call.reply().type() == QDBusMessage::ReplyMessage;
    }
};

TEST_F(EventLoopTest, HandshakeWithBothLocksClearKeepsIdlePassesFlat) {
    std::optional<QDBusPendingCall> ready;
    QElapsedTimer idleTime;
    int passesAtReady = 0;
    LoopScript script;
    script.Do("send SendCMMReady", [&] { ready.emplace(controller->PortAsync("SendCMMReady")); })
        .Step(
            "SendCMMReady answered", [&] { return ready && ready->isFinished(); },
            [&] {
                passesAtReady = m_app->m_nIdlePasses;
                idleTime.start();
            })
        // A couple of seconds of idle passes, each asking whether scans are available.
        .WaitFor("idle passes",
                 [&] {
                     LoopScript::Nudge(GetMainFrame());
                     return idleTime.elapsed() > 2500 && m_app->m_nIdlePasses > passesAtReady + 5;
                 })
        .Do("quit", [] { AfxPostQuitMessage(0); });
    EXPECT_EQ(RunWith(script), 0);
    ASSERT_TRUE(ready);
    EXPECT_TRUE(Answered(*ready));
    EXPECT_FALSE(m_app->m_bMeasureLocked);
    EXPECT_FALSE(m_app->m_bSaveLocked);
    // No pass started inside another one, nor inside the waits of SendCMMReady.
    EXPECT_EQ(m_app->m_nMaxIdleDepth, 1);
    EXPECT_EQ(m_app->m_nBusyIdlePasses, 0);
    // The scan rule asked the controller about once a second, not on every pass.
    const int asked = controller->CountOf(kScanAvailable);
    EXPECT_GE(asked, 1);
    EXPECT_LE(asked, static_cast<int>(idleTime.elapsed() / CCmmControllerDriver::kScanRefreshMs) + 3);
    EXPECT_LT(asked, m_app->m_nIdlePasses);
    EXPECT_TRUE(GetMainFrame()->GetCommandAction(ID_SHAPE)->isEnabled());
}

TEST_F(EventLoopTest, BusyControllerIsGivenUpThroughTheBusyBoxAndItsPointsAreKept) {
    ASSERT_EQ(controller->Port("SendCMMReady").type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(controller->WorkingPlane(0).type(), QDBusMessage::ReplyMessage);
    controller->Silence(kShape);
    COleDispatchDriver::SetBusyPromptDelay(300);
    QElapsedTimer sinceShape;
    std::vector<QDBusPendingCall> points;
    int waitCursorDepth = 0;
    int boxesBeforeInput = -1;
    m_ui->AnswerMessageBox(IDYES); // give the call up
    CMainFrame* frame = GetMainFrame();
    LoopScript script;
    script
        .WaitFor("scans enabled",
                 [&] {
                     LoopScript::Nudge(frame);
                     return frame->GetCommandAction(ID_SHAPE)->isEnabled();
                 })
        .Do("Geometry/Shape", [&] { frame->PostMessage(WM_COMMAND, ID_SHAPE); })
        .Step(
            "the controller got Shape", [&] { return controller->CountOf(kShape) == 1; },
            [&] {
                sinceShape.start();
                waitCursorDepth = CWaitCursor::GetDepth();
                for (int i = 0; i < 3; ++i)
                    points.push_back(controller->SendPointAsync(i, 2 * i, 3 * i));
            },
            true)
        // The user leaves the window alone for a while: no box comes up.
        .Step(
            "points answered",
            [&] {
                for (const auto& p : points)
                    if (!Answered(p))
                        return false;
                return sinceShape.elapsed() > 600;
            },
            [&] {
                boxesBeforeInput = static_cast<int>(m_ui->MessageTexts().size());
                QCoreApplication::postEvent(frame->GetSafeWidget(),
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
            },
            true)
        .WaitFor("points taken",
                 [&] { return doc->m_pMeasureCloud && doc->m_pMeasureCloud->GetCount() == 3; })
        .Do("quit", [] { AfxPostQuitMessage(0); });
    EXPECT_EQ(RunWith(script), 0);
    EXPECT_GT(waitCursorDepth, 0);
    EXPECT_EQ(boxesBeforeInput, 0);
    const auto texts = m_ui->MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], COleDispatchDriver::kBusyPromptText);
    EXPECT_EQ(texts[1], AfxLoadString(AFX_IDP_COMMAND_FAILURE));
    // The points of the scan, taken after the call ended, kept their z.
    ASSERT_NE(doc->m_pMeasureCloud, nullptr);
    EXPECT_EQ(doc->m_pMeasureCloud->GetPosition(2).Z(), 6.0);
    EXPECT_EQ(CWaitCursor::GetDepth(), 0);
}

} // namespace
