// The display mesh: building from the facetter's polygons, triangulation, drawing, boxes, motion and
// the stored layout.
#include "FACETTER/PolyMesh.h"

#include "FACETTER/CLIP/POLY.h"
#include "FACETTER/Facetter.h"
#include "FACETTER/TessPoly.h"
#include "foundation/GraphicsDevice.h"
#include "foundation/Transf.h"
#include "foundation/Vector.h"
#include "geometry/Surface.h"
#include "platform/Archive.h"
#include "platform/ObList.h"
#include "platform/String.h"

#include <cmath>

// Turns a surface's clipped parameter cells into a drawable mesh and then draws, measures, moves
// and stores it. Build copies the cells into flat arrays of (u, v) parameters and polygon records,
// EvaluateVertices fills the positions from the surface, and Triangulate reads those positions to
// make triangles with unit normals, so the three steps depend on their order. Polygons and
// triangles refer to vertices by index into the shared arrays. A mesh read back by Serialize has
// no owner surface and lives on its stored positions alone.
IMPLEMENT_SERIAL(CPolyMesh, CObject, 0)

namespace {
// Stored bytes of one vertex (five doubles), one polygon (three DWORDs, six doubles) and one
// triangle (three DWORDs, three doubles).
constexpr size_t kStoredVertexBytes = 5 * sizeof(double);
// With 4-byte DWORDs this is 12 + 48 = 60 bytes. It has to match what Serialize writes per
// polygon, because the load hands it to CheckCount before the array is resized.
constexpr size_t kStoredPolygonBytes = 3 * sizeof(DWORD) + 6 * sizeof(double);
constexpr size_t kStoredTriangleBytes = 3 * sizeof(DWORD) + 3 * sizeof(double);

CPosition AsPosition(const PolyMeshPoint& p) {
    return CPosition(p.x, p.y, p.z);
}

double Distance(const PolyMeshPoint& a, const PolyMeshPoint& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool IsFinitePoint(const PolyMeshPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The box starts inverted, low above high, so the first point within the start range sets both
// ends. With no points added it stays inverted, which is how an empty mesh shows in the boxes
// returned below.
struct Bounds {
    double lo[3] = {kMeshBoxStart, kMeshBoxStart, kMeshBoxStart};
    double hi[3] = {-kMeshBoxStart, -kMeshBoxStart, -kMeshBoxStart};
    void Add(double x, double y, double z) {
        const double p[3] = {x, y, z};
        for (int k = 0; k < 3; ++k) {
            if (p[k] < lo[k])
                lo[k] = p[k];
            // A separate test rather than an else branch: the first point usually has to replace
            // both the low and the high end. A NaN coordinate fails both comparisons and leaves
            // the box unchanged.
            if (p[k] > hi[k])
                hi[k] = p[k];
        }
    }
    CBox Box() const { return CBox(CPosition(lo[0], lo[1], lo[2]), CPosition(hi[0], hi[1], hi[2])); }
};
} // namespace

// The surface pointer is kept after building: EvaluateVertices, AddTriangles and the storing half
// of Serialize read it later, so the surface must still exist when they run.
CPolyMesh::CPolyMesh(CSurface* owner) : m_pOwner(owner) {
    Build();
}

void CPolyMesh::Free() {
    m_positions.clear();
    m_params.clear();
    m_polygons.clear();
    m_triangles.clear();
    m_nVertices = 0;
    m_nTriangles = 0;
    m_nTriangleCapacity = 0;
}

// Rebuilds everything from the surface. The old arrays go first, so calling this on a mesh without
// an owner, such as one just loaded, leaves it empty and still returns 1.
BOOL CPolyMesh::Build() {
    Free();
    if (!m_pOwner)
        return 1;
    CObList cells;
    facet_surface(*m_pOwner, cells);

    long long n = 0;
    for (POSITION pos = cells.GetHeadPosition(); pos;)
        n += static_cast<const CClipPolygon*>(cells.GetNext(pos))->VertexCount();
    const int m = cells.GetCount();
    m_nVertices = static_cast<int>(n);
    m_positions.resize(m_nVertices);
    m_params.resize(m_nVertices);
    m_polygons.resize(m);

    // The facetter's cells run clockwise in (u, v); their vertices are taken in reverse, so that the
    // mesh polygons run counter-clockwise.
    int s = 0, k = 0;
    for (POSITION pos = cells.GetHeadPosition(); pos; ++k) {
        const auto* cell = static_cast<const CClipPolygon*>(cells.GetNext(pos));
        const int c = cell->VertexCount();
        PolyMeshPolygon& record = m_polygons[k];
        record.nVertices = c;
        record.nFirstVertex = s;
        // A simple polygon of c vertices gives c - 2 triangles, so the k polygons before this one
        // account for s - 2k. After a first cell of 4 vertices, the second has s = 4, k = 1 and
        // starts at triangle 2. AddTriangles replaces this estimate with the real start for each
        // polygon that yields triangles.
        record.nFirstTriangle = s - 2 * k;
        // Filling runs from the polygon's last slot downwards, which reverses the order. With s =
        // 8 and c = 4, the cell's first vertex lands in slot 11 and its last in slot 8.
        int slot = s + c - 1;
        for (const CClipVertex* v = cell->First(); v; v = v->next, --slot)
            m_params[slot] = PolyMeshParam{v->x, v->y};
        s += c;
    }
    // facet_surface leaves the cells to its caller. They can go here because the counts and
    // parameters have all been copied.
    free_clip_polygons(cells);

    EvaluateVertices();
    Triangulate();
    return 1;
}

// Recomputes each position from its stored (u, v). Without an owner the positions are left as they
// are.
BOOL CPolyMesh::EvaluateVertices() {
    if (!m_pOwner)
        return 1;
    for (int i = 0; i < m_nVertices; ++i)
        m_pOwner->PointAtXYZ(m_params[i].u, m_params[i].v, &m_positions[i].x, &m_positions[i].y,
                             &m_positions[i].z);
    return 1;
}

BOOL CPolyMesh::Triangulate() {
    m_triangles.clear();
    // The sum of c - 2 over one or more polygons is at most the vertex total minus 2, so this
    // allocates enough for simple polygons and usually some spare. Only the first m_nTriangles
    // entries are real triangles; loops must stop there and not at the array's size.
    m_nTriangleCapacity = m_nVertices > 2 ? m_nVertices - 2 : 0;
    m_triangles.resize(m_nTriangleCapacity);
    m_nTriangles = 0;
    if (m_polygons.empty())
        return 1;

    CTessPoly tess;
    std::vector<double> coords(3 * static_cast<size_t>(m_nVertices));
    std::vector<int> ids(m_nVertices);
    std::vector<int> indices;
    for (int j = 0; j < GetPolygonCount(); ++j) {
        PolyMeshPolygon& polygon = m_polygons[j];
        const int first = polygon.nFirstVertex, c = polygon.nVertices;
        int kept = 0;
        for (int i = 0; i < c; ++i) {
            const int index = first + i;
            // The predecessor wraps round, so the first vertex is compared with the last and a
            // repeated closing point is dropped too. The comparison is with the neighbour in the
            // polygon, whether or not that neighbour was itself kept.
            const int previous = first + (i == 0 ? c - 1 : i - 1);
            const PolyMeshPoint& p = m_positions[index];
            // The tessellator must not see a point that is not finite.
            if (!IsFinitePoint(p) || (c > 1 && Distance(p, m_positions[previous]) <= kMeshVertexMerge))
                continue;
            coords[3 * kept] = p.x;
            coords[3 * kept + 1] = p.y;
            coords[3 * kept + 2] = p.z;
            // The coordinates are packed without the dropped vertices, so position in coords no
            // longer equals mesh index. The ids carry the mesh index along, and AddTriangles uses
            // the returned indices directly on m_positions.
            ids[kept] = index;
            ++kept;
        }
        indices.clear();
        // Fewer than three remaining points span no triangle. The index list then stays empty and
        // the polygon gets a triangle count of 0, while its outline can still be drawn.
        if (kept >= 3 && tess.IsValid()) {
            tess.ResetIndices();
            tess.BeginPolygon();
            tess.AddContour(coords.data(), ids.data(), 0, kept, kGluExterior);
            tess.EndPolygon();
            tess.GetIndices(indices);
        }
        if (indices.empty())
            polygon.nTriangles = 0;
        else
            AddTriangles(j, indices);
    }
    return 1;
}

// Appends the triangles of polygon j behind those already present, reading the indices three at a
// time; one or two left over at the end are ignored. m_nTriangles moves on only after the loop, so
// polygons must be handled one after another for each to own a contiguous run.
void CPolyMesh::AddTriangles(int j, const std::vector<int>& indices) {
    const bool reversed = m_pOwner && m_pOwner->IsNormalReversed();
    int appended = 0;
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        const int i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= m_nVertices || i1 >= m_nVertices || i2 >= m_nVertices)
            continue;
        const CPosition p0 = AsPosition(m_positions[i0]);
        const CPosition p1 = AsPosition(m_positions[i1]);
        const CPosition p2 = AsPosition(m_positions[i2]);
        const CVector e1 = p1 - p0;
        const CVector e2 = p2 - p1;
        // The edges follow each other round the triangle: for (0,0,0), (1,0,0), (0,1,0) they are
        // (1,0,0) and (-1,1,0), whose product is (0,0,1). A reversed surface swaps the factors and
        // gets (0,0,-1); the stored vertex order does not change.
        const CVector n = reversed ? CVector::CrossProduct(e2, e1) : CVector::CrossProduct(e1, e2);
        const double length = n.Length();
        // Written as a negation so that a NaN length is rejected along with zero. Either would
        // spoil the divisions below.
        if (!(length > 0.0))
            continue;
        PolyMeshTriangle t;
        t.v[0] = i0;
        t.v[1] = i1;
        t.v[2] = i2;
        t.nx = n.X() / length;
        t.ny = n.Y() / length;
        t.nz = n.Z() / length;
        const size_t at = static_cast<size_t>(m_nTriangles + appended);
        // The capacity covers every simple polygon; a tessellation that exceeds it grows the array
        // rather than writing past it.
        if (at >= m_triangles.size()) {
            m_triangles.push_back(t);
            m_nTriangleCapacity = static_cast<int>(m_triangles.size());
        } else {
            m_triangles[at] = t;
        }
        ++appended;
    }
    PolyMeshPolygon& polygon = m_polygons[j];
    if (appended > 0) {
        polygon.nFirstTriangle = m_nTriangles;
        polygon.nTriangles = appended;
        m_nTriangles += appended;
    } else {
        polygon.nTriangles = 0;
    }
}

