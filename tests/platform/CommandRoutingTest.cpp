// Command routing through view, document, child frame, main frame and application; update handlers
// that enable, check and relabel actions and status panes on idle; OnIdle deciding whether that
// idle work runs.
#include "FrameworkFixture.h"

#include "platform/ControlBars.h"
#include "platform/FrameworkIds.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

namespace {

// The tests share one open document with its view and child frame, and steer the routing through
// the m_behaviour member of each target: ids in handled are taken there, while updates and texts
// drive the update handlers. What was taken is read back from Route().
class CommandRoutingTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        m_doc = NewDocument();
        ASSERT_NE(m_doc, nullptr);
        m_view = ViewOf(m_doc);
        m_child = FrameOf(m_doc);
        ASSERT_NE(m_view, nullptr);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use these
        // pointers without checking them again.
        ASSERT_NE(m_child, nullptr);
        ASSERT_EQ(ActiveChild(), m_child);
    }
    // The order is the expected routing order, view first and application last. The first test
    // walks this list to prove the route, so reordering it breaks that test.
    std::vector<CTargetBehaviour*> Targets() {
        return {&m_view->m_behaviour, &m_doc->m_behaviour, &m_child->m_behaviour, &m_main->m_behaviour,
                &m_app->m_behaviour};
    }
    QAction* Action(UINT nID) { return m_main->GetCommandAction(nID); }

    CTestDoc* m_doc = nullptr;
    CTestView* m_view = nullptr;
    CTestChildFrame* m_child = nullptr;
};

TEST_F(CommandRoutingTest, CommandsTravelViewDocumentChildFrameMainFrameApplication) {
    for (CTargetBehaviour* t : Targets())
        t->handled.insert(kFirstTestCmd);
    // Each target in turn takes the command; once it lets it go, the next one on the route gets it.
    for (CTargetBehaviour* t : Targets()) {
        // Clearing first means the comparison below sees this one command alone: exactly one
        // target may log it, even though the later ones would still accept it.
        Route().clear();
        EXPECT_TRUE(m_main->SendCommand(kFirstTestCmd));
        ASSERT_EQ(Route(), std::vector<std::string>{t->name + " " + std::to_string(kFirstTestCmd)});
        // Letting go of the command exposes the next target. After the view's turn the document is
        // first in line, and after the application's turn nobody is left, which the check after
        // the loop relies on.
        t->handled.clear();
    }
    Route().clear();
    EXPECT_FALSE(m_main->SendCommand(kFirstTestCmd));
    EXPECT_TRUE(Route().empty());
}

// Three ways in share one log: a triggered action, a direct send, and an action for an id only the
// application takes. The logged numbers are the ids themselves: 32913 is kViewRangeFirst + 3 and
// 32807 is kFirstTestCmd + 7.
TEST_F(CommandRoutingTest, PlainAndRangeEntriesAndTheSharedActionRouteToo) {
    Action(kDocPlainCmd)->trigger();
    m_main->SendCommand(kViewRangeFirst + 3);
    m_app->m_behaviour.handled.insert(kFirstTestCmd + 7);
    Action(kFirstTestCmd + 7)->trigger();
    EXPECT_EQ(Route(), (std::vector<std::string>{"doc plain", "view range 32913", "app 32807"}));
}

TEST_F(CommandRoutingTest, AMenuCommandItsUpdateDisablesIsDropped) {
    m_doc->m_behaviour.handled.insert(kFirstTestCmd);
    // The pair is the enabled state followed by the check state.
    m_doc->m_behaviour.updates[kFirstTestCmd] = {FALSE, 0};
    Action(kFirstTestCmd)->setEnabled(true); // as a stale menu might still show it
    Action(kFirstTestCmd)->trigger();
    // A disabled command counts as dealt with: SendCommand returns TRUE although no handler ran,
    // unlike the FALSE for a command that nobody takes.
    EXPECT_TRUE(m_main->SendCommand(kFirstTestCmd));
    EXPECT_TRUE(Route().empty());
    // With the update handler gone, the handler still registered in the document receives the
    // command, which shows that the update alone had blocked it.
    m_doc->m_behaviour.updates.erase(kFirstTestCmd);
    m_main->SendCommand(kFirstTestCmd);
    EXPECT_EQ(Route().size(), 1u);
}

TEST_F(CommandRoutingTest, IdleUpdatesEnableAndCheckEveryAction) {
    m_view->m_behaviour.updates[kFirstTestCmd] = {FALSE, 0};
    m_doc->m_behaviour.updates[kFirstTestCmd + 1] = {TRUE, 1};
    // kFirstTestCmd + 2: no update handler, but command handlers (the targets' ranges); kUnhandledCmd:
    // neither
    struct Case {
        UINT nID;
        bool enabled;
        bool checked;
    };
    const Case cases[] = {
        {kFirstTestCmd, false, false},
        {kFirstTestCmd + 1, true, true},
        {kFirstTestCmd + 2, true, false},
        {kUnhandledCmd, false, false},
    };
    // Starting from the opposite state forces the idle pass to change each action, so none passes
    // by already being right.
    for (const Case& c : cases)
        Action(c.nID)->setEnabled(!c.enabled);
    // RunIdle returns the number of OnIdle calls. Two are made here, with the counts 0 and 1 that
    // the next test records.
    EXPECT_EQ(m_app->RunIdle(), 2);
    for (const Case& c : cases) {
        EXPECT_EQ(Action(c.nID)->isEnabled(), c.enabled) << c.nID;
        EXPECT_EQ(Action(c.nID)->isChecked(), c.checked) << c.nID;
    }
    // The check goes as it came.
    m_doc->m_behaviour.updates[kFirstTestCmd + 1] = {TRUE, 0};
    m_app->RunIdle();
    EXPECT_FALSE(Action(kFirstTestCmd + 1)->isChecked());
}

