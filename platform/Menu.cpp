// Menu descriptions, the menu handle over QMenu, and the update state of an action.
#include "platform/Menu.h"

#include "platform/FrameWnd.h"
#include "platform/Guard.h"
#include "platform/UiService.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
// Command ids and owner frames are kept as dynamic properties on the QAction or QMenu itself, not
// in CMenu. Each handle to one menu, and the static helpers that get a bare Qt pointer, therefore
// read the same state.
const char* const kIdProperty = "varlixCommandId";
const char* const kOwnerProperty = "varlixOwnerFrame";
// The icon extent of a menu of pictures: the larger side of its largest picture.
const char* const kPictureExtentProperty = "varlixPictureExtent";
// A count and not a flag, so that the end of a nested TrackPopupMenu call does not end the
// tracking state of the outer one.
int g_trackingDepth = 0;

// Holds its own copy of the text, so the array given to AfxRegisterMenu need not outlive the call.
struct StoredItem {
    UINT nFlags;
    UINT nID;
    std::string text;
};

// A function-local static is built on first use, so a menu can be registered during static
// initialisation in any order of the source files.
std::map<UINT, std::vector<StoredItem>>& MenuRegistry() {
    static std::map<UINT, std::vector<StoredItem>> registry;
    return registry;
}

// Handles made by FromHandle, one per QMenu. An entry goes when its menu is destroyed, so a later
// menu at the same address cannot meet a stale handle.
std::unordered_map<QMenu*, std::unique_ptr<CMenu>>& Handles() {
    static std::unordered_map<QMenu*, std::unique_ptr<CMenu>> handles;
    return handles;
}

QString Utf8(const char* s) {
    return QString::fromUtf8(s ? s : "");
}
CString FromQt(const QString& s) {
    return CString(s.toUtf8().toStdString());
}

// The position of a popup within the menu that holds it.
UINT IndexInParent(QMenu* pMenu) {
    // 0 stands both for the first position and for a popup that no menu holds or lists, so callers
    // cannot tell these apart.
    if (auto* parent = qobject_cast<QMenu*>(pMenu->parentWidget())) {
        int i = static_cast<int>(parent->actions().indexOf(pMenu->menuAction()));
        return i < 0 ? 0 : static_cast<UINT>(i);
    }
    return 0;
}

void HookPopup(QMenu* pMenu) {
    // The menu is also the connection's context object, so the lambda cannot run after the menu is
    // gone.
    QObject::connect(pMenu, &QMenu::aboutToShow, pMenu, [pMenu] { CMenu::RunInitMenuPopup(pMenu); });
}

// A command item that belongs to this menu alone: it sends its command to the menu's frame, or to
// the main window.
QAction* MakeLocalAction(QMenu* pParent, UINT nID, const char* lpszText) {
    auto* a = new QAction(pParent);
    CMenu::SetActionId(a, nID);
    CMenu::ApplyItemText(a, lpszText);
    QObject::connect(a, &QAction::triggered, a, [a, nID] {
        // During tracking the chosen id comes back through TrackPopupMenu, which returns or posts
        // it. Sending it here as well would run the command twice.
        if (CMenu::IsTracking())
            return;
        // The frame is looked up when the item is triggered and not captured when it is made, so a
        // later SetOwnerFrame takes effect on existing items.
        CWnd* target = CMenu::GetOwnerFrame(qobject_cast<QMenu*>(a->parent()));
        if (!target && AfxGetApp())
            target = AfxGetApp()->m_pMainWnd;
        if (target)
            AfxCallGuarded([&] { target->OnCommand(nID, 0); });
    });
    return a;
}

