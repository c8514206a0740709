// NURBS curves: polylines, the rational quarter circle, rational derivatives against differences,
// normals by the control points' plane, break parameters, the control-polygon display with its joint
// normals, projection into a plane, and the stored part with the checks of records read from a file.
#include "geometry/NurbsCurve.h"

#include "foundation/EntityTypes.h"
#include "foundation/SortedList.h"
#include "geometry/SamplePoint.h"
#include "platform/ObList.h"
#include "support/ArchiveBytes.h"
#include "support/NurbsCurves.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace varlix_test;

// A curve of degree p with the given knots, points and weights (rational when weights are given).
CNurbsCurve* Make(int p, const std::vector<double>& knots, const std::vector<std::array<double, 3>>& pts,
                  const std::vector<double>& w = {}) {
    return MakeNurbs(p, knots, pts, w).release();
}

TEST(NurbsCurveEvaluation, PolylineAndQuarterCircle) {
    const double x[] = {0, 1, 1}, y[] = {0, 0, 1}, z[] = {0, 0, 0};
    CNurbsCurve line(3, x, y, z);
    const NurbsCurveData* r = line.GetData();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::vector<double>(r->knots, r->knots + 5), (std::vector<double>{0, 0, 1, 2, 2}));
    EXPECT_EQ(line.GetParamRange().lo, 0.0);
    EXPECT_EQ(line.GetParamRange().hi, 2.0);
    const CPosition p = line.PointAt(1.5);
    EXPECT_NEAR(p.X(), 1.0, 1e-15);
    EXPECT_NEAR(p.Y(), 0.5, 1e-15);

    // The quarter circle: within 1e-5 with the rounded weight, to rounding with the exact one.
    struct Case {
        double w, tol;
    };
    for (const Case k : {Case{0.7071, 1e-5}, Case{std::sqrt(2.0) / 2, 1e-12}}) {
        std::unique_ptr<CNurbsCurve> c(
            Make(2, {0, 0, 0, 1, 1, 1}, {{{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}}, {1, k.w, 1}));
        for (int i = 0; i <= 20; ++i) {
            const CPosition q = c->PointAt(i / 20.0);
            EXPECT_NEAR(std::hypot(q.X(), q.Y()), 1.0, k.tol) << k.w << " " << i;
        }
    }
    double a, b, cz;
    CNurbsCurve empty;
    EXPECT_FALSE(empty.Evaluate(0.5, a, b, cz));
}

TEST(NurbsCurveEvaluation, RationalDerivativesMatchDifferences) {
    std::unique_ptr<CNurbsCurve> c(Make(3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1},
                                        {{{0, 0, 0}}, {{1, 2, 1}}, {{3, 2, -1}}, {{4, 0, 2}}, {{6, 1, 0}}},
                                        {1, 0.5, 2, 0.8, 1}));
    c->GetPlacement() = CTransf(CMatrix(0.3, 0.2, -0.4), CVector(1, 2, 3), 1.0, 1);
    const double h = 1e-5;
    for (double t : {0.1, 0.37, 0.55, 0.9}) {
        const CVector d = c->Derivative(t), dd = c->SecondDerivative(t);
        const CVector fd = (0.5 / h) * (c->PointAt(t + h) - c->PointAt(t - h));
        const CVector fdd = (0.5 / h) * (c->Derivative(t + h) + (-1.0) * c->Derivative(t - h));
        EXPECT_NEAR(d.X(), fd.X(), 1e-6);
        EXPECT_NEAR(d.Z(), fd.Z(), 1e-6);
        EXPECT_NEAR(dd.Y(), fdd.Y(), 1e-5);
        EXPECT_NEAR(dd.Z(), fdd.Z(), 1e-5);
        // A space curve's normal lies in the osculating plane, perpendicular to the tangent.
        EXPECT_NEAR(CVector::DotProduct(c->NormalAt(t), d), 0.0, 1e-9);
    }
}

TEST(NurbsCurveShape, NormalsPlanarStateAndProjection) {
    std::unique_ptr<CNurbsCurve> c(Make(2, {0, 0, 0, 1, 1, 1}, {{{0, 0, 5}}, {{1, 1, 5}}, {{2, 0, 5}}}));
    EXPECT_EQ(c->GetPlanarState(), PLANAR_3D); // z is not 0
    const CUnitVector n = c->NormalAt(0.25);
    EXPECT_NEAR(n.Z(), 0.0, 1e-15);
    EXPECT_NEAR(CVector::DotProduct(n, c->Derivative(0.25)), 0.0, 1e-12);

    // Projection into a plane z = 2 turned about z: the points become plane coordinates.
    const CTransf plane(CMatrix(0.5, 0, 0), CVector(1, 0, 2), 1.0, 1);
    const CPosition before = c->PointAt(0.3);
    c->ProjectOnto(plane);
    EXPECT_EQ(c->GetPlanarState(), PLANAR_XY);
    const CPosition after = c->PointAt(0.3);
    EXPECT_NEAR(after.X(), before.X(), 1e-12);
    EXPECT_NEAR(after.Y(), before.Y(), 1e-12);
    EXPECT_NEAR(after.Z(), 2.0, 1e-12);
}

