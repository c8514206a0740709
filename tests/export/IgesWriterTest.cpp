// The IGES writer: the exact file of an empty list, the fixed 80-column layout and section order
// of a document with every kind, its entities read back from the Directory Entry and Parameter Data
// sections and compared with the geometry they came from, parameter lines that wrap, the Global
// texts and units, skipped kinds with their message, and an output that cannot be created.
#include "export/IgesWriter.h"

#include "ExportFixtures.h"
#include "IndependentReaders.h"
#include "platform/MessageBox.h"
#include "platform/UiRecorder.h"

#include <gtest/gtest.h>

#include <cctype>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <map>

using namespace varlix_test;

namespace {

const char* const kStart1 = "Varlix IGES File";
const char* const kStart2 = "by KORVEN, ALDMOOR MEASUREMENT DIVISION";

std::string Numbered(const std::string& text, char letter, int n) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "%c%7d", letter, n);
    return PadRight(text, 72) + tail;
}

// One entity read back: its two D lines' fields and its parameters.
struct ReadEntity {
    int de = 0;
    std::map<int, std::string> d; // 1-based field of the 20 D fields
    std::vector<std::string> params;
    double Real(size_t i) const { return std::strtod(params.at(i).c_str(), nullptr); }
    int Int(int field) const { return std::atoi(d.at(field).c_str()); }
};

// The file split into its sections, with every line checked for its layout and numbering.
struct IgesFile {
    std::map<char, std::vector<std::string>> sections;
    std::vector<ReadEntity> entities;

    explicit IgesFile(const std::string& text) {
        const std::vector<std::string> lines = CrLfLines(text);
        std::string order;
        for (const std::string& line : lines) {
            EXPECT_EQ(line.size(), 80u) << line;
            if (line.size() != 80)
                continue;
            const char letter = line[72];
            if (order.empty() || order.back() != letter)
                order += letter;
            auto& section = sections[letter];
            section.push_back(line.substr(0, 72));
            EXPECT_EQ(std::atoi(line.substr(73).c_str()), static_cast<int>(section.size())) << line;
        }
        EXPECT_TRUE(order == "SGDPT" || order == "SGT") << order;
        const auto& d = sections['D'];
        EXPECT_EQ(d.size() % 2, 0u);
        for (size_t i = 0; i + 1 < d.size(); i += 2) {
            ReadEntity e;
            e.de = static_cast<int>(i) + 1;
            for (int f = 0; f < 9; ++f)
                e.d[f + 1] = d[i].substr(8 * f, 8);
            for (int f = 0; f < 9; ++f)
                e.d[f + 11] = d[i + 1].substr(8 * f, 8);
            EXPECT_EQ(e.d[1], e.d[11]) << "entity type on both lines";
            // The parameters: the entity's P lines, each naming the entity's DE pointer.
            std::string data;
            const int first = e.Int(2), count = e.Int(14);
            for (int k = first; k < first + count; ++k) {
                const std::string& p = sections['P'].at(static_cast<size_t>(k) - 1);
                EXPECT_EQ(std::atoi(p.substr(65, 7).c_str()), e.de) << p;
                EXPECT_EQ(p[64], ' ') << p;
                data += p.substr(0, 64);
            }
            data.erase(data.find_last_not_of(' ') + 1);
            EXPECT_EQ(data.back(), ';') << data;
            data.pop_back();
            std::string compact;
            for (char c : data)
                if (c != ' ')
                    compact += c;
            e.params = Split(compact, ',');
            EXPECT_EQ(std::atoi(e.params.at(0).c_str()), e.Int(1));
            entities.push_back(e);
        }
    }
};

// The point of the local (x, y, z) through a 124 entity's parameters.
CVector Through(const ReadEntity& m, double x, double y, double z) {
    double out[3];
    for (int row = 0; row < 3; ++row)
        out[row] =
            m.Real(1 + 4 * row) * x + m.Real(2 + 4 * row) * y + m.Real(3 + 4 * row) * z + m.Real(4 + 4 * row);
    return CVector(out[0], out[1], out[2]);
}

void ExpectNear(const CVector& a, const CPosition& b, double tol, const char* what) {
    EXPECT_NEAR(a.X(), b.X(), tol) << what;
    EXPECT_NEAR(a.Y(), b.Y(), tol) << what;
    EXPECT_NEAR(a.Z(), b.Z(), tol) << what;
}

class IgesWriter : public ExportTest {};

