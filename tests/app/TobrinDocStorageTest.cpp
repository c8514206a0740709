// The ".qvt" layout: the bytes of an empty document word by word and of its user views, a round trip
// of entities, settings, user views and view states, vectors, transforms, frames and composites
// that come back into their lists with their members (or, drawn without any, reopen), files that
// must be refused or repaired (truncated at every offset, too many user views, objects that are no
// entities, one entity listed twice, colours, layers, counts and patterns out of range), stored
// patterns that match the views, failed saves, and the import of point files with their units and
// File/Read Points.
#include "AppFixture.h"

#include "foundation/Palette.h"
#include "foundation/PntCloud.h"
#include "geometry/CompositeCurve.h"
#include "geometry/Conic.h"
#include "geometry/FrameEntities.h"
#include "geometry/Line.h"
#include "platform/Message.h"
#include "support/ArchiveBytes.h"
#include "ui/DataUnitDlg.h"
#include "ui/GraphicsView.h"

#include "app/CommandIds.h"
#include "platform/DocTemplate.h"
#include "platform/FileDialog.h"
#include "platform/Random.h"

#include <sys/resource.h>

#include <QListWidget>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using varlix_test::Hex;
using varlix_test::HexOf;

// Where the user-view count of a document without entities lies: after the list count (2 bytes),
// two format words, six counts, the fillet radius, 100 layer flags, four colour and layer words,
// metric, unit factor, pick confirmation and display flags.
constexpr size_t kUserViewCountOffset = 2 + 4 * 2 + 4 * 6 + 8 + 4 * 100 + 4 * 4 + 4 + 8 + 4 + 4;
// The six automatic measurement counts start at byte 10 and take 4 bytes each, so count k lies at
// 10 + 4 * k. This holds only for a document without entities, since entities would come right
// after the list count.
constexpr size_t kCountsOffset = 2 + 4 * 2;
// Without user views the window pattern follows the count, and one view state is 88 bytes.
constexpr size_t kPatternOffset = kUserViewCountOffset + 4;
// Nine rotation doubles take 72 bytes, the two offset ints 8, the scale and the symbol size 16: 96
// bytes for one view state.
constexpr size_t kViewStateSize = 9 * 8 + 4 + 4 + 8 + 8;

// Overwrites four bytes in the machine's byte order. The copy goes through memcpy because the
// offsets need not be aligned: the user-view count, for one, lies at byte 478. The caller must
// keep offset + 4 within the buffer.
void Poke(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}
// The counterpart of Poke, with the same need for four bytes at the offset.
int32_t Peek(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
// The same time on every call, so that values drawn from the clock repeat from one store to the
// next.
std::int64_t PinnedClock() {
    return 1700000000;
}

// The tests work at two levels: Store gives the bytes of a document in memory, where they can be
// compared or damaged, and Write and Open take such bytes through a real file and the
// application's own way of opening. The window pattern and the measurement counts are shared by
// all documents, so tests set them to a telling value before a load.
class TobrinDocStorageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        m_doc = GetActiveDoc();
        // Starts from the pattern of a single view, which is what the one document opened by SetUp
        // has.
        GetMainFrame()->m_nWindowPattern = 1;
    }
    // Serializes into an archive in memory, so no file, message or change of the document's path
    // is involved.
    std::vector<uint8_t> Store(CTobrinDoc& doc) {
        CArchive ar(CArchive::store);
        doc.Serialize(ar);
        return ar.Bytes();
    }
    // The path is the same each time, so a new call replaces the file of the last one. The stream
    // is a temporary that closes at the end of its statement, so the file is complete before the
    // path is returned.
    std::string Write(const std::vector<uint8_t>& bytes) {
        std::string path = ScratchPath("doc.qvt");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Gives nullptr when the file was refused, since a dynamic_cast of a null pointer stays null.
    // A loaded document belongs to the application and must not be deleted by the test.
    CTobrinDoc* Open(const std::string& path) {
        return dynamic_cast<CTobrinDoc*>(m_app->OpenDocumentFile(path.c_str()));
    }

    CTobrinDoc* m_doc = nullptr;
};

// Builds the expected bytes as hex text field by field. This pins the layout itself: a change made
// alike in storing and loading would pass a round trip but fails here.
TEST_F(TobrinDocStorageTest, AnEmptyDocumentIsStoredWordByWord) {
    std::string expected = "0000" + HexOf<int32_t>(1000) + HexOf<int32_t>(19980601);
    // The default measurement counts, among them 3 for a line and 50 for a spline, which unusable
    // stored counts fall back to in a later test.
    for (int n : {3, 4, 4, 50, 6, 4})
        expected += HexOf<int32_t>(n);
    expected += HexOf(6.35);
    // One 4-byte flag per layer, with every layer visible.
    for (int i = 0; i < 100; ++i)
        expected += HexOf<int32_t>(1);
    // Four colour and layer words, then the metric flag, set to 1 to go with the factor 25.4 that
    // follows.
    for (int n : {2, 0, 2, 0, 1})
        expected += HexOf<int32_t>(n);
    expected += HexOf(25.4) + HexOf<int32_t>(1) + HexOf<int32_t>(0x11) + HexOf<int32_t>(0);
    // Pattern 1: one view state, the view's rotation, offset, scale and symbol size.
    expected += HexOf<int32_t>(1);
    // The identity rotation, stored as nine doubles row by row.
    for (double v : {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0})
        expected += HexOf(v);
    expected += HexOf<int32_t>(0) + HexOf<int32_t>(0) + HexOf(1.0) + HexOf(1.0);
    EXPECT_EQ(Hex(Store(*m_doc)), expected);
    // Checks the offset constant against the real layout: two hex digits stand for a byte, and the
    // user-view count, the pattern and one view state make up the last 104 bytes. Of 582 bytes
    // that leaves 478.
    EXPECT_EQ(kUserViewCountOffset * 2, expected.size() - 2 * (4 + 4 + 72 + 8 + 16));
}

