// The main frame: its bars and status panes (with a fixed clock), the window patterns tiled between
// the rotation bars and the frames they close, the pattern popup (its pictures on the screen), the
// Window menu's list of windows, the user-view submenu, the tidy
// after a mode change, a loaded document's pattern and view states (a damaged state ignored), help,
// probe compensation, File/Close, and closing with and without a controller and the save lock.
#include "AppFixture.h"
#include "ControllerFixture.h"

#include "app/CommandIds.h"
#include "foundation/Palette.h"
#include "foundation/PntCloud.h"
#include "geometry/Line.h"
#include "platform/FrameworkIds.h"
#include "platform/MDIChildWnd.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/MessageBox.h"
#include "ui/GraphicsView.h"
#include "ui/GraphicsViewFrame.h"
#include "ui/ProbeCompDlg.h"
#include "ui/TobrinFileDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>

namespace {

// A local time from its fields, whatever the machine's time zone.
std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so January 2026 is stored as 126 and 0.
    // The seconds stay 0 from the braces above.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // A negative value lets mktime find out whether daylight saving applies on that date. With a
    // fixed 0, a summer time of 15:07 would come back as 16:07 in a zone that changes its clocks.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Every view of a document with its frame's place in the MDI area.
struct Placed {
    int standardView;
    // Relative to the frame's parent, so the first tile of a pattern starts at (0, 0).
    QRect rect;
};

// Starts the whole program for each test and gives the frame a fixed size, since many tests
// compare pixel positions. One test below also calls TearDown and SetUp itself to get a new
// program for each of its cases, so the pair must stay repeatable within a single test.
class MainFrameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        frame = GetMainFrame();
        ASSERT_NE(frame, nullptr);
        // A maximized frame would not keep the size asked for on the next line, so it is brought
        // to its normal state first.
        frame->showNormal();
        frame->resize(1000, 800);
        DeliverPosted();
        doc = GetActiveDoc();
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override {
        // The clock belongs to the class and not to the frame, so a test's fixed time would
        // otherwise carry over into the next test. The empty function withdraws it.
        CMainFrame::SetClock({});
        AppTest::TearDown();
    }
    // The order is that of the document's own view list, and the pattern tests compare it index by
    // index. Each view's parent frame must also be a QWidget, as the result of the cast is used
    // without a check.
    std::vector<Placed> Views(CTobrinDoc* pDoc) {
        std::vector<Placed> placed;
        for (CGraphicsView* v : pDoc->GraphicsViews())
            placed.push_back({v->m_nStandardView, dynamic_cast<QWidget*>(v->GetParentFrame())->geometry()});
        return placed;
    }
    // A quit delivered here would end every later event loop of this test program.
    static void DropQuit() { QCoreApplication::removePostedEvents(AfxGetThreadMessageTarget(), 0); }
    // Looks the pane up by its command ID, so the tests that read texts do not depend on the order
    // of the panes.
    CString Pane(UINT nID) {
        return frame->m_wndStatusBar.GetPaneText(frame->m_wndStatusBar.CommandToIndex(nID));
    }

    // Both pointers are borrowed and are set only in SetUp. They do not follow documents that a
    // test opens or closes: after the first document is closed, doc must not be used again.
    CMainFrame* frame = nullptr;
    CTobrinDoc* doc = nullptr;
};

TEST_F(MainFrameTest, CreationMakesTheBarsAndPanesInTheirOrder) {
    // After the message pane come the layer, the colour, the units, the tip, the date and the
    // time, as the status pane test below reads them.
    const UINT panes[] = {ID_SEPARATOR, 34104, 34103, 34105, 34102, 61451, 34101};
    ASSERT_EQ(frame->m_wndStatusBar.GetCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(frame->m_wndStatusBar.GetItemID(i), panes[i]);
    // The measure and view bars stand two buttons wide.
    using Rows = std::vector<std::vector<UINT>>;
    // The order inside a row is the order on the screen and need not follow the IDs: the last row
    // holds 32828 before 32827. In the view bar the ninth button stands alone in its row.
    EXPECT_EQ(frame->m_wndMeasureBar.GetRows(), (Rows{{32823, 32824}, {32825, 32826}, {32828, 32827}}));
    EXPECT_EQ(frame->m_wndViewBar.GetRows(),
              (Rows{{32846, 32847}, {32809, 32861}, {32853, 32854}, {32860, 32859}, {32874}}));
    EXPECT_EQ(frame->m_wndEditBar.GetRows().size(), 1u);
    EXPECT_EQ(frame->m_wndEditBar.GetCount(), 13); // seven buttons with separators between them
    EXPECT_EQ(frame->m_wndCmmBar.GetItemID(0), 32915u);
    // The context bars wait hidden; the permanent bars show.
    EXPECT_FALSE(frame->m_wndConstructPointBar.IsVisible());
    EXPECT_FALSE(frame->m_wndPointSourceBar.IsVisible());
    EXPECT_FALSE(frame->m_wndPlaneFromEntitiesBar.IsVisible());
    EXPECT_TRUE(frame->m_wndEditBar.IsVisible());
    EXPECT_EQ(frame->toolBarArea(frame->m_wndMeasureBar.GetToolBarWidget()), Qt::LeftToolBarArea);
    EXPECT_EQ(frame->toolBarArea(frame->m_wndCmmBar.GetToolBarWidget()), Qt::TopToolBarArea);
    // The rotation bars: which scroll bar and which message.
    EXPECT_EQ(frame->m_wndRotBarBottom.m_nBar, 0);
    EXPECT_EQ(frame->m_wndRotBarBottom.m_nMessage, WM_ROTBAR_BOTTOM);
    // The left and the right bar share the same scroll bar number, so only their messages tell the
    // frame which of them was moved.
    EXPECT_EQ(frame->m_wndRotBarRight.m_nBar, 1);
    EXPECT_EQ(frame->m_wndRotBarRight.m_nMessage, WM_ROTBAR_RIGHT);
    EXPECT_EQ(frame->m_wndRotBarLeft.m_nBar, 1);
    EXPECT_EQ(frame->m_wndRotBarLeft.m_nMessage, WM_ROTBAR_LEFT);
    EXPECT_LT(frame->m_wndRotBarLeft.GetWindowRect().right(), frame->m_wndRotBarRight.GetWindowRect().left());
}

TEST_F(MainFrameTest, TheBarsStandWhereTheFramePutsThem) {
    // Layout requests still waiting from the start are handled first. Measured earlier, the
    // buttons could stand at places they are about to leave.
    QApplication::processEvents();
    frame->RecalcLayout();
    // A command's button in frame coordinates.
    auto button = [this](CToolBar& bar, UINT nID) {
        // Finds the button of a command and returns its rectangle in frame coordinates, so that
        // buttons of different bars can be compared. A bar with one row gives the widget directly,
        // while for a bar with several rows the action is looked for among the buttons inside it.
        // An empty rectangle comes back if there is none.
        QToolBar* tb = bar.GetToolBarWidget();
        QAction* action = frame->GetCommandAction(nID);
        QWidget* w = tb->widgetForAction(action);
        // A bar of several rows holds its buttons in a grid.
        for (QToolButton* b : tb->findChildren<QToolButton*>())
            if (!w && b->defaultAction() == action)
                w = b;
        return w ? QRect(w->mapTo(frame, QPoint(0, 0)), w->size()) : QRect();
    };
    const QRect firstEdit = button(frame->m_wndEditBar, 32832), lastEdit = button(frame->m_wndEditBar, 32838);
    // The indent is the least distance allowed, and up to 10 pixels more are accepted before the
    // first button.
    EXPECT_GE(firstEdit.left(), CMainFrame::kEditBarIndent);
    EXPECT_LE(firstEdit.left(), CMainFrame::kEditBarIndent + 10);
    // The CMM bar's button at the frame's right edge.
    const QRect cmm = button(frame->m_wndCmmBar, 32915);
    EXPECT_GT(cmm.left(), lastEdit.right());
    // QRect::right() is the last column inside the rectangle, so the frame's own last column is
    // its width less 1. In a frame 1000 wide, a button whose right() is 960 is 39 pixels from the
    // edge.
    EXPECT_LE(frame->width() - 1 - cmm.right(), 47);
    // A context bar right of the edit bar with its gap, the CMM bar still at the edge.
    frame->ShowConstructPointBar();
    QApplication::processEvents();
    frame->RecalcLayout();
    const QRect context = button(frame->m_wndConstructPointBar, 32977);
    // The gap is measured from button to button and not from bar to bar, so the margins of the
    // bars count towards the 12 extra pixels.
    EXPECT_GE(context.left() - lastEdit.right(), CMainFrame::kBarGap);
    EXPECT_LE(context.left() - lastEdit.right(), CMainFrame::kBarGap + 12);
    EXPECT_LE(frame->width() - 1 - button(frame->m_wndCmmBar, 32915).right(), 47);
    // The view bar a gap below the plane bar.
    ASSERT_TRUE(frame->m_wndViewBar.IsVisible());
    // The plane bar's button 32923 and the view bar's first button 32846 are the two that face
    // each other across the gap.
    const QRect plane = button(frame->m_wndPlaneBar, 32923), view = button(frame->m_wndViewBar, 32846);
    EXPECT_GE(view.top() - plane.bottom(), CMainFrame::kBarGap);
    EXPECT_LE(view.top() - plane.bottom(), CMainFrame::kBarGap + 12);
}

TEST_F(MainFrameTest, ToolbarButtonsShowTheirImageOrTheirTooltip) {
    // The button of a missing image shows its tooltip text; one with an SVG has a sharp image at
    // every device pixel ratio.
    const std::string svg = ScratchPath("32832.svg");
    std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>"
                          "<rect x='4' y='4' width='24' height='24' fill='red'/></svg>";
    CToolBar& bar = frame->m_wndEditBar;
    // The path becomes a template with %1 in the place of the command ID. The file for 32832 was
    // written above, and none was written for 32833, so one call gives both a found and a missing
    // image.
    bar.SetButtonImages(QString::fromStdString(svg).replace("32832", "%1"));
    EXPECT_TRUE(bar.HasButtonImage(32832));
    EXPECT_FALSE(bar.HasButtonImage(32833));
    QAction* missing = frame->GetCommandAction(32833);
    EXPECT_EQ(missing->iconText(), "Trim/Extend Both");
    EXPECT_EQ(missing->toolTip(), "Trim/Extend Both");
    const QIcon icon = frame->GetCommandAction(32832)->icon();
    // The requested size is in logical pixels and the pixmap's width is in device pixels: 32 at
    // ratio 1 and 64 at ratio 2. The centre lies well inside the red square in both, so its colour
    // must be exact.
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap pm = icon.pixmap(QSize(32, 32), ratio);
        EXPECT_EQ(pm.width(), static_cast<int>(32 * ratio));
        EXPECT_EQ(pm.toImage().pixelColor(pm.width() / 2, pm.height() / 2), QColor(Qt::red));
    }
    EXPECT_EQ(bar.GetToolBarWidget()->iconSize(), QSize(32, 32));
}

