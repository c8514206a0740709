#pragma once
// The diagnostics of the polygon clipper: situations its geometry should never reach are printed to
// the standard error stream and counted, and the clipper goes on with its results.  One counter for
// the polygon primitives, one for the boolean operation.

// Prints the formatted message and counts it as a polygon-primitive diagnostic.
void clip_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints the formatted message and counts it as a boolean-operation diagnostic.
void nclip_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The diagnostics printed so far.
int clip_error_count();
int nclip_error_count();
