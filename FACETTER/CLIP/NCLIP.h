#pragma once
// The polygon boolean: two simple closed polygons A and B split into the parts of A outside B, the
// parts of B outside A and their common part.  Both are made clockwise; every intersection of their
// edges is inserted into both chains, the two copies linked as neighbours; every edge is classified
// as outside, on or inside the other polygon; closed loops are traced along the two boundaries,
// taking the rightmost continuation at every intersection; and each clockwise loop is sorted by the
// classes of its edges.  Polygons that do not meet are handled by containment, a hole being joined
// to the polygon around it by two bridge edges.
//
// Every result polygon is clockwise.  The facetter calls this with A a trim loop and B a grid cell.
//
// Bounds for hostile input: polygons with a coordinate that is not finite are refused; polygons of
// huge or tiny coordinates are clipped scaled by a power of two, so that no cross product overflows;
// a crossing that is no number is never inserted; the intersection passes, the vertices they
// insert, each traced walk, each bisection and each copy along a chain stop after a number of steps
// that a simple polygon never needs, so the operation always ends, in memory bounded by the product
// of the two vertex counts.

#include "FACETTER/CLIP/GmVec2.h"
#include "FACETTER/CLIP/POLY.h"

#include <functional>
#include <unordered_set>
#include <vector>

// Turning angles are in radians in [0, 2 pi).
constexpr double kTwoPi = 6.283185308;

// Fills the three arrays with new polygons, which the caller owns; A and B are left as they are.
// 0 (and nothing added) when either polygon has no vertex or a coordinate that is not finite, else 1.
int nclip_boolean(const CClipPolygon& a, const CClipPolygon& b, CClipPolygonArray& aOutsideB,
                  CClipPolygonArray& bOutsideA, CClipPolygonArray& common);

// Inserts every edge-edge intersection into both chains; the number of intersection points found.
int nclip_insert_intersections(CClipPolygon& s, CClipPolygon& t);

// 0 no intersection, 1 one point, 2 an overlap from point 1 to point 2.
int nclip_intersect_edges(const CClipVertex& a1, const CClipVertex& a2, const CClipVertex& b1,
                          const CClipVertex& b2, GmVec2* p1, GmVec2* p2);
int segment_intersect2(const GmVec2& a1, const GmVec2& a2, const GmVec2& b1, const GmVec2& b2, GmVec2* p1,
                       GmVec2* p2);
// The crossing of the two segments' lines by bisection on the shorter segment.
void segment_midpoint_search(const GmVec2& a1, const GmVec2& a2, const GmVec2& b1, const GmVec2& b2,
                             GmVec2* out);

// Classifies every edge of P against Q.
void nclip_classify(CClipPolygon& p, CClipPolygon& q);
// The class of p's edge, which leaves the crossing point `start` towards `end`, at x, the neighbour
// of the crossing in q.
void nclip_classify_crossing(CClipVertex& p, const GmVec2& start, const GmVec2& end, CClipVertex& x,
                             CClipPolygon& q);

// The edges already walked by the tracing, found by hashing their key: a walk asks about every edge
// it takes, so a linear search would make the tracing quadratic in the edges.
class CClipVisitArray {
public:
    // Room for n keys without rehashing.
    void Reserve(size_t n) { m_keys.reserve(n); }
    bool Contains(const CClipEdgeKey& key) const { return m_keys.count(key) != 0; }
    void Add(const CClipEdgeKey& key) { m_keys.insert(key); }
    int GetCount() const { return static_cast<int>(m_keys.size()); }

private:
    struct Hash {
        size_t operator()(const CClipEdgeKey& k) const {
            const std::hash<const void*> h;
            return h(k.a) * 31u ^ h(k.b);
        }
    };
    std::unordered_set<CClipEdgeKey, Hash> m_keys;
};

void nclip_trace_all(CClipPolygon& p, CClipPolygon& q, CClipVisitArray& visits, CClipPolygonArray& loops);
void nclip_trace_from(const CClipVertex& start, CClipCursor cursor, CClipPolygonArray& loops,
                      CClipVisitArray& visits);
// 1 when the walk closed at the start point, 0 when it failed.
int nclip_trace_step(const GmVec2& start, GmVec2 previous, CClipCursor& cursor, CClipVisitArray& visits,
                     CClipPolygon& loop);

void nclip_sort_loops(const CClipPolygon& a, const CClipPolygon& b, CClipPolygonArray& loops,
                      CClipPolygonArray& aOutsideB, CClipPolygonArray& bOutsideA, CClipPolygonArray& common);
// The merged loop class: 1 or 2 when only that value was seen, 3 when both were.
int nclip_merge_flag(int state, int value);

// O minus the hole I (inside O, without intersections) as two simple polygons appended to the
// result; 0 (nothing appended) when no pair of bridges from I's top and bottom to O can be found.
int nclip_ring_split(CClipPolygon& o, CClipPolygon& i, CClipPolygonArray& result);
// Appends the cursor's vertex and advances it, until the vertex has exactly the point's coordinates.
void nclip_copy_until(CClipPolygon& polygon, const GmVec2& point, CClipCursor& cursor);

double edge_turn_angle(const GmVec2& p0, const GmVec2& p1, const GmVec2& p2);
double angle_of_vector(const GmVec2& v);
double v_signed_len2(const GmVec2& v);