// The style of a menu of pictures: the application's style with icons of the given extent, so that each
// picture shows at its own size (an icon keeps its picture's proportions).  The extent holds for every
// use of the metric, as the style also sizes the items without naming the menu.
class CPictureMenuStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of pBase, so it must be a style instance that nothing else owns.
    CPictureMenuStyle(QStyle* pBase, int nExtent) : QProxyStyle(pBase), m_nExtent(nExtent) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        return metric == PM_SmallIconSize ? m_nExtent : QProxyStyle::pixelMetric(metric, option, widget);
    }
    // An item that is a picture alone is as wide as its picture and a margin each side, not as wide as
    // the style's shortest item with a text.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // The base result keeps its height; for a picture without text only the width is replaced.
        // With an extent of 96 and a maxIconWidth of 100 the item is 100 + 2 * 4 = 108 wide.
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
                item && item->menuItemType == QStyleOptionMenuItem::Normal && item->text.isEmpty() &&
                !item->icon.isNull())
                result.setWidth(std::max(item->maxIconWidth, m_nExtent) + 2 * kPictureMargin);
        return result;
    }

private:
    // The space left and right of a picture (the styles draw an icon a few pixels in from the edge).
    static constexpr int kPictureMargin = 4;
    int m_nExtent;
};

// One picture style per extent for the application's menus; they go with the application.
QStyle* PictureMenuStyle(int nExtent) {
    // QPointer entries turn null when the application deletes its child styles, so a later call
    // builds a new style instead of returning a dangling pointer.
    static std::map<int, QPointer<QStyle>> styles;
    QPointer<QStyle>& style = styles[nExtent];
    if (!style) {
        // A second instance of the application's style is created by name, because the proxy would
        // otherwise take over, and later delete, the style the application is using. A null base
        // makes QProxyStyle fall back to the default style.
        QStyle* base = QApplication::style() ? QStyleFactory::create(QApplication::style()->name()) : nullptr;
        style = new CPictureMenuStyle(base, nExtent);
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

// While a popup tracked with the left button only is open, the right button chooses nothing: its
// clicks on the popup's items are dropped (a right click beside the popup still closes it).
class CLeftButtonOnlyFilter : public QObject {
public:
    void Watch(QMenu* pMenu) {
        if (!pMenu)
            return;
        // Each popup is a widget of its own that gets its own mouse events, so the filter has to
        // be installed on every submenu too, not on the root alone.
        pMenu->installEventFilter(this);
        for (QAction* a : pMenu->actions())
            if (a->menu() && a->menu() != pMenu)
                Watch(a->menu());
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* e) override {
        // The type is tested before the cast, which is valid only for mouse events. Returning true
        // swallows the event; all else goes on to the menu.
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
            t != QEvent::MouseButtonDblClick)
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        auto* pMenu = qobject_cast<QMenu*>(pObject);
        return me->button() == Qt::RightButton && pMenu && pMenu->rect().contains(me->position().toPoint());
    }
};

// The top-left point of a popup of the size placed against (x, y) as the flags say; each flag moves it
// on its own, as the platform's popups do.
QPoint AlignedPopupOrigin(UINT nFlags, int x, int y, const QSize& size) {
    // For example, TPM_RIGHTALIGN with TPM_BOTTOMALIGN at (500, 400) and a size of 120 x 80 gives
    // (380, 320). With neither flag of an axis set, that coordinate stays as it is.
    if (nFlags & TPM_RIGHTALIGN)
        x -= size.width();
    if (nFlags & TPM_CENTERALIGN)
        x -= size.width() / 2;
    if (nFlags & TPM_BOTTOMALIGN)
        y -= size.height();
    if (nFlags & TPM_VCENTERALIGN)
        y -= size.height() / 2;
    return QPoint(x, y);
}

// Prefers the owner frame's shared action, so applying the text here changes it wherever that
// action is shown. Without a frame, or when the frame gives no action, the item gets an action
// whose parent is pParent; RemoveMenu and DeleteMenu go by that parent when they decide whether to
// delete it.
QAction* MakeItemAction(QMenu* pParent, UINT nID, const char* lpszText) {
    if (CFrameWnd* frame = CMenu::GetOwnerFrame(pParent))
        if (QAction* shared = frame->GetCommandAction(nID)) {
            CMenu::ApplyItemText(shared, lpszText);
            return shared;
        }
    return MakeLocalAction(pParent, nID, lpszText);
}
} // namespace