TEST_F(MainFrameTest, StatusPanesShowTheDocumentTheTipAndAFixedClock) {
    // With the time fixed, the date and time panes have one right text: 15:07 is shown as 03:07
    // PM.
    CMainFrame::SetClock([] { return LocalTime(2026, 1, 5, 15, 7); });
    doc->m_nCurrentLayer = 42;
    doc->m_nCurrentColour = PAL_DKYELLOW;
    doc->m_bMetric = 0;
    m_app->m_strTipName = "T2A";
    // The panes take their texts in this idle update. Changing the document or the tip name alone
    // does not alter what Pane returns, so the update is called after each change.
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(Pane(34104), "42");
    EXPECT_EQ(Pane(34103), PaletteColorName(PAL_DKYELLOW));
    EXPECT_EQ(Pane(34105), "INCH");
    EXPECT_EQ(Pane(34102), "TIP:T2A");
    EXPECT_EQ(Pane(61451), "Jan 05");
    EXPECT_EQ(Pane(34101), "03:07 PM");
    doc->m_bMetric = 1;
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(Pane(34105), "MM");

    // Without a document the document's panes keep their text; the others go on.
    m_app->CloseActiveDocument();
    DeliverPosted();
    ASSERT_EQ(GetActiveDoc(), nullptr);
    // A new time makes the difference visible: the date and time panes must move on, while the
    // layer and units panes keep the last values of the closed document.
    CMainFrame::SetClock([] { return LocalTime(2026, 12, 31, 0, 5); });
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(Pane(34104), "42");
    EXPECT_EQ(Pane(34105), "MM");
    EXPECT_EQ(Pane(61451), "Dec 31");
    EXPECT_EQ(Pane(34101), "12:05 AM");
}

TEST_F(MainFrameTest, TheClockPanesUseTheCMonthNamesAndTwelveHours) {
    struct Case {
        int month, day, hour, minute;
        const char* date;
        const char* time;
    };
    // The hours sit on the borders of the twelve-hour clock: 0 and 12 both show as 12, with AM and
    // PM, and 13 becomes 01. Single-digit days such as 1 and 9 are padded with a zero.
    const Case cases[] = {
        {1, 31, 0, 0, "Jan 31", "12:00 AM"},    {2, 1, 11, 59, "Feb 01", "11:59 AM"},
        {6, 15, 12, 0, "Jun 15", "12:00 PM"},   {9, 9, 13, 1, "Sep 09", "01:01 PM"},
        {12, 25, 23, 59, "Dec 25", "11:59 PM"},
    };
    for (const Case& c : cases) {
        const std::time_t t = LocalTime(2026, c.month, c.day, c.hour, c.minute);
        EXPECT_EQ(CMainFrame::FormatDatePane(t), c.date);
        EXPECT_EQ(CMainFrame::FormatTimePane(t), c.time);
    }
}

