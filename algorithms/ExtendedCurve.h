#pragma once
// CExtendedCurve: a curve continued at both ends by its tangent lines, with one parameter for the
// whole: the curve's own inside its range [t0, t1], and beyond an end a parameter that moves on at the
// curve's mean rate, (t1 - t0) per arc length L, with the distance from that end.  The tangent lines
// are 10 units long but stand for the whole half-line: a hit on one counts at any positive distance.
// IntersectExtended finds where such a curve meets another, extending the other too when it is a
// NURBS curve; the trim and extend edits use it to reach beyond a curve's ends.

#include "algorithms/CurveIntersection.h"
#include "foundation/Position.h"

#include <memory>

class CCurve;
class CLine;

class CExtendedCurve {
public:
    // The length of each tangent line.
    static constexpr double kExtensionLength = 10.0;

    // The curve is not owned and must outlive this.  An end whose derivative is zero or not finite
    // gets no tangent line: the curve is not extended there.
    explicit CExtendedCurve(const CCurve* curve);
    ~CExtendedCurve();
    CExtendedCurve(const CExtendedCurve&) = delete;
    CExtendedCurve& operator=(const CExtendedCurve&) = delete;

    // The curve's range, asked anew each time.
    double GetStartParam() const;
    double GetEndParam() const;
    // The curve's length as 50 chords over its range, computed anew each time.
    double ArcLength() const;
    // The parameters at distance s before the start and after the end: t0 - (t1 - t0) s / L and
    // t1 + (t1 - t0) s / L.  A curve of no length (or no finite length) is not extended: t0 and t1.
    double StartExtensionParam(double s) const;
    double EndExtensionParam(double s) const;
    // The world point at t: on the start tangent before t0, the curve's own point in [t0, t1), on
    // the end tangent from t1 (at t1 the curve's end).  Without a tangent line at that end, or for a
    // curve of no length, the end point itself.
    CPosition PointAt(double t) const;

    // The tangent lines; null at an end that is not extended.
    const CLine* GetStartLine() const { return m_pStartLine.get(); }
    const CLine* GetEndLine() const { return m_pEndLine.get(); }
    const CCurve* GetCurve() const { return m_pCurve; }

private:
    const CCurve* m_pCurve;
    std::unique_ptr<CLine> m_pStartLine; // from the start point along the negated start derivative
    std::unique_ptr<CLine> m_pEndLine;   // from the end point along the end derivative
};

// The points where the curve or its tangent extensions meet the other curve, and, when the other is
// a NURBS curve, where the curve or its extensions meet the other's extensions.  First the curve's
// own records as intersect_curves gives them, then the hits at positive distances on the start
// tangent, then on the end tangent (parameters mapped by the extension, inside 0), then the hits on
// the other's start and end tangents.  The first kMaxCurveIntersections are kept.  1 with count >= 1,
// or 0 with status 4; the reasons of the inner calls are not passed on.
int IntersectExtended(const CCurve* curve, const CCurve* other, CurveIntersection* records, int* count, int* status);
// IntersectExtended(other, curve) with param1 and param2 swapped.
int IntersectExtendedSwapped(const CCurve* curve, const CCurve* other, CurveIntersection* records, int* count,
                             int* status);