TEST_F(CommandRoutingTest, OnIdleDecidesWhetherTheFrameworksIdleWorkRuns) {
    m_doc->m_behaviour.updates[kFirstTestCmd] = {FALSE, 1};
    Action(kFirstTestCmd)->setEnabled(true);
    // With the framework's part switched off, OnIdle runs once and the action keeps the enabled
    // state set by hand, although the document's update would disable and check it.
    m_app->m_bFrameworkIdle = false;
    EXPECT_EQ(m_app->RunIdle(), 1);
    EXPECT_TRUE(Action(kFirstTestCmd)->isEnabled());
    EXPECT_FALSE(Action(kFirstTestCmd)->isChecked());

    m_app->m_bFrameworkIdle = true;
    // The count from the first RunIdle is removed so that {0, 1} describes the second run alone.
    m_app->m_idleCounts.clear();
    EXPECT_EQ(m_app->RunIdle(), 2);
    EXPECT_EQ(m_app->m_idleCounts, (std::vector<LONG>{0, 1}));
    EXPECT_FALSE(Action(kFirstTestCmd)->isEnabled());
    EXPECT_TRUE(Action(kFirstTestCmd)->isChecked());
}

TEST_F(CommandRoutingTest, WithoutAnActiveDocumentItsCommandsAreDisabled) {
    // This pass establishes that the command is enabled while the document is open; otherwise the
    // disabled state after closing would prove nothing.
    m_app->RunIdle();
    EXPECT_TRUE(Action(kDocPlainCmd)->isEnabled());
    // From here on the test goes through m_main and m_app only and leaves m_doc, m_view and
    // m_child alone, as their document has been closed.
    m_doc->OnCloseDocument();
    EXPECT_EQ(m_main->MDIGetActive(), nullptr);
    m_app->RunIdle();
    EXPECT_FALSE(Action(kDocPlainCmd)->isEnabled());
    // Sending directly bypasses the disabled action, so the empty route shows that no target is
    // left to take the command.
    m_main->SendCommand(kDocPlainCmd);
    EXPECT_TRUE(Route().empty());
}

TEST_F(CommandRoutingTest, StatusPanesAreUpdatedOnIdleAndToolbarsShareTheActions) {
    const UINT kPaneLayer = kFirstTestCmd + 50, kPaneTip = kFirstTestCmd + 51, kPaneIdle = kFirstTestCmd + 52;
    CStringTable::Instance().Set(kPaneLayer, "99");
    CStringTable::Instance().Set(kPaneTip, "TIP IN USE");
    CStringTable::Instance().Set(kPaneIdle, "IDLE");
    CStatusBar status;
    const UINT indicators[] = {ID_SEPARATOR, kPaneLayer, kPaneTip, kPaneIdle};
    ASSERT_TRUE(status.Create(m_main));
    // The count must match the array. The leading separator is pane 0, which shows "Ready", so the
    // three command panes have the indices 1 to 3.
    ASSERT_TRUE(status.SetIndicators(indicators, 4));
    EXPECT_EQ(status.GetPaneText(0), "Ready");
    EXPECT_EQ(status.GetPaneText(1), "99");

    // Pane updates travel the same route as commands: the document supplies the text of one pane
    // and the main frame disables another.
    m_doc->m_behaviour.texts[kPaneLayer] = "7";
    m_main->m_behaviour.updates[kPaneTip] = {FALSE, 0};
    m_app->RunIdle();
    EXPECT_EQ(status.GetPaneDisplayText(1), "7");
    EXPECT_EQ(status.GetPaneDisplayText(2), "");     // disabled: shows nothing
    EXPECT_EQ(status.GetPaneDisplayText(3), "IDLE"); // no handler: never disabled for it
    EXPECT_EQ(status.CommandToIndex(kPaneTip), 2);

    CToolBar bar;
    const UINT buttons[] = {kFirstTestCmd, ID_SEPARATOR, kFirstTestCmd + 1};
    ASSERT_TRUE(bar.Create(m_main, WS_CHILD | WS_VISIBLE | CBRS_LEFT));
    ASSERT_TRUE(bar.SetButtons(buttons, 3));
    QList<QAction*> actions = bar.GetToolBarWidget()->actions();
    // The separator takes a position of its own, which is why the second button has index 2 and
    // not 1.
    ASSERT_EQ(actions.size(), 3);
    // The button is the very same QAction object that the main frame returns for the id, so
    // checking it through the bar also shows wherever else that action is used.
    EXPECT_EQ(actions[0], Action(kFirstTestCmd));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(bar.CommandToIndex(kFirstTestCmd + 1), 2);
    bar.CheckButton(kFirstTestCmd + 1, TRUE);
    EXPECT_TRUE(Action(kFirstTestCmd + 1)->isChecked());
    // The toolbar's tooltip is the command's string.
    CStringTable::Instance().Set(kFirstTestCmd + 60, "Measure Point");
    EXPECT_EQ(Action(kFirstTestCmd + 60)->toolTip(), "Measure Point");
}

} // namespace
