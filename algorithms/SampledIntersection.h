#pragma once
// The curve pairs without a closed form, solved by walking one curve in equal parameter steps: the
// ellipse against an arc's circle, and a line, an arc or an ellipse against a NURBS curve.  A signed
// function says on which side of the first curve each sample lies.  A sign change between two samples
// is one crossing within the step: a Newton search from the later sample (at most 20 steps, converged
// when a step is below 1e-8 in the walked parameter) when it ends within the step, else a bracketed
// search that cannot leave it.  A step without one whose samples lie within a tenth of the step of
// the first curve is searched for the walked curve's closest approach: within the tangency tolerance
// of CurveIntersection.h (relative to the pair's size) it is a touching point, one record with
// tangent 1; across the first curve it is two crossings within the step; else nothing.  A touching
// point that the sampling sees as two crossings close together (the walked curve dipping across the
// first curve by no more than the tolerance) is one record with tangent 1 too.  Records come in walk
// order, and the walk stops once the caller's kMaxCurveIntersections records are written.
//
// Records, statuses and the inside pass are those of CurveIntersection.h.  Each routine returns 1
// with records, or 0 with status 1 (not in one plane) or 3 (nothing found; also for a radius or
// semi-axis or line length that is zero, or geometry that is not finite).

#include "algorithms/CurveIntersection.h"

class CNurbsCurve;

// The arc's whole circle, walked by its angle in the ellipse's frame, in at least 100 steps and
// 4 per ellipse semi-axis a of the circle's circumference, or per radius of curvature b^2 / a at the
// ends of that axis when it is smaller.  param1 is the ellipse's polar angle.
int intersect_ellipse_arc(const CEllipse* e, const CArc* arc, CurveIntersection* records, int* count,
                          int* status);
// The NURBS curve walked by its own parameter, in at least 100 steps and 10 per line length, arc
// radius or ellipse semi-axis a (or b^2 / a, as above) of its rough length.  The NURBS curve always counts as inside.
int intersect_line_nurbs(const CLine* line, const CNurbsCurve* c, CurveIntersection* records, int* count,
                         int* status);
int intersect_arc_nurbs(const CArc* arc, const CNurbsCurve* c, CurveIntersection* records, int* count,
                        int* status);
int intersect_ellipse_nurbs(const CEllipse* e, const CNurbsCurve* c, CurveIntersection* records, int* count,
                            int* status);

// The exchanged forms: the records of the reversed pair with param1 and param2 swapped.
int intersect_arc_ellipse(const CArc* arc, const CEllipse* e, CurveIntersection* records, int* count,
                          int* status);
int intersect_nurbs_line(const CNurbsCurve* c, const CLine* line, CurveIntersection* records, int* count,
                         int* status);
int intersect_nurbs_arc(const CNurbsCurve* c, const CArc* arc, CurveIntersection* records, int* count,
                        int* status);
int intersect_nurbs_ellipse(const CNurbsCurve* c, const CEllipse* e, CurveIntersection* records, int* count,
                            int* status);

// The walks take at most this many samples, whatever the size ratio of the two curves.
constexpr int kMaxIntersectionSamples = 200000;
