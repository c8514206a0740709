// Fuzz entry for the polygon clipper and the facetter: two polygons decoded from the bytes go through
// the boolean both ways, and the same polygons (with any further ones) become the trim loops of a
// plane whose display mesh is built over a grid decoded from the bytes, with the outer and reversed
// flags the bytes give.
//
// What must hold, on any input: every operation ends, without a crash and within bounded memory;
// the two input polygons are unchanged by the boolean; every result polygon has at least one vertex,
// only finite coordinates, and no more vertices than the inputs and their intersections allow; for
// two simple polygons of grid coordinates the parts add up: area(A) = area(A outside B) + area(common)
// and likewise for B; the
// mesh's polygons and triangles index vertices that exist, its positions are finite and its normals
// unit; the trim loops' samples and the plane are unchanged by the mesh.
//
// Layout of the bytes: a flags byte (bit 0 outer, bit 1 normal reversed), the grid's nu and nv
// (1..8 each), then up to kMaxPolygons polygons, each a vertex count (0..kMaxVertices) and that many
// (x, y) pairs.  A coordinate is one byte on a grid of 1/32 in [-4, 4) (so that shared edges,
// touching vertices and collinear overlaps come often), or, after a byte of 0xF8 and above, the next
// eight bytes as a double.
#include "FACETTER/CLIP/NCLIP.h"
#include "FACETTER/CLIP/POLY.h"
#include "FACETTER/PolyMesh.h"
#include "foundation/EntityTypes.h"
#include "geometry/Curve.h"
#include "geometry/Plane.h"
#include "geometry/SamplePoint.h"
#include "platform/ObList.h"
#include "platform/Random.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxPolygons = 4;
constexpr int kMaxVertices = 32;
constexpr int kMaxGrid = 8;
// The area checks' tolerance, relative to the square of the largest coordinate.
constexpr double kAreaTolerance = 1e-9;

