// The main frame: creation of its bars, the status panes, the window patterns and their popup, the
// user-view menu, the two application messages, closing, help and probe compensation.
#include "ui/MainFrame.h"

#include "app/CmmControllerDriver.h"
#include "app/CommandIds.h"
#include "app/CommandMode.h"
#include "app/TobrinApp.h"
#include "app/TobrinDoc.h"
#include "foundation/Palette.h"
#include "foundation/PntCloud.h"
#include "platform/DocTemplate.h"
#include "platform/FrameworkIds.h"
#include "platform/MDIChildWnd.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/WinApp.h"
#include "ui/GraphicsView.h"
#include "ui/ProbeCompDlg.h"

#include <QIcon>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <iterator>

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_MESSAGE(WM_COMMAND_MODE_CHANGED, &CMainFrame::OnCommandModeChanged)
    ON_MESSAGE(WM_DOCUMENT_LOADED, &CMainFrame::OnDocumentLoaded)
    ON_COMMAND(ID_PATTERNS_BUTTON, &CMainFrame::OnPatternsButton)
    ON_COMMAND(ID_VIEW_PATTERNS, &CMainFrame::OnViewPatterns)
    ON_COMMAND(ID_VIEWS_BUTTON, &CMainFrame::OnViewsButton)
    ON_COMMAND_RANGE(CMainFrame::ID_PATTERN_FIRST, CMainFrame::ID_PATTERN_LAST, &CMainFrame::OnPatternCommand)
    ON_COMMAND(ID_HELP_CONTENTS, &CMainFrame::OnHelpContents)
    ON_COMMAND(ID_HELP_SEARCH, &CMainFrame::OnHelpSearch)
    ON_COMMAND(ID_HELP_HOW_TO_USE, &CMainFrame::OnHelpHowToUse)
    ON_COMMAND(ID_HELP, &CMainFrame::OnHelp)
    ON_COMMAND(ID_FILE_CLOSE, &CMainFrame::OnFileClose)
    ON_COMMAND(ID_PROBE_COMPENSATION, &CMainFrame::OnProbeCompensation)
    ON_UPDATE_COMMAND_UI(CMainFrame::ID_INDICATOR_LAYER, &CMainFrame::OnUpdateLayer)
    ON_UPDATE_COMMAND_UI(CMainFrame::ID_INDICATOR_COLOR, &CMainFrame::OnUpdateColor)
    ON_UPDATE_COMMAND_UI(CMainFrame::ID_INDICATOR_UNIT, &CMainFrame::OnUpdateUnit)
    ON_UPDATE_COMMAND_UI(CMainFrame::ID_INDICATOR_TIP, &CMainFrame::OnUpdateTip)
    ON_UPDATE_COMMAND_UI(CMainFrame::ID_INDICATOR_DATE, &CMainFrame::OnUpdateDate)
    ON_UPDATE_COMMAND_UI(CMainFrame::ID_INDICATOR_TIME, &CMainFrame::OnUpdateTime)
END_MESSAGE_MAP()
// clang-format on

