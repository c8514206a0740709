// NURBS surfaces: the class, a bilinear patch rational or not, the pull of a weight, a rational
// quarter cylinder against its closed form, adopting and copying records, scaling, and the stored
// part with its sizes, the v-outer order of the control net, a round trip, truncation and records
// that cannot be surfaces.
#include "geometry/NurbsSurface.h"

#include "foundation/EntityTypes.h"

#include "GeometryFixtures.h"
#include "SurfaceClassFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace varlix_test;

namespace {

// Clamped knots 0 .. 1 for the degree and count, with uniform inner knots.
void Clamp(double* knots, int p, int n) {
    for (int i = 0; i < n + p + 1; ++i) {
        if (i <= p)
            knots[i] = 0.0;
        else if (i >= n)
            knots[i] = 1.0;
        else
            knots[i] = static_cast<double>(i - p) / (n - p);
    }
}

// A record whose control point (i, j) is f(i, j) with weight 1.
template <class F> NurbsSurfaceData* Record(int pu, int nu, int pv, int nv, F f, int rational = 0) {
    NurbsSurfaceData* r = nurbs_surface_new(pu, nu, pv, nv);
    Clamp(r->uknots, pu, nu);
    Clamp(r->vknots, pv, nv);
    r->rational = rational;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const CPosition p = f(i, j);
            r->x[i][j] = p.X();
            r->y[i][j] = p.Y();
            r->z[i][j] = p.Z();
            r->w[i][j] = 1.0;
        }
    return r;
}

NurbsSurfaceData* Bilinear(int rational) {
    return Record(
        1, 2, 1, 2, [](int i, int j) { return CPosition(i, j, 0); }, rational);
}

} // namespace

TEST(NurbsSurfaceBase, ClassAndRecords) {
    ExpectSurfaceClass<CNurbsSurface>("CNurbsSurface", ENT_NURBSSURF, "NurbsSurf_");
    CNurbsSurface none;
    EXPECT_EQ(none.GetData(), nullptr);
    EXPECT_EQ(Distance(none.PointAt(0.5, 0.5), CPosition()), 0.0);
    EXPECT_GT(none.GetURange().lo, none.GetURange().hi);

    NurbsSurfaceData* rec = Bilinear(0);
    rec->u0 = 0.25;
    rec->v1 = 0.75;
    CNurbsSurface adopted(rec, 0);
    EXPECT_EQ(adopted.GetData(), rec);
    CNurbsSurface copied(rec, 1);
    EXPECT_NE(copied.GetData(), rec);
    EXPECT_EQ(copied.GetURange().lo, 0.25);
    EXPECT_EQ(copied.GetVRange().hi, 0.75);
    std::unique_ptr<CSurface> clone(adopted.Clone(0));
    ASSERT_EQ(clone->GetRuntimeClass(), RUNTIME_CLASS(CNurbsSurface));
    EXPECT_NE(static_cast<CNurbsSurface&>(*clone).GetData(), rec);
    EXPECT_EQ(Distance(clone->PointAt(0.3, 0.6), adopted.PointAt(0.3, 0.6)), 0.0);
}

TEST(NurbsSurfaceEval, BilinearPatchAndTheWeights) {
    for (int rational : {0, 1}) {
        CNurbsSurface s(Bilinear(rational), 0);
        EXPECT_LT(Distance(s.PointAt(0.5, 0.5), CPosition(0.5, 0.5, 0)), 1e-15) << rational;
        EXPECT_LT(Distance(s.PointAt(0.2, 0.9), CPosition(0.2, 0.9, 0)), 1e-15) << rational;
        EXPECT_LT(VectorGap(s.NormalAt(0.3, 0.7), CVector(0, 0, 1)), 1e-15) << rational;
    }
    // Doubling the weight of (1, 1) pulls the middle towards it, but only for a rational record.
    NurbsSurfaceData* heavy = Bilinear(1);
    heavy->w[1][1] = 2.0;
    CNurbsSurface pulled(heavy, 1);
    // W = 1.25, sum of the weighted points (0.5, 0.5) + 0.25 (1, 1) = (0.75, 0.75): 0.6 each.
    EXPECT_LT(Distance(pulled.PointAt(0.5, 0.5), CPosition(0.6, 0.6, 0)), 1e-15);
    heavy->rational = 0;
    CNurbsSurface ignored(heavy, 0);
    EXPECT_LT(Distance(ignored.PointAt(0.5, 0.5), CPosition(0.5, 0.5, 0)), 1e-15);
}

