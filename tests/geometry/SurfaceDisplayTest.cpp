// The surface's display: the uniform and adaptive grids and the facetter's parameter lists, the
// mesh, the boundary, grid and mesh modes drawn into a bitmap, boxes by mode, labels, normals,
// picking by the projected outline and by the parameter search, motion of the caches, and grid
// sizes that must not be allocated.
#include "FACETTER/PolyMesh.h"
#include "geometry/AdaptiveSampling.h"
#include "geometry/CompositeCurve.h"
#include "geometry/Cylinder.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"

#include "GeometryFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace varlix_test;

namespace {

// The display settings that only the surface classes themselves write.
template <class Base> class CDisplaySettings : public Base {
public:
    using Base::Base;
    void SetGrid(int nu, int nv) {
        this->m_nU = nu;
        this->m_nV = nv;
    }
    void SetTrimFlags(BOOL bounded, BOOL outer) {
        this->m_bBounded = bounded;
        this->m_bOuter = outer;
    }
};

using CTestSurface = CDisplaySettings<CFuncSurface>;
using CTestPlane = CDisplaySettings<CPlane>;

// A 40 x 40 plane from world (10, 10) in z = 0, with its natural boundary: on a 64 x 64 screen it
// covers the pixels x 10..50, y 14..54.
std::unique_ptr<CTestPlane> Square() {
    double side = 40;
    auto p = std::make_unique<CTestPlane>(CTransf::Translation(CVector(10, 10, 0)), side, side);
    p->BuildNaturalBoundary();
    p->SetColor(RGB(255, 255, 255));
    return p;
}

// A closed loop of parameters on a surface, as a curve lying on it.
std::unique_ptr<CFuncCurve> ParamLoop(CSurface& on, CFuncCurve::Func f) {
    auto c = std::make_unique<CFuncCurve>(std::move(f), 0.0, 1.0);
    c->SetSurfaceFlags(CCurve::ON_SURFACE | CCurve::SURFACE_PARAMS);
    c->SetSupportSurface(&on);
    c->SetChordTolerance(0.01);
    return c;
}

} // namespace

// ---- grids ----

TEST(SurfaceGrid, UniformEndsExactlyOnTheRange) {
    CTestSurface s([](double u, double v) { return CPosition(u, v, u * v); }, CInterval(0, 2 * kPi),
                   CInterval(-1, 0.3));
    s.SetTessellationMode(TESS_UNIFORM);
    s.SetGrid(10, 7);
    EXPECT_EQ(s.GetUCount(), 10);
    ASSERT_TRUE(s.HasGrid());
    EXPECT_FALSE(s.IsStale());
    EXPECT_EQ(s.GetGridX().RowHigh(), 10);
    EXPECT_EQ(s.GetGridX().ColHigh(), 7);
    // The last values are the range ends themselves, not sums of steps.
    EXPECT_EQ(s.GridPoint(10, 0).X(), 2 * kPi);
    EXPECT_EQ(s.GridPoint(0, 7).Y(), 0.3);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 7; ++j) {
            const CPosition want = s.PointAt(i * (2 * kPi / 10), -1 + j * (1.3 / 7));
            EXPECT_EQ(Distance(s.GridPoint(i, j), want), 0.0) << i << " " << j;
        }
}

TEST(SurfaceGrid, AdaptiveTakesTheEdgeWithMoreSamples) {
    // One edge along u is straight (two samples), the other curved.
    struct Case {
        const char* name;
        CFuncSurface::Func f;
    };
    const Case cases[] = {
        {"curved at v high", [](double u, double v) { return CPosition(u, v, v * std::sin(3 * u)); }},
        {"curved at v low", [](double u, double v) { return CPosition(u, v, (1 - v) * std::sin(3 * u)); }},
    };
    for (const Case& k : cases) {
        CTestSurface s(k.f, CInterval(0, 3), CInterval(0, 1));
        s.SetChordTolerance(0.01);
        s.BuildGrid();
        ASSERT_TRUE(s.HasGrid()) << k.name;
        SurfaceSampleList low = SampleSurfaceAlongU(s, 0.0, 0.01);
        SurfaceSampleList high = SampleSurfaceAlongU(s, 1.0, 0.01);
        const CSortedList& more = low->GetCount() > high->GetCount() ? *low : *high;
        EXPECT_GT(more.GetCount(), 10) << k.name;
        ASSERT_EQ(s.GetUCount(), more.GetCount() - 1) << k.name;
        int i = 0;
        for (const CSortedListNode* n = more.GetFirst(); n != more.GetTail(); n = n->m_pNext, ++i)
            EXPECT_EQ(s.GridPoint(i, 0).X(), AsSample(n)->u) << k.name << " " << i;
        SurfaceSampleList v0 = SampleSurfaceAlongV(s, 0.0, 0.01), v1 = SampleSurfaceAlongV(s, 3.0, 0.01);
        EXPECT_EQ(s.GetVCount(), std::max(v0->GetCount(), v1->GetCount()) - 1) << k.name;

        // The facetter's list keeps the same run, and the caller owns it with its samples.
        CurveSampleList us = s.AdaptiveParamsU();
        ASSERT_TRUE(us);
        EXPECT_EQ(us->GetCount(), more.GetCount()) << k.name;
        CurveSampleList vs = s.AdaptiveParamsV();
        ASSERT_TRUE(vs);
        EXPECT_EQ(vs->GetCount(), s.GetVCount() + 1) << k.name;
    }
}

