// Planes: defaults and copies, the frame from a normal (the working planes, the tie rule and random
// normals), the plane through three points (its extents cover them), planes that points or normals
// do not define, evaluation, the zero-extent guard, scaling, and the stored part with golden bytes,
// a round trip and hostile input.
#include "geometry/Plane.h"
#include "geometry/Line.h"

#include "GeometryFixtures.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

using namespace varlix_test;

namespace {

// Frames are orthonormal to the last few bits of a double.
constexpr double kFrameTolerance = 1e-12;

double Det(const CMatrix& r) {
    return CVector::DotProduct(r.GetColumn(0), CVector::CrossProduct(r.GetColumn(1), r.GetColumn(2)));
}

double Gap(const CVector& a, const CVector& b) {
    return (a + -b).Length();
}

// R^T R = I, det R = +1, the third column the normal, rotation applied, scale 1.
void ExpectFrame(const CTransf& t, const CVector& normal, const char* what) {
    const CMatrix& r = t.GetMatrix();
    const CMatrix rtr = r.Transpose() * r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(rtr.Element(i, j), i == j ? 1.0 : 0.0, kFrameTolerance) << what;
    EXPECT_NEAR(Det(r), 1.0, kFrameTolerance) << what;
    EXPECT_LT(Gap(r.GetColumn(2), normal), kFrameTolerance) << what;
    EXPECT_EQ(t.HasRotation(), 1) << what;
    EXPECT_EQ(t.GetScale(), 1.0) << what;
}

TEST(PlaneBase, DefaultsAndClone) {
    CPlane p;
    EXPECT_EQ(p.GetRuntimeClass(), CRuntimeClass::FromName("CPlane"));
    EXPECT_EQ(p.GetRuntimeClass()->m_wSchema, 1u);
    EXPECT_EQ(p.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CSurface));
    EXPECT_EQ(p.GetType(), ENT_PLANE);
    EXPECT_EQ(std::string(p.GetName().c_str()).rfind("Plane_", 0), 0u);
    EXPECT_EQ(p.GetCategory(), CAT_SURFACE);
    EXPECT_EQ(p.GetUCount(), 2);
    EXPECT_EQ(p.GetVCount(), 2);
    EXPECT_TRUE(p.IsValid());
    EXPECT_EQ(p.GetULength(), 0.0);

    double lo = -1, hi = 3;
    CPlane q(CPosition(1, 2, 3), CUnitVector(0, 0, 1), hi, lo);
    q.SetUMin(lo);
    std::unique_ptr<CSurface> copy(q.Clone(1));
    ASSERT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CPlane));
    EXPECT_NE(copy->GetId(), q.GetId());
    EXPECT_STREQ(copy->GetName().c_str(), q.GetName().c_str());
    EXPECT_EQ(copy->GetType(), ENT_PLANE);
    EXPECT_EQ(copy->GetURange().lo, -1.0);
    EXPECT_EQ(copy->GetURange().hi, 3.0);
    EXPECT_EQ(copy->GetVRange().hi, -1.0); // v max as set, below v min: an empty range
    EXPECT_EQ(static_cast<CPlane&>(*copy).GetULength(), 4.0);
    EXPECT_EQ(Distance(copy->PointAt(1, 1), CPosition(2, 3, 3)), 0.0);
}

// ---- frames ----

