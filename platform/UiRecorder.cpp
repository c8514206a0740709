// The scripted user-interface service of tests.
#include "platform/UiRecorder.h"

#include "platform/ColorDialog.h"
#include "platform/Dialog.h"
#include "platform/FileDialog.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"

#include <QImage>
#include <QMenu>

namespace {
// Plays the user for the program's dialogs and boxes. Each kind of question has its own queue of
// answers, so scripted order matters only within a kind. A question takes the front answer, or
// falls back to a refusal with bScripted cleared when its queue is empty, and leaves one Event in
// m_events. Help and clipboard requests have no queue and are just recorded.
CUiRecorder::Event MakeEvent(CUiRecorder::Kind kind, const CString& text, const CString& caption,
                             UINT nType) {
    CUiRecorder::Event e;
    e.kind = kind;
    e.text = text;
    e.caption = caption;
    e.nType = nType;
    return e;
}
} // namespace

// Installing returns the service that was in use, and the destructor puts it back, so nested
// recorders must end in reverse order of creation.
CUiRecorder::CUiRecorder() : m_pPrevious(AfxSetUiService(this)) {}

CUiRecorder::~CUiRecorder() {
    AfxSetUiService(m_pPrevious);
}

void CUiRecorder::AnswerDialogOk() {
    AnswerDialog([](CDialog& d) { d.ClickButton(IDOK); });
}

void CUiRecorder::AnswerDialogCancel() {
    AnswerDialog([](CDialog& d) { d.ClickButton(IDCANCEL); });
}

