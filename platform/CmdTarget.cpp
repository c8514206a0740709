// Searching message maps, and the default behaviour of a command's user-interface state.
#include "platform/CmdTarget.h"

// Message maps are walked from the most derived class towards its bases, and the first entry that
// fits decides, for commands, their interface updates and plain messages alike. CCmdUI::DoUpdate
// sends an update through that search and, if no handler called Enable, searches again to learn
// whether a command handler exists. An override of Enable must therefore also call CCmdUI::Enable,
// which records the call.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {AFX_MSGMAP_ENTRY{}};
    static const AFX_MSGMAP messageMap = {nullptr, entries};
    return &messageMap;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != AFX_MSGMAP_ENTRY::End; ++e) {
            // The kind test must stay: a Message entry has code 0, ID 0 and an empty pfnCommand,
            // so command 0 would otherwise match it and call an empty function.
            if (e->kind == AFX_MSGMAP_ENTRY::Message || e->nCode != nCode || nID < e->nID || nID > e->nLastID)
                continue;
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            // The first match is final. A FALSE result does not make the search go on to later
            // entries or base maps; it is left to the caller to route further.
            return e->pfnCommand(this, nID, pExtra);
        }
    }
    return FALSE;
}

bool CCmdTarget::DispatchMapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != AFX_MSGMAP_ENTRY::End; ++e) {
            if (e->kind == AFX_MSGMAP_ENTRY::Message && e->nMessage == message) {
                result = e->pfnMessage(this, wParam, lParam);
                return true;
            }
        }
    }
    return false;
}

void CCmdUI::Enable(BOOL) {
    m_bEnableChanged = TRUE;
}
void CCmdUI::SetCheck(int) {}
void CCmdUI::SetRadio(BOOL bOn) {
    SetCheck(bOn ? 1 : 0);
}
void CCmdUI::SetText(const char*) {}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (!pTarget)
        return FALSE;
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        // With info given, OnCmdMsg only reports whether a CN_COMMAND entry exists, so the command
        // itself does not run here.
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bResult;
}

void CTestCmdUI::Enable(BOOL bOn) {
    m_bEnabled = bOn;
    CCmdUI::Enable(bOn);
}

void CTestCmdUI::SetCheck(int nCheck) {
    m_nCheck = nCheck;
}

void CTestCmdUI::SetText(const char* lpszText) {
    m_bTextSet = true;
    m_strText = lpszText;
}
