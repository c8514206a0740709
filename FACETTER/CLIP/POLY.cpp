// The vertex chains, polygons, iterators, cursors and polygon arrays of the clipper.
#include "FACETTER/CLIP/POLY.h"

#include "FACETTER/CLIP/ClipErrors.h"
#include "platform/ObList.h"

#include <algorithm>
#include <cmath>
#include <functional>

IMPLEMENT_DYNAMIC(CClipPolygon, CObject)

namespace {
// The source name and lines of the two diagnostics of InsertPoint: the point to insert lies on the
// start of its edge, or on the vertex after which it would go.
const char* const kPolySource = "FACETTER\\CLIP\\POLY";
constexpr int kLineOnEdgeStart = 344;
constexpr int kLineOnFollower = 355;

double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

} // namespace

// ---- vertex chains ----

CClipVertex::~CClipVertex() {
    FreeChain();
}

void CClipVertex::FreeChain() {
    CClipVertex* v = next;
    next = nullptr;
    while (v) {
        CClipVertex* following = v->next;
        v->next = nullptr;
        delete v;
        v = following;
    }
}

void CClipVertex::CopyChain(const CClipVertex* source, CClipPolygon* newOwner) {
    FreeChain();
    x = source->x;
    y = source->y;
    prev = neighbour = nullptr;
    owner = newOwner;
    flag = CLIP_UNSET;
    CClipVertex* tail = this;
    for (const CClipVertex* s = source->next; s; s = s->next) {
        tail->next = new CClipVertex(s->x, s->y, newOwner, CLIP_UNSET);
        tail = tail->next;
    }
}

// ---- polygons ----

CClipPolygon::CClipPolygon(double x, double y) : m_pFirst(new CClipVertex(x, y, this, CLIP_UNSET)) {}

CClipPolygon::CClipPolygon(const std::vector<GmVec2>& points) {
    if (points.empty())
        return;
    m_pFirst = new CClipVertex(points[0].x, points[0].y, this, CLIP_UNSET);
    for (size_t i = 1; i < points.size(); ++i)
        AppendVertex(points[i], this, CLIP_UNSET);
}

CClipPolygon* CClipPolygon::Copy() const {
    auto* copy = new CClipPolygon;
    if (m_pFirst) {
        copy->m_pFirst = new CClipVertex;
        copy->m_pFirst->CopyChain(m_pFirst, copy);
        copy->LinkPrev();
    }
    return copy;
}

void CClipPolygon::FreeVertices() {
    delete m_pFirst;
    m_pFirst = m_pLast = nullptr;
}

int CClipPolygon::VertexCount() const {
    int n = 0;
    for (const CClipVertex* v = m_pFirst; v; v = v->next)
        ++n;
    return n;
}

bool CClipPolygon::IsFinite() const {
    for (const CClipVertex* v = m_pFirst; v; v = v->next)
        if (!std::isfinite(v->x) || !std::isfinite(v->y))
            return false;
    return true;
}

void CClipPolygon::LinkPrev() {
    CClipVertex* before = nullptr;
    for (CClipVertex* v = m_pFirst; v; v = v->next) {
        v->prev = before;
        before = v;
    }
    m_pLast = before;
}

CClipVertex* CClipPolygon::Prev(const CClipVertex* v) {
    if (!m_pLast)
        LinkPrev();
    return v->prev ? v->prev : m_pLast;
}

CClipVertex* CClipPolygon::AppendVertex(const GmVec2& p, CClipPolygon* owner, int flag) {
    if (!m_pLast)
        LinkPrev();
    auto* v = new CClipVertex(p.x, p.y, owner, flag);
    v->prev = m_pLast;
    m_pLast->next = v;
    m_pLast = v;
    return v;
}

// The fan sum of the polygon's cross products with every coordinate scaled by 2^-exponent.
double CClipPolygon::FanSum(int exponent) const {
    const CClipVertex* f = m_pFirst;
    const double fx = std::ldexp(f->x, -exponent), fy = std::ldexp(f->y, -exponent);
    double sum = 0.0;
    for (const CClipVertex* v = f->next; v; v = v->next) {
        const CClipVertex* w = Next(v);
        sum += Cross(std::ldexp(v->x, -exponent) - fx, std::ldexp(v->y, -exponent) - fy,
                     std::ldexp(w->x, -exponent) - fx, std::ldexp(w->y, -exponent) - fy);
    }
    return sum;
}

