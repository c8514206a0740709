#pragma once
// GmVec2: the 2-D homogeneous vectors of the polygon clipper's segment intersection, and the error
// reports of the vector routines.  A point has w = 1; the difference of two points has w = 0, so a
// difference is told from a point by its weight.
//
// Each routine writes its result into the destination it is given.  Given none, it allocates a new
// vector with malloc, which the caller frees, and records it as the last result; a failed allocation
// is reported as fatal.  The clipper always passes a destination.

struct GmVec2 {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
};

// The vector allocated most recently by a routine given no destination, or null.
GmVec2* gm_last_result();

GmVec2* v_cpy2(const GmVec2* v, GmVec2* dest);
// (s x, s y, w): the weight is kept.
GmVec2* sv_mul2(double s, const GmVec2* v, GmVec2* dest);
GmVec2* vv_add2(const GmVec2* a, const GmVec2* b, GmVec2* dest);
GmVec2* vv_sub2(const GmVec2* a, const GmVec2* b, GmVec2* dest);
// sqrt(x^2 + y^2), divided by w unless w is 0 (a difference's plain length).
double v_len2(const GmVec2* v);

// Error codes of graphmat_error.
enum GraphmatError : int { GM_DIVISION_BY_ZERO = 0, GM_ALLOCATION_FAILURE = 1, GM_SINGULAR_MATRIX = 2 };

// Prints the message of the code with the function name to the standard error stream and ends the
// program with status 1.
[[noreturn]] void graphmat_error(int code, const char* function);
// Prints the formatted message to the standard error stream and ends the program with status 1.
[[noreturn]] void graphmat_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
