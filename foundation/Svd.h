#pragma once
// The singular value decomposition A = U W V^T (Golub and Reinsch) and the least-squares solve
// with it.  The line, circle, arc, ellipse and plane fits solve their linear systems this way.
// The singular values come back as the decomposition leaves them: non-negative, neither sorted nor
// thresholded; callers that drop small ones set them to 0 before solving.

#include "foundation/IndexArrays.h"
#include "foundation/NumericStatus.h"

// Replaces a[1..m][1..n] by U, and fills w[1..n] with the singular values and v[1..n][1..n] with V
// (not transposed).  Status 0; 3 when m < n (nothing done); 2 when the work vector cannot be had;
// 4 when a singular value needs more than 30 QR sweeps, or when A holds a value that is not finite
// (a and w then hold no decomposition).
int svd_decompose(const RealMatrix& a, int m, int n, const RealVector& w, const RealMatrix& v);

// x[1..n] := V diag(1/w) U^T b[1..m], with 1/w taken as 0 where w is exactly 0: the least-squares
// solution of minimum norm in the directions whose singular values are kept.
void svd_backsubst(const RealMatrix& u, const RealVector& w, const RealMatrix& v, int m, int n,
                   const RealVector& b, const RealVector& x);