TEST_F(MainFrameTest, EveryPatternTilesTheViewsBetweenTheRotationBars) {
    // Slots: x and y as 0 or half, width and height as whole (F) or half (h).
    enum Size { F, h };
    // For example, {5, 1, 0, h, F} is standard view 5 in the right half, starting at the top, half
    // as wide as the area and as high as all of it.
    struct Slot {
        int view;
        int col, row;
        Size width, height;
    };
    struct Case {
        int pattern;
        std::vector<Slot> places;
    };
    // The slots stand in the order of the document's view list, so both the tiles and the order in
    // which the views are listed are fixed by this table.
    const Case cases[] = {
        {1, {{0, 0, 0, F, F}}},
        {2, {{2, 0, 0, h, F}, {5, 1, 0, h, F}}},
        {3, {{0, 0, 0, F, h}, {2, 0, 1, F, h}}},
        {4, {{0, 0, 0, F, h}, {4, 0, 1, h, h}, {5, 1, 1, h, h}}},
        {5, {{4, 0, 0, h, h}, {5, 1, 0, h, h}, {1, 0, 1, F, h}}},
        {6, {{4, 0, 0, h, F}, {0, 1, 0, h, h}, {2, 1, 1, h, h}}},
        {7, {{0, 0, 0, h, h}, {2, 0, 1, h, h}, {5, 1, 0, h, F}}},
        {8, {{0, 0, 0, h, h}, {6, 1, 0, h, h}, {2, 0, 1, h, h}, {5, 1, 1, h, h}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The pattern commands have consecutive IDs, with pattern 1 at ID_PATTERN_FIRST itself,
        // hence the subtraction of 1.
        frame->SendCommand(CMainFrame::ID_PATTERN_FIRST + static_cast<UINT>(c.pattern - 1));
        DeliverPosted();
        EXPECT_EQ(frame->m_nWindowPattern, c.pattern);
        const QRect left = frame->m_wndRotBarLeft.GetWindowRect();
        const QRect right = frame->m_wndRotBarRight.GetWindowRect();
        // The room for the tiles runs from the right edge of the left rotation bar to the left
        // edge of the right one, less 4 pixels. The height below is taken from the top of the left
        // bar to the bottom of the right one, also less 4.
        const int w = right.x() - (left.x() + left.width()) - 4;
        const int hh = right.y() + right.height() - left.y() - 4;
        // Without a real area the comparisons below would mean little, since rectangles of no size
        // match each other easily.
        ASSERT_GT(w, 100);
        ASSERT_GT(hh, 100);
        const std::vector<Placed> placed = Views(doc);
        ASSERT_EQ(placed.size(), c.places.size());
        for (size_t k = 0; k < placed.size(); ++k) {
            SCOPED_TRACE(k);
            const Slot& s = c.places[k];
            EXPECT_EQ(placed[k].standardView, s.view);
            // Halves are integer divisions. With w at 901 the two columns start at 0 and 450 and
            // are 450 wide, which leaves the last pixel column free, while a whole tile is 901
            // wide.
            const QRect expected(s.col * (w / 2), s.row * (hh / 2), s.width == F ? w : w / 2,
                                 s.height == F ? hh : hh / 2);
            EXPECT_EQ(placed[k].rect, expected);
        }
    }
}

TEST_F(MainFrameTest, PatternOneClosesOnlyTheFramesOfTheActiveDocument) {
    CTobrinDoc* other = doc;
    CTobrinDoc* active = NewDocument();
    ASSERT_NE(active, other);
    // The new document is the active one, so the four views go to it. The first document, with one
    // view of its own, is there to show that the later change leaves its frame alone.
    frame->OnPattern8();
    DeliverPosted();
    EXPECT_EQ(active->GraphicsViews().size(), 4u);
    EXPECT_EQ(GetActiveDoc(), active);
    frame->OnPattern1();
    DeliverPosted();
    EXPECT_EQ(active->GraphicsViews().size(), 1u);
    EXPECT_EQ(other->GraphicsViews().size(), 1u);
    EXPECT_EQ(GetActiveDoc(), active);
    // One frame is left for each document: three of the active document's four were closed.
    EXPECT_EQ(frame->GetChildFrames().size(), 2u);
    EXPECT_EQ(DocumentCount(), 2);
}

TEST_F(MainFrameTest, ThePatternPopupOffersEightPatternsAndRunsTheChosenOne) {
    // Toolbar button and View/Patterns...: the chosen pattern comes back as a command.
    m_ui->AnswerPopupMenu(CMainFrame::ID_PATTERN_FIRST + 4);
    frame->SendCommand(ID_PATTERNS_BUTTON);
    DeliverPosted();
    // The scripted answer was the first pattern's ID plus 4, which is pattern 5 with its three
    // views.
    EXPECT_EQ(frame->m_nWindowPattern, 5);
    EXPECT_EQ(doc->GraphicsViews().size(), 3u);
    const QRect bar = frame->m_wndViewBar.GetWindowRect();
    auto popups = m_ui->Events(CUiRecorder::PopupMenu);
    ASSERT_EQ(popups.size(), 1u);
    // The recorder packs the popup's position into one number, with x in the low 16 bits and y in
    // the high 16. The popup opens 18 pixels right of the view bar and 100 below its top.
    EXPECT_EQ(popups[0].dwData & 0xFFFF, static_cast<DWORD>(bar.x() + bar.width() + 18));
    EXPECT_EQ(popups[0].dwData >> 16, static_cast<DWORD>(bar.y() + 100));

    m_ui->AnswerPopupMenu(0); // dismissed
    frame->SendCommand(ID_VIEW_PATTERNS);
    DeliverPosted();
    // The answer 0 stands for a menu closed without a choice, so pattern 5 must stay.
    EXPECT_EQ(frame->m_nWindowPattern, 5);
    EXPECT_EQ(m_ui->Events(CUiRecorder::PopupMenu).size(), 2u);
}

// Whether the picture stands at its own size somewhere inside the area of the shot: its outline (its
// edge pixels) exactly, and all but a sixteenth of its other pixels (two renderings of the labels'
// glyphs differ in a few pixels).  Pixels the picture leaves partly transparent, blended with what lies
// behind it, are not compared.
bool ShowsPicture(const QImage& shot, const QRect& area, const QImage& picture) {
    const int w = picture.width(), h = picture.height();
    auto same = [&](int left, int top, int x, int y) {
        // A pixel that is not fully opaque counts as equal, and the mask drops the alpha byte, so
        // only red, green and blue are compared.
        const QRgb p = picture.pixel(x, y);
        return qAlpha(p) < 255 || (shot.pixel(left + x, top + y) & 0xFFFFFF) == (p & 0xFFFFFF);
    };
    // Cutting the area to the shot keeps every position tried below inside the image, so no pixel
    // is read beyond its edges.
    const QRect inside = area.intersected(shot.rect());
    // bottom() and right() are the last row and column inside the area, hence the added 1. A
    // picture 48 high in an area with rows 0 to 47 fits at top 0, because 0 + 48 <= 47 + 1.
    for (int top = inside.top(); top + h <= inside.bottom() + 1; ++top)
        for (int left = inside.left(); left + w <= inside.right() + 1; ++left) {
            // The outline is tried first because it rejects nearly every wrong position after a
            // few pixels, and the full comparison of width times height is made only where the
            // outline fits.
            bool outline = true;
            for (int x = 0; x < w && outline; ++x)
                outline = same(left, top, x, 0) && same(left, top, x, h - 1);
            for (int y = 0; y < h && outline; ++y)
                outline = same(left, top, 0, y) && same(left, top, w - 1, y);
            if (!outline)
                continue;
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    differing += !same(left, top, x, y);
            // For a picture of 64 by 48 this allows 192 of its 3072 pixels to differ.
            if (differing <= w * h / 16)
                return true;
        }
    return false;
}

TEST_F(MainFrameTest, ThePatternPopupShowsEachLayoutAsItsPictureCentredOnTheFrame) {
    // View/Patterns... as the user meets it: the popup open on the screen, photographed, then dismissed.
    QImage shot;
    QRect shown;
    std::vector<QRect> items;
    const int pattern = frame->m_nWindowPattern;
    // While the recorder is installed it answers popups from the script and none is opened. It is
    // taken out for this one command, and the pointer is kept so that it can be put back.
    CUiService* recorder = AfxSetUiService(nullptr);
    // The open popup runs an event loop of its own inside SendCommand, so code after that call
    // could not see it. The timer fires in that loop. The locals it captures by reference live to
    // the end of the test.
    QTimer::singleShot(0, frame, [&] {
        // If no popup is open, the shot stays null and the assertion after the command stops the
        // test.
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        shot = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
        shown = popup->geometry();
        // The item rectangles are in the popup's own coordinates, the same as those of the shot,
        // and are collected while the menu is still laid out.
        for (QAction* a : popup->actions())
            items.push_back(popup->actionGeometry(a));
        // Hiding the menu ends its loop without triggering an item. Without this, SendCommand
        // would not return.
        popup->hide();
    });
    frame->SendCommand(ID_VIEW_PATTERNS);
    // The recorder goes back before any further message is delivered, so that a box or menu opened
    // later is recorded again and does not wait for a user.
    AfxSetUiService(recorder);
    DeliverPosted();
    EXPECT_EQ(frame->m_nWindowPattern, pattern); // dismissed: no pattern chosen

    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(items.size(), 8u);
    const QRect frameRect = frame->GetWindowRect();
    // The centre of a rectangle is rounded to a whole pixel, so two centred rectangles can differ
    // by 1.
    EXPECT_LE(std::abs(shown.center().x() - frameRect.center().x()), 1);
    // Each item is its layout's picture at the picture's own size (64 x 48), in the pattern order.
    const int bitmaps[8] = {20010, 20011, 20012, 20017, 20016, 20015, 20014, 20013};
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE(p + 1);
        // The picture numbers do not follow the patterns: patterns 1 to 3 use 20010 to 20012, and
        // patterns 4 to 8 run downwards from 20017 to 20013.
        const QString path = QStringLiteral(":/res/pattern/%1.svg").arg(bitmaps[p]);
        // An icon keeps its proportions inside the square asked for, so a 64 by 64 request gives
        // 64 by 48. The ARGB format keeps the alpha that ShowsPicture needs to leave out
        // transparent pixels.
        const QImage picture =
            QIcon(path).pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), QSize(64, 48));
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                opaque += qAlpha(picture.pixel(x, y)) == 255;
        // At least 2765 of the 3072 pixels must be opaque. Transparent pixels count as equal, so
        // an empty picture would be found anywhere.
        ASSERT_GT(opaque, 64 * 48 * 9 / 10); // a picture to compare
        EXPECT_GE(items[p].width(), 64);
        EXPECT_GE(items[p].height(), 48);
        EXPECT_TRUE(ShowsPicture(shot, items[p], picture));
    }
}

