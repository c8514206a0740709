// The surface base: defaults and the runtime class, the natural boundary and the chord tolerance it
// measures, the settings passed to the curves, the trim tests on parameters against polygonal trim
// loops, the point cloud from a surface, copies with and without references, the reference test of
// the delete command, scaling and transforming, and the stored part with golden bytes, round trips,
// hostile counts and hostile ids.
#include "geometry/Surface.h"
#include "foundation/PntCloud.h"
#include "geometry/CompositeCurve.h"
#include "geometry/Line.h"

#include "GeometryFixtures.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace varlix_test;

namespace {

// A function surface whose trim flags can be set, and whose uniform grid is its points, so that the
// copy, scale and transform paths of the grid have one to work on.
class CTestSurface : public CFuncSurface {
public:
    using CFuncSurface::CFuncSurface;
    void SetTrimFlags(BOOL bounded, BOOL outer) {
        m_bBounded = bounded;
        m_bOuter = outer;
    }
    void BuildGridUniform() override {
        if (!AllocateGrid(m_nU, m_nV))
            return;
        const CInterval ur = GetURange(), vr = GetVRange();
        for (int i = 0; i <= m_nU; ++i)
            for (int j = 0; j <= m_nV; ++j) {
                const CPosition p =
                    PointAt(ur.lo + i * (ur.hi - ur.lo) / m_nU, vr.lo + j * (vr.hi - vr.lo) / m_nV);
                m_gridX[i][j] = p.X();
                m_gridY[i][j] = p.Y();
                m_gridZ[i][j] = p.Z();
            }
    }
};

std::unique_ptr<CTestSurface> Flat(CInterval ur = CInterval(0, 10), CInterval vr = CInterval(0, 10)) {
    return std::make_unique<CTestSurface>([](double u, double v) { return CPosition(u, v, 0); }, ur, vr);
}

// A square loop [lo, hi]^2 in the parameters of `on`, counter-clockwise or clockwise, as a closed
// curve lying on the surface and sampled closely enough that its corners are cut by 0.001 at most.
struct Square {
    double lo, hi;
    bool ccw;
};

std::unique_ptr<CFuncCurve> Loop(const Square& sq, CSurface& on) {
    std::vector<CPosition> pts = {{sq.lo, sq.lo, 0}, {sq.hi, sq.lo, 0}, {sq.hi, sq.hi, 0}, {sq.lo, sq.hi, 0}};
    if (!sq.ccw)
        std::swap(pts[1], pts[3]);
    auto f = [pts](double t) {
        const double s = t * 4.0;
        const int k = s >= 4.0 ? 3 : static_cast<int>(s);
        const double w = s - k;
        const CPosition &a = pts[k], &b = pts[(k + 1) % 4];
        return CPosition(a.X() + w * (b.X() - a.X()), a.Y() + w * (b.Y() - a.Y()), 0.0);
    };
    auto c = std::make_unique<CFuncCurve>(f, 0.0, 1.0);
    c->SetSurfaceFlags(CCurve::ON_SURFACE | CCurve::SURFACE_PARAMS);
    c->SetSupportSurface(&on);
    c->SetChordTolerance(0.001);
    return c;
}

bool InSquare(const Square& sq, double u, double v) {
    return u > sq.lo && u < sq.hi && v > sq.lo && v < sq.hi;
}

// The bytes of the surface part: everything after the drawable part, less the class's own tail.
template <class T> std::string SurfacePart(T& s, size_t ownBytes = 0) {
    CArchive geo(CArchive::store);
    s.CGeoEntity::Serialize(geo);
    const std::vector<uint8_t> all = StoreBytes(s);
    return Hex(all, geo.Bytes().size(), all.size() - geo.Bytes().size() - ownBytes);
}

// A drawable part followed by the given surface part.
std::vector<uint8_t> WithGeoPart(const std::string& surfaceHex) {
    CGeoEntity e;
    CArchive geo(CArchive::store);
    e.CGeoEntity::Serialize(geo);
    std::vector<uint8_t> bytes = geo.Bytes();
    const std::vector<uint8_t> tail = FromHex(surfaceHex);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(SurfaceBase, DefaultsAndRuntimeClass) {
    const CRuntimeClass* cls = CRuntimeClass::FromName("CSurface");
    ASSERT_EQ(cls, RUNTIME_CLASS(CSurface));
    EXPECT_EQ(cls->m_wSchema, 1u);
    EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CGeoEntity));
    std::unique_ptr<CObject> obj(cls->CreateObject());
    ASSERT_TRUE(obj);
    auto& s = static_cast<CSurface&>(*obj);
    EXPECT_EQ(s.GetCategory(), CAT_SURFACE);
    EXPECT_EQ(s.GetDisplayMode(), SURF_DISPLAY_BOUNDARY);
    EXPECT_EQ(s.GetTessellationMode(), TESS_ADAPTIVE);
    EXPECT_EQ(s.GetChordTolerance(), 0.0);
    EXPECT_TRUE(s.IsStale());
    EXPECT_FALSE(s.IsNormalReversed());
    EXPECT_FALSE(s.IsBounded());
    EXPECT_GT(s.GetURange().lo, s.GetURange().hi);
    EXPECT_GT(s.GetVRange().lo, s.GetVRange().hi);
    EXPECT_EQ(Distance(s.PointAt(3, 4), CPosition(0, 0, 0)), 0.0);
    EXPECT_EQ(s.NormalAt(3, 4).X(), 1.0);
    // No grid can be built yet: the counts are the settings, and nothing is cached.
    EXPECT_EQ(s.GetUCount(), 10);
    EXPECT_EQ(s.GetVCount(), 10);
    EXPECT_FALSE(s.HasGrid());
    EXPECT_EQ(s.GetMesh(), nullptr);
    // A surface without geometry has no boundary and shows nothing.
    s.BuildNaturalBoundary();
    EXPECT_TRUE(s.GetBoundaryCurves().IsEmpty());
    CBox box;
    EXPECT_EQ(s.GetWorldBox(box), 0);
}

