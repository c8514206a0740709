// The three writers checked by readers that are not ours (IndependentReaders.h) on a document of
// every kind the writers know, with tilted and flipped placements, negative sweeps and splines of
// degrees 1 to 3, rational and not, in millimetres and in inches (which the readers of IGES and STEP
// turn into millimetres).
#include "IndependentReaders.h"
#include "export/DxfWriter.h"
#include "export/IgesWriter.h"
#include "export/StepWriter.h"
#include "platform/UiRecorder.h"
#include "support/NurbsCurves.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

using namespace varlix_test;

namespace {

constexpr double kMmPerInch = 25.4;

// The exported document: every kind the writers know, placed every way that matters.
struct ReaderDocument {
    std::vector<std::unique_ptr<CGeoEntity>> owned;
    CObList list;

    template <class T> T* Add(std::unique_ptr<T> e, int layer, int colour) {
        T* raw = e.get();
        raw->SetLayer(layer);
        raw->SetColorIndex(colour);
        list.AddTail(raw);
        owned.push_back(std::move(e));
        return raw;
    }

    static CTransf Placement(double a, double b, double c, const CVector& t) {
        return CTransf(CMatrix(a, b, c), t, 1.0, 1);
    }

    // A spline of degree p through the local control points, with these knots and, when rational,
    // weights; placed.
    void AddSpline(int p, std::vector<std::array<double, 3>> points, std::vector<double> knots,
                   std::vector<double> weights, const CTransf& placement, int prop4, int layer, int colour) {
        ASSERT_EQ(knots.size(), points.size() + p + 1);
        auto c = MakeNurbs(p, knots, points, weights);
        ASSERT_NE(c, nullptr);
        c->GetData()->prop4 = prop4;
        c->GetPlacement() = placement;
        Add(std::move(c), layer, colour);
    }

    ReaderDocument() {
        Add(std::make_unique<CPntCurve>(CPosition(1.5, -2.25, 3.125)), 0, PAL_WHITE);
        Add(std::make_unique<CLine>(CPosition(0.5, 1, 2), CPosition(10.25, -3, 4)), 7, PAL_RED);
        // Arcs: across the zero angle, tilted with a negative sweep, flipped (normal -z), in x = const.
        Add(std::make_unique<CArc>(CTransf::Translation(CVector(5, 5, 0)), 2.0, 350 * kPi / 180, kPi / 6), 1,
            PAL_YELLOW);
        Add(std::make_unique<CArc>(Placement(0.3, -0.7, 1.1, CVector(-2, 3, 1.5)), 4.5, 1.0, -2.0), 2,
            PAL_GREEN);
        Add(std::make_unique<CArc>(Placement(0.0, 0.0, kPi, CVector(1, -1, 2)), 3.0, 0.25, 1.5), 3, PAL_BLUE);
        Add(std::make_unique<CArc>(Placement(0.0, kPi / 2, 0.0, CVector(0, 2, 4)), 1.25, -0.5, -1.0), 4,
            PAL_MAGENTA);
        // Circles: tilted, and a whole turn run backwards.
        Add(std::make_unique<CArc>(Placement(0.2, 0.4, 0.6, CVector(3, 3, 3)), 2.5, 0.0, CArc::kFullSweep), 5,
            PAL_CYAN);
        Add(std::make_unique<CArc>(Placement(0.0, 0.0, kPi, CVector(0, 0, -1)), 1.75, 0.5, -CArc::kFullSweep),
            6, PAL_ORANGE);
        // Ellipses: whole and tilted, an arc flipped with a negative sweep, an arc across zero.
        Add(std::make_unique<CEllipse>(Placement(kPi / 6, 0.5, -0.25, CVector(-1, 1, 0.5)), 4.0, 2.0, 0.0,
                                       CEllipse::kFullSweep, 1),
            8, PAL_PURPLE);
        Add(std::make_unique<CEllipse>(Placement(0.4, 0.0, kPi, CVector(2, -3, 1)), 5.0, 1.5, 2.0, -1.5, 1),
            9, PAL_DKGREEN);
        Add(std::make_unique<CEllipse>(Placement(-0.3, 0.9, 0.1, CVector(0, 0, 0)), 3.0, 2.5, 5.5, 1.5, 1),
            10, PAL_DKYELLOW);
        // Splines: degree 1 with a kink, degree 2 rational (an exact quarter circle), degree 3 plain
        // with an inner knot, degree 3 rational and tilted, degree 2 plain and flipped.
        AddSpline(1, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}}, {0, 0, 1, 2, 3, 3}, {}, CTransf(), 0, 11,
                  PAL_VIOLET);
        const double h = std::sqrt(0.5);
        AddSpline(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1}, {1, h, 1},
                  Placement(0.0, 0.0, 0.0, CVector(1, 2, 3)), 1, 12, PAL_DKCYAN);
        AddSpline(3, {{0, 0, 0}, {1, 3, 0}, {2, -1, 0.5}, {4, 2, 0}, {5, 0, -1}},
                  {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, {}, CTransf(), 0, 13, PAL_BROWN);
        AddSpline(3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, {0, 0, 0, 0, 2, 2, 2, 2}, {1, 0.5, 2, 1},
                  Placement(0.7, -0.2, 0.4, CVector(-3, 1, 2)), 1, 14, PAL_DKBLUE);
        AddSpline(2, {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {5, 2, 0}}, {0, 0, 0, 0.5, 1, 1, 1}, {},
                  Placement(0.0, kPi, 0.0, CVector(0, 0, 5)), 1, 15, PAL_GRAY);
        auto cloud = std::make_unique<CPntCloud>();
        cloud->AddPoint(1, 1, 1, 1, 0);
        cloud->AddPoint(2, -2, 2.5, 1, 0);
        cloud->AddPoint(-3, 0.5, 0, 1, 0);
        Add(std::move(cloud), 16, PAL_GREEN);
    }
};

class IndependentReader : public ExportTest, public ::testing::WithParamInterface<bool> {
protected:
    bool Inch() const { return GetParam(); }
    // Open CASCADE reads lengths in millimetres.
    double Scale() const { return Inch() ? kMmPerInch : 1.0; }
    ReaderDocument m_doc;
    CUiRecorder m_ui;
};

TEST_P(IndependentReader, OpenCascadeReadsTheIgesFile) {
    const std::string path = PathOf("part.igs");
    ExportIges(path.c_str(), m_doc.list, Inch() ? IGES_UNIT_INCH : IGES_UNIT_MILLIMETRE, "", "", "",
               "Varlix IGES File", "by KORVEN, ALDMOOR MEASUREMENT DIVISION");
    EXPECT_TRUE(m_ui.Events().empty());
    ExpectOcctReadsBack("iges", path, m_doc.list, Scale());
}

TEST_P(IndependentReader, OpenCascadeReadsTheStepFile) {
    const std::string path = PathOf("part.stp");
    ExportStep(path.c_str(), m_doc.list, Inch() ? 0 : 1, "", "", "", "KORVEN, ALDMOOR MEASUREMENT DIVISION");
    EXPECT_TRUE(m_ui.Events().empty());
    ExpectOcctReadsBack("step", path, m_doc.list, Scale());
}

TEST_P(IndependentReader, EzdxfReadsAndAuditsTheDxfFile) {
    const std::string path = PathOf("part.dxf");
    ExportDxf(path.c_str(), m_doc.list);
    EXPECT_TRUE(m_ui.Events().empty());
    ExpectEzdxfReadsBack(path, m_doc.list);
}

INSTANTIATE_TEST_SUITE_P(Units, IndependentReader, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Inch" : "Millimetre";
                         });

} // namespace
