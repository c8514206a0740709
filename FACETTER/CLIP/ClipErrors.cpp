// The clipper's diagnostic printers and their counters.
#include "FACETTER/CLIP/ClipErrors.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Formats printf-style messages to stderr and keeps a separate running total for each of the two
// printers; nothing here resets the totals.
int g_clipErrors = 0;
int g_nclipErrors = 0;
} // namespace

void clip_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    ++g_clipErrors;
}

void nclip_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    // Counts calls rather than successful writes: the total rises whatever vfprintf returns.
    ++g_nclipErrors;
}

int clip_error_count() {
    return g_clipErrors;
}

int nclip_error_count() {
    return g_nclipErrors;
}
