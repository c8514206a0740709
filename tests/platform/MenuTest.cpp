// Menus from their descriptions: texts, mnemonics and accelerators, positions that count separators
// and popups, the frame's menu following the active child, items updated before a popup opens,
// items inserted and deleted, and popups tracked through the recorder.
#include "FrameworkFixture.h"

#include "platform/FrameworkIds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>

namespace {

class MenuTest : public FrameworkTest {
protected:
    QStringList BarTitles() {
        QStringList titles;
        for (QAction* a : m_main->menuBar()->actions())
            titles << a->text();
        return titles;
    }
};

TEST_F(MenuTest, TheFrameShowsTheMenuOfTheActiveChildOrItsOwn) {
    EXPECT_EQ(BarTitles(), QStringList{"&File"});
    EXPECT_EQ(m_main->GetMenuResource(), kMainFrameResource);
    CTestDoc* doc = NewDocument();
    EXPECT_EQ(BarTitles(), (QStringList{"&File", "&Test"}));
    EXPECT_EQ(m_main->GetMenuResource(), kDocResource);
    doc->OnCloseDocument();
    EXPECT_EQ(BarTitles(), QStringList{"&File"});
}

TEST_F(MenuTest, ItemsCarryTheirTextMnemonicAndAcceleratorAndShareTheFramesActions) {
    NewDocument();
    CMenu* test = m_main->GetMenu()->GetSubMenu(1);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->GetMenuItemCount(), 4u);
    EXPECT_EQ(test->GetMenuItemID(0), kFirstTestCmd);
    EXPECT_EQ(test->GetMenuItemID(2), static_cast<UINT>(-1));          // the popup "&More"
    EXPECT_EQ(m_main->GetMenu()->GetSubMenu(0)->GetMenuItemID(3), 0u); // a separator

    QAction* first = test->GetItemAction(kFirstTestCmd, MF_BYCOMMAND);
    EXPECT_EQ(first, m_main->GetCommandAction(kFirstTestCmd));
    EXPECT_EQ(first->text(), "&First");
    EXPECT_EQ(first->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    CString text;
    test->GetSubMenu(2)->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&Third\tCtrl+D"); // the blank after the tab is not part of the key
    test->GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&More");
    // The shortcut works from anywhere in the window.
    EXPECT_TRUE(m_main->actions().contains(first));
}

TEST_F(MenuTest, APopupUpdatesItsItemsBeforeItOpens) {
    CTestDoc* doc = NewDocument();
    doc->m_behaviour.updates[kFirstTestCmd] = {FALSE, 0};
    doc->m_behaviour.updates[kFirstTestCmd + 1] = {TRUE, 1};
    CMenu* test = m_main->GetMenu()->GetSubMenu(1);
    CMenu::RunInitMenuPopup(test->GetSafeMenu());
    EXPECT_FALSE(test->GetItemAction(kFirstTestCmd, MF_BYCOMMAND)->isEnabled());
    EXPECT_TRUE(test->GetItemAction(kFirstTestCmd + 1, MF_BYCOMMAND)->isChecked());
}

TEST_F(MenuTest, InsertedPopupsAndItemsAndTheirDeletion) {
    NewDocument();
    CMenu* test = m_main->GetMenu()->GetSubMenu(1);
    CMenu views;
    ASSERT_TRUE(views.CreatePopupMenu());
    views.AppendMenu(MF_STRING, kFirstTestCmd + 40, "Front left");
    views.AppendMenu(MF_STRING, kFirstTestCmd + 41, "Back & top");
    ASSERT_TRUE(test->InsertMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(views.GetSafeMenu()),
                                 "&User View"));
    QMenu* inserted = views.Detach();
    EXPECT_EQ(test->GetMenuItemCount(), 5u);
    CString text;
    test->GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&User View");
    EXPECT_EQ(test->GetSubMenu(1)->GetMenuItemID(1), kFirstTestCmd + 41);
    // Its items send their commands to the frame that now owns the menu.
    m_main->m_behaviour.handled.insert(kFirstTestCmd + 40);
    test->GetSubMenu(1)->GetItemAction(0, MF_BYPOSITION)->trigger();
    EXPECT_EQ(Route(), std::vector<std::string>{"main 32840"});

