#pragma once
// Command targets and their message maps.  A class that handles commands or messages derives from
// CCmdTarget, puts DECLARE_MESSAGE_MAP() into its body and lists its handlers in the .cpp:
//
//     BEGIN_MESSAGE_MAP(CMyDoc, CDocument)
//         ON_COMMAND(ID_MEASURE_LINE, &CMyDoc::OnMeasureLine)
//         ON_COMMAND_RANGE(32839, 32845, &CMyDoc::OnConstruct)          // void (UINT nID)
//         ON_COMMAND_EX(ID_FILE_MRU_FILE1, &CMyApp::OnOpenRecentFile)  // BOOL (UINT); FALSE routes on
//         ON_UPDATE_COMMAND_UI(ID_MEASURE_LINE, &CMyDoc::OnUpdateMeasureLine)  // void (CCmdUI*)
//         ON_MESSAGE(WM_COMMAND_MODE_CHANGED, &CMainFrame::OnModeChanged)     // LRESULT (WPARAM, LPARAM)
//     END_MESSAGE_MAP()
//
// A map is searched before the map of the base class.  Commands travel along a route that the window
// classes define (view, document, child frame, main frame, application); update handlers travel the
// same route and tell a CCmdUI whether the menu item or button is enabled, checked or relabelled.

#include "platform/Object.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <functional>

class CCmdTarget;
class CCmdUI;
class CMenu;

// The code of OnCmdMsg: a command, the update of its user interface, or a control notification
// (BN_CLICKED is a command).
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr int BN_CLICKED = 0;
constexpr int CBN_SELCHANGE = 1;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int EN_CHANGE = 0x0300;

// Given to OnCmdMsg to ask whether a handler exists without calling it.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

struct AFX_MSGMAP_ENTRY {
    enum Kind { End, Command, Update, Message };
    Kind kind = End;
    UINT nMessage = 0; // Message entries
    int nCode = 0;     // Command entries: CN_COMMAND or a notification code
    UINT nID = 0;
    UINT nLastID = 0;
    // Command and update entries: returns whether the command counts as handled.
    std::function<BOOL(CCmdTarget*, UINT nID, void* pExtra)> pfnCommand;
    std::function<LRESULT(CCmdTarget*, WPARAM, LPARAM)> pfnMessage;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Handles a command (CN_COMMAND, a notification code) or its update (CN_UPDATE_COMMAND_UI, pExtra
    // the CCmdUI) from this target's map; with pHandlerInfo only asks whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // Calls the ON_MESSAGE handler of the message; false when the map has none.
    bool DispatchMapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP* GetThisMessageMap();
};

// The state of one menu item, toolbar button or status pane, handed to update handlers.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(const char* lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update through pTarget; without an update handler the item is enabled exactly when a
    // command handler exists (when bDisableIfNoHndler is set).
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    // A menu item: its menu and position (update handlers that rebuild the menu move m_nIndex to the
    // last item they handled and set m_nIndexMax).  Null for buttons and panes.
    CMenu* m_pMenu = nullptr;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// Collects what the update handlers set, for the check before a command runs and for tests.
class CTestCmdUI : public CCmdUI {
public:
    explicit CTestCmdUI(UINT nID = 0) { m_nID = nID; }
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override { SetCheck(bOn ? 1 : 0); }
    void SetText(const char* lpszText) override;

    BOOL m_bEnabled = TRUE;
    int m_nCheck = -1; // -1: untouched
    bool m_bTextSet = false;
    CString m_strText;
};

namespace afx_map {
inline AFX_MSGMAP_ENTRY CommandEntry(int nCode, UINT nID, UINT nLastID,
                                     std::function<BOOL(CCmdTarget*, UINT, void*)> fn) {
    AFX_MSGMAP_ENTRY e;
    e.kind = nCode == CN_UPDATE_COMMAND_UI ? AFX_MSGMAP_ENTRY::Update : AFX_MSGMAP_ENTRY::Command;
    e.nCode = nCode;
    e.nID = nID;
    e.nLastID = nLastID;
    e.pfnCommand = std::move(fn);
    return e;
}
template <class T, class F> AFX_MSGMAP_ENTRY Command(int nCode, UINT nID, UINT nLastID, F fn) {
    return CommandEntry(nCode, nID, nLastID, [fn](CCmdTarget* t, UINT, void*) -> BOOL {
        (static_cast<T*>(t)->*fn)();
        return TRUE;
    });
}
template <class T, class F> AFX_MSGMAP_ENTRY CommandRange(UINT nID, UINT nLastID, F fn) {
    return CommandEntry(CN_COMMAND, nID, nLastID, [fn](CCmdTarget* t, UINT id, void*) -> BOOL {
        (static_cast<T*>(t)->*fn)(id);
        return TRUE;
    });
}
template <class T, class F> AFX_MSGMAP_ENTRY CommandEx(UINT nID, UINT nLastID, F fn) {
    return CommandEntry(CN_COMMAND, nID, nLastID, [fn](CCmdTarget* t, UINT id, void*) -> BOOL {
        return (static_cast<T*>(t)->*fn)(id);
    });
}
template <class T, class F> AFX_MSGMAP_ENTRY Update(UINT nID, UINT nLastID, F fn) {
    return CommandEntry(CN_UPDATE_COMMAND_UI, nID, nLastID, [fn](CCmdTarget* t, UINT, void* pExtra) -> BOOL {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        pCmdUI->m_bContinueRouting = FALSE;
        (static_cast<T*>(t)->*fn)(pCmdUI);
        return !pCmdUI->m_bContinueRouting;
    });
}
template <class T, class F> AFX_MSGMAP_ENTRY Message(UINT nMessage, F fn) {
    AFX_MSGMAP_ENTRY e;
    e.kind = AFX_MSGMAP_ENTRY::Message;
    e.nMessage = nMessage;
    e.pfnMessage = [fn](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {
        return (static_cast<T*>(t)->*fn)(w, l);
    };
    return e;
}
} // namespace afx_map

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    AFX_MSGMAP_ENTRY {}                                                                                      \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, entries};                        \
    return &messageMap;                                                                                      \
    }

#define ON_COMMAND(id, memberFxn) ::afx_map::Command<ThisClass>(CN_COMMAND, id, id, memberFxn),
#define ON_COMMAND_RANGE(id, idLast, memberFxn) ::afx_map::CommandRange<ThisClass>(id, idLast, memberFxn),
#define ON_COMMAND_EX(id, memberFxn) ::afx_map::CommandEx<ThisClass>(id, id, memberFxn),
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) ::afx_map::CommandEx<ThisClass>(id, idLast, memberFxn),
#define ON_UPDATE_COMMAND_UI(id, memberFxn) ::afx_map::Update<ThisClass>(id, id, memberFxn),
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) ::afx_map::Update<ThisClass>(id, idLast, memberFxn),
#define ON_MESSAGE(message, memberFxn) ::afx_map::Message<ThisClass>(message, memberFxn),
#define ON_CONTROL(code, id, memberFxn) ::afx_map::Command<ThisClass>(code, id, id, memberFxn),
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