void AfxRegisterMenu(UINT nIDResource, const CMenuItemDesc* items, size_t count) {
    std::vector<StoredItem> stored;
    for (size_t i = 0; i < count; ++i)
        stored.push_back({items[i].nFlags, items[i].nID, items[i].lpszText ? items[i].lpszText : ""});
    // Registering an id again replaces its earlier description; menus already built from it stay
    // as they are.
    MenuRegistry()[nIDResource] = std::move(stored);
}

bool AfxHasMenu(UINT nIDResource) {
    return MenuRegistry().count(nIDResource) != 0;
}

CMenu::~CMenu() {
    // m_pMenu is a QPointer, so a menu that its Qt parent has already deleted reads as null here
    // and is not deleted twice.
    if (m_bOwned && m_pMenu)
        delete m_pMenu.data();
}

QMenu* CMenu::GetSafeMenu() const {
    return m_pMenu.data();
}

// Creates the handle on the first request and returns the same one afterwards. It does not own the
// menu, so dropping the handle leaves the menu alone.
CMenu* CMenu::FromHandle(QMenu* pMenu) {
    if (!pMenu)
        return nullptr;
    auto& handles = Handles();
    auto it = handles.find(pMenu);
    if (it != handles.end())
        return it->second.get();
    auto handle = std::make_unique<CMenu>();
    handle->m_pMenu = pMenu;
    CMenu* result = handle.get();
    handles.emplace(pMenu, std::move(handle));
    // By the time this signal arrives the menu is being destroyed, so the pointer serves only as
    // the key and is not dereferenced.
    QObject::connect(pMenu, &QObject::destroyed, [pMenu] { Handles().erase(pMenu); });
    return result;
}

BOOL CMenu::CreatePopupMenu() {
    // Drops whatever the handle held before. The new menu has no Qt parent, so this handle is what
    // deletes it until Detach gives it up.
    DestroyMenu();
    m_pMenu = new QMenu;
    m_bOwned = true;
    HookPopup(m_pMenu);
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT nIDResource, CFrameWnd* pOwner) {
    auto it = MenuRegistry().find(nIDResource);
    // An unknown id returns before CreatePopupMenu, so a failed load leaves the menu already held
    // untouched.
    if (it == MenuRegistry().end())
        return FALSE;
    std::vector<CMenuItemDesc> items;
    // The descriptions borrow their text pointers from the registry's strings, which stay in place
    // while Build runs.
    for (const StoredItem& s : it->second)
        items.push_back({s.nFlags, s.nID, s.text.c_str()});
    CreatePopupMenu();
    // The owner has to be set before Build: MakeItemAction reads it from the menu to choose
    // between shared and local actions, and Build passes it on to each popup.
    SetOwnerFrame(m_pMenu, pOwner);
    Build(m_pMenu, items.data(), items.size(), MakeItemAction);
    return TRUE;
}

BOOL CMenu::LoadMenu(const CMenuItemDesc* items, size_t count) {
    // No owner is set, so the commands become local actions. They go to the main window unless an
    // owner frame is given later.
    CreatePopupMenu();
    Build(m_pMenu, items, count, MakeItemAction);
    return TRUE;
}

void CMenu::Build(QMenu* pRoot, const CMenuItemDesc* items, size_t count,
                  const std::function<QAction*(QMenu*, UINT, const char*)>& makeAction) {
    // The top of the stack is the menu now being filled. For a popup "&File", a command and
    // MF_END, the stack grows to two, the command lands in the File popup, and the stack shrinks
    // to the root again. The root is not popped, so back() is valid throughout, and a popup
    // without its MF_END simply runs to the end of the list.
    std::vector<QMenu*> stack{pRoot};
    CFrameWnd* owner = GetOwnerFrame(pRoot);
    for (size_t i = 0; i < count; ++i) {
        const CMenuItemDesc& item = items[i];
        QMenu* current = stack.back();
        if (item.nFlags & MF_POPUP) {
            auto* sub = new QMenu(current);
            sub->setTitle(Utf8(item.lpszText));
            // Comes before the popup's items are made, since they look for their owner frame on
            // this popup and not on the root.
            SetOwnerFrame(sub, owner);
            HookPopup(sub);
            current->addMenu(sub);
            stack.push_back(sub);
        } else if (item.nFlags & MF_END) {
            // An MF_END without an open popup is ignored.
            if (stack.size() > 1)
                stack.pop_back();
        } else if (item.nFlags & MF_SEPARATOR) {
            current->addSeparator();
        } else {
            QAction* a = makeAction(current, item.nID, item.lpszText);
            if (item.nFlags & MF_GRAYED)
                a->setEnabled(false);
            if (item.nFlags & MF_CHECKED)
                SetActionCheck(a, true);
            current->addAction(a);
        }
    }
}

