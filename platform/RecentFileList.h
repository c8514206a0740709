#pragma once
// The recent-file list of the File menu: up to nSize paths, most recent first, kept in the profile
// section "Recent File List" as "File1", "File2", ...  Adding a path that is already listed moves it
// to the top.  Its menu entries are the commands nStart, nStart + 1, ... ("&1 path"); with no
// entries the menu keeps its placeholder item, disabled.

#include "platform/String.h"
#include "platform/Types.h"

#include <vector>

class CCmdUI;

class CRecentFileList {
public:
    CRecentFileList(UINT nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    // The path at an index (empty for an unused slot or an index out of range).
    const CString& operator[](int nIndex) const;
    // The number of paths listed.
    int GetCount() const;

    virtual void Add(const char* lpszPathName);
    virtual void Remove(int nIndex);
    // Rebuilds the entries in the menu of the update (menu updates only).
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    // The menu text of an entry: "&1 path" (an "&" of the path doubled).
    CString GetDisplayName(int nIndex) const;

    virtual void ReadList();
    virtual void WriteList();

    // The largest list the command ids allow.
    static constexpr int kMaxSize = 16;

protected:
    CString EntryName(int nIndex) const;

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    CString m_strOriginal; // the menu's placeholder text
    std::vector<CString> m_arrNames;
};
