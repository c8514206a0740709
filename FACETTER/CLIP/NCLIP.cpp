// The polygon boolean: intersection, classification, loop tracing, loop sorting and the ring split.
#include "FACETTER/CLIP/NCLIP.h"

#include "FACETTER/CLIP/ClipErrors.h"

#include <algorithm>
#include <cmath>

namespace {
// The source name and line of the diagnostic of the classification: an edge without intersections
// whose two ends lie on different sides of the other polygon.
const char* const kNclipSource = "FACETTER\\CLIP\\NCLIP";
constexpr int kLineEndsDisagree = 186;

// A crossing nearer an end point than this share of the segment's length is moved onto that end.
constexpr double kSnapShare = 1e-10;
// Intersection passes after the first only find points that rounding moved off the ones already
// inserted; a simple pair of polygons settles within a few.
constexpr int kMaxIntersectionPasses = 32;
// The bisection halves an interval of doubles; no interval survives this many halvings.
constexpr int kMaxBisections = 4096;
// Starting capacity of the loop array.
constexpr int kLoopCapacity = 64;
// Coordinates whose largest magnitude lies outside [2^-kScaleBand, 2^kScaleBand] are scaled by a
// power of two that brings it just below 2^kScaledExponent before the clip, and the results taken
// back.  Cross products of coordinates near 2^512 (about 1e154) overflow, and those of coordinates
// near 2^-512 underflow; at 2^499 differences stay below 2^500 and their products below 2^1000,
// while a polygon 2^1000 times smaller than the other (an ordinary cell against a huge trim loop)
// still has products of normal size.  Scaling by a power of two is exact, so the clip is that of the
// same polygons at another size.
constexpr int kScaleBand = 256;
constexpr int kScaledExponent = 499;
// Each pair of edges of the two polygons meets in at most two points, each inserted into both
// chains; the passes after the first only find points that rounding moved.  Beyond this many new
// vertices per pair of input edges (and a few more), the insertion stops.
constexpr long long kInsertionsPerEdgePair = 4;
constexpr long long kInsertionAllowance = 16;

double Cross(const GmVec2& a, const GmVec2& b) {
    return a.x * b.y - a.y * b.x;
}

GmVec2 Sub(const GmVec2& a, const GmVec2& b) {
    GmVec2 d;
    vv_sub2(&a, &b, &d);
    return d;
}

bool SamePoint(const GmVec2& a, const GmVec2& b) {
    return a.x == b.x && a.y == b.y;
}

double Dist(const GmVec2& a, const GmVec2& b) {
    const GmVec2 d = Sub(a, b);
    return v_len2(&d);
}

// Whether a and b lie strictly on the same side of the line through p along d.
bool StrictlySameSide(const GmVec2& p, const GmVec2& d, const GmVec2& a, const GmVec2& b) {
    return Cross(d, Sub(a, p)) * Cross(d, Sub(b, p)) > 0.0;
}

// The power of two by which the coordinates of both polygons are divided for the clip: 0 when
// their largest magnitude lies within the ordinary band.
int ScaleExponent(const CClipPolygon& a, const CClipPolygon& b) {
    const double largest = std::max(a.LargestMagnitude(), b.LargestMagnitude());
    if (largest == 0.0)
        return 0;
    int exponent = 0;
    std::frexp(largest, &exponent);
    return std::abs(exponent) > kScaleBand ? exponent - kScaledExponent : 0;
}

void ScaleBy(CClipPolygon& p, int exponent) {
    for (CClipVertex* v = p.First(); v; v = v->next) {
        v->x = std::ldexp(v->x, exponent);
        v->y = std::ldexp(v->y, exponent);
    }
}

bool IsFinitePoint(const GmVec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A working copy without repeated consecutive vertices (the last repeating the first included), an
// edge of zero length having no direction to classify or to turn by; scaled by 2^-exponent before
// its orientation is taken, which the area of huge coordinates would not tell.
CClipPolygon* WorkingCopy(const CClipPolygon& p, int exponent) {
    CClipPolygon* copy = p.Copy();
    if (exponent != 0)
        ScaleBy(*copy, -exponent);
    CClipVertex* first = copy->First();
    for (CClipVertex* v = first; v && v->next;) {
        CClipVertex* w = v->next;
        if (w->SamePosition(*v)) {
            v->next = w->next;
            w->next = nullptr;
            delete w;
        } else {
            v = w;
        }
    }
    copy->LinkPrev();
    CClipVertex* last = copy->Last();
    if (last != first && last->SamePosition(*first)) {
        last->prev->next = nullptr;
        delete last;
        copy->LinkPrev();
    }
    if (copy->IsCounterClockwise())
        copy->Reverse();
    return copy;
}

// The result polygons own their vertices (the working copies they were traced on go away) and are
// taken back to the size of the input.
void Adopt(CClipPolygonArray& result, int from, int exponent) {
    for (int k = from; k < result.GetCount(); ++k) {
        CClipPolygon* p = result.GetAt(k);
        for (CClipVertex* v = p->First(); v; v = v->next) {
            v->owner = p;
            v->neighbour = nullptr;
        }
        if (exponent != 0)
            ScaleBy(*p, exponent);
    }
}

bool AtLeastTwo(bool a, bool b, bool c) {
    return (a ? 1 : 0) + (b ? 1 : 0) + (c ? 1 : 0) >= 2;
}
} // namespace

// ---- small vector helpers ----

double v_signed_len2(const GmVec2& v) {
    const double len = v_len2(&v);
    return (v.x > 0.0 || (v.x == 0.0 && v.y > 0.0)) ? len : -len;
}

double angle_of_vector(const GmVec2& v) {
    if (v.x == 0.0 && v.y == 0.0)
        return 0.0;
    return std::atan2(v.y, v.x);
}

double edge_turn_angle(const GmVec2& p0, const GmVec2& p1, const GmVec2& p2) {
    double a = angle_of_vector(Sub(p2, p1)) - angle_of_vector(Sub(p0, p1));
    if (a < 0.0)
        a += kTwoPi;
    return a;
}

// ---- segment intersection ----

void segment_midpoint_search(const GmVec2& a1, const GmVec2& a2, const GmVec2& b1, const GmVec2& b2,
                             GmVec2* out) {
    const GmVec2* s1 = &a1;
    const GmVec2* s2 = &a2;
    const GmVec2* r1 = &b1;
    const GmVec2* r2 = &b2;
    if (Dist(b2, b1) < Dist(a2, a1)) {
        std::swap(s1, r1);
        std::swap(s2, r2);
    }
    const GmVec2 c = Sub(*r2, *r1);
    GmVec2 e = Sub(*s1, *r1);
    GmVec2 f = Sub(*s2, *r1);
    if (Cross(e, c) < 0.0)
        std::swap(e, f);
    GmVec2 m = e;
    for (int i = 0; i < kMaxBisections; ++i) {
        m = GmVec2{0.5 * (e.x + f.x), 0.5 * (e.y + f.y), 0.0};
        if (SamePoint(m, e) || SamePoint(m, f))
            break;
        if (Cross(m, c) < 0.0)
            f = m;
        else
            e = m;
    }
    *out = GmVec2{r1->x + m.x, r1->y + m.y, 1.0};
}

namespace {
// The overlap of two collinear segments.
int CollinearOverlap(const GmVec2& a1, const GmVec2& a2, const GmVec2& b1, const GmVec2& b2, GmVec2* p1,
                     GmVec2* p2) {
    struct End {
        double s;
        const GmVec2* p;
    };
    End aLo{0.0, &a1}, aHi{v_signed_len2(Sub(a1, a2)), &a2};
    End bLo{v_signed_len2(Sub(a1, b1)), &b1}, bHi{v_signed_len2(Sub(a1, b2)), &b2};
    if (aHi.s < aLo.s)
        std::swap(aLo, aHi);
    if (bHi.s < bLo.s)
        std::swap(bLo, bHi);
    if (aLo.s >= bLo.s) {
        if (bHi.s < aLo.s)
            return 0;
        *p1 = *aLo.p;
        *p2 = bHi.s < aHi.s ? *bHi.p : *aHi.p;
    } else {
        if (bLo.s > aHi.s)
            return 0;
        if (bHi.s <= aHi.s) {
            *p1 = *bLo.p;
            *p2 = *bHi.p;
        } else {
            *p1 = *aHi.p;
            *p2 = *bLo.p;
        }
    }
    p1->w = p2->w = 1.0;
    return SamePoint(*p1, *p2) ? 1 : 2;
}
} // namespace

int segment_intersect2(const GmVec2& a1, const GmVec2& a2, const GmVec2& b1, const GmVec2& b2, GmVec2* p1,
                       GmVec2* p2) {
    if (std::max(a1.x, a2.x) < std::min(b1.x, b2.x) || std::max(b1.x, b2.x) < std::min(a1.x, a2.x))
        return 0;
    const GmVec2 dA = Sub(a2, a1);
    const GmVec2 dB = Sub(b2, b1);
    const double den = Cross(dA, dB);
    if (den == 0.0) {
        if (Cross(Sub(b1, a1), Sub(b1, b2)) != 0.0)
            return 0;
        return CollinearOverlap(a1, a2, b1, b2, p1, p2);
    }

    GmVec2 a;
    if (SamePoint(b1, a1) || SamePoint(b1, a2)) {
        a = b1;
    } else if (SamePoint(b2, a1) || SamePoint(b2, a2)) {
        a = b2;
    } else {
        const double t = Cross(dA, Sub(a1, b1)) / den;
        a = GmVec2{b1.x + t * dB.x, b1.y + t * dB.y, 1.0};
    }
    int fA = StrictlySameSide(a1, dA, b1, b2) ? 0 : 1;
    int fB = StrictlySameSide(b1, dB, a1, a2) ? 0 : 1;
    // Lines so near parallel that the crossing overflows: where the segments straddle each other the
    // bisection finds the point; a crossing that is no number would never match a vertex, and each
    // intersection pass would insert it again.
    if (!IsFinitePoint(a)) {
        if (fA == 0 || fB == 0)
            return 0;
        segment_midpoint_search(a1, a2, b1, b2, p1);
        return IsFinitePoint(*p1) ? 1 : 0;
    }

    const double lenA = v_len2(&dA);
    const double lenB = v_len2(&dB);
    if (Dist(a, a2) / lenA < kSnapShare) {
        a = a2;
        fB = 2;
    } else if (Dist(a, a1) / lenA < kSnapShare) {
        a = a1;
        fB = 2;
    } else if (Dist(a, b2) / lenB < kSnapShare) {
        a = b2;
        fA = 2;
    } else if (Dist(a, b1) / lenB < kSnapShare) {
        a = b1;
        fA = 2;
    }
    if (fA == 0 || fB == 0)
        return 0;

    a.w = 1.0;
    if ((!SamePoint(a, a1) && StrictlySameSide(a1, Sub(a, a1), b1, b2)) ||
        (!SamePoint(a, b1) && StrictlySameSide(b1, Sub(a, b1), a1, a2))) {
        segment_midpoint_search(a1, a2, b1, b2, p1);
        return 1;
    }
    if (Dist(a, b1) > lenB || Dist(a, b2) > lenB || Dist(a, a1) > lenA || Dist(a, a2) > lenA) {
        if (fA == 2 || fB == 2)
            return 0;
        segment_midpoint_search(a1, a2, b1, b2, p1);
        return 1;
    }
    *p1 = a;
    return IsFinitePoint(a) ? 1 : 0;
}

int nclip_intersect_edges(const CClipVertex& a1, const CClipVertex& a2, const CClipVertex& b1,
                          const CClipVertex& b2, GmVec2* p1, GmVec2* p2) {
    return segment_intersect2(a1.Point(), a2.Point(), b1.Point(), b2.Point(), p1, p2);
}

// ---- intersections ----

int nclip_insert_intersections(CClipPolygon& s, CClipPolygon& t) {
    const long long budget =
        kInsertionsPerEdgePair * s.VertexCount() * static_cast<long long>(t.VertexCount()) +
        kInsertionAllowance;
    long long inserted = 0;
    int found = 0;
    for (int pass = 0; pass < kMaxIntersectionPasses; ++pass) {
        int added = 0;
        CClipPolygonIter e(&s);
        while (e.Step() && inserted + added < budget) {
            CClipPolygonIter f(&t);
            while (f.Step() && inserted + added < budget) {
                GmVec2 p[2];
                const int n = nclip_intersect_edges(*e.Current(), *e.NextOrFirst(), *f.Current(),
                                                    *f.NextOrFirst(), &p[0], &p[1]);
                for (int k = 0; k < n; ++k)
                    added += insert_intersection(e, f, p[k]);
                found += n;
            }
        }
        inserted += added;
        if (added == 0 || inserted >= budget)
            break;
    }
    return found;
}

// ---- classification ----

void nclip_classify_crossing(CClipVertex& p, const GmVec2& start, const GmVec2& end, CClipVertex& x,
                             CClipPolygon& q) {
    const GmVec2 d = Sub(end, start);
    const GmVec2 a = Sub(start, q.Prev(&x)->Point());
    const GmVec2 b = Sub(q.Next(&x)->Point(), start);
    const bool leftOfIncoming = Cross(a, d) >= 0.0;
    const bool leftOfOutgoing = Cross(b, d) >= 0.0;
    // q runs clockwise: its inside lies on the right of its edges.
    bool outside;
    if (Cross(a, b) >= 0.0)
        outside = leftOfIncoming && leftOfOutgoing;
    else
        outside = leftOfIncoming || leftOfOutgoing;
    p.flag = outside ? CLIP_OUTSIDE : CLIP_INSIDE;
}

void nclip_classify(CClipPolygon& p, CClipPolygon& q) {
    p.LinkPrev();
    q.LinkPrev();
    for (CClipVertex* v = p.First(); v; v = v->next) {
        CClipVertex* w = p.Next(v);
        if (CClipVertex* r = v->neighbour) {
            CClipVertex* wr = w->neighbour;
            if (wr && (wr == q.Next(r) || r == q.Next(wr)))
                v->flag = CLIP_ON_BOUNDARY;
            else
                nclip_classify_crossing(*v, v->Point(), w->Point(), *r, q);
        } else if (CClipVertex* wr = w->neighbour) {
            nclip_classify_crossing(*v, w->Point(), v->Point(), *wr, q);
        } else {
            const int inside = q.Contains(v->Point());
            v->flag = inside ? CLIP_INSIDE : CLIP_OUTSIDE;
            if (q.Contains(w->Point()) != inside)
                nclip_error("This should not happen! %s %d\n", kNclipSource, kLineEndsDisagree);
        }
    }
}

// ---- tracing ----

namespace {
// A walk closes within one visit of every directed edge of both chains.
int WalkLimit(const CClipCursor& cursor) {
    return 2 * (cursor.Polygon()->VertexCount() + cursor.Other()->VertexCount()) + 2;
}

// The rightmost continuation at c, an intersection vertex that the walk reached from `previous` along
// the cursor: -1 to go on along the cursor, else the direction to take on the other polygon.
int ChooseContinuation(const CClipCursor& cursor, const CClipVertex& c, const GmVec2& previous) {
    CClipVertex* other = c.neighbour;
    if (!other)
        return -1;
    CClipPolygon* r = cursor.Other();
    const GmVec2 cp = c.Point();
    const GmVec2 vin = Sub(cp, previous);
    const GmVec2 uc = Sub(cursor.Peek()->Point(), cp);
    const GmVec2 forward = r->Next(other)->Point();
    const GmVec2 backward = r->Prev(other)->Point();
    const GmVec2 uo = Sub(forward, cp);
    const GmVec2 ub = Sub(backward, cp);
    // Each test asks whether the candidate turns further right than the present choice, seen from the
    // incoming direction: the walk takes the rightmost continuation.
    int direction = -1;
    GmVec2 chosen = uc;
    if (!SamePoint(forward, previous) &&
        AtLeastTwo(Cross(vin, uo) < 0.0, Cross(vin, uc) > 0.0, Cross(uo, uc) > 0.0)) {
        direction = CClipCursor::FORWARD;
        chosen = uo;
    }
    if (!SamePoint(backward, previous) &&
        AtLeastTwo(Cross(vin, ub) < 0.0, Cross(vin, chosen) > 0.0, Cross(ub, chosen) > 0.0))
        direction = CClipCursor::BACKWARD;
    return direction;
}
} // namespace

int nclip_trace_step(const GmVec2& start, GmVec2 previous, CClipCursor& cursor, CClipVisitArray& visits,
                     CClipPolygon& loop) {
    const int limit = WalkLimit(cursor);
    CClipEdgeKey first;
    first.Set(cursor);
    for (int step = 0; step < limit; ++step) {
        CClipEdgeKey key;
        key.Set(cursor);
        visits.Add(key);
        CClipVertex* c = cursor.Peek();
        if (!c)
            return 0;
        cursor.Advance();
        const GmVec2 cp = c->Point();
        const int direction = ChooseContinuation(cursor, *c, previous);
        const CClipCursor next = direction < 0 ? cursor : CClipCursor::Switch(cursor, direction);
        // A loop may pass through its start point before it has gone round, where it touches itself
        // (a hole touching its cell's edge at the walk's first vertex): it closes only where it would
        // go on along the edge it started on.
        if (SamePoint(cp, start)) {
            CClipEdgeKey ahead;
            ahead.Set(next);
            if (ahead == first)
                return 1;
        }
        if (edge_turn_angle(previous, cp, cursor.Peek()->Point()) == 0.0)
            return 0;
        cursor = next;
        loop.AppendVertex(cursor.Current()->Point(), cursor.Polygon(), cursor.NextFlag());
        previous = cp;
    }
    return 0;
}

void nclip_trace_from(const CClipVertex& start, CClipCursor cursor, CClipPolygonArray& loops,
                      CClipVisitArray& visits) {
    CClipEdgeKey key;
    key.Set(cursor);
    if (visits.Contains(key))
        return;
    const CClipVertex* here = cursor.Current();
    auto* loop = new CClipPolygon(here->x, here->y);
    loop->First()->owner = cursor.Polygon();
    loop->First()->flag = cursor.NextFlag();
    const GmVec2 s = start.Point();
    if (nclip_trace_step(s, s, cursor, visits, *loop) && !loop->IsCounterClockwise())
        loops.Append(loop);
    else
        delete loop;
}

void nclip_trace_all(CClipPolygon& p, CClipPolygon& q, CClipVisitArray& visits, CClipPolygonArray& loops) {
    for (CClipVertex* v = p.First(); v; v = v->next) {
        nclip_trace_from(*v, CClipCursor(&p, v, &q, CClipCursor::FORWARD), loops, visits);
        if (v == p.First())
            nclip_trace_from(*v, CClipCursor(&p, v, &q, CClipCursor::BACKWARD), loops, visits);
        if (CClipVertex* n = v->neighbour) {
            for (int direction : {CClipCursor::FORWARD, CClipCursor::BACKWARD}) {
                CClipCursor cursor(&q, n, &p, direction);
                if (cursor.NextFlag() != CLIP_ON_BOUNDARY)
                    nclip_trace_from(*v, cursor, loops, visits);
            }
        }
    }
}

// ---- sorting ----

int nclip_merge_flag(int state, int value) {
    if (state == 3)
        return 3;
    switch (value) {
    case 1:
        return state == 2 ? 3 : 1;
    case 2:
        return state == 1 ? 3 : 2;
    case 3:
        return 3;
    default:
        return state;
    }
}

void nclip_sort_loops(const CClipPolygon& a, const CClipPolygon& b, CClipPolygonArray& loops,
                      CClipPolygonArray& aOutsideB, CClipPolygonArray& bOutsideA, CClipPolygonArray& common) {
    for (int i = 0; i < loops.GetCount(); ++i) {
        CClipPolygon* loop = loops.GetAt(i);
        int forA = 0, forB = 0;
        CClipPolygonIter it(loop);
        while (it.Step()) {
            forA = nclip_merge_flag(forA, it.ClassifyFor(&a));
            forB = nclip_merge_flag(forB, it.ClassifyFor(&b));
        }
        if (forA == 3 || forB == 3)
            delete loop;
        else if (forA != 2 && forB != 2)
            common.Append(loop);
        else if (forA == 1)
            aOutsideB.Append(loop);
        else
            bOutsideA.Append(loop);
    }
    loops.Release();
}

// ---- polygons that do not meet ----

void nclip_copy_until(CClipPolygon& polygon, const GmVec2& point, CClipCursor& cursor) {
    const int limit = cursor.Polygon()->VertexCount();
    for (int n = 0; n < limit && cursor.Current(); ++n) {
        const CClipVertex* v = cursor.Current();
        if (v->HasPosition(point.x, point.y))
            return;
        polygon.AppendVertex(v->Point(), &polygon, CLIP_UNSET);
        cursor.Advance();
    }
}

namespace {
bool IsAbove(const CClipVertex& v, const CClipVertex& p) {
    return v.y > p.y || (v.y == p.y && v.x > p.x);
}

bool IsBelow(const CClipVertex& v, const CClipVertex& p) {
    return v.y < p.y || (v.y == p.y && v.x < p.x);
}

// Whether the segment from v to the target crosses no edge of o that does not end at v.
bool IsBridgeClear(CClipPolygon& o, const CClipVertex& v, const CClipVertex& target) {
    for (CClipVertex* w = o.First(); w; w = w->next) {
        CClipVertex* w2 = o.Next(w);
        if (w == &v || w2 == &v)
            continue;
        GmVec2 p1, p2;
        if (nclip_intersect_edges(v, target, *w, *w2, &p1, &p2) != 0)
            return false;
    }
    return true;
}
} // namespace

int nclip_ring_split(CClipPolygon& o, CClipPolygon& i, CClipPolygonArray& result) {
    o.LinkPrev();
    i.LinkPrev();
    CClipVertex* hi = i.First();
    CClipVertex* lo = i.First();
    for (CClipVertex* v = i.First(); v; v = v->next) {
        if (IsAbove(*v, *hi))
            hi = v;
        if (IsBelow(*v, *lo))
            lo = v;
    }
    CClipVertex* ph = nullptr;
    CClipVertex* pl = nullptr;
    for (CClipVertex* v = o.First(); v && !(ph && pl); v = v->next) {
        if (!ph && IsAbove(*v, *hi)) {
            if (IsBridgeClear(o, *v, *hi))
                ph = v;
        } else if (!pl && IsBelow(*v, *lo)) {
            if (IsBridgeClear(o, *v, *lo))
                pl = v;
        }
    }
    if (!ph || !pl)
        return 0;

    auto* left = new CClipPolygon(ph->x, ph->y);
    CClipCursor inner(&i, hi, &o, CClipCursor::BACKWARD);
    nclip_copy_until(*left, lo->Point(), inner);
    left->AppendVertex(lo->Point(), left, CLIP_UNSET);
    CClipCursor outer(&o, pl, &i, CClipCursor::FORWARD);
    nclip_copy_until(*left, ph->Point(), outer);

    auto* right = new CClipPolygon(hi->x, hi->y);
    CClipCursor outer2(&o, ph, &i, CClipCursor::FORWARD);
    nclip_copy_until(*right, pl->Point(), outer2);
    right->AppendVertex(pl->Point(), right, CLIP_UNSET);
    CClipCursor inner2(&i, lo, &o, CClipCursor::BACKWARD);
    nclip_copy_until(*right, hi->Point(), inner2);

    result.Append(left);
    result.Append(right);
    return 1;
}

// ---- the operation ----

int nclip_boolean(const CClipPolygon& a, const CClipPolygon& b, CClipPolygonArray& aOutsideB,
                  CClipPolygonArray& bOutsideA, CClipPolygonArray& common) {
    if (!a.First() || !b.First() || !a.IsFinite() || !b.IsFinite())
        return 0;
    const int before[3] = {aOutsideB.GetCount(), bOutsideA.GetCount(), common.GetCount()};
    const int exponent = ScaleExponent(a, b);
    CClipPolygon* s = WorkingCopy(a, exponent);
    CClipPolygon* t = WorkingCopy(b, exponent);
    if (AreBoxesApart(*s, *t)) {
        aOutsideB.Append(s->Copy());
        bOutsideA.Append(t->Copy());
    } else if (nclip_insert_intersections(*s, *t) > 0) {
        nclip_classify(*s, *t);
        nclip_classify(*t, *s);
        // Every directed edge of both chains is walked at most once.
        CClipVisitArray visits;
        visits.Reserve(2 * static_cast<size_t>(s->VertexCount() + t->VertexCount()));
        CClipPolygonArray loops(kLoopCapacity);
        nclip_trace_all(*s, *t, visits, loops);
        nclip_trace_all(*t, *s, visits, loops);
        nclip_sort_loops(*s, *t, loops, aOutsideB, bOutsideA, common);
    } else if (s->Contains(t->First()->Point())) {
        common.Append(t->Copy());
        nclip_ring_split(*s, *t, aOutsideB);
    } else if (t->Contains(s->First()->Point())) {
        common.Append(s->Copy());
        nclip_ring_split(*t, *s, bOutsideA);
    } else {
        aOutsideB.Append(s->Copy());
        bOutsideA.Append(t->Copy());
    }
    Adopt(aOutsideB, before[0], exponent);
    Adopt(bOutsideA, before[1], exponent);
    Adopt(common, before[2], exponent);
    delete s;
    delete t;
    return 1;
}