BOOL CMenu::Attach(QMenu* pMenu) {
    DestroyMenu();
    m_pMenu = pMenu;
    // Attaching hands ownership to this object, so its destructor deletes the menu unless Detach
    // is called first. A null pointer just empties the handle and returns FALSE.
    m_bOwned = pMenu != nullptr;
    return pMenu != nullptr;
}

QMenu* CMenu::Detach() {
    // After this neither the destructor nor DestroyMenu touches the menu; the caller has to see to
    // its lifetime.
    m_bOwned = false;
    QMenu* m = m_pMenu.data();
    m_pMenu = nullptr;
    return m;
}

BOOL CMenu::DestroyMenu() {
    if (!m_pMenu)
        return FALSE;
    // An attached or created menu is deleted; one that is merely referred to, as in the handles of
    // FromHandle, is only forgotten.
    if (m_bOwned)
        delete m_pMenu.data();
    m_pMenu = nullptr;
    m_bOwned = false;
    return TRUE;
}

UINT CMenu::GetMenuItemCount() const {
    return m_pMenu ? static_cast<UINT>(m_pMenu->actions().size()) : 0;
}

UINT CMenu::GetActionId(const QAction* pAction) {
    if (!pAction)
        return 0;
    // An action without the property fails the conversion and yields 0, the same as a null action,
    // so 0 cannot serve as a distinct command id.
    bool ok = false;
    UINT id = pAction->property(kIdProperty).toUInt(&ok);
    return ok ? id : 0;
}

void CMenu::SetActionId(QAction* pAction, UINT nID) {
    pAction->setProperty(kIdProperty, nID);
}

void CMenu::SetActionCheck(QAction* pAction, bool bChecked) {
    if (!pAction)
        return;
    // Unchecking makes the action plain again: a checkable action shows an empty check box.
    pAction->setCheckable(bChecked);
    // Follows setCheckable, because Qt lets only a checkable action be checked.
    pAction->setChecked(bChecked);
}

void CMenu::ApplyItemText(QAction* pAction, const char* lpszText) {
    std::string text = lpszText ? lpszText : "";
    // "&New\tCtrl+N" gives the text "&New" and the shortcut Ctrl+N. Without a tab, find returns
    // npos and substr takes the whole string.
    size_t tab = text.find('\t');
    pAction->setText(QString::fromUtf8(text.substr(0, tab)));
    // A text without a tab, or with nothing usable after it, leaves the action's present shortcut
    // in force. An update handler can thus change the wording without losing the accelerator.
    if (tab == std::string::npos)
        return;
    QString keys = QString::fromUtf8(text.substr(tab + 1)).trimmed();
    // PortableText reads key names in their fixed English form, whatever the language of the
    // user's system.
    QKeySequence seq(keys, QKeySequence::PortableText);
    if (!seq.isEmpty())
        pAction->setShortcut(seq);
}

QAction* CMenu::Find(UINT nItem, UINT nFlags, int* pPos) const {
    if (!m_pMenu)
        return nullptr;
    const QList<QAction*> actions = m_pMenu->actions();
    // By position every entry counts, separators and popups included. By command, only plain items
    // of this menu are compared, the first match wins, and submenus are not searched.
    if (nFlags & MF_BYPOSITION) {
        if (nItem >= static_cast<UINT>(actions.size()))
            return nullptr;
        if (pPos)
            *pPos = static_cast<int>(nItem);
        return actions[static_cast<int>(nItem)];
    }
    for (int i = 0; i < actions.size(); ++i) {
        if (!actions[i]->isSeparator() && !actions[i]->menu() && GetActionId(actions[i]) == nItem) {
            if (pPos)
                *pPos = i;
            return actions[i];
        }
    }
    return nullptr;
}

