#pragma once
// The polygon clipper's data structure: closed 2-D polygons held as doubly linked vertex chains,
// their iterators, orientation, area and point containment, the insertion of intersection points
// into edges, the cursor that walks a polygon in either direction while loops are traced, and
// growable arrays of polygons.  The facetter builds its cells and trim loops from these polygons
// (x is u, y is v), the boolean operation of NCLIP works on them and the display mesh reads the
// resulting chains.
//
// A chain is closed implicitly: the edge from the last vertex back to the first belongs to the
// polygon.  The prev links and the last vertex are filled lazily by LinkPrev and kept up to date from
// then on.  Every walk over a chain is an iteration bounded by the chain, never a recursion, so a
// polygon of any size copies, frees and walks in constant stack.

#include "FACETTER/CLIP/GmVec2.h"
#include "platform/Object.h"

#include <vector>

class CClipPolygon;
class CObList;

// Classes of the edge that starts at a vertex, with respect to the other polygon of a boolean
// operation.
enum ClipEdgeClass : int { CLIP_UNSET = 0, CLIP_OUTSIDE = 1, CLIP_ON_BOUNDARY = 2, CLIP_INSIDE = 3 };

class CClipVertex {
public:
    CClipVertex() = default;
    CClipVertex(double px, double py, CClipPolygon* pOwner, int nFlag)
        : x(px), y(py), owner(pOwner), flag(nFlag) {}
    // Deletes the rest of the chain first.
    ~CClipVertex();
    CClipVertex(const CClipVertex&) = delete;
    CClipVertex& operator=(const CClipVertex&) = delete;

    // This vertex takes the source's position, empty links, the new owner and flag 0, and a new copy
    // of the rest of the source's chain follows it.
    void CopyChain(const CClipVertex* source, CClipPolygon* newOwner);
    // Deletes every vertex after this one.
    void FreeChain();
    CClipPolygon* GetOwner() const { return owner; }
    bool HasPosition(double px, double py) const { return x == px && y == py; }
    bool SamePosition(const CClipVertex& o) const { return x == o.x && y == o.y; }
    GmVec2 Point() const { return GmVec2{x, y, 1.0}; }

    double x = 0.0, y = 0.0;
    CClipVertex* next = nullptr;
    CClipVertex* prev = nullptr;
    CClipVertex* neighbour = nullptr; // the vertex at the same point in the other polygon
    CClipPolygon* owner = nullptr;
    int flag = CLIP_UNSET; // ClipEdgeClass of the edge starting here
};

class CClipPolygon : public CObject {
    DECLARE_DYNAMIC(CClipPolygon)
public:
    CClipPolygon() = default;
    // A polygon of one vertex at (x, y), to which AppendVertex adds the others.
    CClipPolygon(double x, double y);
    // The polygon through the points in order; empty for none.
    explicit CClipPolygon(const std::vector<GmVec2>& points);
    ~CClipPolygon() override { FreeVertices(); }
    CClipPolygon(const CClipPolygon&) = delete;
    CClipPolygon& operator=(const CClipPolygon&) = delete;

    // A new polygon with a copy of the chain (flags 0, no neighbours), prev links filled.
    CClipPolygon* Copy() const;
    void FreeVertices();

    CClipVertex* First() const { return m_pFirst; }
    CClipVertex* Last() const { return m_pLast; }
    int VertexCount() const;
    // Whether every vertex has finite coordinates.
    bool IsFinite() const;
    // The largest magnitude of any vertex coordinate; 0 for no vertices.
    double LargestMagnitude() const;

    void LinkPrev();
    // The vertex after v, the first after the last; the vertex before v, the last before the first.
    CClipVertex* Next(const CClipVertex* v) const { return v->next ? v->next : m_pFirst; }
    CClipVertex* Prev(const CClipVertex* v);
    // Records v, just linked after the last vertex, as the last one, when the last is known.
    void NoteLinkedAtEnd(CClipVertex* v) {
        if (m_pLast)
            m_pLast = v;
    }
    // A new vertex after the last one; the polygon must have a first vertex.
    CClipVertex* AppendVertex(const GmVec2& p, CClipPolygon* owner, int flag);

    // Half the fan sum of cross products from the first vertex: positive counter-clockwise; for
    // coordinates whose products overflow, an infinity of that sign.
    double SignedArea() const;
    // 1 for counter-clockwise order or zero area, else 0.
    int IsCounterClockwise() const;
    void Reverse();
    // The even-odd rule over the edges by ray_crosses_edge: 1 inside, else 0.
    int Contains(const GmVec2& p) const;
    // The first vertex with exactly these coordinates, or null.
    CClipVertex* FindVertex(double x, double y) const;

private:
    double FanSum(int exponent) const;

    CClipVertex* m_pFirst = nullptr;
    CClipVertex* m_pLast = nullptr; // null until LinkPrev has run
};

