#pragma once
// Points on lines, arcs and splines that the constructions and the edit commands ask for: midpoints, the end
// nearer a picked position, the arc through three points, and whether a point lies at a curve's end
// or two lines span a plane.  "Zero" is the test of IsZeroVector (every component below 1e-10).
// The end points of a line are its placement applied, without its scale, to the local points
// (0, 0, 0) and (length, 0, 0).

#include "foundation/Position.h"
#include "foundation/Vector.h"

class CArc;
class CCurve;
class CLine;
class CNurbsCurve;

// ((ax + bx) / 2, (ay + by) / 2, (az + bz) / 2).
CPosition MidPoint(const CPosition& a, const CPosition& b);
// The midpoint of the line's two ends.
CPosition LineMidPoint(const CLine* line);
// The end nearer the distance s from the start along the line: the start when s <= length / 2.
CPosition LineNearEnd(const CLine* line, double s);
// The end of the arc nearer the angle: the start when the angle, moved by whole turns to lie at or
// after the start angle, is at most the middle of the arc.
CPosition ArcNearEnd(const CArc* arc, double angle);
// The end of the NURBS curve nearer the parameter t: its point at the low end of its record's range
// when t is at most the middle of that range, else at the high end.
CPosition SplineNearEnd(const CNurbsCurve* curve, double t);
// End point minus start point.
CVector CurveChord(const CLine* line);

// A new arc (the caller owns it) through p1, p2 and p3, counter-clockwise about the normal of their
// plane taken so that p1 -> p2 -> p3 turns positively, its local x axis along p1 -> p2: the full
// circle starting on that axis when `full` is non-zero, else the arc from p1 through p2 to p3.  Null
// when the points are collinear (ArcThroughPointsOk) or one of them is not finite.
CArc* ArcThroughThreePoints(const CPosition& p1, const CPosition& p2, const CPosition& p3, int full);

// 1 when the two lines span one plane: two distinct parallel lines do, two lines on one straight
// line do not, and neither do skew lines or a line of zero length.
int CurvesCoplanar(const CLine* l1, const CLine* l2);
// 1 when P minus the line's start or end point is zero.
int PointAtCurveEnd(const CLine* line, const CPosition& p);
// 1 when the arc is not a full circle (a sweep of exactly 2 pi has no ends) and P minus its point at
// the start or end angle is zero.
int PointAtArcEnd(const CArc* arc, const CPosition& p);
// 1 when P minus the curve's point at the low or high end of its parameter range is zero.
int PointAtEntityEnd(const CCurve* curve, const CPosition& p);
