// Every surface class in grid mode at fine chord tolerances: the adaptive grid is built, the surface
// is saved and reopened with the interval counts the build gave it, and a grid that would pass the
// cell cap is shown coarsened, with the same end values.
#include "FACETTER/Facetter.h"
#include "geometry/AdaptiveSampling.h"
#include "geometry/Arc.h"
#include "geometry/Cone.h"
#include "geometry/Cylinder.h"
#include "geometry/Line.h"
#include "geometry/NurbsData.h"
#include "geometry/NurbsSurface.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/SweptSurfaces.h"

#include "GeometryFixtures.h"
#include "SurfaceClassFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

using namespace varlix_test;

namespace {

// The curves the swept surfaces are made from, as a document would hold them.
struct Curves {
    CArc arc{CTransf::Translation(CVector(0, 0, 0)), 30.0, 0.0, 2 * kPi};
    CArc rail{CTransf::Translation(CVector(0, 0, 40)), 20.0, 0.0, 2 * kPi};
    CLine axis{CPosition(0, 0, 0), CPosition(0, 0, 1)};
    CArc profile{CTransf::Translation(CVector(40, 0, 0)) * CTransf::Rotation(kPi / 2, CVector(1, 0, 0)), 10.0,
                 0.0, kPi};
};

// A bicubic patch 60 x 60, bent along both parameters.
NurbsSurfaceData* BumpRecord() {
    const int p = 3, n = 4;
    NurbsSurfaceData* r = nurbs_surface_new(p, n, p, n);
    for (double* knots : {r->uknots, r->vknots})
        for (int i = 0; i < n + p + 1; ++i)
            knots[i] = i <= p ? 0.0 : 1.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            r->x[i][j] = 20.0 * i;
            r->y[i][j] = 20.0 * j;
            r->z[i][j] = (i == 1 || i == 2 ? 20.0 : 0.0) + (j == 1 || j == 2 ? 20.0 : 0.0);
            r->w[i][j] = 1.0;
        }
    return r;
}

struct SurfaceCase {
    const char* name;
    std::function<std::unique_ptr<CSurface>(Curves&)> make;
};

const SurfaceCase kSurfaces[] = {
    {"plane", [](Curves&) { return std::make_unique<CPlane>(CTransf(), 60.0, 40.0); }},
    {"sphere", [](Curves&) { return std::make_unique<CSphere>(CPosition(0, 0, 0), 30.0); }},
    {"cylinder", [](Curves&) { return std::make_unique<CCylinder>(30.0, 50.0); }},
    {"cone", [](Curves&) { return std::make_unique<CCone>(30.0, 10.0, 50.0); }},
    {"tabulated",
     [](Curves& c) {
         auto s = std::make_unique<CTabSurface>();
         s->SetDefinition(&c.arc, CPosition(30, 0, 50));
         return s;
     }},
    {"revolved",
     [](Curves& c) {
         auto s = std::make_unique<CRevSurface>();
         s->SetDefinition(&c.axis, &c.profile, 0.0, 2 * kPi);
         return s;
     }},
    {"ruled",
     [](Curves& c) {
         auto s = std::make_unique<CRuledSurface>();
         s->SetDefinition(&c.arc, &c.rail, 0);
         return s;
     }},
    {"NURBS", [](Curves&) { return std::make_unique<CNurbsSurface>(BumpRecord(), 0); }},
};

// The surface's round trip through the object archive; null when the load is refused.
std::unique_ptr<CSurface> Reopen(CSurface& s) {
    try {
        return RoundTrip(s);
    } catch (const CArchiveException& e) {
        ADD_FAILURE() << e.what();
        return nullptr;
    }
}

TEST(SurfaceClassGrid, SavedAfterAFineAdaptiveGridReopens) {
    // The interval counts of a fine grid exceed the bytes that follow them in the file: they are
    // values, not lengths.
    int curved = 0;
    for (const SurfaceCase& c : kSurfaces)
        for (double tolerance : {0.01, 0.004}) {
            Curves curves;
            std::unique_ptr<CSurface> s = c.make(curves);
            s->SetDisplayMode(SURF_DISPLAY_GRID);
            s->SetTessellationMode(TESS_ADAPTIVE);
            s->SetChordTolerance(tolerance);
            const int nu = s->GetUCount(), nv = s->GetVCount();
            ASSERT_TRUE(s->HasGrid()) << c.name;
            const size_t size = StoreBytes(*s).size();
            curved += nu > static_cast<int>(size) || nv > static_cast<int>(size);
            std::unique_ptr<CSurface> back = Reopen(*s);
            ASSERT_TRUE(back) << c.name << " at " << tolerance << ": " << nu << " x " << nv << " in " << size
                              << " bytes";
            EXPECT_EQ(back->GetRuntimeClass(), s->GetRuntimeClass()) << c.name;
            EXPECT_EQ(StoreBytes(*back), StoreBytes(*s)) << c.name;
            back->SetTessellationMode(TESS_UNIFORM);
            EXPECT_EQ(back->GetUCount(), nu) << c.name;
            EXPECT_EQ(back->GetVCount(), nv) << c.name;
        }
    EXPECT_GE(curved, 8);
}

TEST(SurfaceClassGrid, GridPastTheCellCapIsShownCoarsened) {
    // A 60 mm sphere at a chord tolerance whose adaptive grid would pass the cap: the grid is thinned
    // to fit, keeps the ends of both ranges, and draws.
    CSphere s(CPosition(32, 32, 0), 30.0);
    s.SetDisplayMode(SURF_DISPLAY_GRID);
    s.SetChordTolerance(0.0005);
    const CInterval ur = s.GetURange(), vr = s.GetVRange();
    SurfaceSampleList equator = SampleSurfaceAlongU(s, (vr.lo + vr.hi) / 2, 0.0005);
    SurfaceSampleList meridian = SampleSurfaceAlongV(s, ur.lo, 0.0005);
    const long long fullU = equator->GetCount() - 1, fullV = meridian->GetCount() - 1;
    ASSERT_GT(fullU * fullV, kMaxGridCells);

    const long long nu = s.GetUCount(), nv = s.GetVCount();
    ASSERT_TRUE(s.HasGrid());
    EXPECT_LE(nu * nv, kMaxGridCells);
    EXPECT_GT(nu * nv, kMaxGridCells / 2);
    EXPECT_EQ(s.GetGridX().RowHigh(), nu);
    EXPECT_EQ(s.GetGridX().ColHigh(), nv);
    // The thinning keeps the proportion of the two directions.
    EXPECT_NEAR(static_cast<double>(nu) / nv, static_cast<double>(fullU) / fullV, 0.01);
    for (const auto& [i, j, u, v] : {std::tuple{0LL, 0LL, ur.lo, vr.lo}, std::tuple{nu, 0LL, ur.hi, vr.lo},
                                     std::tuple{0LL, nv, ur.lo, vr.hi}, std::tuple{nu, nv, ur.hi, vr.hi}})
        EXPECT_LT(Distance(s.GridPoint(static_cast<int>(i), static_cast<int>(j)), s.PointAt(u, v)), 1e-6)
            << i << " " << j;

    Screen screen;
    EXPECT_EQ(s.Draw(&screen.dev), 1);
    // The disc of radius 30 about (32, 32), and nothing outside it.
    EXPECT_GT(screen.LitCount(), 2500);
    EXPECT_EQ(screen.LitIn(0, 0, 63, 0), 0);
}

} // namespace
