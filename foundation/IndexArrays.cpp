// Allocation and release of the index-range arrays.  Sizes are worked out in 64 bits and refused
// when the block would not fit the address space, so no bound pair can wrap into a small block.
#include "foundation/IndexArrays.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

void index_range_fault(long long index, int lo, int hi) {
    std::fprintf(stderr, "index %lld outside the array bounds %d..%d\n", index, lo, hi);
    std::abort();
}

namespace {

// Elements in lo..hi, or -1 when the bounds are reversed by more than one.
long long count_between(int lo, int hi) {
    long long n = static_cast<long long>(hi) - lo + 1;
    return n < 0 ? -1 : n;
}

template <class T>
IndexVector<T> allocate_vector(int lo, int hi) {
    long long n = count_between(lo, hi);
    if (n < 0 || static_cast<unsigned long long>(n) > PTRDIFF_MAX / sizeof(T))
        return {};
    T* block = new (std::nothrow) T[static_cast<std::size_t>(n)];
    if (!block)
        return {};
    return IndexVector<T>(block, lo, hi);
}

template <class T>
void release_vector(IndexVector<T>& v, int lo) {
    if (!v)
        return;
#ifdef VARLIX_CHECK_INDEXES
    if (lo != v.Low())
        index_range_fault(lo, v.Low(), v.High());
#else
    (void)lo;
#endif
    delete[] v.Data();
    v = IndexVector<T>();
}

template <class T>
IndexMatrix<T> allocate_matrix(int rlo, int rhi, int clo, int chi) {
    long long rows = count_between(rlo, rhi), cols = count_between(clo, chi);
    if (rows < 0 || cols < 0)
        return {};
    const unsigned long long limit = PTRDIFF_MAX / sizeof(T);
    if (static_cast<unsigned long long>(rows) > PTRDIFF_MAX / sizeof(T*) ||
        (cols > 0 && static_cast<unsigned long long>(rows) > limit / static_cast<unsigned long long>(cols)))
        return {};
    T** table = new (std::nothrow) T*[static_cast<std::size_t>(rows) + 1];
    if (!table)
        return {};
    T* block = new (std::nothrow) T[static_cast<std::size_t>(rows * cols)];
    if (!block) {
        delete[] table;
        return {};
    }
    // The table carries one entry more, the block itself, so that the block is found for release
    // even when a matrix has no rows.
    for (long long r = 0; r < rows; ++r)
        table[r] = block + r * cols;
    table[rows] = block;
    return IndexMatrix<T>(table, rlo, rhi, clo, chi);
}

template <class T>
void release_matrix(IndexMatrix<T>& m, int rlo) {
    if (!m)
        return;
#ifdef VARLIX_CHECK_INDEXES
    if (rlo != m.RowLow())
        index_range_fault(rlo, m.RowLow(), m.RowHigh());
#else
    (void)rlo;
#endif
    T** table = m.RowTable();
    delete[] table[m.Rows()];
    delete[] table;
    m = IndexMatrix<T>();
}

} // namespace

IntVector new_int_vector(int lo, int hi) { return allocate_vector<int>(lo, hi); }
RealVector new_real_vector(int lo, int hi) { return allocate_vector<double>(lo, hi); }

IntMatrix new_int_matrix(int rlo, int rhi, int clo, int chi) { return allocate_matrix<int>(rlo, rhi, clo, chi); }
RealMatrix new_real_matrix(int rlo, int rhi, int clo, int chi) {
    return allocate_matrix<double>(rlo, rhi, clo, chi);
}

void free_int_vector(IntVector& v, int lo, int) { release_vector(v, lo); }
void free_real_vector(RealVector& v, int lo, int) { release_vector(v, lo); }
void free_int_matrix(IntMatrix& m, int rlo, int, int, int) { release_matrix(m, rlo); }
void free_real_matrix(RealMatrix& m, int rlo, int, int, int) { release_matrix(m, rlo); }

template <class T>
ScopedVector<T>::ScopedVector(int lo, int hi) : m_v(allocate_vector<T>(lo, hi)) {}

template <class T>
ScopedVector<T>::~ScopedVector() {
    release_vector(m_v, m_v.Low());
}

template <class T>
ScopedMatrix<T>::ScopedMatrix(int rlo, int rhi, int clo, int chi) : m_m(allocate_matrix<T>(rlo, rhi, clo, chi)) {}

template <class T>
ScopedMatrix<T>::~ScopedMatrix() {
    release_matrix(m_m, m_m.RowLow());
}

template class ScopedVector<double>;
template class ScopedVector<int>;
template class ScopedMatrix<double>;
template class ScopedMatrix<int>;