// ---- natural boundary ----

TEST(SurfaceBoundary, EdgesThatCollapseAreLeftOut) {
    auto flat = Flat(CInterval(0, 4), CInterval(0, 2));
    CTestSurface sphere(
        [](double u, double v) {
            return CPosition(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v));
        },
        CInterval(0, 2 * kPi), CInterval(-kPi / 2, kPi / 2), ENT_SPHERE);
    CTestSurface cone([](double u, double v) { return CPosition(v * std::cos(u), v * std::sin(u), v); },
                      CInterval(0, 2 * kPi), CInterval(0, 1), ENT_CONE);
    auto sliver = Flat(CInterval(3, 3), CInterval(0, 10));
    struct Case {
        const char* name;
        CSurface* surface;
        int count;
    };
    const Case cases[] = {
        {"flat", flat.get(), 4}, {"sphere", &sphere, 2}, {"cone", &cone, 3}, {"sliver", sliver.get(), 2}};
    for (const Case& k : cases) {
        k.surface->BuildNaturalBoundary();
        k.surface->BuildNaturalBoundary(); // rebuilding replaces the edges
        EXPECT_EQ(k.surface->GetBoundaryCurves().GetCount(), k.count) << k.name;
        EXPECT_EQ(k.surface->GetOnSurfaceCount(), 0) << k.name;
    }

    // The flat surface's edges run round its corners in order, as lines on the surface that are
    // sampled adaptively from now on.
    const CPosition corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}};
    int e = 0;
    for (POSITION pos = flat->GetBoundaryCurves().GetHeadPosition(); pos; ++e) {
        auto* line = static_cast<CCurve*>(flat->GetBoundaryCurves().GetNext(pos));
        ASSERT_EQ(line->GetType(), ENT_LINE);
        EXPECT_EQ(line->GetSurfaceFlags(), 3);
        EXPECT_EQ(line->GetSupportSurface(), flat.get());
        EXPECT_EQ(line->GetTessellationMode(), TESS_ADAPTIVE);
        EXPECT_LT(Distance(line->StartPoint(), corners[e]), 1e-12) << e;
        EXPECT_LT(Distance(line->EndPoint(), corners[(e + 1) % 4]), 1e-12) << e;
    }
    // The sphere keeps its meridians at u = 2 pi and u = 0.
    auto* meridian = static_cast<CCurve*>(sphere.GetBoundaryCurves().GetHead());
    EXPECT_LT(Distance(meridian->StartPoint(), CPosition(0, 0, -1)), 1e-9);
    EXPECT_LT(Distance(meridian->EndPoint(), CPosition(0, 0, 1)), 1e-9);
}