TEST_F(IgesWriter, EmptyListIsTheExactFrame) {
    CUiRecorder ui;
    const std::string path = PathOf("empty.igs");
    ExportIges(path.c_str(), CObList(), IGES_UNIT_MILLIMETRE, "", "", "", kStart1, kStart2);
    std::vector<std::string> expect = {Numbered(kStart1, 'S', 1), Numbered(kStart2, 'S', 2)};
    const char* const global[] = {"1H,,1H;,",
                                  "13HProduct Name:,",
                                  "9Hempty.igs,",
                                  "31H BV-IGESExport by Brevant, Inc.,",
                                  "13H Version 1.00,",
                                  "32,",
                                  "38,",
                                  "7,",
                                  "308,",
                                  "15,",
                                  "8HNot Used,",
                                  "1.0,",
                                  "2,",
                                  "2HMM,",
                                  "1,",
                                  "1.0,",
                                  "13H261219.010203,",
                                  "1.0e-8,",
                                  "1.0e10,",
                                  "7HAuthor:,",
                                  "8HCompany:,",
                                  "8,",
                                  "0,",
                                  ";"};
    for (int i = 0; i < 24; ++i)
        expect.push_back(Numbered(global[i], 'G', i + 1));
    expect.push_back(Numbered("S      2G     24D      0P      0", 'T', 1));
    EXPECT_EQ(CrLfLines(ReadText(path)), expect);
    EXPECT_TRUE(ui.Events().empty());
    // Nothing but the output is left in the folder.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()), 1);
}

// The Global section's parameters as a reader splits them: by the delimiter, Hollerith strings taken
// whole, up to the record end.
std::vector<std::string> GlobalParameters(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line;
    std::vector<std::string> params(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ';')
            return params;
        if (c == ',') {
            params.emplace_back();
            continue;
        }
        const size_t h = text.find('H', i);
        if (std::isdigit(static_cast<unsigned char>(c)) && h != std::string::npos && params.back().empty() &&
            text.find_first_not_of("0123456789", i) == h) {
            const size_t n = std::stoul(text.substr(i, h - i));
            params.back() = text.substr(h + 1, n);
            i = h + n;
            continue;
        }
        if (c != ' ')
            params.back() += c;
    }
    ADD_FAILURE() << "no record end";
    return params;
}

// IGES 5.0 (version flag 8) has 25 global parameters; the last, the date of the model's last change,
// is left empty.
TEST_F(IgesWriter, GlobalSectionHoldsTheTwentyFiveParameters) {
    CUiRecorder ui;
    const std::string path = PathOf("global.igs");
    ExportIges(path.c_str(), CObList(), IGES_UNIT_INCH, "P", "A", "O", kStart1, kStart2);
    IgesFile f(ReadText(path));
    const std::vector<std::string> params = GlobalParameters(f.sections['G']);
    ASSERT_EQ(params.size(), 25u);
    EXPECT_EQ(params[0], ",");
    EXPECT_EQ(params[1], ";");
    EXPECT_EQ(params[2], "Product Name:P");
    EXPECT_EQ(params[13], "1");
    EXPECT_EQ(params[14], "INCH");
    EXPECT_EQ(params[22], "8");
    EXPECT_EQ(params[23], "0");
    EXPECT_EQ(params[24], "");
}