namespace {
// "Ready".
constexpr UINT IDS_READY = 61479;
// "No connection to the CMM.\nContinue?"
constexpr UINT IDS_NO_CMM_CONNECTION = 61447;

const UINT kStatusIndicators[] = {
    ID_SEPARATOR,
    CMainFrame::ID_INDICATOR_LAYER,
    CMainFrame::ID_INDICATOR_COLOR,
    CMainFrame::ID_INDICATOR_UNIT,
    CMainFrame::ID_INDICATOR_TIP,
    CMainFrame::ID_INDICATOR_DATE,
    CMainFrame::ID_INDICATOR_TIME,
};

const UINT kEditButtons[] = {32832,        ID_SEPARATOR, 32833,        ID_SEPARATOR, 32834,
                             ID_SEPARATOR, 32835,        ID_SEPARATOR, 32836,        ID_SEPARATOR,
                             32837,        ID_SEPARATOR, 32838};
const UINT kCmmButtons[] = {32915};
const UINT kMeasureButtons[] = {32823, ID_SEPARATOR, 32824, ID_SEPARATOR, 32825, ID_SEPARATOR,
                                32826, ID_SEPARATOR, 32828, ID_SEPARATOR, 32827};
const UINT kPlaneButtons[] = {32922, ID_SEPARATOR, 32923};
const UINT kViewButtons[] = {32846, ID_SEPARATOR, 32847, ID_SEPARATOR, 32809, ID_SEPARATOR,
                             32861, ID_SEPARATOR, 32853, ID_SEPARATOR, 32854, ID_SEPARATOR,
                             32860, ID_SEPARATOR, 32859, ID_SEPARATOR, 32874};
const UINT kConstructPointButtons[] = {32977, 32978, 32979, 32980, 32981, 33010};
const UINT kPointSourceButtons[] = {32984, 32986, 32987, 32988, 32989, 33012};
const UINT kPlaneFromEntitiesButtons[] = {32995, 32996, 32997, 32998, 32999};

// The measure bar wraps after its 4th and 8th items, the view bar after every 4th: both stand as
// vertical bars two buttons wide.
constexpr int kMeasureWraps[] = {3, 7};
constexpr int kViewWraps[] = {3, 7, 11, 15};

// Where the toolbar images are; a button without its file shows its tooltip text.
const char* const kToolbarImages = ":/res/toolbar/%1.svg";
const char* const kPatternImages = ":/res/pattern/%1.svg";
constexpr int kButtonSize = 32;

// The standard views of the graphics view.
enum : int { TOP = 0, BOTTOM = 1, FRONT = 2, BACK = 3, LEFT = 4, RIGHT = 5, ISOMETRIC = 6 };

// A slot of a pattern: its standard view, its column and row (0 or 1), and whether it takes the
// whole width or height.
struct PatternSlot {
    int view;
    int column, row;
    bool fullWidth, fullHeight;
};
struct PatternDef {
    UINT bitmap;
    int count;
    PatternSlot places[4];
};
// Patterns 1..8.
const PatternDef kPatterns[8] = {
    {20010, 1, {{TOP, 0, 0, true, true}}},
    {20011, 2, {{FRONT, 0, 0, false, true}, {RIGHT, 1, 0, false, true}}},
    {20012, 2, {{TOP, 0, 0, true, false}, {FRONT, 0, 1, true, false}}},
    {20017, 3, {{TOP, 0, 0, true, false}, {LEFT, 0, 1, false, false}, {RIGHT, 1, 1, false, false}}},
    {20016, 3, {{LEFT, 0, 0, false, false}, {RIGHT, 1, 0, false, false}, {BOTTOM, 0, 1, true, false}}},
    {20015, 3, {{LEFT, 0, 0, false, true}, {TOP, 1, 0, false, false}, {FRONT, 1, 1, false, false}}},
    {20014, 3, {{TOP, 0, 0, false, false}, {FRONT, 0, 1, false, false}, {RIGHT, 1, 0, false, true}}},
    {20013,
     4,
     {{TOP, 0, 0, false, false},
      {ISOMETRIC, 1, 0, false, false},
      {FRONT, 0, 1, false, false},
      {RIGHT, 1, 1, false, false}}},
};

// Sound limits of a stored view state: a larger scale or offset cannot come from a working view.
constexpr double kMaxStoredScale = 10000.0;
constexpr int kMaxStoredOffset = 1000000;

// The popups of the document menu that the Views popup sits in: View is the 6th, Views its 11th item.
constexpr int kViewPopupPos = 5;
constexpr int kViewsItemPos = 10;
// The user-view submenu's place in the Views popup.
constexpr UINT kUserViewPos = 8;
const char* const kUserViewTitle = "&User View";

CMainFrame::Clock& CurrentClock() {
    static CMainFrame::Clock clock;
    return clock;
}

std::time_t Now() {
    const CMainFrame::Clock& clock = CurrentClock();
    return clock ? clock() : std::time(nullptr);
}

bool IsSoundState(const ViewStateRecords& states, int k) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(states.m_rotation[k].Element(r, c)))
                return false;
    const double scale = states.m_dScale[k];
    if (!std::isfinite(scale) || scale <= 0.0 || scale > kMaxStoredScale)
        return false;
    for (int v : states.m_offset[k])
        if (v < -kMaxStoredOffset || v > kMaxStoredOffset)
            return false;
    return true;
}

