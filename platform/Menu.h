#pragma once
// Menus.  The application describes each menu resource once, as a list of items in order
// (CMenuItemDesc: MF_POPUP opens a popup, MF_END closes it, MF_SEPARATOR, or a command with its id),
// with texts in the framework's form: "&" before the mnemonic, "\t" before the accelerator
// ("&New\tCtrl+N").  AfxRegisterMenu keeps the description under its resource id; a main frame builds
// its menu bar from it (its commands are the frame's shared actions, so a menu item and a toolbar
// button of one command are enabled and checked together), and CMenu::LoadMenu builds a fresh copy
// for a popup.
//
// CMenu is a handle to a QMenu: positions count separators, popups and commands alike, and the ids of
// the items are their command ids.  Before a popup of a frame opens, the frame's OnInitMenuPopup runs
// the update handlers of its items.

#include "platform/CmdTarget.h"

#include <QAction>
#include <QPointer>

#include <cstddef>
#include <functional>

class QMenu;
class CWnd;
class CFrameWnd;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_END = 0x0080;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// Where a tracked popup stands against its point (one of left, centre, right; one of top, vertical
// centre, bottom), which buttons choose an item (the left only, or both), and whether the choice is
// returned instead of sent.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_RETURNCMD = 0x0100;

// One line of a menu description.  A popup line (MF_POPUP) takes the lines up to its MF_END line.
struct CMenuItemDesc {
    UINT nFlags;
    UINT nID;
    const char* lpszText;
};

void AfxRegisterMenu(UINT nIDResource, const CMenuItemDesc* items, size_t count);
bool AfxHasMenu(UINT nIDResource);

class CMenu {
public:
    CMenu() = default;
    // Deletes the menu it owns (one made by CreatePopupMenu or LoadMenu and not detached).
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    QMenu* GetSafeMenu() const;
    // The handle of a menu, valid as long as the menu lives.
    static CMenu* FromHandle(QMenu* pMenu);

    BOOL CreatePopupMenu();
    BOOL CreateMenu() { return CreatePopupMenu(); }
    // A fresh copy of a registered menu (a root whose items are its popups).  With an owner frame its
    // commands are the frame's shared actions and its popups are updated by the frame.
    BOOL LoadMenu(UINT nIDResource, CFrameWnd* pOwner = nullptr);
    BOOL LoadMenu(const CMenuItemDesc* items, size_t count);
    BOOL Attach(QMenu* pMenu);
    // Gives up ownership (the menu now belongs to the menu it was inserted into).
    QMenu* Detach();
    BOOL DestroyMenu();

    UINT GetMenuItemCount() const;
    // The command id at a position; 0 for a separator, (UINT)-1 for a popup or no item.
    UINT GetMenuItemID(int nPos) const;
    // The item's text with "\t" and its accelerator; returns the length, 0 when there is no such item.
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    // MF_POPUP items take the QMenu* of the popup as nIDNewItem (and then own it).
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
    // A command item that is the image at a resource path (":/res/pattern/20010.svg"), shown at the
    // image's own size (in device-independent pixels, so larger on a high-DPI screen); the text is its
    // tooltip, and stands in when the file is missing.  The image goes with the item.
    BOOL AppendImageItem(UINT nID, const char* lpszImagePath, const char* lpszText);
    // Whether the item has an image.
    BOOL HasItemImage(UINT nItem, UINT nFlags) const;
    // Removes an item; a popup it owns is deleted.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // Removes an item and keeps its popup.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    // A checked item shows its check mark; an unchecked one shows no check box at all.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    // Shows the menu as a popup at a screen point (through the user-interface service), placed against
    // the point as the alignment flags say; with TPM_RIGHTBUTTON the right button chooses items too.
    // The chosen command is posted to pWnd as WM_COMMAND, or, with TPM_RETURNCMD, returned.
    UINT TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd);

    QAction* GetItemAction(UINT nItem, UINT nFlags) const;
    static UINT GetActionId(const QAction* pAction);
    static void SetActionId(QAction* pAction, UINT nID);
    // Splits "&Text\tAccel" into the text and the key sequence of the action.
    static void ApplyItemText(QAction* pAction, const char* lpszText);
    // Checks or unchecks an action; only a checked action is checkable, so an item without its check
    // shows no empty box.
    static void SetActionCheck(QAction* pAction, bool bChecked);

    // Builds the items of a description into a menu; makeAction gives the action of a command.
    static void
    Build(QMenu* pRoot, const CMenuItemDesc* items, size_t count,
          const std::function<QAction*(QMenu* pParent, UINT nID, const char* lpszText)>& makeAction);
    // The frame whose update handlers run before the menu's popups open (menus of a frame).
    static void SetOwnerFrame(QMenu* pMenu, CFrameWnd* pFrame);
    static CFrameWnd* GetOwnerFrame(const QMenu* pMenu);
    // What opening the popup does: the owner frame's OnInitMenuPopup (the Qt menu calls it before it
    // shows; a recorder that answers a popup calls it too).
    static void RunInitMenuPopup(QMenu* pMenu);
    // True while TrackPopupMenu runs: the chosen command goes to its owner, not to the item's action.
    static bool IsTracking();

private:
    QAction* MakeItem(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem);
    QAction* Find(UINT nItem, UINT nFlags, int* pPos = nullptr) const;
    void Changed() const;

    QPointer<QMenu> m_pMenu;
    bool m_bOwned = false;
};

// The user-interface state of one QAction: a toolbar button, a menu item, or both.
class CActionCmdUI : public CCmdUI {
public:
    explicit CActionCmdUI(QAction* pAction = nullptr) : m_pAction(pAction) {}
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(const char* lpszText) override;
    QPointer<QAction> m_pAction;
};
