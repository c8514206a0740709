// The display mesh: counts, vertex order and normals of plane cells, coincident and degenerate
// cells, trimmed curved patches whose vertices lie on the surface, the array invariants, boxes,
// drawing, motion and the stored layout with hostile input.
#include "FACETTER/PolyMesh.h"

#include "FacetFixtures.h"
#include "foundation/Transf.h"
#include "platform/Exceptions.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace varlix_test;

CVector NormalOf(const PolyMeshTriangle& t) {
    return CVector(t.nx, t.ny, t.nz);
}

CPosition PositionOf(const CPolyMesh& mesh, int i) {
    const PolyMeshPoint& p = mesh.GetPosition(i);
    return CPosition(p.x, p.y, p.z);
}

// The signed area of polygon j in (u, v).
double ParamArea(const CPolyMesh& mesh, int j) {
    const PolyMeshPolygon& p = mesh.GetPolygon(j);
    double sum = 0.0;
    for (int i = 0; i < p.nVertices; ++i) {
        const PolyMeshParam& a = mesh.GetParam(p.nFirstVertex + i);
        const PolyMeshParam& b = mesh.GetParam(p.nFirstVertex + (i + 1) % p.nVertices);
        sum += a.u * b.v - b.u * a.v;
    }
    return 0.5 * sum;
}

// Polygons follow each other in the vertex arrays; each polygon's triangles follow each other and use
// only its own vertices; every normal is unit.
void ExpectInvariants(const CPolyMesh& mesh) {
    int nextVertex = 0, triangles = 0;
    for (int j = 0; j < mesh.GetPolygonCount(); ++j) {
        const PolyMeshPolygon& p = mesh.GetPolygon(j);
        EXPECT_EQ(p.nFirstVertex, nextVertex) << j;
        nextVertex += p.nVertices;
        triangles += p.nTriangles;
        for (int k = p.nFirstTriangle; k < p.nFirstTriangle + p.nTriangles; ++k) {
            const PolyMeshTriangle& t = mesh.GetTriangle(k);
            for (int i : t.v) {
                EXPECT_GE(i, p.nFirstVertex) << j;
                EXPECT_LT(i, p.nFirstVertex + p.nVertices) << j;
            }
            EXPECT_NEAR(NormalOf(t).Length(), 1.0, 1e-12);
        }
    }
    EXPECT_EQ(nextVertex, mesh.GetVertexCount());
    EXPECT_EQ(triangles, mesh.GetTriangleCount());
    EXPECT_LE(mesh.GetTriangleCount(), mesh.GetTriangleCapacity());
}

TEST(PolyMesh, OnePlaneCellGivesTwoTrianglesAlongTheNormal) {
    for (BOOL reversed : {0, 1}) {
        CTestPlane plane(CTransf(0.3, -0.2, 0.5, CVector(1, 2, 3)), 2.0, 1.0);
        plane.SetTessellationMode(TESS_UNIFORM);
        plane.SetGrid(1, 1);
        plane.SetReversed(reversed);
        CPolyMesh mesh(&plane);
        EXPECT_EQ(mesh.GetOwner(), &plane);
        ASSERT_EQ(mesh.GetVertexCount(), 4);
        ASSERT_EQ(mesh.GetPolygonCount(), 1);
        EXPECT_EQ(mesh.GetTriangleCount(), 2);
        EXPECT_EQ(mesh.GetTriangleCapacity(), 2);
        // The mesh polygon runs counter-clockwise in (u, v), whatever the normal's sense.
        EXPECT_GT(ParamArea(mesh, 0), 0.0);
        const PolyMeshParam& first = mesh.GetParam(0);
        EXPECT_EQ(first.u, 2.0);
        EXPECT_EQ(first.v, 0.0);
        const CVector n = plane.NormalAt(0, 0);
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR((NormalOf(mesh.GetTriangle(k)) + -n).Length(), 0.0, 1e-12) << reversed;
        ExpectInvariants(mesh);
    }
}

