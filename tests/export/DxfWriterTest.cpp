// The DXF writer: the exact file of an empty list, the group layout of a document with every kind
// read back record by record, the arbitrary-axis frames, arc angles across 0 degrees and of
// negative sweeps, ellipse parameters from the major axis, rational and placed splines, colours,
// skipped kinds with their message, and an output that cannot be created.
#include "export/DxfWriter.h"

#include "ExportFixtures.h"
#include "IndependentReaders.h"
#include "platform/UiRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

using namespace varlix_test;

namespace {

// One record: its groups in order (code, value text).
struct Record {
    // Holds the value of the record's code 0 group, such as LINE. That group is not repeated in
    // `groups`, so the code lists compared in the tests never contain a 0.
    std::string name;
    std::vector<std::pair<int, std::string>> groups;
    // The value of the n-th group with this code (0-based); the test fails when there is none.
    std::string Text(int code, int n = 0) const {
        // `n--` runs only when the code matches, so n counts matching groups and ignores the
        // others. For the codes 100, 100, 8 and the call Text(100, 1), the first 100 lowers n from
        // 1 to 0 and the second is returned.
        for (const auto& g : groups)
            if (g.first == code && n-- == 0)
                return g.second;
        // ADD_FAILURE marks the test as failed without leaving it, so the function must still
        // return something and the caller runs on.
        ADD_FAILURE() << name << " has no group " << code;
        return "";
    }
    double Real(int code, int n = 0) const { return std::strtod(Text(code, n).c_str(), nullptr); }
    int Count(int code) const {
        int k = 0;
        for (const auto& g : groups)
            k += g.first == code;
        return k;
    }
    std::vector<int> Codes() const {
        std::vector<int> c;
        for (const auto& g : groups)
            c.push_back(g.first);
        return c;
    }
};

// The HEADER section with the handle seed, and the start of the ENTITIES section.
std::vector<std::string> HeaderLines(const std::string& seed) {
    // Code and value lines alternate, and each code is right-aligned in three columns. The 18
    // strings make nine groups, with the seed at index 11; the two constants below must change
    // together with this list.
    return {"  0",       "SECTION", "  2", "HEADER", "  9",    "$ACADVER", "  1",     "AC1015", "  9",
            "$HANDSEED", "  5",     seed,  "  0",    "ENDSEC", "  0",      "SECTION", "  2",    "ENTITIES"};
}
constexpr size_t kHeaderLines = 18, kSeedLine = 11;

// The records of the ENTITIES section after the header; codes are checked for their 3-column form.
std::vector<Record> ReadDxf(const std::string& text) {
    // CrLfLines already fails the test on a stray line end, so from here on even indexes are codes
    // and odd indexes are values.
    const std::vector<std::string> lines = CrLfLines(text);
    std::vector<Record> records;
    EXPECT_EQ(lines.size() % 2, 0u);
    EXPECT_GE(lines.size(), kHeaderLines + 4);
    // The EXPECT above does not stop the function, so this return keeps the iterator arithmetic
    // below inside the vector. The 4 stands for the closing ENDSEC and EOF groups.
    if (lines.size() < kHeaderLines + 4)
        return records;
    // The seed found in the file is fed back into the expected header, so any seed passes here;
    // its value is checked in HandleSeedLiesAboveEveryHandle.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + kHeaderLines),
              HeaderLines(lines[kSeedLine]));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"  0", "ENDSEC", "  0", "EOF"}));
    // The bound leaves out the four closing lines. With 22 lines no group is read, since 18 + 4 is
    // not below 22; with 24 lines exactly one is.
    for (size_t i = kHeaderLines; i + 4 < lines.size(); i += 2) {
        EXPECT_EQ(lines[i].size(), 3u) << lines[i];
        const int code = std::atoi(lines[i].c_str());
        // A code 0 group opens a new record and every other group joins the latest one. Groups
        // ahead of the first record are dropped.
        if (code == 0)
            records.push_back(Record{lines[i + 1], {}});
        else if (!records.empty())
            records.back().groups.emplace_back(code, lines[i + 1]);
    }
    return records;
}