TEST(NurbsCurveShape, BreakParameters) {
    struct Case {
        std::vector<double> knots;
        int p;
        std::vector<double> breaks;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}, 3, {0.5}},
        {{0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3, {}},
        {{0, 0, 0, 0.3, 0.3, 0.6, 1, 1, 1}, 2, {0.3}},
        {{0, 0, 1, 2, 2}, 1, {1e-10, 1}},
    };
    for (const Case& k : cases) {
        std::vector<std::array<double, 3>> pts(k.knots.size() - k.p - 1, {{0, 0, 0}});
        std::unique_ptr<CNurbsCurve> c(Make(k.p, k.knots, pts));
        CSortedList list;
        c->CollectBreakParams(list);
        std::vector<double> got;
        for (CSortedListNode* n = list.GetFirst(); n != list.GetTail(); n = n->m_pNext)
            got.push_back(AsSample(n)->t);
        list.DeleteAll();
        EXPECT_EQ(got, k.breaks) << k.p;
    }
}

TEST(NurbsCurveDisplay, PolygonPointsAndJointNormals) {
    // Collinear joints (whose normals' cosine rounds past 1) and a reversal.
    const double x[] = {0, 0.1, 0.3, 1, 0.5}, y[] = {0, 0.1, 0.3, 1, 0.5}, z[] = {0, 0, 0, 0, 0};
    CNurbsCurve line(5, x, y, z);
    line.SetChordTolerance(1e-6);
    line.SetToleranceBand(0.1, -0.1);
    line.ShowToleranceBand(1);
    const double *px, *py, *pz;
    ASSERT_EQ(line.GetDisplayPoints(px, py, pz), 4);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(px[i], x[i]);
        EXPECT_EQ(py[i], y[i]);
    }
    ASSERT_NE(line.GetNormalsX(), nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(std::isfinite(line.GetNormalsX()[i])) << i;
        EXPECT_TRUE(std::isfinite(line.GetNormalsY()[i])) << i;
    }
    EXPECT_NEAR(line.GetNormalsX()[1], -std::sqrt(0.5), 1e-12);
    EXPECT_EQ(line.GetChordTolerance(), 1.0);
}

TEST(NurbsCurveStorage, LayoutRoundTripAndCheckedRecords) {
    std::unique_ptr<CNurbsCurve> c(Make(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                                        {{{0, 0, 0}}, {{1, 2, 0}}, {{3, 2, 0}}, {{4, 0, 0}}, {{6, 1, 0}}},
                                        {1, 0.5, 2, 0.8, 1}));
    c->GetData()->prop1 = 7;
    const std::vector<uint8_t> bytes = StoreBytes(*c);
    CArchive curve(CArchive::store);
    c->CCurve::Serialize(curve);
    const size_t head = curve.Bytes().size();
    // Six words, the range, 9 knots and 5 x 4 doubles of control data.
    EXPECT_EQ(bytes.size() - head, 6 * 4 + 2 * 8 + 9 * 8 + 20 * 8);
    EXPECT_EQ(Hex(bytes, head, 24), "07000000"
                                    "01000000"
                                    "00000000"
                                    "00000000"
                                    "03000000"
                                    "05000000");
    CNurbsCurve back;
    LoadBytes(back, bytes);
    ASSERT_NE(back.GetData(), nullptr);
    EXPECT_EQ(back.GetData()->prop1, 7);
    const CPosition p = back.PointAt(0.3), q = c->PointAt(0.3);
    EXPECT_EQ(p.X(), q.X());
    EXPECT_EQ(p.Y(), q.Y());

    auto patched = [&](size_t offset, const auto& value) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(b.data() + head + offset, &value, sizeof value);
        return b;
    };
    const size_t knots = 40, points = knots + 72;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"count not above degree", patched(20, int32_t(3))},
        {"negative degree", patched(16, int32_t(-1))},
        {"huge count", patched(20, int32_t(0x7fffffff))},
        {"decreasing knots", patched(knots + 4 * 8, 2.0)},
        {"knot not finite", patched(knots + 8, std::nan(""))},
        {"empty knot range",
         [&] {
             std::vector<uint8_t> b = bytes;
             std::memset(b.data() + head + knots, 0, 9 * 8);
             return b;
         }()},
        {"zero weight", patched(points + 3 * 8, 0.0)},
        {"reversed range", patched(32, -0.5)},
        {"range start not finite", patched(24, std::nan(""))},
        {"range end not finite", patched(32, HUGE_VAL)},
        {"short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
    };
    for (const Case& k : cases) {
        CNurbsCurve bad;
        EXPECT_THROW(LoadBytes(bad, k.bytes), CArchiveException) << k.name;
        EXPECT_EQ(bad.GetData(), nullptr) << k.name;
    }

    // A range of no extent, as a trim at an end used to leave, is what the writer stores: it reads
    // back, answers at its one parameter and stores the same bytes again.
    std::vector<uint8_t> empty = patched(24, 0.5);
    std::memcpy(empty.data() + head + 32, &empty[head + 24], sizeof(double));
    CNurbsCurve point;
    LoadBytes(point, empty);
    ASSERT_NE(point.GetData(), nullptr);
    EXPECT_EQ(point.GetParamRange().lo, 0.5);
    EXPECT_EQ(point.GetParamRange().hi, 0.5);
    EXPECT_EQ(point.StartPoint().X(), c->PointAt(0.5).X());
    EXPECT_EQ(StoreBytes(point), empty);
    point.Tessellate();
    EXPECT_GE(point.GetDisplayPointCount(), 1);
}