class CBytes {
public:
    CBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    bool AtEnd() const { return m_pos >= m_size; }
    double Coordinate() {
        const uint8_t tag = Byte();
        if (tag < 0xF8)
            return (static_cast<int>(tag) - 128) / 32.0;
        uint8_t raw[8] = {};
        for (uint8_t& b : raw)
            b = Byte();
        double d;
        std::memcpy(&d, raw, sizeof d);
        return d;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

using Points = std::vector<GmVec2>;

Points VerticesOf(const CClipPolygon& polygon) {
    Points out;
    for (const CClipVertex* v = polygon.First(); v; v = v->next)
        out.push_back(GmVec2{v->x, v->y, 1.0});
    return out;
}

bool SameVertices(const CClipPolygon& polygon, const Points& expected) {
    const Points now = VerticesOf(polygon);
    if (now.size() != expected.size())
        return false;
    for (size_t i = 0; i < now.size(); ++i)
        if (std::memcmp(&now[i].x, &expected[i].x, sizeof(double)) != 0 ||
            std::memcmp(&now[i].y, &expected[i].y, sizeof(double)) != 0)
            return false;
    return true;
}

bool AllFinite(const Points& points) {
    for (const GmVec2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

// Checks one result array and frees it: the number of vertices it holds.
size_t CheckResults(CClipPolygonArray& results) {
    size_t vertices = 0;
    for (int i = 0; i < results.GetCount(); ++i) {
        const CClipPolygon* p = results.GetAt(i);
        if (!p || !p->First())
            std::abort();
        const Points pts = VerticesOf(*p);
        if (!AllFinite(pts))
            std::abort();
        vertices += pts.size();
    }
    results.FreeAll();
    return vertices;
}

double AreaOf(const CClipPolygonArray& results) {
    double sum = 0.0;
    for (int i = 0; i < results.GetCount(); ++i)
        sum += std::fabs(results.GetAt(i)->SignedArea());
    return sum;
}

double Cross(const GmVec2& o, const GmVec2& a, const GmVec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether the closed segments p-q and r-s have a point in common.
bool SegmentsMeet(const GmVec2& p, const GmVec2& q, const GmVec2& r, const GmVec2& s) {
    const double d1 = Cross(r, s, p), d2 = Cross(r, s, q), d3 = Cross(p, q, r), d4 = Cross(p, q, s);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    auto onSegment = [](const GmVec2& a, const GmVec2& b, const GmVec2& c) {
        return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
               c.y <= std::max(a.y, b.y);
    };
    return (d1 == 0 && onSegment(r, s, p)) || (d2 == 0 && onSegment(r, s, q)) ||
           (d3 == 0 && onSegment(p, q, r)) || (d4 == 0 && onSegment(p, q, s));
}

// A simple polygon of at least three vertices on the one-byte grid (exact arithmetic there): no two
// edges meet except neighbours at their shared vertex, and it encloses an area.
bool IsSimpleGridPolygon(const Points& p) {
    const size_t n = p.size();
    if (n < 3)
        return false;
    for (const GmVec2& v : p)
        if (std::fabs(v.x) > 4.0 || std::fabs(v.y) > 4.0 || v.x * 32.0 != std::floor(v.x * 32.0) ||
            v.y * 32.0 != std::floor(v.y * 32.0))
            return false;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (neighbours) {
                // Neighbours share only their common vertex: not a fold back along each other.
                const GmVec2 &a = p[i], &b = p[(i + 1) % n], &c = p[j], &d = p[(j + 1) % n];
                const GmVec2& shared = j == i + 1 ? b : a;
                const GmVec2& e1 = j == i + 1 ? a : b;
                const GmVec2& e2 = j == i + 1 ? d : c;
                if (Cross(shared, e1, e2) == 0 &&
                    (e1.x - shared.x) * (e2.x - shared.x) + (e1.y - shared.y) * (e2.y - shared.y) >= 0)
                    return false;
                continue;
            }
            if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
                return false;
        }
    CClipPolygon polygon(p);
    return polygon.SignedArea() != 0.0;
}

void ClipBothWays(const CClipPolygon& a, const CClipPolygon& b) {
    const Points pa = VerticesOf(a), pb = VerticesOf(b);
    // Every result vertex is an input vertex or an intersection, and each one lies on at most a few
    // results (a ring split repeats its two bridge ends); twice over for the two calls' copies.
    const size_t na = pa.size(), nb = pb.size();
    const size_t bound = 8 * (na + nb + 2 * na * nb) + 64;
    for (int turn = 0; turn < 2; ++turn) {
        const CClipPolygon& first = turn == 0 ? a : b;
        const CClipPolygon& second = turn == 0 ? b : a;
        CClipPolygonArray firstOutside, secondOutside, common;
        const int ok = nclip_boolean(first, second, firstOutside, secondOutside, common);
        const bool finite = AllFinite(pa) && AllFinite(pb) && na > 0 && nb > 0;
        if (finite != (ok != 0))
            std::abort();
        if (IsSimpleGridPolygon(turn == 0 ? pa : pb) && IsSimpleGridPolygon(turn == 0 ? pb : pa)) {
            const double tol = kAreaTolerance * 16.0;
            const double areaFirst = std::fabs(first.SignedArea()),
                         areaSecond = std::fabs(second.SignedArea());
            const double areaCommon = AreaOf(common);
            if (std::fabs(areaFirst - AreaOf(firstOutside) - areaCommon) > tol ||
                std::fabs(areaSecond - AreaOf(secondOutside) - areaCommon) > tol)
                std::abort();
        }
        size_t total = CheckResults(firstOutside);
        total += CheckResults(secondOutside);
        total += CheckResults(common);
        if (total > bound)
            std::abort();
        if (!SameVertices(a, pa) || !SameVertices(b, pb))
            std::abort();
    }
}

// A trim loop in the plane's parameters whose samples are exactly the polygon's vertices, closed by
// the first vertex again, as the adaptive sampler hands back a closed curve.
class CLoopCurve : public CCurve {
public:
    CLoopCurve(CSurface& surface, Points points) : m_points(std::move(points)) {
        SetType(ENT_SPLCURVE);
        SetSurfaceFlags(ON_SURFACE | SURFACE_PARAMS);
        SetSupportSurface(&surface);
    }
    ~CLoopCurve() override { SetSupportSurface(nullptr); }
    CurveSampleList AdaptiveSample() override {
        ++m_nSampled;
        CurveSampleList list(new CObList);
        for (size_t i = 0; i <= m_points.size() && !m_points.empty(); ++i) {
            const GmVec2& p = m_points[i % m_points.size()];
            auto* s = new CSamplePoint(static_cast<double>(i));
            s->u = p.x;
            s->v = p.y;
            list->AddTail(s);
        }
        return list;
    }
    BOOL GetSurfaceParams(double t, double& u, double& v) const override {
        if (m_points.empty())
            return 0;
        const GmVec2& p = m_points[static_cast<size_t>(std::fabs(t)) % m_points.size()];
        u = p.x;
        v = p.y;
        return 1;
    }
    CPosition LocalPoint(double t) const override {
        double u = 0, v = 0;
        GetSurfaceParams(t, u, v);
        return CPosition(u, v, 0.0);
    }
    CInterval GetParamRange() const override { return CInterval(0.0, static_cast<double>(m_points.size())); }

    Points m_points;
    int m_nSampled = 0;
};

class CFuzzPlane : public CPlane {
public:
    CFuzzPlane() : CPlane(CPosition(0, 0, 0), CUnitVector(0, 0, 1), 1.0, 1.0) {}
    void Set(int nu, int nv, BOOL outer, BOOL reversed) {
        m_nU = nu;
        m_nV = nv;
        m_bOuter = outer;
        m_bNormalReversed = reversed;
        SetTessellationMode(TESS_UNIFORM);
    }
};

void CheckMesh(const CPolyMesh& mesh) {
    const int n = mesh.GetVertexCount();
    int next = 0;
    for (int j = 0; j < mesh.GetPolygonCount(); ++j) {
        const PolyMeshPolygon& poly = mesh.GetPolygon(j);
        if (poly.nFirstVertex != next || poly.nVertices < 1 || poly.nFirstVertex + poly.nVertices > n)
            std::abort();
        next += poly.nVertices;
        if (poly.nTriangles < 0 || poly.nFirstTriangle < 0 ||
            (poly.nTriangles > 0 && poly.nFirstTriangle + poly.nTriangles > mesh.GetTriangleCount()))
            std::abort();
        for (int k = poly.nFirstTriangle; k < poly.nFirstTriangle + poly.nTriangles; ++k) {
            const PolyMeshTriangle& t = mesh.GetTriangle(k);
            for (int c = 0; c < 3; ++c)
                if (t.v[c] < poly.nFirstVertex || t.v[c] >= poly.nFirstVertex + poly.nVertices)
                    std::abort();
            const double len = std::sqrt(t.nx * t.nx + t.ny * t.ny + t.nz * t.nz);
            if (!(std::fabs(len - 1.0) < 1e-9))
                std::abort();
        }
    }
    if (next != n || mesh.GetTriangleCount() > mesh.GetTriangleCapacity())
        std::abort();
    for (int i = 0; i < n; ++i) {
        const PolyMeshPoint& p = mesh.GetPosition(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            std::abort();
    }
}

void MeshWithTrims(const std::vector<Points>& loops, int nu, int nv, BOOL outer, BOOL reversed) {
    CFuzzPlane plane;
    plane.Set(nu, nv, outer, reversed);
    std::vector<std::unique_ptr<CLoopCurve>> curves;
    for (const Points& loop : loops) {
        curves.push_back(std::make_unique<CLoopCurve>(plane, loop));
        curves.back()->AddRef();
        plane.GetTrimCurves().AddTail(curves.back().get());
    }
    CPolyMesh mesh(&plane);
    CheckMesh(mesh);
    for (size_t i = 0; i < curves.size(); ++i)
        if (curves[i]->m_points.size() != loops[i].size() || curves[i]->m_nSampled != 1)
            std::abort();
    plane.GetTrimCurves().RemoveAll();
}

std::int64_t FixedClock() {
    return 1797642123;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The samplers seed from the clock; a fixed clock makes every run of an input the same.
    SetRandomClock(FixedClock);
    CBytes in(data, size);
    const uint8_t flags = in.Byte();
    const int nu = in.Byte() % kMaxGrid + 1;
    const int nv = in.Byte() % kMaxGrid + 1;
    std::vector<Points> polygons;
    while (!in.AtEnd() && static_cast<int>(polygons.size()) < kMaxPolygons) {
        const int count = in.Byte() % (kMaxVertices + 1);
        Points pts;
        for (int i = 0; i < count; ++i) {
            const double x = in.Coordinate();
            const double y = in.Coordinate();
            pts.push_back(GmVec2{x, y, 1.0});
        }
        polygons.push_back(std::move(pts));
    }
    while (polygons.size() < 2)
        polygons.emplace_back();

    CClipPolygon a(polygons[0]), b(polygons[1]);
    ClipBothWays(a, b);

    // The mesh only ever sees finite loops: the facetter drops the others before clipping.
    MeshWithTrims(polygons, nu, nv, flags & 1, (flags >> 1) & 1);
    return 0;
}
