// The file dialog's description and result; showing it is the user-interface service's.
#include "platform/FileDialog.h"

#include "platform/UiService.h"

// Holds the settings of a file dialog and the path it yields. DoModal passes the object itself to
// the user-interface service, and the name, title and extension are cut from the stored path on
// request, so they follow every change made by SetPathName.
IMPLEMENT_DYNAMIC(CFileDialog, CObject)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                         DWORD dwFlags, const char* lpszFilter, CWnd* pParentWnd)
    : m_strDefExt(lpszDefExt), m_strFileName(lpszFileName), m_strFilter(lpszFilter), m_pParentWnd(pParentWnd),
      m_bOpenFileDialog(bOpenFileDialog) {
    m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal() {
    // Clears the path of an earlier run, so it cannot be mistaken for this run's result.
    m_strPathName.Empty();
    return AfxGetUiService().RunFileDialog(*this);
}

BOOL CFileDialog::OnInitDialog() {
    return TRUE;
}

CString CFileDialog::GetFileName() const {
    int slash = m_strPathName.ReverseFind('/');
    return slash < 0 ? m_strPathName : m_strPathName.Mid(slash + 1);
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A dot at position 0 starts a hidden name, not an extension, so ".profile" is all title. Only
    // the last dot counts: "a.tar.gz" gives "a.tar".
    return dot <= 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot <= 0 ? CString() : name.Mid(dot + 1);
}

void CFileDialog::SetPathName(const CString& path) {
    // Must come before the extension test, because GetFileExt reads the stored path.
    m_strPathName = path;
    if (m_bOpenFileDialog || m_strDefExt.IsEmpty() || path.IsEmpty())
        return;
    // The default may be given as "txt" or ".txt"; when saving, both turn "/a/report" into
    // "/a/report.txt", while "/a/report.dat" stays.
    CString ext = m_strDefExt.GetAt(0) == '.' ? m_strDefExt.Mid(1) : m_strDefExt;
    if (GetFileExt().IsEmpty() && !ext.IsEmpty())
        m_strPathName += CString(".") + ext;
}

std::vector<CFileFilter> CFileDialog::ParseFilter(const char* lpszFilter) {
    std::vector<CFileFilter> filters;
    std::vector<std::string> parts;
    std::string s = lpszFilter ? lpszFilter : "";
    size_t start = 0;
    while (start < s.size()) {
        size_t bar = s.find('|', start);
        if (bar == std::string::npos)
            bar = s.size();
        parts.push_back(s.substr(start, bar - start));
        start = bar + 1;
    }
    // Parts are taken in pairs of description and patterns. "A|*||" splits into "A", "*" and an
    // empty part, which has no partner and is ignored.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        CFileFilter f;
        f.description = CString(parts[i]);
        const std::string& pats = parts[i + 1];
        size_t p = 0;
        // When p equals the size, one last empty piece is found and skipped, then p passes the end
        // and the loop stops.
        while (p <= pats.size()) {
            size_t semi = pats.find(';', p);
            if (semi == std::string::npos)
                semi = pats.size();
            std::string one = pats.substr(p, semi - p);
            if (!one.empty())
                f.patterns.emplace_back(one);
            p = semi + 1;
        }
        // A pair without patterns is dropped, so positions in the result can differ from those in
        // the filter string.
        if (!f.patterns.empty())
            filters.push_back(std::move(f));
    }
    return filters;
}