// Every open document of the application.
std::vector<CDocument*> OpenDocuments() {
    std::vector<CDocument*> docs;
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return docs;
    POSITION tpos = pApp->GetFirstDocTemplatePosition();
    while (tpos) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(tpos);
        POSITION dpos = pTemplate->GetFirstDocPosition();
        while (dpos)
            docs.push_back(pTemplate->GetNextDoc(dpos));
    }
    return docs;
}
} // namespace

CMainFrame* GetMainFrame() {
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

void CMainFrame::SetClock(Clock clock) {
    CurrentClock() = std::move(clock);
}

CString CMainFrame::FormatDatePane(std::time_t t) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return CString();
    CString text;
    text.Format("%s %02d", kMonths[std::clamp(tm.tm_mon, 0, 11)], tm.tm_mday);
    return text;
}

CString CMainFrame::FormatTimePane(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return CString();
    const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    CString text;
    text.Format("%02d:%02d %s", hour, tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
    return text;
}

CMainFrame::CMainFrame() {
    setWindowIcon(QIcon(QStringLiteral(":/res/varlix.svg")));
}

namespace {
// Whether an open document still holds the entity in its master list.
bool HeldByADocument(const CObject* pEntity) {
    CWinApp* pApp = AfxGetApp();
    POSITION templates = pApp ? pApp->GetFirstDocTemplatePosition() : nullptr;
    while (templates) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(templates);
        POSITION docs = pTemplate ? pTemplate->GetFirstDocPosition() : nullptr;
        while (docs)
            if (auto* pDoc = dynamic_cast<CTobrinDoc*>(pTemplate->GetNextDoc(docs));
                pDoc && pDoc->Contains(pEntity))
                return true;
    }
    return false;
}
} // namespace

CMainFrame::~CMainFrame() {
    // The cloud of an unfinished sketch.  A document that still holds it deletes it with its
    // contents, so here it is only forgotten: deleting it as well would delete it twice.
    if (SketchCloud && !HeldByADocument(SketchCloud))
        delete SketchCloud;
    SketchCloud = nullptr;
}

