// The ".qvt" layout: the bytes of an empty document word by word, a round trip of entities, settings,
// user views and view states, and files that must be refused or repaired: truncated, too many user
// views, objects that are no entities, one entity listed twice, colours and layers out of range.
#include "AppFixture.h"

#include "foundation/Palette.h"
#include "foundation/PntCloud.h"
#include "geometry/Line.h"
#include "platform/Message.h"
#include "support/ArchiveBytes.h"
#include "ui/GraphicsView.h"

#include <cstring>
#include <fstream>

namespace {

using varlix_test::Hex;
using varlix_test::HexOf;

// Where the user-view count of a document without entities lies: after the list count (2 bytes),
// two format words, six counts, the fillet radius, 100 layer flags, four colour and layer words,
// metric, unit factor, pick confirmation and display flags.
constexpr size_t kUserViewCountOffset = 2 + 4 * 2 + 4 * 6 + 8 + 4 * 100 + 4 * 4 + 4 + 8 + 4 + 4;

class TobrinDocStorageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        m_doc = GetActiveDoc();
        GetMainFrame()->m_nWindowPattern = 1;
    }
    std::vector<uint8_t> Store(CTobrinDoc& doc) {
        CArchive ar(CArchive::store);
        doc.Serialize(ar);
        return ar.Bytes();
    }
    std::string Write(const std::vector<uint8_t>& bytes) {
        std::string path = ScratchPath("doc.qvt");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    CTobrinDoc* Open(const std::string& path) {
        return dynamic_cast<CTobrinDoc*>(m_app->OpenDocumentFile(path.c_str()));
    }

    CTobrinDoc* m_doc = nullptr;
};

TEST_F(TobrinDocStorageTest, AnEmptyDocumentIsStoredWordByWord) {
    std::string expected = "0000" + HexOf<int32_t>(1000) + HexOf<int32_t>(19980601);
    for (int n : {3, 4, 4, 50, 6, 4})
        expected += HexOf<int32_t>(n);
    expected += HexOf(6.35);
    for (int i = 0; i < 100; ++i)
        expected += HexOf<int32_t>(1);
    for (int n : {2, 0, 2, 0, 1})
        expected += HexOf<int32_t>(n);
    expected += HexOf(25.4) + HexOf<int32_t>(1) + HexOf<int32_t>(0x11) + HexOf<int32_t>(0);
    // Pattern 1: one view state, the view's rotation, offset, scale and symbol size.
    expected += HexOf<int32_t>(1);
    for (double v : {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0})
        expected += HexOf(v);
    expected += HexOf<int32_t>(0) + HexOf<int32_t>(0) + HexOf(1.0) + HexOf(1.0);
    EXPECT_EQ(Hex(Store(*m_doc)), expected);
    EXPECT_EQ(kUserViewCountOffset * 2, expected.size() - 2 * (4 + 4 + 72 + 8 + 16));
}