TEST(PlaneFrame, FromANormal) {
    const double r5 = std::sqrt(5.0), r30 = std::sqrt(30.0);
    struct Case {
        const char* name;
        CVector n, x, y;
    };
    const Case cases[] = {
        {"XY plane", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"YZ plane", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"ZX plane", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"-Z", {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
        // |nx| = |ny| < |nz|: the X branch with local y = unit(N x X).
        {"tie", {1, 1, 2}, {5 / r30, -1 / r30, -2 / r30}, {0, 2 / r5, -1 / r5}},
    };
    for (const Case& k : cases) {
        const CUnitVector n(k.n);
        double w = 4, h = 5;
        CPlane p(CPosition(1, -2, 3), n, w, h);
        ASSERT_TRUE(p.IsValid()) << k.name;
        ExpectFrame(p.GetPlacement(), n, k.name);
        EXPECT_LT(Gap(p.GetPlacement().GetMatrix().GetColumn(0), k.x), kFrameTolerance) << k.name;
        EXPECT_LT(Gap(p.GetPlacement().GetMatrix().GetColumn(1), k.y), kFrameTolerance) << k.name;
        EXPECT_EQ(Distance(p.PointAt(0, 0), CPosition(1, -2, 3)), 0.0) << k.name;
        EXPECT_EQ(p.GetURange().hi, 4.0);
        EXPECT_EQ(p.GetVRange().hi, 5.0);
        EXPECT_EQ(p.GetSecondTransf().GetTranslation().Y(), -2.0);
        EXPECT_LT(Gap(p.NormalAt(3, 7), n), kFrameTolerance) << k.name;
    }
}

TEST(PlaneFrame, RandomNormals) {
    std::mt19937 gen(20240601);
    std::normal_distribution<double> g;
    std::uniform_int_distribution<int> pick(0, 3);
    const CVector axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 20000; ++k) {
        CVector v(g(gen), g(gen), g(gen));
        // Some normals lie near an axis or have equal components, where the branches meet.
        if (pick(gen) == 0)
            v = CVector(v.X() * 1e-9, v.Y(), v.Z() * 1e-9);
        if (pick(gen) == 0)
            v.SetY(std::copysign(v.X(), v.Y()));
        const CUnitVector n(v);
        double one = 1;
        CPlane p(CPosition(0, 0, 0), n, one, one);
        ASSERT_TRUE(p.IsValid());
        ExpectFrame(p.GetPlacement(), n, "random");
        // One in-plane axis is perpendicular to the world axis of the normal's smallest component:
        // local x in the first row of each pair, local y in the second.
        const double ax = std::fabs(n.X()), ay = std::fabs(n.Y()), az = std::fabs(n.Z());
        int a = 2;
        bool firstRow = ax >= ay;
        if (ax <= ay && ax <= az) {
            a = 0;
            firstRow = ay >= az;
        } else if (ay <= ax && ay <= az) {
            a = 1;
            firstRow = ax >= az;
        }
        const int x = a == 1 ? !firstRow : firstRow; // the Y rows have local y first
        const CVector in = p.GetPlacement().GetMatrix().GetColumn(x ? 0 : 1);
        EXPECT_NEAR(CVector::DotProduct(in, axes[a]), 0.0, kFrameTolerance);
        if (HasFailure())
            return;
    }
}

TEST(PlaneFrame, ThroughThreePoints) {
    CPlane edge(CPosition(0, 0, 0), CPosition(2, 0, 0), CPosition(0, 1, 0));
    ASSERT_TRUE(edge.IsValid());
    ExpectFrame(edge.GetPlacement(), CVector(0, 0, 1), "edge case");
    EXPECT_LT(Gap(edge.GetPlacement().GetMatrix().GetColumn(0), CVector(1, 0, 0)), kFrameTolerance);
    EXPECT_LT(Distance(edge.PointAt(0, 0), CPosition(2.0 / 3, 1.0 / 3, 0)), 1e-15);
    EXPECT_NEAR(edge.GetURange().lo, -2.0 / 3, 1e-15);
    EXPECT_NEAR(edge.GetURange().hi, 4.0 / 3, 1e-15);
    EXPECT_NEAR(edge.GetVRange().lo, -1.0 / 3, 1e-15);
    EXPECT_NEAR(edge.GetVRange().hi, 2.0 / 3, 1e-15);

    // Random triangles: local x along p1 -> p2, the normal along (p2 - p1) x (p3 - p1), the origin
    // at the centroid, and the smallest rectangle of the frame that holds the points.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> c(-100, 100);
    for (int k = 0; k < 2000; ++k) {
        const CPosition p[3] = {{c(gen), c(gen), c(gen)}, {c(gen), c(gen), c(gen)}, {c(gen), c(gen), c(gen)}};
        CPlane plane(p[0], p[1], p[2]);
        ASSERT_TRUE(plane.IsValid());
        const CTransf& t = plane.GetPlacement();
        ExpectFrame(t, CUnitVector(CVector::CrossProduct(p[1] - p[0], p[2] - p[0])), "three points");
        EXPECT_LT(Gap(t.GetMatrix().GetColumn(0), CUnitVector(p[1] - p[0])), kFrameTolerance);
        const CTransf back = t.Inverse();
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (const CPosition& q : p) {
            const CPosition l = back * q;
            EXPECT_NEAR(l.Z(), 0.0, 1e-10);
            for (int d = 0; d < 2; ++d) {
                lo[d] = std::min(lo[d], l.Get(d));
                hi[d] = std::max(hi[d], l.Get(d));
            }
        }
        EXPECT_NEAR(plane.GetURange().lo, lo[0], 1e-10);
        EXPECT_NEAR(plane.GetURange().hi, hi[0], 1e-10);
        EXPECT_NEAR(plane.GetVRange().lo, lo[1], 1e-10);
        EXPECT_NEAR(plane.GetVRange().hi, hi[1], 1e-10);
        const CPosition centroid((p[0].X() + p[1].X() + p[2].X()) / 3, (p[0].Y() + p[1].Y() + p[2].Y()) / 3,
                                 (p[0].Z() + p[1].Z() + p[2].Z()) / 3);
        EXPECT_LT(Distance(plane.PointAt(0, 0), centroid), 1e-12);
        if (HasFailure())
            return;
    }
}

// Points and normals that define no plane make an invalid plane with a finite frame that draws
// nothing, instead of a frame of not-a-number values.
TEST(PlaneFrame, UndefinedPlanesAreInvalid) {
    Screen screen;
    const CPosition a(1, 2, 3), b(4, 6, 3);
    const CPosition nan(kNaN, 0, 0);
    struct Case {
        const char* name;
        CPlane plane;
        BOOL valid;
    };
    // Only a placement given as it is keeps its extents: that plane is invalid but not empty.
    double one = 1;
    Case cases[] = {
        {"three equal points", CPlane(a, a, a), 0},
        {"p2 equal to p1", CPlane(a, a, b), 0},
        {"p3 equal to p1", CPlane(a, b, a), 0},
        {"collinear", CPlane(a, b, CPosition(7, 10, 3)), 0},
        {"collinear within rounding", CPlane(a, b, CPosition(7, 10, 3 + 1e-14)), 0},
        {"a point not a number", CPlane(a, b, nan), 0},
        {"zero normal", CPlane(a, CUnitVector(0, 0, 0), one, one), 0},
        {"normal not a number", CPlane(a, CUnitVector(kNaN, 1, 0), one, one), 0},
        {"infinite normal", CPlane(a, CUnitVector(kInf, 1, 0), one, one), 0},
        {"placement not a number", CPlane(CTransf::Translation(CVector(kNaN, 0, 0)), one, one), 0},
        {"nearly collinear", CPlane(a, b, CPosition(7, 10, 3.001)), 1},
        {"tiny triangle", CPlane(CPosition(0, 0, 0), CPosition(1e-9, 0, 0), CPosition(0, 1e-9, 0)), 1},
        {"normal", CPlane(a, CUnitVector(0, 1, 1), one, one), 1},
    };
    for (Case& k : cases) {
        EXPECT_EQ(k.plane.IsValid(), k.valid) << k.name;
        if (k.valid)
            continue;
        const CTransf& t = k.plane.GetPlacement();
        if (std::isfinite(t.GetTranslation().X())) {
            EXPECT_EQ(Det(t.GetMatrix()), 1.0) << k.name;
            EXPECT_EQ(Gap(k.plane.NormalAt(0, 0), CVector(0, 0, 1)), 0.0) << k.name;
        }
        if (k.plane.GetULength() == 1.0)
            continue;
        EXPECT_EQ(k.plane.GetULength(), 0.0) << k.name;
        EXPECT_EQ(k.plane.GetVLength(), 0.0) << k.name;
        EXPECT_EQ(k.plane.Draw(&screen.dev), 1) << k.name;
        EXPECT_FALSE(k.plane.IsVisible()) << k.name;
        // A copy is as invalid as its source.
        std::unique_ptr<CSurface> copy(k.plane.Clone(0));
        EXPECT_FALSE(static_cast<CPlane&>(*copy).IsValid()) << k.name;
    }
}

// ---- evaluation and display ----

TEST(PlaneSurface, PlacementEvaluationAndTheEmptyGuard) {
    const CTransf t(0.3, -0.2, 0.5, CVector(1, 2, 3));
    double w = 3, h = 2;
    CPlane p(t, w, h);
    EXPECT_TRUE(p.IsValid());
    EXPECT_LT(Distance(p.PointAt(3, 2), t * CPosition(3, 2, 0)), 1e-15);
    EXPECT_LT(Distance(p.CornerU1V1(), t * CPosition(3, 2, 0)), 1e-15);
    EXPECT_EQ(p.GetSecondTransf().GetMatrix().Element(0, 1), t.GetMatrix().Element(0, 1));
    EXPECT_LT(Gap(p.NormalAt(-5, 9), t.GetMatrix().GetColumn(2)), 1e-15);

    Screen screen;
    EXPECT_EQ(p.Draw(&screen.dev), p.CSurface::Draw(&screen.dev));
    EXPECT_TRUE(p.IsVisible());
    CPlane empty;
    EXPECT_EQ(empty.DrawNormals(&screen.dev), 1);
    EXPECT_FALSE(empty.IsVisible());
    double zero = 0;
    CPlane flat(t, w, zero);
    EXPECT_EQ(flat.Draw(&screen.dev), 1);
    EXPECT_FALSE(flat.IsVisible());
}

TEST(PlaneSurface, ScaleKeepsTheRotationAndRebuildsTheBoundary) {
    double w = 4, h = 2;
    CPlane p(CPosition(1, 1, 1), CUnitVector(1, 0, 0), w, h);
    p.BuildNaturalBoundary();
    const CMatrix r = p.GetPlacement().GetMatrix();
    p.Scale(2.0);
    EXPECT_EQ(p.GetURange().hi, 8.0);
    EXPECT_EQ(p.GetVRange().hi, 4.0);
    EXPECT_EQ(p.GetPlacement().GetTranslation().X(), 2.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Gap(p.GetPlacement().GetMatrix().GetColumn(i), r.GetColumn(i)), 0.0);
    // The edges follow the scaled extents: they run round the new corners.
    ASSERT_EQ(p.GetBoundaryCurves().GetCount(), 4);
    const CPosition corners[] = {p.CornerU0V0(), p.CornerU1V0(), p.CornerU1V1(), p.CornerU0V1()};
    int e = 0;
    for (POSITION pos = p.GetBoundaryCurves().GetHeadPosition(); pos; ++e) {
        auto* line = static_cast<CCurve*>(p.GetBoundaryCurves().GetNext(pos));
        EXPECT_LT(Distance(line->StartPoint(), corners[e]), 1e-12) << e;
        EXPECT_LT(Distance(line->EndPoint(), corners[(e + 1) % 4]), 1e-12) << e;
    }
    // A plane without a boundary gets none.
    CPlane bare(CPosition(0, 0, 0), CUnitVector(0, 0, 1), w, h);
    bare.Scale(3.0);
    EXPECT_TRUE(bare.GetBoundaryCurves().IsEmpty());
}

// ---- storage ----

TEST(PlaneStorage, GoldenBytesRoundTripAndHostileInput) {
    double w = 2, h = 4;
    CPlane p(CPosition(5, 6, 7), CUnitVector(0, 1, 0), w, h);
    double umin = -1, vmin = 0.5;
    p.SetUMin(umin);
    p.SetVMin(vmin);
    const std::vector<uint8_t> bytes = StoreBytes(p);
    EXPECT_EQ(Hex(bytes, bytes.size() - 32), "000000000000f0bf"
                                             "0000000000000040"
                                             "000000000000e03f"
                                             "0000000000001040");
    // The surface part before the extents is the surface's own, with the plane's 2 x 2 grid.
    CArchive geo(CArchive::store);
    p.CGeoEntity::Serialize(geo);
    const size_t at = geo.Bytes().size();
    EXPECT_EQ(Hex(bytes, at, 18), "0000"
                                  "0000000000000000"
                                  "02000000"
                                  "02000000");

    // Through the object archive, with the normal-reversed byte set: the normal turns round.
    std::vector<uint8_t> reversed = bytes;
    reversed[at + 19] = 1;
    CPlane loaded;
    LoadBytes(loaded, reversed);
    CArchive out(CArchive::store);
    out.WriteObject(&loaded);
    CArchive in(CArchive::load, out.Bytes());
    std::unique_ptr<CObject> obj(in.ReadObject(RUNTIME_CLASS(CSurface)));
    ASSERT_TRUE(obj);
    ASSERT_EQ(obj->GetRuntimeClass(), RUNTIME_CLASS(CPlane));
    EXPECT_EQ(in.BytesLeft(), 0u);
    auto& back = static_cast<CPlane&>(*obj);
    EXPECT_EQ(StoreBytes(back), reversed);
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back.GetURange().lo, -1.0);
    EXPECT_EQ(Distance(back.PointAt(1, 1), p.PointAt(1, 1)), 0.0);
    EXPECT_LT(Gap(back.NormalAt(0, 0), CVector(0, -1, 0)), kFrameTolerance);
    // Resolving the loaded plane builds its natural boundary.
    CObList none;
    back.ResolveReferences(none);
    EXPECT_EQ(back.GetBoundaryCurves().GetCount(), 4);

    // Every truncation fails; another type code is refused; stored extents that are not numbers
    // load, and the plane then reports itself invalid.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CPlane cut;
        EXPECT_THROW(LoadBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n)),
                     CArchiveException)
            << n;
    }
    CPlane cylinder;
    cylinder.SetType(ENT_CYLINDER);
    CPlane refused;
    EXPECT_THROW(LoadBytes(refused, StoreBytes(cylinder)), CArchiveException);
    std::vector<uint8_t> nanExtent = bytes;
    std::memcpy(nanExtent.data() + bytes.size() - 8, &kNaN, 8);
    CPlane odd;
    LoadBytes(odd, nanExtent);
    EXPECT_FALSE(odd.IsValid());
}

} // namespace
