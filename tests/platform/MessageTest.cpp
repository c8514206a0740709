// Posted messages: seen by their target after the poster returned, watched by CPostWatcher,
// dropped with a target that is gone; WM_QUIT ending the event loop; the idle passes of the loop.
#include "FrameworkFixture.h"

#include "platform/Message.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

void DeliverPosted() {
    QCoreApplication::sendPostedEvents();
}

class MessageTest : public FrameworkTest {};

TEST_F(MessageTest, APostedMessageReachesItsTargetAfterThePosterReturned) {
    CTestDoc* doc = NewDocument();
    CTestView* view = ViewOf(doc);
    CPostWatcher watcher;
    EXPECT_TRUE(view->PostMessage(kTestMessage, 5, -180));
    EXPECT_TRUE(m_main->PostMessage(kTestMessage, 0x854E, 4));
    EXPECT_TRUE(AfxPostThreadMessage(kTestMessage, 1, 2));
    EXPECT_TRUE(view->m_behaviour.messages.empty());

    ASSERT_EQ(watcher.Posted().size(), 3u);
    EXPECT_EQ(watcher.Posted()[0].pWnd, view);
    EXPECT_EQ(watcher.Posted()[0].lParam, -180);
    EXPECT_EQ(watcher.Posted()[2].pWnd, nullptr);
    EXPECT_EQ(watcher.Posted(kTestMessage).size(), 3u);

    DeliverPosted();
    using Messages = std::vector<std::pair<WPARAM, LPARAM>>;
    EXPECT_EQ(view->m_behaviour.messages, (Messages{{5, -180}}));
    EXPECT_EQ(m_main->m_behaviour.messages, (Messages{{0x854E, 4}}));
    EXPECT_EQ(m_app->m_behaviour.messages, (Messages{{1, 2}}));
}

TEST_F(MessageTest, PostedCommandsAndClosesAreHandledAsMessages) {
    CTestDoc* doc = NewDocument();
    doc->m_behaviour.handled.insert(kFirstTestCmd);
    m_main->PostMessage(WM_COMMAND, kFirstTestCmd, 0);
    DeliverPosted();
    EXPECT_EQ(Route(), std::vector<std::string>{"doc 32800"});

    FrameOf(doc)->PostMessage(WM_CLOSE);
    DeliverPosted();
    EXPECT_EQ(m_app->GetOpenDocumentCount(), 0);
}

TEST_F(MessageTest, AMessageToAWindowThatIsGoneIsDropped) {
    CTestDoc* doc = NewDocument();
    CTestView* view = ViewOf(doc);
    CPostWatcher watcher;
    view->PostMessage(kTestMessage, 1, 1);
    doc->OnCloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeliverPosted();
    EXPECT_EQ(watcher.Posted().size(), 1u);
}

TEST_F(MessageTest, WmQuitEndsTheEventLoop) {
    QEventLoop loop;
    QTimer::singleShot(0, [&] { m_main->PostMessage(WM_QUIT, 3, 0); });
    QTimer::singleShot(5000, [&] { loop.exit(99); }); // a safety net, never reached
    EXPECT_EQ(loop.exec(), 3);
}

TEST_F(MessageTest, TheLoopRunsIdlePassesWhenTheQueueDrainsAndRunEndsWithTheQuitCode) {
    // Idle: 0, 1 (the framework wants no more); the posted message starts the count again; then quit.
    m_app->m_onIdle = [this](LONG lCount) {
        size_t passes = m_app->m_idleCounts.size();
        if (lCount == 1 && passes == 2)
            m_main->PostMessage(kTestMessage, 9, 9);
        if (lCount == 1 && passes == 4)
            AfxPostQuitMessage(7);
    };
    QTimer::singleShot(5000, [] { AfxPostQuitMessage(99); }); // a safety net, never reached
    EXPECT_EQ(m_app->Run(), 7);
    EXPECT_EQ(m_app->m_idleCounts, (std::vector<LONG>{0, 1, 0, 1}));
    EXPECT_EQ(m_main->m_behaviour.messages.size(), 1u);
}

} // namespace