QAction* CMenu::GetItemAction(UINT nItem, UINT nFlags) const {
    return Find(nItem, nFlags);
}

UINT CMenu::GetMenuItemID(int nPos) const {
    if (nPos < 0)
        return static_cast<UINT>(-1);
    QAction* a = Find(static_cast<UINT>(nPos), MF_BYPOSITION);
    if (!a || a->menu())
        return static_cast<UINT>(-1);
    return a->isSeparator() ? 0 : GetActionId(a);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // Emptied first, so the caller gets an empty string and 0 when the item is missing or is a
    // separator.
    rString.Empty();
    QAction* a = Find(nIDItem, nFlags);
    if (!a || a->isSeparator())
        return 0;
    QString text = a->menu() ? a->menu()->title() : a->text();
    // Puts the text back into the "text, tab, accelerator" form that ApplyItemText splits, so a
    // string read here can be given to a new item.
    if (!a->shortcut().isEmpty())
        text += QLatin1Char('\t') + a->shortcut().toString(QKeySequence::PortableText);
    rString = FromQt(text);
    return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    if (nPos < 0)
        return nullptr;
    QAction* a = Find(static_cast<UINT>(nPos), MF_BYPOSITION);
    return a && a->menu() ? FromHandle(a->menu()) : nullptr;
}