// The y and z values sit at code + 10 and code + 20, so 11 reads 11, 21 and 31. A tolerance of 0
// demands exact equality, and n picks the n-th point where a record repeats the codes, as a spline
// does with its control points.
void ExpectXYZ(const Record& r, int code, const CVector& v, double tol, int n = 0) {
    EXPECT_NEAR(r.Real(code, n), v.X(), tol) << r.name << " " << code;
    EXPECT_NEAR(r.Real(code + 10, n), v.Y(), tol) << r.name << " " << code;
    EXPECT_NEAR(r.Real(code + 20, n), v.Z(), tol) << r.name << " " << code;
}

CVector V(const CPosition& p) {
    return p - CPosition();
}

class DxfWriter : public ExportTest {};

TEST_F(DxfWriter, EmptyListIsTheHeaderAndAnEmptyEntitiesSection) {
    CUiRecorder ui;
    const std::string path = PathOf("empty.dxf");
    ExportDxf(path.c_str(), CObList());
    // With no entity there is no handle to stay above, and the seed is 1.
    std::vector<std::string> expect = HeaderLines("1");
    for (const char* line : {"  0", "ENDSEC", "  0", "EOF"})
        expect.push_back(line);
    EXPECT_EQ(CrLfLines(ReadText(path)), expect);
    EXPECT_TRUE(ui.Events().empty());
    ExpectEzdxfReadsBack(path, CObList());
}

// The handles of group 5 are entity ids in decimal digits, which readers take as hexadecimal; the
// seed lies above all of them.
TEST_F(DxfWriter, HandleSeedLiesAboveEveryHandle) {
    CUiRecorder ui;
    ExportDocument doc;
    const std::string path = PathOf("seed.dxf");
    ExportDxf(path.c_str(), doc.all);
    const std::vector<std::string> lines = CrLfLines(ReadText(path));
    ASSERT_GT(lines.size(), kHeaderLines);
    // Handles and seed are both read in base 16, as a DXF reader does. An id of 12 is written as
    // the digits 12, reads as 18, and needs a seed of at least 13 hexadecimal, which is 19.
    const unsigned long long seed = std::strtoull(lines[kSeedLine].c_str(), nullptr, 16);
    int handles = 0;
    // Stepping by two from an even index visits code lines only, so a value that happens to look
    // like "  5" is not taken for a handle.
    for (size_t i = kHeaderLines; i + 1 < lines.size(); i += 2)
        if (lines[i] == "  5") {
            ++handles;
            EXPECT_LT(std::strtoull(lines[i + 1].c_str(), nullptr, 16), seed) << lines[i + 1];
        }
    EXPECT_EQ(handles, 2); // the ellipse's and the spline's
    // The seed is exactly one above the spline's handle, which relies on the spline having a
    // larger id than the ellipse.
    EXPECT_EQ(
        lines[kSeedLine],
        ExportFormat("%llX", std::strtoull(std::to_string(doc.spline->GetId()).c_str(), nullptr, 16) + 1));
}