BOOL CMainFrame::CreateToolBar(CToolBar& bar, UINT nIDResource, const UINT* ids, int count, DWORD dwStyle) {
    if (!bar.Create(this, dwStyle | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED, nIDResource))
        return FALSE;
    if (!bar.SetButtons(ids, count))
        return FALSE;
    bar.SetButtonImages(QString::fromLatin1(kToolbarImages), kButtonSize);
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kStatusIndicators, static_cast<int>(std::size(kStatusIndicators))))
        return -1;
    SetStatusPrompt(AFX_IDS_IDLEMESSAGE);
    EnableDocking(CBRS_ALIGN_ANY);
    // The frame may become lower than its left bars stand: OnSize then hides the plane and view bars
    // instead of the layout refusing the size.
    setMinimumSize(QSize(1, 1));
    const DWORD visible = WS_CHILD | WS_VISIBLE;
    if (!CreateToolBar(m_wndEditBar, kEditBarId, kEditButtons, static_cast<int>(std::size(kEditButtons)),
                       visible) ||
        !CreateToolBar(m_wndCmmBar, kCmmBarId, kCmmButtons, static_cast<int>(std::size(kCmmButtons)),
                       visible) ||
        !CreateToolBar(m_wndMeasureBar, kMeasureBarId, kMeasureButtons,
                       static_cast<int>(std::size(kMeasureButtons)), visible) ||
        !CreateToolBar(m_wndPlaneBar, kPlaneBarId, kPlaneButtons, static_cast<int>(std::size(kPlaneButtons)),
                       visible) ||
        !CreateToolBar(m_wndViewBar, kViewBarId, kViewButtons, static_cast<int>(std::size(kViewButtons)),
                       visible))
        return -1;
    for (int i : kMeasureWraps)
        m_wndMeasureBar.SetButtonStyle(i, TBBS_WRAPPED);
    for (int i : kViewWraps)
        m_wndViewBar.SetButtonStyle(i, TBBS_WRAPPED);
    if (!m_wndRotBarBottom.Create(this, CRotationBar::kBottomTemplateId, CBRS_BOTTOM, WM_ROTBAR_BOTTOM) ||
        !m_wndRotBarRight.Create(this, CRotationBar::kRightTemplateId, CBRS_RIGHT, WM_ROTBAR_RIGHT) ||
        !m_wndRotBarLeft.Create(this, CRotationBar::kLeftTemplateId, CBRS_LEFT, WM_ROTBAR_LEFT))
        return -1;
    // The context bars: created hidden and placed when a command shows them.
    if (!CreateToolBar(m_wndConstructPointBar, kConstructPointBarId, kConstructPointButtons,
                       static_cast<int>(std::size(kConstructPointButtons)), WS_CHILD) ||
        !CreateToolBar(m_wndPointSourceBar, kPointSourceBarId, kPointSourceButtons,
                       static_cast<int>(std::size(kPointSourceButtons)), WS_CHILD) ||
        !CreateToolBar(m_wndPlaneFromEntitiesBar, kPlaneFromEntitiesBarId, kPlaneFromEntitiesButtons,
                       static_cast<int>(std::size(kPlaneFromEntitiesButtons)), WS_CHILD))
        return -1;
    // First places: the edit and CMM bars along the top, the measure, plane and view bars down the
    // left side in this order.
    DockControlBar(&m_wndEditBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&m_wndCmmBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&m_wndMeasureBar, AFX_IDW_DOCKBAR_LEFT);
    DockControlBar(&m_wndPlaneBar, AFX_IDW_DOCKBAR_LEFT);
    DockControlBar(&m_wndViewBar, AFX_IDW_DOCKBAR_LEFT);
    // The edit bar's buttons begin 95 pixels in and the CMM bar's stand at the frame's right edge; a
    // context bar keeps 10 pixels from the edit bar, the view bar 10 pixels below the plane bar.
    m_wndEditBar.SetLeadingSpace(kEditBarIndent);
    m_wndCmmBar.SetLeadingSpace(CToolBar::kFillRow);
    for (CToolBar* pBar : {&m_wndConstructPointBar, &m_wndPointSourceBar, &m_wndPlaneFromEntitiesBar})
        pBar->SetLeadingSpace(kBarGap);
    m_wndViewBar.SetLeadingSpace(kBarGap);
    return 0;
}

void CMainFrame::resizeEvent(QResizeEvent* e) {
    CMDIFrameWnd::resizeEvent(e);
    OnSize(0, e->size().width(), e->size().height());
}

void CMainFrame::OnSize(UINT, int, int) {
    if (!m_bDocumentCreated || m_bPrintPreview)
        return;
    // The docking keeps the bars on their sides; what is left to decide is whether the plane and
    // view bars still fit above the status bar.
    RecalcLayout();
    // Heights as the bars ask for them: the last bar of a side is stretched to its end.
    auto barHeight = [](CToolBar& bar) {
        QToolBar* tb = bar.GetToolBarWidget();
        return tb ? tb->sizeHint().height() : 0;
    };
    const int measureTop = m_wndMeasureBar.GetWindowRect().top();
    const int statusTop = m_wndStatusBar.GetWindowRect().top();
    const int planeTop = measureTop + barHeight(m_wndMeasureBar) - 2;
    const bool planeFits = planeTop < statusTop - 10;
    ShowControlBar(&m_wndPlaneBar, planeFits);
    const bool viewFits = planeFits && planeTop + barHeight(m_wndPlaneBar) + 10 < statusTop - 10;
    ShowControlBar(&m_wndViewBar, viewFits);
    ArrangeViews();
}

