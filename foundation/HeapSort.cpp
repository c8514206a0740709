// Heap sort: a max-heap is built from the middle downwards, then its top is moved to the end of the
// shrinking heap until one element is left.
#include "foundation/HeapSort.h"

void heap_sort(int n, const RealVector& ra) {
    if (n < 2)
        return;
    int l = n / 2 + 1;  // while above 1: still building the heap
    int ir = n;         // the last element of the heap
    for (;;) {
        double value;
        if (l > 1) {
            value = ra[--l];
        } else {
            value = ra[ir];
            ra[ir] = ra[1];
            if (--ir == 1) {
                ra[1] = value;
                return;
            }
        }
        // Sift value down from l; child indices are formed in 64 bits so that a heap of more than
        // 2^30 elements does not wrap.
        long long i = l, j = 2LL * l;
        while (j <= ir) {
            if (j < ir && ra[static_cast<int>(j)] < ra[static_cast<int>(j + 1)])
                ++j;
            if (value < ra[static_cast<int>(j)]) {
                ra[static_cast<int>(i)] = ra[static_cast<int>(j)];
                i = j;
                j *= 2;
            } else {
                break;
            }
        }
        ra[static_cast<int>(i)] = value;
    }
}