TEST_F(DxfWriter, EveryKindReadsBackAsItsGeometry) {
    CUiRecorder ui;
    ExportDocument doc;
    const std::string path = PathOf("part.dxf");
    ExportDxf(path.c_str(), doc.all);
    // One message for each of the last six entities of the list: parabola, hyperbola, composite
    // curve, frame, vector and plane.
    EXPECT_EQ(ui.MessageTexts(), std::vector<CString>(6, CString(kDxfUnsupportedEntity)));
    ExpectEzdxfReadsBack(path, doc.all);
    const std::string text = ReadText(path);
    const std::vector<Record> r = ReadDxf(text);
    std::vector<std::string> names;
    for (const Record& rec : r)
        names.push_back(rec.name);
    // Records follow the list order. The last two POINT records are the two points of the cloud,
    // which has no record of its own.
    EXPECT_EQ(names, (std::vector<std::string>{"POINT", "LINE", "ARC", "CIRCLE", "ELLIPSE", "SPLINE", "POINT",
                                               "POINT"}));
    ASSERT_EQ(r.size(), 8u);
    for (const Record& rec : r)
        EXPECT_EQ(rec.Text(100, 0), "AcDbEntity");

    const Record &point = r[0], &line = r[1], &arc = r[2], &circle = r[3], &ell = r[4], &spl = r[5];
    EXPECT_EQ(point.Codes(), (std::vector<int>{100, 100, 8, 62, 10, 20, 30}));
    EXPECT_EQ(point.Text(100, 1), "AcDbPoint");
    ExpectXYZ(point, 10, CVector(1, 2, 3), 0);
    EXPECT_EQ(point.Text(10), "1.000000000000000");

    EXPECT_EQ(line.Codes(), (std::vector<int>{100, 100, 8, 62, 10, 20, 30, 11, 21, 31}));
    EXPECT_EQ(line.Text(100, 1), "AcDbLine");
    EXPECT_EQ(line.Text(8), "7");
    EXPECT_EQ(line.Text(62), "1");
    ExpectXYZ(line, 11, CVector(10, 0, 0), 0);

    // The third 100 group comes after the circle data, so the centre, radius and normal belong to
    // AcDbCircle and only the angles 50 and 51 to AcDbArc.
    EXPECT_EQ(arc.Codes(), (std::vector<int>{100, 100, 8, 62, 10, 20, 30, 40, 210, 220, 230, 100, 50, 51}));
    EXPECT_EQ(arc.Text(100, 1), "AcDbCircle");
    EXPECT_EQ(arc.Text(100, 2), "AcDbArc");
    EXPECT_EQ(arc.Text(62), "2"); // yellow
    ExpectXYZ(arc, 10, CVector(5, 5, 0), 1e-15);
    ExpectXYZ(arc, 210, CVector(0, 0, 1), 0);
    EXPECT_EQ(arc.Real(40), 2.0);
    EXPECT_NEAR(arc.Real(50), 0.0, 1e-12);
    EXPECT_NEAR(arc.Real(51), 90.0, 1e-12);

    // The circle lies in a plane x = const with normal (-1, 0, 0): Ax = (0, 0, 1) x N = (0, -1, 0),
    // Ay = N x Ax = (0, 0, 1); its centre (0, 0, 4) is (0, 4, 0) in that frame.
    EXPECT_EQ(circle.Codes(), (std::vector<int>{100, 100, 8, 62, 10, 20, 30, 40, 210, 220, 230}));
    EXPECT_EQ(circle.Text(62), "8"); // outside the palette
    ExpectXYZ(circle, 210, CVector(-1, 0, 0), 1e-15);
    ExpectXYZ(circle, 10, CVector(0, 4, 0), 1e-15);
    EXPECT_EQ(circle.Real(40), 3.0);

    EXPECT_EQ(ell.Codes(),
              (std::vector<int>{100, 100, 5, 8, 62, 10, 20, 30, 11, 21, 31, 210, 220, 230, 40, 41, 42}));
    EXPECT_EQ(ell.Text(5), std::to_string(doc.ellipse.GetId()));
    ExpectXYZ(ell, 10, CVector(-1, 1, 0), 0);
    // Group 11 is the major axis relative to the centre, not a point: length 4 turned by 30
    // degrees gives about (3.464, 2, 0), without the centre (-1, 1, 0) added.
    ExpectXYZ(ell, 11, CVector(4 * std::cos(kPi / 6), 4 * std::sin(kPi / 6), 0), 1e-14);
    EXPECT_EQ(ell.Real(40), 0.5);
    EXPECT_EQ(ell.Real(41), 0.0);
    EXPECT_EQ(ell.Text(42), "6.283185307179586");

    // Only the planar flag, 8, is set: the curve is neither closed nor rational, which is also why
    // it has no weights in group 41. Degree 2 with 3 control points needs 3 + 2 + 1 = 6 knots.
    EXPECT_EQ(spl.Text(70), "8");
    EXPECT_EQ(spl.Text(71), "2");
    EXPECT_EQ(spl.Text(72), "6");
    EXPECT_EQ(spl.Text(73), "3");
    EXPECT_EQ(spl.Text(42), "0.000000010000000");
    EXPECT_EQ(spl.Count(40), 6);
    EXPECT_EQ(spl.Count(41), 0);
    EXPECT_EQ(spl.Count(10), 3);
    ExpectXYZ(spl, 10, CVector(1, 2, 0), 0, 1);
    EXPECT_EQ(spl.Real(40, 3), 1.0);

    // Both points carry the layer and colour set on the cloud.
    for (int i : {6, 7}) {
        EXPECT_EQ(r[i].Text(8), "3");
        EXPECT_EQ(r[i].Text(62), "3"); // green
    }
    ExpectXYZ(r[7], 10, CVector(2, 2, 2), 0);
}