// Compares only the part from the user-view count up to the pattern. With the two views it is 4 +
// 76 + 73 + 4 = 157 bytes long: a length byte, the letters and 72 bytes of matrix for each view.
TEST_F(TobrinDocStorageTest, UserViewsAreStoredAsLabelAndMatrixBeforeThePattern) {
    m_doc->m_nUserViewCount = 2;
    m_doc->m_userViews[0].m_strLabel = "Top";
    m_doc->m_userViews[1].m_strLabel = ""; // an empty label is one length byte
    m_doc->m_userViews[1].m_rotation = CMatrix(0.5, 0.25, 0.125);
    const std::vector<uint8_t> bytes = Store(*m_doc);
    std::string expected = HexOf<int32_t>(2) + "03" + Hex({'T', 'o', 'p'});
    for (double v : {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0})
        expected += HexOf(v);
    expected += "00";
    const CMatrix r(0.5, 0.25, 0.125);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            expected += HexOf(r.Element(row, col));
    expected += HexOf<int32_t>(1); // the window pattern
    EXPECT_EQ(Hex(bytes, kUserViewCountOffset, expected.size() / 2), expected);
    // The total length shows that nothing else lies between the views and the single view state.
    EXPECT_EQ(bytes.size(), kUserViewCountOffset + expected.size() / 2 + kViewStateSize);
}

// Sets the stored fields to values other than their defaults, saves and opens the file as a second
// document. The first stays open beside it, so the loaded entities can be compared with the
// originals.
TEST_F(TobrinDocStorageTest, ADocumentComesBackAsItWasStored) {
    auto* line = new CLine(CPosition(0, 0, 0), CPosition(3, 4, 0));
    auto* cloud = new CPntCloud(20, 0, 0);
    cloud->AddPoint(1, 2, 3, 1, 0);
    m_doc->AddEntityWithAttributes(line, PAL_RED, 12);
    m_doc->AddEntityWithAttributes(cloud, PAL_CYAN, 99);
    // Selected in both the flag and the list, to show below that saving lifts the selection.
    line->SetSelected(TRUE);
    m_doc->m_selection.AddTail(line);
    m_doc->m_dFilletRadius = 0.25;
    m_doc->m_layerVisible[12] = 0;
    m_doc->m_nCurrentColour = PAL_BLUE;
    m_doc->m_nCurrentLayer = 4;
    m_doc->m_bMetric = 0;
    m_doc->m_dUnitFactor = 1.0;
    m_doc->m_bConfirmPick = 0;
    m_doc->m_nDisplayFlags = 0x03;
    m_doc->m_nUserViewCount = 2;
    m_doc->m_userViews[0].m_strLabel = "Front left";
    m_doc->m_userViews[1].m_strLabel = "Top";
    m_doc->m_userViews[1].m_rotation = CMatrix(0.5, 0.25, 0.125);
    CGraphicsView* view = GetActiveGraphicsView();
    view->m_rotation = CMatrix(0.1, 0.2, 0.3);
    view->m_offset.x = 120;
    view->m_offset.y = -40;
    view->m_dScale = 2.5;
    view->m_dSymbolSize = 7.0;
    AutoMeasureCounts[AM_SPLINE] = 30;
    std::string path = ScratchPath("round.qvt");
    ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));
    EXPECT_FALSE(line->IsSelected()); // selections are not stored as set

    // The count and the window pattern are shared by all documents. Changed between saving and
    // loading, they can get back to 30 and 1 only from the file.
    AutoMeasureCounts[AM_SPLINE] = 50;
    GetMainFrame()->m_nWindowPattern = 0;
    // Created after the save, so it sees only what the load posts.
    CPostWatcher watcher;
    CTobrinDoc* loaded = Open(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(AutoMeasureCounts[AM_SPLINE], 30);
    EXPECT_EQ(GetMainFrame()->m_nWindowPattern, 1);
    EXPECT_EQ(watcher.Posted(WM_DOCUMENT_LOADED).size(), 1u);
    ASSERT_EQ(loaded->m_entities.GetCount(), 2);
    // The list keeps its order through the file, so the line, added first, is at the head again.
    auto* line2 = dynamic_cast<CLine*>(loaded->m_entities.GetHead());
    ASSERT_NE(line2, nullptr);
    EXPECT_EQ(line2->GetId(), line->GetId());
    EXPECT_EQ(line2->GetColorIndex(), PAL_RED);
    EXPECT_EQ(line2->GetLayer(), 12);
    // The lists by type are filled again from the loaded entities: the line goes to the curves,
    // the cloud to the point clouds.
    EXPECT_EQ(loaded->m_curves.GetCount(), 1);
    EXPECT_EQ(loaded->m_pointClouds.GetCount(), 1);
    EXPECT_DOUBLE_EQ(loaded->m_dFilletRadius, 0.25);
    EXPECT_EQ(loaded->m_layerVisible[12], 0);
    EXPECT_EQ(loaded->m_layerVisible[13], 1);
    EXPECT_EQ(loaded->m_nCurrentColour, PAL_BLUE);
    EXPECT_EQ(loaded->m_nCurrentLayer, 4);
    EXPECT_EQ(loaded->m_bMetric, 0);
    EXPECT_DOUBLE_EQ(loaded->m_dUnitFactor, 1.0);
    EXPECT_EQ(loaded->m_bConfirmPick, 0);
    EXPECT_EQ(loaded->m_nDisplayFlags, 0x03);
    ASSERT_EQ(loaded->m_nUserViewCount, 2);
    EXPECT_EQ(loaded->m_userViews[0].m_strLabel, "Front left");
    EXPECT_EQ(loaded->m_userViews[1].m_rotation.Element(1, 2), CMatrix(0.5, 0.25, 0.125).Element(1, 2));
    // The view state arrives in the document's slot 0; the test reads it there and not from a
    // view.
    EXPECT_EQ(loaded->m_viewStates.m_rotation[0].Element(0, 1), CMatrix(0.1, 0.2, 0.3).Element(0, 1));
    EXPECT_EQ(loaded->m_viewStates.m_offset[0][0], 120);
    EXPECT_EQ(loaded->m_viewStates.m_offset[0][1], -40);
    EXPECT_DOUBLE_EQ(loaded->m_viewStates.m_dScale[0], 2.5);
    EXPECT_DOUBLE_EQ(loaded->m_viewStates.m_dSymbolSize[0], 7.0);
    // Loading fills the document but must not count as a change, or closing it at once would ask
    // for a save.
    EXPECT_FALSE(loaded->IsModified());
}

