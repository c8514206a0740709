// Creation, allocation, copying and freeing of the NURBS curve and surface records.
#include "geometry/NurbsData.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

// The length of a knot vector for degree p and n control points, or -1 when p or n is negative or
// the length does not fit an int.
long long KnotCount(int degree, int count) {
    if (degree < 0 || count < 0)
        return -1;
    // The sum is made in 64 bits, so a huge count is rejected instead of wrapping: degree 3 with 4
    // points gives 8, while degree 0 with INT_MAX points gives INT_MAX + 1 and so -1.
    const long long n = static_cast<long long>(count) + degree + 1;
    return n > INT_MAX ? -1 : n;
}

// Null means a refused length or no memory. A length of 0 still yields a non-null pointer, so a
// record with no control points passes the array checks below.
double* NewArray(long long n) {
    return n < 0 ? nullptr : new (std::nothrow) double[static_cast<size_t>(n)];
}

// Resetting the pointer makes a second free of the same record harmless.
void FreeArray(double*& a) {
    delete[] a;
    a = nullptr;
}

// The basis array is left out because it is scratch space for evaluation, which a copy allocates
// afresh and does not read from its source.
bool HasCurveArrays(const NurbsCurveData* rec) {
    return rec->knots && rec->x && rec->y && rec->z && rec->w;
}

bool HasSurfaceArrays(const NurbsSurfaceData* rec) {
    return rec->uknots && rec->vknots && rec->x && rec->y && rec->z && rec->w;
}

} // namespace

// ---- curve records ----

NurbsCurveData* nurbs_curve_new(int degree, int count) {
    auto* rec = new (std::nothrow) NurbsCurveData;
    if (!rec)
        return nullptr;
    rec->degree = degree;
    rec->count = count;
    // A failed allocation has already released its arrays, so only the record itself is left to
    // delete.
    if (!nurbs_curve_alloc(rec, nullptr)) {
        delete rec;
        return nullptr;
    }
    return rec;
}

// Nothing is freed here, so a record that still owns arrays must go through nurbs_curve_free
// first.
void nurbs_curve_init(NurbsCurveData* rec) {
    *rec = NurbsCurveData();
}

// Degree and count must be set beforehand, since they give every array length. A non-null knots
// must come from new[] and hold count + degree + 1 values. The record owns it from the call on,
// and it is deleted on failure too, so the caller must not free it either way.
int nurbs_curve_alloc(NurbsCurveData* rec, double* knots) {
    // Arrays the record already holds are let go first, except a knot array it is asked to adopt.
    if (knots == rec->knots)
        rec->knots = nullptr;
    nurbs_curve_free(rec);
    const long long nk = KnotCount(rec->degree, rec->count);
    if (nk < 0) {
        delete[] knots;
        return 0;
    }
    const long long n = rec->count;
    rec->knots = knots ? knots : NewArray(nk);
    rec->x = NewArray(n);
    rec->y = NewArray(n);
    rec->z = NewArray(n);
    rec->w = NewArray(n);
    rec->basis = NewArray(static_cast<long long>(rec->degree) + 1);
    if (!HasCurveArrays(rec) || !rec->basis) {
        // This also deletes an adopted knot array, which already belongs to the record.
        nurbs_curve_free(rec);
        return 0;
    }
    return 1;
}

int nurbs_curve_copy(const NurbsCurveData* src, NurbsCurveData* dst) {
    if (src == dst)
        return 1;
    // A source without arrays has nothing to copy from.
    if (!HasCurveArrays(src))
        return 0;
    // The source has passed its check by now, so a refused copy leaves dst untouched. Since dst's
    // old pointers are deleted here, it must have been initialised.
    nurbs_curve_free(dst);
    dst->prop1 = src->prop1;
    dst->rational = src->rational;
    dst->prop3 = src->prop3;
    dst->prop4 = src->prop4;
    dst->degree = src->degree;
    dst->count = src->count;
    dst->t0 = src->t0;
    dst->t1 = src->t1;
    // On this failure dst keeps the source's header values but has no arrays.
    if (!nurbs_curve_alloc(dst, nullptr))
        return 0;
    std::copy_n(src->knots, KnotCount(src->degree, src->count), dst->knots);
    for (int i = 0; i < src->count; ++i) {
        dst->x[i] = src->x[i];
        dst->y[i] = src->y[i];
        dst->z[i] = src->z[i];
        dst->w[i] = src->w[i];
    }
    return 1;
}

