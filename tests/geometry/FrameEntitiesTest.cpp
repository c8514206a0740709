// Frame, vector and transform entities: construction from matrices, scaling, transforming a frame,
// the frame's axes on screen at two view scales, picking at the 5-pixel boundary against a point
// entity, the runtime-class records, and the stored parts with their refusals.
#include "geometry/FrameEntities.h"

#include "GeometryFixtures.h"
#include "foundation/EntityTypes.h"
#include "geometry/PntCurve.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace varlix_test;

namespace {

bool StartsWith(const CString& s, const char* prefix) {
    return std::string(s.c_str()).rfind(prefix, 0) == 0;
}

const double kMatrix[12] = {0, -1, 0, 5, 1, 0, 0, 6, 0, 0, 1, 7};

TEST(FrameEntities, ConstructionNamesAndClasses) {
    CEntTransf t;
    CEntVector v;
    CRefFrame f;
    EXPECT_EQ(t.GetType(), ENT_TRANSF);
    EXPECT_EQ(v.GetType(), ENT_VECTOR);
    EXPECT_EQ(f.GetType(), ENT_REFFRAME);
    EXPECT_TRUE(StartsWith(t.GetName(), "Xform_"));
    EXPECT_TRUE(StartsWith(v.GetName(), "Vector_"));
    EXPECT_TRUE(StartsWith(f.GetName(), "RefFrame_"));
    EXPECT_EQ(v.GetVector().Length(), 0.0);
    EXPECT_FALSE(t.GetTransf().HasTranslation());
    EXPECT_EQ(t.GetRuntimeClass()->m_wSchema, 0);
    EXPECT_EQ(f.GetRuntimeClass()->m_wSchema, 0);
    EXPECT_EQ(v.GetRuntimeClass()->m_wSchema, 0);
    // The vector's record names the object base: a kind-of test against CEntity fails for it.
    EXPECT_TRUE(t.IsKindOf(RUNTIME_CLASS(CEntity)));
    EXPECT_TRUE(f.IsKindOf(RUNTIME_CLASS(CGeoEntity)));
    EXPECT_FALSE(v.IsKindOf(RUNTIME_CLASS(CEntity)));

    const CEntTransf m(kMatrix);
    const CPosition p = m.GetTransf() * CPosition(1, 0, 0);
    EXPECT_EQ(p.X(), 5.0);
    EXPECT_EQ(p.Y(), 7.0);
    EXPECT_EQ(p.Z(), 7.0);
    const CRefFrame placed(kMatrix);
    const CPosition q = placed.GetPlacement() * CPosition(0, 1, 0);
    EXPECT_EQ(q.X(), 4.0);
    EXPECT_EQ(q.Y(), 6.0);
    EXPECT_EQ(placed.GetSecondTransf().GetTranslation().Z(), 7.0);
}

TEST(FrameEntities, ScaleAndTransform) {
    CEntTransf t(kMatrix);
    t.Scale(2.0);
    EXPECT_EQ(t.GetTransf().GetTranslation().X(), 10.0);
    EXPECT_EQ(t.GetTransf().GetMatrix().GetColumn(0).Y(), 1.0); // the rotation stays
    EXPECT_EQ(t.GetTransf().GetScale(), 1.0);
    CEntVector v(1, -2, 3);
    v.Scale(2.0);
    EXPECT_EQ(v.GetVector().Y(), -4.0);
    EXPECT_EQ(v.GetVector().Z(), 6.0);

    // The placement is followed by the transform; the second transform stays.
    CRefFrame f(kMatrix);
    f.Transform(CTransf::Translation(CVector(1, 1, 1)));
    const CPosition o = f.GetPlacement() * CPosition(0, 0, 0);
    EXPECT_EQ(o.X(), 6.0);
    EXPECT_EQ(o.Z(), 8.0);
    EXPECT_EQ(f.GetSecondTransf().GetTranslation().X(), 5.0);
    f.Transform(CTransf::Rotation(kPi / 2, CVector(0, 0, 1)));
    const CPosition r = f.GetPlacement() * CPosition(0, 0, 0);
    EXPECT_NEAR(r.X(), -7.0, 1e-12);
    EXPECT_NEAR(r.Y(), 6.0, 1e-12);
}

TEST(FrameDisplay, AxesFortyPixelsLongAndPickWithinFive) {
    for (double scale : {1.0, 2.0}) {
        Screen s(128, 64);
        s.scale = scale;
        s.dev.SetViewParameters(s.pivot, s.rotation, s.offset, s.scale, s.symbol);
        CRefFrame f;
        f.SetName("");
        f.GetPlacement() = CTransf::Translation(CVector(10 / scale, 10 / scale, 0));
        ASSERT_EQ(f.Draw(&s.dev), 1);
        // The origin at pixel (10, 54); the x axis runs 40 pixels (40 / scale world units) to the right.
        EXPECT_TRUE(s.Lit(12, 54)) << scale;
        EXPECT_TRUE(s.Lit(48, 54)) << scale;
        EXPECT_EQ(s.LitInRow(54, 70, 127), 0) << scale;
        EXPECT_TRUE(s.Lit(10, 20)) << scale; // the y axis
        EXPECT_EQ(s.LitIn(0, 0, 127, 10), 0) << scale;
    }
    // A frame whose visible flag is clear still draws, the same as a visible one, but is never picked.
    Screen shown, hidden;
    CRefFrame v, h;
    v.SetName("");
    h.SetName("");
    v.SetColor(RGB(255, 255, 255));
    h.SetColor(RGB(255, 255, 255));
    v.GetPlacement() = h.GetPlacement() = CTransf::Translation(CVector(10, 10, 0));
    h.SetVisible(0);
    ASSERT_EQ(v.Draw(&shown.dev), 1);
    ASSERT_EQ(h.Draw(&hidden.dev), 1);
    EXPECT_GT(hidden.LitCount(), 40);
    EXPECT_EQ(hidden.LitCount(), shown.LitCount());
    int differ = 0;
    for (int y = 0; y < shown.h; ++y)
        for (int x = 0; x < shown.w; ++x)
            differ += shown.At(x, y) != hidden.At(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(v.HitTest(&shown.dev, 10, 54), 1);
    EXPECT_EQ(h.HitTest(&hidden.dev, 10, 54), 0);

    // Exactly 5 pixels away picks a frame, and misses a point entity.
    Screen s;
    CRefFrame f;
    f.GetPlacement() = CTransf::Translation(CVector(20, 44, 0));
    CPntCurve p(CPosition(20, 44, 0));
    struct Case {
        int dx, dy;
        bool frame, point;
    };
    const Case cases[] = {{0, 0, true, true}, {3, 4, true, false}, {5, 0, true, false}, {4, 4, false, false}};
    for (const Case& k : cases) {
        EXPECT_EQ(f.HitTest(&s.dev, 20 + k.dx, 20 + k.dy), k.frame) << k.dx << "," << k.dy;
        EXPECT_EQ(p.HitTest(&s.dev, 20 + k.dx, 20 + k.dy), k.point) << k.dx << "," << k.dy;
    }
}

TEST(FrameStorage, LayoutsRoundTripsAndRefusals) {
    CEntVector v(1.5, -2.0, 0.25);
    const std::vector<uint8_t> vb = StoreBytes(v);
    CArchive ve(CArchive::store);
    v.CEntity::Serialize(ve);
    EXPECT_EQ(vb.size(), ve.Bytes().size() + 24);
    EXPECT_EQ(Hex(vb, ve.Bytes().size()), HexOf(1.5) + HexOf(-2.0) + HexOf(0.25));
    CEntVector vBack;
    LoadBytes(vBack, vb);
    EXPECT_EQ(vBack.GetId(), v.GetId());
    EXPECT_EQ(vBack.GetVector().Y(), -2.0);

    CEntTransf t(kMatrix);
    const std::vector<uint8_t> tb = StoreBytes(t);
    CArchive te(CArchive::store), tt(CArchive::store);
    t.CEntity::Serialize(te);
    CTransf copy = t.GetTransf();
    copy.Serialize(tt);
    EXPECT_EQ(Hex(tb, te.Bytes().size()), Hex(tt.Bytes()));
    CEntTransf tBack;
    LoadBytes(tBack, tb);
    EXPECT_EQ(tBack.GetTransf().GetTranslation().Y(), 6.0);

    CRefFrame f(kMatrix);
    const std::vector<uint8_t> fb = StoreBytes(f);
    CArchive fg(CArchive::store), fe(CArchive::store);
    f.CGeoEntity::Serialize(fg);
    f.CEntity::Serialize(fe);
    EXPECT_EQ(Hex(fb), Hex(fg.Bytes()));
    CRefFrame fBack;
    LoadBytes(fBack, fb);
    EXPECT_EQ(fBack.GetPlacement().GetTranslation().Z(), 7.0);

    // Cuts at every offset, foreign type codes and values that are no numbers are refused.
    struct Record {
        const char* name;
        CEntity* target;
        std::vector<uint8_t> bytes;
        size_t valueAt; // offset of a stored double
    };
    Record records[] = {{"vector", &vBack, vb, ve.Bytes().size() + 8},
                        {"transform", &tBack, tb, te.Bytes().size()},
                        {"frame", &fBack, fb, fe.Bytes().size()}};
    for (Record& r : records) {
        for (size_t n = 0; n < r.bytes.size(); ++n)
            EXPECT_THROW(LoadBytes(*r.target, std::vector<uint8_t>(r.bytes.begin(), r.bytes.begin() + n)),
                         CArchiveException)
                << r.name << " " << n;
        std::vector<uint8_t> foreign = r.bytes;
        const int32_t type = ENT_LINE;
        std::memcpy(foreign.data() + 4, &type, 4);
        EXPECT_THROW(LoadBytes(*r.target, foreign), CArchiveException) << r.name;
        std::vector<uint8_t> nan = r.bytes;
        std::memcpy(nan.data() + r.valueAt, &kNaN, 8);
        EXPECT_THROW(LoadBytes(*r.target, nan), CArchiveException) << r.name;
    }
}

} // namespace