// The popup of the frame's menu bar with the title.
QMenu* MenuBarPopup(CMainFrame* pFrame, const QString& title) {
    // The title must match with its ampersand, as in "&Window". A title that is not there gives a
    // null pointer, which the callers check.
    for (QAction* a : pFrame->menuBar()->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

TEST_F(MainFrameTest, TheWindowMenuListsEveryWindowChecksTheActiveOneAndSwitchesToTheChosenOne) {
    CTobrinDoc* second = NewDocument();
    CTobrinDoc* third = NewDocument();
    // The third document is active, so it gets the second window. That makes four windows of three
    // documents, and the third document's two windows need the suffixes :1 and :2.
    frame->SendCommand(ID_WINDOW_NEW);
    DeliverPosted();
    const std::vector<CMDIChildWnd*> children = frame->GetChildFrames();
    ASSERT_EQ(children.size(), 4u);
    ASSERT_EQ(frame->MDIGetActive(), children[3]);
    QMenu* window = MenuBarPopup(frame, "&Window");
    ASSERT_NE(window, nullptr);

    // The windows as the open menu lists them: after the Window commands, a separator and a numbered
    // item per window, the active one checked.
    auto open = [&] {
        // popup() returns at once, unlike exec(), so the test can read the menu while it is open.
        // The events are then processed so that the list is filled and the items have their places
        // for the click further down.
        window->popup(QPoint(200, 100));
        QApplication::processEvents();
        std::vector<QAction*> listed;
        for (QAction* a : window->actions())
            if (CMenu::GetActionId(a) >= CMDIFrameWnd::AFX_IDM_FIRST_MDICHILD)
                listed.push_back(a);
        return listed;
    };
    std::vector<QAction*> listed = open();
    const CString a = doc->GetTitle(), b = second->GetTitle(), c = third->GetTitle();
    const QStringList expected = {"&1 " + QString::fromUtf8(a.c_str()), "&2 " + QString::fromUtf8(b.c_str()),
                                  "&3 " + QString::fromUtf8(c.c_str()) + ":1",
                                  "&4 " + QString::fromUtf8(c.c_str()) + ":2"};
    QStringList texts;
    for (QAction* item : listed)
        texts << item->text();
    EXPECT_EQ(texts, expected);
    ASSERT_EQ(listed.size(), 4u);
    // The action just before the first window must be a separator, which sets the list apart from
    // the Window commands.
    EXPECT_TRUE(window->actions().at(window->actions().indexOf(listed[0]) - 1)->isSeparator());
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed[i]->isChecked(), i == 3) << i;
    EXPECT_FALSE(listed[0]->isCheckable()); // no empty check box beside the others

    // A click on the second document's item makes its window the active one.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->actionGeometry(listed[1]).center());
    DeliverPosted();
    EXPECT_FALSE(window->isVisible());
    // Item 2 belongs to child 1, as the list counts from 1 and follows the order of the child
    // frames.
    EXPECT_EQ(frame->MDIGetActive(), children[1]);
    EXPECT_EQ(GetActiveDoc(), second);
    // In front of the others, where the user sees it.
    EXPECT_EQ(frame->GetMdiArea()->subWindowList(QMdiArea::StackingOrder).back(), children[1]);

    // Opened again, the list is the same and the check has moved; a closed window leaves it.
    listed = open();
    ASSERT_EQ(listed.size(), 4u);
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed[i]->isChecked(), i == 1) << i;
    window->hide();
    // Closes the third document's second window and not the document, which still has its first.
    children[3]->SendMessage(WM_CLOSE, 0, 0);
    DeliverPosted();
    listed = open();
    window->hide();
    texts.clear();
    for (QAction* item : listed)
        texts << item->text();
    // With one window left, the third document's title loses its ":1" suffix, and the numbers
    // still run without a gap.
    EXPECT_EQ(texts, (QStringList{expected[0], expected[1], "&3 " + QString::fromUtf8(c.c_str())}));
}