TEST(SurfaceGrid, SizesBeyondAnyDisplayAreNotAllocated) {
    CTestSurface s([](double u, double v) { return CPosition(u, v, 0); }, CInterval(0, 1), CInterval(0, 1));
    s.SetTessellationMode(TESS_UNIFORM);
    s.SetGrid(1 << 20, 1 << 20);
    EXPECT_EQ(s.GetUCount(), 1 << 20);
    EXPECT_FALSE(s.HasGrid());
    Screen screen;
    s.SetDisplayMode(SURF_DISPLAY_GRID);
    EXPECT_EQ(s.Draw(&screen.dev), 1);
    CBox box;
    EXPECT_EQ(s.GetWorldBox(box), 0);
    EXPECT_EQ(screen.LitCount(), 0);
    // A range that is not a number builds no grid either.
    CTestSurface bad([](double u, double v) { return CPosition(u, v, 0); }, CInterval(0, 1),
                     CInterval(0, kNaN));
    bad.BuildGrid();
    EXPECT_FALSE(bad.HasGrid());
}

// ---- drawing by mode ----

TEST(SurfaceDraw, BoundaryGridAndMeshModes) {
    struct Case {
        int mode;
        bool middleLine; // the grid line u = 20 of the 2 x 2 grid
    };
    const Case cases[] = {
        {SURF_DISPLAY_BOUNDARY, false}, {SURF_DISPLAY_GRID, true}, {SURF_DISPLAY_MESH, true}};
    for (const Case& k : cases) {
        Screen screen;
        auto p = Square();
        p->SetTessellationMode(TESS_UNIFORM);
        p->SetDisplayMode(k.mode);
        EXPECT_EQ(p->Draw(&screen.dev), 1) << k.mode;
        // The four edges are drawn, the middle of each cell is not.
        EXPECT_TRUE(screen.Lit(10, 34)) << k.mode;
        EXPECT_TRUE(screen.Lit(50, 34)) << k.mode;
        EXPECT_TRUE(screen.Lit(20, 14)) << k.mode;
        EXPECT_TRUE(screen.Lit(20, 54)) << k.mode;
        EXPECT_FALSE(screen.Lit(20, 24)) << k.mode;
        EXPECT_EQ(screen.Lit(30, 44), k.middleLine) << k.mode;
        EXPECT_EQ(screen.Lit(40, 34), k.middleLine) << k.mode;
        EXPECT_FALSE(screen.Lit(5, 5)) << k.mode;
    }
    // The mesh is built once and then reused.
    Screen screen;
    auto p = Square();
    p->SetDisplayMode(SURF_DISPLAY_MESH);
    p->Draw(&screen.dev);
    CPolyMesh* mesh = p->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->GetTriangleCount(), 0);
    EXPECT_TRUE(p->HasGrid());
    p->Draw(&screen.dev);
    EXPECT_EQ(p->GetMesh(), mesh);

    // A hidden surface draws nothing; another display mode draws nothing and reports it.
    Screen none;
    p->SetVisible(0);
    EXPECT_EQ(p->Draw(&none.dev), 1);
    p->SetVisible(1);
    p->SetDisplayMode(3);
    EXPECT_EQ(p->Draw(&none.dev), 0);
    CBox box;
    EXPECT_EQ(p->GetWorldBox(box), 0);
    EXPECT_EQ(p->GetScreenBox(&none.dev, box), 0);
    EXPECT_EQ(p->DrawNormals(&none.dev), 0);
    EXPECT_EQ(p->DrawLabel(&none.dev), 0);
    EXPECT_EQ(none.LitCount(), 0);
}