void CMainFrame::SetStatusText(const char* lpszText) {
    m_wndStatusBar.SetPaneText(0, lpszText);
}

void CMainFrame::SetStatusPrompt(UINT nIDString) {
    SetStatusText(AfxLoadString(nIDString));
}

CString CMainFrame::GetStatusText() const {
    return m_wndStatusBar.GetPaneText(0);
}

void CMainFrame::ShowContextBar(CToolBar& bar) {
    RecalcLayout();
    // Right of the edit bar: the top row is laid out in order, so the bar goes in before the CMM bar
    // that follows the edit bar there.
    QToolBar* pBar = bar.GetToolBarWidget();
    QToolBar* pCmmBar = m_wndCmmBar.GetToolBarWidget();
    if (pBar && pCmmBar && pBar != pCmmBar && toolBarArea(pCmmBar) == Qt::TopToolBarArea)
        insertToolBar(pCmmBar, pBar);
    else
        DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    ShowControlBar(&bar, TRUE, FALSE);
}

void CMainFrame::ShowConstructPointBar() {
    ShowContextBar(m_wndConstructPointBar);
}

void CMainFrame::ShowPointSourceBar() {
    ShowContextBar(m_wndPointSourceBar);
}

void CMainFrame::ShowPlaneFromEntitiesBar() {
    ShowContextBar(m_wndPlaneFromEntitiesBar);
}

void CMainFrame::HideContextBars() {
    ShowControlBar(&m_wndConstructPointBar, FALSE, FALSE);
    ShowControlBar(&m_wndPointSourceBar, FALSE, FALSE);
    ShowControlBar(&m_wndPlaneFromEntitiesBar, FALSE, FALSE);
}

void CMainFrame::ArrangeViews() {
    CTobrinDoc* pDoc = GetActiveDoc();
    if (!pDoc)
        return;
    const std::vector<CGraphicsView*> views = pDoc->GraphicsViews();
    if (views.empty() || m_nWindowPattern < 1 || m_nWindowPattern > 8)
        return;
    RecalcLayout();
    const QRect left = m_wndRotBarLeft.GetWindowRect();
    const QRect right = m_wndRotBarRight.GetWindowRect();
    // Window rectangles as the framework gives them: right and bottom one past the last pixel.
    const int w = right.left() - (left.left() + left.width()) - 4;
    const int h = (right.top() + right.height()) - left.top() - 4;
    const int w2 = w / 2, h2 = h / 2;
    const PatternDef& def = kPatterns[m_nWindowPattern - 1];
    const size_t n = std::min(views.size(), static_cast<size_t>(def.count));
    for (size_t k = 0; k < n; ++k) {
        CFrameWnd* pFrame = views[k]->GetParentFrame();
        auto* pChild = dynamic_cast<CMDIChildWnd*>(pFrame);
        if (!pChild)
            continue;
        const PatternSlot& slot = def.places[k];
        const int x = slot.column == 0 ? 0 : w2;
        const int y = slot.row == 0 ? 0 : h2;
        if (pChild->isMaximized() || pChild->isMinimized())
            pChild->showNormal();
        pChild->MoveWindow(x, y, slot.fullWidth ? w : w2, slot.fullHeight ? h : h2);
        pChild->raise();
        pChild->ShowWindow(SW_SHOW);
    }
}

