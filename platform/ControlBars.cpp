// Tool bars and the status bar of the main frame over QToolBar and QStatusBar.
#include "platform/ControlBars.h"

#include "platform/FrameworkIds.h"
#include "platform/MDIFrameWnd.h"
#include "platform/Menu.h"
#include "platform/StringTable.h"

#include <algorithm>

#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

// Bars wrap Qt widgets that live in a main frame and register themselves with that frame, so that
// it can lay them out and update them. Toolbar buttons show the frame's shared command actions, so
// a change of icon or check state reaches every place that shows the action. A toolbar keeps its
// item IDs and styles as data and fills the widget again from them after each change. The status
// bar keeps the text and enabled state of its panes and sends each pane with a command ID through
// the command route. A Create call must succeed before buttons or panes can be set.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {
QString Utf8(const char* s) {
    return QString::fromUtf8(s ? s : "");
}

// The state of a status pane during its update handler.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusCmdUI(CStatusBar* pBar, int nIndex) : m_pBar(pBar), m_nPane(nIndex) {}
    void Enable(BOOL bOn) override {
        // The base call records that a handler has set the state, which DoUpdate checks.
        CCmdUI::Enable(bOn);
        m_pBar->EnablePane(m_nPane, bOn);
    }
    void SetText(const char* lpszText) override { m_pBar->SetPaneText(m_nPane, lpszText); }

private:
    CStatusBar* m_pBar;
    int m_nPane;
};
} // namespace

// The frame is told first, while the bar is still whole. m_dockSiteAlive is tested too because
// m_pDockSite is a plain pointer that does not show whether the frame still exists.
CControlBar::~CControlBar() {
    if (m_pDockSite && m_dockSiteAlive)
        m_pDockSite->RemoveControlBar(this);
    // The status bar belongs to the frame; a bar's own toolbar goes with the bar.
    if (QToolBar* tb = GetToolBarWidget())
        delete tb;
}

QToolBar* CControlBar::GetToolBarWidget() const {
    return qobject_cast<QToolBar*>(m_pWidget.data());
}

// Builds the QToolBar and ties the bar to the frame. The alignment bits are tested in the order
// top, bottom, left, right, and the first one set wins. With none set it returns null before
// anything is created or changed.
QToolBar* CControlBar::MakeToolBar(CMDIFrameWnd* pFrame, DWORD dwStyle, UINT nID) {
    Qt::ToolBarArea area;
    if (dwStyle & CBRS_ALIGN_TOP)
        area = Qt::TopToolBarArea;
    else if (dwStyle & CBRS_ALIGN_BOTTOM)
        area = Qt::BottomToolBarArea;
    else if (dwStyle & CBRS_ALIGN_LEFT)
        area = Qt::LeftToolBarArea;
    else if (dwStyle & CBRS_ALIGN_RIGHT)
        area = Qt::RightToolBarArea;
    else
        return nullptr;
    auto* tb = new QToolBar(pFrame);
    tb->setObjectName(QStringLiteral("bar%1").arg(nID));
    tb->setMovable(false);
    pFrame->addToolBar(area, tb);
    tb->setVisible((dwStyle & WS_VISIBLE) != 0);
    m_pDockSite = pFrame;
    m_dockSiteAlive = pFrame;
    m_dwStyle = dwStyle;
    m_nID = nID;
    m_pWidget = tb;
    // Registration comes last, when the widget, style and ID are already in place for the frame to
    // read.
    pFrame->AddControlBar(this);
    return tb;
}

BOOL CControlBar::CreateBar(CMDIFrameWnd* pFrame, QWidget* pContent, DWORD dwStyle, UINT nID) {
    if (!pFrame || GetSafeWidget())
        return FALSE;
    QToolBar* tb = MakeToolBar(pFrame, dwStyle, nID);
    if (!tb)
        return FALSE;
    // The toolbar takes ownership of the content, which is then deleted along with the bar. When
    // an earlier check fails, the content is left untouched.
    if (pContent)
        tb->addWidget(pContent);
    return TRUE;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// The stretched direction gets 32767 and the other keeps the size hint: a hint of 200 by 30 gives
// 32767 by 30 when stretched horizontally. Without a widget the hint is an invalid QSize.
QSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    QWidget* w = GetSafeWidget();
    QSize size = w ? w->sizeHint() : QSize();
    if (bStretch)
        return bHorz ? QSize(32767, size.height()) : QSize(size.width(), 32767);
    return size;
}

BOOL CToolBar::Create(CMDIFrameWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!pParentWnd || GetSafeWidget())
        return FALSE;
    return MakeToolBar(pParentWnd, dwStyle, nID) != nullptr;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    QToolBar* tb = GetToolBarWidget();
    if (!tb || !m_pDockSite || nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    // m_styles runs parallel to m_ids, one entry per item including separators. A new set of
    // buttons therefore starts without row breaks. A count of 0 empties the bar, and the array may
    // then be null.
    m_ids.assign(lpIDArray, lpIDArray + nIDCount);
    m_styles.assign(m_ids.size(), 0);
    Rebuild();
    return TRUE;
}