// Whether the edge (x1, y1)-(x2, y2) crosses the ray from (x, y) towards +x: its lower end strictly
// below the point and its upper end at or above it, the crossing strictly right of the point.
int ray_crosses_edge(double x1, double y1, double x2, double y2, double x, double y);

// Whether the bounding boxes of the two polygons are apart (neither touching nor overlapping): then
// no edges meet and neither polygon holds the other.  False when either has no vertex.
bool AreBoxesApart(const CClipPolygon& a, const CClipPolygon& b);

class CClipPolygonIter {
public:
    CClipPolygonIter() = default;
    explicit CClipPolygonIter(CClipPolygon* polygon) { Init(polygon); }
    void Init(CClipPolygon* polygon) {
        m_pPolygon = polygon;
        m_pCurrent = nullptr;
        m_pNext = polygon ? polygon->First() : nullptr;
    }
    CClipPolygonIter& Reset(CClipPolygon* polygon) {
        Init(polygon);
        return *this;
    }
    // Moves to the next vertex: 0 at the end.
    int Step();
    // The end of the current edge: the next vertex as the iterator saw it, the first after the last.
    CClipVertex* NextOrFirst() const { return m_pNext ? m_pNext : m_pPolygon->First(); }
    CClipVertex* Current() const { return m_pCurrent; }
    CClipPolygon* Polygon() const { return m_pPolygon; }

    // Inserts P into the current edge, after the vertices already inserted on it nearer to its start;
    // a vertex of the polygon at exactly P is returned instead.  *counter grows by one per new vertex.
    CClipVertex* InsertPoint(const GmVec2& p, int* counter);
    // For the current vertex of a traced loop: its contribution to the loop's class for polygon X.
    int ClassifyFor(const CClipPolygon* x) const;

private:
    CClipPolygon* m_pPolygon = nullptr;
    CClipVertex* m_pCurrent = nullptr;
    CClipVertex* m_pNext = nullptr;
};

// Inserts the point into A's and B's current edges and links the two vertices as neighbours; the
// number of new vertices (0, 1 or 2).
int insert_intersection(CClipPolygonIter& a, CClipPolygonIter& b, const GmVec2& p);

class CClipCursor {
public:
    // Directions: along the next links, along the prev links; any other value stops.
    enum : int { FORWARD = 0, BACKWARD = 1 };

    CClipCursor(CClipPolygon* polygon, CClipVertex* vertex, CClipPolygon* other, int direction);
    // A cursor on the other polygon at the current vertex's neighbour, whose other polygon is this
    // cursor's.
    static CClipCursor Switch(const CClipCursor& cursor, int direction);

    // The vertex ahead, or null for a direction that stops.
    CClipVertex* Peek() const;
    // The class of the edge ahead (stored on the edge's first vertex in chain order).
    int NextFlag() const;
    void Advance() { m_pCurrent = Peek(); }

    CClipPolygon* Polygon() const { return m_pPolygon; }
    CClipPolygon* Other() const { return m_pOther; }
    CClipVertex* Current() const { return m_pCurrent; }
    int Direction() const { return m_nDirection; }

private:
    CClipPolygon* m_pPolygon;
    CClipPolygon* m_pOther;
    int m_nDirection;
    CClipVertex* m_pCurrent;
};

// An edge independent of which of the two polygons it is walked in: each end is the lower-addressed
// of the vertex and its neighbour.
struct CClipEdgeKey {
    const CClipVertex* a = nullptr;
    const CClipVertex* b = nullptr;
    void Set(const CClipCursor& cursor);
    bool operator==(const CClipEdgeKey&) const = default;
};

// A growable array of polygons.  The array refers to them; FreeAll deletes them.
class CClipPolygonArray {
public:
    explicit CClipPolygonArray(int capacity = 64) { m_polygons.reserve(capacity > 0 ? capacity : 1); }
    CClipPolygonArray(const CClipPolygonArray&) = delete;
    CClipPolygonArray& operator=(const CClipPolygonArray&) = delete;

    void Append(CClipPolygon* polygon);
    int GetCount() const { return static_cast<int>(m_polygons.size()); }
    CClipPolygon* GetAt(int i) const { return m_polygons[i]; }
    // Deletes every polygon and empties the array.
    void FreeAll();
    // Appends every polygon pointer to the list, in array order.
    void AppendTo(CObList& list) const;
    // Forgets the polygons without deleting them.
    void Release() { m_polygons.clear(); }
    int Find(const CClipPolygon* polygon) const;
    // Doubles the capacity.
    void Grow() { m_polygons.reserve(2 * m_polygons.capacity()); }
    // Index iteration: *index moves on; 0 after the last.
    int IterStep(int* index) const;

private:
    std::vector<CClipPolygon*> m_polygons;
};
