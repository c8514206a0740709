// The text readers' common number parsing and base names.
#include "algorithms/TextLines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace text_lines {

namespace {

// The powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Up to 19 digits fit the gathering integer; up to 2^53 it is an exact double, and its product or
// quotient with an exact power of ten is the correctly rounded value.
constexpr size_t kGatheredDigits = 19;
constexpr uint64_t kExactInteger = uint64_t{1} << 53;
constexpr long long kExactPower = 22;
// Exponents are read up to this magnitude (far past any finite double) for the exact path.
constexpr long long kExponentCap = 100000;

inline bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

} // namespace

double ReadNumber(const char* s, size_t n) {
    size_t used = 0;
    return ReadNumber(s, n, used);
}

double ReadNumber(const char* s, size_t n, size_t& used) {
    size_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const char* start = s + i;
    // While scanning, up to 19 digits are gathered as an integer for the exact path.
    uint64_t mantissa = 0;
    size_t j = i;
    for (; j < n && IsDigit(s[j]); ++j)
        mantissa = mantissa * 10 + static_cast<uint64_t>(s[j] - '0');
    size_t digits = j - i, fraction = 0;
    if (j < n && s[j] == '.') {
        const size_t first = ++j;
        for (; j < n && IsDigit(s[j]); ++j)
            mantissa = mantissa * 10 + static_cast<uint64_t>(s[j] - '0');
        fraction = j - first;
        digits += fraction;
    }
    used = j;
    if (digits == 0)
        return 0.0;
    long long power = 0;
    if (j < n && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        bool minus = false;
        if (k < n && (s[k] == '+' || s[k] == '-'))
            minus = s[k++] == '-';
        if (k < n && IsDigit(s[k])) {
            for (; k < n && IsDigit(s[k]); ++k)
                power = std::min<long long>(power * 10 + (s[k] - '0'), kExponentCap);
            j = k;
            used = j;
            if (minus)
                power = -power;
        }
    }
    // The exact path: at most 19 digits whose integer is an exact double, scaled by an exact power of
    // ten, give the correctly rounded value, as from_chars does.
    if (digits <= kGatheredDigits) {
        if (mantissa == 0)
            return negative ? -0.0 : 0.0;
        const long long scale = power - static_cast<long long>(fraction);
        if (mantissa <= kExactInteger && scale >= -kExactPower && scale <= kExactPower) {
            const double m = static_cast<double>(mantissa);
            const double v = scale >= 0 ? m * kExactPowers[scale] : m / kExactPowers[-scale];
            return negative ? -v : v;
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