// ---- drawing and boxes ----

BOOL CPolyMesh::DrawWire(CGraphicsDevice* pDevice) {
    for (const PolyMeshPolygon& polygon : m_polygons) {
        if (polygon.nVertices <= 0)
            continue;
        const int first = polygon.nFirstVertex, last = first + polygon.nVertices - 1;
        // Starting at the last vertex makes the first line the closing edge, so the loop draws the
        // whole outline without a special case.
        pDevice->MoveTo3D(AsPosition(m_positions[last]));
        for (int i = first; i <= last; ++i)
            pDevice->LineTo3DClipped(AsPosition(m_positions[i]));
    }
    return 1;
}

BOOL CPolyMesh::GetScreenBox(CGraphicsDevice* pDevice, CBox& box) {
    Bounds b;
    // Screen boxes are flat: z is pinned to 0 at both ends, even when there are no vertices to
    // add.
    b.lo[2] = b.hi[2] = 0.0;
    for (int i = 0; i < m_nVertices; ++i) {
        // ProjectPoint leaves its result in the device, so the screen coordinates must be read
        // before the next point is projected.
        pDevice->ProjectPoint(AsPosition(m_positions[i]));
        b.Add(pDevice->GetScreenX(), pDevice->GetScreenY(), 0.0);
    }
    box = b.Box();
    return 1;
}