QAction* CMenu::MakeItem(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem) {
    if (nFlags & MF_SEPARATOR) {
        auto* a = new QAction(m_pMenu);
        a->setSeparator(true);
        return a;
    }
    if (nFlags & MF_POPUP) {
        // With MF_POPUP the integer argument carries a QMenu pointer and must be a live one. Null
        // and the menu itself are refused, as a menu cannot hold itself.
        auto* sub = reinterpret_cast<QMenu*>(nIDNewItem);
        if (!sub || sub == m_pMenu)
            return nullptr;
        // The window flags are passed along because setParent without them would turn the popup
        // window into a plain child widget.
        sub->setParent(m_pMenu, sub->windowFlags());
        sub->setTitle(Utf8(lpszNewItem));
        // Gives the popup and its nested popups the frame of their new parent, so their update
        // handlers run on that frame.
        SetOwnerFrame(sub, GetOwnerFrame(m_pMenu));
        return sub->menuAction();
    }
    QAction* a = MakeItemAction(m_pMenu, static_cast<UINT>(nIDNewItem), lpszNewItem);
    // Sets the state in both directions: adding an item without a grey flag enables the action,
    // and for a shared action this shows on its toolbar button too.
    a->setEnabled(!(nFlags & (MF_GRAYED | MF_DISABLED)));
    if (nFlags & MF_CHECKED)
        SetActionCheck(a, true);
    return a;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem) {
    return InsertMenu(GetMenuItemCount(), nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem) {
    if (!m_pMenu)
        return FALSE;
    QAction* before = nullptr;
    if (nFlags & MF_BYPOSITION) {
        // A position at or past the end leaves "before" null, which makes insertAction append. An
        // unknown command id, by contrast, fails without inserting.
        before = nPosition < GetMenuItemCount() ? Find(nPosition, MF_BYPOSITION) : nullptr;
    } else {
        before = Find(nPosition, MF_BYCOMMAND);
        if (!before)
            return FALSE;
    }
    QAction* a = MakeItem(nFlags, nIDNewItem, lpszNewItem);
    if (!a)
        return FALSE;
    m_pMenu->insertAction(before, a);
    Changed();
    return TRUE;
}

BOOL CMenu::AppendImageItem(UINT nID, const char* lpszImagePath, const char* lpszText) {
    if (!AppendMenu(MF_STRING, nID, lpszText))
        return FALSE;
    const QString path = Utf8(lpszImagePath);
    // The item just appended is the last one. It is found by position because its id may occur
    // earlier in the menu.
    QAction* a = Find(GetMenuItemCount() - 1, MF_BYPOSITION);
    // Only the picture's size is asked for here, without loading the picture. A missing or
    // unreadable file gives an empty size.
    const QSize size = path.isEmpty() ? QSize() : QImageReader(path).size();
    if (!a || size.isEmpty())
        return TRUE; // the text stands in for a picture that cannot be read
    a->setIcon(QIcon(path));
    a->setIconVisibleInMenu(true);
    // The picture is the item: its text becomes its tooltip (an item shared with a toolbar keeps it).
    a->setToolTip(a->text());
    if (a->parent() == m_pMenu)
        a->setText(QString());
    m_pMenu->setToolTipsVisible(true);
    // One extent serves the whole menu, and it only grows: after a 32 x 32 picture, one of 48 x 20
    // raises it to 48. Removing the larger picture later does not lower it.
    const int extent =
        std::max({size.width(), size.height(), m_pMenu->property(kPictureExtentProperty).toInt()});
    m_pMenu->setProperty(kPictureExtentProperty, extent);
    // The test avoids setting the same style again for each further picture. The widget does not
    // own the style, so several menus can share it.
    if (QStyle* style = PictureMenuStyle(extent); m_pMenu->style() != style)
        m_pMenu->setStyle(style);
    return TRUE;
}

BOOL CMenu::HasItemImage(UINT nItem, UINT nFlags) const {
    QAction* a = Find(nItem, nFlags);
    return a && !a->icon().isNull();
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    QAction* a = Find(nPosition, nFlags);
    if (!a)
        return FALSE;
    m_pMenu->removeAction(a);
    // removeAction only takes the item off the list. A local action would stay behind as a child
    // of the menu, so it is deleted here; a shared action has to survive for its other places, and
    // a popup is kept for the caller.
    if (a->parent() == m_pMenu && !a->menu())
        delete a;
    Changed();
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    QAction* a = Find(nPosition, nFlags);
    if (!a)
        return FALSE;
    // Read before anything is deleted: the popup's item is its own menuAction and dies with it, so
    // "a" must not be used once "sub" is gone.
    QMenu* sub = a->menu();
    m_pMenu->removeAction(a);
    if (sub && sub->parent() == m_pMenu)
        delete sub;
    else if (!sub && a->parent() == m_pMenu)
        delete a;
    Changed();
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    // nEnable carries both how the item is addressed and its new state, so only the MF_BYPOSITION
    // bit is passed to Find.
    QAction* a = Find(nIDEnableItem, nEnable & MF_BYPOSITION);
    if (!a)
        return static_cast<UINT>(-1);
    UINT previous = a->isEnabled() ? MF_ENABLED : MF_GRAYED;
    a->setEnabled(!(nEnable & (MF_GRAYED | MF_DISABLED)));
    return previous;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    QAction* a = Find(nIDCheckItem, nCheck & MF_BYPOSITION);
    if (!a)
        return static_cast<UINT>(-1);
    UINT previous = a->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    SetActionCheck(a, (nCheck & MF_CHECKED) != 0);
    return previous;
}

UINT CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd) {
    if (!m_pMenu)
        return 0;
    // A popup of no frame takes the frame it is tracked for, so that its items are updated.
    CFrameWnd* oldOwner = GetOwnerFrame(m_pMenu);
    // pWnd need not be a frame; if it is not, the cast gives null and the popup keeps having no
    // owner.
    auto* frame = dynamic_cast<CFrameWnd*>(pWnd);
    if (!oldOwner && frame)
        SetOwnerFrame(m_pMenu, frame);
    QPoint origin(x, y);
    if (nFlags & (TPM_CENTERALIGN | TPM_RIGHTALIGN | TPM_VCENTERALIGN | TPM_BOTTOMALIGN)) {
        // Placed by the size it opens with: its items are brought up to date first.
        RunInitMenuPopup(m_pMenu);
        // The update handlers run arbitrary code that may delete the menu, which the QPointer
        // shows as null.
        if (!m_pMenu)
            return 0;
        origin = AlignedPopupOrigin(nFlags, x, y, m_pMenu->sizeHint());
    }
    // Has to live until the popup has closed. Destroying the filter also takes it off every menu
    // it watched.
    std::unique_ptr<CLeftButtonOnlyFilter> leftOnly;
    if (!(nFlags & TPM_RIGHTBUTTON)) {
        leftOnly = std::make_unique<CLeftButtonOnlyFilter>();
        leftOnly->Watch(m_pMenu);
    }
    // Raised before the popup opens and lowered once it has closed, so a local action triggered in
    // between sees IsTracking() and leaves the command to this method.
    ++g_trackingDepth;
    UINT nID = AfxGetUiService().TrackPopupMenu(*this, origin.x(), origin.y());
    --g_trackingDepth;
    leftOnly.reset();
    // Undoes only an owner that this call set, and only if the menu outlived the popup.
    if (!oldOwner && frame && m_pMenu)
        SetOwnerFrame(m_pMenu, nullptr);
    if (nFlags & TPM_RETURNCMD)
        return nID;
    // The command is posted, not sent, so its handler runs after this call has returned. Without
    // TPM_RETURNCMD the result only tells whether something was chosen: 1 or 0, not the id.
    if (nID && pWnd)
        pWnd->PostMessage(WM_COMMAND, nID, 0);
    return nID != 0;
}

