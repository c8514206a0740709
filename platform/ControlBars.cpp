// Tool bars and the status bar of the main frame over QToolBar and QStatusBar.
#include "platform/ControlBars.h"

#include "platform/FrameworkIds.h"
#include "platform/MDIFrameWnd.h"
#include "platform/Menu.h"
#include "platform/StringTable.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {
QString Utf8(const char* s) {
    return QString::fromUtf8(s ? s : "");
}

// The state of a status pane during its update handler.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusCmdUI(CStatusBar* pBar, int nIndex) : m_pBar(pBar), m_nPane(nIndex) {}
    void Enable(BOOL bOn) override {
        CCmdUI::Enable(bOn);
        m_pBar->EnablePane(m_nPane, bOn);
    }
    void SetText(const char* lpszText) override { m_pBar->SetPaneText(m_nPane, lpszText); }

private:
    CStatusBar* m_pBar;
    int m_nPane;
};
} // namespace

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
    pFrame->AddControlBar(this);
    return tb;
}

BOOL CControlBar::CreateBar(CMDIFrameWnd* pFrame, QWidget* pContent, DWORD dwStyle, UINT nID) {
    if (!pFrame || GetSafeWidget())
        return FALSE;
    QToolBar* tb = MakeToolBar(pFrame, dwStyle, nID);
    if (!tb)
        return FALSE;
    if (pContent)
        tb->addWidget(pContent);
    return TRUE;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

BOOL CToolBar::Create(CMDIFrameWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!pParentWnd || GetSafeWidget())
        return FALSE;
    return MakeToolBar(pParentWnd, dwStyle, nID) != nullptr;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    QToolBar* tb = GetToolBarWidget();
    if (!tb || !m_pDockSite || nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    tb->clear();
    m_ids.assign(lpIDArray, lpIDArray + nIDCount);
    for (UINT nID : m_ids) {
        if (nID == ID_SEPARATOR)
            tb->addSeparator();
        else
            tb->addAction(m_pDockSite->GetCommandAction(nID));
    }
    return TRUE;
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
    CActionCmdUI state(m_pDockSite->GetCommandAction(nID));
    state.SetCheck(bCheck ? 1 : 0);
}

BOOL CStatusBar::Create(CMDIFrameWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!pParentWnd || GetSafeWidget())
        return FALSE;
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
            pane.text = i == 0 ? AfxLoadString(AFX_IDS_IDLEMESSAGE) : CString();
            sb->addWidget(label, 1);
        } else {
            // The pane is as wide as its placeholder text, which it shows until its handler runs.
            pane.text = AfxLoadString(nID);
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
        state.DoUpdate(pTarget, FALSE);
    }
}
