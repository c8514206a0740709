// The text readers' common number parsing and base names.
#include "algorithms/TextLines.h"

#include <charconv>
#include <cmath>

namespace text_lines {

double ReadNumber(const char* s, size_t n) {
    size_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const char* start = s + i;
    size_t digits = 0;
    size_t j = i;
    while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
        ++j, ++digits;
    if (j < n && s[j] == '.') {
        ++j;
        while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j, ++digits;
    }
    if (digits == 0)
        return 0.0;
    if (j < n && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < n && (s[k] == '+' || s[k] == '-'))
            ++k;
        if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
            while (k < n && std::isdigit(static_cast<unsigned char>(s[k])))
                ++k;
            j = k;
        }
    }
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(start, s + j, v, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(v))
        return 0.0;
    return negative ? -v : v;
}

std::string BaseName(const char* path) {
    std::string p = path;
    size_t slash = p.find_last_of("\\/");
    std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
    base = base.substr(0, base.find('.'));
    for (char& c : base)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return base;
}

} // namespace text_lines