bool CMenu::IsTracking() {
    return g_trackingDepth > 0;
}

void CMenu::SetOwnerFrame(QMenu* pMenu, CFrameWnd* pFrame) {
    if (!pMenu)
        return;
    // The frame is stored as its widget's QObject pointer, a type QVariant can carry; null clears
    // the owner. The loop below gives the same owner to all nested popups.
    QObject* owner = pFrame ? pFrame->GetSafeWidget() : nullptr;
    pMenu->setProperty(kOwnerProperty, QVariant::fromValue(owner));
    for (QAction* a : pMenu->actions())
        if (a->menu())
            SetOwnerFrame(a->menu(), pFrame);
}

CFrameWnd* CMenu::GetOwnerFrame(const QMenu* pMenu) {
    if (!pMenu)
        return nullptr;
    auto* owner = pMenu->property(kOwnerProperty).value<QObject*>();
    // A cross-cast from the widget to its CFrameWnd side, which works because a frame such as
    // CMDIFrameWnd derives from both. A missing property or a widget that is no frame gives null,
    // which callers treat as no owner.
    return dynamic_cast<CFrameWnd*>(owner);
}

void CMenu::RunInitMenuPopup(QMenu* pMenu) {
    // A popup without an owner frame opens with its items as they stand, since no update handlers
    // run for it.
    CFrameWnd* frame = GetOwnerFrame(pMenu);
    if (!frame)
        return;
    AfxCallGuarded([&] { frame->OnInitMenuPopup(FromHandle(pMenu), IndexInParent(pMenu), FALSE); });
}

void CMenu::Changed() const {
    // Called after items are added or removed, so the owner frame can refresh its menu bar; menus
    // without a frame need nothing.
    if (CFrameWnd* frame = GetOwnerFrame(m_pMenu))
        frame->DrawMenuBar();
}

void CActionCmdUI::Enable(BOOL bOn) {
    if (m_pAction)
        m_pAction->setEnabled(bOn != FALSE);
    // The base class is told even when the action has gone, so the update still registers there.
    CCmdUI::Enable(bOn);
}

void CActionCmdUI::SetCheck(int nCheck) {
    // Any non-zero value checks the item, so 2 looks the same as 1. SetActionCheck itself copes
    // with an action that has gone.
    CMenu::SetActionCheck(m_pAction, nCheck != 0);
}

void CActionCmdUI::SetText(const char* lpszText) {
    if (m_pAction)
        CMenu::ApplyItemText(m_pAction, lpszText);
}
