// Runtime class of the interval and the box; neither has a stored form of its own.
#include "foundation/Box.h"
#include "foundation/Interval.h"

IMPLEMENT_SERIAL(CInterval, CObject, 0)
IMPLEMENT_SERIAL(CBox, CObject, 0)