BOOL CPolyMesh::GetWorldBox(CBox& box) {
    Bounds b;
    for (int i = 0; i < m_nVertices; ++i)
        b.Add(m_positions[i].x, m_positions[i].y, m_positions[i].z);
    box = b.Box();
    return 1;
}

// ---- motion ----

void CPolyMesh::Scale(double s) {
    // Only positions change. A uniform positive factor does not turn the triangle normals, and the
    // (u, v) parameters do not depend on model size.
    for (PolyMeshPoint& p : m_positions) {
        p.x *= s;
        p.y *= s;
        p.z *= s;
    }
}

void CPolyMesh::Transform(const CTransf& t) {
    for (PolyMeshPoint& p : m_positions) {
        const CPosition q = t * AsPosition(p);
        p = PolyMeshPoint{q.X(), q.Y(), q.Z()};
    }
    for (int k = 0; k < m_nTriangles; ++k) {
        PolyMeshTriangle& tri = m_triangles[k];
        const CVector n = t * CVector(tri.nx, tri.ny, tri.nz);
        tri.nx = n.X();
        tri.ny = n.Y();
        tri.nz = n.Z();
    }
}

// ---- storage ----

bool CPolyMesh::AreIndicesValid() const {
    // Held in 64 bits so that first vertex plus count cannot overflow: 2147483647 + 1 would wrap
    // in an int and pass the range test. Stored DWORDs too large for an int arrive here as
    // negative values and fail the sign tests.
    const long long n = m_nVertices;
    for (const PolyMeshPolygon& p : m_polygons)
        if (p.nVertices < 0 || p.nFirstVertex < 0 || static_cast<long long>(p.nFirstVertex) + p.nVertices > n)
            return false;
    for (int k = 0; k < m_nTriangles; ++k)
        for (int i : m_triangles[k].v)
            if (i < 0 || i >= n)
                return false;
    return true;
}

