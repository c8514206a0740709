#pragma once
// Default entity names: a prefix per type code and a running number per type ("Line_0", "Line_1",
// ...).  The counters start at 0 with the program and are never reset, not by a new document nor by
// a load.  Types without a prefix (the hyperbola, unknown codes) get the empty name.

#include "platform/String.h"

// The default name for the type with its counter's current value; the counter is not changed.
CString MakeEntityName(int type);
// Moves the type's counter on; a type without a prefix has no counter.
void AdvanceEntityNameCounter(int type);