TEST_F(MainFrameTest, EveryItemOfTheViewMenuHasALetterOfItsOwn) {
    QMenu* view = MenuBarPopup(frame, "&View");
    ASSERT_NE(view, nullptr);
    std::map<QChar, QString> taken;
    for (QAction* a : view->actions()) {
        const QString text = a->text();
        // An item with no ampersand, such as a separator, or with one at the very end has no
        // letter to compare and is passed over.
        const qsizetype amp = text.indexOf('&');
        if (amp < 0 || amp + 1 >= text.size())
            continue;
        // Menu letters work in either case, so "&V" and "&v" would clash and both are stored as v.
        const QChar letter = text[amp + 1].toLower();
        EXPECT_EQ(taken.count(letter), 0u) << text.toStdString() << " and " << taken[letter].toStdString();
        taken[letter] = text;
    }
    EXPECT_EQ(taken.count('u'), 1u); // User Window
    EXPECT_EQ(taken.count('w'), 1u); // Views
}

TEST_F(MainFrameTest, TheUserViewSubmenuFollowsTheDocumentsUserViews) {
    CMenu* views = frame->GetViewsPopup();
    ASSERT_NE(views, nullptr);
    // The count includes the placeholder at position 8, which the popup has from its creation. The
    // later counts are all compared with this one.
    const UINT before = views->GetMenuItemCount();
    EXPECT_EQ(views->GetMenuItemID(8), ID_USER_VIEW_EMPTY);
    // Opening the popup rebuilds it: without user views the placeholder goes and no submenu comes.
    CMenu::RunInitMenuPopup(views->GetSafeMenu());
    EXPECT_EQ(views->GetMenuItemCount(), before - 1);
    CString text;
    views->GetMenuString(8, text, MF_BYPOSITION);
    EXPECT_NE(text, "&User View");

    // The count decides how many of the stored user views are offered, so it is set together with
    // the labels.
    doc->m_nUserViewCount = 2;
    doc->m_userViews[0].m_strLabel = "Fixture";
    doc->m_userViews[1].m_strLabel = "Left side";
    m_ui->AnswerPopupMenu(0);
    frame->SendCommand(ID_VIEWS_BUTTON); // the Views toolbar button tracks the same popup
    EXPECT_EQ(m_ui->Events(CUiRecorder::PopupMenu).size(), 1u);
    // The submenu takes the position the placeholder had, which brings the count back to where it
    // started.
    ASSERT_EQ(views->GetMenuItemCount(), before);
    views->GetMenuString(8, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&User View");
    CMenu* sub = views->GetSubMenu(8);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->GetMenuItemCount(), 2u);
    // The commands are numbered from 34116 in the order of the user views, so the second view is
    // 34117.
    EXPECT_EQ(sub->GetMenuItemID(0), 34116u);
    EXPECT_EQ(sub->GetMenuItemID(1), 34117u);
    sub->GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, "Left side");
    // Rebuilt, not added to.
    CMenu::RunInitMenuPopup(views->GetSafeMenu());
    EXPECT_EQ(views->GetMenuItemCount(), before);
    // When the views are gone the submenu goes too, and the placeholder does not return: the count
    // is again one below the start.
    doc->m_nUserViewCount = 0;
    CMenu::RunInitMenuPopup(views->GetSafeMenu());
    EXPECT_EQ(views->GetMenuItemCount(), before - 1);
}

