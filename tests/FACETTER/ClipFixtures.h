#pragma once
// Shared pieces of the clipper tests: polygons from point lists, their vertices back as points, and
// the summed areas of result arrays.

#include "FACETTER/CLIP/POLY.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace varlix_test {

using Pts = std::vector<std::pair<double, double>>;

inline std::unique_ptr<CClipPolygon> MakePolygon(const Pts& pts) {
    std::vector<GmVec2> v;
    for (const auto& [x, y] : pts)
        v.push_back(GmVec2{x, y, 1.0});
    return std::make_unique<CClipPolygon>(v);
}

inline Pts PointsOf(const CClipPolygon& p) {
    Pts out;
    for (const CClipVertex* v = p.First(); v; v = v->next)
        out.emplace_back(v->x, v->y);
    return out;
}

inline double TotalArea(const CClipPolygonArray& a) {
    double sum = 0.0;
    for (int i = 0; i < a.GetCount(); ++i)
        sum += a.GetAt(i)->SignedArea();
    return sum;
}

// The square [x, x + side] x [y, y + side], counter-clockwise.
inline Pts Square(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// The regular n-gon of centre (cx, cy) and circumradius r, its first vertex at angle phase,
// counter-clockwise.
inline Pts RegularPolygon(int n, double cx, double cy, double r, double phase = 0.0) {
    constexpr double pi = 3.14159265358979323846;
    Pts p;
    for (int i = 0; i < n; ++i) {
        const double t = phase + 2.0 * pi * i / n;
        p.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return p;
}

// The three results of a boolean, freed with the fixture.
struct BooleanResult {
    CClipPolygonArray aOut, bOut, common;
    int status = 0;
    ~BooleanResult() {
        aOut.FreeAll();
        bOut.FreeAll();
        common.FreeAll();
    }
};

} // namespace varlix_test
