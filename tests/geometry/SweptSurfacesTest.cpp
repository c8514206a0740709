// Tabulated, revolved and ruled surfaces: the classes, points and normals against closed forms,
// the normal of a generatrix that starts on the axis, the reversed rail, copies and their curve
// uses, the reference test, linking after a load with current ranges and ids that name no curve,
// scaling, and the stored parts with golden bytes, round trips and hostile input.
#include "geometry/SweptSurfaces.h"

#include "foundation/EntityTypes.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"

#include "GeometryFixtures.h"
#include "SurfaceClassFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace varlix_test;

namespace {

// The entity list a document would resolve against.
CObList ListOf(std::initializer_list<CObject*> items) {
    CObList list;
    for (CObject* o : items)
        list.AddTail(o);
    return list;
}

} // namespace

TEST(SweptBase, ClassesAndDefaults) {
    ExpectSurfaceClass<CTabSurface>("CTabSurface", ENT_TABSURF, "TabSurf_");
    ExpectSurfaceClass<CRevSurface>("CRevSurface", ENT_REVSURF, "RevSurf_");
    ExpectSurfaceClass<CRuledSurface>("CRuledSurface", ENT_RULEDSURF, "RuledSurf_");
    // Without curves: the placement's origin, no boundary, nothing to evaluate through.
    CRevSurface r;
    EXPECT_FALSE(r.HasCurves());
    EXPECT_EQ(Distance(r.PointAt(0.5, 0.5), CPosition()), 0.0);
    CObList none;
    r.ResolveReferences(none);
    EXPECT_TRUE(r.GetBoundaryCurves().IsEmpty());
    CRuledSurface ruled;
    EXPECT_EQ(ruled.GetURange().lo, 0.0);
    EXPECT_EQ(ruled.GetURange().hi, 1.0);
    EXPECT_EQ(ruled.GetVRange().hi, 1.0);
}

TEST(TabSurface, PointsNormalsScaleAndUses) {
    CLine directrix(CPosition(0, 0, 0), CPosition(1, 0, 0));
    CTabSurface t;
    t.SetDefinition(&directrix, CPosition(0, 0, 2));
    EXPECT_EQ(directrix.GetUseCount(), 1);
    EXPECT_EQ(t.GetAxis(), &directrix);
    EXPECT_LT(VectorGap(t.GetExtrusion(), CVector(0, 0, 2)), 1e-15);
    EXPECT_LT(Distance(t.PointAt(0.5, 0.5), CPosition(0.5, 0, 1)), 1e-15);
    EXPECT_LT(Distance(t.PointAt(1, 1), CPosition(1, 0, 2)), 1e-15);
    EXPECT_LT(VectorGap(t.NormalAt(0.3, 0.9), CVector(0, -1, 0)), 1e-15);
    EXPECT_EQ(t.GetURange().hi, 1.0);
    EXPECT_EQ(t.GetVRange().hi, 1.0);

    // A copy takes a use of the directrix; a used directrix stops the delete.
    std::unique_ptr<CSurface> copy(t.Clone(0));
    EXPECT_EQ(directrix.GetUseCount(), 2);
    EXPECT_EQ(static_cast<CTabSurface&>(*copy).GetDirectrix(), &directrix);
    EXPECT_FALSE(t.IsFreeOfReferences());
    directrix.Release();
    EXPECT_TRUE(t.IsFreeOfReferences());

    // Scale moves the end point, not the directrix.
    t.Scale(2);
    EXPECT_EQ(Distance(t.GetEndPoint(), CPosition(0, 0, 4)), 0.0);
    EXPECT_EQ(Distance(directrix.EndPoint(), CPosition(1, 0, 0)), 0.0);
}