    QPointer<QMenu> watch(inserted);
    EXPECT_TRUE(test->DeleteMenu(1, MF_BYPOSITION));
    EXPECT_TRUE(watch.isNull()); // the popup went with its item
    EXPECT_EQ(test->GetMenuItemCount(), 4u);
    EXPECT_TRUE(test->DeleteMenu(kFirstTestCmd + 1, MF_BYCOMMAND));
    EXPECT_FALSE(test->DeleteMenu(kFirstTestCmd + 1, MF_BYCOMMAND));
    EXPECT_EQ(test->GetMenuItemCount(), 3u);
    EXPECT_FALSE(test->InsertMenu(99, MF_BYCOMMAND | MF_STRING, 1, "x")); // no item 99 to insert before
}

TEST_F(MenuTest, AFreshCopyTrackedForAViewSendsTheChosenCommandToThatView) {
    CTestDoc* doc = NewDocument();
    CTestView* view = ViewOf(doc);
    view->m_behaviour.handled.insert(kFirstTestCmd + 2);
    doc->m_behaviour.handled.insert(kFirstTestCmd + 2);
    CMenu copy;
    ASSERT_TRUE(copy.LoadMenu(kDocResource));
    CMenu* more = copy.GetSubMenu(1)->GetSubMenu(2);
    ASSERT_NE(more, nullptr);
    EXPECT_NE(more->GetItemAction(0, MF_BYPOSITION), m_main->GetCommandAction(kFirstTestCmd + 2));

    m_ui->AnswerPopupMenu(kFirstTestCmd + 2);
    EXPECT_TRUE(more->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 100, 140, view));
    EXPECT_TRUE(Route().empty()); // posted, not sent
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Route(), std::vector<std::string>{"view 32802"});

    m_ui->AnswerPopupMenu(kFirstTestCmd);
    EXPECT_EQ(more->TrackPopupMenu(TPM_RETURNCMD, 0, 0, view), kFirstTestCmd);
    m_ui->AnswerPopupMenu(0);
    EXPECT_FALSE(more->TrackPopupMenu(0, 0, 0, view));
    EXPECT_EQ(m_ui->Events(CUiRecorder::PopupMenu).size(), 3u);
}

TEST_F(MenuTest, AnUnbalancedDescriptionIsReadAsFarAsItMakesSense) {
    const CMenuItemDesc items[] = {
        {MF_END, 0, nullptr}, // closes nothing
        {MF_POPUP, 0, "&A"},
        {MF_STRING, 40001, "One"},
        // no MF_END: the popup ends with the description
    };
    CMenu menu;
    menu.LoadMenu(items, std::size(items));
    ASSERT_EQ(menu.GetMenuItemCount(), 1u);
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(0), 40001u);
    EXPECT_FALSE(menu.LoadMenu(12345)); // not registered
}

} // namespace

namespace {

TEST_F(MenuTest, ImageItemsShowTheirPictureOrTheirText) {
    const QString svg =
        QDir::temp().filePath(QStringLiteral("varlix-menu-%1.svg").arg(QCoreApplication::applicationPid()));
    {
        QFile f(svg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' "
                "height='16'/></svg>");
    }
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    EXPECT_TRUE(popup.AppendImageItem(kFirstTestCmd, svg.toUtf8().constData(), "First"));
    EXPECT_TRUE(popup.AppendImageItem(kFirstTestCmd + 1, "/nonexistent/picture.svg", "Second"));
    EXPECT_EQ(popup.GetMenuItemCount(), 2u);
    EXPECT_TRUE(popup.HasItemImage(0, MF_BYPOSITION));
    EXPECT_FALSE(popup.HasItemImage(kFirstTestCmd + 1, MF_BYCOMMAND));
    CString text;
    popup.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, "Second");
    EXPECT_EQ(popup.GetMenuItemID(0), kFirstTestCmd);
    QFile::remove(svg);
}

} // namespace
