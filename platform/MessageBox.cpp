// Message boxes through the user-interface service, their deferral, and the framework's report of
// an exception.
#include "platform/MessageBox.h"

#include "platform/Guard.h"
#include "platform/Message.h"
#include "platform/StringTable.h"
#include "platform/UiService.h"
#include "platform/WinApp.h"

namespace {
// Counts the living CDeferMessageBoxes scopes, so nested scopes keep deferral on until the
// outermost ends. AfxMessageBox consults it on each call: an OK box is then queued through
// AfxPostCallback, while the others go straight to the user-interface service. A queued box calls
// the service directly when its turn comes, so it is not deferred a second time.
int g_deferDepth = 0;

CString Caption() {
    if (CWinApp* pApp = AfxGetApp())
        return pApp->m_strAppName;
    return AfxLoadString(AFX_IDS_APP_TITLE);
}

// Adds an icon only when the icon bits are empty: MB_YESNO 0x0004 becomes 0x0024, MB_OK becomes
// 0x0030. A second pass changes nothing, which matters because a deferred box comes through here
// twice.
UINT WithDefaultIcon(UINT nType) {
    if (nType & MB_ICONMASK)
        return nType;
    switch (nType & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return nType | MB_ICONQUESTION;
    default:
        return nType | MB_ICONEXCLAMATION;
    }
}
} // namespace

// Masking drops icon and default-button bits first: 0x0024 gives 4, MB_YESNO, hence IDNO.
int AfxEscapeAnswer(UINT nType) {
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

bool AfxIsAnswerOf(UINT nType, int nAnswer) {
    switch (nType & MB_TYPEMASK) {
    case MB_OK:
        return nAnswer == IDOK;
    case MB_OKCANCEL:
        return nAnswer == IDOK || nAnswer == IDCANCEL;
    case MB_YESNO:
        return nAnswer == IDYES || nAnswer == IDNO;
    case MB_YESNOCANCEL:
        return nAnswer == IDYES || nAnswer == IDNO || nAnswer == IDCANCEL;
    default:
        return false;
    }
}

int AfxMessageBox(const char* lpszText, UINT nType, UINT /*nIDHelp*/) {
    nType = WithDefaultIcon(nType);
    // Only an OK box can be answered before it is shown, since IDOK is its sole possible answer.
    if (g_deferDepth > 0 && (nType & MB_TYPEMASK) == MB_OK) {
        AfxPostMessageBox(lpszText, nType);
        return IDOK;
    }
    return AfxGetUiService().ShowMessageBox(CString(lpszText), Caption(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT /*nIDHelp*/) {
    return AfxMessageBox(AfxLoadString(nIDPrompt), nType, nIDPrompt);
}

void AfxPostMessageBox(const char* lpszText, UINT nType, std::function<void(int)> onAnswer) {
    CString text(lpszText);
    nType = WithDefaultIcon(nType);
    // The lambda holds its own values, as it may run after the caller's arguments are gone.
    // AfxPostCallback receives a copy, so show can still be called when posting fails.
    auto show = [text, nType, onAnswer] {
        int answer = AfxGetUiService().ShowMessageBox(text, Caption(), nType);
        if (onAnswer)
            onAnswer(answer);
    };
    // Without an event loop there is nothing to wait for: show it now.
    if (!AfxPostCallback(show))
        show();
}

void AfxPostMessageBox(UINT nIDPrompt, UINT nType, std::function<void(int)> onAnswer) {
    AfxPostMessageBox(AfxLoadString(nIDPrompt), nType, std::move(onAnswer));
}

CDeferMessageBoxes::CDeferMessageBoxes() {
    ++g_deferDepth;
}
CDeferMessageBoxes::~CDeferMessageBoxes() {
    --g_deferDepth;
}
bool CDeferMessageBoxes::IsActive() {
    return g_deferDepth > 0;
}

void AfxReportException(const CException& e, UINT nIDDefault) {
    // A memory exception overrides the caller's default text.
    UINT id = dynamic_cast<const CMemoryException*>(&e) ? AFX_IDP_FAILED_MEMORY_ALLOC : nIDDefault;
    AfxMessageBox(id, MB_OK | MB_ICONEXCLAMATION);
}
