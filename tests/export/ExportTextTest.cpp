// The writers' shared text layer: numbers in the C locale while the program runs in a locale with a
// decimal comma (made in the scratch folder when the system has none), for the formatter and for
// each writer; file names after the last separator; the counter-clockwise run of arcs; entities
// whose values are not all numbers skipped by every writer.
#include "export/ExportText.h"

#include "ExportFixtures.h"
#include "export/DxfWriter.h"
#include "export/IgesWriter.h"
#include "export/StepWriter.h"
#include "platform/UiRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <limits>

using namespace varlix_test;

namespace {

class ExportText : public ExportTest {
protected:
    // Switches LC_NUMERIC to a locale whose decimal point is a comma; false when none can be had.
    bool UseCommaLocale() {
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        m_saved = old ? old : "C";
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            return true;
        // Build one in the scratch folder and let the runtime find it there.
        const std::string dir = PathOf("locales");
        std::filesystem::create_directories(dir);
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0)
            return false;
        const char* locpath = std::getenv("LOCPATH");
        m_hadLocpath = locpath != nullptr;
        if (locpath)
            m_oldLocpath = locpath;
        setenv("LOCPATH", dir.c_str(), 1);
        m_setLocpath = true;
        return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, m_saved.empty() ? "C" : m_saved.c_str());
        if (m_setLocpath) {
            if (m_hadLocpath)
                setenv("LOCPATH", m_oldLocpath.c_str(), 1);
            else
                unsetenv("LOCPATH");
        }
        ExportTest::TearDown();
    }

private:
    std::string m_saved, m_oldLocpath;
    bool m_hadLocpath = false, m_setLocpath = false;
};

TEST_F(ExportText, NumbersIgnoreTheUserLocale) {
    if (!UseCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be had";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5"); // the program's own locale is in force
    EXPECT_EQ(ExportFormat("%2.15lg|%15.15lf|%#2.15G", 0.5, 1.0, 2.5),
              "0.5|1.000000000000000|2.50000000000000");

    CUiRecorder ui;
    CLine line(CPosition(0.5, 0, 0), CPosition(1.25, 0, 0));
    CObList list;
    list.AddTail(&line);
    const std::string igs = PathOf("l.igs"), dxf = PathOf("l.dxf"), stp = PathOf("l.stp");
    ExportIges(igs.c_str(), list, IGES_UNIT_MILLIMETRE, "", "", "", "", "");
    ExportDxf(dxf.c_str(), list);
    ExportStep(stp.c_str(), list, 1, "", "", "", "");
    EXPECT_NE(ReadText(igs).find("110,0.5, 0, 0,1.25, 0, 0;"), std::string::npos) << ReadText(igs);
    EXPECT_NE(ReadText(dxf).find("0.500000000000000\r\n"), std::string::npos);
    EXPECT_NE(ReadText(stp).find("(0.500000000000000,0.00000000000000,0.00000000000000)"), std::string::npos);
    EXPECT_EQ(ReadText(stp).find("0,5"), std::string::npos);
    EXPECT_TRUE(ui.Events().empty());
}

TEST_F(ExportText, FileNamesAndCounterClockwiseRuns) {
    EXPECT_EQ(ExportFileName("/a/b/part.igs"), "part.igs");
    EXPECT_EQ(ExportFileName("C:\\parts\\part.igs"), "part.igs");
    EXPECT_EQ(ExportFileName("part"), "part");
    double from = 0, to = 0;
    CounterClockwise(1.0, 0.5, from, to);
    EXPECT_EQ(from, 1.0);
    EXPECT_EQ(to, 1.5);
    CounterClockwise(1.0, -0.5, from, to);
    EXPECT_EQ(from, 0.5);
    EXPECT_EQ(to, 1.0);
}