// A curve without a record (as loading starts, or after a failed copy) is stored as the header of
// an empty record; a list of entities holding one, stored as a document stores its entities, reads
// back whole, the curve again without a record.
TEST(NurbsCurveStorage, ACurveWithoutARecordReadsBack) {
    CNurbsCurve empty;
    ASSERT_EQ(empty.GetData(), nullptr);
    const std::vector<uint8_t> bytes = StoreBytes(empty);
    CArchive curve(CArchive::store);
    empty.CCurve::Serialize(curve);
    const size_t head = curve.Bytes().size();
    EXPECT_EQ(Hex(bytes, head), std::string(6 * 8, '0') + HexOf(0.0) + HexOf(1.0));
    CNurbsCurve back;
    LoadBytes(back, bytes);
    EXPECT_EQ(back.GetData(), nullptr);

    std::unique_ptr<CNurbsCurve> before(Make(1, {0, 0, 1, 1}, {{{0, 0, 0}}, {{1, 0, 0}}}));
    auto* hollow = new CNurbsCurve;
    std::unique_ptr<CNurbsCurve> after(Make(2, {0, 0, 0, 1, 1, 1}, {{{0, 0, 0}}, {{1, 2, 0}}, {{2, 0, 0}}}));
    std::unique_ptr<CNurbsCurve> owned(hollow);
    CObList list;
    list.AddTail(before.get());
    list.AddTail(hollow);
    list.AddTail(after.get());
    CArchive store(CArchive::store);
    list.Serialize(store);

    CArchive load(CArchive::load, store.Bytes());
    CObList read;
    read.Serialize(load);
    std::vector<std::unique_ptr<CNurbsCurve>> got;
    for (POSITION pos = read.GetHeadPosition(); pos;)
        got.emplace_back(dynamic_cast<CNurbsCurve*>(read.GetNext(pos)));
    ASSERT_EQ(got.size(), 3u);
    for (const auto& c : got)
        ASSERT_TRUE(c);
    EXPECT_EQ(got[1]->GetData(), nullptr);
    EXPECT_EQ(got[1]->GetId(), hollow->GetId());
    ASSERT_NE(got[2]->GetData(), nullptr);
    const CPosition p = got[2]->PointAt(0.5), q = after->PointAt(0.5);
    EXPECT_EQ(p.X(), q.X());
    EXPECT_EQ(p.Y(), q.Y());
    // Stored again, it gives the same bytes.
    CObList again;
    for (const auto& c : got)
        again.AddTail(c.get());
    CArchive restore(CArchive::store);
    again.Serialize(restore);
    EXPECT_EQ(restore.Bytes(), store.Bytes());
    // Without a record it still answers, over the default range.
    got[1]->Tessellate();
    EXPECT_EQ(got[1]->GetParamRange().hi, 1.0);
}

} // namespace

namespace {

TEST(NurbsCurveDisplay, AdaptiveSamplesKeepTheCorner) {
    // A cubic with a triple knot at 0.5 has a corner at control point 3.
    std::unique_ptr<CNurbsCurve> c(
        Make(3, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1},
             {{{0, 0, 0}}, {{1, 1, 0}}, {{2, 1, 0}}, {{3, 0, 0}}, {{4, 2, 0}}, {{5, 2, 0}}, {{6, 0, 0}}}));
    c->SetChordTolerance(0.05);
    const double *px, *py, *pz;
    const int n = c->GetDisplayPoints(px, py, pz);
    bool corner = false;
    for (int i = 0; i <= n; ++i)
        corner = corner || (std::fabs(px[i] - 3.0) < 1e-12 && std::fabs(py[i]) < 1e-12);
    EXPECT_TRUE(corner);
}

} // namespace
