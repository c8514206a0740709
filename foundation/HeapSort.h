#pragma once
// Ascending in-place heap sort of an index-range vector; the arc fit sorts the angles of its points.

#include "foundation/IndexArrays.h"

// Sorts ra[1..n] ascending; fewer than two elements are left as they are.
void heap_sort(int n, const RealVector& ra);