TEST(SurfaceDraw, BoundaryFitsTheToleranceOnFirstUse) {
    Screen screen;
    auto p = Square();
    ASSERT_EQ(p->GetChordTolerance(), 0.0);
    p->Draw(&screen.dev);
    EXPECT_DOUBLE_EQ(p->GetChordTolerance(), 0.02 * std::sqrt(2.0) * 40);

    // A hidden referenced curve is shown in the surface's colour, and then hidden again with its
    // own colour.
    CFuncCurve ref([](double t) { return CPosition(10 + 40 * t, 30, 0); }, 0, 1);
    ref.SetVisible(0);
    ref.SetColor(RGB(0, 0, 255));
    p->SetColor(RGB(255, 0, 0));
    p->GetReferencedCurves().AddTail(&ref);
    Screen second;
    p->Draw(&second.dev);
    EXPECT_EQ(second.At(30, 34), 0xFF0000u);
    EXPECT_FALSE(ref.IsVisible());
    EXPECT_EQ(ref.GetColor(), RGB(0, 0, 255));
    p->GetReferencedCurves().RemoveAll();
}

// ---- boxes ----

TEST(SurfaceBoxes, EveryModeBoxesTheSquare) {
    for (int mode : {SURF_DISPLAY_BOUNDARY, SURF_DISPLAY_GRID, SURF_DISPLAY_MESH}) {
        Screen screen;
        auto p = Square();
        p->SetDisplayMode(mode);
        CBox world, onScreen;
        ASSERT_EQ(p->GetWorldBox(world), 1) << mode;
        EXPECT_NEAR(world.x.lo, 10, 1e-9) << mode;
        EXPECT_NEAR(world.x.hi, 50, 1e-9) << mode;
        EXPECT_NEAR(world.y.lo, 10, 1e-9) << mode;
        EXPECT_NEAR(world.y.hi, 50, 1e-9) << mode;
        ASSERT_EQ(p->GetScreenBox(&screen.dev, onScreen), 1) << mode;
        EXPECT_NEAR(onScreen.x.lo, 10, 1e-9) << mode;
        EXPECT_NEAR(onScreen.x.hi, 50, 1e-9) << mode;
        EXPECT_NEAR(onScreen.y.lo, 14, 1e-9) << mode;
        EXPECT_NEAR(onScreen.y.hi, 54, 1e-9) << mode;
        p->SetVisible(0);
        EXPECT_EQ(p->GetScreenBox(&screen.dev, onScreen), 0) << mode;
        EXPECT_EQ(p->GetWorldBox(world), 1) << mode; // no visibility test
    }
    // Without any curve the boundary box is not defined.
    CTestSurface bare([](double u, double v) { return CPosition(u, v, 0); }, CInterval(0, 1),
                      CInterval(0, 1));
    CBox box;
    EXPECT_EQ(bare.GetWorldBox(box), 0);
}

// ---- labels and normals ----

TEST(SurfaceLabels, GridLabelSitsBelowTheMiddleGridPoint) {
    // nu = 5, nv = 3: grid point (2, 1), at world (26, 20), shown at pixel (26, 44); the text
    // starts 10 pixels lower.
    Screen screen(64, 80);
    double side = 40;
    CTestPlane p(CTransf::Translation(CVector(10, 10, 0)), side, side);
    p.SetTessellationMode(TESS_UNIFORM);
    p.SetGrid(5, 3);
    p.SetDisplayMode(SURF_DISPLAY_GRID);
    p.SetName("M");
    EXPECT_EQ(p.DrawLabel(&screen.dev), 1);
    EXPECT_GT(screen.LitIn(26, 56, 40, 79), 0);
    EXPECT_EQ(screen.LitIn(0, 0, 63, 55), 0);
    EXPECT_EQ(screen.LitIn(0, 0, 25, 79), 0);
}

TEST(SurfaceNormals, CylinderRingsPointOutwards) {
    // Seen along its axis, each arrow of the rings runs 25 pixels outwards from the radius.
    Screen screen;
    double r = 5, h = 3;
    CCylinder c(CTransf::Translation(CVector(32, 32, 0)), r, h);
    c.SetDisplayMode(SURF_DISPLAY_GRID);
    EXPECT_EQ(c.DrawNormals(&screen.dev), 1);
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        const int x = static_cast<int>(std::lround(32 + 18 * std::cos(a)));
        const int y = static_cast<int>(std::lround(32 - 18 * std::sin(a)));
        EXPECT_GT(screen.LitIn(x - 1, y - 1, x + 1, y + 1), 0) << i;
    }
    // Half-way between two arrows nothing is drawn.
    EXPECT_EQ(screen.LitIn(32 + 14, 32 - 9, 32 + 16, 32 - 7), 0);
}

