// The recent-file list: order, the profile entries and the File menu entries.
#include "platform/RecentFileList.h"

#include "platform/CmdTarget.h"
#include "platform/Menu.h"
#include "platform/WinApp.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// Keeps a fixed number of path slots, with the used ones packed at the front and the rest empty.
// Add and Remove preserve that packing and save at once, ReadList restores it from the profile,
// and UpdateMenu depends on it by stopping at the first empty slot. Lookups outside the list
// return a reference to this shared empty string.
const CString kEmpty;
}

// The slot count is fixed here: an nSize of 20 becomes 16 and a negative one 0. Paths appear only
// after ReadList or Add.
CRecentFileList::CRecentFileList(UINT nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_arrNames(static_cast<size_t>(std::clamp(nSize, 0, kMaxSize))) {}

const CString& CRecentFileList::operator[](int nIndex) const {
    if (nIndex < 0 || nIndex >= GetSize())
        return kEmpty;
    return m_arrNames[static_cast<size_t>(nIndex)];
}

int CRecentFileList::GetCount() const {
    return static_cast<int>(
        std::count_if(m_arrNames.begin(), m_arrNames.end(), [](const CString& s) { return !s.IsEmpty(); }));
}

void CRecentFileList::Add(const char* lpszPathName) {
    if (!lpszPathName || !*lpszPathName || m_arrNames.empty())
        return;
    // Made absolute before the search, so a relative and a full name of one file share a slot.
    CString path(QFileInfo(QString::fromUtf8(lpszPathName)).absoluteFilePath().toUtf8().toStdString());
    // The slot of the path, or the last one: everything above it moves down one.
    auto it = std::find(m_arrNames.begin(), m_arrNames.end(), path);
    if (it == m_arrNames.end())
        it = m_arrNames.end() - 1;
    // With A, B, C, adding C gives C, A, B. Adding D also rotates C to the front, where D then
    // overwrites it, leaving D, A, B.
    std::rotate(m_arrNames.begin(), it, it + 1);
    m_arrNames.front() = path;
    WriteList();
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= GetSize())
        return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    // Refills the slot just erased, so the size stays constant and WriteList also covers the entry
    // that became unused.
    m_arrNames.emplace_back();
    WriteList();
}

CString CRecentFileList::GetDisplayName(int nIndex) const {
    CString path = (*this)[nIndex];
    path.Replace("&", "&&");
    CString text;
    // Indexes 0 to 8 get the mnemonics 1 to 9; index 9 shows a plain "10".
    text.Format(nIndex < 9 ? "&%d %s" : "%d %s", nIndex + 1, path.c_str());
    return text;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (!pMenu)
        return;
    // Saved before the deletions below, which may remove the placeholder itself.
    if (m_strOriginal.IsEmpty())
        pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    for (int i = 0; i < kMaxSize; ++i)
        pMenu->DeleteMenu(m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
    if (GetCount() == 0) {
        pMenu->InsertMenu(pCmdUI->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, m_nStart, m_strOriginal);
        pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
        pCmdUI->m_bEnableChanged = TRUE;
        return;
    }
    for (int i = 0; i < GetSize(); ++i) {
        if (m_arrNames[static_cast<size_t>(i)].IsEmpty())
            break;
        pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_BYPOSITION | MF_STRING, m_nStart + static_cast<UINT>(i),
                          GetDisplayName(i));
    }
    // The loop of the menu update goes on after the last entry.
    --pCmdUI->m_nIndex;
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

// With the format "File%d", index 0 gives "File1".
CString CRecentFileList::EntryName(int nIndex) const {
    CString name = m_strEntryFormat;
    CString number;
    number.Format("%d", nIndex + 1);
    name.Replace("%d", number);
    return name;
}

void CRecentFileList::ReadList() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    std::vector<CString> names;
    for (int i = 0; i < GetSize(); ++i) {
        CString path = pApp->GetProfileString(m_strSectionName, EntryName(i));
        if (!path.IsEmpty() && std::find(names.begin(), names.end(), path) == names.end())
            names.push_back(path);
    }
    // Blanks and duplicates were skipped, so stored A, blank, C, A becomes A, C and two empty
    // slots.
    names.resize(m_arrNames.size());
    m_arrNames = std::move(names);
}

void CRecentFileList::WriteList() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        const CString& path = m_arrNames[static_cast<size_t>(i)];
        pApp->WriteProfileString(m_strSectionName, EntryName(i), path.IsEmpty() ? nullptr : path.c_str());
    }
}