// Stores one entity of each of these types and checks both the values and the list each one
// returns to. Deleting the loaded entities at the end shows that those lists are kept up to date
// after a load too.
TEST_F(TobrinDocStorageTest, FramesVectorsTransformsAndCompositesComeBackIntoTheirLists) {
    // Three rows of four numbers, each a row of the rotation followed by its translation. The
    // point (1, 0, 0) goes to (0 + 5, 1 + 6, 0 + 7) = (5, 7, 7), which the checks below use.
    const double m[12] = {0, -1, 0, 5, 1, 0, 0, 6, 0, 0, 1, 7};
    auto* vector = new CEntVector(1, 2, 3);
    auto* transf = new CEntTransf(m);
    auto* frame = new CRefFrame(m);
    auto* a = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    auto* b = new CLine(CPosition(1, 0, 0), CPosition(1, 1, 0));
    auto* composite = new CCompositeCurve;
    // The second line starts where the first one ends, at (1, 0, 0), so the two form a chain.
    ASSERT_TRUE(composite->AppendCurve(a));
    ASSERT_TRUE(composite->AppendCurve(b));
    auto* parabola = new CParabola;
    // The members are added as entities of their own beside the composite, so seven entities are
    // stored and the composite has to find its two again.
    for (CEntity* e : std::initializer_list<CEntity*>{vector, transf, frame, a, b, composite, parabola})
        m_doc->AddEntityWithAttributes(e, PAL_RED, 3);
    std::string path = ScratchPath("frames.qvt");
    ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));

    CTobrinDoc* loaded = Open(path);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->m_entities.GetCount(), 7);
    ASSERT_EQ(loaded->m_vectors.GetCount(), 1);
    auto* vector2 = dynamic_cast<CEntVector*>(loaded->m_vectors.GetHead());
    ASSERT_NE(vector2, nullptr);
    EXPECT_EQ(vector2->GetId(), vector->GetId());
    EXPECT_EQ(vector2->GetVector().Y(), 2.0);
    ASSERT_EQ(loaded->m_transforms.GetCount(), 1);
    auto* transf2 = dynamic_cast<CEntTransf*>(loaded->m_transforms.GetHead());
    ASSERT_NE(transf2, nullptr);
    EXPECT_LT(((transf2->GetTransf() * CPosition(1, 0, 0)) - CPosition(5, 7, 7)).Length(), 1e-12);
    ASSERT_EQ(loaded->m_refFrames.GetCount(), 1);
    auto* frame2 = dynamic_cast<CRefFrame*>(loaded->m_refFrames.GetHead());
    ASSERT_NE(frame2, nullptr);
    EXPECT_EQ(frame2->GetColorIndex(), PAL_RED);
    EXPECT_LT(((frame2->GetPlacement() * CPosition(1, 0, 0)) - CPosition(5, 7, 7)).Length(), 1e-12);
    // The composite finds its members again; they stay out of the curve list.
    ASSERT_EQ(loaded->m_curves.GetCount(), 2);
    // Of the four curves only the composite and the parabola are listed, in the order in which
    // they were added.
    auto* composite2 = dynamic_cast<CCompositeCurve*>(loaded->m_curves.GetHead());
    ASSERT_NE(composite2, nullptr);
    EXPECT_NE(dynamic_cast<CParabola*>(loaded->m_curves.GetTail()), nullptr);
    ASSERT_EQ(composite2->GetCurveList().GetCount(), 2);
    auto* b2 = static_cast<CCurve*>(composite2->GetCurveList().GetTail());
    EXPECT_TRUE(loaded->Contains(b2));
    // One user, the composite. A count lost or doubled in loading would upset the deletion of
    // members below.
    EXPECT_EQ(b2->GetUseCount(), 1);
    // Each line takes up one unit of the parameter, so 2.0 is the end of the second, (1, 1, 0).
    EXPECT_LT((composite2->PointAt(2.0) - CPosition(1, 1, 0)).Length(), 1e-12);
    // Deleting the loaded composite takes its members; the plain entities go one by one.
    loaded->DeleteEntity(composite2);
    // Seven less the composite and its two members: the vector, the transform, the frame and the
    // parabola remain.
    EXPECT_EQ(loaded->m_entities.GetCount(), 4);
    for (CEntity* e : std::initializer_list<CEntity*>{vector2, transf2, frame2})
        loaded->DeleteEntity(e);
    EXPECT_EQ(loaded->m_entities.GetCount(), 1);
    EXPECT_TRUE(loaded->m_vectors.IsEmpty());
    EXPECT_TRUE(loaded->m_transforms.IsEmpty());
    EXPECT_TRUE(loaded->m_refFrames.IsEmpty());
}

// A composite without members (its members missing) samples to no display points once drawn and
// counts -1 segments; the document that stores it opens again, and stores the same bytes again.
TEST_F(TobrinDocStorageTest, ADrawnCompositeWithoutMembersReopens) {
    auto* composite = new CCompositeCurve;
    m_doc->AddEntityWithAttributes(composite, PAL_RED, 3);
    // Tessellated before the save, so the unusual count of -1 is what goes into the file.
    composite->Tessellate();
    ASSERT_EQ(composite->GetSegmentCount(), -1);
    const std::string path = ScratchPath("hollow.qvt");
    ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));
    // Forgets what was recorded up to here, so that the check below sees only messages of the
    // load.
    m_ui->Clear();
    // A document on the stack, opened directly and without a frame or a view.
    CTobrinDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(m_ui->MessageTexts().empty());
    ASSERT_EQ(loaded.m_curves.GetCount(), 1);
    auto* back = dynamic_cast<CCompositeCurve*>(loaded.m_curves.GetHead());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSegmentCount(), -1);
    back->Tessellate();
    EXPECT_EQ(back->GetSegmentCount(), -1);
}

