#pragma once
// Control bars of the main frame.  CControlBar hosts any widget as a bar on one side of the frame
// (a rotation bar's scroll bar, for instance); CToolBar shows the frame's shared command actions as
// buttons, with their tooltips from the string table; CStatusBar is the frame's status bar with a
// stretching prompt pane and fixed panes as wide as the placeholder text of their indicator ids.
// CDialogBar hosts one widget at a side of the frame's client area (between the toolbars and the
// MDI area), so that the bar spans exactly the area's height or width.
// The bars are members of the frame class and are created in its OnCreate; the frame updates their
// panes and buttons on idle through the update handlers of their ids.

#include "platform/Wnd.h"

#include <QSize>
#include <QString>

#include <vector>

class QLabel;
class QToolBar;
class CFrameWnd;
class CMDIFrameWnd;

constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_FIXED = 0x0004;
// A toolbar button after which the next row starts.
constexpr UINT TBBS_WRAPPED = 0x0100;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar() = default;
    // Leaves the frame and deletes the bar's widget.
    ~CControlBar() override;

    // Hosts pContent in a bar on the side the style names (CBRS_TOP, _BOTTOM, _LEFT, _RIGHT); FALSE
    // for a style without a side.
    BOOL CreateBar(CMDIFrameWnd* pFrame, QWidget* pContent, DWORD dwStyle, UINT nID);
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);

    DWORD GetBarStyle() const { return m_dwStyle; }
    UINT GetDlgCtrlID() const { return m_nID; }
    CMDIFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    // The toolbar that holds the bar (null for the status bar).
    QToolBar* GetToolBarWidget() const;
    BOOL IsVisible() const { return IsWindowVisible(); }
    // The size the bar asks for when docked: stretched to the frame or its own default.
    virtual QSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);

protected:
    // Makes the QToolBar of a bar on the side of the style.
    QToolBar* MakeToolBar(CMDIFrameWnd* pFrame, DWORD dwStyle, UINT nID);

    CMDIFrameWnd* m_pDockSite = nullptr;
    QPointer<QObject> m_dockSiteAlive; // cleared when the frame's widget goes
    DWORD m_dwStyle = 0;
    UINT m_nID = 0;
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    BOOL Create(CMDIFrameWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = 0xE800);
    // The buttons in order; ID_SEPARATOR (0) for a separator.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return static_cast<int>(m_ids.size()); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nID) const;
    void CheckButton(UINT nID, BOOL bCheck);
    // TBBS_WRAPPED ends a row after the item (items count separators too); other bits are ignored.
    void SetButtonStyle(int nIndex, UINT nStyle);
    UINT GetButtonStyle(int nIndex) const;
    // The command ids of each row, separators left out.
    std::vector<std::vector<UINT>> GetRows() const;
    // Images of the buttons: pathPattern with "%1" for the command id (":/res/toolbar/%1.svg").  A
    // button whose image file is missing shows its tooltip text instead.  Scalable images stay sharp
    // at any device pixel ratio.
    void SetButtonImages(const QString& pathPattern, int nSize = 32);
    // Whether the button of a command has an image.
    BOOL HasButtonImage(UINT nID) const;
    // Room before the first button, along the bar: nPixels, or kFillRow for all the room its row
    // leaves (which only the last bar of a row has), so that the buttons stand at the row's end.
    static constexpr int kFillRow = -1;
    void SetLeadingSpace(int nPixels);

private:
    // Fills the Qt toolbar again: in one line, or in a grid of rows when a button wraps.
    void Rebuild();

    std::vector<UINT> m_ids;
    std::vector<UINT> m_styles;
    QString m_imagePattern;
    int m_nImageSize = 32;
    int m_nLeadingSpace = 0;
};

// A bar that holds one widget beside the client area of the frame.  The style's side (CBRS_LEFT,
// CBRS_RIGHT, CBRS_BOTTOM, CBRS_TOP) says where; the widget is the bar's window.
class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar() = default;
    ~CDialogBar() override;
    // FALSE for a style without a side or a bar made already.
    BOOL Create(CMDIFrameWnd* pParentWnd, QWidget* pContent, DWORD dwStyle, UINT nID);
    QSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

protected:
    QSize m_sizeDefault;
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    BOOL Create(CMDIFrameWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = 0xE801);
    // Pane 0 is usually ID_SEPARATOR, the prompt pane that takes the free width.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    BOOL SetPaneText(int nIndex, const char* lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    // What the pane shows: its text, or nothing while its update handler disables it.
    CString GetPaneDisplayText(int nIndex) const;
    void EnablePane(int nIndex, BOOL bEnable);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nID) const;
    // The update handlers of the panes with an id (never disabled for want of a handler).
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

private:
    struct Pane {
        UINT nID;
        QLabel* pLabel;
        CString text;
        bool enabled;
    };
    void ShowPane(const Pane& pane);
    std::vector<Pane> m_panes;
};