// Both halves must keep the same field order and widths: owner name, vertices, polygons,
// triangles, each array preceded by its count.
void CPolyMesh::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << (m_pOwner ? m_pOwner->GetName() : CString());
        ar << static_cast<DWORD>(m_nVertices);
        for (int i = 0; i < m_nVertices; ++i)
            ar << m_positions[i].x << m_positions[i].y << m_positions[i].z << m_params[i].u << m_params[i].v;
        ar << static_cast<DWORD>(m_polygons.size());
        for (const PolyMeshPolygon& p : m_polygons) {
            ar << static_cast<DWORD>(p.nVertices) << static_cast<DWORD>(p.nFirstVertex)
               << static_cast<DWORD>(p.nFirstTriangle);
            for (double r : p.reserved)
                ar << r;
        }
        ar << static_cast<DWORD>(m_nTriangles);
        for (int k = 0; k < m_nTriangles; ++k) {
            const PolyMeshTriangle& t = m_triangles[k];
            ar << static_cast<DWORD>(t.v[0]) << static_cast<DWORD>(t.v[1]) << static_cast<DWORD>(t.v[2])
               << t.nx << t.ny << t.nz;
        }
        return;
    }

    Free();
    // The stored name is read to advance past it but is not resolved to a surface, so the loaded
    // mesh stays without an owner.
    m_pOwner = nullptr;
    CString ownerName;
    ar >> ownerName;
    DWORD count = 0;
    ar >> count;
    ar.CheckCount(count, kStoredVertexBytes, "mesh vertices");
    m_nVertices = static_cast<int>(count);
    m_positions.resize(count);
    m_params.resize(count);
    for (DWORD i = 0; i < count; ++i)
        ar >> m_positions[i].x >> m_positions[i].y >> m_positions[i].z >> m_params[i].u >> m_params[i].v;
    ar >> count;
    ar.CheckCount(count, kStoredPolygonBytes, "mesh polygons");
    m_polygons.resize(count);
    for (PolyMeshPolygon& p : m_polygons) {
        DWORD c = 0, first = 0, firstTriangle = 0;
        ar >> c >> first >> firstTriangle;
        p.nVertices = static_cast<int>(c);
        p.nFirstVertex = static_cast<int>(first);
        p.nFirstTriangle = static_cast<int>(firstTriangle);
        // The layout keeps no triangle count per polygon.
        p.nTriangles = 0;
        for (double& r : p.reserved)
            ar >> r;
    }
    ar >> count;
    ar.CheckCount(count, kStoredTriangleBytes, "mesh triangles");
    m_nTriangles = static_cast<int>(count);
    // The spare capacity is not stored, so after loading the array holds exactly the triangles
    // counted.
    m_nTriangleCapacity = m_nTriangles;
    m_triangles.resize(count);
    for (PolyMeshTriangle& t : m_triangles) {
        DWORD a = 0, b = 0, c = 0;
        ar >> a >> b >> c >> t.nx >> t.ny >> t.nz;
        t.v[0] = static_cast<int>(a);
        t.v[1] = static_cast<int>(b);
        t.v[2] = static_cast<int>(c);
    }
    // Drawing walks the polygons by their indices: a stored index past the arrays would read outside
    // them.
    if (!AreIndicesValid()) {
        // The arrays are emptied before the failure is reported, so the object does not keep the
        // bad indices.
        Free();
        CArchive::Fail(CArchiveException::badIndex, "mesh index out of range");
    }
}