void CMainFrame::ApplyPattern(int nPattern) {
    CTobrinDoc* pDoc = GetActiveDoc();
    if (!pDoc || nPattern < 1 || nPattern > 8)
        return;
    m_nWindowPattern = nPattern;
    const PatternDef& def = kPatterns[nPattern - 1];
    // Surplus frames of this document go, the active one first; a frame of another document never.
    std::vector<CGraphicsView*> views = pDoc->GraphicsViews();
    if (static_cast<int>(views.size()) > def.count) {
        CMDIChildWnd* pActive = MDIGetActive();
        if (pActive && pActive->GetActiveDocument() == pDoc) {
            pActive->DestroyWindow();
            views = pDoc->GraphicsViews();
        }
        while (static_cast<int>(views.size()) > def.count) {
            if (CFrameWnd* pFrame = views.back()->GetParentFrame())
                pFrame->DestroyWindow();
            else
                break;
            views = pDoc->GraphicsViews();
        }
        // The document stays the active one.
        if (!views.empty())
            if (CFrameWnd* pFrame = views.front()->GetParentFrame())
                MDIActivate(pFrame);
    }
    CDocTemplate* pTemplate = pDoc->GetDocTemplate();
    while (pTemplate && static_cast<int>(views.size()) < def.count) {
        CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
        if (!pFrame)
            break;
        pTemplate->InitialUpdateFrame(pFrame, pDoc);
        views = pDoc->GraphicsViews();
    }
    for (size_t k = 0; k < views.size() && k < static_cast<size_t>(def.count); ++k) {
        views[k]->m_nStandardView = def.places[k].view;
        views[k]->m_nSlot = static_cast<int>(k) + 1;
    }
    ArrangeViews();
    for (CGraphicsView* pView : views)
        pView->OnInitialUpdate();
}

void CMainFrame::OnPatternCommand(UINT nID) {
    ApplyPattern(static_cast<int>(nID - ID_PATTERN_FIRST) + 1);
}

void CMainFrame::TrackPatternPopup(UINT nFlags, int x, int y) {
    CMenu popup;
    popup.CreatePopupMenu();
    for (int p = 0; p < 8; ++p) {
        CString text;
        text.Format("Pattern %d", p + 1);
        const QString path = QString::fromLatin1(kPatternImages).arg(kPatterns[p].bitmap);
        popup.AppendImageItem(ID_PATTERN_FIRST + static_cast<UINT>(p), path.toUtf8().constData(), text);
    }
    popup.TrackPopupMenu(nFlags, x, y, this);
    // The popup and its images go here.
}

void CMainFrame::OnPatternsButton() {
    const QRect bar = m_wndViewBar.GetWindowRect();
    TrackPatternPopup(TPM_LEFTALIGN, bar.left() + bar.width() + 18, bar.top() + 100);
}

void CMainFrame::OnViewPatterns() {
    const QRect frame = GetWindowRect();
    TrackPatternPopup(TPM_CENTERALIGN, frame.center().x(), frame.center().y() - 90);
}

CMenu* CMainFrame::GetViewsPopup() const {
    CMenu* pMenu = GetMenu();
    CMenu* pView = pMenu ? pMenu->GetSubMenu(kViewPopupPos) : nullptr;
    return pView ? pView->GetSubMenu(kViewsItemPos) : nullptr;
}

void CMainFrame::OnViewsButton() {
    CMenu* pViews = GetViewsPopup();
    if (!pViews)
        return;
    BuildUserViewMenu(pViews);
    const QRect bar = m_wndViewBar.GetWindowRect();
    pViews->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, bar.left() + bar.width() + 18, bar.top() + 140,
                           this);
}