TEST(SurfaceNormals, MeshFallsBackToTheBoundaryWhenTheTrimExcludesTheSamples) {
    // The plane stands in the XZ plane, so its normals show on the screen as vertical arrows.
    auto make = [] {
        double side = 40;
        auto p = std::make_unique<CTestPlane>(
            CTransf::FromParts(CMatrix(CVector(1, 0, 0), CVector(0, 0, 1), CVector(0, -1, 0)),
                               CVector(12, 30, 0), 1.0, 1),
            side, side);
        p->BuildNaturalBoundary();
        p->SetDisplayMode(SURF_DISPLAY_MESH);
        return p;
    };
    // A small loop in a corner: none of the 16 grid pairs lies inside.
    auto trimmed = make();
    auto loop = ParamLoop(*trimmed, [](double t) {
        return CPosition(1 + 2 * std::cos(2 * kPi * t), 1 + 2 * std::sin(2 * kPi * t), 0);
    });
    CFuncCurve ref([](double) { return CPosition(); }, 0, 1);
    trimmed->GetTrimCurves().AddTail(loop.get());
    trimmed->GetReferencedCurves().AddTail(&ref);
    Screen a, b;
    auto plain = make();
    EXPECT_EQ(plain->DrawNormalsMesh(&a.dev), 1);
    EXPECT_EQ(trimmed->DrawNormalsMesh(&b.dev), 1);
    // The plain plane's arrows stand at u = 5, 15, 25, 35; the fallback's at the thirds of each edge.
    EXPECT_GT(a.LitIn(26, 0, 28, 63), 0);
    EXPECT_EQ(b.LitIn(26, 0, 28, 63), 0);
    EXPECT_GT(b.LitIn(31, 0, 33, 63), 0);
    trimmed->GetTrimCurves().RemoveAll();
    trimmed->GetReferencedCurves().RemoveAll();
}

TEST(SurfaceNormals, BoundaryNormalsFollowTheMembersOfACompositeTrim) {
    // The curves the boundary normals are drawn along: every boundary edge, a plain trim loop, and
    // the members of a composite trim loop in place of the composite itself.
    class CAlongRecorder : public CTestPlane {
    public:
        using CTestPlane::CTestPlane;
        BOOL DrawNormalsAlongCurve(CCurve* curve, CGraphicsDevice*, double) override {
            along.push_back(curve);
            return 1;
        }
        std::vector<CCurve*> along;
    };
    double side = 40;
    CAlongRecorder p(CTransf::Translation(CVector(10, 10, 0)), side, side);
    p.BuildNaturalBoundary();
    auto plain = ParamLoop(p, [](double t) { return CPosition(5 + t, 5, 0); });
    auto a = ParamLoop(p, [](double t) { return CPosition(20 + t, 20, 0); });
    auto b = ParamLoop(p, [](double t) { return CPosition(21, 20 + t, 0); });
    CCompositeCurve loop;
    loop.AppendCurve(a.get());
    loop.AppendCurve(b.get());
    p.GetTrimCurves().AddTail(plain.get());
    p.GetTrimCurves().AddTail(&loop);
    Screen screen;
    EXPECT_EQ(p.DrawNormalsBoundary(&screen.dev), 1);
    std::vector<CCurve*> expected;
    for (POSITION pos = p.GetBoundaryCurves().GetHeadPosition(); pos;)
        expected.push_back(static_cast<CCurve*>(p.GetBoundaryCurves().GetNext(pos)));
    ASSERT_EQ(expected.size(), 4u);
    expected.insert(expected.end(), {plain.get(), a.get(), b.get()});
    EXPECT_EQ(p.along, expected);
    p.GetTrimCurves().RemoveAll();
}

// ---- picking ----

