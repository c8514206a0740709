// Menus from their descriptions: texts, mnemonics and accelerators, positions that count separators
// and popups, the frame's menu following the active child, items updated before a popup opens, the
// check box that comes and goes with an item's check, items inserted and deleted, popups tracked
// through the recorder, and popups tracked as the user meets them: placed by their alignment flags,
// chosen by the buttons their flags allow.
#include "FrameworkFixture.h"

#include "platform/FrameworkIds.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>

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

// Opens the popup as the user does (its items are updated as it opens), takes its picture and closes it.
QImage OpenAndGrab(QMenu* pMenu) {
    pMenu->popup(QPoint(120, 80));
    QApplication::processEvents();
    QImage shot = pMenu->grab().toImage();
    pMenu->hide();
    QApplication::processEvents();
    return shot;
}

TEST_F(MenuTest, AnItemShowsACheckBoxOnlyWhileItIsChecked) {
    CTestDoc* doc = NewDocument();
    QMenu* test = m_main->GetMenu()->GetSubMenu(1)->GetSafeMenu();
    QAction* second = m_main->GetCommandAction(kFirstTestCmd + 1);
    doc->m_behaviour.updates[kFirstTestCmd + 1] = {TRUE, 0};
    const QImage plain = OpenAndGrab(test);
    EXPECT_FALSE(second->isCheckable());

    doc->m_behaviour.updates[kFirstTestCmd + 1] = {TRUE, 1};
    const QImage checked = OpenAndGrab(test);
    EXPECT_TRUE(second->isChecked());
    EXPECT_NE(checked, plain);

    // Its check gone, the item looks as it did before it was ever checked: no empty box.
    doc->m_behaviour.updates[kFirstTestCmd + 1] = {TRUE, 0};
    const QImage unchecked = OpenAndGrab(test);
    EXPECT_FALSE(second->isCheckable());
    EXPECT_EQ(unchecked, plain);

    // CheckMenuItem likewise, and the check it replaced.
    CMenu* menu = m_main->GetMenu()->GetSubMenu(1);
    EXPECT_EQ(menu->CheckMenuItem(kFirstTestCmd, MF_CHECKED), MF_UNCHECKED);
    EXPECT_TRUE(m_main->GetCommandAction(kFirstTestCmd)->isChecked());
    EXPECT_EQ(menu->CheckMenuItem(kFirstTestCmd, MF_UNCHECKED), MF_CHECKED);
    EXPECT_FALSE(m_main->GetCommandAction(kFirstTestCmd)->isCheckable());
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

// Tracks the popup through the Qt service, as the user meets it, and runs the step once it is open;
// a popup the step leaves open is closed after it.  The command chosen, or 0.
UINT TrackOpen(CMenu& menu, UINT nFlags, int x, int y, const std::function<void(QMenu*)>& step) {
    CUiService* recorder = AfxSetUiService(nullptr);
    QMenu* pMenu = menu.GetSafeMenu();
    QTimer::singleShot(0, pMenu, [pMenu, &step] {
        step(pMenu);
        if (pMenu->isVisible())
            pMenu->hide();
    });
    const UINT nID = menu.TrackPopupMenu(nFlags | TPM_RETURNCMD, x, y, nullptr);
    AfxSetUiService(recorder);
    return nID;
}

void FillPopup(CMenu& popup) {
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, kFirstTestCmd, "&Front left");
    popup.AppendMenu(MF_STRING, kFirstTestCmd + 1, "&Back and top");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, kFirstTestCmd + 2, "&Isometric");
}

TEST_F(MenuTest, ATrackedPopupStandsAgainstItsPointAsItsFlagsSay) {
    // Where the point lies on the popup: 0 its left (top) edge, 1 its middle, 2 its right (bottom) edge.
    struct Case {
        UINT nFlags;
        int horizontal, vertical;
    };
    const Case cases[] = {
        {TPM_LEFTALIGN | TPM_TOPALIGN, 0, 0},
        {TPM_CENTERALIGN, 1, 0},
        {TPM_RIGHTALIGN, 2, 0},
        {TPM_VCENTERALIGN, 0, 1},
        {TPM_BOTTOMALIGN, 0, 2},
        {TPM_CENTERALIGN | TPM_VCENTERALIGN | TPM_RIGHTBUTTON, 1, 1},
        {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 2, 2},
    };
    constexpr int x = 400, y = 300; // the middle of the offscreen screen: every placement fits
    CMenu popup;
    FillPopup(popup);
    auto at = [](int start, int length, int where) { return start + (where * length) / 2; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFlags);
        QRect shown;
        EXPECT_EQ(TrackOpen(popup, c.nFlags, x, y, [&](QMenu* m) { shown = m->geometry(); }), 0u);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_LE(std::abs(at(shown.x(), shown.width(), c.horizontal) - x), 1);
        EXPECT_LE(std::abs(at(shown.y(), shown.height(), c.vertical) - y), 1);
    }
    // Through the recorder the popup is asked for at its top-left corner.
    m_ui->AnswerPopupMenu(0);
    popup.TrackPopupMenu(TPM_RIGHTALIGN | TPM_BOTTOMALIGN, x, y, nullptr);
    const DWORD asked = m_ui->Events(CUiRecorder::PopupMenu).back().dwData;
    const QSize size = popup.GetSafeMenu()->sizeHint();
    EXPECT_EQ(static_cast<int>(asked & 0xFFFF), x - size.width());
    EXPECT_EQ(static_cast<int>(asked >> 16), y - size.height());
}

TEST_F(MenuTest, OnlyAPopupTrackedWithTheRightButtonLetsThatButtonChoose) {
    CMenu popup;
    FillPopup(popup);
    for (UINT nFlags : {TPM_LEFTBUTTON, TPM_RIGHTBUTTON}) {
        SCOPED_TRACE(nFlags);
        bool openAfterRightClick = false;
        const UINT nID = TrackOpen(popup, nFlags, 300, 200, [&](QMenu* m) {
            const QPoint item = m->actionGeometry(m->actions().at(1)).center();
            QTest::mouseClick(m, Qt::RightButton, Qt::NoModifier, item);
            openAfterRightClick = m->isVisible();
            if (openAfterRightClick)
                QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, item);
        });
        EXPECT_EQ(nID, kFirstTestCmd + 1); // chosen by the right button, or else by the left
        EXPECT_EQ(openAfterRightClick, nFlags == TPM_LEFTBUTTON);
    }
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
        f.write("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'><rect width='40' "
                "height='30'/></svg>");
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
    // The picture is the item, at its own size; its text is its tooltip.
    QMenu* m = popup.GetSafeMenu();
    QAction* picture = popup.GetItemAction(0, MF_BYPOSITION);
    EXPECT_EQ(picture->toolTip(), "First");
    EXPECT_TRUE(picture->text().isEmpty());
    EXPECT_EQ(m->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m), 40);
    m->ensurePolished();
    const QRect item = m->actionGeometry(picture);
    EXPECT_GE(item.width(), 40);
    EXPECT_GE(item.height(), 30);
    QFile::remove(svg);
}

} // namespace
