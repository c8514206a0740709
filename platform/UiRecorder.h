#pragma once
// CUiRecorder: the user-interface service of tests.  While installed (it installs itself for its
// lifetime) it records every message box, dialog, file dialog, colour dialog, popup menu, help
// request and clipboard image, in order, and answers each from its script; nothing is ever shown.
//
//     CUiRecorder ui;
//     ui.AnswerMessageBox(IDNO);
//     ui.AnswerDialog([](CDialog& d) { d.SetDlgItemText(1009, "1"); d.ClickButton(IDOK); });
//     ui.AnswerFileDialog("/tmp/x/part.qvt");    // or AnswerFileDialogCancel()
//     ... EXPECT_EQ(ui.MessageTexts(), ...);
//
// An unscripted question gets the answer nobody-there gives (OK, Cancel or No; Cancel for a dialog)
// and counts in UnscriptedCount(); a scripted answer the box has no button for counts too.  A dialog
// that its script leaves open is cancelled and marked so.

#include "platform/UiService.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class CUiRecorder : public CUiService {
public:
    enum Kind { MessageBox, Dialog, FileDialog, ColorDialog, PopupMenu, Help, Clipboard };
    struct Event {
        Kind kind = MessageBox;
        CString text;     // message text, dialog caption, file-dialog title, help path
        CString caption;  // message caption; file dialog: its filter
        UINT nType = 0;   // message type, dialog template id, file dialog flags, help command
        int nAnswer = 0;  // the answer given (IDOK, IDYES, ... or a command id)
        DWORD dwData = 0; // help context, file dialog help id, colour chosen
        CString path;     // file dialog: the initial folder; the path chosen
        bool bScripted = true;
        bool bLeftOpen = false; // a dialog its script did not end
        CString fileName;       // file dialog: the initial file name
    };

    CUiRecorder();
    ~CUiRecorder() override;

    void AnswerMessageBox(int nAnswer) { m_boxAnswers.push_back(nAnswer); }
    void AnswerDialog(std::function<void(CDialog&)> script) { m_dialogScripts.push_back(std::move(script)); }
    // Ends the next dialog with OK (its validation first) or Cancel.
    void AnswerDialogOk();
    void AnswerDialogCancel();
    void AnswerFileDialog(const char* lpszPath) { m_fileAnswers.emplace_back(CString(lpszPath)); }
    void AnswerFileDialogCancel() { m_fileAnswers.emplace_back(std::nullopt); }
    void AnswerColorDialog(COLORREF clr) { m_colorAnswers.emplace_back(clr); }
    void AnswerColorDialogCancel() { m_colorAnswers.emplace_back(std::nullopt); }
    void AnswerPopupMenu(UINT nID) { m_menuAnswers.push_back(nID); }

    const std::vector<Event>& Events() const { return m_events; }
    std::vector<Event> Events(Kind kind) const;
    std::vector<CString> MessageTexts() const;
    int UnscriptedCount() const;
    // Answers not used yet.
    size_t PendingAnswers() const;
    void Clear();

    int ShowMessageBox(const CString& text, const CString& caption, UINT nType) override;
    int RunModalDialog(CDialog& dlg) override;
    int RunFileDialog(CFileDialog& dlg) override;
    int RunColorDialog(CColorDialog& dlg) override;
    UINT TrackPopupMenu(CMenu& menu, int x, int y) override;
    BOOL OpenHelpFile(const CString& path, UINT nCmd, DWORD dwData) override;
    BOOL SetClipboardImage(const QImage& image) override;

    // The last clipboard image's size.
    int m_nClipboardWidth = 0;
    int m_nClipboardHeight = 0;

private:
    CUiService* m_pPrevious;
    std::vector<Event> m_events;
    std::deque<int> m_boxAnswers;
    std::deque<std::function<void(CDialog&)>> m_dialogScripts;
    std::deque<std::optional<CString>> m_fileAnswers;
    std::deque<std::optional<COLORREF>> m_colorAnswers;
    std::deque<UINT> m_menuAnswers;
};
