#pragma once
// The string table: every text the program shows by id (messages, prompts, tooltips, dialog
// captions, the document template's description).  The table is read once, on first use, from the
// resource file res/strings.tsv compiled into the program; each line holds an id, a tab and the text
// in double quotes with C escapes.  Formatting helpers fill the framework's "%1" and "%2" markers.

#include "platform/String.h"
#include "platform/Types.h"

#include <string_view>
#include <unordered_map>

class CStringTable {
public:
    // The program's table, loaded from the resource on first use.
    static CStringTable& Instance();

    // Reads lines of the table's format and adds their strings; returns the number of lines that were
    // refused (malformed, or an id outside 1..65535).  A later line with a known id replaces it.
    int Load(std::string_view text);

    bool Lookup(UINT nID, CString& rString) const;
    void Set(UINT nID, const CString& text) { m_strings[nID] = text; }
    size_t GetCount() const { return m_strings.size(); }

private:
    std::unordered_map<UINT, CString> m_strings;
};

// The string of the id; empty when the table has none.
CString AfxLoadString(UINT nID);
// Replaces "%1" (and "%2") in the string of the id by the arguments.
void AfxFormatString1(CString& rString, UINT nIDS, const char* lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, const char* lpsz1, const char* lpsz2);
// The same replacement on a literal pattern.
CString AfxFormatText(const char* pattern, const char* lpsz1, const char* lpsz2 = nullptr);