TEST(SurfaceBoundary, FitToleranceMeasuresTheBoundary) {
    auto s = Flat(CInterval(0, 60), CInterval(0, 80));
    s->BuildNaturalBoundary();
    const CBox box = s->CSurface::FitTolerance();
    EXPECT_DOUBLE_EQ(CSurface::BoxDiagonal(box), 100.0);
    EXPECT_DOUBLE_EQ(s->GetChordTolerance(), 2.0);
    for (POSITION pos = s->GetBoundaryCurves().GetHeadPosition(); pos;)
        EXPECT_DOUBLE_EQ(static_cast<CCurve*>(s->GetBoundaryCurves().GetNext(pos))->GetChordTolerance(), 2.0);

    // Without a boundary, and bounded without a referenced curve, the box is empty: tolerance 1.
    auto bare = Flat();
    bare->CSurface::FitTolerance();
    EXPECT_EQ(bare->GetChordTolerance(), 1.0);
    auto bounded = Flat();
    bounded->BuildNaturalBoundary();
    bounded->SetTrimFlags(1, 0);
    bounded->CSurface::FitTolerance();
    EXPECT_EQ(bounded->GetChordTolerance(), 1.0);
    // Bounded, the first referenced curve sets the box; its own tolerance is kept.
    CFuncCurve ref([](double t) { return CPosition(6 * t, 8 * t, 0); }, 0, 1);
    ref.SetChordTolerance(0.5);
    bounded->GetReferencedCurves().AddTail(&ref);
    bounded->CSurface::FitTolerance();
    EXPECT_DOUBLE_EQ(bounded->GetChordTolerance(), 0.2);
    EXPECT_DOUBLE_EQ(ref.GetChordTolerance(), 0.2); // then passed on by the surface
}

TEST(SurfaceSettings, ChangesReachEveryCurveAndFreeTheCache) {
    auto s = Flat();
    s->SetTessellationMode(TESS_UNIFORM);
    s->BuildNaturalBoundary();
    auto trim = Loop({1, 9, true}, *s);
    CFuncCurve ref([](double t) { return CPosition(t, 0, 0); }, 0, 1);
    s->GetTrimCurves().AddTail(trim.get());
    s->GetReferencedCurves().AddTail(&ref);
    std::vector<CCurve*> curves = {trim.get(), &ref};
    for (POSITION pos = s->GetBoundaryCurves().GetHeadPosition(); pos;)
        curves.push_back(static_cast<CCurve*>(s->GetBoundaryCurves().GetNext(pos)));

    ASSERT_EQ(s->GetUCount(), 10);
    ASSERT_TRUE(s->HasGrid());
    EXPECT_FALSE(s->IsStale());
    s->SetTessellationMode(TESS_UNIFORM); // unchanged: nothing happens
    EXPECT_TRUE(s->HasGrid());
    s->SetTessellationMode(7);
    EXPECT_FALSE(s->HasGrid());
    EXPECT_TRUE(s->IsStale());
    for (CCurve* c : curves)
        EXPECT_EQ(c->GetTessellationMode(), 7);
    // A mode other than uniform or adaptive builds no grid, and the counts stay the settings.
    EXPECT_EQ(s->GetVCount(), 10);
    EXPECT_FALSE(s->HasGrid());

    s->SetTessellationMode(TESS_UNIFORM);
    s->GetUCount();
    s->SetChordTolerance(0.25);
    EXPECT_FALSE(s->HasGrid());
    EXPECT_TRUE(s->IsStale());
    for (CCurve* c : curves)
        EXPECT_EQ(c->GetChordTolerance(), 0.25);
}

// ---- the trimmed region ----

TEST(SurfaceTrim, InsideParamAndTrimMaskAgainstPolygonalLoops) {
    const Square outer{1, 9, true}, hole{4, 6, false}, holeCcw{4, 6, true};
    struct Case {
        const char* name;
        std::vector<Square> loops;
        BOOL bounded, outer;
        int referenced;
    };
    const Case cases[] = {
        {"untrimmed", {}, 0, 0, 0},
        {"outer loop", {outer}, 1, 0, 0},
        {"clockwise loop is a hole", {{1, 9, false}}, 1, 0, 0},
        {"outer flag keeps a clockwise inside", {{1, 9, false}}, 1, 1, 0},
        {"outer flag drops a counter-clockwise inside", {outer}, 1, 1, 0},
        {"ring", {outer, hole}, 1, 0, 0},
        {"ring with a counter-clockwise hole", {outer, holeCcw}, 1, 0, 0},
        {"holes by a referenced curve", {holeCcw}, 0, 0, 1},
        {"bounded with one referenced curve", {outer, hole}, 1, 0, 1},
    };
    const std::vector<double> ps = {-0.5, 0.0, 0.5, 2.0, 4.5, 5.0, 5.5, 8.0, 9.5, 10.0, 10.5};
    for (const Case& k : cases) {
        auto s = Flat();
        s->SetTrimFlags(k.bounded, k.outer);
        std::vector<std::unique_ptr<CFuncCurve>> loops;
        for (const Square& sq : k.loops) {
            loops.push_back(Loop(sq, *s));
            s->GetTrimCurves().AddTail(loops.back().get());
        }
        CFuncCurve ref([](double t) { return CPosition(t, 0, 0); }, 0, 1);
        for (int r = 0; r < k.referenced; ++r)
            s->GetReferencedCurves().AddTail(&ref);
        const bool trimmed = s->IsBounded();
        EXPECT_EQ(trimmed, k.bounded || k.referenced > 0) << k.name;

        const int n = static_cast<int>(ps.size());
        ScopedIntMatrix mask(0, n - 1, 0, n - 1);
        ASSERT_TRUE(mask);
        EXPECT_EQ(s->TrimMask(n, n, ps.data(), ps.data(), mask), 1);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double u = ps[i], v = ps[j];
                bool inside = true, kept = true;
                if (!trimmed) {
                    inside = kept = u >= 0 && u <= 10 && v >= 0 && v <= 10;
                } else {
                    for (size_t l = 0; l < k.loops.size(); ++l) {
                        const bool in = InSquare(k.loops[l], u, v);
                        inside = inside && in == (k.bounded && l == 0);
                        kept = kept && in == (k.loops[l].ccw != (k.outer != 0));
                    }
                }
                EXPECT_EQ(s->IsInsideParam(u, v), inside ? 1 : 0) << k.name << " at " << u << ", " << v;
                EXPECT_EQ(mask[i][j], kept ? 1 : 0) << k.name << " at " << u << ", " << v;
            }
    }
}