TEST_F(MainFrameTest, AModeChangeTidiesTheModeLeftAndPreparesTheModeEntered) {
    struct Case {
        const char* what;
        int left, entered;
        bool ready;
    };
    // Each case has idle on one side, so one change shows either what leaving a mode does or what
    // entering one does. The last column says whether the status line becomes "Ready", which is
    // expected when the mode entered is idle.
    const Case cases[] = {
        {"measure to idle", MODE_MEASURE, MODE_IDLE, true},
        {"scan to idle", MODE_SCAN, MODE_IDLE, true},
        {"edit to idle", MODE_EDIT, MODE_IDLE, true},
        {"construct to idle", MODE_CONSTRUCT, MODE_IDLE, true},
        {"transform to idle", MODE_TRANSFORM, MODE_IDLE, true},
        {"construct again", MODE_IDLE, MODE_CONSTRUCT, false},
        {"idle to edit", MODE_IDLE, MODE_EDIT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The line goes into the document and into both selections, to show that clearing the
        // selections concerns every mode change.
        auto* line = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
        doc->AddEntity(line);
        doc->m_selection.AddTail(line);
        doc->m_selection2.AddTail(line);
        doc->AddMarker(new CPntCloud(1, 0, 0));
        doc->AddPreviewObject(new CPntCloud(1, 0, 0));
        auto* measured = new CPntCloud(10, 0, 0);
        doc->AddEntity(measured);
        doc->m_pMeasureCloud = measured;
        auto* helper = new CPntCloud(10, 0, 0);
        doc->AddEntity(helper);
        doc->m_pTransformHelper = helper;
        auto* oldConstruct = new CPntCloud(4, 0, 0);
        // One point makes the old cloud different from the empty one that entering the construct
        // mode must bring.
        oldConstruct->AddPoint(1, 2, 3, 1, 0);
        // The document holds its construction cloud by a plain pointer, so the one left from the
        // case before is deleted here, or it would be lost when the pointer is replaced. Deleting
        // a null pointer does nothing.
        delete doc->m_pConstructPoints;
        doc->m_pConstructPoints = oldConstruct;
        // Every kind starts with a value other than its "none", whatever mode the case leaves. A
        // reset that reaches too far then shows up just as clearly as one that is missing.
        doc->m_nMeasureKind = MEASURE_LINE;
        doc->m_nPatternKind = PATTERN_SHAPE;
        doc->m_nEditOp = EDIT_BREAK;
        doc->m_nConstructKind = CONSTRUCT_LINE;
        doc->m_nConstructPointKind = CPOINT_CENTER;
        doc->m_nPlaneFromEntities = PLANE_CIRCLE;
        doc->m_nTransformKind = TRANSFORM_ROTATE;
        frame->ShowPointSourceBar();
        frame->ShowPlaneFromEntitiesBar();
        frame->SetStatusText("Pick an entity");

        // The message carries the mode left in its first parameter and the mode entered in its
        // second. It is posted, so nothing has changed until the next line delivers it.
        frame->PostMessage(WM_COMMAND_MODE_CHANGED, static_cast<WPARAM>(c.left), c.entered);
        DeliverPosted();

        // Measuring and scanning share one cloud, which goes when either is left. The kinds are
        // separate: leaving measure resets only the measure kind, and leaving scan only the
        // pattern kind.
        const bool measureGone = c.left == MODE_MEASURE || c.left == MODE_SCAN;
        EXPECT_EQ(doc->Contains(measured), !measureGone);
        EXPECT_EQ(doc->m_pMeasureCloud == nullptr, measureGone);
        EXPECT_EQ(doc->m_nMeasureKind, c.left == MODE_MEASURE ? MEASURE_NONE : MEASURE_LINE);
        EXPECT_EQ(doc->m_nPatternKind, c.left == MODE_SCAN ? PATTERN_NONE : PATTERN_SHAPE);
        EXPECT_EQ(doc->m_nEditOp, c.left == MODE_EDIT ? EDIT_NONE : EDIT_BREAK);
        const bool constructLeft = c.left == MODE_CONSTRUCT;
        EXPECT_EQ(doc->m_nConstructKind, constructLeft ? CONSTRUCT_NONE : CONSTRUCT_LINE);
        EXPECT_EQ(doc->m_nConstructPointKind, constructLeft ? CPOINT_NONE : CPOINT_CENTER);
        EXPECT_EQ(doc->m_nPlaneFromEntities,
                  constructLeft || c.left == MODE_TRANSFORM ? PLANE_NONE : PLANE_CIRCLE);
        EXPECT_EQ(frame->m_wndPointSourceBar.IsVisible(), !constructLeft);
        // Construct and transform both use the plane-from-entities bar, so leaving either hides
        // it, while the point source bar goes only with construct.
        EXPECT_EQ(frame->m_wndPlaneFromEntitiesBar.IsVisible(), !constructLeft && c.left != MODE_TRANSFORM);
        const bool helperGone = c.left == MODE_TRANSFORM;
        EXPECT_EQ(doc->Contains(helper), !helperGone);
        EXPECT_EQ(doc->m_nTransformKind, helperGone ? TRANSFORM_NONE : TRANSFORM_ROTATE);
        if (c.entered == MODE_CONSTRUCT) {
            // A fresh, empty cloud of construction points.
            ASSERT_NE(doc->m_pConstructPoints, nullptr);
            EXPECT_EQ(doc->m_pConstructPoints->GetCount(), 0);
        } else if (constructLeft) {
            EXPECT_EQ(doc->m_pConstructPoints, nullptr);
        } else {
            // A change that does not concern construction must leave the very same cloud in place,
            // so the pointers are compared.
            EXPECT_EQ(doc->m_pConstructPoints, oldConstruct);
        }
        // Selections and markers go whenever a mode is left or entered; previews when one is
        // entered.
        EXPECT_TRUE(doc->m_selection.IsEmpty());
        EXPECT_TRUE(doc->m_selection2.IsEmpty());
        EXPECT_TRUE(doc->m_markers.IsEmpty());
        EXPECT_EQ(doc->m_previewObjects.IsEmpty(), c.entered != MODE_IDLE);
        EXPECT_EQ(frame->GetStatusText(), c.ready ? "Ready" : "Pick an entity");

        // The cases share one document, so what this case left is removed before the next one
        // fills it again. The two pointers tell whether the cloud and the helper still exist: if
        // the mode change has already removed them, they must not be deleted twice.
        doc->ClearPreviewObjects();
        if (doc->m_pMeasureCloud)
            doc->DeleteEntity(measured);
        if (doc->m_pTransformHelper)
            doc->DeleteEntity(helper);
    }
}

TEST_F(MainFrameTest, TheIdleHookTellsTheFrameThatAMeasurementWasLeft) {
    doc->OnMeasureLine();
    // This idle pass must run while the measurement is on. The hook can report a change only if it
    // has seen the mode before, and the second pass below then finds it idle.
    m_app->RunIdle();
    DeliverPosted();
    auto* cloud = new CPntCloud(10, 0, 0);
    doc->AddEntity(cloud);
    doc->m_pMeasureCloud = cloud;
    // The mode is set directly, without a command, so the idle pass is the only thing that can
    // tell the frame.
    CommandMode = MODE_IDLE;
    m_app->RunIdle();
    DeliverPosted();
    EXPECT_FALSE(doc->Contains(cloud));
    EXPECT_EQ(doc->m_pMeasureCloud, nullptr);
    EXPECT_EQ(doc->m_nMeasureKind, MEASURE_NONE);
    EXPECT_EQ(frame->GetStatusText(), "Ready");
}

TEST_F(MainFrameTest, ALoadedDocumentGetsItsPatternAndSoundViewStates) {
    frame->OnPattern3();
    DeliverPosted();
    std::vector<CGraphicsView*> views = doc->GraphicsViews();
    ASSERT_EQ(views.size(), 2u);
    // The first view gets values that differ from a new view's, so that finding them again after
    // loading shows they came from the file.
    views[0]->m_rotation = CMatrix(0.1, 0.2, 0.3);
    views[0]->m_offset = CPoint{120, -40};
    views[0]->m_dScale = 2.5;
    views[0]->m_dSymbolSize = 7.0;
    // The second state is damaged: a scale no view can have.
    views[1]->m_dScale = std::numeric_limits<double>::quiet_NaN();
    const std::string path = ScratchPath("pattern3.qvt");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));

    // Going back to one view first means that pattern 3 can only come from the loaded file. It
    // also gives the first document the single view that is checked at the end.
    frame->OnPattern1();
    auto* loaded = dynamic_cast<CTobrinDoc*>(m_app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded, doc);
    DeliverPosted();
    EXPECT_EQ(frame->m_nWindowPattern, 3);
    views = loaded->GraphicsViews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->m_nStandardView, 0); // Top over Front
    EXPECT_EQ(views[1]->m_nStandardView, 2);
    // The elements are compared exactly and not within a tolerance, so saving and loading must not
    // round them.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(views[0]->m_rotation.Element(r, c), CMatrix(0.1, 0.2, 0.3).Element(r, c));
    EXPECT_EQ(views[0]->m_offset, (CPoint{120, -40}));
    EXPECT_DOUBLE_EQ(views[0]->m_dScale, 2.5);
    EXPECT_DOUBLE_EQ(views[0]->m_dSymbolSize, 1.0); // the symbol size stays the view's own
    // The damaged scale was not taken over: the view still has a finite scale above 0, while the
    // sound state beside it was applied.
    EXPECT_TRUE(std::isfinite(views[1]->m_dScale));
    EXPECT_GT(views[1]->m_dScale, 0.0);
    // The first document kept its one view.
    EXPECT_EQ(doc->GraphicsViews().size(), 1u);
}

TEST_F(MainFrameTest, DamagedViewStatesAreIgnoredOneByOne) {
    frame->OnPattern8();
    DeliverPosted();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double rotation01, scale;
        int offsetX;
        bool applied;
    };
    // The largest scale accepted is 10000, so 10000.0 is applied and 10001.0 is refused. One bad
    // value is enough to drop the whole state, even where its other values are sound.
    const Case cases[] = {
        {"sound", 0.5, 3.0, 10, true},
        {"rotation not finite", nan, 3.0, 10, false},
        {"rotation infinite", inf, 3.0, 10, false},
        {"scale zero", 0.5, 0.0, 10, false},
        {"scale negative", 0.5, -2.0, 10, false},
        {"scale infinite", 0.5, inf, 10, false},
        {"scale too large", 0.5, 10001.0, 10, false},
        {"largest scale", 0.5, 10000.0, 10, true},
        {"offset far off", 0.5, 3.0, 2000000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What the views have from their initial update is what a damaged state leaves them.
        frame->OnPattern8();
        std::vector<CGraphicsView*> views = doc->GraphicsViews();
        ASSERT_EQ(views.size(), 4u);
        // Read before the states are applied, since these are the values the view must still have
        // if its state is refused.
        const double fittedScale = views[2]->m_dScale;
        const int fittedOffset = views[2]->m_offset.x;
        CMatrix rotation;
        rotation.SetElement(0, 1, c.rotation01);
        // Only the third state takes the values of the case. The other three are sound, with scale
        // 2 and offset 5, and must be applied even when the one between them is refused.
        for (int k = 0; k < 4; ++k) {
            doc->m_viewStates.m_rotation[k] = k == 2 ? rotation : CMatrix();
            doc->m_viewStates.m_dScale[k] = k == 2 ? c.scale : 2.0;
            doc->m_viewStates.m_offset[k][0] = k == 2 ? c.offsetX : 5;
        }
        frame->OnDocumentLoaded(0, 0);
        // The views are fetched again because loading sets up the pattern, and the earlier
        // pointers may no longer belong to the document.
        views = doc->GraphicsViews();
        for (int k : {0, 1, 3}) {
            EXPECT_DOUBLE_EQ(views[k]->m_dScale, 2.0) << k;
            EXPECT_EQ(views[k]->m_offset.x, 5) << k;
        }
        EXPECT_DOUBLE_EQ(views[2]->m_dScale, c.applied ? c.scale : fittedScale);
        EXPECT_EQ(views[2]->m_offset.x, c.applied ? c.offsetX : fittedOffset);
        if (c.applied)
            EXPECT_EQ(views[2]->m_rotation.Element(0, 1), c.rotation01);
        else
            EXPECT_TRUE(std::isfinite(views[2]->m_rotation.Element(0, 1)));
    }
}