double CClipPolygon::LargestMagnitude() const {
    double largest = 0.0;
    for (const CClipVertex* v = m_pFirst; v; v = v->next)
        largest = std::max({largest, std::fabs(v->x), std::fabs(v->y)});
    return largest;
}

// Where the sum overflows (coordinates of 1e154 and more), it is taken again on the coordinates
// brought below 1 by a power of two and scaled back: an infinite area of the right sign, not a
// difference of infinities, so that the orientation of a huge trim loop is still known.
double CClipPolygon::SignedArea() const {
    if (!m_pFirst)
        return 0.0;
    const double sum = FanSum(0);
    if (std::isfinite(sum) || !IsFinite())
        return 0.5 * sum;
    int exponent = 0;
    std::frexp(LargestMagnitude(), &exponent);
    return std::ldexp(0.5 * FanSum(exponent), 2 * exponent);
}

int CClipPolygon::IsCounterClockwise() const {
    return SignedArea() >= 0.0 ? 1 : 0;
}

void CClipPolygon::Reverse() {
    if (!m_pFirst)
        return;
    if (!m_pLast)
        LinkPrev();
    for (CClipVertex* v = m_pFirst; v;) {
        CClipVertex* following = v->next;
        v->next = v->prev;
        v->prev = following;
        v = following;
    }
    CClipVertex* oldFirst = m_pFirst;
    m_pFirst = m_pLast;
    m_pLast = oldFirst;
}

int ray_crosses_edge(double x1, double y1, double x2, double y2, double x, double y) {
    if (y1 == y2)
        return 0;
    if (y <= y1 && y <= y2)
        return 0;
    if (y > y1 && y > y2)
        return 0;
    const double xc = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
    return x < xc ? 1 : 0;
}

int CClipPolygon::Contains(const GmVec2& p) const {
    int inside = 0;
    for (const CClipVertex* v = m_pFirst; v; v = v->next) {
        const CClipVertex* w = Next(v);
        inside ^= ray_crosses_edge(v->x, v->y, w->x, w->y, p.x, p.y);
    }
    return inside;
}

CClipVertex* CClipPolygon::FindVertex(double x, double y) const {
    for (CClipVertex* v = m_pFirst; v; v = v->next)
        if (v->HasPosition(x, y))
            return v;
    return nullptr;
}

namespace {
struct Bounds {
    double xlo, xhi, ylo, yhi;
};

Bounds BoundsOf(const CClipPolygon& p) {
    const CClipVertex* f = p.First();
    Bounds b{f->x, f->x, f->y, f->y};
    for (const CClipVertex* v = f->next; v; v = v->next) {
        b.xlo = std::min(b.xlo, v->x);
        b.xhi = std::max(b.xhi, v->x);
        b.ylo = std::min(b.ylo, v->y);
        b.yhi = std::max(b.yhi, v->y);
    }
    return b;
}
} // namespace

bool AreBoxesApart(const CClipPolygon& a, const CClipPolygon& b) {
    if (!a.First() || !b.First())
        return false;
    const Bounds p = BoundsOf(a), q = BoundsOf(b);
    return p.xhi < q.xlo || q.xhi < p.xlo || p.yhi < q.ylo || q.yhi < p.ylo;
}

// ---- iteration and insertion ----

int CClipPolygonIter::Step() {
    m_pCurrent = m_pNext;
    if (!m_pCurrent)
        return 0;
    m_pNext = m_pCurrent->next;
    return 1;
}

