#pragma once
// Shared pieces of the geometry tests: a drawing device over a small off-screen bitmap whose screen
// coordinates are simple in world terms, a curve given by a function (for the base class's own
// paths and for hostile geometry), and a surface given by a function with a settable type and
// ranges.

#include "foundation/Box.h"
#include "foundation/GraphicsDevice.h"
#include "geometry/Curve.h"
#include "geometry/Surface.h"
#include "platform/Random.h"

#include "support/QtTestApp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace varlix_test {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A device drawing into a w x h bitmap; world (x, y) shows at the pixel (x, h - y) (scale 1).
struct Screen {
    CPosition pivot;
    CMatrix rotation;
    CPoint offset;
    double scale = 1.0, symbol = 1.0;
    CGraphicsDevice dev;
    int w, h;

    explicit Screen(int width = 64, int height = 64) : w(width), h(height) {
        offset = CPoint{0, height};
        dev.CreateDevice();
        dev.ResizeBitmap(0, width, height);
        dev.SetViewParameters(pivot, rotation, offset, scale, symbol);
        dev.SetMode(CGraphicsDevice::kOffscreenMode);
    }
    // The world point shown at screen (x, y).
    CPosition World(double x, double y) const { return CPosition(x, h - y, 0.0); }
    const QImage& Image() const { return *dev.GetOffscreenContext()->Image(); }
    QRgb At(int x, int y) const { return Image().pixel(x, y) & 0xFFFFFF; }
    bool Lit(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && At(x, y) != 0; }
    int LitInRow(int y, int x0, int x1) const {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += Lit(x, y);
        return n;
    }
    int LitCount() const { return LitIn(0, 0, w - 1, h - 1); }
    int LitIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            n += LitInRow(y, x0, x1);
        return n;
    }
};

// A curve that is a function of t over a range, placed by its placement.  The normal is the local
// +Y turned by the placement, like a line's.
class CFuncCurve : public CCurve {
public:
    using Func = std::function<CPosition(double)>;
    CFuncCurve(Func f, double lo, double hi) : m_f(std::move(f)), m_range(lo, hi) { SetType(ENT_SPLCURVE); }
    CFuncCurve(const CFuncCurve&) = default;

    CPosition LocalPoint(double t) const override { return m_placement * m_f(t); }
    BOOL GetSurfaceParams(double t, double& u, double& v) const override {
        const CPosition p = LocalPoint(t);
        u = p.X();
        v = p.Y();
        return 1;
    }
    CUnitVector NormalAt(double) const override {
        const CVector n = RotateByPlacement(m_placement, CVector(0, 1, 0));
        return CUnitVector(IsNormalReversed() ? -n : n);
    }
    CInterval GetParamRange() const override { return m_range; }
    CCurve* Clone() const override { return new CFuncCurve(*this); }

    Func m_f;
    CInterval m_range;
};

// A surface that is a function of (u, v), with a settable type code and ranges.
class CFuncSurface : public CSurface {
public:
    using Func = std::function<CPosition(double, double)>;
    CFuncSurface(Func f, CInterval ur, CInterval vr, int type = ENT_PLANE)
        : m_f(std::move(f)), m_u(ur), m_v(vr) {
        SetType(type);
    }

    CBox FitTolerance() override {
        ++m_nFits;
        CBox box(PointAt(m_u.lo, m_v.lo), PointAt(m_u.hi, m_v.hi));
        m_dChordTolerance = 0.25;
        return box;
    }
    CPosition PointAt(double u, double v) const override { return m_f(u, v); }
    CInterval GetURange() const override { return m_u; }
    CInterval GetVRange() const override { return m_v; }

    Func m_f;
    CInterval m_u, m_v;
    int m_nFits = 0;
};

inline double Distance(const CPosition& a, const CPosition& b) {
    return (a - b).Length();
}

// The samplers seed from the clock in seconds; the geometry tests run on a fixed clock so that a run
// does not depend on the second it starts in.
constexpr std::int64_t kTestClockSeconds = 1234567;

class FixedRandomClockEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_old = SetRandomClock([]() -> std::int64_t { return kTestClockSeconds; });
    }
    void TearDown() override { SetRandomClock(m_old); }

private:
    RandomClock m_old = nullptr;
};

inline const bool kFixedClockRegistered =
    (::testing::AddGlobalTestEnvironment(new FixedRandomClockEnvironment), true);

} // namespace varlix_test