TEST(RevSurface, PointsNormalsAndTheAxisPoint) {
    CLine axis(CPosition(0, 0, 0), CPosition(0, 0, 1));
    CLine generatrix(CPosition(1, 0, 0), CPosition(1, 0, 1));
    CRevSurface r;
    r.SetDefinition(&axis, &generatrix, 0.0, 2 * kPi);
    EXPECT_TRUE(r.HasCurves());
    EXPECT_EQ(r.GetVRange().hi, 2 * kPi);
    for (double u : {0.0, 0.4, 1.0})
        for (double v : {0.0, kPi / 2, 2.0, 4.5}) {
            EXPECT_LT(Distance(r.PointAt(u, v), CPosition(std::cos(v), std::sin(v), u)), 1e-15)
                << u << " " << v;
            // The generatrix's tangent crossed with the turning direction: radial.
            const CUnitVector n = r.NormalAt(u, v);
            EXPECT_NEAR(std::fabs(CVector::DotProduct(n, CVector(std::cos(v), std::sin(v), 0))), 1.0, 1e-14);
        }

    // A generatrix that starts on the axis: the normal comes from a trial point moved inwards, and
    // is perpendicular to the cone it sweeps.
    CLine slant(CPosition(0, 0, 0), CPosition(1, 0, 1));
    CRevSurface cone;
    cone.SetDefinition(&axis, &slant, 0.0, 2 * kPi);
    const CUnitVector n = cone.NormalAt(0.0, kPi / 2);
    EXPECT_TRUE(std::isfinite(n.X()));
    EXPECT_NEAR(n.Length(), 1.0, 1e-14);
    EXPECT_NEAR(CVector::DotProduct(n, CVector(0, 1, 1)), 0.0, 1e-12);
    EXPECT_NEAR(n.X(), 0.0, 1e-12);
    // A generatrix lying along the axis has no direction at all: the axis answers.
    CLine onAxis(CPosition(0, 0, 0), CPosition(0, 0, 1));
    CRevSurface degenerate;
    degenerate.SetDefinition(&axis, &onAxis, 0.0, kPi);
    EXPECT_LT(VectorGap(degenerate.NormalAt(0.5, 1.0), CVector(0, 0, 1)), 1e-15);
}

TEST(RuledSurface, PointsNormalsAndTheReversedRail) {
    CLine c1(CPosition(0, 0, 0), CPosition(2, 0, 0));
    CLine c2(CPosition(0, 1, 0), CPosition(2, 1, 0));
    CRuledSurface s;
    s.SetDefinition(&c1, &c2, 0);
    EXPECT_LT(Distance(s.PointAt(0.5, 0.5), CPosition(1, 0.5, 0)), 1e-15);
    EXPECT_LT(VectorGap(s.NormalAt(0.5, 0.5), CVector(0, 0, 1)), 1e-15);
    CRuledSurface r;
    r.SetDefinition(&c1, &c2, 1);
    EXPECT_LT(Distance(r.PointAt(0, 1), c2.EndPoint()), 1e-15);
    EXPECT_LT(Distance(r.PointAt(1, 1), c2.StartPoint()), 1e-15);
    // The twisted surface at its middle: rails cross there, Su = (2, 0, 0) (1 - v) - (2, 0, 0) v.
    EXPECT_LT(Distance(r.PointAt(0.5, 0.5), CPosition(1, 0.5, 0)), 1e-15);
    EXPECT_LT(VectorGap(r.NormalAt(0.25, 0.0), CVector(0, 0, 1)), 1e-15);
    EXPECT_LT(VectorGap(r.NormalAt(0.25, 1.0), CVector(0, 0, -1)), 1e-15);
    EXPECT_EQ(c1.GetUseCount(), 2);
    EXPECT_FALSE(s.IsFreeOfReferences());
}