// A plane and its trim curve refer to each other, and both are entities in the file. After the
// load the links must hold in both directions and point to the loaded objects.
TEST_F(TobrinDocStorageTest, ASurfaceFindsItsCurvesAgainAfterALoad) {
    CPlane* plane = NewPlane();
    m_doc->AddEntity(plane);
    CCurve* trim = AddTrimCurve(plane, 0.2, 0.2, 0.8, 0.2);
    m_doc->AddEntity(trim);
    std::string path = ScratchPath("plane.qvt");
    ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));

    CTobrinDoc* loaded = Open(path);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->m_surfaces.GetCount(), 1);
    auto* plane2 = dynamic_cast<CPlane*>(loaded->m_surfaces.GetHead());
    ASSERT_NE(plane2, nullptr);
    ASSERT_EQ(plane2->GetTrimCurves().GetCount(), 1);
    auto* trim2 = static_cast<CCurve*>(plane2->GetTrimCurves().GetHead());
    EXPECT_TRUE(loaded->Contains(trim2));
    // The link back from the curve to its plane; without it the curve would not know the surface
    // it lies on.
    EXPECT_EQ(trim2->GetSupportSurface(), plane2);
    EXPECT_TRUE(loaded->m_curves.IsEmpty()); // used by the plane
    EXPECT_EQ(plane2->GetBoundaryCurves().GetCount(), 4);
    // The loaded plane still goes with its trim curve.
    loaded->DeleteEntity(plane2);
    // Nothing is left once the plane is deleted, neither the trim curve nor a boundary curve.
    EXPECT_TRUE(loaded->m_entities.IsEmpty());
}

// Makes unusable files by spoiling a real document for a moment and storing it, or by editing or
// cutting good bytes. Each must give the same single message and no new document.
TEST_F(TobrinDocStorageTest, ForeignFilesAreRefusedWithoutLeavingADocument) {
    auto* line = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    m_doc->AddEntity(line);
    // Stored before anything is spoiled; the truncated files are cut from it and it must still
    // open at the end.
    const std::vector<uint8_t> good = Store(*m_doc);
    // The same line listed twice, and an object that is no entity.
    m_doc->m_entities.AddTail(line);
    const std::vector<uint8_t> twice = Store(*m_doc);
    // The list has to be put right at once: the document would otherwise go on with the same line
    // listed twice.
    m_doc->m_entities.RemoveTail();
    // An object that can be stored but is no CEntity, so it reads back without trouble and only
    // its type can give it away.
    auto* notEntity = new CObList;
    m_doc->m_entities.AddTail(notEntity);
    const std::vector<uint8_t> foreign = Store(*m_doc);
    m_doc->m_entities.RemoveTail();
    // It was put straight into the list and not through AddEntity, so the test takes it out and
    // deletes it itself.
    delete notEntity;
    // Eleven user views in a document without entities.
    CTobrinDoc empty;
    // The offset of the user-view count is right only for a document without entities, so these
    // bytes come from a separate empty one.
    std::vector<uint8_t> elevenViews = Store(empty);
    const int32_t eleven = 11;
    std::memcpy(elevenViews.data() + kUserViewCountOffset, &eleven, sizeof eleven);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"listed twice", twice},
        {"no entity", foreign},
        {"eleven user views", elevenViews},
        {"empty", {}},
    };
    // The cuts fall inside the 2-byte list count, right behind the two format words' length, in
    // the middle, and one byte before the end.
    for (size_t cut : {size_t{1}, size_t{10}, good.size() / 2, good.size() - 1})
        cases.push_back(
            {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui->Clear();
        // Opening creates a document before it reads the file, so the count shows whether a
        // refused one was removed again.
        const int before = DocumentCount();
        EXPECT_EQ(Open(Write(c.bytes)), nullptr);
        EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Unexpected file format."});
        EXPECT_EQ(DocumentCount(), before);
    }
    // The undamaged bytes open, so the refusals above come from the damage and not from the way
    // the files are written.
    EXPECT_NE(Open(Write(good)), nullptr);
}