TEST(SurfacePick, OutlineBoxAndParameterSearch) {
    // A triangle of world (0, 0), (40, 0), (40, 40): its screen box is the whole square, its
    // outline half of it.
    Screen screen;
    CTestSurface tri([](double u, double v) { return CPosition(u, v * u, 0); }, CInterval(0, 40),
                     CInterval(0, 1));
    tri.BuildNaturalBoundary();
    struct Case {
        int x, y;
        BOOL hit;
    };
    const Case cases[] = {
        {35, 60, 1}, // inside
        {5, 30, 0},  // inside the box, outside the outline and every pick cell
        {50, 60, 0}, // outside the box
    };
    for (const Case& k : cases)
        EXPECT_EQ(tri.HitTest(&screen.dev, k.x, k.y), k.hit) << k.x << " " << k.y;
    double u = -1, v = -1;
    EXPECT_EQ(tri.PickParam(&screen.dev, 5, 30, &u, &v), 0);
    EXPECT_EQ(u, -1.0); // untouched
    ASSERT_EQ(tri.PickParam(&screen.dev, 30, 54, &u, &v), 1);
    EXPECT_NEAR(u, 30, 0.05);
    EXPECT_NEAR(v, 1.0 / 3.0, 0.01);

    // Trimmed: the point must lie on the kept side of the loop on the screen.
    CTestSurface flat([](double u, double v) { return CPosition(u, v, 0); }, CInterval(0, 60),
                      CInterval(0, 60));
    auto loop = ParamLoop(flat, [](double t) {
        return CPosition(30 + 20 * std::cos(2 * kPi * t), 30 + 20 * std::sin(2 * kPi * t), 0);
    });
    flat.GetTrimCurves().AddTail(loop.get());
    flat.SetTrimFlags(1, 0);
    EXPECT_EQ(flat.ContainsScreenPoint(&screen.dev, 30, 34), 1);
    EXPECT_EQ(flat.ContainsScreenPoint(&screen.dev, 5, 59), 0);
    flat.SetTrimFlags(1, 1); // the outer flag keeps the outside
    EXPECT_EQ(flat.ContainsScreenPoint(&screen.dev, 30, 34), 0);
    EXPECT_EQ(flat.ContainsScreenPoint(&screen.dev, 5, 59), 1);
    flat.GetTrimCurves().RemoveAll();
}

TEST(SurfacePick, SphereSeamMissesTheOutlineButThePickFindsTheFront) {
    // The sphere's boundary is its seam meridian, which encloses nothing on the screen.
    Screen screen;
    double r = 20;
    CSphere s(CPosition(32, 32, 0), r);
    CObList none;
    s.ResolveReferences(none);
    s.SetDisplayMode(SURF_DISPLAY_GRID);
    EXPECT_EQ(s.ContainsScreenPoint(&screen.dev, 36, 30), 0);
    EXPECT_EQ(s.HitTest(&screen.dev, 36, 30), 1);
    double u = 0, v = 0;
    ASSERT_EQ(s.PickParam(&screen.dev, 36, 30, &u, &v), 1);
    // The front (the largest depth, here +z) of the point under the pixel.
    const CPosition p = s.PointAt(u, v);
    EXPECT_GT(p.Z(), 0.0);
    EXPECT_NEAR(p.X(), 36, 0.05);
    EXPECT_NEAR(p.Y(), 34, 0.05);
    // Inside the screen box, outside the disc.
    EXPECT_EQ(s.HitTest(&screen.dev, 49, 15), 0);
}

// ---- motion ----

TEST(SurfaceMotion, TransformAndScaleMoveGridAndMeshInPlace) {
    auto p = Square();
    p->SetDisplayMode(SURF_DISPLAY_MESH);
    CBox box;
    ASSERT_EQ(p->GetWorldBox(box), 1);
    CPolyMesh* mesh = p->GetMesh();
    ASSERT_NE(mesh, nullptr);
    const CPosition corner = p->GridPoint(0, 0);
    p->Transform(CTransf::Translation(CVector(1, 2, 3)));
    EXPECT_EQ(p->GetMesh(), mesh);
    EXPECT_EQ(Distance(p->GridPoint(0, 0), CPosition(corner.X() + 1, corner.Y() + 2, 3)), 0.0);
    ASSERT_EQ(p->GetWorldBox(box), 1);
    // The samplers keep the mesh's vertices a hair inside the range.
    EXPECT_NEAR(box.z.lo, 3, 1e-8);
    EXPECT_NEAR(box.x.lo, 11, 1e-8);
    p->Scale(2);
    EXPECT_EQ(p->GetMesh(), mesh);
    ASSERT_EQ(p->GetWorldBox(box), 1);
    EXPECT_NEAR(box.x.lo, 22, 1e-8);
    EXPECT_NEAR(box.z.hi, 6, 1e-8);
    EXPECT_NEAR(p->GridPoint(0, 0).Y(), 24, 1e-8);
}
