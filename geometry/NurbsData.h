#pragma once
// The plain records of rational B-spline curves and surfaces: degree, control-point count,
// parameter range, knots, control points with weights and the small basis-function workspaces.
// The NURBS curve and surface entities each own one record, the spline fit fills curve records, the
// entity-file reader fills both kinds and the exporters read them.  The records have no behaviour
// beyond the C-style functions below, which create, allocate, copy and free them.
//
// All arrays are indexed from 0 and owned by the record: the curve's come from new[] and go with
// delete[], the surface's control nets are index-range matrices (rows u, columns v).  A record whose
// arrays were freed keeps its scalar fields and may be allocated again.  Allocation never raises:
// a record or array that cannot be had is reported by a null record or a 0 result, and so are
// degrees and counts whose arrays cannot exist (negative, or too large for an int).

#include "foundation/IndexArrays.h"

struct NurbsCurveData {
    int prop1 = 0;    // carried and stored; its meaning is the exchange files'
    int rational = 0; // not 0: the weights take part in evaluation
    int prop3 = 0;    // set by the spline fit
    int prop4 = 0;
    int degree = 0;  // p
    int count = 0;   // n control points
    double t0 = 0.0; // parameter range
    double t1 = 1.0;
    double* knots = nullptr; // n + p + 1, non-decreasing
    double* x = nullptr;     // control points, n each
    double* y = nullptr;
    double* z = nullptr;
    double* w = nullptr;     // weights, n
    double* basis = nullptr; // p + 1: scratch of the basis functions
};

struct NurbsSurfaceData {
    int prop1 = 0;
    int rational = 0; // 1: the weights take part in evaluation
    int prop3 = 0;
    int udegree = 0; // pu
    int ucount = 0;  // nu control points along u
    double u0 = 0.0, u1 = 1.0;
    double* uknots = nullptr; // nu + pu + 1
    int vflag = 0;            // stored with the surface
    int vdegree = 0;          // pv
    int vcount = 0;           // nv control points along v
    double v0 = 0.0, v1 = 1.0;
    double* vknots = nullptr; // nv + pv + 1
    RealMatrix x, y, z, w;    // rows 0 .. nu-1 (u), columns 0 .. nv-1 (v)
    double* ubasis = nullptr; // pu + 1
    double* vbasis = nullptr; // pv + 1
};

// A new record of degree p with n control points and all its arrays; range [0, 1], property words
// and rational 0.  Null when anything cannot be had (nothing is left allocated then).
NurbsCurveData* nurbs_curve_new(int degree, int count);
// Property words, rational, degree and count 0, range [0, 1], no arrays.  Allocates nothing and
// frees nothing.
void nurbs_curve_init(NurbsCurveData* rec);
// Allocates the arrays for the record's degree and count.  A given knot array (of n + p + 1 values,
// from new[]) is adopted instead of a new one.  0 on failure, with every array freed (an adopted
// knot array too).
int nurbs_curve_alloc(NurbsCurveData* rec, double* knots);
// dst := a copy of src with arrays of its own (dst's old arrays are freed first); the basis scratch
// is not copied.  0 on failure.
int nurbs_curve_copy(const NurbsCurveData* src, NurbsCurveData* dst);
// Frees the arrays and empties their pointers; the record and its scalar fields stay.
void nurbs_curve_free(NurbsCurveData* rec);
// Frees the arrays and the record.
void nurbs_curve_delete(NurbsCurveData* rec);

// A new surface record of degrees (pu, pv) with nu x nv control points and all its arrays; ranges
// [0, 1], property words, rational and v flag 0.  Null when anything cannot be had.
NurbsSurfaceData* nurbs_surface_new(int udegree, int ucount, int vdegree, int vcount);
// Allocates (or adopts) both knot vectors, both work arrays and the four control nets for the
// record's degrees and counts.  0 on failure, with everything freed.
int nurbs_surface_alloc(NurbsSurfaceData* rec, double* uknots, double* vknots);
// dst := a copy of src with arrays of its own; the work arrays are not copied.  0 on failure.
int nurbs_surface_copy(const NurbsSurfaceData* src, NurbsSurfaceData* dst);
// Frees every array and empties the pointers; the scalar fields stay.
void nurbs_surface_free(NurbsSurfaceData* rec);
void nurbs_surface_delete(NurbsSurfaceData* rec);