TEST_F(DxfWriter, ArbitraryAxisFrames) {
    struct Case {
        const char* name;
        CTransf placement;
        CVector ax, ay;
    };
    // The expected axes follow the DXF rule: Ax is world Y x N when N is close to world Z,
    // otherwise world Z x N, and Ay is N x Ax. For N = (0, 0, -1) this gives Ax = (-1, 0, 0) and
    // Ay = (0, 1, 0).
    const Case cases[] = {
        {"world", CTransf(), CVector(1, 0, 0), CVector(0, 1, 0)},
        {"normal along x", CTransf(CMatrix(0.0, kPi / 2, 0.0), CVector(0, 0, 0), 1.0, 1), CVector(0, 1, 0),
         CVector(0, 0, 1)},
        {"upside down", CTransf(CMatrix(0.0, kPi, 0.0), CVector(3, 0, 0), 1.0, 1), CVector(-1, 0, 0),
         CVector(0, 1, 0)},
    };
    for (const Case& c : cases) {
        const CTransf ocs = DxfArbitraryAxisFrame(c.placement);
        const CMatrix& m = ocs.GetMatrix();
        for (int i = 0; i < 3; ++i) {
            // The frame's axes are the columns of the matrix: column 0 is Ax and column 1 is Ay,
            // with i running over x, y and z.
            EXPECT_NEAR(m.Element(i, 0), (i == 0 ? c.ax.X() : i == 1 ? c.ax.Y() : c.ax.Z()), 1e-15) << c.name;
            EXPECT_NEAR(m.Element(i, 1), (i == 0 ? c.ay.X() : i == 1 ? c.ay.Y() : c.ay.Z()), 1e-15) << c.name;
        }
        // The upside-down case is placed at (3, 0, 0), so this shows that the placement's
        // translation does not reach the frame.
        EXPECT_FALSE(ocs.HasTranslation()) << c.name;
    }
}