std::vector<CUiRecorder::Event> CUiRecorder::Events(Kind kind) const {
    std::vector<Event> out;
    for (const Event& e : m_events)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

std::vector<CString> CUiRecorder::MessageTexts() const {
    std::vector<CString> out;
    for (const Event& e : m_events)
        if (e.kind == MessageBox)
            out.push_back(e.text);
    return out;
}

int CUiRecorder::UnscriptedCount() const {
    int n = 0;
    for (const Event& e : m_events)
        n += !e.bScripted;
    return n;
}

size_t CUiRecorder::PendingAnswers() const {
    return m_boxAnswers.size() + m_dialogScripts.size() + m_fileAnswers.size() + m_colorAnswers.size() +
           m_menuAnswers.size();
}

// Drops events and unused answers alike; the last clipboard size stays.
void CUiRecorder::Clear() {
    m_events.clear();
    m_boxAnswers.clear();
    m_dialogScripts.clear();
    m_fileAnswers.clear();
    m_colorAnswers.clear();
    m_menuAnswers.clear();
}

int CUiRecorder::ShowMessageBox(const CString& text, const CString& caption, UINT nType) {
    Event e = MakeEvent(MessageBox, text, caption, nType);
    if (m_boxAnswers.empty()) {
        e.bScripted = false;
        e.nAnswer = AfxEscapeAnswer(nType);
    } else {
        e.nAnswer = m_boxAnswers.front();
        m_boxAnswers.pop_front();
        // An answer that does not fit the box's buttons is still used up. The box gets its escape
        // answer instead, and the event counts as unscripted.
        if (!AfxIsAnswerOf(nType, e.nAnswer)) {
            e.bScripted = false;
            e.nAnswer = AfxEscapeAnswer(nType);
        }
    }
    m_events.push_back(e);
    return e.nAnswer;
}

int CUiRecorder::RunModalDialog(CDialog& dlg) {
    // The event is kept by index: boxes the dialog shows are recorded after it.
    size_t index = m_events.size();
    // Recorded before the script runs, with its answer filled in at the end. Nested events may
    // move the vector's storage, so a reference would not last; the index holds as long as the
    // script does not call Clear().
    m_events.push_back(
        MakeEvent(Dialog, CString(dlg.windowTitle().toUtf8().toStdString()), CString(), dlg.GetTemplateId()));
    // When this returns false no script is taken, and the front one waits for the next dialog.
    if (dlg.BeginModalState()) {
        if (m_dialogScripts.empty()) {
            m_events[index].bScripted = false;
        } else {
            // Taken off the queue before it runs, so a dialog opened from inside the script gets
            // the following script, not this one again.
            auto script = std::move(m_dialogScripts.front());
            m_dialogScripts.pop_front();
            script(dlg);
        }
        if (!dlg.IsEnded()) {
            // Only a dialog that had a script counts as left open; one without is already marked
            // unscripted.
            m_events[index].bLeftOpen = m_events[index].bScripted;
            dlg.EndDialog(IDCANCEL);
        }
    }
    dlg.EndModalState();
    m_events[index].nAnswer = dlg.GetResult();
    return dlg.GetResult();
}

int CUiRecorder::RunFileDialog(CFileDialog& dlg) {
    // Runs first, so the title, filter, folder and file name recorded below are those the dialog's
    // own initialization leaves.
    dlg.OnInitDialog();
    Event e = MakeEvent(FileDialog, dlg.m_ofn.lpstrTitle, dlg.m_strFilter, dlg.m_ofn.Flags);
    e.dwData = dlg.GetWindowContextHelpId();
    e.path = dlg.m_ofn.lpstrInitialDir;
    e.fileName = dlg.m_strFileName;
    if (m_fileAnswers.empty()) {
        e.bScripted = false;
        e.nAnswer = IDCANCEL;
    } else {
        std::optional<CString> answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
        // An empty optional is a scripted Cancel: it keeps bScripted true, and path still holds
        // the initial folder.
        e.nAnswer = answer ? IDOK : IDCANCEL;
        if (answer) {
            dlg.SetPathName(*answer);
            e.path = dlg.GetPathName();
        }
    }
    m_events.push_back(e);
    return e.nAnswer;
}

int CUiRecorder::RunColorDialog(CColorDialog& dlg) {
    Event e = MakeEvent(ColorDialog, CString(), CString(), 0);
    if (m_colorAnswers.empty()) {
        e.bScripted = false;
        e.nAnswer = IDCANCEL;
    } else {
        std::optional<COLORREF> answer = m_colorAnswers.front();
        m_colorAnswers.pop_front();
        e.nAnswer = answer ? IDOK : IDCANCEL;
        if (answer)
            dlg.SetCurrentColor(*answer);
    }
    // Read after the answer is applied, so a cancelled dialog records the colour it already held.
    e.dwData = dlg.GetColor();
    m_events.push_back(e);
    return e.nAnswer;
}

UINT CUiRecorder::TrackPopupMenu(CMenu& menu, int x, int y) {
    // What opening it does: the owner frame updates the items.
    CMenu::RunInitMenuPopup(menu.GetSafeMenu());
    Event e = MakeEvent(PopupMenu, CString(), CString(), 0);
    // Packs the point with y in the high word and x in the low: x 10, y 20 gives 20 * 65536 + 10 =
    // 1310730. The mask keeps the sign bits of a negative x out of y.
    e.dwData = static_cast<DWORD>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
    if (m_menuAnswers.empty()) {
        // nAnswer keeps its default 0, which means no command was chosen.
        e.bScripted = false;
    } else {
        e.nAnswer = static_cast<int>(m_menuAnswers.front());
        m_menuAnswers.pop_front();
    }
    m_events.push_back(e);
    return static_cast<UINT>(e.nAnswer);
}

BOOL CUiRecorder::OpenHelpFile(const CString& path, UINT nCmd, DWORD dwData) {
    Event e = MakeEvent(Help, path, CString(), nCmd);
    e.dwData = dwData;
    m_events.push_back(e);
    return TRUE;
}

BOOL CUiRecorder::SetClipboardImage(const QImage& image) {
    Event e = MakeEvent(Clipboard, CString(), CString(), 0);
    // A null image is recorded too, with answer 0, but the stored size keeps its earlier values.
    e.nAnswer = image.isNull() ? 0 : 1;
    m_events.push_back(e);
    if (image.isNull())
        return FALSE;
    m_nClipboardWidth = image.width();
    m_nClipboardHeight = image.height();
    return TRUE;
}
