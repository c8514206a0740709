#pragma once
// The text readers' common ground: a buffered line reader with the C text reader's line semantics,
// the tokens of number lines and the numbers in them, and the base name that names what a file holds.
//
// Lines are read as a C text reader reads them, at most 1023 characters each (a longer line is read as
// several), with the line end kept.  Windows line ends (CR LF) and lone CRs both end a line, so that a
// blank line is blank whatever system wrote the file; a UTF-8 byte-order mark at the start is skipped.
// Numbers are parsed in the C locale, whatever the user's locale, and never become infinite or
// not-a-number: text that does not read as a finite number gives 0.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace text_lines {

// The longest line a read returns, without its terminator; longer lines are read in pieces.
inline constexpr size_t kMaxLine = 1023;
inline const char* const kSeparators = " ,\t;[]()\n";

// Buffered line reader with the line semantics described above.
class LineReader {
public:
    explicit LineReader(std::FILE* f) : m_file(f) {}

    // The next line, with its '\n' when it had a line end; false at the end of the file.
    bool Next(std::string& line) {
        line.clear();
        if (m_first) {
            m_first = false;
            if (Peek() == 0xEF && PeekAt(1) == 0xBB && PeekAt(2) == 0xBF)
                m_pos += 3;
        }
        while (line.size() < kMaxLine) {
            // Copy the run up to the next line-end character in one step.
            if (Fill()) {
                size_t room = std::min(kMaxLine - line.size(), m_len - m_pos);
                const char* start = m_buf + m_pos;
                size_t run = 0;
                while (run < room && start[run] != '\n' && start[run] != '\r')
                    ++run;
                line.append(start, run);
                m_pos += run;
                if (line.size() >= kMaxLine)
                    break;
            }
            int c = Get();
            if (c < 0)
                return !line.empty();
            if (c == '\r') {
                if (Peek() == '\n')
                    Get();
                c = '\n';
            }
            line.push_back(static_cast<char>(c));
            if (c == '\n')
                return true;
        }
        return true;
    }

private:
    bool Fill() {
        if (m_pos < m_len)
            return true;
        // Keep unread bytes (at most two, from a look-ahead) at the front.
        m_len = std::fread(m_buf, 1, sizeof m_buf, m_file);
        m_pos = 0;
        return m_len > 0;
    }
    int Get() {
        if (!Fill())
            return -1;
        return static_cast<unsigned char>(m_buf[m_pos++]);
    }
    int Peek() { return PeekAt(0); }
    int PeekAt(size_t k) {
        if (m_pos + k >= m_len) {
            // Slide the remainder to the front and top the buffer up.
            size_t rest = m_len - m_pos;
            std::memmove(m_buf, m_buf + m_pos, rest);
            m_pos = 0;
            m_len = rest + std::fread(m_buf + rest, 1, sizeof m_buf - rest, m_file);
            if (k >= m_len)
                return -1;
        }
        return static_cast<unsigned char>(m_buf[m_pos + k]);
    }

    std::FILE* m_file;
    char m_buf[1 << 16];
    size_t m_pos = 0, m_len = 0;
    bool m_first = true;
};

inline bool StartsLikeNumber(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

struct SeparatorTable {
    bool is[256] = {};
    SeparatorTable() {
        for (const char* p = kSeparators; *p; ++p)
            is[static_cast<unsigned char>(*p)] = true;
    }
};
inline const SeparatorTable kSeparatorTable;

inline bool IsSeparator(char c) {
    return kSeparatorTable.is[static_cast<unsigned char>(c)];
}

// Splits at the separators; consecutive separators make no empty tokens.
template <typename Fn> void ForEachToken(const char* s, Fn fn) {
    while (*s) {
        while (*s && IsSeparator(*s))
            ++s;
        if (!*s)
            break;
        const char* start = s;
        while (*s && !IsSeparator(*s))
            ++s;
        if (!fn(start, static_cast<size_t>(s - start)))
            return;
    }
}

// The decimal number at the start of the text: sign, digits, point, digits, exponent; it ends at the
// first character that cannot continue it.  0 when there is none or it is not finite.
double ReadNumber(const char* s, size_t n);
// The same, with the number of characters it took (the sign alone, or nothing, when there is no number).
double ReadNumber(const char* s, size_t n, size_t& used);

// The file's base name: after the last "\" or "/", cut before the first ".", in lower case.
std::string BaseName(const char* path);

// A terminated copy of at most kMaxLine + 1 characters of a line, so that a test of the line never
// sees past it; Start() is its first character after blanks and tabs.
class BoundedLine {
public:
    explicit BoundedLine(const char* line) : m_length(strnlen(line, sizeof m_text - 1)) {
        std::memcpy(m_text, line, m_length);
        m_text[m_length] = '\0';
    }
    const char* Text() const { return m_text; }
    size_t Length() const { return m_length; }
    const char* Start() const {
        const char* s = m_text;
        while (*s == ' ' || *s == '\t')
            ++s;
        return s;
    }

private:
    char m_text[kMaxLine + 2];
    size_t m_length;
};

// What read(file) gives for the file at path opened for reading, which it reads to its end or where it
// stops; null when the file cannot be opened.
template <class Read> auto ReadFileAt(const char* path, Read read) -> decltype(read(nullptr)) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return nullptr;
    auto result = read(f);
    std::fclose(f);
    return result;
}

} // namespace text_lines