// Fills the widget from m_ids, m_styles and the leading space. It does nothing until the bar has
// been created, so the setters may store their values earlier and have them take effect later.
void CToolBar::Rebuild() {
    QToolBar* tb = GetToolBarWidget();
    if (!tb || !m_pDockSite)
        return;
    tb->clear();
    tb->setIconSize(QSize(m_nImageSize, m_nImageSize));
    if (m_nLeadingSpace != 0) {
        auto* space = new QWidget(tb);
        const bool across = tb->orientation() == Qt::Horizontal;
        // kFillRow makes the spacer take the free room along the bar and so pushes the buttons to
        // its far end; other values are a fixed size in pixels.
        if (m_nLeadingSpace == kFillRow)
            space->setSizePolicy(across ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                                 across ? QSizePolicy::Preferred : QSizePolicy::Expanding);
        else if (across)
            space->setFixedWidth(m_nLeadingSpace);
        else
            space->setFixedHeight(m_nLeadingSpace);
        tb->addWidget(space);
    }
    const std::vector<std::vector<UINT>> rows = GetRows();
    // A single row uses the toolbar's own items and keeps its separators. GetRows leaves
    // separators out, so they do not appear once the bar is wrapped.
    if (rows.size() <= 1) {
        for (UINT nID : m_ids) {
            if (nID == ID_SEPARATOR)
                tb->addSeparator();
            else
                tb->addAction(m_pDockSite->GetCommandAction(nID));
        }
        return;
    }
    // Wrapped rows: a grid of buttons on the shared actions, one row per line of the bar.
    auto* grid = new QWidget(tb);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            auto* button = new QToolButton(grid);
            // The default action makes the button follow the shared action's icon, text, enabled
            // and checked state, as a plain toolbar item would.
            button->setDefaultAction(m_pDockSite->GetCommandAction(rows[r][c]));
            button->setIconSize(QSize(m_nImageSize, m_nImageSize));
            button->setAutoRaise(true);
            layout->addWidget(button, static_cast<int>(r), static_cast<int>(c));
        }
    tb->addWidget(grid);
}

void CToolBar::SetLeadingSpace(int nPixels) {
    // A negative width other than kFillRow becomes 0, which means no spacer.
    m_nLeadingSpace = nPixels == kFillRow ? kFillRow : std::max(0, nPixels);
    Rebuild();
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    // Only the wrap bit is kept; other style bits passed in are dropped. The index counts
    // separators as well.
    m_styles[static_cast<size_t>(nIndex)] = nStyle & TBBS_WRAPPED;
    Rebuild();
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_styles[static_cast<size_t>(nIndex)] : 0;
}

// Splits the IDs after each item marked as wrapped. For A, B (wrapped), separator, C the rows are
// {A, B} and {C}. There is at least one row, even if it is empty.
std::vector<std::vector<UINT>> CToolBar::GetRows() const {
    std::vector<std::vector<UINT>> rows(1);
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] != ID_SEPARATOR)
            rows.back().push_back(m_ids[i]);
        // A wrap on a separator also ends the row, though the separator itself is not listed. A
        // wrap on the last item is ignored, as it would add an empty row.
        if ((m_styles[i] & TBBS_WRAPPED) && i + 1 < m_ids.size())
            rows.emplace_back();
    }
    return rows;
}

// Call this after SetButtons: icons are loaded only for the IDs on the bar at that moment, and
// SetButtons loads none itself. A size of 0 or less becomes 32.
void CToolBar::SetButtonImages(const QString& pathPattern, int nSize) {
    m_imagePattern = pathPattern;
    m_nImageSize = nSize > 0 ? nSize : 32;
    if (!m_pDockSite)
        return;
    for (UINT nID : m_ids) {
        if (nID == ID_SEPARATOR)
            continue;
        QAction* a = m_pDockSite->GetCommandAction(nID);
        // The ID takes the place of the pattern's %1, so "img/%1.png" with ID 32839 gives
        // "img/32839.png".
        const QString path = m_imagePattern.arg(nID);
        // A missing file leaves the action without an icon: the button shows its text.
        a->setIcon(QFile::exists(path) ? QIcon(path) : QIcon());
        // The action may also be shown in a menu, where the toolbar's image is not wanted.
        a->setIconVisibleInMenu(false);
        // A toolbar button shows the icon text where it has no image: the tooltip, not the menu's text.
        a->setIconText(a->toolTip());
    }
    Rebuild();
}

BOOL CToolBar::HasButtonImage(UINT nID) const {
    if (!m_pDockSite || CommandToIndex(nID) < 0 || nID == ID_SEPARATOR)
        return FALSE;
    return !m_pDockSite->GetCommandAction(nID)->icon().isNull();
}

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_ids[static_cast<size_t>(nIndex)] : 0;
}

int CToolBar::CommandToIndex(UINT nID) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_ids[static_cast<size_t>(i)] == nID)
            return i;
    return -1;
}

void CToolBar::CheckButton(UINT nID, BOOL bCheck) {
    if (!m_pDockSite || CommandToIndex(nID) < 0)
        return;
    // The check mark goes to the shared action rather than to one button, so it shows wherever the
    // action is used.
    CActionCmdUI state(m_pDockSite->GetCommandAction(nID));
    state.SetCheck(bCheck ? 1 : 0);
}