TEST(SweptStorage, GoldenBytesAndLinkingAfterALoad) {
    CLine directrix(CPosition(0, 0, 0), CPosition(1, 0, 0));
    CLine axis(CPosition(0, 0, 0), CPosition(0, 0, 1));
    CArc generatrix(CTransf::Translation(CVector(2, 0, 0)), 1.0, 0.0, kPi);
    CTabSurface t;
    t.SetDefinition(&directrix, CPosition(0.5, 0.25, 2));
    CRevSurface r;
    r.SetDefinition(&axis, &generatrix, 0.5, 1.5);
    CRuledSurface s;
    s.SetDefinition(&directrix, &axis, 1);

    const std::vector<uint8_t> tb = StoreBytes(t), rb = StoreBytes(r), sb = StoreBytes(s);
    EXPECT_EQ(Hex(tb, tb.size() - 44), HexOf(static_cast<DWORD>(directrix.GetId())) + "0000000000000000"
                                                                                      "000000000000f03f"
                                                                                      "000000000000e03f"
                                                                                      "000000000000d03f"
                                                                                      "0000000000000040");
    EXPECT_EQ(Hex(rb, rb.size() - 24), HexOf(static_cast<DWORD>(axis.GetId())) +
                                           HexOf(static_cast<DWORD>(generatrix.GetId())) +
                                           "000000000000e03f"
                                           "000000000000f83f");
    EXPECT_EQ(Hex(sb, sb.size() - 52), "01000000"
                                       "00000000"
                                       "00000000"
                                       "0000000000000000"
                                       "000000000000f03f"
                                       "0000000000000000"
                                       "000000000000f03f" +
                                           HexOf(static_cast<DWORD>(directrix.GetId())) +
                                           HexOf(static_cast<DWORD>(axis.GetId())));

    // Loaded, the surfaces have no curves until they are linked; unlinked they store their ids.
    std::unique_ptr<CRevSurface> back = RoundTrip(r);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->HasCurves());
    // The generatrix's range has changed since: the current range is the U range.
    const double before = r.GetURange().hi;
    generatrix.SetSweepAngle(1.5 * kPi);
    const CObList list = ListOf({&directrix, &axis, &generatrix});
    back->ResolveReferences(list);
    EXPECT_EQ(back->GetAxis(), &axis);
    EXPECT_EQ(back->GetGeneratrix(), &generatrix);
    EXPECT_NE(back->GetURange().hi, before);
    EXPECT_EQ(back->GetURange().hi, generatrix.GetParamRange().hi);
    EXPECT_FALSE(back->GetBoundaryCurves().IsEmpty());
    EXPECT_LT(Distance(back->PointAt(0.3, 1.0), r.PointAt(0.3, 1.0)), 1e-15);
    generatrix.SetSweepAngle(kPi);

    std::unique_ptr<CTabSurface> tback = RoundTrip(t);
    std::unique_ptr<CRuledSurface> sback = RoundTrip(s);
    ASSERT_TRUE(tback && sback);
    tback->ResolveReferences(list);
    sback->ResolveReferences(list);
    EXPECT_LT(Distance(tback->PointAt(0.5, 0.5), t.PointAt(0.5, 0.5)), 1e-15);
    EXPECT_TRUE(sback->IsReversed());
    EXPECT_LT(Distance(sback->PointAt(0.2, 0.7), s.PointAt(0.2, 0.7)), 1e-15);

    // An id that names no curve leaves the surface without curves, evaluating nothing.
    const CObList partial = ListOf({&directrix});
    std::unique_ptr<CRevSurface> lost = RoundTrip(r);
    ASSERT_TRUE(lost);
    lost->ResolveReferences(partial);
    EXPECT_FALSE(lost->HasCurves());
    EXPECT_TRUE(lost->GetBoundaryCurves().IsEmpty());
    EXPECT_EQ(Distance(lost->PointAt(0.3, 1.0), CPosition()), 0.0);

    ExpectTruncationsFail<CTabSurface>(tb);
    ExpectTruncationsFail<CRevSurface>(rb);
    ExpectTruncationsFail<CRuledSurface>(sb);
    CTabSurface tn;
    EXPECT_THROW(LoadBytes(tn, WithNaNAt(tb, tb.size() - 8)), CArchiveException);
    CRevSurface rn;
    EXPECT_THROW(LoadBytes(rn, WithNaNAt(rb, rb.size() - 16)), CArchiveException);
    CRuledSurface sn;
    EXPECT_THROW(LoadBytes(sn, WithNaNAt(sb, sb.size() - 16)), CArchiveException);
    CTabSurface wrong;
    wrong.SetType(ENT_REVSURF);
    EXPECT_THROW(LoadBytes(wrong, StoreBytes(wrong)), CArchiveException);
}
