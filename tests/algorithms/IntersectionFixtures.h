#pragma once
// Shared pieces of the intersection tests: NURBS curves that are exactly circles, arcs or straight
// segments, the point of a record parameter on each kind of curve (the oracle the records are checked
// against), and the check that every record lies on both curves at its two parameters.

#include "algorithms/CurveIntersection.h"
#include "algorithms/Frames.h"
#include "foundation/EntityTypes.h"
#include "foundation/Transf.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "support/NurbsCurves.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace intersection_test {

constexpr double kPi = 3.141592653589793;

inline double Deg(double d) {
    return d * kPi / 180.0;
}

inline void ExpectNear(const CPosition& a, const CPosition& b, double tol) {
    EXPECT_NEAR(a.X(), b.X(), tol);
    EXPECT_NEAR(a.Y(), b.Y(), tol);
    EXPECT_NEAR(a.Z(), b.Z(), tol);
}

using varlix_test::MakeNurbs;

// The circle of radius r about (cx, cy, z) from angle 0 counter-clockwise over `quarters` quarter
// turns (1 to 4), as a rational quadratic with one span per quarter: parameter range [0, quarters].
inline std::unique_ptr<CNurbsCurve> NurbsCircle(double cx, double cy, double r, int quarters, double z = 0.0) {
    const double corner[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    std::vector<std::array<double, 3>> pts;
    std::vector<double> w, knots = {0, 0, 0};
    for (int i = 0; i <= 2 * quarters; ++i) {
        pts.push_back({cx + r * corner[i % 8][0], cy + r * corner[i % 8][1], z});
        w.push_back(i % 2 ? std::sqrt(2.0) / 2.0 : 1.0);
    }
    for (int q = 1; q < quarters; ++q) {
        knots.push_back(q);
        knots.push_back(q);
    }
    for (int k = 0; k < 3; ++k)
        knots.push_back(quarters);
    return MakeNurbs(2, knots, pts, w);
}

// The segment p -> q as a cubic with evenly spaced control points: its point at t in [0, 1] is
// p + t (q - p).
inline std::unique_ptr<CNurbsCurve> NurbsSegment(const CPosition& p, const CPosition& q) {
    std::vector<std::array<double, 3>> pts;
    for (int i = 0; i < 4; ++i) {
        const CPosition c = p + (i / 3.0) * (q - p);
        pts.push_back({c.X(), c.Y(), c.Z()});
    }
    return MakeNurbs(3, {0, 0, 0, 0, 1, 1, 1, 1}, pts);
}

// The world point of a record parameter: a line's distance from its start, an arc's polar angle,
// an ellipse's polar angle (through the ellipse's radius in that direction), a NURBS curve's own
// parameter.
inline CPosition RecordPoint(const CCurve* c, double param) {
    switch (c->GetType()) {
    case ENT_LINE:
        return PointFromFrame(c->GetPlacement(), CPosition(param, 0, 0));
    case ENT_ARC: {
        const double r = c->GetRadius();
        return PointFromFrame(c->GetPlacement(), CPosition(r * std::cos(param), r * std::sin(param), 0));
    }
    case ENT_ELLIPSE: {
        const auto* e = static_cast<const CEllipse*>(c);
        const double a = e->GetRadius(), b = e->GetMinorRadius();
        const double rho = a * b / std::hypot(b * std::cos(param), a * std::sin(param));
        return PointFromFrame(c->GetPlacement(), CPosition(rho * std::cos(param), rho * std::sin(param), 0));
    }
    default:
        return c->LocalPoint(param);
    }
}

// Every record's point is each curve's point at that curve's parameter.
inline void ExpectOnBoth(const CCurve* c1, const CCurve* c2, const CurveIntersection* records, int count,
                         double tol) {
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(RecordPoint(c1, records[i].param1), records[i].point, tol);
        ExpectNear(RecordPoint(c2, records[i].param2), records[i].point, tol);
    }
}

// The result of one call, with sentinels so that an untouched count or status shows.
struct Result {
    int found = -1, count = -7, status = -7;
    CurveIntersection records[kMaxCurveIntersections];
};

inline Result Intersect(const CCurve* c1, const CCurve* c2) {
    Result r;
    r.found = intersect_curves(c1, c2, r.records, &r.count, &r.status);
    return r;
}

// A placement at origin o turned by the Euler angles (a, b, c).
inline CTransf Frame(double a, double b, double c, const CPosition& o) {
    return CTransf(a, b, c, CVector(o.X(), o.Y(), o.Z()));
}

} // namespace intersection_test