// A bad colour or layer does not refuse the file. The entity gets the document's current value
// instead, and that value is itself brought into range first.
TEST_F(TobrinDocStorageTest, ColoursAndLayersOutOfRangeAreRepairedOnLoad) {
    struct Case {
        const char* what;
        COLORREF colour; // of the entity
        int layer;
        int currentColour, currentLayer; // stored with the document
        int expectedColour, expectedLayer;
    };
    // In the second row yellow and layer 150 turn into the current blue and layer 3. In the third
    // the current values 40 and 150 are unusable as well, so the entity ends up green on layer 0.
    const Case cases[] = {
        {"in range", PaletteColor(PAL_RED), 7, PAL_BLUE, 3, PAL_RED, 7},
        {"selection colour, layer too high", PaletteColor(PAL_YELLOW), 150, PAL_BLUE, 3, PAL_BLUE, 3},
        {"current out of range too", 0x123456, -1, 40, 150, PAL_GREEN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTobrinDoc doc;
        auto* cloud = new CPntCloud(20, 0, 0);
        doc.AddEntity(cloud);
        // Set after the entity has joined the document, so that the raw values are the last ones
        // given and are what is stored.
        cloud->SetColor(c.colour);
        cloud->SetLayer(c.layer);
        doc.m_nCurrentColour = c.currentColour;
        doc.m_nCurrentLayer = c.currentLayer;
        CTobrinDoc* loaded = Open(Write(Store(doc)));
        ASSERT_NE(loaded, nullptr);
        auto* back = static_cast<CGeoEntity*>(loaded->m_entities.GetHead());
        EXPECT_EQ(back->GetColorIndex(), c.expectedColour);
        EXPECT_EQ(back->GetLayer(), c.expectedLayer);
        // Whatever was stored, the current colour must end within 0 to 14 and the current layer
        // within 0 to 99.
        EXPECT_TRUE(loaded->m_nCurrentColour >= 0 && loaded->m_nCurrentColour <= 14);
        EXPECT_TRUE(loaded->m_nCurrentLayer >= 0 && loaded->m_nCurrentLayer < 100);
    }
}

// Cuts the file at every length from nothing to one byte short. As the counts and the pattern are
// shared by all documents, a load may hand them over only once everything has been read.
TEST_F(TobrinDocStorageTest, ALoadThatBreaksOffAnywhereChangesNothingOutsideTheNewDocument) {
    // A small document: a line, one user view, the counts of another machine.
    auto* line = new CLine(CPosition(0, 0, 0), CPosition(3, 4, 0));
    m_doc->AddEntity(line);
    m_doc->m_nUserViewCount = 1;
    m_doc->m_userViews[0].m_strLabel = "Side";
    // Values other than the defaults, so a count that slips out of a broken load shows at once.
    AutoMeasureCounts[AM_LINE] = 9;
    AutoMeasureCounts[AM_SETPLANE] = 12;
    const std::vector<uint8_t> good = Store(*m_doc);
    for (size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string path =
            Write(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
        CTobrinDoc doc; // reads the profile's counts, as every new document does
        // Has to come after the constructor, which sets the counts itself; the other way round the
        // comparison below would depend on the profile.
        std::copy(std::begin(kAutoMeasureDefaults), std::end(kAutoMeasureDefaults), AutoMeasureCounts);
        // A pattern that the file does not hold, so any change made by the load is visible.
        GetMainFrame()->m_nWindowPattern = 5;
        m_ui->Clear();
        EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Unexpected file format."});
        EXPECT_TRUE(std::equal(std::begin(AutoMeasureCounts), std::end(AutoMeasureCounts),
                               std::begin(kAutoMeasureDefaults)));
        EXPECT_EQ(GetMainFrame()->m_nWindowPattern, 5);
        // Entities read before the break are dropped too, even when only the last byte of the file
        // is missing.
        EXPECT_TRUE(doc.m_entities.IsEmpty());
    }
    // The whole file hands the counts and the pattern over.
    const std::string path = Write(good);
    CTobrinDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_EQ(AutoMeasureCounts[AM_LINE], 9);
    EXPECT_EQ(AutoMeasureCounts[AM_SETPLANE], 12);
    // The pattern of the single view replaces the one left from the loop.
    EXPECT_EQ(GetMainFrame()->m_nWindowPattern, 1);
    EXPECT_EQ(doc.m_entities.GetCount(), 1);
}

// Edits the counts and the pattern in the bytes of an empty document. Unusable counts are replaced
// one by one and do not refuse the file; the pattern decides how many view states the load tries
// to read.
TEST_F(TobrinDocStorageTest, ImpossibleCountsAndPatternsFallBackWhileTheStatesFollowTheStoredPattern) {
    CTobrinDoc empty;
    const std::vector<uint8_t> base = Store(empty);
    // 482 bytes up to the pattern, 4 for the pattern and 96 for the state: 582. Cutting off the
    // state leaves 486.
    ASSERT_EQ(base.size(), kPatternOffset + 4 + kViewStateSize);
    const std::vector<uint8_t> noStates(base.begin(), base.begin() + static_cast<long>(kPatternOffset + 4));
    struct Case {
        const char* what;
        int32_t lineCount, splineCount, pattern;
        bool withState; // the one view state of pattern 1 follows
        bool opens;
        int expectedLine, expectedSpline, expectedPattern;
    };
    // Patterns 0, 9 and -3 call for no states, so the file opens with pattern 1, even with an
    // unread state behind. Pattern 8 calls for four states, or 384 bytes, where only 96 follow, so
    // the file is refused.
    const Case cases[] = {
        {"as stored", 7, 80, 1, true, true, 7, 80, 1},
        {"zero and negative counts", 0, -5, 1, true, true, 3, 50, 1},
        {"pattern 0 stores no states", 7, 80, 0, false, true, 7, 80, 1},
        {"pattern 9 stores no states", 7, 80, 9, false, true, 7, 80, 1},
        {"a negative pattern", 7, 80, -3, false, true, 7, 80, 1},
        {"pattern 0 with a state left over", 7, 80, 0, true, true, 7, 80, 1},
        {"pattern 8 with one state", 7, 80, 8, true, false, 3, 50, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.withState ? base : noStates;
        Poke(bytes, kCountsOffset + 4 * AM_LINE, c.lineCount);
        Poke(bytes, kCountsOffset + 4 * AM_SPLINE, c.splineCount);
        Poke(bytes, kPatternOffset, c.pattern);
        // The last row, the refused one, must leave this 5 in place.
        GetMainFrame()->m_nWindowPattern = 5;
        m_ui->Clear();
        CTobrinDoc* loaded = Open(Write(bytes));
        EXPECT_EQ(loaded != nullptr, c.opens);
        EXPECT_EQ(m_ui->MessageTexts().size(), c.opens ? 0u : 1u);
        EXPECT_EQ(AutoMeasureCounts[AM_LINE], c.expectedLine);
        // The refused row expects 3 and 50 although the row before left 7 and 80: the new document
        // takes the counts from the profile, and the broken file adds nothing.
        EXPECT_EQ(AutoMeasureCounts[AM_SPLINE], c.expectedSpline);
        EXPECT_EQ(GetMainFrame()->m_nWindowPattern, c.expectedPattern);
    }
}

TEST_F(TobrinDocStorageTest, TheStoredPatternHoldsAsManyStatesAsTheDocumentHasViews) {
    // The pattern arranged last may belong to another document: a document with one view stores
    // pattern 1 and one state whatever the frame shows; one without views stores its kept state.
    CTobrinDoc empty;
    for (int framePattern : {0, 1, 2, 3, 5, 8, 42}) {
        SCOPED_TRACE(framePattern);
        GetMainFrame()->m_nWindowPattern = framePattern;
        for (CTobrinDoc* doc : {m_doc, &empty}) {
            const std::vector<uint8_t> bytes = Store(*doc);
            // One state in either case: the open document takes it from its view, the empty one
            // from what it keeps itself.
            ASSERT_EQ(bytes.size(), kPatternOffset + 4 + kViewStateSize);
            EXPECT_EQ(Peek(bytes, kPatternOffset), 1);
            EXPECT_NE(Open(Write(bytes)), nullptr);
        }
    }
}

// The pattern that the frame shows is stored when it suits the number of views; otherwise one that
// does is put in its place. The states must then come back in the order of the views.
TEST_F(TobrinDocStorageTest, MoreViewsStoreAPatternOfTheirCountAndLoadIntoItsSlots) {
    // Further frames on the same document give it two, three and four views.
    CDocTemplate* pTemplate = m_doc->GetDocTemplate();
    ASSERT_NE(pTemplate, nullptr);
    struct Case {
        int views;
        int framePattern;
        int storedPattern;
    };
    // With two views pattern 3 is kept, but 8 is stored as 2. With three views 6 is kept and 8
    // becomes 4, and with four views 1 becomes 8.
    const Case cases[] = {{2, 3, 3}, {2, 8, 2}, {3, 6, 6}, {3, 8, 4}, {4, 8, 8}, {4, 1, 8}};
    // Counts up over the whole table, because frames are added and not closed. The rows must
    // therefore stand in rising order of views.
    int views = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.views * 10 + c.framePattern);
        for (; views < c.views; ++views) {
            CFrameWnd* pFrame = pTemplate->CreateNewFrame(m_doc, nullptr);
            ASSERT_NE(pFrame, nullptr);
            pTemplate->InitialUpdateFrame(pFrame, m_doc);
        }
        std::vector<CGraphicsView*> each = m_doc->GraphicsViews();
        ASSERT_EQ(static_cast<int>(each.size()), c.views);
        for (size_t k = 0; k < each.size(); ++k) {
            // Values that differ from view to view, offsets 1, 11, 21, 31 and scales from 1.5 up,
            // so states that were swapped or stored twice are noticed.
            each[k]->m_offset.x = 10 * static_cast<int>(k) + 1;
            each[k]->m_dScale = 1.5 + static_cast<double>(k);
        }
        GetMainFrame()->m_nWindowPattern = c.framePattern;
        const std::vector<uint8_t> bytes = Store(*m_doc);
        EXPECT_EQ(Peek(bytes, kPatternOffset), c.storedPattern);
        // Four views give 482 + 4 + 4 * 96 = 870 bytes.
        ASSERT_EQ(bytes.size(), kPatternOffset + 4 + std::min(c.views, 4) * kViewStateSize);

        // Cleared so that the pattern seen after the load can come only from the archive.
        GetMainFrame()->m_nWindowPattern = 0;
        CTobrinDoc loaded;
        // The archive gets its own copy of the bytes and the document is read without a file or a
        // view, so the states stay in its slots for the checks below.
        CArchive ar(CArchive::load, std::vector<uint8_t>(bytes));
        loaded.Serialize(ar);
        EXPECT_EQ(GetMainFrame()->m_nWindowPattern, c.storedPattern);
        for (int k = 0; k < c.views; ++k) {
            EXPECT_EQ(loaded.m_viewStates.m_offset[k][0], 10 * k + 1);
            EXPECT_DOUBLE_EQ(loaded.m_viewStates.m_dScale[k], 1.5 + k);
        }
    }
}

// Stores a document, opens it and stores it again. Equal bytes show that the load neither loses a
// stored value nor changes one on the way.
TEST_F(TobrinDocStorageTest, AnOpenedDocumentStoresTheSameBytesAgain) {
    // The clock is pinned for the whole round trip and put back at the end, as it is shared with
    // the other tests.
    RandomClock previous = SetRandomClock(PinnedClock);
    auto* cloud = new CPntCloud(20, 0, 0);
    for (int i = 0; i < 5; ++i)
        cloud->AddPoint(i, 2.0 * i, -0.5 * i, 1, 0);
    m_doc->AddEntityWithAttributes(cloud, PAL_MAGENTA, 8);
    m_doc->AddEntity(new CLine(CPosition(1, 1, 1), CPosition(2, 3, 4)));
    m_doc->m_nUserViewCount = 1;
    m_doc->m_userViews[0].m_strLabel = "Iso";
    m_doc->m_userViews[0].m_rotation = CMatrix(0.3, 0.2, 0.1);
    CGraphicsView* view = GetActiveGraphicsView();
    view->m_rotation = CMatrix(0.4, 0.5, 0.6);
    view->m_offset.x = 17;
    view->m_offset.y = 23;
    view->m_dScale = 3.5;
    view->m_dSymbolSize = 2.0;
    const std::string path = ScratchPath("again.qvt");
    ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));
    // Taken after the save, so that what saving itself changes is already in the bytes to compare
    // with.
    const std::vector<uint8_t> first = Store(*m_doc);

    CTobrinDoc* loaded = Open(path);
    ASSERT_NE(loaded, nullptr);
    // What the main frame gives the view once the document has loaded.
    CGraphicsView* view2 = GetActiveGraphicsView();
    ASSERT_NE(view2, nullptr);
    // A document with a view stores the view's state and not its own slots. Without this step the
    // second store would hold the values of a fresh view.
    view2->m_rotation = loaded->m_viewStates.m_rotation[0];
    view2->m_offset.x = loaded->m_viewStates.m_offset[0][0];
    view2->m_offset.y = loaded->m_viewStates.m_offset[0][1];
    view2->m_dScale = loaded->m_viewStates.m_dScale[0];
    view2->m_dSymbolSize = loaded->m_viewStates.m_dSymbolSize[0];
    EXPECT_EQ(Hex(Store(*loaded)), Hex(first));
    SetRandomClock(previous);
}

