// Composite curves: breaks and the mapping of the composite parameter onto the members across
// segments, evaluation through the members, use counts of copies, transforms moving the members,
// adaptive sampling, the stored part with resolution of the ids after a load (foreign, missing and
// self-referring ids left out), truncated and hostile records, and nesting that could recurse.
#include "geometry/CompositeCurve.h"

#include "GeometryFixtures.h"
#include "foundation/EntityTypes.h"
#include "foundation/PntCloud.h"
#include "geometry/AdaptiveSampling.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "platform/ObList.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace varlix_test;

namespace {

void ExpectNear(const CVector& a, const CVector& b, double tol, const char* what = "") {
    EXPECT_NEAR(a.X(), b.X(), tol) << what;
    EXPECT_NEAR(a.Y(), b.Y(), tol) << what;
    EXPECT_NEAR(a.Z(), b.Z(), tol) << what;
}

CVector V(const CPosition& p) {
    return p - CPosition();
}

// Two lines of range [0, 1] and an arc from pi/2 over pi.
struct Chain {
    CLine first{CPosition(0, 0, 0), CPosition(1, 0, 0)};
    CLine second{CPosition(1, 0, 0), CPosition(1, 2, 0)};
    CArc arc{CTransf::Translation(CVector(0, 2, 0)), 1.0, kPi / 2, kPi};
    CCompositeCurve composite;
    Chain() {
        composite.AppendCurve(&first);
        composite.AppendCurve(&second);
        composite.AppendCurve(&arc);
    }
};

TEST(CompositeParameters, BreaksAndSegmentsAcrossMembers) {
    Chain c;
    EXPECT_EQ(c.composite.GetType(), ENT_CMPSCURVE);
    EXPECT_EQ(std::string(c.composite.GetName().c_str()).rfind("CmpsCurve_", 0), 0u);
    ASSERT_EQ(c.composite.GetBreaks().size(), 4u);
    EXPECT_EQ(c.composite.GetBreaks()[1], 1.0);
    EXPECT_EQ(c.composite.GetBreaks()[2], 2.0);
    EXPECT_EQ(c.composite.GetBreaks()[3], 2.0 + kPi);
    EXPECT_EQ(c.composite.GetParamRange().lo, 0.0);
    EXPECT_EQ(c.composite.GetParamRange().hi, 2.0 + kPi);

    struct Case {
        double t;
        int segment;
        const CCurve* member;
        double local;
    };
    const Case cases[] = {
        {0.0, 1, &c.first, 0.0},           {0.5, 1, &c.first, 0.5},
        {1.0, 1, &c.first, 1.0},           {1.25, 2, &c.second, 0.25},
        {2.0, 2, &c.second, 1.0},          {2.5, 3, &c.arc, kPi / 2 + 0.5},
        {2.0 + kPi, 3, &c.arc, 1.5 * kPi}, {9.0, 3, &c.arc, 9.0 - 2.0 + kPi / 2},
        {-1.0, 1, &c.first, -1.0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.composite.FindSegment(k.t), k.segment) << k.t;
        double local = -99;
        EXPECT_EQ(c.composite.MemberAt(k.t, local), k.member) << k.t;
        EXPECT_NEAR(local, k.local, 1e-15) << k.t;
        ExpectNear(V(c.composite.PointAt(k.t)), V(k.member->PointAt(k.local)), 1e-15, "point");
        ExpectNear(c.composite.Derivative(k.t), k.member->Derivative(k.local), 1e-15, "derivative");
        ExpectNear(c.composite.NormalAt(k.t), k.member->NormalAt(k.local), 1e-15, "normal");
        ExpectNear(c.composite.SecondDerivative(k.t), k.member->SecondDerivative(k.local), 1e-15, "second");
        ExpectNear(c.composite.CurvatureVector(k.t), k.member->CurvatureVector(k.local), 1e-15, "curvature");
    }
    ExpectNear(V(c.composite.StartPoint()), CVector(0, 0, 0), 1e-15, "start");
    ExpectNear(V(c.composite.EndPoint()), CVector(0, 1, 0), 1e-15, "end");
    c.composite.SetNormalReversed(1);
    ExpectNear(c.composite.NormalAt(2.5), -c.arc.NormalAt(kPi / 2 + 0.5), 1e-15, "reversed");

    // No members: an empty range and the origin.
    CCompositeCurve empty;
    EXPECT_EQ(empty.FindSegment(0.0), 0);
    EXPECT_EQ(empty.GetParamRange().lo, 0.0);
    EXPECT_EQ(empty.GetParamRange().hi, 0.0);
    ExpectNear(V(empty.PointAt(0.0)), CVector(0, 0, 0), 0.0, "empty");
}

TEST(CompositeMembers, CopiesTransformsFlagsAndSampling) {
    Chain c;
    EXPECT_EQ(c.first.GetUseCount(), 1);
    {
        std::unique_ptr<CCurve> copy(c.composite.Clone());
        EXPECT_EQ(c.first.GetUseCount(), 2);
        EXPECT_EQ(c.arc.GetUseCount(), 2);
        EXPECT_EQ(copy->GetParamRange().hi, 2.0 + kPi);
    }
    // Deleting the copy leaves the counts.
    EXPECT_EQ(c.first.GetUseCount(), 2);

    // A curve that holds the composite, or the composite itself, is refused as a member.
    CCompositeCurve outer;
    EXPECT_EQ(outer.AppendCurve(&c.composite), 1);
    EXPECT_EQ(c.composite.AppendCurve(&outer), 0);
    EXPECT_EQ(c.composite.AppendCurve(&c.composite), 0);
    EXPECT_EQ(c.composite.AppendCurve(nullptr), 0);
    EXPECT_EQ(c.composite.GetMemberCount(), 3);
    ExpectNear(V(outer.PointAt(2.5)), V(c.arc.PointAt(kPi / 2 + 0.5)), 1e-15, "nested");

    // Transforming moves the members; the composite's own placement stays.
    c.composite.Transform(CTransf::Translation(CVector(0, 0, 5)));
    ExpectNear(V(c.first.StartPoint()), CVector(0, 0, 5), 1e-15, "moved member");
    ExpectNear(V(c.composite.PointAt(2.5)), V(c.arc.PointAt(kPi / 2 + 0.5)), 1e-15, "moved composite");
    EXPECT_FALSE(c.composite.GetPlacement().HasTranslation());

    c.composite.SetSurfaceFlags(CCurve::ON_SURFACE);
    EXPECT_TRUE(c.second.IsOnSurface());
    c.composite.SetSurfaceFlags(0);

    // Sampling runs member by member: the composite parameters ascend over the whole range and
    // every sample lies on its member.
    CurveSampleList samples = SampleCurve(c.composite, 0.01);
    ASSERT_GT(samples->GetCount(), 3);
    double last = -1.0;
    for (POSITION pos = samples->GetHeadPosition(); pos;) {
        const auto* s = static_cast<const CSamplePoint*>(samples->GetNext(pos));
        EXPECT_GT(s->t, last);
        last = s->t;
        ExpectNear(CVector(s->x, s->y, s->z), V(c.composite.PointAt(s->t)), 1e-12, "sample");
    }
    EXPECT_NEAR(last, 2.0 + kPi, 1e-12);
}

TEST(CompositeStorage, LayoutResolutionAndRefusals) {
    Chain c;
    const std::vector<uint8_t> bytes = StoreBytes(c.composite);
    CArchive curve(CArchive::store);
    c.composite.CCurve::Serialize(curve);
    const size_t head = curve.Bytes().size();
    EXPECT_EQ(Hex(bytes, head), "03000000" + HexOf(static_cast<uint32_t>(c.first.GetId())) +
                                    HexOf(static_cast<uint32_t>(c.second.GetId())) +
                                    HexOf(static_cast<uint32_t>(c.arc.GetId())));

    // A loaded composite waits for its members, then takes the curves its ids name.
    CCompositeCurve back;
    LoadBytes(back, bytes);
    EXPECT_EQ(back.GetStoredIds().size(), 3u);
    EXPECT_TRUE(back.GetCurveList().IsEmpty());
    EXPECT_EQ(back.GetParamRange().hi, 0.0);
    // Unresolved, it writes back the ids it read.
    EXPECT_EQ(Hex(StoreBytes(back), head), Hex(bytes, head));
    CObList entities;
    entities.AddTail(&c.first);
    entities.AddTail(&c.second);
    entities.AddTail(&c.arc);
    back.ResolveReferences(entities);
    EXPECT_TRUE(back.GetStoredIds().empty());
    EXPECT_EQ(back.GetCurveList().GetCount(), 3);
    EXPECT_EQ(c.first.GetUseCount(), 1);
    EXPECT_EQ(back.GetParamRange().hi, 2.0 + kPi);
    ExpectNear(V(back.PointAt(2.5)), V(c.arc.PointAt(kPi / 2 + 0.5)), 0.0, "resolved");

    // Ids that name a cloud, nothing, or the composite itself are left out.
    CPntCloud cloud;
    CCompositeCurve self;
    std::vector<uint8_t> foreign = StoreBytes(self);
    for (int id : {cloud.GetId(), c.second.GetId(), 999999, self.GetId()}) {
        const auto w = static_cast<uint32_t>(id);
        foreign.insert(foreign.end(), reinterpret_cast<const uint8_t*>(&w),
                       reinterpret_cast<const uint8_t*>(&w) + 4);
    }
    foreign[foreign.size() - 20] = 4; // the count
    CCompositeCurve loaded;
    LoadBytes(loaded, foreign);
    entities.AddTail(&cloud);
    entities.AddTail(&loaded);
    loaded.ResolveReferences(entities);
    ASSERT_EQ(loaded.GetCurveList().GetCount(), 1);
    EXPECT_EQ(loaded.GetCurveList().GetHead(), &c.second);
    EXPECT_EQ(loaded.GetParamRange().hi, 1.0);

    // Two composites naming each other: the second to resolve refuses the cycle.
    CCompositeCurve a, b;
    auto refer = [](CCompositeCurve& from, const CCompositeCurve& to) {
        std::vector<uint8_t> rec = StoreBytes(from);
        rec[rec.size() - 4] = 1;
        const auto w = static_cast<uint32_t>(to.GetId());
        rec.insert(rec.end(), reinterpret_cast<const uint8_t*>(&w), reinterpret_cast<const uint8_t*>(&w) + 4);
        LoadBytes(from, rec);
    };
    refer(a, b);
    refer(b, a);
    CObList pair;
    pair.AddTail(&a);
    pair.AddTail(&b);
    a.ResolveReferences(pair);
    b.ResolveReferences(pair);
    EXPECT_EQ(a.GetCurveList().GetCount(), 1);
    EXPECT_EQ(b.GetCurveList().GetCount(), 0);

    // Every cut of the record, a count beyond what is left and another class's type are refused.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(LoadBytes(back, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n)),
                     CArchiveException)
            << n;
    std::vector<uint8_t> huge = bytes;
    const uint32_t many = 0x7FFFFFF0u;
    std::memcpy(huge.data() + head, &many, 4);
    EXPECT_THROW(LoadBytes(back, huge), CArchiveException);
    const uint32_t negative = 0xFFFFFFFFu;
    std::memcpy(huge.data() + head, &negative, 4);
    EXPECT_THROW(LoadBytes(back, huge), CArchiveException);
    std::vector<uint8_t> line = bytes;
    const int32_t lineType = ENT_LINE;
    std::memcpy(line.data() + 4, &lineType, 4);
    EXPECT_THROW(LoadBytes(back, line), CArchiveException);
}

TEST(CompositeNesting, DeepChainsStopDescending) {
    CLine base(CPosition(0, 0, 0), CPosition(3, 0, 0));
    std::vector<std::unique_ptr<CCompositeCurve>> chain;
    CCurve* inner = &base;
    for (int i = 0; i < 1000; ++i) {
        chain.push_back(std::make_unique<CCompositeCurve>());
        chain.back()->AppendCurve(inner);
        inner = chain.back().get();
    }
    // Shallow nesting evaluates through every level; a deep chain answers as an empty composite.
    ExpectNear(V(chain[10]->PointAt(0.5)), CVector(1.5, 0, 0), 1e-15, "shallow");
    ExpectNear(V(chain.back()->PointAt(0.5)), CVector(0, 0, 0), 0.0, "deep");
    EXPECT_EQ(chain.back()->GetParamRange().hi, 1.0);
    chain.back()->Transform(CTransf::Translation(CVector(1, 0, 0)));
    ExpectNear(V(chain[10]->PointAt(0.0)), CVector(0, 0, 0), 0.0, "too deep to move");
}

} // namespace