TEST(PolyMesh, CoincidentAndDegenerateCells) {
    struct Case {
        const char* name;
        CFuncSurface::Func f;
        int triangles;
    };
    const Case cases[] = {
        // The edge v = 1 collapses to one point: its cell keeps three distinct corners.
        {"collapsed edge", [](double u, double v) { return CPosition(u * (1 - v), v, 0.0); }, 1},
        {"corners within 1e-6", [](double u, double v) { return CPosition(u * (1 - v * (1 - 1e-7)), v, 0); },
         1},
        {"every point on a line", [](double u, double v) { return CPosition(u + v, 2 * (u + v), 0.0); }, 0},
        {"every point one point", [](double, double) { return CPosition(1, 2, 3); }, 0},
    };
    for (const Case& c : cases) {
        CPatch patch(c.f, CInterval(0, 1), CInterval(0, 1));
        patch.SetTessellationMode(TESS_UNIFORM);
        patch.SetGrid(1, 1);
        CPolyMesh mesh(&patch);
        EXPECT_EQ(mesh.GetVertexCount(), 4) << c.name;
        EXPECT_EQ(mesh.GetTriangleCount(), c.triangles) << c.name;
        EXPECT_EQ(mesh.GetPolygon(0).nTriangles, c.triangles) << c.name;
        ExpectInvariants(mesh);
    }
}

TEST(PolyMesh, NonFiniteSurfacePointsNeverReachTheTessellator) {
    CPatch patch(
        [](double u, double v) { return u > 0.6 && v > 0.6 ? CPosition(kNaN, v, 0) : CPosition(u, v, 0.0); },
        CInterval(0, 1), CInterval(0, 1));
    patch.SetTessellationMode(TESS_UNIFORM);
    patch.SetGrid(2, 2);
    CPolyMesh mesh(&patch);
    EXPECT_EQ(mesh.GetPolygonCount(), 4);
    // The cell with the one corner that is not a number keeps a triangle of the other three.
    EXPECT_EQ(mesh.GetTriangleCount(), 7);
    ExpectInvariants(mesh);
}

TEST(PolyMesh, TrimmedCylinderPatchLiesOnTheSurface) {
    // u is the angle, v the height; the normal Su x Sv points outwards.
    const double r = 3.0;
    CPatch patch([r](double u, double v) { return CPosition(r * std::cos(u), r * std::sin(u), v); },
                 CInterval(0, kPi), CInterval(0, 2));
    patch.SetTessellationMode(TESS_UNIFORM);
    patch.SetGrid(12, 8);
    CParamLoop loop(patch, CircleLoop(kPi / 2, 1.0, 0.9), 1e-3);
    patch.GetTrimCurves().AddTail(&loop);
    CPolyMesh mesh(&patch);
    patch.GetTrimCurves().RemoveAll();

    ASSERT_GT(mesh.GetPolygonCount(), 20);
    // The polygons cover the trimmed disc in (u, v), whose chords fall slightly inside it.
    double paramArea = 0.0;
    for (int j = 0; j < mesh.GetPolygonCount(); ++j)
        paramArea += ParamArea(mesh, j);
    EXPECT_NEAR(paramArea, kPi * 0.9 * 0.9, 1e-3);
    EXPECT_LT(paramArea, kPi * 0.9 * 0.9);
    double area = 0.0;
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        const PolyMeshParam& q = mesh.GetParam(i);
        EXPECT_EQ(Distance(PositionOf(mesh, i), patch.PointAt(q.u, q.v)), 0.0) << i;
        EXPECT_LE(std::hypot(q.u - kPi / 2, q.v - 1.0), 0.9 + 1e-9) << i;
    }
    for (int k = 0; k < mesh.GetTriangleCount(); ++k) {
        const PolyMeshTriangle& t = mesh.GetTriangle(k);
        const CPosition p0 = PositionOf(mesh, t.v[0]), p1 = PositionOf(mesh, t.v[1]),
                        p2 = PositionOf(mesh, t.v[2]);
        area += 0.5 * CVector::CrossProduct(p1 - p0, p2 - p0).Length();
        const CVector radial(p0.X(), p0.Y(), 0.0);
        EXPECT_GT(CVector::DotProduct(NormalOf(t), radial), 0.0) << k;
    }
    // The trimmed disc of radius 0.9 in (u, v) covers r times its parameter area on the cylinder; flat
    // triangles across the curvature may come out a little larger or smaller.
    const double expected = r * kPi * 0.9 * 0.9;
    EXPECT_NEAR(area, expected, 0.01 * expected);
    ExpectInvariants(mesh);
}

