#pragma once
// CPolyMesh: the facetted display mesh of one surface.  The facetter cuts the trimmed parameter
// region into small polygons in (u, v); every polygon vertex is evaluated on the surface, and every
// polygon is split into triangles with unit normals by the tessellator.  The surface owns at most one
// mesh and draws it as wire polygons in its mesh display mode.  The mesh is rebuilt from scratch
// whenever the surface's mesh is refreshed; no document stores it.
//
// Flat arrays indexed by integers: each polygon's vertices are consecutive in the vertex arrays, in
// the order of its boundary (counter-clockwise in (u, v)), and the polygons follow each other; each
// polygon's triangles are consecutive in the triangle array.

#include "foundation/Box.h"
#include "platform/Object.h"
#include "platform/Types.h"

#include <vector>

class CGraphicsDevice;
class CSurface;
class CTransf;

struct PolyMeshPoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct PolyMeshParam {
    double u = 0.0, v = 0.0;
};

struct PolyMeshPolygon {
    int nVertices = 0;
    int nFirstVertex = 0;
    int nTriangles = 0;
    int nFirstTriangle = 0;
    double reserved[6] = {0, 0, 0, 0, 0, 0}; // never computed; stored as they are
};

struct PolyMeshTriangle {
    int v[3] = {0, 0, 0};
    double nx = 0.0, ny = 0.0, nz = 0.0; // unit, unless Transform scaled it
};

// Consecutive polygon vertices nearer than this (world units, 3-D distance) are one vertex to the
// tessellator.
constexpr double kMeshVertexMerge = 1e-6;
// The start values of the mesh's boxes: a mesh without vertices reports [-1e10, 1e10] on each axis.
constexpr double kMeshBoxStart = 1e10;

class CPolyMesh : public CObject {
    DECLARE_SERIAL(CPolyMesh)
public:
    // Empty, without owner.
    CPolyMesh() = default;
    // The mesh of the surface, built at once.
    explicit CPolyMesh(CSurface* owner);
    ~CPolyMesh() override { Free(); }
    CPolyMesh(const CPolyMesh&) = delete;
    CPolyMesh& operator=(const CPolyMesh&) = delete;

    // Facets the owner, evaluates the vertices and triangulates every polygon.  1.
    BOOL Build();
    void Free();
    // Every vertex position from the owner at its parameters.  1.
    BOOL EvaluateVertices();
    BOOL TriangulateAll() { return Triangulate(); }
    BOOL Triangulate();
    // Appends the triangles of the index triples for polygon j, with unit normals; a triangle of zero
    // area is dropped.
    void AddTriangles(int j, const std::vector<int>& indices);

    // Every polygon as a closed polyline.  1.
    BOOL DrawWire(CGraphicsDevice* pDevice);
    BOOL GetScreenBox(CGraphicsDevice* pDevice, CBox& box);
    BOOL GetWorldBox(CBox& box);
    // Vertex positions only; parameters and normals stay.
    void Scale(double s);
    // Positions as points, normals as vectors (not made unit again).
    void Transform(const CTransf& t);

    void Serialize(CArchive& ar) override;

    CSurface* GetOwner() const { return m_pOwner; }
    int GetVertexCount() const { return m_nVertices; }
    int GetPolygonCount() const { return static_cast<int>(m_polygons.size()); }
    int GetTriangleCount() const { return m_nTriangles; }
    int GetTriangleCapacity() const { return m_nTriangleCapacity; }
    const PolyMeshPoint& GetPosition(int i) const { return m_positions[i]; }
    const PolyMeshParam& GetParam(int i) const { return m_params[i]; }
    const PolyMeshPolygon& GetPolygon(int j) const { return m_polygons[j]; }
    const PolyMeshTriangle& GetTriangle(int k) const { return m_triangles[k]; }

private:
    // Whether every index of the stored records names a vertex or triangle that exists.
    bool AreIndicesValid() const;

    CSurface* m_pOwner = nullptr; // the surface's, not owned
    int m_nVertices = 0;
    std::vector<PolyMeshPoint> m_positions;
    std::vector<PolyMeshParam> m_params;
    std::vector<PolyMeshPolygon> m_polygons;
    int m_nTriangles = 0;
    std::vector<PolyMeshTriangle> m_triangles; // the first m_nTriangles are in use
    int m_nTriangleCapacity = 0;
};