// Both paths fail for their own reason, a parent folder that does not exist and a name taken by a
// folder. The message is the same, and the document stays marked as changed so that the work is
// not taken for saved.
TEST_F(TobrinDocStorageTest, ASaveThatCannotBeWrittenSaysSoAndKeepsWhatIsThere) {
    m_doc->AddEntity(new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0)));
    // A folder that is not there, and a folder where the file should be (left as it was).
    const std::string folder = ScratchPath("folder.qvt");
    // Creates the folder with another one inside, so that it is not empty and its loss would show.
    std::filesystem::create_directories(folder + "/inside");
    for (const std::string& path : {ScratchPath("none/at/all.qvt"), folder}) {
        SCOPED_TRACE(path);
        m_ui->Clear();
        EXPECT_FALSE(m_doc->OnSaveDocument(path.c_str()));
        EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Failed to save document."});
        EXPECT_TRUE(m_doc->IsModified());
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
}

// Saves once, changes the document and lets the second save run out of room. The first file must
// still be there byte for byte, so the old file may not be emptied before the new one is complete.
TEST_F(TobrinDocStorageTest, ADiskThatFillsDuringASaveKeepsThePreviousFile) {
    const std::string path = ScratchPath("kept.qvt");
    ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> before{std::istreambuf_iterator<char>(in), {}};
    m_doc->AddEntity(new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0)));

    // Files may grow to 64 bytes only, for a privileged user as well: the disk is full.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    m_ui->Clear();
    const BOOL saved = m_doc->OnSaveDocument(path.c_str());
    // Lifted before the first check, since the limit holds for the whole process and would also
    // stop the test run's own output files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Failed to save document."});
    EXPECT_TRUE(m_doc->IsModified());
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(again), {}), before);
}