TEST_F(DxfWriter, ArcAnglesEllipseParametersAndSplines) {
    CUiRecorder ui;
    const double deg = kPi / 180;
    // Both arcs cover the same points. The first runs from 350 to 370 degrees, which is 10; the
    // second runs backwards from 10 to -10, which is 350. DXF arcs run counterclockwise, so the
    // second must be written with its ends swapped, and both read 350 to 10.
    CArc across(CTransf(), 1.0, 350 * deg, 20 * deg);
    CArc backwards(CTransf(), 1.0, 10 * deg, -20 * deg);
    // An elliptic arc turned in its plane: its parameters count from its own major axis.
    CEllipse turned(CTransf(CMatrix(1.0, 0.0, 0.0), CVector(2, 0, 0), 1.0, 1), 3.0, 1.0, 0.5, 1.0, 1);
    NurbsCurveData* rec = nurbs_curve_new(1, 2);
    const double knots[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        rec->knots[i] = knots[i];
    rec->x[0] = 0, rec->y[0] = 0, rec->z[0] = 0, rec->w[0] = 1;
    rec->x[1] = 1, rec->y[1] = 0, rec->z[1] = 0, rec->w[1] = 2;
    rec->rational = 1;
    rec->prop3 = 1;
    CNurbsCurve spline(rec, 0);
    spline.GetPlacement() = CTransf::Translation(CVector(0, 0, 5));
    // A full turn in the negative direction must still be written as a CIRCLE, not as an ARC whose
    // two angles coincide.
    CArc clockwiseCircle(CTransf(), 1.0, 0.0, -CArc::kFullSweep);
    CObList list;
    for (CObject* o :
         std::initializer_list<CObject*>{&across, &backwards, &turned, &spline, &clockwiseCircle})
        list.AddTail(o);
    const std::string path = PathOf("angles.dxf");
    ExportDxf(path.c_str(), list);
    ExpectEzdxfReadsBack(path, list);
    const std::vector<Record> r = ReadDxf(ReadText(path));
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[4].name, "CIRCLE");
    for (int i : {0, 1}) {
        EXPECT_NEAR(r[i].Real(50), 350.0, 1e-9) << i;
        EXPECT_NEAR(r[i].Real(51), 10.0, 1e-9) << i;
    }
    // Start 0.5 plus sweep 1.0 ends at 1.5. The placement's turn of 1 radian shows only in the
    // major axis of group 11 and is not added to the parameters.
    EXPECT_NEAR(r[2].Real(41), 0.5, 1e-12);
    EXPECT_NEAR(r[2].Real(42), 1.5, 1e-12);
    ExpectXYZ(r[2], 11, CVector(3 * std::cos(1.0), 3 * std::sin(1.0), 0), 1e-14);
    // Closed and rational: flags 1 + 4; the weights follow the knots; the points are world points.
    EXPECT_EQ(r[3].Text(70), "5");
    EXPECT_EQ(r[3].Count(41), 2);
    EXPECT_EQ(r[3].Real(41, 1), 2.0);
    const std::vector<int> codes = r[3].Codes();
    EXPECT_LT(std::find(codes.begin(), codes.end(), 41), std::find(codes.begin(), codes.end(), 10));
    // The knots 0, 0, 1, 1 make the curve end on its last control point, so PointAt(1.0) gives the
    // expected second point, with the placement's shift of 5 in z included.
    ExpectXYZ(r[3], 10, V(spline.PointAt(1.0)), 1e-15, 1);
    ExpectXYZ(r[3], 10, CVector(0, 0, 5), 0, 0);
    EXPECT_TRUE(ui.Events().empty());
}

TEST_F(DxfWriter, ColoursAndUnwritablePath) {
    // Indexed by palette colour, 0 to 16. An index outside that range, on either side, falls back
    // to 7.
    const int expect[] = {8, 1, 3, 5, 6, 4, 7, 30, 161, 74, 52, 185, 132, 14, 170, 2, 8};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(DxfColor(i), expect[i]) << i;
    EXPECT_EQ(DxfColor(17), 7);
    EXPECT_EQ(DxfColor(-1), 7);

    CUiRecorder ui;
    ExportDocument doc;
    // The folder "missing" is not created in the scratch folder, so the file cannot be opened for
    // writing.
    const std::string path = PathOf("missing/part.dxf");
    ExportDxf(path.c_str(), doc.all);
    // Exactly one message: the six about unsupported kinds do not appear when the output cannot be
    // created. The ASSERT also guards the index 0 below.
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_NE(std::string(ui.MessageTexts()[0].c_str()).find(path), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
