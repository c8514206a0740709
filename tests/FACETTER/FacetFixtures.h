#pragma once
// Shared pieces of the facetter and mesh tests: a surface patch given by a function over a parameter
// rectangle whose facetting settings the tests set, a plane with the same settings, and trim loops
// given by a function of t in [0, 1] into the parameters of the surface they lie on.

#include "geometry/Curve.h"
#include "geometry/GeometryFixtures.h"
#include "geometry/Plane.h"

#include <cmath>
#include <functional>
#include <utility>

namespace varlix_test {

// The facetting settings that only the surface classes themselves write.
template <class Base> class CFacetSettings : public Base {
public:
    using Base::Base;
    void SetGrid(int nu, int nv) {
        this->m_nU = nu;
        this->m_nV = nv;
    }
    void SetReversed(BOOL reversed) { this->m_bNormalReversed = reversed; }
    void SetOuter(BOOL outer) { this->m_bOuter = outer; }
};

using CPatch = CFacetSettings<CFuncSurface>;
using CTestPlane = CFacetSettings<CPlane>;

// A closed trim loop on a surface: (u, v) as a function of t in [0, 1].
class CParamLoop : public CCurve {
public:
    using Func = std::function<std::pair<double, double>(double)>;
    CParamLoop(CSurface& surface, Func f, double tolerance) : m_f(std::move(f)) {
        SetType(ENT_SPLCURVE);
        SetSurfaceFlags(ON_SURFACE | SURFACE_PARAMS);
        SetSupportSurface(&surface);
        SetChordTolerance(tolerance);
    }
    ~CParamLoop() override { SetSupportSurface(nullptr); }
    BOOL GetSurfaceParams(double t, double& u, double& v) const override {
        std::tie(u, v) = m_f(t);
        return 1;
    }
    CPosition LocalPoint(double t) const override {
        const auto [u, v] = m_f(t);
        return CPosition(u, v, 0.0);
    }
    CInterval GetParamRange() const override { return CInterval(0.0, 1.0); }

    Func m_f;
};

// A circle in the parameters, counter-clockwise unless `clockwise`.
inline CParamLoop::Func CircleLoop(double cu, double cv, double r, bool clockwise = false) {
    return [=](double t) {
        const double a = 2.0 * kPi * (clockwise ? -t : t);
        return std::make_pair(cu + r * std::cos(a), cv + r * std::sin(a));
    };
}

} // namespace varlix_test
