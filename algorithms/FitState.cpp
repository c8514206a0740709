// The one instance of the fits' working state.
#include "algorithms/FitState.h"

FitState g_fitState;