// Only the arrays go. Degree, count and range stay, which lets nurbs_curve_alloc free first and
// then size the new arrays from them.
void nurbs_curve_free(NurbsCurveData* rec) {
    if (!rec)
        return;
    FreeArray(rec->knots);
    FreeArray(rec->x);
    FreeArray(rec->y);
    FreeArray(rec->z);
    FreeArray(rec->w);
    FreeArray(rec->basis);
}

void nurbs_curve_delete(NurbsCurveData* rec) {
    nurbs_curve_free(rec);
    delete rec;
}

// ---- surface records ----

NurbsSurfaceData* nurbs_surface_new(int udegree, int ucount, int vdegree, int vcount) {
    auto* rec = new (std::nothrow) NurbsSurfaceData;
    if (!rec)
        return nullptr;
    rec->udegree = udegree;
    rec->ucount = ucount;
    rec->vdegree = vdegree;
    rec->vcount = vcount;
    // Every allocation is checked: a record with a missing net would fail at its first evaluation.
    if (!nurbs_surface_alloc(rec, nullptr, nullptr)) {
        delete rec;
        return nullptr;
    }
    return rec;
}

// Both knot vectors follow the ownership rule of nurbs_curve_alloc: adopted when given, allocated
// when null, and deleted on failure.
int nurbs_surface_alloc(NurbsSurfaceData* rec, double* uknots, double* vknots) {
    if (uknots == rec->uknots)
        rec->uknots = nullptr;
    if (vknots == rec->vknots)
        rec->vknots = nullptr;
    nurbs_surface_free(rec);
    const long long nu = KnotCount(rec->udegree, rec->ucount), nv = KnotCount(rec->vdegree, rec->vcount);
    // One bad direction rejects the whole surface, so both vectors are released, including the one
    // whose length was valid.
    if (nu < 0 || nv < 0) {
        delete[] uknots;
        delete[] vknots;
        return 0;
    }
    rec->uknots = uknots ? uknots : NewArray(nu);
    rec->vknots = vknots ? vknots : NewArray(nv);
    rec->ubasis = NewArray(static_cast<long long>(rec->udegree) + 1);
    rec->vbasis = NewArray(static_cast<long long>(rec->vdegree) + 1);
    // The matrix bounds are inclusive: a net of 5 by 4 points has rows 0 to 4 and columns 0 to 3.
    const int rhi = rec->ucount - 1, chi = rec->vcount - 1;
    rec->x = new_real_matrix(0, rhi, 0, chi);
    rec->y = new_real_matrix(0, rhi, 0, chi);
    rec->z = new_real_matrix(0, rhi, 0, chi);
    rec->w = new_real_matrix(0, rhi, 0, chi);
    if (!HasSurfaceArrays(rec) || !rec->ubasis || !rec->vbasis) {
        nurbs_surface_free(rec);
        return 0;
    }
    return 1;
}

int nurbs_surface_copy(const NurbsSurfaceData* src, NurbsSurfaceData* dst) {
    if (src == dst)
        return 1;
    if (!HasSurfaceArrays(src))
        return 0;
    nurbs_surface_free(dst);
    dst->prop1 = src->prop1;
    dst->rational = src->rational;
    dst->prop3 = src->prop3;
    dst->udegree = src->udegree;
    dst->ucount = src->ucount;
    dst->u0 = src->u0;
    dst->u1 = src->u1;
    dst->vflag = src->vflag;
    dst->vdegree = src->vdegree;
    dst->vcount = src->vcount;
    dst->v0 = src->v0;
    dst->v1 = src->v1;
    if (!nurbs_surface_alloc(dst, nullptr, nullptr))
        return 0;
    std::copy_n(src->uknots, KnotCount(src->udegree, src->ucount), dst->uknots);
    std::copy_n(src->vknots, KnotCount(src->vdegree, src->vcount), dst->vknots);
    // The first index runs along u and the second along v, in all four nets.
    for (int i = 0; i < src->ucount; ++i) {
        for (int j = 0; j < src->vcount; ++j) {
            dst->x[i][j] = src->x[i][j];
            dst->y[i][j] = src->y[i][j];
            dst->z[i][j] = src->z[i][j];
            dst->w[i][j] = src->w[i][j];
        }
    }
    return 1;
}

void nurbs_surface_free(NurbsSurfaceData* rec) {
    if (!rec)
        return;
    FreeArray(rec->uknots);
    FreeArray(rec->vknots);
    free_real_matrix(rec->x, 0);
    free_real_matrix(rec->y, 0);
    free_real_matrix(rec->z, 0);
    free_real_matrix(rec->w, 0);
    FreeArray(rec->ubasis);
    FreeArray(rec->vbasis);
}

void nurbs_surface_delete(NurbsSurfaceData* rec) {
    nurbs_surface_free(rec);
    delete rec;
}
