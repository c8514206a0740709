// The curve base: defaults and copies, the settings that make the cache stale, the tolerance band,
// FitTolerance, scaling and transforming the cache (real array lengths, turned normals), the point
// cloud from a curve, evaluation through a supporting surface and the mapping of normalised
// parameters, resolving the surface link, and the stored part with golden bytes, round trips and
// hostile input.
#include "geometry/Curve.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "geometry/SweptSurfaces.h"

#include "GeometryFixtures.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace varlix_test;

namespace {

// A straight curve from the origin to (60, 80, 0): its box diagonal is 100.
CFuncCurve Straight100() {
    return CFuncCurve([](double t) { return CPosition(60 * t, 80 * t, 0); }, 0.0, 1.0);
}

// A flat surface: (u, v) -> (u, v, 0) over the given ranges.
std::unique_ptr<CFuncSurface> FlatSurface(int type, CInterval ur = CInterval(0, 1),
                                          CInterval vr = CInterval(0, 1)) {
    return std::make_unique<CFuncSurface>([](double u, double v) { return CPosition(u, v, 0); }, ur, vr,
                                          type);
}

TEST(CurveBase, DefaultsAndCopy) {
    CCurve c;
    EXPECT_STREQ(c.GetRuntimeClass()->m_lpszClassName, "CCurve");
    EXPECT_EQ(c.GetSegmentCount(), 10);
    EXPECT_EQ(c.GetChordTolerance(), 0.0);
    EXPECT_EQ(c.GetPlanarState(), PLANAR_UNKNOWN);
    EXPECT_TRUE(c.IsStale());
    EXPECT_FALSE(c.HasDisplayPoints());
    EXPECT_FALSE(c.IsToleranceBandShown());
    EXPECT_EQ(c.GetCategory(), CAT_CURVE);
    EXPECT_GT(c.GetParamRange().lo, c.GetParamRange().hi);

    // A copy keeps the surface link and the cache but starts unused; the surface gains nothing.
    auto surface = FlatSurface(ENT_PLANE);
    CFuncCurve curve = Straight100();
    curve.SetSurfaceFlags(CCurve::ON_SURFACE | CCurve::SURFACE_PARAMS);
    EXPECT_EQ(curve.SetSupportSurface(surface.get()), 1);
    for (int i = 0; i < 3; ++i)
        curve.AddRef();
    curve.SetTessellationMode(TESS_UNIFORM);
    ASSERT_EQ(curve.GetDisplayPointCount(), 10);
    CCurve* copy = curve.Clone();
    EXPECT_NE(copy->GetId(), curve.GetId());
    EXPECT_EQ(copy->GetUseCount(), 0);
    EXPECT_EQ(copy->GetSupportSurface(), surface.get());
    EXPECT_EQ(surface->GetOnSurfaceCount(), 1);
    EXPECT_TRUE(copy->HasDisplayPoints());
    EXPECT_FALSE(copy->IsStale());
    delete copy;
    EXPECT_EQ(surface->GetOnSurfaceCount(), 1);
}

TEST(CurveBase, SupportSurfaceLinkCountsReferences) {
    auto a = FlatSurface(ENT_PLANE), b = FlatSurface(ENT_PLANE);
    CFuncCurve c = Straight100();
    // Not on a surface: refused, nothing linked.
    EXPECT_EQ(c.SetSupportSurface(a.get()), 0);
    EXPECT_EQ(a->GetOnSurfaceCount(), 0);
    c.SetSurfaceFlags(0xFF);
    EXPECT_EQ(c.GetSurfaceFlags(), 3);
    c.SetSupportSurface(a.get());
    c.SetSupportSurface(b.get());
    EXPECT_EQ(a->GetOnSurfaceCount(), 0);
    EXPECT_EQ(b->GetOnSurfaceCount(), 1);
    EXPECT_EQ(c.GetSupportSurface(), b.get());
    // Clearing the flags hides the link, and SetSupportSurface is refused again but keeps it.
    c.SetSurfaceFlags(0);
    EXPECT_EQ(c.GetSupportSurface(), nullptr);
    EXPECT_EQ(c.SetSupportSurface(a.get()), 0);
    c.SetSurfaceFlags(1);
    EXPECT_EQ(c.GetSupportSurface(), b.get());
}

TEST(CurveBase, SettingsMarkTheCacheStale) {
    CFuncCurve c = Straight100();
    c.SetTessellationMode(TESS_UNIFORM);
    auto fresh = [&] {
        c.GetDisplayPointCount();
        ASSERT_FALSE(c.IsStale());
    };
    fresh();
    EXPECT_EQ(c.SetSegmentCount(10), 10);
    EXPECT_FALSE(c.IsStale()); // the same count does nothing
    EXPECT_EQ(c.SetSegmentCount(0), 0);
    EXPECT_TRUE(c.IsStale());
    EXPECT_EQ(c.GetSegmentCount(), 10);
    fresh();
    EXPECT_EQ(c.SetSegmentCount(-3), -3);
    EXPECT_TRUE(c.IsStale());
    EXPECT_EQ(c.GetSegmentCount(), 10);
    fresh();
    c.SetTessellationMode(TESS_UNIFORM);
    EXPECT_FALSE(c.IsStale());
    c.SetChordTolerance(c.GetChordTolerance());
    EXPECT_FALSE(c.IsStale());
    c.SetChordTolerance(0.5);
    EXPECT_TRUE(c.IsStale());
    fresh();
    c.SetNormalReversed(c.IsNormalReversed());
    EXPECT_TRUE(c.IsStale()); // always
}

TEST(CurveBase, ToleranceBandOrdersAndClears) {
    struct Case {
        double a, b, upper, lower;
    };
    const Case cases[] = {
        {0.1, -0.2, 0.1, -0.2}, {-0.2, 0.1, 0.1, -0.2}, {0.3, 0.3, 0, 0}, {kNaN, 1.0, 0, 0}};
    for (const Case& k : cases) {
        CCurve c;
        c.SetToleranceBand(1.0, -1.0);
        c.ShowToleranceBand(1);
        c.SetToleranceBand(k.a, k.b);
        EXPECT_EQ(c.GetUpperTolerance(), k.upper) << k.a;
        EXPECT_EQ(c.GetLowerTolerance(), k.lower) << k.a;
        EXPECT_EQ(c.IsToleranceBandShown(), k.upper != k.lower) << k.a;
    }
    // Showing a band of equal offsets leaves it hidden but rebuilds the cache.
    CFuncCurve c = Straight100();
    c.GetDisplayPointCount();
    c.ShowToleranceBand(1);
    EXPECT_FALSE(c.IsToleranceBandShown());
    EXPECT_TRUE(c.IsStale());
    // A shown band caches one normal per point; hiding it drops them.
    c.SetToleranceBand(0.5, -0.5);
    c.ShowToleranceBand(1);
    EXPECT_EQ(c.GetDisplayPointCount(), 2);
    ASSERT_NE(c.GetNormalsY(), nullptr);
    EXPECT_DOUBLE_EQ(c.GetNormalsY()[2], 1.0);
    c.ShowToleranceBand(0);
    c.GetDisplayPointCount();
    EXPECT_EQ(c.GetNormalsY(), nullptr);
}

TEST(CurveBase, FitToleranceFromTheBoxDiagonal) {
    CFuncCurve big = Straight100();
    big.SetTessellationMode(7);
    big.SetSegmentCount(33);
    const CBox box = big.FitTolerance();
    EXPECT_DOUBLE_EQ(big.GetChordTolerance(), 2.0);
    EXPECT_DOUBLE_EQ(box.x.hi, 60.0);
    EXPECT_DOUBLE_EQ(box.y.hi, 80.0);
    EXPECT_EQ(big.GetTessellationMode(), 7);
    EXPECT_EQ(big.GetSegmentCount(), 33);
    EXPECT_TRUE(big.IsStale());

    CFuncCurve tiny([](double t) { return CPosition(1e-7 * t, 0, 0); }, 0.0, 1.0);
    tiny.FitTolerance();
    EXPECT_EQ(tiny.GetChordTolerance(), 1.0);
}

// The cache is walked by its own length: after FitTolerance or a count change the arrays hold
// fewer points than the count says until they are rebuilt.
TEST(CurveBase, CacheIsWalkedByItsOwnLength) {
    CFuncCurve c([](double t) { return CPosition(t, t * t, 0); }, 0.0, 1.0);
    c.SetTessellationMode(TESS_UNIFORM);
    c.SetSegmentCount(200);
    c.FitTolerance(); // leaves an 11-point cache behind a count of 200
    c.Scale(2.0);
    c.Transform(CTransf::Translation(CVector(1, 0, 0)));
    std::unique_ptr<CCurve> copy(c.Clone());
    c.SetSegmentCount(500);
    c.Scale(0.5);
    std::unique_ptr<CCurve> copy2(c.Clone());
    EXPECT_EQ(copy2->GetDisplayPointCount(), 500);
    const double *x, *y, *z;
    EXPECT_EQ(copy->GetDisplayPoints(x, y, z), 200);
    EXPECT_DOUBLE_EQ(x[200], 2.0); // rebuilt from the moved placement
    EXPECT_DOUBLE_EQ(y[200], 1.0);
}

TEST(CurveBase, ScaleMultipliesTolerancesAndCache) {
    CFuncCurve c = Straight100();
    c.GetPlacement() = CTransf::Translation(CVector(1, 2, 3));
    c.SetChordTolerance(0.5);
    c.SetToleranceBand(0.1, -0.2);
    c.SetTessellationMode(TESS_UNIFORM);
    c.SetSegmentCount(4);
    const double *x, *y, *z;
    c.GetDisplayPoints(x, y, z);
    c.Scale(2.0);
    EXPECT_EQ(c.GetChordTolerance(), 1.0);
    EXPECT_DOUBLE_EQ(c.GetUpperTolerance(), 0.2);
    EXPECT_DOUBLE_EQ(c.GetLowerTolerance(), -0.4);
    EXPECT_FALSE(c.IsStale());
    c.GetDisplayPoints(x, y, z);
    EXPECT_DOUBLE_EQ(x[4], 122.0);
    EXPECT_DOUBLE_EQ(z[4], 6.0);
    EXPECT_DOUBLE_EQ(c.GetPlacement().GetTranslation().Z(), 6.0);

    // On a surface the placement maps parameters and stays.
    CFuncCurve on = Straight100();
    on.GetPlacement() = CTransf::Translation(CVector(1, 2, 3));
    on.SetSurfaceFlags(CCurve::ON_SURFACE);
    on.Scale(2.0);
    EXPECT_EQ(on.GetPlacement().GetTranslation().Z(), 3.0);
}

TEST(CurveBase, TransformMovesPointsAndTurnsNormals) {
    CFuncCurve c([](double t) { return CPosition(10 * t, 0, 0); }, 0.0, 1.0);
    c.SetTessellationMode(TESS_UNIFORM);
    c.SetSegmentCount(2);
    c.SetToleranceBand(1, -1);
    c.ShowToleranceBand(1);
    c.GetDisplayPointCount();
    const CTransf quarter =
        CTransf::Rotation(kPi / 2, CVector(0, 0, 1)) * CTransf::Translation(CVector(0, 0, 5));
    c.Transform(quarter);
    EXPECT_FALSE(c.IsStale());
    const double *x, *y, *z;
    c.GetDisplayPoints(x, y, z);
    // The moved cache equals a cache built afresh from the moved curve.
    CFuncCurve fresh(c);
    fresh.FreeDisplayPoints();
    const double *fx, *fy, *fz;
    ASSERT_EQ(fresh.GetDisplayPoints(fx, fy, fz), 2);
    for (int i = 0; i <= 2; ++i) {
        EXPECT_NEAR(x[i], fx[i], 1e-12);
        EXPECT_NEAR(y[i], fy[i], 1e-12);
        EXPECT_NEAR(z[i], fz[i], 1e-12);
        EXPECT_NEAR(c.GetNormalsX()[i], fresh.GetNormalsX()[i], 1e-12);
        EXPECT_NEAR(c.GetNormalsY()[i], fresh.GetNormalsY()[i], 1e-12);
    }
    EXPECT_NEAR(c.GetNormalsX()[0], -1.0, 1e-12); // +Y turned a quarter about Z
    EXPECT_NEAR(z[2], 5.0, 1e-12);
}

TEST(CurveBase, PointCloudFromACurve) {
    CArc circle;
    circle.SetName("C");
    std::unique_ptr<CPntCloud> cloud(circle.ToPointCloud(8, 0.0));
    ASSERT_TRUE(cloud);
    EXPECT_STREQ(cloud->GetName().c_str(), "From_C");
    ASSERT_EQ(cloud->GetCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4 + (i == 0 ? 1e-10 : 0.0);
        EXPECT_NEAR(cloud->GetPosition(i).X(), std::cos(a), 1e-15) << i;
        EXPECT_NEAR(cloud->GetPosition(i).Y(), std::sin(a), 1e-15) << i;
        EXPECT_EQ(cloud->GetFlag(i), 1);
    }
    EXPECT_TRUE(cloud->IsPlanar());

    // An offset moves the points along the outward normal.
    std::unique_ptr<CPntCloud> offset(circle.ToPointCloud(4, 0.5));
    EXPECT_NEAR(offset->GetPosition(1).Y(), 1.5, 1e-12);

    CLine line(CPosition(0, 0, 0), CPosition(0, 0, 2));
    std::unique_ptr<CPntCloud> three(line.ToPointCloud(3, 0.0));
    ASSERT_EQ(three->GetCount(), 3);
    EXPECT_NEAR(three->GetPosition(0).Z(), 2e-10, 1e-15);
    EXPECT_DOUBLE_EQ(three->GetPosition(1).Z(), 1.0);
    EXPECT_NEAR(three->GetPosition(2).Z(), 2.0 - 2e-10, 1e-15);

    EXPECT_EQ(line.ToPointCloud(1, 0.0), nullptr); // an open curve needs two points
    EXPECT_EQ(circle.ToPointCloud(0, 0.0), nullptr);
    std::unique_ptr<CPntCloud> one(circle.ToPointCloud(1, 0.0));
    EXPECT_EQ(one->GetCount(), 1);
}

TEST(CurveSurface, PointsComeFromTheSupportingSurface) {
    // A bowl over [0, 2] x [0, 3], typed as a NURBS surface so that normalised parameters clamp.
    CFuncSurface bowl([](double u, double v) { return CPosition(u, v, u * u + v * v); }, CInterval(0, 2),
                      CInterval(0, 3), ENT_NURBSSURF);
    CFuncCurve c([](double t) { return CPosition(3 * t, -1 + 2 * t, 0); }, 0.0, 1.0);
    c.SetSurfaceFlags(CCurve::ON_SURFACE | CCurve::SURFACE_PARAMS);
    c.SetSupportSurface(&bowl);
    CPosition p = c.PointAt(0.5);
    EXPECT_DOUBLE_EQ(p.Z(), 1.5 * 1.5);    // unmapped: (1.5, 0)
    c.SetSurfaceFlags(CCurve::ON_SURFACE); // normalised: clamped into the ranges
    p = c.PointAt(1.0);
    EXPECT_DOUBLE_EQ(p.X(), 2.0);
    EXPECT_DOUBLE_EQ(p.Y(), 1.0);
    EXPECT_DOUBLE_EQ(p.Z(), 5.0);
    // The derivative stays in the curve's own frame.
    EXPECT_EQ(c.Derivative(0.5).Length(), 0.0);

    // Flagged on a surface but not linked (an unresolved load): the curve's own point, no crash.
    CFuncCurve lost([](double t) { return CPosition(t, 2 * t, 0); }, 0.0, 1.0);
    lost.SetSurfaceFlags(CCurve::ON_SURFACE);
    EXPECT_DOUBLE_EQ(lost.PointAt(1.0).Y(), 2.0);
    lost.SetTessellationMode(TESS_UNIFORM);
    EXPECT_EQ(lost.GetDisplayPointCount(), 10);
}

TEST(CurveSurface, MappingOfNormalisedParameters) {
    struct Case {
        int type;
        CInterval ur, vr;
        double u, v;
        BOOL result;
        double mu, mv;
    };
    const Case cases[] = {
        // Revolution: a U range of length exactly 1 or u outside [0, 1] leaves everything.
        {ENT_REVSURF, {0, 1}, {0, 5}, 0.5, 0.5, 0, 0.5, 0.5},
        {ENT_REVSURF, {0, 2 * kPi}, {2, 4}, 1.5, 0.5, 0, 1.5, 0.5},
        {ENT_REVSURF, {0, 4}, {2, 4}, 0.25, 0.5, 1, 1.0, 3.0},
        {ENT_REVSURF, {0, 4}, {0, 4}, 0.25, 0.5, 0, 1.0, 0.5}, // v already in its range
        {ENT_REVSURF, {0, 4}, {2, 4}, 0.25, 1.5, 0, 1.0, 1.5}, // v outside both
        {ENT_NURBSSURF, {0, 2}, {0, 3}, 2.5, -1, 1, 2.0, 0.0},
        {ENT_NURBSSURF, {0, 2}, {0, 3}, 1.5, 2, 1, 1.5, 2.0},
        {ENT_PLANE, {0, 2}, {0, 3}, 7, 8, 1, 7, 8},
    };
    for (const Case& k : cases) {
        auto s = FlatSurface(k.type, k.ur, k.vr);
        CFuncCurve c = Straight100();
        c.SetSurfaceFlags(CCurve::ON_SURFACE);
        c.SetSupportSurface(s.get());
        double u = k.u, v = k.v;
        EXPECT_EQ(c.MapToSurfaceParams(u, v), k.result) << k.type << " " << k.u;
        EXPECT_DOUBLE_EQ(u, k.mu) << k.type << " " << k.u;
        EXPECT_DOUBLE_EQ(v, k.mv) << k.type << " " << k.u;
    }
    double u = 0.5, v = 0.5;
    CFuncCurve unlinked = Straight100();
    EXPECT_EQ(unlinked.MapToSurfaceParams(u, v), 0);
}

TEST(CurveSurface, TabulatedMapping) {
    CLine directrix(CPosition(0, 0, 0), CPosition(4, 0, 0));
    CArc arc;
    struct Case {
        const CCurve* directrix;
        CInterval ur, vr;
        double u, v;
        BOOL result;
        double mu, mv;
    };
    const Case cases[] = {
        {&directrix, {0, 1}, {0, 1}, 0.5, 0.25, 0, 2.0, 0.25}, // a line scales u by its length
        {&directrix, {0, 1}, {0, 1}, 0.5, 6.0, 1, 2.0, 3.0},   // v outside [0, 1]: v / |E|
        {&arc, {0, 1}, {0, 1}, 0.5, 6.0, 0, 0.5, 6.0},         // U length exactly 1: stop
        {&arc, {0, 2 * kPi}, {2, 3}, 0.5, 0.5, 1, kPi, 2.5},
        {&arc, {0, 2 * kPi}, {0, 3}, 1.5, 0.5, 0, 1.5, 0.5}, // u outside [0, 1]: stop
    };
    for (const Case& k : cases) {
        double u = k.u, v = k.v;
        EXPECT_EQ(CCurve::MapTabulatedParams(k.directrix, k.ur, k.vr, 2.0, u, v), k.result)
            << k.u << " " << k.v;
        EXPECT_DOUBLE_EQ(u, k.mu);
        EXPECT_DOUBLE_EQ(v, k.mv);
    }
}

// A curve on a tabulated surface maps through the surface's own directrix, ranges and extrusion.
TEST(CurveSurface, TabulatedSurfaceMapping) {
    CLine line(CPosition(0, 0, 0), CPosition(4, 0, 0));
    CArc circle;
    CTabSurface onLine, onCircle;
    onLine.SetDefinition(&line, CPosition(0, 0, 2));     // extrusion (0, 0, 2)
    onCircle.SetDefinition(&circle, CPosition(1, 0, 3)); // U range [0, 2 pi], extrusion (0, 0, 3)
    struct Case {
        CSurface* surface;
        double u, v;
        BOOL result;
        double mu, mv;
    };
    const Case cases[] = {
        {&onLine, 0.5, 0.25, 0, 2.0, 0.25}, // a line scales u by its length; v in its range
        {&onLine, 0.5, 6.0, 1, 2.0, 3.0},   // v outside [0, 1]: divided by the extrusion's length
        {&onCircle, 0.25, 0.5, 0, kPi / 2, 0.5}, {&onCircle, 0.25, 6.0, 1, kPi / 2, 2.0},
        {&onCircle, 1.5, 6.0, 0, 1.5, 6.0}, // u outside [0, 1]: nothing changes
    };
    for (const Case& k : cases) {
        CFuncCurve c = Straight100();
        c.SetSurfaceFlags(CCurve::ON_SURFACE);
        c.SetSupportSurface(k.surface);
        double u = k.u, v = k.v;
        EXPECT_EQ(c.MapToSurfaceParams(u, v), k.result) << k.u << " " << k.v;
        EXPECT_DOUBLE_EQ(u, k.mu) << k.u << " " << k.v;
        EXPECT_DOUBLE_EQ(v, k.mv) << k.u << " " << k.v;
        c.SetSupportSurface(nullptr);
    }

    // The curve's points lie on the surface at the mapped parameters: (0.25, 0.5) of the circle's
    // surface is the circle's point at pi / 2, lifted by half the extrusion.
    CFuncCurve onIt([](double t) { return CPosition(0.25, t, 0); }, 0.0, 1.0);
    onIt.SetSurfaceFlags(CCurve::ON_SURFACE);
    onIt.SetSupportSurface(&onCircle);
    EXPECT_LT(Distance(onIt.PointAt(0.5), CPosition(0, 1, 1.5)), 1e-12);
    onIt.SetSupportSurface(nullptr);

    // An object that only claims the tabulated type is mapped like any other surface.
    auto claimed = FlatSurface(ENT_TABSURF);
    CFuncCurve c = Straight100();
    c.SetSurfaceFlags(CCurve::ON_SURFACE);
    c.SetSupportSurface(claimed.get());
    double u = 0.5, v = 6.0;
    EXPECT_EQ(c.MapToSurfaceParams(u, v), 1);
    EXPECT_EQ(u, 0.5);
    EXPECT_EQ(v, 6.0);
    c.SetSupportSurface(nullptr);
}

// ---- storage ----

// The bytes of the curve's own part: everything after the drawable part.
template <class T> std::string CurvePart(T& c, size_t ownBytes = 0) {
    CArchive geo(CArchive::store);
    c.CGeoEntity::Serialize(geo);
    const std::vector<uint8_t> all = StoreBytes(c);
    return Hex(all, geo.Bytes().size(), all.size() - geo.Bytes().size() - ownBytes);
}

TEST(CurveStorage, GoldenBytes) {
    CCurve c;
    c.SetTessellationMode(TESS_UNIFORM);
    c.SetChordTolerance(0.5);
    c.SetSegmentCount(20);
    c.SetNormalReversed(1);
    c.SetPlanarState(PLANAR_XY);
    c.AddRef();
    c.AddRef();
    c.SetToleranceBand(0.1, -0.2);
    c.ShowToleranceBand(1);
    EXPECT_EQ(CurvePart(c), "01"
                            "000000000000e03f"
                            "14000000"
                            "01"
                            "01"
                            "00000000"
                            "02000000"
                            "00000000"
                            "9a9999999999b93f"
                            "9a9999999999c9bf"
                            "01");

    // On a surface the surface's id follows; a planar state of -1 is stored as it is.
    auto s = FlatSurface(ENT_PLANE);
    CCurve on;
    on.SetSurfaceFlags(3);
    on.SetSupportSurface(s.get());
    EXPECT_EQ(CurvePart(on), "00"
                             "0000000000000000"
                             "0a000000"
                             "01"
                             "00"
                             "ffffffff"
                             "00000000"
                             "03000000"
                             "0000000000000000"
                             "0000000000000000"
                             "00" +
                                 HexOf(static_cast<int32_t>(s->GetId())));
}

TEST(CurveStorage, PlainCurveLoadsByName) {
    auto s = FlatSurface(ENT_PLANE);
    CCurve c;
    c.SetName("plain");
    c.SetTessellationMode(9);
    c.SetSurfaceFlags(1);
    c.SetSupportSurface(s.get());
    c.SetToleranceBand(2, 1);
    CArchive out(CArchive::store);
    out.WriteObject(&c);
    CArchive in(CArchive::load, out.Bytes());
    std::unique_ptr<CObject> obj(in.ReadObject(RUNTIME_CLASS(CCurve)));
    ASSERT_TRUE(obj);
    ASSERT_EQ(obj->GetRuntimeClass(), RUNTIME_CLASS(CCurve));
    auto* back = static_cast<CCurve*>(obj.get());
    EXPECT_EQ(back->GetId(), c.GetId());
    EXPECT_STREQ(back->GetName().c_str(), "plain");
    EXPECT_EQ(back->GetTessellationMode(), 9);
    EXPECT_EQ(back->GetUpperTolerance(), 2.0);
    EXPECT_EQ(back->GetSupportSurfaceId(), s->GetId());
    EXPECT_EQ(back->GetSupportSurface(), nullptr); // until the references are resolved
    EXPECT_FALSE(back->HasDisplayPoints());
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(CurveStorage, ResolveAcceptsOnlyASurface) {
    auto s = FlatSurface(ENT_PLANE);
    CPntCloud cloud;
    CGeoEntity impostor; // claims a surface type without being a surface
    impostor.SetType(ENT_PLANE);
    CObList entities;
    entities.AddTail(&cloud);
    entities.AddTail(&impostor);
    entities.AddTail(s.get());

    // A stored curve on a surface whose id names the entity under test.
    auto loadNaming = [&](int id) {
        CCurve c;
        c.SetSurfaceFlags(1);
        c.SetSupportSurface(s.get());
        std::vector<uint8_t> bytes = StoreBytes(c);
        std::memcpy(bytes.data() + bytes.size() - 4, &id, 4);
        auto back = std::make_unique<CCurve>();
        LoadBytes(*back, bytes);
        back->ResolveReferences(entities);
        return back;
    };
    EXPECT_EQ(loadNaming(s->GetId())->GetSupportSurface(), s.get());
    EXPECT_EQ(loadNaming(cloud.GetId())->GetSupportSurface(), nullptr);
    EXPECT_EQ(loadNaming(impostor.GetId())->GetSupportSurface(), nullptr);
    EXPECT_EQ(loadNaming(-5)->GetSupportSurface(), nullptr);
    // Resolving takes no reference: the counts were stored with the entities.
    EXPECT_EQ(s->GetOnSurfaceCount(), 4);
}

TEST(CurveStorage, HostileInput) {
    CCurve c;
    c.SetSurfaceFlags(1);
    const std::vector<uint8_t> good = StoreBytes(c);
    // Every truncation fails cleanly.
    for (size_t n = 0; n < good.size(); ++n) {
        CCurve back;
        EXPECT_THROW(LoadBytes(back, std::vector<uint8_t>(good.begin(), good.begin() + n)), CArchiveException)
            << n;
    }
    // A segment count below -1 is refused; -1 (no display points), 0 and any mode are accepted.
    CArchive geo(CArchive::store);
    c.CGeoEntity::Serialize(geo);
    const size_t countAt = geo.Bytes().size() + 1 + 8;
    auto withCount = [&](int32_t n) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + countAt, &n, 4);
        return b;
    };
    CCurve back;
    EXPECT_THROW(LoadBytes(back, withCount(-2)), CArchiveException);
    EXPECT_THROW(LoadBytes(back, withCount(INT32_MIN)), CArchiveException);
    EXPECT_NO_THROW(LoadBytes(back, withCount(-1)));
    EXPECT_EQ(back.GetSegmentCount(), -1);
    EXPECT_NO_THROW(LoadBytes(back, withCount(0)));
    EXPECT_EQ(back.GetSegmentCount(), 0);
    std::vector<uint8_t> mode = good;
    mode[geo.Bytes().size()] = 0xFE;
    EXPECT_NO_THROW(LoadBytes(back, mode));
    EXPECT_EQ(back.GetTessellationMode(), 0xFE);

    // A plain curve must not pose as one of the curve classes.
    CCurve posing;
    posing.SetType(ENT_LINE);
    CCurve plain;
    EXPECT_THROW(LoadBytes(plain, StoreBytes(posing)), CArchiveException);
    posing.SetType(ENT_SPLCURVE);
    EXPECT_NO_THROW(LoadBytes(plain, StoreBytes(posing)));
}

} // namespace