TEST_F(IgesWriter, EveryKindReadsBackAsItsGeometry) {
    CUiRecorder ui;
    ExportDocument doc;
    const std::string path = PathOf("part.igs");
    ExportIges(path.c_str(), doc.all, IGES_UNIT_INCH, "", "", "", kStart1, kStart2);
    // The skipped kinds: parabola, hyperbola, composite curve, frame, vector, plane.
    EXPECT_EQ(ui.MessageTexts(), std::vector<CString>(6, CString(kIgesUnsupportedEntity)));
    for (const auto& e : ui.Events())
        EXPECT_EQ(e.nType & MB_TYPEMASK, MB_OK);
    ExpectOcctReadsBack("iges", path, doc.all, 25.4);

    IgesFile f(ReadText(path));
    EXPECT_EQ(f.sections['G'][12].substr(0, 2), "1,");
    EXPECT_EQ(f.sections['G'][13].substr(0, 7), "4HINCH,");
    std::vector<int> types;
    for (const ReadEntity& e : f.entities)
        types.push_back(e.Int(1));
    EXPECT_EQ(types, (std::vector<int>{116, 110, 124, 100, 124, 100, 124, 104, 124, 126, 116, 116}));
    ASSERT_EQ(f.entities.size(), 12u);
    const auto& T = f.sections['T'];
    ASSERT_EQ(T.size(), 1u);
    EXPECT_EQ(T[0].substr(0, 32),
              "S      2G     24D" +
                  std::string(ExportFormat("%7zuP%7zu", f.sections['D'].size(), f.sections['P'].size())));

    const ReadEntity &point = f.entities[0], &line = f.entities[1], &arcM = f.entities[2],
                     &arc = f.entities[3], &circleM = f.entities[4], &circle = f.entities[5],
                     &ellM = f.entities[6], &ell = f.entities[7], &splM = f.entities[8], &spl = f.entities[9],
                     &cloud = f.entities[10];
    EXPECT_EQ(point.params, (std::vector<std::string>{"116", "1", "2", "3", "0"}));
    EXPECT_EQ(line.params, (std::vector<std::string>{"110", "0", "0", "0", "10", "0", "0"}));
    // Level, colour, font, form, label and subscript of the line.
    EXPECT_EQ(line.Int(5), 7);
    EXPECT_EQ(line.Int(13), 2); // red
    EXPECT_EQ(line.Int(4), 1);
    EXPECT_EQ(line.Int(15), 0);
    EXPECT_EQ(line.d.at(9), "00000000");
    EXPECT_EQ(line.d.at(18),
              ExportFormat("%8s", std::string(doc.line.GetName().c_str()).substr(0, 8).c_str()));
    EXPECT_EQ(line.Int(19), doc.line.GetId());
    EXPECT_EQ(point.Int(4), 0);
    EXPECT_EQ(arc.Int(13), 5);    // yellow
    EXPECT_EQ(circle.Int(13), 0); // outside the palette
    EXPECT_EQ(cloud.Int(13), 3);  // green
    EXPECT_EQ(cloud.Int(5), 3);
    EXPECT_EQ(cloud.params, (std::vector<std::string>{"116", "1", "1", "1", "0"}));
    EXPECT_EQ(f.entities[11].params, (std::vector<std::string>{"116", "2", "2", "2", "0"}));
    EXPECT_EQ(cloud.d.at(18), f.entities[11].d.at(18)); // one temporary point names them all

    // The matrices: level 0, colour 0, font 0, named by the curve that follows them.
    for (const ReadEntity* m : {&arcM, &circleM, &ellM, &splM}) {
        EXPECT_EQ(m->Int(5), 0);
        EXPECT_EQ(m->Int(13), 0);
        EXPECT_EQ(m->Int(4), 0);
        EXPECT_EQ(m->params.size(), 13u);
        EXPECT_EQ(f.entities[static_cast<size_t>(m->de + 1) / 2].Int(7), m->de);
    }
    EXPECT_EQ(arc.Int(4), 1);

    // The arc and the circle: ends in their own frame, mapped by their matrix onto the curve.
    EXPECT_EQ(arc.Real(1), 0.0);
    ExpectNear(Through(arcM, arc.Real(4), arc.Real(5), arc.Real(1)), doc.arc.StartPoint(), 1e-12,
               "arc start");
    ExpectNear(Through(arcM, arc.Real(6), arc.Real(7), arc.Real(1)), doc.arc.EndPoint(), 1e-12, "arc end");
    ExpectNear(Through(arcM, arc.Real(2), arc.Real(3), 0), CPosition(5, 5, 0), 1e-12, "arc centre");
    EXPECT_EQ(circle.params[4], circle.params[6]);
    EXPECT_EQ(circle.params[5], circle.params[7]);
    ExpectNear(Through(circleM, circle.Real(4), circle.Real(5), 0), doc.circle.PointAt(0.0), 1e-12, "circle");

    // The ellipse: b^2 x^2 + a^2 y^2 - a^2 b^2 = 0 through its ends, form 1.
    EXPECT_EQ(ell.Int(15), 1);
    EXPECT_EQ(ell.Real(1), 4.0);
    EXPECT_EQ(ell.Real(3), 16.0);
    EXPECT_EQ(ell.Real(6), -64.0);
    const double x0 = ell.Real(8), y0 = ell.Real(9);
    EXPECT_NEAR(4 * x0 * x0 + 16 * y0 * y0 - 64, 0.0, 1e-9);
    ExpectNear(Through(ellM, x0, y0, 0), doc.ellipse.StartPoint(), 1e-12, "ellipse start");

    // The spline: K, M, the property words, knots, weights, control points, range and normal.
    EXPECT_EQ(spl.params, (std::vector<std::string>{"126", "2", "2", "1", "0", "1", "0", "0", "0", "0",
                                                    "1",   "1", "1", "1", "1", "1", "0", "0", "0", "1",
                                                    "2",   "0", "2", "0", "0", "0", "1", "0", "0", "1"}));
}

