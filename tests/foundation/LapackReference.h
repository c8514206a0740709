#pragma once
// LAPACK as the tests' reference for the numeric library: a solve through LAPACK's own LU, the
// determinant of that LU, and singular values.  Only the foundation test executable links LAPACK.

#include <cstddef>
#include <vector>

extern "C" {
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb,
            int* info);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a, const int* lda, double* s,
             double* u, const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* info,
             std::size_t jobuLength, std::size_t jobvtLength);
}

namespace lapack {

// Row-major n x n matrix to LAPACK's column-major layout.
inline std::vector<double> ColumnMajor(const std::vector<double>& rowMajor, int rows, int cols) {
    std::vector<double> a(static_cast<std::size_t>(rows) * cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            a[static_cast<std::size_t>(c) * rows + r] = rowMajor[static_cast<std::size_t>(r) * cols + c];
    return a;
}

// The solution of A x = b, A row-major n x n; empty when LAPACK finds A singular.
inline std::vector<double> Solve(const std::vector<double>& rowMajor, int n, std::vector<double> b) {
    std::vector<double> a = ColumnMajor(rowMajor, n, n);
    std::vector<int> ipiv(n);
    int nrhs = 1, info = 0;
    dgesv_(&n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &n, &info);
    return info == 0 ? b : std::vector<double>();
}

// det A, from LAPACK's LU.
inline double Determinant(const std::vector<double>& rowMajor, int n) {
    std::vector<double> a = ColumnMajor(rowMajor, n, n);
    std::vector<int> ipiv(n);
    int info = 0;
    dgetrf_(&n, &n, a.data(), &n, ipiv.data(), &info);
    double det = 1.0;
    for (int i = 0; i < n; ++i) {
        det *= a[static_cast<std::size_t>(i) * n + i];
        if (ipiv[i] != i + 1)
            det = -det;
    }
    return det;
}

// The singular values of the row-major m x n matrix, descending.
inline std::vector<double> SingularValues(const std::vector<double>& rowMajor, int m, int n) {
    std::vector<double> a = ColumnMajor(rowMajor, m, n);
    std::vector<double> s(static_cast<std::size_t>(m < n ? m : n));
    int lwork = -1, info = 0, one = 1;
    double size = 0.0, dummy = 0.0;
    dgesvd_("N", "N", &m, &n, a.data(), &m, s.data(), &dummy, &one, &dummy, &one, &size, &lwork, &info, 1, 1);
    lwork = static_cast<int>(size);
    std::vector<double> work(static_cast<std::size_t>(lwork));
    dgesvd_("N", "N", &m, &n, a.data(), &m, s.data(), &dummy, &one, &dummy, &one, work.data(), &lwork, &info, 1, 1);
    return info == 0 ? s : std::vector<double>();
}

} // namespace lapack
