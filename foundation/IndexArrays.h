#pragma once
// Index-range arrays of the numeric library: real and integer vectors and matrices whose first
// index is chosen when they are allocated (usually 1, sometimes 0).  A vector is a handle to one
// block addressed v[lo] .. v[hi]; a matrix is one contiguous block of rows stored one after another
// plus a table of row references, addressed m[r][c], and each row can be passed on as a vector.
// The handles only refer: new_* allocates, free_* releases (the caller keeps the bounds, and passes
// the same lower bounds when freeing); ScopedRealVector and its kin free on every return path.
//
// The handles keep the element at the lower bound and subtract the bound on every access, so no
// pointer ever points outside its block.  Debug and sanitizer builds check every index against the
// bounds; a row of a matrix is checked against its columns as well, which the sanitizers alone
// cannot do inside one block.  Allocation never raises: an array that cannot be had is absent.

#include <cstddef>

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define VARLIX_CHECK_INDEXES 1
#endif

// Reports an index outside its array's bounds and ends the program (checking builds only).
[[noreturn]] void index_range_fault(long long index, int lo, int hi);

template <class T>
class IndexVector {
public:
    // The absent vector.
    IndexVector() = default;
    // A view of the elements first[0] .. first[hi - lo], addressed lo .. hi.
    IndexVector(T* first, int lo, int hi) : m_first(first), m_lo(lo), m_hi(hi) {}

    T& operator[](int i) const {
#ifdef VARLIX_CHECK_INDEXES
        if (i < m_lo || i > m_hi || !m_first)
            index_range_fault(i, m_lo, m_hi);
#endif
        return m_first[static_cast<std::ptrdiff_t>(i) - m_lo];
    }

    explicit operator bool() const { return m_first != nullptr; }
    int Low() const { return m_lo; }
    int High() const { return m_hi; }
    long long Size() const { return static_cast<long long>(m_hi) - m_lo + 1; }
    // The element at the lower bound; the block holds Size() elements from here.
    T* Data() const { return m_first; }

private:
    T* m_first = nullptr;
    int m_lo = 0;
    int m_hi = -1;
};

template <class T>
class IndexMatrix {
public:
    // The absent matrix.
    IndexMatrix() = default;
    IndexMatrix(T** rows, int rlo, int rhi, int clo, int chi)
        : m_rows(rows), m_rlo(rlo), m_rhi(rhi), m_clo(clo), m_chi(chi) {}

    // Row r as a vector addressed clo .. chi.
    IndexVector<T> operator[](int r) const {
#ifdef VARLIX_CHECK_INDEXES
        if (r < m_rlo || r > m_rhi || !m_rows)
            index_range_fault(r, m_rlo, m_rhi);
#endif
        return IndexVector<T>(m_rows[static_cast<std::ptrdiff_t>(r) - m_rlo], m_clo, m_chi);
    }

    explicit operator bool() const { return m_rows != nullptr; }
    int RowLow() const { return m_rlo; }
    int RowHigh() const { return m_rhi; }
    int ColLow() const { return m_clo; }
    int ColHigh() const { return m_chi; }
    long long Rows() const { return static_cast<long long>(m_rhi) - m_rlo + 1; }
    long long Cols() const { return static_cast<long long>(m_chi) - m_clo + 1; }
    // The row table: entry k refers to row RowLow() + k.
    T** RowTable() const { return m_rows; }

private:
    T** m_rows = nullptr;
    int m_rlo = 0, m_rhi = -1, m_clo = 0, m_chi = -1;
};

using RealVector = IndexVector<double>;
using IntVector = IndexVector<int>;
using RealMatrix = IndexMatrix<double>;
using IntMatrix = IndexMatrix<int>;

// A vector of hi - lo + 1 elements addressed lo .. hi, contents unset; absent when the storage
// cannot be obtained or hi < lo - 1 (hi = lo - 1 gives an empty vector).
IntVector new_int_vector(int lo, int hi);
RealVector new_real_vector(int lo, int hi);

// A matrix of (rhi - rlo + 1) x (chi - clo + 1) elements in one block, contents unset; absent, with
// nothing left allocated, when the row table or the block cannot be obtained or a bound pair is
// reversed by more than one.
IntMatrix new_int_matrix(int rlo, int rhi, int clo, int chi);
RealMatrix new_real_matrix(int rlo, int rhi, int clo, int chi);

// Release an array and make the handle absent; an absent array is ignored.  The lower bounds must
// be those of the allocation (checking builds stop on a mismatch); the upper bounds are not needed.
void free_int_vector(IntVector& v, int lo, int hi = 0);
void free_real_vector(RealVector& v, int lo, int hi = 0);
void free_int_matrix(IntMatrix& m, int rlo, int rhi = 0, int clo = 0, int chi = 0);
void free_real_matrix(RealMatrix& m, int rlo, int rhi = 0, int clo = 0, int chi = 0);

// Owns one index-range vector for a scope.  Test it for presence before use.
template <class T>
class ScopedVector {
public:
    ScopedVector(int lo, int hi);
    ~ScopedVector();
    ScopedVector(const ScopedVector&) = delete;
    ScopedVector& operator=(const ScopedVector&) = delete;

    explicit operator bool() const { return static_cast<bool>(m_v); }
    T& operator[](int i) const { return m_v[i]; }
    const IndexVector<T>& Get() const { return m_v; }
    operator const IndexVector<T>&() const { return m_v; }

private:
    IndexVector<T> m_v;
};

// Owns one index-range matrix for a scope.  Test it for presence before use.
template <class T>
class ScopedMatrix {
public:
    ScopedMatrix(int rlo, int rhi, int clo, int chi);
    ~ScopedMatrix();
    ScopedMatrix(const ScopedMatrix&) = delete;
    ScopedMatrix& operator=(const ScopedMatrix&) = delete;

    explicit operator bool() const { return static_cast<bool>(m_m); }
    IndexVector<T> operator[](int r) const { return m_m[r]; }
    const IndexMatrix<T>& Get() const { return m_m; }
    operator const IndexMatrix<T>&() const { return m_m; }

private:
    IndexMatrix<T> m_m;
};

using ScopedRealVector = ScopedVector<double>;
using ScopedIntVector = ScopedVector<int>;
using ScopedRealMatrix = ScopedMatrix<double>;
using ScopedIntMatrix = ScopedMatrix<int>;

extern template class ScopedVector<double>;
extern template class ScopedVector<int>;
extern template class ScopedMatrix<double>;
extern template class ScopedMatrix<int>;
