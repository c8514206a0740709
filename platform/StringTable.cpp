// Reading the string table from its resource, and the "%1" formatting of the framework's messages.
#include "platform/StringTable.h"

#include <QFile>

#include <charconv>
#include <cstdio>

namespace {
const char* const kResourcePath = ":/res/strings.tsv";
// The table is a few kilobytes; anything far larger is no table of ours.
constexpr qint64 kMaxTableBytes = 4 << 20;

// Decodes the quoted text after the tab; false when the quotes or an escape are broken.
bool DecodeQuoted(std::string_view in, std::string& out) {
    if (in.size() < 2 || in.front() != '"' || in.back() != '"')
        return false;
    in = in.substr(1, in.size() - 2);
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '"')
            return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == in.size())
            return false;
        switch (in[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

// Registers the program's resources.  Their own static registration may not have run yet when a
// static object of another file asks for a string; registering twice is harmless.
static void RegisterResources() {
    Q_INIT_RESOURCE(varlix);
}

CStringTable& CStringTable::Instance() {
    static CStringTable table = [] {
        RegisterResources();
        CStringTable t;
        QFile f(kResourcePath);
        if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxTableBytes) {
            std::fprintf(stderr, "Varlix: the string table %s cannot be read\n", kResourcePath);
            return t;
        }
        QByteArray bytes = f.readAll();
        int refused = t.Load(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        if (refused)
            std::fprintf(stderr, "Varlix: %d malformed lines in the string table\n", refused);
        return t;
    }();
    return table;
}

int CStringTable::Load(std::string_view text) {
    int refused = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        size_t tab = line.find('\t');
        unsigned id = 0;
        std::string decoded;
        if (tab == std::string_view::npos) {
            ++refused;
            continue;
        }
        auto [ptr, ec] = std::from_chars(line.data(), line.data() + tab, id);
        if (ec != std::errc() || ptr != line.data() + tab || id == 0 || id > 0xFFFF ||
            !DecodeQuoted(line.substr(tab + 1), decoded)) {
            ++refused;
            continue;
        }
        m_strings[id] = CString(std::move(decoded));
    }
    return refused;
}

bool CStringTable::Lookup(UINT nID, CString& rString) const {
    auto it = m_strings.find(nID);
    if (it == m_strings.end())
        return false;
    rString = it->second;
    return true;
}

bool CString::LoadString(unsigned nID) {
    m_s.clear();
    return CStringTable::Instance().Lookup(nID, *this);
}

CString AfxLoadString(UINT nID) {
    CString s;
    CStringTable::Instance().Lookup(nID, s);
    return s;
}

CString AfxFormatText(const char* pattern, const char* lpsz1, const char* lpsz2) {
    std::string s = pattern ? pattern : "";
    // One pass over the pattern, so that a "%2" inside the first argument is not taken for a marker.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 1 < s.size() && (s[i + 1] == '1' || s[i + 1] == '2')) {
            const char* v = s[i + 1] == '1' ? lpsz1 : lpsz2;
            out += v ? v : "";
            ++i;
            continue;
        }
        out += s[i];
    }
    return CString(std::move(out));
}

void AfxFormatString1(CString& rString, UINT nIDS, const char* lpsz1) {
    rString = AfxFormatText(AfxLoadString(nIDS), lpsz1, nullptr);
}

void AfxFormatString2(CString& rString, UINT nIDS, const char* lpsz1, const char* lpsz2) {
    rString = AfxFormatText(AfxLoadString(nIDS), lpsz1, lpsz2);
}
