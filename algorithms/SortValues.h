#pragma once
// The small bubble sorts that the nearest-intersection search and the click handlers use on a few
// values: stable (equal values are never swapped), in place, ascending or descending.

// idx[i] := i for i = 0 .. n - 1, then v[0 .. n - 1] sorted in place with idx carried along, ascending
// when `ascending` is non-zero.  Nothing is sorted for n < 2.
void SortWithIndex(double v[], int idx[], int n, int ascending);
// The same sort without the index array.
void SortValues(double v[], int n, int ascending);