// ---- point cloud ----

TEST(SurfaceCloud, OpenAndClosedDirections) {
    auto flat = Flat(CInterval(0, 4), CInterval(0, 2));
    flat->SetName("F");
    std::unique_ptr<CPntCloud> cloud(flat->ToPointCloud(3, 2, 0.0, 0));
    ASSERT_TRUE(cloud);
    EXPECT_STREQ(cloud->GetName().c_str(), "From_F");
    ASSERT_EQ(cloud->GetCount(), 6);
    EXPECT_TRUE(cloud->GetStructureFlags() & CPntCloud::GRID);
    EXPECT_EQ(cloud->GetRows(), 2);
    EXPECT_EQ(cloud->GetCols(), 3);
    EXPECT_EQ(cloud->GetCapacity(), 6);
    // v outer, u inner; the ends 1e-10 inside the ranges.
    const double us[] = {1e-10, 2.0, 4.0 - 1e-10}, vs[] = {1e-10, 2.0 - 1e-10};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(cloud->GetPosition(j * 3 + i).X(), us[i]);
            EXPECT_EQ(cloud->GetPosition(j * 3 + i).Y(), vs[j]);
            EXPECT_EQ(cloud->GetFlag(j * 3 + i), 1);
        }

    // A full cylinder is closed in u: the seam is not sampled twice.  The offset runs along the
    // normal, which a function surface leaves at the base's (1, 0, 0).
    CTestSurface cyl([](double u, double v) { return CPosition(std::cos(u), std::sin(u), v); },
                     CInterval(0, 2 * kPi), CInterval(0, 3));
    std::unique_ptr<CPntCloud> ring(cyl.ToPointCloud(4, 2, 0.5, 0));
    ASSERT_TRUE(ring);
    ASSERT_EQ(ring->GetCount(), 8);
    EXPECT_LT(Distance(ring->GetPosition(1), CPosition(0.5, 1, 1e-10)), 1e-9);
    EXPECT_LT(Distance(ring->GetPosition(2), CPosition(-0.5, 0, 1e-10)), 1e-9);
    EXPECT_LT(Distance(ring->GetPosition(7), CPosition(0.5, -1, 3)), 1e-9);

    // Counts that make no step: an open direction needs two points, a closed one one.
    EXPECT_EQ(flat->ToPointCloud(1, 2, 0.0, 0), nullptr);
    EXPECT_EQ(flat->ToPointCloud(3, 0, 0.0, 0), nullptr);
    EXPECT_EQ(flat->ToPointCloud(-3, -2, 0.0, 0), nullptr);
    std::unique_ptr<CPntCloud> one(cyl.ToPointCloud(1, 2, 0.0, 0));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->GetCount(), 2);
}

