#pragma once
// Shared pieces of the writer tests: a scratch folder for the files written, a fixed export clock in
// a fixed time zone, a small document with one entity of every kind the writers know and of some
// kinds they skip, and the file read back as its CR LF lines.

#include "export/ExportText.h"
#include "foundation/Palette.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/CompositeCurve.h"
#include "geometry/Conic.h"
#include "geometry/Ellipse.h"
#include "geometry/FrameEntities.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/Plane.h"
#include "geometry/PntCurve.h"
#include "platform/ObList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace varlix_test {

constexpr double kPi = 3.141592653589793;

// 2026-12-19 01:02:03 UTC.
constexpr std::time_t kExportTime = 1797642123;

inline std::time_t FixedExportClock() {
    return kExportTime;
}

// A scratch folder, the fixed clock and a time zone for the whole test; all undone after it.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "varlix-export-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_oldClock = SetExportClock(FixedExportClock);
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz)
            m_oldTz = tz;
        SetZone("UTC0");
    }
    void TearDown() override {
        SetExportClock(m_oldClock);
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    static void SetZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    std::string PathOf(const char* name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;

private:
    ExportClock m_oldClock = nullptr;
    bool m_hadTz = false;
    std::string m_oldTz;
};

// The file's text; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a text whose every line ends in CR LF; a line end of another kind fails the test.
inline std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF: " << text.substr(from);
            break;
        }
        const std::string line = text.substr(from, end - from);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a stray line end in: " << line;
        lines.push_back(line);
        from = end + 2;
    }
    return lines;
}

// One entity of every kind the writers know, and some they skip; the list refers to them in this
// order: point, line, arc, circle, ellipse, NURBS curve, point cloud, then parabola, hyperbola,
// composite curve, frame, vector, plane.
struct ExportDocument {
    CPntCurve point{CPosition(1, 2, 3)};
    CLine line{CPosition(0, 0, 0), CPosition(10, 0, 0)};
    CArc arc{CTransf::Translation(CVector(5, 5, 0)), 2.0, 0.0, kPi / 2};
    CArc circle{CTransf(CMatrix(0.0, -kPi / 2, 0.0), CVector(0, 0, 4), 1.0, 1), 3.0, 0.0, CArc::kFullSweep};
    CEllipse ellipse{CTransf(CMatrix(kPi / 6, 0.0, 0.0), CVector(-1, 1, 0), 1.0, 1),
                     4.0,
                     2.0,
                     0.0,
                     CEllipse::kFullSweep,
                     1};
    std::unique_ptr<CNurbsCurve> spline;
    CPntCloud cloud;
    CParabola parabola;
    CHyperbola hyperbola;
    CCompositeCurve composite;
    CRefFrame frame;
    CEntVector vector{1, 2, 3};
    CPlane plane;
    CObList all;

    ExportDocument() {
        NurbsCurveData* r = nurbs_curve_new(2, 3);
        const double knots[] = {0, 0, 0, 1, 1, 1};
        for (int i = 0; i < 6; ++i)
            r->knots[i] = knots[i];
        const double px[] = {0, 1, 2}, py[] = {0, 2, 0};
        for (int i = 0; i < 3; ++i) {
            r->x[i] = px[i];
            r->y[i] = py[i];
            r->z[i] = 0;
            r->w[i] = 1;
        }
        r->t0 = 0;
        r->t1 = 1;
        r->prop4 = 1;
        spline = std::make_unique<CNurbsCurve>(r, 0);
        const std::pair<CEntity*, const char*> names[] = {{&point, "P1"},    {&line, "L1"},
                                                            {&arc, "A1"},      {&circle, "C1"},
                                                            {&ellipse, "E1"},  {spline.get(), "S1"},
                                                            {&cloud, "Cloud1"}};
        for (const auto& [entity, name] : names)
            entity->SetName(name);
        cloud.AddPoint(1, 1, 1, 1, 0);
        cloud.AddPoint(2, 2, 2, 1, 0);
        // Every colour is set: the default one follows the entity's id.
        for (CGeoEntity* g : std::initializer_list<CGeoEntity*>{&point, &ellipse, spline.get()})
            g->SetColorIndex(PAL_WHITE);
        line.SetLayer(7);
        line.SetColorIndex(PAL_RED);
        arc.SetColorIndex(PAL_YELLOW);
        circle.SetColor(0x123456); // outside the palette
        cloud.SetLayer(3);
        cloud.SetColorIndex(PAL_GREEN);
        composite.AppendCurve(&line);
        for (CObject* o :
             std::initializer_list<CObject*>{&point, &line, &arc, &circle, &ellipse, spline.get(), &cloud,
                                             &parabola, &hyperbola, &composite, &frame, &vector, &plane})
            all.AddTail(o);
    }
};

// text with every occurrence of `from` replaced by `to`.
inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The parts of text between the delimiters.
inline std::vector<std::string> Split(const std::string& text, char delimiter) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, delimiter))
        parts.push_back(part);
    return parts;
}

} // namespace varlix_test