TEST_F(MainFrameTest, HelpOpensTheHelpFileAtItsCommand) {
    const std::string help = ScratchPath("Hovlanek.HLP");
    std::ofstream(help) << "help";
    m_app->m_strHelpFilePath = help.c_str();
    frame->SendCommand(ID_HELP_CONTENTS);
    frame->SendCommand(ID_HELP_SEARCH);
    frame->SendCommand(ID_HELP_HOW_TO_USE);
    frame->SendCommand(ID_HELP); // F1 without a context of the active window
    // Each command leaves one record, in the order sent, so the four can be checked by index.
    const auto events = m_ui->Events(CUiRecorder::Help);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].nType, HELP_CONTENTS);
    EXPECT_EQ(events[1].nType, HELP_FINDER);
    EXPECT_EQ(events[2].nType, HELP_HELPONHELP);
    EXPECT_EQ(events[3].nType, HELP_CONTEXT);
    // The context used for F1 when the active window offers none.
    EXPECT_EQ(events[3].dwData, 50001u);
    EXPECT_EQ(events[0].text, help.c_str());
}

TEST_F(MainFrameTest, ProbeCompensationIsSetOnOkOnly) {
    frame->m_bProbeCompensation = FALSE;
    m_ui->AnswerDialog([](CDialog& d) {
        EXPECT_EQ(d.GetTemplateId(), CProbeCompDlg::kTemplateId);
        // Button 1091 stands for off and 1092 for on: the dialog opens with the frame's present
        // setting and not with a fixed one.
        EXPECT_EQ(d.GetCheckedRadioButton(1091, 1092), 1091);
        d.ClickButton(1092);
        d.ClickButton(IDOK);
    });
    frame->SendCommand(ID_PROBE_COMPENSATION);
    EXPECT_TRUE(frame->m_bProbeCompensation);
    m_ui->AnswerDialog([](CDialog& d) {
        EXPECT_EQ(d.GetCheckedRadioButton(1091, 1092), 1092);
        // The choice is changed and then cancelled, so the setting must still be on after the
        // command.
        d.ClickButton(1091);
        d.ClickButton(IDCANCEL);
    });
    frame->SendCommand(ID_PROBE_COMPENSATION);
    EXPECT_TRUE(frame->m_bProbeCompensation);
    // Each dialog that opened had its script, so no answer was made up by the recorder.
    EXPECT_EQ(m_ui->UnscriptedCount(), 0);
}

TEST_F(MainFrameTest, FileCloseClosesTheActiveDocument) {
    // The new document is the active one, so the command closes it and the first remains.
    NewDocument();
    ASSERT_EQ(DocumentCount(), 2);
    frame->SendCommand(ID_FILE_CLOSE);
    DeliverPosted();
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(GetActiveDoc(), doc);
}