TEST(PolyMesh, EveryPieceOfATrimmedPlaneIsTriangulated) {
    // A diamond through the midpoints of the grid's outer edges, each way round: the pieces that
    // the clipper leaves, slivers at the grid lines among them, are covered by their triangles.
    auto diamond = [](double t) {
        const double corners[5][2] = {{1, 0}, {2, 1}, {1, 2}, {0, 1}, {1, 0}};
        const double s = 4.0 * std::min(std::max(t, 0.0), 1.0);
        const int k = std::min(static_cast<int>(s), 3);
        const double f = s - k;
        return std::make_pair(corners[k][0] + f * (corners[k + 1][0] - corners[k][0]),
                              corners[k][1] + f * (corners[k + 1][1] - corners[k][1]));
    };
    for (bool clockwise : {false, true}) {
        CTestPlane plane(CTransf(), 2.0, 2.0);
        plane.SetTessellationMode(TESS_UNIFORM);
        plane.SetGrid(4, 4);
        CParamLoop loop(
            plane, [&](double t) { return diamond(clockwise ? 1.0 - t : t); }, 1e-4);
        plane.GetTrimCurves().AddTail(&loop);
        CPolyMesh mesh(&plane);
        plane.GetTrimCurves().RemoveAll();

        double polygons = 0.0, triangles = 0.0;
        for (int j = 0; j < mesh.GetPolygonCount(); ++j)
            polygons += ParamArea(mesh, j);
        for (int k = 0; k < mesh.GetTriangleCount(); ++k) {
            const PolyMeshTriangle& t = mesh.GetTriangle(k);
            const CPosition p0 = PositionOf(mesh, t.v[0]), p1 = PositionOf(mesh, t.v[1]),
                            p2 = PositionOf(mesh, t.v[2]);
            triangles += 0.5 * CVector::CrossProduct(p1 - p0, p2 - p0).Length();
            EXPECT_GT(t.nz, 0.0);
        }
        // The diamond and the grid without it both cover half of the grid's area of 4.
        EXPECT_NEAR(polygons, 2.0, 1e-3) << clockwise;
        EXPECT_NEAR(triangles, polygons, 1e-9) << clockwise;
        ExpectInvariants(mesh);
    }
}

TEST(PolyMesh, BoxesOfAnEmptyAndOfAPlaneMesh) {
    CPolyMesh empty;
    CBox world, screen;
    EXPECT_EQ(empty.GetWorldBox(world), 1);
    for (const CInterval& axis : {world.x, world.y, world.z}) {
        EXPECT_EQ(axis.lo, -1e10);
        EXPECT_EQ(axis.hi, 1e10);
    }
    Screen s;
    EXPECT_EQ(empty.GetScreenBox(&s.dev, screen), 1);
    EXPECT_EQ(screen.x.lo, -1e10);
    EXPECT_EQ(screen.y.hi, 1e10);

    CTestPlane plane(CTransf(0, 0, 0, CVector(10, 20, 5)), 30.0, 20.0);
    plane.SetTessellationMode(TESS_UNIFORM);
    plane.SetGrid(3, 2);
    CPolyMesh mesh(&plane);
    mesh.GetWorldBox(world);
    EXPECT_DOUBLE_EQ(world.x.lo, 10.0);
    EXPECT_DOUBLE_EQ(world.x.hi, 40.0);
    EXPECT_DOUBLE_EQ(world.y.hi, 40.0);
    EXPECT_DOUBLE_EQ(world.z.lo, 5.0);
    EXPECT_DOUBLE_EQ(world.z.hi, 5.0);
    // World (x, y) shows at (x, h - y).
    mesh.GetScreenBox(&s.dev, screen);
    EXPECT_NEAR(screen.x.lo, 10.0, 1e-9);
    EXPECT_NEAR(screen.x.hi, 40.0, 1e-9);
    EXPECT_NEAR(screen.y.lo, s.h - 40.0, 1e-9);
    EXPECT_NEAR(screen.y.hi, s.h - 20.0, 1e-9);
    EXPECT_EQ(screen.z.lo, 0.0);
}

TEST(PolyMesh, DrawWireDrawsEveryCellOutline) {
    CTestPlane plane(CTransf(0, 0, 0, CVector(10, 10, 0)), 40.0, 40.0);
    plane.SetTessellationMode(TESS_UNIFORM);
    plane.SetGrid(2, 2);
    CPolyMesh mesh(&plane);
    Screen s;
    s.dev.SetColor(RGB(255, 255, 255));
    s.dev.Clear();
    EXPECT_EQ(mesh.DrawWire(&s.dev), 1);
    // The outer outline and the middle lines at world 30 both show.
    EXPECT_TRUE(s.Lit(20, s.h - 10));
    EXPECT_TRUE(s.Lit(30, s.h - 20));
    EXPECT_TRUE(s.Lit(20, s.h - 30));
    EXPECT_FALSE(s.Lit(20, s.h - 20));
}