TEST_F(IgesWriter, ParameterLinesWrapBeforeTheItemThatPassesSixty) {
    CUiRecorder ui;
    CLine line(CPosition(1234.56789012345, -2345.67890123456, 3456.78901234567),
               CPosition(-4567.89012345678, 5678.90123456789, -6789.01234567891));
    CObList list;
    list.AddTail(&line);
    const std::string path = PathOf("wrap");
    ExportIges(path.c_str(), list, IGES_UNIT_MILLIMETRE, "", "", "", kStart1, kStart2);
    ExpectOcctReadsBack("iges", path, list);
    IgesFile f(ReadText(path));
    const auto& P = f.sections['P'];
    ASSERT_GT(P.size(), 1u);
    std::vector<std::string> data;
    for (const std::string& p : P) {
        std::string d = p.substr(0, 64);
        d.erase(d.find_last_not_of(' ') + 1);
        EXPECT_LE(d.size(), 61u);
        data.push_back(d);
    }
    // A continued line starts with the delimiter, and the line before it had no room for its first item.
    for (size_t i = 1; i < data.size(); ++i) {
        EXPECT_EQ(data[i][0], ',');
        const size_t item = data[i].find(',', 1);
        EXPECT_GT(data[i - 1].size() + (item == std::string::npos ? data[i].size() - 1 : item), 60u);
    }
    ASSERT_EQ(f.entities.size(), 1u);
    EXPECT_NEAR(f.entities[0].Real(6), 6789.01234567891 * -1, 1e-9);
    // A path without an extension writes the file itself and nothing beside it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(IgesWriter, ArcsRunCounterClockwise) {
    CUiRecorder ui;
    const double deg = kPi / 180;
    CArc backwards(CTransf(), 2.0, 10 * deg, -20 * deg);
    CArc clockwiseCircle(CTransf(), 1.0, 0.5, -CArc::kFullSweep);
    CObList list;
    list.AddTail(&backwards);
    list.AddTail(&clockwiseCircle);
    const std::string path = PathOf("arcs.igs");
    ExportIges(path.c_str(), list, IGES_UNIT_MILLIMETRE, "", "", "", "", "");
    ExpectOcctReadsBack("iges", path, list);
    IgesFile f(ReadText(path));
    ASSERT_EQ(f.entities.size(), 4u);
    // The arc from 10 degrees back to -10 degrees is the arc from -10 degrees on to 10 degrees.
    const ReadEntity& arc = f.entities[1];
    EXPECT_NEAR(arc.Real(4), 2 * std::cos(-10 * deg), 1e-14);
    EXPECT_NEAR(arc.Real(5), 2 * std::sin(-10 * deg), 1e-14);
    EXPECT_NEAR(arc.Real(6), 2 * std::cos(10 * deg), 1e-14);
    EXPECT_NEAR(arc.Real(7), 2 * std::sin(10 * deg), 1e-14);
    const ReadEntity& circle = f.entities[3];
    EXPECT_EQ(circle.params[4], circle.params[6]);
    EXPECT_EQ(circle.params[5], circle.params[7]);
}

TEST_F(IgesWriter, GlobalTextsAreCutAndUnitsNamed) {
    CUiRecorder ui;
    const std::string name(70, 'n');
    std::filesystem::create_directory(m_dir / "sub");
    const std::string path = PathOf("sub/cut.igs");
    // A file beside the output with the extension the temporary file once had stays untouched.
    { std::ofstream(PathOf("sub/cut.tmp")) << "keep"; }
    ExportIges(path.c_str(), CObList(), IGES_UNIT_MILLIMETRE, name.c_str(), "Ann", "Brevant", "", "");
    IgesFile f(ReadText(path));
    const auto& G = f.sections['G'];
    EXPECT_EQ(PadRight(G[1], 72), PadRight("65HProduct Name:" + name.substr(0, 52) + ",", 72));
    EXPECT_EQ(G[2].substr(0, 9), "7Hcut.igs");
    EXPECT_EQ(G[19].substr(0, 14), "10HAuthor:Ann,");
    EXPECT_EQ(ReadText(PathOf("sub/cut.tmp")), "keep");

    struct Unit {
        int index;
        const char* flag;
        const char* name;
    };
    const Unit units[] = {{IGES_UNIT_FOOT, "4,", "2HFT,"},
                          {IGES_UNIT_METRE, "6,", "1HM,"},
                          {IGES_UNIT_MICRON, "9,", "2HUM,"},
                          {IGES_UNIT_MICROINCH, "11,", "3HUIN,"},
                          {IGES_UNIT_CENTIMETRE, "10,", "2HCM,"}};
    for (const Unit& u : units) {
        ExportIges(path.c_str(), CObList(), u.index, "", "", "", "", "");
        IgesFile g(ReadText(path));
        EXPECT_EQ(g.sections['G'][12].substr(0, std::strlen(u.flag)), u.flag);
        EXPECT_EQ(g.sections['G'][13].substr(0, std::strlen(u.name)), u.name);
    }
}

TEST_F(IgesWriter, UnwritablePathIsReportedAndWritesNothing) {
    CUiRecorder ui;
    ExportDocument doc;
    const std::string path = PathOf("missing/part.igs");
    ExportIges(path.c_str(), doc.all, IGES_UNIT_MILLIMETRE, "", "", "", kStart1, kStart2);
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_NE(std::string(ui.MessageTexts()[0].c_str()).find(path), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing/part.tmp")));
}

} // namespace
