// The 2-D homogeneous vector routines and their fatal error report.
#include "FACETTER/CLIP/GmVec2.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
GmVec2* g_lastResult = nullptr;

// The destination, or a new vector recorded as the last result; an allocation that fails is fatal
// under the routine's name.
GmVec2* Destination(GmVec2* dest, const char* function) {
    if (dest)
        return dest;
    auto* v = static_cast<GmVec2*>(std::malloc(sizeof(GmVec2)));
    if (!v)
        graphmat_error(GM_ALLOCATION_FAILURE, function);
    g_lastResult = v;
    return v;
}
} // namespace

GmVec2* gm_last_result() {
    return g_lastResult;
}

GmVec2* v_cpy2(const GmVec2* v, GmVec2* dest) {
    GmVec2* d = Destination(dest, "v_cpy2");
    d->x = v->x;
    d->y = v->y;
    d->w = v->w;
    return d;
}

GmVec2* sv_mul2(double s, const GmVec2* v, GmVec2* dest) {
    GmVec2* d = Destination(dest, "sv_mul2()");
    d->x = s * v->x;
    d->y = s * v->y;
    d->w = v->w;
    return d;
}

GmVec2* vv_add2(const GmVec2* a, const GmVec2* b, GmVec2* dest) {
    GmVec2* d = Destination(dest, "vv_add2()");
    d->x = a->x + b->x;
    d->y = a->y + b->y;
    d->w = a->w + b->w;
    return d;
}

GmVec2* vv_sub2(const GmVec2* a, const GmVec2* b, GmVec2* dest) {
    GmVec2* d = Destination(dest, "vv_sub2()");
    d->x = a->x - b->x;
    d->y = a->y - b->y;
    d->w = a->w - b->w;
    return d;
}

double v_len2(const GmVec2* v) {
    const double len = std::sqrt(v->x * v->x + v->y * v->y);
    return v->w != 0.0 ? len / v->w : len;
}

void graphmat_fatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    // The program ends from wherever the fault was met, with its application and windows still
    // alive: the message is flushed and the process ends without running static destructors, which
    // would tear those down underneath themselves.
    std::fflush(stderr);
    std::_Exit(1);
}

void graphmat_error(int code, const char* function) {
    const char* format;
    switch (code) {
    case GM_DIVISION_BY_ZERO:
        format = "Graphmat-error : Division by zero in function : %s\n";
        break;
    case GM_ALLOCATION_FAILURE:
        format = "Graphmat-error : Memory allocation failure in function : %s\n";
        break;
    case GM_SINGULAR_MATRIX:
        format = "Graphmat-error : Matrix is singular in function : %s\n";
        break;
    default:
        format = "Graphmat-error : Undefined error in function : %s\n";
        break;
    }
    graphmat_fatal(format, function);
}
