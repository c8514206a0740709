// Bubble sorts: passes over neighbouring pairs until one pass swaps nothing.
#include "algorithms/SortValues.h"

#include <utility>

namespace {

// A pair is out of order when the second is smaller (ascending) or larger (descending); values that
// do not compare (not a number) never are.
bool out_of_order(double first, double second, int ascending) {
    return ascending ? second < first : second > first;
}

void bubble_sort(double v[], int idx[], int n, int ascending) {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i) {
            if (out_of_order(v[i], v[i + 1], ascending)) {
                std::swap(v[i], v[i + 1]);
                if (idx)
                    std::swap(idx[i], idx[i + 1]);
                swapped = true;
            }
        }
    }
}

} // namespace

void SortWithIndex(double v[], int idx[], int n, int ascending) {
    for (int i = 0; i < n; ++i)
        idx[i] = i;
    bubble_sort(v, idx, n, ascending);
}

void SortValues(double v[], int n, int ascending) {
    bubble_sort(v, nullptr, n, ascending);
}