TEST(NurbsSurfaceEval, RationalQuarterCylinder) {
    // A quarter circle of radius 2 along u, swept 3 along z in v; a placement moves it.
    const double h = std::sqrt(0.5);
    NurbsSurfaceData* r = Record(
        2, 3, 1, 2,
        [](int i, int j) {
            const CPosition arc[3] = {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
            return CPosition(arc[i].X(), arc[i].Y(), 3.0 * j);
        },
        1);
    for (int j = 0; j < 2; ++j)
        r->w[1][j] = h;
    CNurbsSurface s(r, 0);
    s.GetPlacement() = CTransf::Translation(CVector(1, 1, 1));
    for (double u : {0.0, 0.2, 0.5, 0.8, 1.0})
        for (double v : {0.0, 0.4, 1.0}) {
            const CPosition p = s.PointAt(u, v);
            const CVector radial(p.X() - 1, p.Y() - 1, 0);
            EXPECT_NEAR(radial.Length(), 2.0, 1e-14) << u << " " << v;
            EXPECT_NEAR(p.Z(), 1 + 3 * v, 1e-14) << u << " " << v;
            EXPECT_LT(VectorGap(s.NormalAt(u, v), 0.5 * radial), 1e-14) << u << " " << v;
        }
    EXPECT_LT(Distance(s.PointAt(0.5, 0), CPosition(1 + 2 * h, 1 + 2 * h, 1)), 1e-14);
}

TEST(NurbsSurfaceStorage, LayoutRoundTripAndScale) {
    // pu = 3, nu = 5, pv = 2, nv = 4: 9 u knots, 7 v knots, 20 control points, v index outer.
    NurbsSurfaceData* r = Record(
        3, 5, 2, 4, [](int i, int j) { return CPosition(i, j, i * j); }, 1);
    r->prop1 = 7;
    r->prop3 = 9;
    r->vflag = 5;
    r->w[1][0] = 0.5;
    CNurbsSurface s(r, 0);
    const std::vector<uint8_t> bytes = StoreBytes(s);
    const size_t tail = 5 * 4 + 16 + 9 * 8 + 3 * 4 + 16 + 7 * 8 + 20 * 32;
    const size_t at = bytes.size() - tail;
    EXPECT_EQ(Hex(bytes, at, 20), "07000000"
                                  "01000000"
                                  "09000000"
                                  "03000000"
                                  "05000000");
    EXPECT_EQ(Hex(bytes, at + 20 + 16 + 72, 12), "05000000"
                                                 "02000000"
                                                 "04000000");
    // The second stored control point is (1, 0): x 1, y 0, z 0, weight 0.5.
    EXPECT_EQ(Hex(bytes, bytes.size() - 20 * 32 + 32, 32), "000000000000f03f"
                                                           "0000000000000000"
                                                           "0000000000000000"
                                                           "000000000000e03f");
    std::unique_ptr<CNurbsSurface> back = RoundTrip(s);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetData()->vflag, 5);
    EXPECT_EQ(Distance(back->PointAt(0.3, 0.8), s.PointAt(0.3, 0.8)), 0.0);
    ExpectTruncationsFail<CNurbsSurface>(bytes);

    s.Scale(2);
    EXPECT_EQ(s.GetData()->x[4][3], 8.0);
    EXPECT_EQ(s.GetData()->z[4][3], 24.0);
    EXPECT_EQ(s.GetData()->w[1][0], 0.5);
    EXPECT_EQ(s.GetData()->uknots[4], 0.5);
    EXPECT_LT(Distance(s.PointAt(0.3, 0.8),
                       CPosition(2 * back->PointAt(0.3, 0.8).X(), 2 * back->PointAt(0.3, 0.8).Y(),
                                 2 * back->PointAt(0.3, 0.8).Z())),
              1e-13);
}

TEST(NurbsSurfaceStorage, RecordsThatCannotBeSurfaces) {
    CNurbsSurface s(Record(
                        1, 2, 1, 2, [](int i, int j) { return CPosition(i, j, 0); }, 1),
                    0);
    const std::vector<uint8_t> bytes = StoreBytes(s);
    // Offsets in the tail: the words, the u range at 20, u knots at 36, the v words at 68, the v
    // range at 80, v knots at 96, the control points at 128.
    const size_t at = bytes.size() - 256;
    auto word = [&](size_t off, uint32_t value) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(&b[at + off], &value, 4);
        return b;
    };
    auto real = [&](size_t off, double value) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(&b[at + off], &value, 8);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"negative u degree", word(12, 0xFFFFFFFF)},
        {"u count not above the degree", word(16, 1)},
        {"u degree too high", word(12, kMaxNurbsSurfaceDegree + 1)},
        {"huge v count", word(76, 0x7FFFFFFF)},
        {"not-a-number u knot", real(36 + 8, kNaN)},
        {"decreasing v knots", real(96 + 8, 2.0)},
        {"empty knot range", real(36 + 16, 0.0)},
        {"infinite v range", real(80, kInf)},
        {"not-a-number control point", real(128 + 8, kNaN)},
        {"zero weight", real(128 + 24, 0.0)},
    };
    for (const Case& k : cases) {
        CNurbsSurface loaded;
        EXPECT_THROW(LoadBytes(loaded, k.bytes), CArchiveException) << k.name;
        EXPECT_EQ(loaded.GetData(), nullptr) << k.name;
    }
    // A zero weight is fine where weights are ignored.
    std::vector<uint8_t> plain = real(128 + 24, 0.0);
    std::memset(&plain[at + 4], 0, 4);
    CNurbsSurface loaded;
    LoadBytes(loaded, plain);
    EXPECT_NE(loaded.GetData(), nullptr);
}
