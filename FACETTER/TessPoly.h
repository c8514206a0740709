#pragma once
// CTessPoly: a thin wrapper of GLU's polygon tessellator that turns planar contours of mesh
// vertices into triangles, given as the vertex indices the caller attached to each vertex.  The
// display mesh tessellates one polygon at a time: ResetIndices, BeginPolygon, AddContour,
// EndPolygon, GetIndices.
//
// An edge-flag callback is registered, which makes the tessellator emit independent triangles only,
// so the collected indices are consecutive triples.  No combine callback is registered: a contour
// that crosses itself gives no triangles.  Each tessellator collects into its own index list, so
// several may live at once; one tessellation at a time per object.
//
// The tessellator must never see a coordinate that is not finite (it crashes on one), so AddContour
// leaves out every row that has one.

#include "platform/Object.h"

#include <vector>

struct GLUtesselator;

// The contour types and callback names of the tessellator.
constexpr unsigned kGluTessBegin = 100100;
constexpr unsigned kGluTessVertex = 100101;
constexpr unsigned kGluTessEnd = 100102;
constexpr unsigned kGluTessEdgeFlag = 100104;
constexpr unsigned kGluExterior = 100123;

class CTessPoly : public CObject {
    DECLARE_DYNAMIC(CTessPoly)
public:
    CTessPoly();
    ~CTessPoly() override;
    CTessPoly(const CTessPoly&) = delete;
    CTessPoly& operator=(const CTessPoly&) = delete;

    // False when the tessellator could not be created; the tessellation calls then do nothing.
    bool IsValid() const { return m_pTess != nullptr; }

    void ResetIndices() { m_indices.clear(); }
    void BeginPolygon();
    // Runs the tessellation: the collected indices grow by three per triangle.
    void EndPolygon();
    // Rows first .. first + count - 1: coordinates coords[3 i .. 3 i + 2], vertex index data[i].
    // The tessellator keeps pointers to both until EndPolygon: they must outlive it.
    void AddContour(double* coords, int* data, int first, int count, unsigned contourType);
    // The indices collected since the last reset, in emission order; their number.
    int GetIndices(std::vector<int>& indices) const;

    // Appends one emitted vertex index.
    void CollectIndex(int index);

private:
    GLUtesselator* m_pTess = nullptr;
    std::vector<int> m_indices;
};