TEST(SurfaceCloud, TrimmedKeepsTheMaskedPairs) {
    auto s = Flat();
    s->SetTrimFlags(1, 0);
    auto loop = Loop({1, 6, true}, *s);
    s->GetTrimCurves().AddTail(loop.get());
    // u, v in 0, 2.5, 5, 7.5, 10 (nudged inside): 2.5 and 5 lie inside the loop.
    std::unique_ptr<CPntCloud> cloud(s->ToPointCloud(5, 5, 0.0, 1));
    ASSERT_TRUE(cloud);
    ASSERT_EQ(cloud->GetCount(), 4);
    EXPECT_FALSE(cloud->GetStructureFlags() & CPntCloud::GRID);
    EXPECT_EQ(cloud->GetCapacity(), 4);
    EXPECT_LT(Distance(cloud->GetPosition(0), CPosition(2.5, 2.5, 0)), 1e-12);
    EXPECT_LT(Distance(cloud->GetPosition(3), CPosition(5, 5, 0)), 1e-12);
    // Untrimmed the same surface gives the whole grid; a loop that keeps nothing, an empty cloud.
    std::unique_ptr<CPntCloud> all(s->ToPointCloud(5, 5, 0.0, 0));
    EXPECT_EQ(all->GetCount(), 25);
    s->SetTrimFlags(1, 1);
    std::unique_ptr<CPntCloud> holes(s->ToPointCloud(2, 2, 0.0, 1)); // only the corners
    ASSERT_EQ(holes->GetCount(), 4);
    s->SetTrimFlags(1, 0);
    std::unique_ptr<CPntCloud> none(s->ToPointCloud(2, 2, 0.0, 1));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetCount(), 0);
    EXPECT_FALSE(none->GetStructureFlags() & CPntCloud::GRID);
}

// ---- copies and references ----

TEST(SurfaceCopy, WithAndWithoutReferences) {
    auto s = Flat();
    s->SetTrimFlags(1, 1);
    s->SetTessellationMode(TESS_UNIFORM);
    s->SetChordTolerance(0.125);
    s->SetDisplayMode(SURF_DISPLAY_GRID);
    auto trim = Loop({1, 9, true}, *s);
    trim->AddRef();
    CFuncCurve ref([](double t) { return CPosition(t, 0, 0); }, 0, 1);
    s->GetTrimCurves().AddTail(trim.get());
    s->GetReferencedCurves().AddTail(&ref);
    s->BuildNaturalBoundary();
    ASSERT_EQ(s->GetUCount(), 10);
    ASSERT_TRUE(s->HasGrid());

    {
        std::unique_ptr<CSurface> bare(s->Clone(0));
        EXPECT_NE(bare->GetId(), s->GetId());
        EXPECT_EQ(bare->GetDisplayMode(), SURF_DISPLAY_GRID);
        EXPECT_EQ(bare->GetTessellationMode(), TESS_UNIFORM);
        EXPECT_EQ(bare->GetChordTolerance(), 0.125);
        EXPECT_FALSE(bare->IsStale());
        EXPECT_TRUE(bare->GetTrimCurves().IsEmpty());
        EXPECT_TRUE(bare->GetReferencedCurves().IsEmpty());
        EXPECT_TRUE(bare->GetBoundaryCurves().IsEmpty());
        EXPECT_FALSE(bare->GetBoundedFlag());
        EXPECT_FALSE(bare->GetOuterFlag());
        EXPECT_EQ(bare->GetOnSurfaceCount(), 0);
        // The grid is the source's, in storage of its own.
        ASSERT_TRUE(bare->HasGrid());
        EXPECT_EQ(bare->GetGridX().RowHigh(), 10);
        EXPECT_NE(bare->GetGridX()[0].Data(), s->GetGridX()[0].Data());
        EXPECT_EQ(Distance(bare->GridPoint(10, 4), CPosition(10, 4, 0)), 0.0);
        EXPECT_EQ(bare->GetMesh(), nullptr);
    }
    EXPECT_EQ(trim->GetUseCount(), 1);
    EXPECT_EQ(ref.GetUseCount(), 0);
    {
        std::unique_ptr<CSurface> full(s->Clone(1));
        EXPECT_TRUE(full->GetBoundedFlag());
        EXPECT_TRUE(full->GetOuterFlag());
        ASSERT_EQ(full->GetTrimCurves().GetCount(), 1);
        EXPECT_EQ(full->GetTrimCurves().GetHead(), trim.get());
        EXPECT_EQ(full->GetReferencedCurves().GetHead(), &ref);
        EXPECT_TRUE(full->GetBoundaryCurves().IsEmpty());
        EXPECT_EQ(full->GetOnSurfaceCount(), 0);
        EXPECT_EQ(trim->GetUseCount(), 2);
        EXPECT_EQ(ref.GetUseCount(), 1);
    }
    // Destroying a copy releases nothing: the document lowers use counts when references go.
    EXPECT_EQ(trim->GetUseCount(), 2);
    EXPECT_EQ(ref.GetUseCount(), 1);
    EXPECT_EQ(s->GetOnSurfaceCount(), 1); // the trim curve lies on the source
}