// A loaded document can hold coordinates that are not numbers, placements that are no rotation and
// values so large that the writers' sums overflow (the fuzz entry for the writers found "nan" and
// "inf" written into all three formats).  Every writer skips such an entity with a message naming
// it, and writes exactly the file it writes without it.
TEST_F(ExportText, EntitiesWhoseValuesAreNotNumbersInRangeAreSkipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CLine good(CPosition(0, 0, 0), CPosition(1, 2, 0));
    CLine line(CPosition(0, 0, 0), CPosition(nan, 0, 0));
    CLine moved(CPosition(0, 0, 0), CPosition(1, 0, 0));
    moved.GetPlacement().GetTranslation() = CVector(0, inf, 0);
    CArc arc(CTransf::Translation(CVector(1, 1, 0)), inf, 0.0, 1.0);
    CMatrix zero;
    for (int r = 0; r < 3; ++r)
        zero.SetElement(r, r, 0.0);
    CArc flat(CTransf(zero, CVector(0, 0, 0), 1.0, 1), 1.0, 0.0, 1.0);
    CArc far(CTransf::Translation(CVector(1e200, 0, 0)), 1.0, 0.0, 1.0);
    // A matrix kept without the rotation flag, which the DXF ellipse's axis still goes through.
    CEllipse kept(CTransf(zero, CVector(0, 0, 0), 1.0, 0), 2.0, 1.0, 0.0, 1.0, 1);
    CEllipse ellipse(CTransf::Translation(CVector(0, 0, 0)), 2.0, nan, 0.0, 1.0, 1);
    CEllipse dot(CTransf::Translation(CVector(0, 0, 0)), 0.0, 0.0, 0.0, 1.0, 1);
    CPntCurve point(CPosition(0, -inf, 0));
    CPntCloud cloud;
    cloud.AddPoint(1, 1, 1, 1, 0);
    cloud.AddPoint(nan, 0, 0, 1, 0);
    ExportDocument doc; // its spline, given a weight that is not a number
    doc.spline->GetData()->w[1] = nan;
    const std::pair<CEntity*, const char*> bad[] = {{&line, "Line"},
                                                    {&moved, "Moved"},
                                                    {&arc, "Arc"},
                                                    {&flat, "Flat"},
                                                    {&far, "Far"},
                                                    {&ellipse, "Ellipse"},
                                                    {&dot, "Dot"},
                                                    {&kept, "Kept"},
                                                    {&point, "Point"},
                                                    {&cloud, "Cloud"},
                                                    {doc.spline.get(), "Spline"}};
    CObList goodOnly, mixed;
    goodOnly.AddTail(&good);
    std::vector<CString> expected;
    for (const auto& [entity, name] : bad) {
        entity->SetName(name);
        mixed.AddTail(entity);
        expected.push_back(CString(kExportUnwritable) + name);
    }
    mixed.AddTail(&good);

    struct Writer {
        const char* name;
        std::function<void(const std::string&, const CObList&)> write;
    };
    const Writer writers[] = {
        {"IGES",
         [](const std::string& p, const CObList& l) { ExportIges(p.c_str(), l, 1, "", "", "", "", ""); }},
        {"DXF", [](const std::string& p, const CObList& l) { ExportDxf(p.c_str(), l); }},
        {"STEP",
         [](const std::string& p, const CObList& l) { ExportStep(p.c_str(), l, 1, "", "", "", "o"); }},
    };
    std::filesystem::create_directories(PathOf("alone"));
    for (const Writer& w : writers) {
        CUiRecorder ui;
        w.write(PathOf("alone/part.out"), goodOnly);
        EXPECT_TRUE(ui.MessageTexts().empty()) << w.name;
        w.write(PathOf("part.out"), mixed);
        EXPECT_EQ(ui.MessageTexts(), expected) << w.name;
        std::string text = ReadText(PathOf("part.out"));
        EXPECT_EQ(text, ReadText(PathOf("alone/part.out"))) << w.name;
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(text.find("nan"), std::string::npos) << w.name;
        EXPECT_EQ(text.find("inf"), std::string::npos) << w.name;
    }
}

} // namespace