void CMainFrame::BuildUserViewMenu(CMenu* pViewsPopup) {
    CTobrinDoc* pDoc = GetActiveDoc();
    if (!pViewsPopup || !pDoc)
        return;
    // The old submenu goes, and so does the resource's placeholder that stands in its place.
    CString text;
    pViewsPopup->GetMenuString(kUserViewPos, text, MF_BYPOSITION);
    if (text == kUserViewTitle ||
        pViewsPopup->GetMenuItemID(static_cast<int>(kUserViewPos)) == ID_USER_VIEW_EMPTY)
        pViewsPopup->DeleteMenu(kUserViewPos, MF_BYPOSITION);
    const int count = std::clamp(pDoc->m_nUserViewCount, 0, CTobrinDoc::kMaxUserViews);
    if (count == 0)
        return;
    CMenu sub;
    sub.CreatePopupMenu();
    for (int i = 0; i < count; ++i)
        sub.AppendMenu(MF_STRING, ID_USER_VIEW_FIRST + static_cast<UINT>(i), pDoc->m_userViews[i].m_strLabel);
    QMenu* pSub = sub.Detach();
    if (!pViewsPopup->InsertMenu(kUserViewPos, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(pSub),
                                 kUserViewTitle))
        delete pSub;
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    CMenu* pViews = GetViewsPopup();
    if (pPopupMenu && pViews && pPopupMenu->GetSafeMenu() == pViews->GetSafeMenu())
        BuildUserViewMenu(pViews);
}

LRESULT CMainFrame::OnCommandModeChanged(WPARAM wParam, LPARAM lParam) {
    CTobrinDoc* pDoc = GetActiveDoc();
    if (!pDoc)
        return 0;
    const int left = static_cast<int>(wParam);
    const int entered = static_cast<int>(lParam);
    // The state of the mode left.
    switch (left) {
    case MODE_MEASURE:
    case MODE_SCAN:
        if (left == MODE_MEASURE)
            pDoc->m_nMeasureKind = MEASURE_NONE;
        else
            pDoc->m_nPatternKind = PATTERN_NONE;
        if (pDoc->m_pMeasureCloud) {
            pDoc->DeleteEntity(pDoc->m_pMeasureCloud);
            pDoc->m_pMeasureCloud = nullptr;
        }
        break;
    case MODE_EDIT:
        pDoc->m_nEditOp = EDIT_NONE;
        pDoc->ClearSelection();
        break;
    case MODE_CONSTRUCT:
        pDoc->m_nConstructKind = CONSTRUCT_NONE;
        pDoc->m_nConstructPointKind = CPOINT_NONE;
        pDoc->m_nPlaneFromEntities = PLANE_NONE;
        delete pDoc->m_pConstructPoints;
        pDoc->m_pConstructPoints = nullptr;
        HideContextBars();
        break;
    case MODE_TRANSFORM:
        pDoc->DeleteTransformHelper();
        pDoc->m_nTransformKind = TRANSFORM_NONE;
        pDoc->m_nPlaneFromEntities = PLANE_NONE;
        ShowControlBar(&m_wndPlaneFromEntitiesBar, FALSE, FALSE);
        break;
    default:
        break;
    }
    // The mode entered starts clean.
    if (entered == MODE_CONSTRUCT) {
        delete pDoc->m_pConstructPoints;
        pDoc->m_pConstructPoints = new CPntCloud;
    }
    if (entered != MODE_IDLE) {
        pDoc->ClearPreviewObjects();
        pDoc->ClearSelection();
        pDoc->ClearSelection2();
        pDoc->ClearMarkers();
    }
    if (left != MODE_IDLE) {
        pDoc->ClearSelection();
        pDoc->ClearSelection2();
        pDoc->ClearMarkers();
        SetStatusPrompt(IDS_READY);
    }
    pDoc->RedrawAllViews();
    return 0;
}

LRESULT CMainFrame::OnDocumentLoaded(WPARAM, LPARAM) {
    CTobrinDoc* pDoc = GetActiveDoc();
    if (!pDoc)
        return 0;
    if (m_nWindowPattern >= 1 && m_nWindowPattern <= 8)
        OnPatternCommand(ID_PATTERN_FIRST + static_cast<UINT>(m_nWindowPattern - 1));
    ApplyStoredViewStates(pDoc);
    pDoc->RedrawAllViews();
    return 0;
}