// Point files come in through ImportPointFile: clouds scaled from the file's unit to the document's,
// on the current colour and layer.
class PointImportTest : public TobrinDocStorageTest {
protected:
    // Writes in binary mode, so line ends reach the file exactly as the text gives them. A second
    // call with the same name replaces the file.
    std::string PointFile(const std::string& text, const std::string& name = "part.dat") {
        std::string path = ScratchPath(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Flattens the clouds of a list into one row of x, y, z in list order, passing over entities
    // that are no clouds. Two imports can then be compared without regard to how their points are
    // split into clouds.
    static std::vector<double> Coordinates(const CObList& list) {
        std::vector<double> xyz;
        POSITION pos = list.GetHeadPosition();
        while (pos) {
            auto* cloud = dynamic_cast<CPntCloud*>(list.GetNext(pos));
            if (!cloud)
                continue;
            for (int i = 0; i < cloud->GetCount(); ++i) {
                double x, y, z;
                int flag;
                cloud->GetPoint(i, x, y, z, flag);
                xyz.insert(xyz.end(), {x, y, z});
            }
        }
        return xyz;
    }
};

TEST_F(PointImportTest, CloudsAreScaledFromTheFileUnitToTheDocumentUnit) {
    const std::string path = PointFile("1 2 3\n-4 0.5 10\n");
    struct Case {
        const char* what;
        int metric;
        int unit;
        double factor;
    };
    // The factor leads from the file's unit to the document's: 0.5 inch becomes 12.7 in a metric
    // document and stays 0.5 in an inch document.
    const Case cases[] = {
        {"inch into millimetre", 1, DU_INCH, 25.4},
        {"inch into inch", 0, DU_INCH, 1.0},
        {"mil into millimetre", 1, DU_MIL, 0.0254},
        {"millimetre into inch", 0, DU_MILLIMETER, 1.0 / 25.4},
        {"millimetre into millimetre", 1, DU_MILLIMETER, 1.0},
        {"metre into millimetre", 1, DU_METER, 1000.0},
        {"microinch into inch", 0, DU_MICROINCH, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTobrinDoc doc;
        doc.m_bMetric = c.metric;
        doc.m_nCurrentColour = PAL_CYAN;
        doc.m_nCurrentLayer = 6;
        // The file's unit is a global that the import reads, so it must be set before the call;
        // the import leaves it as it is.
        DataUnitIndex = c.unit;
        ASSERT_TRUE(doc.ImportPointFile(path.c_str(), 0, TRUE));
        EXPECT_EQ(DataUnitIndex, c.unit);
        ASSERT_EQ(doc.m_pointClouds.GetCount(), 1);
        const std::vector<double> expected = {1, 2, 3, -4, 0.5, 10};
        const std::vector<double> got = Coordinates(doc.m_entities);
        ASSERT_EQ(got.size(), expected.size());
        // The tolerance is relative to the expected value, because the factors range from 1e-6 to
        // 1000 and a fixed one would be too loose for the smallest results.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i] * c.factor, 1e-12 * std::abs(expected[i] * c.factor));
        auto* cloud = static_cast<CPntCloud*>(doc.m_pointClouds.GetHead());
        EXPECT_EQ(cloud->GetColorIndex(), PAL_CYAN);
        EXPECT_EQ(cloud->GetLayer(), 6);
        EXPECT_EQ(cloud->GetDisplayMode(), CPntCloud::DISPLAY_CROSS);
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(PointImportTest, CrlfAndLfFilesGiveTheSameClouds) {
    CTobrinDoc lf, crlf;
    ASSERT_TRUE(
        lf.ImportPointFile(PointFile("name: a\n1 2 3\n4 5 6\n\n7 8 9\n", "lf.dat").c_str(), 0, FALSE));
    ASSERT_TRUE(crlf.ImportPointFile(
        PointFile("name: a\r\n1 2 3\r\n4 5 6\r\n\r\n7 8 9\r\n", "crlf.dat").c_str(), 0, FALSE));
    EXPECT_EQ(lf.m_pointClouds.GetCount(), crlf.m_pointClouds.GetCount());
    EXPECT_EQ(Coordinates(lf.m_entities), Coordinates(crlf.m_entities));
    // Nine numbers are three points, so neither the name line nor the blank line was read as a
    // point. This also rules out two empty results that merely agree.
    EXPECT_EQ(Coordinates(lf.m_entities).size(), 9u);
}

// Starts with one entity and a cleared modified flag, so anything that a failed import adds or
// marks is seen.
TEST_F(PointImportTest, WhatGivesNoListLeavesTheDocumentAsItWas) {
    m_doc->AddEntity(new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0)));
    m_doc->SetModifiedFlag(FALSE);
    const std::string path = PointFile("1 2 3\n");
    struct Case {
        const char* what;
        std::string path;
        int readerType;
    };
    // The first three rows try a missing file with reader types 0, 1 and 3. The last two name a
    // file that exists, so only the unknown type can make them fail.
    const Case cases[] = {
        {"missing file", ScratchPath("missing.dat"), 0},
        {"missing deviation file", ScratchPath("missing.dev"), 1},
        {"missing entity file", ScratchPath("missing.ent"), 3},
        {"no such reader", path, 2},
        {"negative reader", path, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui->Clear();
        EXPECT_FALSE(m_doc->ImportPointFile(c.path.c_str(), c.readerType, TRUE));
        EXPECT_EQ(m_doc->m_entities.GetCount(), 1);
        EXPECT_FALSE(m_doc->IsModified());
        // The import reports failure by its return value alone and opens no message or dialog.
        EXPECT_TRUE(m_ui->Events().empty());
    }
    // A file without point lines gives an empty list: nothing added, yet a file was read.
    EXPECT_TRUE(m_doc->ImportPointFile(PointFile("header only\n").c_str(), 0, FALSE));
    EXPECT_EQ(m_doc->m_entities.GetCount(), 1);
}

// The reader type chooses the format: 1 reads a deviation file, whose cloud is named after the
// file, and 3 an entity file, whose entities carry their names in the records.
TEST_F(PointImportTest, DeviationAndEntityFilesByTheirReaderTypes) {
    ASSERT_TRUE(m_doc->ImportPointFile(PointFile("1 2 3 0 0 1 0.05\n2 2 3 0 0 1 -0.02\n", "bore.dev").c_str(),
                                       1, FALSE));
    ASSERT_TRUE(m_doc->ImportPointFile(PointFile("301,Ball,0,1,2,3,4;\n", "ball.ent").c_str(), 3, FALSE));
    ASSERT_EQ(m_doc->m_entities.GetCount(), 2);
    EXPECT_STREQ(static_cast<CEntity*>(m_doc->m_entities.GetHead())->GetName().c_str(), "bore");
    auto* ball = static_cast<CEntity*>(m_doc->m_entities.GetTail());
    EXPECT_STREQ(ball->GetName().c_str(), "Ball");
    EXPECT_EQ(ball->GetType(), ENT_SPHERE);

    // Vectors, transforms and frames of an entity file join their lists, scaled from inches: a
    // vector whole, a transform by its translation only.
    DataUnitIndex = DU_INCH;
    ASSERT_TRUE(m_doc->ImportPointFile(
        PointFile("110,V,1,2,3;\n120,T,0,-1,0,1,1,0,0,0,0,0,1,0;\n130,F,1,0,0,0,0,1,0,0,0,0,1,2;\n",
                  "frames.ent")
            .c_str(),
        3, FALSE));
    // The two entities from before and the three of this file.
    ASSERT_EQ(m_doc->m_entities.GetCount(), 5);
    ASSERT_EQ(m_doc->m_vectors.GetCount(), 1);
    auto* v = dynamic_cast<CEntVector*>(m_doc->m_vectors.GetHead());
    ASSERT_NE(v, nullptr);
    // (1, 2, 3) inches are (25.4, 50.8, 76.2) in millimetres. The expected vector is added with
    // its sign turned, so the length of the sum is the error.
    EXPECT_NEAR((v->GetVector() + (-CVector(25.4, 50.8, 76.2))).Length(), 0.0, 1e-12);
    ASSERT_EQ(m_doc->m_transforms.GetCount(), 1);
    auto* t = dynamic_cast<CEntTransf*>(m_doc->m_transforms.GetHead());
    ASSERT_NE(t, nullptr);
    // The rotation turns (1, 0, 0) into (0, 1, 0) and the translation of 1 inch adds 25.4 in x.
    // Were the rotation scaled as well, y would be 25.4 and not 1.
    EXPECT_NEAR(((t->GetTransf() * CPosition(1, 0, 0)) - CPosition(25.4, 1, 0)).Length(), 0.0, 1e-12);
    ASSERT_EQ(m_doc->m_refFrames.GetCount(), 1);
    auto* f = dynamic_cast<CRefFrame*>(m_doc->m_refFrames.GetHead());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetLayer(), m_doc->m_nCurrentLayer);
    EXPECT_NEAR(f->GetPlacement().GetTranslation().Z(), 2 * 25.4, 1e-12);
}

TEST_F(PointImportTest, ReadPointsAsksForTheFileAndKeepsItsFolder) {
    const std::string path = PointFile("1 2 3\n4 5 6\n", "scan.csv");
    // The answer must be given beforehand, because the dialog opens and closes within the command.
    m_ui->AnswerFileDialog(path.c_str());
    m_doc->OnCmdMsg(ID_READ_POINTS, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(m_doc->m_pointClouds.GetCount(), 1);
    const auto dialogs = m_ui->Events(CUiRecorder::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "READ POINTS");
    EXPECT_EQ(dialogs[0].dwData, 50011u);
    EXPECT_EQ(dialogs[0].nType & OFN_FILEMUSTEXIST, static_cast<DWORD>(OFN_FILEMUSTEXIST));
    // The folder is taken from the chosen file and kept by the application, not by the document.
    EXPECT_EQ(m_app->m_strDataDirectory, FolderOfPath(CString(path.c_str())));
    // Cancel: nothing read, the folder stays.
    m_ui->AnswerFileDialogCancel();
    m_doc->OnCmdMsg(ID_READ_POINTS, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(m_doc->m_pointClouds.GetCount(), 1);
    EXPECT_EQ(m_app->m_strDataDirectory, FolderOfPath(CString(path.c_str())));
}

TEST_F(PointImportTest, ReadPointsAsksTheFileUnitAndClosingKeepsTheLastOne) {
    const std::string path = PointFile("1 2 3\n");
    m_doc->m_bMetric = 1;
    struct Case {
        const char* what;
        // Each row starts with the unit that the row before left, so the order matters: the closed
        // dialog of the second row has to keep the inch chosen in the first.
        int row;  // the unit chosen in the list; -1: the dialog is closed
        int unit; // the unit afterwards
        double x; // the cloud's first x in millimetres
    };
    const Case cases[] = {
        {"inch chosen", DU_INCH, DU_INCH, 25.4},
        {"closed: inch stays", -1, DU_INCH, 25.4},
        {"centimetre chosen", DU_CENTIMETER, DU_CENTIMETER, 10.0},
        {"millimetre chosen", DU_MILLIMETER, DU_MILLIMETER, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui->Clear();
        m_ui->AnswerFileDialog(path.c_str());
        // Runs while the unit dialog is open, inside the command below, so the row it refers to is
        // still the current one.
        m_ui->AnswerDialog([&](CDialog& d) {
            auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CDataUnitDlg::IDC_UNIT_LIST));
            if (c.row < 0) {
                // Moves the highlight to another unit before closing. If closing took over the
                // highlighted row, the unit would become DU_MILE and the check would fail.
                list->setCurrentRow(DU_MILE);
                static_cast<QDialog&>(d).reject(); // the close box
                return;
            }
            list->setCurrentRow(c.row);
            d.ClickButton(IDOK);
        });
        m_doc->OnCmdMsg(ID_READ_POINTS, CN_COMMAND, nullptr, nullptr);
        const auto dialogs = m_ui->Events(CUiRecorder::Dialog);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].text, "Specify Data Unit");
        EXPECT_EQ(DataUnitIndex, c.unit);
        // New clouds are added at the end, so the tail is the one that this row has read.
        auto* cloud = static_cast<CPntCloud*>(m_doc->m_pointClouds.GetTail());
        EXPECT_NEAR(cloud->GetPosition(0).X(), c.x, 1e-12);
    }
    // Four rows give four clouds: closing the unit dialog keeps the last unit but does not call
    // off the import.
    EXPECT_EQ(m_doc->m_pointClouds.GetCount(), 4);
}

} // namespace