BOOL CStatusBar::Create(CMDIFrameWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!pParentWnd || GetSafeWidget())
        return FALSE;
    // QMainWindow creates its status bar on the first request and owns it, so the bar only borrows
    // it.
    QStatusBar* sb = pParentWnd->statusBar();
    sb->setVisible((dwStyle & WS_VISIBLE) != 0);
    m_pDockSite = pParentWnd;
    m_dockSiteAlive = pParentWnd;
    m_dwStyle = dwStyle;
    m_nID = nID;
    m_pWidget = sb;
    pParentWnd->AddControlBar(this);
    return TRUE;
}

// Replaces all panes. The old labels are deleted here, since removeWidget only takes them out of
// the layout.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    auto* sb = qobject_cast<QStatusBar*>(GetSafeWidget());
    if (!sb || nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    for (Pane& p : m_panes) {
        sb->removeWidget(p.pLabel);
        delete p.pLabel;
    }
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        UINT nID = lpIDArray[i];
        auto* label = new QLabel(sb);
        Pane pane{nID, label, CString(), true};
        if (nID == ID_SEPARATOR) {
            // Only a separator in first place shows the idle message; later ones start empty.
            // Separator panes share the stretch space on the left, while panes with a command ID
            // are permanent widgets on the right.
            pane.text = i == 0 ? AfxLoadString(AFX_IDS_IDLEMESSAGE) : CString();
            sb->addWidget(label, 1);
        } else {
            // The pane is as wide as its placeholder text, which it shows until its handler runs.
            pane.text = AfxLoadString(nID);
            // A placeholder 30 pixels wide gives a minimum of 38.
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(Utf8(pane.text)) + 8);
            label->setAlignment(Qt::AlignCenter);
            sb->addPermanentWidget(label);
        }
        m_panes.push_back(pane);
        ShowPane(m_panes.back());
    }
    return TRUE;
}

void CStatusBar::ShowPane(const Pane& pane) {
    // A disabled pane shows nothing but keeps its text, which returns when it is enabled again.
    // Text set in the meantime is stored the same way.
    pane.pLabel->setText(pane.enabled ? Utf8(pane.text) : QString());
}

BOOL CStatusBar::SetPaneText(int nIndex, const char* lpszNewText, BOOL) {
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.text = lpszNewText;
    ShowPane(pane);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

// Reads the label itself, so a disabled pane gives an empty string here while GetPaneText still
// returns its stored text.
CString CStatusBar::GetPaneDisplayText(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return CString();
    return CString(m_panes[static_cast<size_t>(nIndex)].pLabel->text().toUtf8().toStdString());
}

void CStatusBar::EnablePane(int nIndex, BOOL bEnable) {
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.enabled = bEnable != FALSE;
    ShowPane(pane);
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

int CStatusBar::CommandToIndex(UINT nID) const {
    // The first match wins, so for ID_SEPARATOR only the first separator pane can be found.
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<size_t>(i)].nID == nID)
            return i;
    return -1;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    for (int i = 0; i < GetCount(); ++i) {
        UINT nID = m_panes[static_cast<size_t>(i)].nID;
        if (nID == ID_SEPARATOR)
            continue;
        CStatusCmdUI state(this, i);
        state.m_nID = nID;
        // FALSE keeps DoUpdate from disabling a pane without an update handler. Such a pane goes
        // on showing its current text.
        state.DoUpdate(pTarget, FALSE);
    }
}

CDialogBar::~CDialogBar() {
    // The content lives in the frame's client area; it goes with the bar.
    if (m_pDockSite && m_dockSiteAlive)
        m_pDockSite->RemoveControlBar(this);
    // Cleared so that the base destructor, which runs next, does not remove the bar from the frame
    // a second time.
    m_pDockSite = nullptr;
    if (QWidget* w = GetSafeWidget())
        delete w;
}

BOOL CDialogBar::Create(CMDIFrameWnd* pParentWnd, QWidget* pContent, DWORD dwStyle, UINT nID) {
    if (!pParentWnd || !pContent || GetSafeWidget())
        return FALSE;
    // The frame may refuse the content. Nothing has been stored by then, so the bar stays
    // uncreated and does not delete the content later.
    if (!pParentWnd->AttachClientSideBar(pContent, dwStyle))
        return FALSE;
    m_pDockSite = pParentWnd;
    m_dockSiteAlive = pParentWnd;
    m_dwStyle = dwStyle;
    m_nID = nID;
    m_pWidget = pContent;
    // The size hint is taken once, at creation, and CalcFixedLayout answers from this value
    // instead of asking the widget again.
    m_sizeDefault = pContent->sizeHint();
    pContent->setVisible((dwStyle & WS_VISIBLE) != 0);
    pParentWnd->AddControlBar(this);
    return TRUE;
}

QSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (!bStretch)
        return m_sizeDefault;
    return bHorz ? QSize(32767, m_sizeDefault.height()) : QSize(m_sizeDefault.width(), 32767);
}