void CMainFrame::ApplyStoredViewStates(CTobrinDoc* pDoc) {
    const std::vector<CGraphicsView*> views = pDoc->GraphicsViews();
    const ViewStateRecords& states = pDoc->m_viewStates;
    for (size_t k = 0; k < views.size() && k < static_cast<size_t>(CTobrinDoc::kViewSlots); ++k) {
        const int i = static_cast<int>(k);
        // A damaged state (a foreign or broken file) would leave the view unusable: the view keeps
        // the state its initial update fitted.  The symbol size stays the view's own.
        if (!IsSoundState(states, i))
            continue;
        views[k]->SetViewState(states.m_rotation[i], states.m_offset[i][0], states.m_offset[i][1],
                               states.m_dScale[i]);
    }
}

void CMainFrame::OnClose() {
    CTobrinApp* pApp = GetTobrinApp();
    // While saving is locked the active document's changes are dropped without a prompt; the other
    // documents keep theirs and get the framework's save prompt, so no other work is lost unasked.
    if (pApp && pApp->m_bSaveLocked)
        if (CTobrinDoc* pActive = GetActiveDoc())
            pActive->SetModifiedFlag(FALSE);
    if (!theController.IsAttached()) {
        CMDIFrameWnd::OnClose();
        return;
    }
    // The controller closes the program: every modified document is asked about first, and a Cancel
    // or a failed save keeps everything open.
    for (CDocument* pDoc : OpenDocuments())
        if (pDoc->IsModified() && !pDoc->SaveModified())
            return;
    theController.RequestClose();
}

void CMainFrame::OnTimer(UINT_PTR) {
    if (theController.IsAttached()) {
        m_nTimerId = 0;
        return;
    }
    if (AfxMessageBox(IDS_NO_CMM_CONNECTION, MB_YESNO) == IDNO)
        AfxPostQuitMessage(0);
}

void CMainFrame::OnHelpContents() {
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(0, HELP_CONTENTS);
}

void CMainFrame::OnHelpSearch() {
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(0, HELP_FINDER);
}

void CMainFrame::OnHelpHowToUse() {
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(0, HELP_HELPONHELP);
}

void CMainFrame::OnHelp() {
    CWnd* pWnd = CWnd::GetActiveWindow();
    DWORD context = pWnd ? pWnd->GetWindowContextHelpId() : 0;
    if (context == 0)
        context = kDefaultHelpContext;
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(context, HELP_CONTEXT);
}

void CMainFrame::OnFileClose() {
    if (CTobrinApp* pApp = GetTobrinApp())
        pApp->CloseActiveDocument();
}

void CMainFrame::OnProbeCompensation() {
    CProbeCompDlg dlg(this);
    dlg.DoModal();
}

void CMainFrame::OnUpdateLayer(CCmdUI* pCmdUI) {
    CTobrinDoc* pDoc = GetActiveDoc();
    if (!m_bDocumentCreated || !pDoc)
        return;
    CString text;
    text.Format("%d", pDoc->m_nCurrentLayer);
    pCmdUI->SetText(text);
}

void CMainFrame::OnUpdateColor(CCmdUI* pCmdUI) {
    CTobrinDoc* pDoc = GetActiveDoc();
    if (!m_bDocumentCreated || !pDoc)
        return;
    pCmdUI->SetText(PaletteColorName(pDoc->m_nCurrentColour));
}

void CMainFrame::OnUpdateUnit(CCmdUI* pCmdUI) {
    CTobrinDoc* pDoc = GetActiveDoc();
    if (!m_bDocumentCreated || !pDoc)
        return;
    pCmdUI->SetText(pDoc->m_bMetric ? "MM" : "INCH");
}

void CMainFrame::OnUpdateTip(CCmdUI* pCmdUI) {
    CTobrinApp* pApp = GetTobrinApp();
    pCmdUI->SetText(CString("TIP:") + (pApp ? pApp->m_strTipName : CString()));
}

void CMainFrame::OnUpdateDate(CCmdUI* pCmdUI) {
    pCmdUI->SetText(FormatDatePane(Now()));
}

void CMainFrame::OnUpdateTime(CCmdUI* pCmdUI) {
    pCmdUI->SetText(FormatTimePane(Now()));
}