TEST(SurfaceCopy, FreeOfReferences) {
    struct Case {
        const char* name;
        int trims;          // trim loops lying on the surface, each used by it once
        int extraUse;       // further uses of the first trim curve
        int otherOnSurface; // curves lying on the surface that are not trim curves
        BOOL free;
    };
    const Case cases[] = {
        {"nothing on it", 0, 0, 0, 1},         {"a curve drawn on it", 0, 0, 1, 0},
        {"its own trim curves", 2, 0, 0, 1},   {"a trim curve used elsewhere", 2, 1, 0, 0},
        {"a further curve on it", 1, 0, 1, 0},
    };
    for (const Case& k : cases) {
        auto s = Flat();
        std::vector<std::unique_ptr<CFuncCurve>> curves;
        for (int i = 0; i < k.trims; ++i) {
            curves.push_back(Loop({1.0 + i, 9.0 - i, true}, *s));
            curves.back()->AddRef();
            s->GetTrimCurves().AddTail(curves.back().get());
        }
        for (int i = 0; i < k.extraUse; ++i)
            curves.front()->AddRef();
        for (int i = 0; i < k.otherOnSurface; ++i)
            curves.push_back(Loop({2, 3, true}, *s));
        EXPECT_EQ(s->IsFreeOfReferences(), k.free) << k.name;
    }
}

TEST(SurfaceCopy, CompositeTrimCountsItsMembers) {
    // A composite trim loop on the surface made of two member curves that lie on it as well.
    for (int extraUse : {0, 1}) {
        auto s = Flat();
        auto a = Loop({1, 5, true}, *s), b = Loop({5, 9, true}, *s);
        CCompositeCurve loop;
        loop.SetSurfaceFlags(CCurve::ON_SURFACE | CCurve::SURFACE_PARAMS);
        loop.SetSupportSurface(s.get());
        loop.AppendCurve(a.get());
        loop.AppendCurve(b.get());
        loop.AddRef();
        s->GetTrimCurves().AddTail(&loop);
        for (int i = 0; i < extraUse; ++i)
            b->AddRef();
        EXPECT_EQ(s->GetOnSurfaceCount(), 3);
        EXPECT_EQ(s->IsFreeOfReferences(), extraUse == 0 ? 1 : 0) << extraUse;
    }
}

// ---- scaling and transformation ----

TEST(SurfaceMotion, ScaleAndTransformMoveTheCaches) {
    auto s = Flat(CInterval(0, 2), CInterval(0, 2));
    s->SetTessellationMode(TESS_UNIFORM);
    s->BuildNaturalBoundary();
    auto trim = Loop({0.5, 1.5, true}, *s);
    s->GetTrimCurves().AddTail(trim.get());
    CFuncCurve freeRef([](double t) { return CPosition(t, 0, 0); }, 0, 1);
    auto onRef = Loop({0.2, 0.4, true}, *s);
    s->GetReferencedCurves().AddTail(&freeRef);
    s->GetReferencedCurves().AddTail(onRef.get());
    s->GetUCount();
    auto* edge = static_cast<CCurve*>(s->GetBoundaryCurves().GetHead());
    ASSERT_GT(edge->GetDisplayPointCount(), 0);
    onRef->GetDisplayPointCount();
    s->SetChordTolerance(0.5);
    s->GetUCount();
    edge->GetDisplayPointCount();
    onRef->GetDisplayPointCount();

    const CTransf move = CTransf::Translation(CVector(1, 2, 3));
    s->Transform(move);
    EXPECT_EQ(s->GetPlacement().GetTranslation().Z(), 3.0);
    EXPECT_EQ(Distance(s->GridPoint(10, 10), CPosition(3, 4, 3)), 0.0);
    const double *x, *y, *z;
    edge->GetDisplayPoints(x, y, z);
    EXPECT_EQ(z[0], 3.0); // display points moved, the edge itself not
    EXPECT_EQ(edge->GetPlacement().GetTranslation().Z(), 0.0);
    EXPECT_EQ(freeRef.GetPlacement().GetTranslation().Y(), 2.0); // a free curve moves whole
    EXPECT_EQ(onRef->GetPlacement().GetTranslation().Y(), 0.0);  // a curve on a surface does not
    onRef->GetDisplayPoints(x, y, z);
    EXPECT_EQ(z[0], 3.0);
    EXPECT_FALSE(trim->GetPlacement().HasTranslation()); // trim curves stay

    s->Scale(2.0);
    EXPECT_EQ(s->GetPlacement().GetTranslation().Z(), 6.0);
    EXPECT_EQ(s->GetChordTolerance(), 1.0);
    EXPECT_EQ(Distance(s->GridPoint(10, 10), CPosition(6, 8, 6)), 0.0);
    EXPECT_EQ(edge->GetChordTolerance(), 1.0);
    edge->GetDisplayPoints(x, y, z);
    EXPECT_EQ(z[0], 6.0);
}