TEST_F(TobrinDocStorageTest, ADocumentComesBackAsItWasStored) {
    auto* line = new CLine(CPosition(0, 0, 0), CPosition(3, 4, 0));
    auto* cloud = new CPntCloud(20, 0, 0);
    cloud->AddPoint(1, 2, 3, 1, 0);
    m_doc->AddEntityWithAttributes(line, PAL_RED, 12);
    m_doc->AddEntityWithAttributes(cloud, PAL_CYAN, 99);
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
    view->m_offset[0] = 120;
    view->m_offset[1] = -40;
    view->m_dScale = 2.5;
    view->m_dSymbolSize = 7.0;
    AutoMeasureCounts[AM_SPLINE] = 30;
    std::string path = ScratchPath("round.qvt");
    ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));
    EXPECT_FALSE(line->IsSelected()); // selections are not stored as set

    AutoMeasureCounts[AM_SPLINE] = 50;
    GetMainFrame()->m_nWindowPattern = 0;
    CPostWatcher watcher;
    CTobrinDoc* loaded = Open(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(AutoMeasureCounts[AM_SPLINE], 30);
    EXPECT_EQ(GetMainFrame()->m_nWindowPattern, 1);
    EXPECT_EQ(watcher.Posted(WM_DOCUMENT_LOADED).size(), 1u);
    ASSERT_EQ(loaded->m_entities.GetCount(), 2);
    auto* line2 = dynamic_cast<CLine*>(loaded->m_entities.GetHead());
    ASSERT_NE(line2, nullptr);
    EXPECT_EQ(line2->GetId(), line->GetId());
    EXPECT_EQ(line2->GetColorIndex(), PAL_RED);
    EXPECT_EQ(line2->GetLayer(), 12);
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
    EXPECT_EQ(loaded->m_viewStates.m_rotation[0].Element(0, 1), CMatrix(0.1, 0.2, 0.3).Element(0, 1));
    EXPECT_EQ(loaded->m_viewStates.m_offset[0][0], 120);
    EXPECT_EQ(loaded->m_viewStates.m_offset[0][1], -40);
    EXPECT_DOUBLE_EQ(loaded->m_viewStates.m_dScale[0], 2.5);
    EXPECT_DOUBLE_EQ(loaded->m_viewStates.m_dSymbolSize[0], 7.0);
    EXPECT_FALSE(loaded->IsModified());
}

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
    EXPECT_EQ(trim2->GetSupportSurface(), plane2);
    EXPECT_TRUE(loaded->m_curves.IsEmpty()); // used by the plane
    EXPECT_EQ(plane2->GetBoundaryCurves().GetCount(), 4);
    // The loaded plane still goes with its trim curve.
    loaded->DeleteEntity(plane2);
    EXPECT_TRUE(loaded->m_entities.IsEmpty());
}

TEST_F(TobrinDocStorageTest, ForeignFilesAreRefusedWithoutLeavingADocument) {
    auto* line = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    m_doc->AddEntity(line);
    const std::vector<uint8_t> good = Store(*m_doc);
    // The same line listed twice, and an object that is no entity.
    m_doc->m_entities.AddTail(line);
    const std::vector<uint8_t> twice = Store(*m_doc);
    m_doc->m_entities.RemoveTail();
    auto* notEntity = new CObList;
    m_doc->m_entities.AddTail(notEntity);
    const std::vector<uint8_t> foreign = Store(*m_doc);
    m_doc->m_entities.RemoveTail();
    delete notEntity;
    // Eleven user views in a document without entities.
    CTobrinDoc empty;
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
    for (size_t cut : {size_t{1}, size_t{10}, good.size() / 2, good.size() - 1})
        cases.push_back(
            {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui->Clear();
        const int before = DocumentCount();
        EXPECT_EQ(Open(Write(c.bytes)), nullptr);
        EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Unexpected file format."});
        EXPECT_EQ(DocumentCount(), before);
    }
    EXPECT_NE(Open(Write(good)), nullptr);
}

TEST_F(TobrinDocStorageTest, ColoursAndLayersOutOfRangeAreRepairedOnLoad) {
    struct Case {
        const char* what;
        COLORREF colour; // of the entity
        int layer;
        int currentColour, currentLayer; // stored with the document
        int expectedColour, expectedLayer;
    };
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
        cloud->SetColor(c.colour);
        cloud->SetLayer(c.layer);
        doc.m_nCurrentColour = c.currentColour;
        doc.m_nCurrentLayer = c.currentLayer;
        CTobrinDoc* loaded = Open(Write(Store(doc)));
        ASSERT_NE(loaded, nullptr);
        auto* back = static_cast<CGeoEntity*>(loaded->m_entities.GetHead());
        EXPECT_EQ(back->GetColorIndex(), c.expectedColour);
        EXPECT_EQ(back->GetLayer(), c.expectedLayer);
        EXPECT_TRUE(loaded->m_nCurrentColour >= 0 && loaded->m_nCurrentColour <= 14);
        EXPECT_TRUE(loaded->m_nCurrentLayer >= 0 && loaded->m_nCurrentLayer < 100);
    }
}

} // namespace
