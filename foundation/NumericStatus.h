#pragma once
// The small integer outcomes that the minimisers and the singular value decomposition share.  On
// the iteration limit the routines still leave their best point in their output arguments.

constexpr int kNumericDone = 0;
constexpr int kNumericTooManyVariables = 1;  // more than the Powell minimiser's ten
constexpr int kNumericNoStorage = 2;         // working storage was not available
constexpr int kNumericFewerRows = 3;         // a matrix with fewer rows than columns
constexpr int kNumericIterationLimit = 4;    // no convergence (also: input that is not finite)
