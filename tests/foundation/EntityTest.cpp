// Entity ids, default names, palette colours and categories, and the stored drawable part.
#include "foundation/Box.h"
#include "foundation/Entity.h"
#include "foundation/EntityNames.h"
#include "foundation/EntityTypes.h"
#include "foundation/GeoEntity.h"
#include "foundation/Palette.h"
#include "platform/Archive.h"
#include "platform/ObList.h"

#include "ArchiveBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using varlix_test::Hex;
using varlix_test::HexOf;
using varlix_test::LoadBytes;
using varlix_test::StoreBytes;

namespace {

// The counter value in a default name ("Line_7" -> 7).
int CounterOf(const CString& name) { return std::stoi(name.str().substr(name.str().rfind('_') + 1)); }

// The type is set after construction, so the entity has taken an id but no name for that type; a
// name comes only when AssignDefaultName is called.
std::unique_ptr<CEntity> Typed(int type) {
    auto e = std::make_unique<CEntity>();
    e->SetType(type);
    return e;
}

// Ids come from one counter shared by all entities, and copying draws on it too. A copy takes over
// the name but not the id, so two live objects made this way do not share one.
TEST(EntityIds, EveryConstructorTakesTheNextId) {
    CEntity a;
    CEntity b;
    a.SetName("first");
    CEntity copy(a);
    EXPECT_EQ(b.GetId(), a.GetId() + 1);
    EXPECT_EQ(copy.GetId(), a.GetId() + 2);
    EXPECT_EQ(copy.GetName(), "first");
    // The counter holds the id that will be given next, here after three constructions.
    EXPECT_EQ(NextEntityId, a.GetId() + 3);
    CGeoEntity g;
    CGeoEntity gcopy(g);
    // A derived object takes one id, not one for each class in its hierarchy, and this holds for
    // its copy constructor as well.
    EXPECT_EQ(gcopy.GetId(), g.GetId() + 1);
}

TEST(EntityNames, PrefixesAndCounters) {
    struct Case {
        int type;
        const char* prefix;
    };
    const Case cases[] = {
        {110, "Vector_"},     {120, "Xform_"},      {125, "RefFrame_"},  {150, "PntCloud_"},   {160, "DevCloud_"},
        {200, "PntCurve_"},   {201, "Line_"},       {202, "Arc_"},       {203, "Ellipse_"},    {204, "Parabola_"},
        {206, "NurbsCurve_"}, {207, "SplCurve_"},   {208, "CmpsCurve_"}, {301, "Plane_"},      {302, "CylSurf_"},
        {303, "ConeSurf_"},   {304, "Sphere_"},     {306, "RevSurf_"},   {307, "TabSurf_"},    {308, "RuledSurf_"},
        {310, "NurbsSurf_"},  {311, "SplSurf_"},    {400, "MixedGrp_"},  {401, "PntCldGrp_"},  {402, "CurveGrp_"},
        {403, "SurfaceGrp_"}, {404, "DevCldGrp_"},
    };
    for (const Case& c : cases) {
        const CString before = MakeEntityName(c.type);
        ASSERT_EQ(before.str().rfind(c.prefix, 0), 0u) << c.type;
        EXPECT_EQ(MakeEntityName(c.type), before) << "making a name does not count";
        // The counters belong to the whole program and may already have moved, so the expectations
        // are relative to the number found here: the two assignments use k and k + 1, and the next
        // name on offer is k + 2.
        const int k = CounterOf(before);
        auto e = Typed(c.type);
        e->AssignDefaultName();
        EXPECT_EQ(e->GetName(), before);
        // A second call on the same entity replaces its name and uses up another number; it does
        // not notice that the entity already has a default name.
        e->AssignDefaultName();
        EXPECT_EQ(e->GetName().str(), c.prefix + std::to_string(k + 1));
        // A copy keeps the name and does not count.
        CEntity copy(*e);
        EXPECT_EQ(copy.GetName(), e->GetName());
        EXPECT_EQ(CounterOf(MakeEntityName(c.type)), k + 2);
    }
}

TEST(EntityNames, TypesWithoutAPrefixGetTheEmptyName) {
    // Some of these lie between types that do have a prefix, such as 205 between 204 and 206, so
    // the lookup goes by exact type and not by range.
    for (int type : {205, 0, 999, -1, 300, 305}) {
        auto e = Typed(type);
        e->SetName("kept?");
        // The earlier name is not kept when there is no prefix: it is overwritten with the empty
        // one.
        e->AssignDefaultName();
        EXPECT_EQ(e->GetName(), "") << type;
        EXPECT_EQ(MakeEntityName(type), "") << type;
    }
    CEntity e;
    e.SetName(nullptr);
    EXPECT_EQ(e.GetName(), "");
}

TEST(EntityColours, NewEntitiesCycleThroughNinePaletteEntries) {
    struct Case {
        int id;
        int entry;
    };
    // The entry is the id modulo 9: id 8 gives 8, ids 9 and 18 give 0, and id 10 starts again at
    // 1. Palette entries from 9 upwards are not handed out to new entities.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 0}, {10, 1}, {18, 0}};
    const int saved = NextEntityId;
    for (const Case& c : cases) {
        // The next constructor takes its id from this counter, so setting it chooses the id, and
        // through it the colour, of g.
        NextEntityId = c.id;
        CGeoEntity g;
        ASSERT_EQ(g.GetId(), c.id);
        EXPECT_EQ(g.GetColor(), EntityPalette[c.entry]) << c.id;
        EXPECT_EQ(g.GetColorIndex(), c.entry) << c.id;
    }
    // The loop has moved the counter back to small numbers. It is put beyond its former value so
    // that later entities do not get ids that were already given out.
    NextEntityId = saved + 100;
}

TEST(EntityColours, PaletteLookups) {
    struct Case {
        COLORREF rgb;
        int index;
    };
    // The search compares the whole 32-bit value. Red with its top byte set is therefore not found
    // and gives 16, the same as a colour that is not in the palette.
    const Case cases[] = {
        {RGB(170, 170, 170), 0}, {RGB(255, 0, 0), 1}, {RGB(0, 128, 255), 3}, {RGB(255, 128, 0), 7},
        {RGB(0, 0, 255), 14},    {RGB(255, 255, 0), 15}, {RGB(1, 2, 3), 16},  {0xFF000000u | RGB(255, 0, 0), 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaletteIndexOfColor(c.rgb), c.index) << std::hex << c.rgb;
    // Each colour leads back to its own index, so the colours in this range are all different.
    // Entry 16 repeats the grey of entry 0, and looking up that grey gives 0.
    for (int i = 0; i < kPaletteColors; ++i)
        EXPECT_EQ(PaletteIndexOfColor(EntityPalette[i]), i);
    EXPECT_STREQ(EntityColorNames[0], "GRAY");
    EXPECT_STREQ(EntityColorNames[15], "YELLOW");
    EXPECT_EQ(EntityPalette[16], EntityPalette[0]);
    // Indices outside 0..16 are taken as 16, never read outside the tables.
    for (int bad : {-1, 17, 1000, -2147483647 - 1}) {
        // The last value in the list is the smallest int, written as a subtraction because
        // 2147483648 does not fit an int literal. A range check that negated the index first would
        // overflow on it.
        EXPECT_STREQ(PaletteColorName(bad), "UNKNOWN") << bad;
        EXPECT_EQ(PaletteColor(bad), RGB(170, 170, 170)) << bad;
        CGeoEntity g;
        g.SetColorIndex(bad);
        EXPECT_EQ(g.GetColor(), RGB(170, 170, 170));
    }
    CGeoEntity g;
    g.SetColorIndex(PAL_DKCYAN);
    EXPECT_EQ(g.GetColor(), RGB(0, 128, 128));
    g.SetColor(RGB(1, 2, 3));
    // Setting a free colour does not keep the former index: the index now says that the colour is
    // outside the palette.
    EXPECT_EQ(g.GetColorIndex(), PAL_UNKNOWN);
}

TEST(EntityCategories, FindInListFiltersByTheElementsOwnType) {
    // Elements, in order: (id, type).
    const std::pair<int, int> elements[] = {
        {7, 150}, {7, 160}, {7, 201}, {7, 304}, {7, 402}, {8, 205}, {7, 208}, {9, 311},
    };
    // The vector owns the entities, and the list holds plain pointers to them, so the vector has
    // to outlive the use of the list. The elements' positions in both are the same, which lets the
    // expected results be given as indices.
    std::vector<std::unique_ptr<CEntity>> owned;
    CObList list;
    for (auto [id, type] : elements) {
        owned.push_back(Typed(type));
        list.AddTail(owned.back().get());
    }
    // Equal ids only arise from loading: give the elements the table's ids through the archive.
    for (size_t i = 0; i < owned.size(); ++i) {
        // This is the stored form of a plain entity: id, type, then name. Constructors hand out a
        // fresh id each time, so loading is how several elements come to have id 7.
        CArchive ar(CArchive::store);
        ar << static_cast<LONG>(elements[i].first) << static_cast<LONG>(elements[i].second) << CString("e");
        LoadBytes(*owned[i], ar.Bytes());
        ASSERT_EQ(owned[i]->GetId(), elements[i].first);
    }
    struct Case {
        int id, category;
        int element;  // index into the list, -1 for none
    };
    // The first match in list order wins: for id 7 the curve category gives element 2 and not the
    // later curve at 6. Type 205 counts as a curve although it has no name prefix, and an unknown
    // category such as 17 matches nothing.
    const Case cases[] = {
        // Category 1 passes over the point cloud and the deviation cloud with id 7.
        {7, CAT_ANY, 0},      {7, CAT_PNTCLOUD, 0}, {7, CAT_DEVCLOUD, 1}, {7, CAT_CURVE, 2},
        {7, CAT_SURFACE, 3},  {7, CAT_GROUP, 4},    {8, CAT_CURVE, 5},    {8, CAT_PNTCLOUD, -1},
        {9, CAT_SURFACE, 7},  {9, CAT_CURVE, -1},   {6, CAT_ANY, -1},     {7, 17, -1},
    };
    for (const Case& c : cases) {
        CEntity* found = CEntity::FindInList(list, c.id, c.category);
        EXPECT_EQ(found, c.element < 0 ? nullptr : owned[static_cast<size_t>(c.element)].get())
            << "id " << c.id << " category " << c.category;
    }
    EXPECT_EQ(CEntity::FindInList(CObList(), 7, CAT_ANY), nullptr);
}

TEST(GeoEntity, BaseOperations) {
    CGeoEntity g;
    EXPECT_EQ(g.TransformBy(CTransf::Translation(CVector(1, 2, 3))), &g);
    EXPECT_EQ(g.GetCategory(), -1);
    CBox box;
    EXPECT_FALSE(g.GetWorldBox(box));
    // The base class answers the drawing and picking calls with false without needing a device,
    // which is why null can be passed here.
    EXPECT_FALSE(g.GetScreenBox(nullptr, box));
    EXPECT_FALSE(g.Draw(nullptr));
    EXPECT_FALSE(g.HitTest(nullptr, 0, 0));
    EXPECT_FALSE(g.DrawLabel(nullptr));
    EXPECT_TRUE(g.IsVisible());
    EXPECT_FALSE(g.IsSelected());
    EXPECT_FALSE(g.IsUnlisted());
    EXPECT_EQ(g.GetLayer(), 0);

    // GetPlacement returns a reference, and writing through it changes the placement alone.
    // SyncTransf then brings the second transform into line, so the scaling by 10 turns y = 2 into
    // 20 in one and z = 3 into 30 in the other.
    g.GetPlacement() = CTransf::Translation(CVector(1, 2, 3));
    g.SyncTransf();
    g.Scale(10.0);
    EXPECT_EQ(g.GetPlacement().GetTranslation().Y(), 20.0);
    EXPECT_EQ(g.GetSecondTransf().GetTranslation().Z(), 30.0);
}

// One stored transform: nine matrix elements, three of the translation and the scale, as
// little-endian doubles (1.0 ends in f03f), then a 4-byte int. Together that is 13 x 8 + 4 = 108
// bytes.
const std::string kIdentityTransf = "000000000000f03f" "0000000000000000" "0000000000000000"
                                    "0000000000000000" "000000000000f03f" "0000000000000000"
                                    "0000000000000000" "0000000000000000" "000000000000f03f"
                                    "0000000000000000" "0000000000000000" "0000000000000000"
                                    "000000000000f03f" "00000000";

TEST(GeoEntityArchive, GoldenBytes) {
    CGeoEntity g;
    g.SetName("Ge");
    g.SetColor(RGB(1, 2, 3));
    g.SetLayer(7);
    g.SetSelected(1);
    g.SetUnlisted(1);
    // The id depends on how many entities were made before, so it is inserted. The last byte packs
    // the flags: 1 for unlisted, 2 for a reserved flag that is set in a new entity, and 4 for
    // selected, which gives 07 here and 03 once the selection is cleared.
    const std::string expected = HexOf<int32_t>(g.GetId()) + "00000000" + "02" + "4765" + kIdentityTransf +
                                 kIdentityTransf + "00" + "01" + "01020300" + "07000000" + "00" + "07";
    EXPECT_EQ(Hex(StoreBytes(g)), expected);
    g.SetSelected(0);
    g.SetVisible(0);
    const std::vector<uint8_t> bytes = StoreBytes(g);
    EXPECT_EQ(Hex(bytes, bytes.size() - 12), "00" "00" "01020300" "07000000" "00" "03");
}

TEST(GeoEntityArchive, RoundTripThroughTheObjectArchive) {
    CGeoEntity g;
    g.SetName("Geo_1");
    g.SetType(125);
    g.SetColor(RGB(9, 8, 7));
    g.SetLayer(42);
    g.SetVisible(0);
    g.SetSelected(1);
    g.GetPlacement() = CTransf(0.1, 0.2, 0.3, CVector(4, 5, 6));
    CArchive out(CArchive::store);
    out.WriteObject(&g);

    CArchive in(CArchive::load, out.Bytes());
    std::unique_ptr<CObject> obj(in.ReadObject(RUNTIME_CLASS(CGeoEntity)));
    auto* h = dynamic_cast<CGeoEntity*>(obj.get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetId(), g.GetId());
    EXPECT_EQ(h->GetType(), 125);
    EXPECT_EQ(h->GetName(), "Geo_1");
    EXPECT_EQ(h->GetColor(), RGB(9, 8, 7));
    EXPECT_EQ(h->GetLayer(), 42);
    EXPECT_FALSE(h->IsVisible());
    EXPECT_TRUE(h->IsSelected());
    EXPECT_FALSE(h->IsUnlisted());
    EXPECT_EQ(h->GetPlacement().GetTranslation().Z(), 6.0);
    EXPECT_EQ(h->GetPlacement().GetMatrix().Element(1, 2), g.GetPlacement().GetMatrix().Element(1, 2));
    // Only the placement was given a rotation and SyncTransf was not called, so this shows that
    // the two transforms are stored and loaded separately.
    EXPECT_EQ(h->GetSecondTransf().HasRotation(), 0);
    EXPECT_EQ(in.BytesLeft(), 0u);
    // Stored again, the same bytes.
    EXPECT_EQ(StoreBytes(*h), StoreBytes(g));
}

TEST(GeoEntityArchive, FlagBitsLoadAsZeroOrOne) {
    CGeoEntity g;
    std::vector<uint8_t> bytes = StoreBytes(g);
    bytes.back() = 0xFD;  // every bit but the reserved flag's, and stray high bits
    // The drawable part ends the record with 12 bytes, and the visible flag is the second of them.
    // Any nonzero value there loads as 1.
    bytes[bytes.size() - 11] = 0x05;  // visible byte
    CGeoEntity h;
    LoadBytes(h, bytes);
    EXPECT_EQ(h.IsUnlisted(), 1);
    EXPECT_EQ(h.IsSelected(), 1);
    EXPECT_EQ(h.IsVisible(), 1);
    // Only known bits are written back: 1 for unlisted and 4 for selected. The reserved bit was
    // clear in 0xFD and stays clear, and the stray high bits are dropped.
    EXPECT_EQ(Hex(StoreBytes(h), bytes.size() - 1), "05");
}

TEST(GeoEntityArchive, EveryTruncationIsAnArchiveError) {
    CGeoEntity g;
    g.SetName("truncated");
    const std::vector<uint8_t> bytes = StoreBytes(g);
    // The loop stops one byte short of the full record, which is the first length that loads.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CGeoEntity h;
        EXPECT_THROW(LoadBytes(h, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n)), CArchiveException) << n;
    }
}

} // namespace
