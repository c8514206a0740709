// The clipper's polygons: orientation and area, containment on edges and vertices, reversal, the
// insertion of intersection points into edges, cursors, edge keys, arrays, and chains long enough to
// exhaust any recursion.
#include "FACETTER/CLIP/POLY.h"

#include "ClipFixtures.h"
#include "platform/ObList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
using namespace varlix_test;

constexpr double kInf = std::numeric_limits<double>::infinity();

const Pts kUnitSquareCw = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

TEST(ClipPolygon, OrientationAndArea) {
    struct Case {
        const char* name;
        Pts pts;
        double area;
        int ccw;
    };
    const Case cases[] = {
        {"clockwise unit square", kUnitSquareCw, -1.0, 0},
        {"counter-clockwise square", Square(2, 3, 2), 4.0, 1},
        {"concave L, counter-clockwise", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0, 1},
        {"triangle, clockwise", {{0, 0}, {0, 2}, {2, 0}}, -2.0, 0},
        {"collinear points: zero area counts as counter-clockwise", {{0, 0}, {1, 1}, {2, 2}}, 0.0, 1},
        {"one vertex", {{5, 5}}, 0.0, 1},
        // Products of these coordinates overflow: the area is an infinity of the right sign.
        {"huge square, counter-clockwise", Square(-1e300, -1e300, 2e300), kInf, 1},
        {"huge triangle, clockwise", {{0, 0}, {0, 1e200}, {1e200, 0}}, -kInf, 0},
    };
    for (const Case& c : cases) {
        auto p = MakePolygon(c.pts);
        EXPECT_DOUBLE_EQ(p->SignedArea(), c.area) << c.name;
        EXPECT_EQ(p->IsCounterClockwise(), c.ccw) << c.name;
    }
}

