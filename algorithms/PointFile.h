#pragma once
// Reader of ASCII point files (".dat", ".csv"): every block of point lines becomes a named point
// cloud, with the probe radius of its header and a row or grid arrangement where blank lines divide
// its points.  The line tests are shared with the other text readers.

class CObList;

#include <cstdio>

// A new list of new CPntCloud objects in file order, owned by the caller; empty when the file holds
// no point lines; null when the file cannot be opened.
CObList* ReadPointFile(const char* path);

// The same over an open stream; `path` only names the clouds that have no name of their own.
CObList* ReadPointStream(std::FILE* f, const char* path);

// 1 for a point line: it starts (after blanks and tabs) with a digit or one of "(+-.[", and splits
// at " ,\t;[]()" into at least two tokens that all start like numbers.
int IsPointLine(const char* line);

// 1 for a blank line: exactly one character (a bare line end), or nothing but spaces.
int IsBlankLine(const char* line);