TEST_F(MainFrameTest, ClosingWithoutAControllerClosesTheFrame) {
    struct Case {
        const char* what;
        BOOL saveLocked;
        std::vector<int> answers;
        size_t prompts;
        bool closed;
    };
    const Case cases[] = {
        // The active document's changes go without a prompt; the other document is still asked.
        {"save locked: the other document asked", TRUE, {IDNO}, 1, true},
        {"save locked: the other document cancelled", TRUE, {IDCANCEL}, 1, false},
        {"unlocked, answered No twice", FALSE, {IDNO, IDNO}, 2, true},
        {"unlocked, cancelled", FALSE, {IDCANCEL}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that closes the frame ends the program, so every case starts a new one. SetUp
        // also sets frame and doc again, as the old pointers are no longer valid.
        TearDown();
        SetUp();
        // The new document becomes the active one, so with the lock on its changes are dropped and
        // the single prompt is for the first document.
        CTobrinDoc* second = NewDocument();
        doc->SetModifiedFlag(TRUE);
        second->SetModifiedFlag(TRUE);
        m_app->m_bSaveLocked = c.saveLocked;
        for (int a : c.answers)
            m_ui->AnswerMessageBox(a);
        // The watcher must be in place before the frame is closed, or the quit message would
        // already have been posted unseen.
        CPostWatcher watcher;
        frame->OnClose();
        EXPECT_EQ(m_ui->Events(CUiRecorder::MessageBox).size(), c.prompts);
        EXPECT_EQ(AfxGetMainWnd() == nullptr, c.closed);
        EXPECT_EQ(watcher.Posted(WM_QUIT).size(), c.closed ? 1u : 0u);
        EXPECT_EQ(DocumentCount(), c.closed ? 0 : 2);
        DropQuit();
    }
}

TEST_F(MainFrameTest, AFrameTooLowForThePlaneBarHidesThePlaneAndViewBars) {
    EXPECT_TRUE(frame->m_wndPlaneBar.IsVisible());
    EXPECT_TRUE(frame->m_wndViewBar.IsVisible());
    // The plane bar starts where the measure bar ends, with an overlap of 2 pixels. The height is
    // taken from the size hint, which does not shrink when the frame leaves the bar less room.
    const int planeTop = frame->m_wndMeasureBar.GetWindowRect().top() +
                         frame->m_wndMeasureBar.GetToolBarWidget()->sizeHint().height() - 2;
    const int planeHeight = frame->m_wndPlaneBar.GetToolBarWidget()->sizeHint().height();
    // The status bar's top, below the plane bar's place: the plane bar needs more than 10 pixels,
    // the view bar its own gap of 10 below the plane bar and 10 more.
    struct Case {
        int statusBelowPlaneTop;
        bool plane, view;
    };
    // With 15 pixels left below the plane bar, the view bar loses 10 to its gap and has 5, too few
    // to show. The last two rows shrink the frame fully and enlarge it again, so the bars must
    // also come back.
    const Case cases[] = {
        {5, false, false},
        {planeHeight + 15, true, false},
        {planeHeight + 300, true, true},
        {0, false, false},
        {600, true, true}, // enlarged again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statusBelowPlaneTop);
        const int statusTop = frame->m_wndStatusBar.GetWindowRect().top();
        // The status bar follows the frame's lower edge, so the frame is changed by the distance
        // the bar has to move. If the bar is at 700 and should be at 205, a frame 800 high becomes
        // 305.
        frame->resize(1000, frame->height() + planeTop + c.statusBelowPlaneTop - statusTop);
        DeliverPosted();
        // The layout could refuse to shrink so far. The case means something only if the status
        // bar really stands at the height it names.
        ASSERT_EQ(frame->m_wndStatusBar.GetWindowRect().top(), planeTop + c.statusBelowPlaneTop);
        EXPECT_EQ(frame->m_wndPlaneBar.IsVisible() != FALSE, c.plane);
        EXPECT_EQ(frame->m_wndViewBar.IsVisible() != FALSE, c.view);
    }
}

TEST_F(MainFrameTest, AContextBarStandsRightOfTheEditBarAndLeavesWhenTheCommandEnds) {
    // Each context bar of the construct and transform commands comes in beside the edit bar, on the
    // same row, before the CMM bar.
    struct Case {
        // The functions without captures fit plain function pointers. Those that return a bar name
        // their return type, as a lambda would otherwise return by value and not the frame's own
        // bar.
        const char* name;
        void (*show)(CMainFrame&);
        CToolBar& (*bar)(CMainFrame&);
    };
    const Case cases[] = {
        {"construct point", [](CMainFrame& f) { f.ShowConstructPointBar(); },
         [](CMainFrame& f) -> CToolBar& { return f.m_wndConstructPointBar; }},
        {"point source", [](CMainFrame& f) { f.ShowPointSourceBar(); },
         [](CMainFrame& f) -> CToolBar& { return f.m_wndPointSourceBar; }},
        {"plane from entities", [](CMainFrame& f) { f.ShowPlaneFromEntitiesBar(); },
         [](CMainFrame& f) -> CToolBar& { return f.m_wndPlaneFromEntitiesBar; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(*frame);
        DeliverPosted();
        CToolBar& bar = c.bar(*frame);
        ASSERT_TRUE(bar.IsVisible());
        const QRect edit = frame->m_wndEditBar.GetToolBarWidget()->geometry();
        const QRect cmm = frame->m_wndCmmBar.GetToolBarWidget()->geometry();
        const QRect context = bar.GetToolBarWidget()->geometry();
        EXPECT_EQ(frame->toolBarArea(bar.GetToolBarWidget()), Qt::TopToolBarArea);
        // The same top means the same row: a bar that had wrapped to a second row would stand
        // lower.
        EXPECT_EQ(context.top(), edit.top());
        EXPECT_GT(context.left(), edit.left());
        EXPECT_LT(context.left(), cmm.left());
        // Hidden before the next case, so each bar is measured without another context bar beside
        // it.
        frame->HideContextBars();
        DeliverPosted();
        EXPECT_FALSE(bar.IsVisible());
    }
}

TEST_F(MainFrameTest, TheConnectionTimerAsksWithoutAController) {
    // No code starts this timer; if one did, No ends the program.
    m_ui->AnswerMessageBox(IDNO);
    CPostWatcher watcher;
    frame->OnTimer(1);
    EXPECT_EQ(m_ui->MessageTexts(), (std::vector<CString>{"No connection to the CMM.\nContinue?"}));
    EXPECT_EQ(watcher.Posted(WM_QUIT).size(), 1u);
    m_ui->AnswerMessageBox(IDYES);
    frame->OnTimer(1);
    // The count is still 1, from the first call: answering Yes posts no second quit.
    EXPECT_EQ(watcher.Posted(WM_QUIT).size(), 1u);
    DropQuit();
}

TEST_F(MainFrameTest, TheViewFrameAndTheFileDialogOfTheProgram) {
    // The view frame is a bare child whatever style was asked for.
    CGraphicsViewFrame viewFrame;
    CREATESTRUCT cs;
    // An overlapped, maximized style is asked for, and none of it may be left afterwards.
    cs.style = WS_OVERLAPPEDWINDOW | WS_MAXIMIZE;
    EXPECT_TRUE(viewFrame.PreCreateWindow(cs));
    EXPECT_EQ(cs.style, WS_CHILD | WS_VISIBLE);
    // The framework makes view frames from their runtime class, so the class must be able to
    // create an object without arguments.
    EXPECT_NE(RUNTIME_CLASS(CGraphicsViewFrame)->CreateObject(), nullptr);
    // The file dialog carries the help context its caller gives, or none.
    for (UINT context : {50011u, 0u}) {
        CTobrinFileDialog dlg(TRUE, "dat", nullptr, OFN_FILEMUSTEXIST, "Data (*.dat)|*.dat|", frame);
        dlg.m_nHelpContextId = context;
        m_ui->AnswerFileDialogCancel();
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The records of both passes stay in the recorder, so the latest one is the dialog just
        // closed.
        EXPECT_EQ(m_ui->Events(CUiRecorder::FileDialog).back().dwData, context);
    }
}

// Adds nothing to the controller fixture but gives these tests a suite name of their own.
class MainFrameControllerTest : public ControllerTest {};

TEST_F(MainFrameControllerTest, ClosingWithAControllerAsksAboutEveryDocumentThenAsksTheController) {
    // The number under which the controller double records the request to close.
    constexpr int kRequestClose = 0x6003000B;
    struct Case {
        const char* what;
        BOOL saveLocked;
        std::vector<int> answers;
        size_t prompts;
        bool requested;
    };
    // With the lock on, one prompt is left, for the first document. Without it the two are asked
    // in turn, and a Cancel at either ends the questions, so the controller is not called.
    const Case cases[] = {
        {"save locked: only the other document asked", TRUE, {IDNO}, 1, true},
        {"save locked: Cancel at the other document", TRUE, {IDCANCEL}, 1, false},
        {"unlocked: both documents asked", FALSE, {IDNO, IDNO}, 2, true},
        {"unlocked: Cancel at the second", FALSE, {IDNO, IDCANCEL}, 2, false},
        {"unlocked: Cancel at the first", FALSE, {IDCANCEL}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTobrinDoc* second = NewDocument();
        doc->SetModifiedFlag(TRUE);
        second->SetModifiedFlag(TRUE);
        m_app->m_bSaveLocked = c.saveLocked;
        m_ui->Clear();
        for (int a : c.answers)
            m_ui->AnswerMessageBox(a);
        // The controller keeps its calls from one case to the next, so only the difference counts.
        const int before = controller->CountOf(kRequestClose);
        GetMainFrame()->OnClose();
        EXPECT_EQ(m_ui->Events(CUiRecorder::MessageBox).size(), c.prompts);
        EXPECT_EQ(controller->CountOf(kRequestClose) - before, c.requested ? 1 : 0);
        if (c.requested) {
            const auto& call = controller->Calls().back();
            ASSERT_EQ(call.args.size(), 1u);
            EXPECT_TRUE(call.args[0].toBool());
        }
        // The controller closes the program; until then everything stays open.
        EXPECT_NE(AfxGetMainWnd(), nullptr);
        // Even when the request was made, the frame has closed nothing itself.
        EXPECT_EQ(DocumentCount(), 2);
        // The active (second) document's flag goes with the lock; the first keeps its changes.
        EXPECT_EQ(second->IsModified(), !c.saveLocked);
        EXPECT_TRUE(doc->IsModified());
        // The case's own document is closed again, so the next case starts with one document and
        // adds its second.
        m_app->m_bSaveLocked = TRUE;
        second->OnCloseDocument();
        DeliverPosted();
    }
}

} // namespace
