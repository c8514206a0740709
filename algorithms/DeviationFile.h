#pragma once
// Reader of ASCII deviation files: every block of deviation lines (a nominal point, a direction and
// a deviation each) becomes a named deviation cloud.  Blocks, line lengths, blank lines and default
// names are those of the point files.

class CObList;

#include <cstdio>

// A new list of new CDevCloud objects in file order, owned by the caller; empty when the file holds
// no deviation lines; null when the file cannot be opened.
CObList* ReadDeviationFile(const char* path);
// The same over an open stream; `path` only names the clouds that have no name of their own.
CObList* ReadDeviationStream(std::FILE* f, const char* path);

// 1 for a deviation line: it starts (after blanks and tabs) with a digit or one of "(+-.[", and
// splits at " ,\t;[]()" into at least seven tokens that all start like numbers.
int IsDeviationLine(const char* line);