// ---- storage ----

TEST(SurfaceStorage, GoldenBytesAndRoundTrip) {
    CSurface fresh;
    EXPECT_EQ(SurfacePart(fresh), "00"
                                  "00"
                                  "0000000000000000"
                                  "0a000000"
                                  "0a000000"
                                  "01"
                                  "00"
                                  "00000000"
                                  "00000000"
                                  "00000000"
                                  "0000000000000000"
                                  "0000000000000000"
                                  "00"
                                  "00000000"
                                  "00000000");

    // Every field of the layout, with two trim ids and one referenced id.
    const std::string stored = "01"               // display mode
                               "01"               // tessellation mode
                               "000000000000e03f" // chord tolerance 0.5
                               "03000000"         // nu
                               "04000000"         // nv
                               "01"               // stale
                               "01"               // normal reversed
                               "02000000"         // on-surface count
                               "01000000"         // bounded
                               "01000000"         // outer
                               "0000000000000040" // length A 2
                               "000000000000f0bf" // length B -1
                               "07"               // reserved byte
                               "02000000"
                               "0b000000"
                               "0c000000"
                               "01000000"
                               "0d000000";
    CSurface s;
    LoadBytes(s, WithGeoPart(stored));
    EXPECT_EQ(s.GetDisplayMode(), 1);
    EXPECT_EQ(s.GetTessellationMode(), 1);
    EXPECT_EQ(s.GetChordTolerance(), 0.5);
    EXPECT_TRUE(s.IsStale());
    EXPECT_TRUE(s.IsNormalReversed());
    EXPECT_EQ(s.GetOnSurfaceCount(), 2);
    EXPECT_TRUE(s.GetBoundedFlag());
    EXPECT_TRUE(s.GetOuterFlag());
    EXPECT_EQ(s.GetLengthA(), 2.0);
    EXPECT_EQ(s.GetLengthB(), -1.0);
    EXPECT_TRUE(s.GetTrimCurves().IsEmpty()); // ids until resolved
    // Unresolved, the loaded ids are written back as they were read.
    EXPECT_EQ(SurfacePart(s), stored);
    EXPECT_EQ(s.GetUCount(), 3);
    EXPECT_EQ(s.GetVCount(), 4);

    // A copy keeps lengths A and B and the reserved byte.
    std::unique_ptr<CSurface> copy(s.Clone(1));
    EXPECT_EQ(SurfacePart(*copy).substr(2 * 32, 2 * 17), stored.substr(2 * 32, 2 * 17));

    // Through the object archive: created by name, every byte read.
    CArchive out(CArchive::store);
    out.WriteObject(&s);
    CArchive in(CArchive::load, out.Bytes());
    std::unique_ptr<CObject> obj(in.ReadObject(RUNTIME_CLASS(CSurface)));
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->GetRuntimeClass(), RUNTIME_CLASS(CSurface));
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(SurfacePart(static_cast<CSurface&>(*obj)), SurfacePart(s));
}

