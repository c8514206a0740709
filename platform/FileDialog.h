#pragma once
// CFileDialog: the framework's Open and Save As dialog, described by its caller (open or save,
// default extension, initial file name, flags, the filter "Name (*.a)|*.a|Other|*.b;*.c|", initial
// folder and title in m_ofn) and run through the user-interface service: the program shows a
// QFileDialog, tests answer from a script.  OnInitDialog runs before the dialog shows, so that a
// derived dialog can set its help context.  This header includes no widget header.

#include "platform/Object.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <vector>

class CWnd;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// One entry of a filter: what the user reads and the patterns it stands for.
struct CFileFilter {
    CString description;
    std::vector<CString> patterns;
};

class CFileDialog : public CObject {
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);
    ~CFileDialog() override = default;

    // IDOK with the chosen path, or IDCANCEL.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();

    BOOL IsOpenDialog() const { return m_bOpenFileDialog; }
    CString GetPathName() const { return m_strPathName; }
    // The last part of the path, that part without its extension, and the extension.
    CString GetFileName() const;
    CString GetFileTitle() const;
    CString GetFileExt() const;
    // Stored by the service when the user chose a file; a save dialog's default extension is added to
    // a name that has none.
    void SetPathName(const CString& path);

    void SetWindowContextHelpId(DWORD dwContextHelpId) { m_dwContextHelpId = dwContextHelpId; }
    DWORD GetWindowContextHelpId() const { return m_dwContextHelpId; }

    // The entries of a filter string; a trailing description without patterns is dropped.
    static std::vector<CFileFilter> ParseFilter(const char* lpszFilter);
    std::vector<CFileFilter> GetFilters() const { return ParseFilter(m_strFilter); }

    struct {
        DWORD Flags = 0;
        CString lpstrInitialDir;
        CString lpstrTitle;
    } m_ofn;
    CString m_strDefExt;
    CString m_strFileName; // initial file name
    CString m_strFilter;
    CWnd* m_pParentWnd;

protected:
    BOOL m_bOpenFileDialog;
    CString m_strPathName;
    DWORD m_dwContextHelpId = 0;
};