TEST(PolyMesh, ScaleAndTransformMoveVerticesAndTurnNormals) {
    CTestPlane plane(CTransf(), 2.0, 2.0);
    plane.SetTessellationMode(TESS_UNIFORM);
    plane.SetGrid(1, 1);
    CPolyMesh mesh(&plane);
    const PolyMeshParam before = mesh.GetParam(1);
    mesh.Scale(2.5);
    EXPECT_DOUBLE_EQ(mesh.GetPosition(1).x, 2.5 * before.u);
    EXPECT_DOUBLE_EQ(mesh.GetPosition(1).y, 2.5 * before.v);
    EXPECT_EQ(mesh.GetParam(1).u, before.u);

    // A quarter turn about x with a translation: the normal +z becomes -y, the translation leaves it.
    CTransf t = CTransf::Rotation(kPi / 2, CVector(1, 0, 0));
    t *= CTransf::Translation(CVector(0, 0, 7));
    mesh.Transform(t);
    const CPosition moved = PositionOf(mesh, 1);
    const CPosition expected = t * CPosition(2.5 * before.u, 2.5 * before.v, 0.0);
    EXPECT_NEAR(Distance(moved, expected), 0.0, 1e-12);
    const CVector n = NormalOf(mesh.GetTriangle(0));
    EXPECT_NEAR(n.X(), 0.0, 1e-12);
    EXPECT_NEAR(n.Y(), -1.0, 1e-12);
    EXPECT_NEAR(n.Z(), 0.0, 1e-12);
}

TEST(PolyMesh, StoredLayoutRoundTrips) {
    CTestPlane plane(CTransf(), 2.0, 1.0);
    plane.GetName() = "Plane_7";
    plane.SetTessellationMode(TESS_UNIFORM);
    plane.SetGrid(2, 1);
    CPolyMesh mesh(&plane);
    const std::vector<uint8_t> bytes = StoreBytes(mesh);
    // Name, 8 vertices of 40 bytes, 2 polygons of 60, 4 triangles of 36, three counts.
    EXPECT_EQ(bytes.size(), 1 + 7 + 4 + 8 * 40 + 4 + 2 * 60 + 4 + 4 * 36u);
    EXPECT_EQ(Hex(bytes, 0, 12), "07" + Hex({'P', 'l', 'a', 'n', 'e', '_', '7'}) + HexOf<uint32_t>(8));

    CPolyMesh loaded;
    LoadBytes(loaded, bytes);
    EXPECT_EQ(loaded.GetOwner(), nullptr);
    ASSERT_EQ(loaded.GetVertexCount(), 8);
    ASSERT_EQ(loaded.GetPolygonCount(), 2);
    ASSERT_EQ(loaded.GetTriangleCount(), 4);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(loaded.GetPosition(i).x, mesh.GetPosition(i).x);
        EXPECT_EQ(loaded.GetParam(i).v, mesh.GetParam(i).v);
    }
    EXPECT_EQ(loaded.GetPolygon(1).nFirstVertex, 4);
    EXPECT_EQ(loaded.GetPolygon(1).nFirstTriangle, mesh.GetPolygon(1).nFirstTriangle);
    EXPECT_EQ(loaded.GetTriangle(3).v[2], mesh.GetTriangle(3).v[2]);
    EXPECT_EQ(loaded.GetTriangle(3).nz, mesh.GetTriangle(3).nz);
    EXPECT_EQ(StoreBytes(loaded).size(), bytes.size() - 7);
}

TEST(PolyMesh, HostileStoredMeshesAreRefused) {
    CTestPlane plane(CTransf(), 2.0, 1.0);
    plane.SetTessellationMode(TESS_UNIFORM);
    plane.SetGrid(2, 1);
    plane.GetName() = "";
    CPolyMesh mesh(&plane);
    const std::vector<uint8_t> good = StoreBytes(mesh);
    const size_t polygonsAt = 1 + 4 + 8 * 40;
    const size_t trianglesAt = polygonsAt + 4 + 2 * 60 + 4;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[at], &value, sizeof value);
        return b;
    };
    const Case cases[] = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 5)},
        {"a vertex count beyond the bytes", with(1, 0x7FFFFFFF)},
        {"a polygon count beyond the bytes", with(polygonsAt, 0xFFFFFFF0)},
        {"a polygon past the vertices", with(polygonsAt + 4 + 60, 7)},
        {"a triangle vertex past the vertices", with(trianglesAt, 8)},
        {"a negative triangle vertex", with(trianglesAt + 4, 0xFFFFFFFF)},
    };
    for (const Case& c : cases) {
        CPolyMesh loaded;
        EXPECT_THROW(LoadBytes(loaded, c.bytes), CArchiveException) << c.name;
    }
}

} // namespace