TEST(ClipPolygon, ReverseTurnsTheOrderAndKeepsTheLinks) {
    auto p = MakePolygon(kUnitSquareCw);
    p->Reverse();
    EXPECT_DOUBLE_EQ(p->SignedArea(), 1.0);
    EXPECT_EQ(PointsOf(*p), (Pts{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    EXPECT_EQ(p->Prev(p->First()), p->Last());
    EXPECT_EQ(p->Next(p->Last()), p->First());
    EXPECT_EQ(p->Last()->next, nullptr);
}

TEST(ClipPolygon, ContainmentOnTheUnitSquare) {
    struct Case {
        double x, y;
        int inside;
    };
    // An edge counts when its upper end is level with the point, not its lower end; a crossing counts
    // when it lies strictly right of the point.
    const Case cases[] = {
        {0.5, 0.5, 1},  {0.5, 1.0, 1}, {0.5, 0.0, 0}, {0.0, 0.5, 1},  {1.0, 0.5, 0},
        {-0.1, 0.5, 0}, {1.5, 0.5, 0}, {0.5, 1.5, 0}, {0.5, -0.5, 0}, {0.999, 0.001, 1},
    };
    auto p = MakePolygon(kUnitSquareCw);
    for (const Case& c : cases)
        EXPECT_EQ(p->Contains(GmVec2{c.x, c.y, 1.0}), c.inside) << c.x << ", " << c.y;
}

TEST(ClipPolygon, RayCrossingTable) {
    struct Case {
        double x1, y1, x2, y2, x, y;
        int crosses;
    };
    const Case cases[] = {
        {0, 0, 0, 2, -1, 1, 1}, // crossing right of the point
        {0, 0, 0, 2, 1, 1, 0},  // crossing left of it
        {0, 0, 0, 2, 0, 1, 0},  // on the edge: not strictly right
        {0, 0, 2, 0, -1, 0, 0}, // horizontal edge
        {0, 0, 0, 2, -1, 2, 1}, // level with the upper end
        {0, 0, 0, 2, -1, 0, 0}, // level with the lower end
        {0, 2, 0, 0, -1, 2, 1}, // the same edge walked the other way
        {0, 0, 4, 4, 1, 3, 1},  // slanted: crossing at x = 3
        {0, 0, 4, 4, 3, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ray_crosses_edge(c.x1, c.y1, c.x2, c.y2, c.x, c.y), c.crosses)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " at " << c.x << "," << c.y;
}

TEST(ClipPolygon, InsertedPointsKeepTheirOrderAlongTheEdge) {
    auto p = MakePolygon({{0, 0}, {4, 0}, {4, 4}});
    CClipPolygonIter it(p.get());
    ASSERT_EQ(it.Step(), 1); // at the edge (0,0)-(4,0)
    int counter = 0;
    CClipVertex* far = it.InsertPoint(GmVec2{3, 0, 1}, &counter);
    CClipVertex* near = it.InsertPoint(GmVec2{1, 0, 1}, &counter);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(PointsOf(*p), (Pts{{0, 0}, {1, 0}, {3, 0}, {4, 0}, {4, 4}}));
    // The same point again is the vertex already there.
    EXPECT_EQ(it.InsertPoint(GmVec2{3, 0, 1}, &counter), far);
    EXPECT_EQ(it.InsertPoint(GmVec2{1, 0, 1}, &counter), near);
    EXPECT_EQ(counter, 2);
    // The prev links follow the insertions.
    EXPECT_EQ(far->prev, near);
    EXPECT_EQ(far->next->prev, far);

    // Points a unit apart on an edge 2e50 long, whose distances from the edge's start are equal in
    // doubles, still go in the order of the edge.
    auto tall = MakePolygon({{0.5, 1e50}, {0.5, -1e50}, {-1e50, 0.5}});
    CClipPolygonIter down(tall.get());
    ASSERT_EQ(down.Step(), 1);
    down.InsertPoint(GmVec2{0.5, 0, 1}, &counter);
    down.InsertPoint(GmVec2{0.5, 1, 1}, &counter);
    EXPECT_EQ(PointsOf(*tall), (Pts{{0.5, 1e50}, {0.5, 1}, {0.5, 0}, {0.5, -1e50}, {-1e50, 0.5}}));

    // On the closing edge the new vertex becomes the last one.
    CClipPolygonIter last(p.get());
    while (last.Step() && last.Current() != p->Last()) {
    }
    CClipVertex* closing = last.InsertPoint(GmVec2{2, 2, 1}, &counter);
    EXPECT_EQ(p->Last(), closing);
    EXPECT_EQ(p->Next(closing), p->First());
}

TEST(ClipPolygon, InsertIntersectionLinksNeighbours) {
    auto a = MakePolygon({{0, 0}, {2, 0}, {2, 2}});
    auto b = MakePolygon({{1, -1}, {1, 1}, {-1, 1}});
    CClipPolygonIter ia(a.get()), ib(b.get());
    ia.Step();
    ib.Step();
    EXPECT_EQ(insert_intersection(ia, ib, GmVec2{1, 0, 1}), 2);
    CClipVertex* va = a->First()->next;
    CClipVertex* vb = b->First()->next;
    EXPECT_EQ(va->neighbour, vb);
    EXPECT_EQ(vb->neighbour, va);
    EXPECT_EQ(insert_intersection(ia, ib, GmVec2{1, 0, 1}), 0);
}

TEST(ClipPolygon, CursorsPeekAlongTheirDirection) {
    auto p = MakePolygon(kUnitSquareCw);
    auto q = MakePolygon(Square(0, 0, 1));
    p->First()->flag = CLIP_OUTSIDE;
    p->Last()->flag = CLIP_INSIDE;
    CClipCursor forward(p.get(), p->First(), q.get(), CClipCursor::FORWARD);
    CClipCursor backward(p.get(), p->First(), q.get(), CClipCursor::BACKWARD);
    CClipCursor stopped(p.get(), p->First(), q.get(), 7);
    EXPECT_EQ(forward.Peek(), p->First()->next);
    EXPECT_EQ(backward.Peek(), p->Last());
    EXPECT_EQ(stopped.Peek(), nullptr);
    // An edge's class is stored on its first vertex in chain order.
    EXPECT_EQ(forward.NextFlag(), CLIP_OUTSIDE);
    EXPECT_EQ(backward.NextFlag(), CLIP_INSIDE);
    EXPECT_EQ(stopped.NextFlag(), CLIP_UNSET);
}

TEST(ClipPolygon, EdgeKeysAgreeAcrossNeighbours) {
    // Two polygons sharing the edge (0,0)-(1,0), linked at both ends.
    auto p = MakePolygon({{0, 0}, {1, 0}, {1, 1}});
    auto q = MakePolygon({{0, 0}, {1, 0}, {1, -1}});
    CClipVertex *p0 = p->First(), *p1 = p0->next, *q0 = q->First(), *q1 = q0->next;
    p0->neighbour = q0;
    q0->neighbour = p0;
    p1->neighbour = q1;
    q1->neighbour = p1;
    CClipEdgeKey kp, kq, reversed;
    kp.Set(CClipCursor(p.get(), p0, q.get(), CClipCursor::FORWARD));
    kq.Set(CClipCursor(q.get(), q0, p.get(), CClipCursor::FORWARD));
    reversed.Set(CClipCursor(q.get(), q1, p.get(), CClipCursor::BACKWARD));
    EXPECT_EQ(kp, kq);
    EXPECT_FALSE(kp == reversed);
    const CClipCursor switched =
        CClipCursor::Switch(CClipCursor(p.get(), p1, q.get(), 0), CClipCursor::BACKWARD);
    EXPECT_EQ(switched.Polygon(), q.get());
    EXPECT_EQ(switched.Other(), p.get());
    EXPECT_EQ(switched.Current(), q1);
    EXPECT_EQ(switched.Peek(), q0);
}

TEST(ClipPolygon, ClassifyForByFlagOwnerAndNeighbour) {
    CClipPolygon x, other;
    struct Case {
        int flag;
        bool ownedByX, hasNeighbour;
        int expected;
    };
    const Case cases[] = {
        {CLIP_OUTSIDE, true, false, 1},     {CLIP_OUTSIDE, false, false, 2}, {CLIP_OUTSIDE, false, true, 0},
        {CLIP_INSIDE, false, false, 1},     {CLIP_INSIDE, true, false, 0},   {CLIP_INSIDE, false, true, 0},
        {CLIP_ON_BOUNDARY, true, false, 0}, {CLIP_UNSET, false, false, 0},
    };
    for (const Case& c : cases) {
        CClipPolygon loop(0.0, 0.0);
        CClipVertex partner;
        loop.First()->flag = c.flag;
        loop.First()->owner = c.ownedByX ? &x : &other;
        loop.First()->neighbour = c.hasNeighbour ? &partner : nullptr;
        CClipPolygonIter it(&loop);
        it.Step();
        EXPECT_EQ(it.ClassifyFor(&x), c.expected) << c.flag << c.ownedByX << c.hasNeighbour;
        loop.First()->neighbour = nullptr;
    }
}

TEST(ClipPolygon, HugeChainsCopyAndFreeInConstantStack) {
    // A million vertices: a recursive copy or free would overflow the stack.
    const int n = 1000000;
    std::vector<GmVec2> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i)
        pts.push_back(GmVec2{std::cos(i * 1e-5), std::sin(i * 1e-5), 1.0});
    auto p = std::make_unique<CClipPolygon>(pts);
    std::unique_ptr<CClipPolygon> copy(p->Copy());
    EXPECT_EQ(copy->VertexCount(), n);
    EXPECT_EQ(copy->First()->owner, copy.get());
    EXPECT_EQ(copy->Last()->x, pts.back().x);
    p.reset();
    copy.reset();
}

TEST(ClipPolygonArray, GrowsFindsAndHandsOver) {
    CClipPolygonArray array;
    std::vector<CClipPolygon*> made;
    for (int i = 0; i < 200; ++i) {
        made.push_back(new CClipPolygon(i, 0.0));
        array.Append(made.back());
    }
    EXPECT_EQ(array.GetCount(), 200);
    EXPECT_EQ(array.Find(made[150]), 150);
    CClipPolygon stranger;
    EXPECT_EQ(array.Find(&stranger), -1);
    int index = -1, visited = 0;
    while (array.IterStep(&index))
        ++visited;
    EXPECT_EQ(visited, 200);

    CObList list;
    array.AppendTo(list);
    EXPECT_EQ(list.GetCount(), 200);
    EXPECT_EQ(list.GetHead(), made[0]);
    EXPECT_EQ(list.GetTail(), made[199]);
    array.FreeAll();
    EXPECT_EQ(array.GetCount(), 0);
}

} // namespace