CClipVertex* CClipPolygonIter::InsertPoint(const GmVec2& p, int* counter) {
    CClipPolygon* q = m_pPolygon;
    if (CClipVertex* existing = q->FindVertex(p.x, p.y))
        return existing;
    CClipVertex* r = m_pCurrent;
    if (r->HasPosition(p.x, p.y))
        clip_error("This should not happen! %s, %d\n", kPolySource, kLineOnEdgeStart);
    // The walk over the vertices already inserted on this edge stops at the edge's own end, so that
    // a point a rounding beyond it cannot be carried round the polygon.  P goes after a vertex that
    // lies before it along the edge: the two are compared by the difference between them, not by
    // their distances from the edge's start, which cannot tell apart points near each other on an
    // edge thousands of times longer than their gap.
    const CClipVertex* edgeEnd = NextOrFirst();
    const double dx = edgeEnd->x - r->x, dy = edgeEnd->y - r->y;
    CClipVertex* before = r;
    CClipVertex* after = q->Next(r);
    while (after != edgeEnd && (p.x - after->x) * dx + (p.y - after->y) * dy > 0.0) {
        before = after;
        after = q->Next(after);
    }
    if (after->HasPosition(p.x, p.y))
        clip_error("This should not happen! %s, %d\n", kPolySource, kLineOnFollower);
    auto* v = new CClipVertex(p.x, p.y, q, CLIP_UNSET);
    v->next = before->next;
    v->prev = before;
    before->next = v;
    if (v->next)
        v->next->prev = v;
    else
        q->NoteLinkedAtEnd(v);
    ++*counter;
    return v;
}

int insert_intersection(CClipPolygonIter& a, CClipPolygonIter& b, const GmVec2& p) {
    int added = 0;
    CClipVertex* va = a.InsertPoint(p, &added);
    CClipVertex* vb = b.InsertPoint(p, &added);
    va->neighbour = vb;
    vb->neighbour = va;
    return added;
}

int CClipPolygonIter::ClassifyFor(const CClipPolygon* x) const {
    const CClipVertex* p = m_pCurrent;
    switch (p->flag) {
    case CLIP_OUTSIDE:
        if (p->owner == x)
            return 1;
        return p->neighbour ? 0 : 2;
    case CLIP_INSIDE:
        return p->owner != x && !p->neighbour ? 1 : 0;
    default:
        return 0;
    }
}

// ---- cursors and edge keys ----

CClipCursor::CClipCursor(CClipPolygon* polygon, CClipVertex* vertex, CClipPolygon* other, int direction)
    : m_pPolygon(polygon), m_pOther(other), m_nDirection(direction), m_pCurrent(vertex) {
    if (!polygon->Last())
        polygon->LinkPrev();
    if (other && !other->Last())
        other->LinkPrev();
}

CClipCursor CClipCursor::Switch(const CClipCursor& cursor, int direction) {
    return CClipCursor(cursor.m_pOther, cursor.m_pCurrent->neighbour, cursor.m_pPolygon, direction);
}

CClipVertex* CClipCursor::Peek() const {
    switch (m_nDirection) {
    case FORWARD:
        return m_pPolygon->Next(m_pCurrent);
    case BACKWARD:
        return m_pPolygon->Prev(m_pCurrent);
    default:
        return nullptr;
    }
}

int CClipCursor::NextFlag() const {
    if (m_nDirection == FORWARD)
        return m_pCurrent->flag;
    const CClipVertex* ahead = Peek();
    return ahead ? ahead->flag : CLIP_UNSET;
}

namespace {
const CClipVertex* Representative(const CClipVertex* v) {
    if (!v || !v->neighbour)
        return v;
    return std::less<const CClipVertex*>()(v->neighbour, v) ? v->neighbour : v;
}
} // namespace

void CClipEdgeKey::Set(const CClipCursor& cursor) {
    a = Representative(cursor.Current());
    b = Representative(cursor.Peek());
}

// ---- arrays ----

void CClipPolygonArray::Append(CClipPolygon* polygon) {
    if (m_polygons.size() + 1 >= m_polygons.capacity())
        Grow();
    m_polygons.push_back(polygon);
}

void CClipPolygonArray::FreeAll() {
    for (CClipPolygon* p : m_polygons)
        delete p;
    m_polygons.clear();
}

void CClipPolygonArray::AppendTo(CObList& list) const {
    for (CClipPolygon* p : m_polygons)
        list.AddTail(p);
}

int CClipPolygonArray::Find(const CClipPolygon* polygon) const {
    for (size_t i = 0; i < m_polygons.size(); ++i)
        if (m_polygons[i] == polygon)
            return static_cast<int>(i);
    return -1;
}

int CClipPolygonArray::IterStep(int* index) const {
    ++*index;
    return *index >= 0 && *index < GetCount() ? 1 : 0;
}
