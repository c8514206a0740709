// CString operations beyond the inline ones.
#include "platform/String.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Compares, searches, cuts, trims, replaces and formats the bytes of m_s. Positions are byte
// offsets and letters are classified one byte at a time by the C library, so a multi-byte UTF-8
// character counts as several. A failed search gives -1; the cutting methods clamp their counts
// and return a new string, while the case, trim, replace and format methods change this one.
int CString::CompareNoCase(const char* s) const {
    std::string a = m_s, b = s ? s : "";
    for (auto& c : a)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : b)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a.compare(b);
}

int CString::Find(char c, int start) const {
    if (start < 0 || start > GetLength())
        return -1;
    auto p = m_s.find(c, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const {
    if (start < 0 || start > GetLength())
        return -1;
    // An empty or null sub matches at start itself, even at the end: on "abc" with start 3 the
    // result is 3.
    auto p = m_s.find(sub ? sub : "", static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char c) const {
    auto p = m_s.rfind(c);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString CString::Left(int n) const { return CString(m_s.substr(0, static_cast<size_t>(std::clamp(n, 0, GetLength())))); }

CString CString::Right(int n) const {
    n = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(n)));
}

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    int left = GetLength() - first;
    // A negative count, the default, takes the rest: "abcde" with first 2 leaves 3 bytes, "cde".
    if (count < 0 || count > left)
        count = left;
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

void CString::MakeUpper() {
    for (auto& c : m_s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void CString::MakeLower() {
    for (auto& c : m_s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void CString::TrimLeft() {
    size_t i = 0;
    while (i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[i])))
        ++i;
    m_s.erase(0, i);
}

void CString::TrimRight() {
    while (!m_s.empty() && std::isspace(static_cast<unsigned char>(m_s.back())))
        m_s.pop_back();
}

int CString::Replace(const char* from, const char* to) {
    std::string f = from ? from : "", t = to ? to : "";
    if (f.empty())
        return 0;
    int n = 0;
    // The search resumes behind the inserted text, so a replacement containing from cannot loop:
    // "a" to "aa" turns "aba" into "aabaa" and counts 2.
    for (size_t p = m_s.find(f); p != std::string::npos; p = m_s.find(f, p + t.size())) {
        m_s.replace(p, f.size(), t);
        ++n;
    }
    return n;
}

void CString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::FormatV(const char* fmt, va_list args) {
    // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // n leaves out the closing zero that vsnprintf writes: 42 under "%d" needs 3 bytes, then
    // resize cuts back to 2.
    m_s.assign(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(m_s.data(), m_s.size(), fmt, args);
    m_s.resize(static_cast<size_t>(n));
}