TEST(SurfaceStorage, ResolveAcceptsOnlyCurves) {
    auto support = Flat();
    CLine line(CPosition(0, 0, 0), CPosition(1, 0, 0));
    auto trim = Loop({1, 2, true}, *support);
    CPntCloud cloud;
    CGeoEntity impostor; // claims a curve type without being a curve
    impostor.SetType(ENT_LINE);
    CSurface other;
    // A damaged file can give a point cloud the id of a curve: the curve is found past it.
    CGeoEntity twin;
    std::vector<uint8_t> twinBytes = StoreBytes(twin);
    const int32_t twinFields[2] = {line.GetId(), ENT_PNTCLOUD};
    std::memcpy(twinBytes.data(), twinFields, sizeof twinFields);
    LoadBytes(twin, twinBytes);
    CObList entities;
    for (CObject* e : std::initializer_list<CObject*>{&cloud, &impostor, &other, &twin, &line, trim.get()})
        entities.AddTail(e);
    const int missing = trim->GetId() + 1000;
    auto ids = [](std::initializer_list<int> list) {
        std::string h = HexOf(static_cast<uint32_t>(list.size()));
        for (int id : list)
            h += HexOf(static_cast<uint32_t>(id));
        return h;
    };
    const std::string head = "0000"
                             "0000000000000000"
                             "0a000000"
                             "0a000000"
                             "0000"
                             "00000000";
    auto load = [&](BOOL bounded, const std::string& trims, const std::string& refs) {
        auto s = std::make_unique<CSurface>();
        LoadBytes(*s, WithGeoPart(head + (bounded ? "01000000" : "00000000") + "00000000" +
                                  std::string(32, '0') + "00" + trims + refs));
        s->ResolveReferences(entities);
        return s;
    };
    auto s = load(0, ids({cloud.GetId(), line.GetId(), impostor.GetId(), missing, trim->GetId()}),
                  ids({other.GetId(), trim->GetId()}));
    ASSERT_EQ(s->GetTrimCurves().GetCount(), 2);
    EXPECT_EQ(s->GetTrimCurves().GetHead(), &line);
    EXPECT_EQ(s->GetTrimCurves().GetTail(), trim.get());
    ASSERT_EQ(s->GetReferencedCurves().GetCount(), 1);
    EXPECT_EQ(s->GetReferencedCurves().GetHead(), trim.get());
    // No use is added, and an unbounded surface builds its boundary (here without geometry: none).
    EXPECT_EQ(line.GetUseCount(), 0);
    EXPECT_EQ(trim->GetUseCount(), 0);
    // Once resolved, the links are what is stored.
    EXPECT_EQ(SurfacePart(*s).substr(2 * 49), ids({line.GetId(), trim->GetId()}) + ids({trim->GetId()}));

    // A bounded surface builds no natural boundary; an unbounded one with ranges does.
    class CRanged : public CSurface {
    public:
        CPosition PointAt(double u, double v) const override { return CPosition(u, v, 0); }
        CInterval GetURange() const override { return CInterval(0, 1); }
        CInterval GetVRange() const override { return CInterval(0, 1); }
    };
    CRanged ranged;
    LoadBytes(ranged, WithGeoPart(head +
                                  "00000000"
                                  "00000000" +
                                  std::string(32, '0') + "00" + ids({}) + ids({})));
    ranged.ResolveReferences(entities);
    EXPECT_EQ(ranged.GetBoundaryCurves().GetCount(), 4);
    auto bounded = load(1, ids({line.GetId()}), ids({}));
    EXPECT_TRUE(bounded->GetBoundaryCurves().IsEmpty());
}

TEST(SurfaceStorage, HostileInput) {
    CSurface s;
    const std::vector<uint8_t> good = StoreBytes(s);
    for (size_t n = 0; n < good.size(); ++n) {
        CSurface back;
        EXPECT_THROW(LoadBytes(back, std::vector<uint8_t>(good.begin(), good.begin() + n)), CArchiveException)
            << n;
    }

    CArchive geo(CArchive::store);
    s.CGeoEntity::Serialize(geo);
    const size_t at = geo.Bytes().size();
    const size_t nuAt = at + 10, nvAt = at + 14, trimsAt = at + 49, refsAt = at + 53;
    auto with = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    struct Case {
        const char* name;
        size_t offset;
        uint32_t value;
        bool fails;
    };
    const Case cases[] = {
        {"negative nu", nuAt, 0xFFFFFFFFu, true},
        // The interval counts are plain values, not lengths of what follows.
        {"nu beyond the input", nuAt, 0x7FFFFFFFu, false},
        {"nu of 0", nuAt, 0, false},
        {"negative nv", nvAt, 0x80000000u, true},
        {"nv beyond the input", nvAt, 1000, false},
        {"negative trim count", trimsAt, 0xFFFFFFFFu, true},
        {"trim count beyond the input", trimsAt, 2, true},
        {"huge trim count", trimsAt, 0x40000000u, true},
        {"referenced count beyond the input", refsAt, 1, true},
        {"negative referenced count", refsAt, 0x80000000u, true},
    };
    for (const Case& k : cases) {
        CSurface back;
        if (k.fails)
            EXPECT_THROW(LoadBytes(back, with(k.offset, k.value)), CArchiveException) << k.name;
        else
            EXPECT_NO_THROW(LoadBytes(back, with(k.offset, k.value))) << k.name;
    }

    // A plain surface may not carry the type code of a surface class; a code without one is kept.
    CSurface typed;
    typed.SetType(ENT_PLANE);
    CSurface back;
    EXPECT_THROW(LoadBytes(back, StoreBytes(typed)), CArchiveException);
    typed.SetType(ENT_SPLSURF);
    EXPECT_NO_THROW(LoadBytes(back, StoreBytes(typed)));
    EXPECT_EQ(back.GetType(), ENT_SPLSURF);
}

} // namespace
