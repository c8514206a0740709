// ASCII point files: the line tests, block and name rules, probe keys, rows and grids, line ends, and
// hostile text (byte-order marks, lone CRs, long lines, NUL bytes, "nan" and "inf").
#include "algorithms/PointFile.h"

#include "foundation/PntCloud.h"
#include "platform/ObList.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PointFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("varlix_pointfile_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        for (auto* c : clouds)
            delete c;
        fs::remove_all(dir);
    }

    // Writes `text` to dir/name and reads it back; the clouds are owned by the fixture.
    std::vector<CPntCloud*> Read(const std::string& text, const std::string& name = "Data.dat") {
        fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        std::unique_ptr<CObList> list(ReadPointFile(p.string().c_str()));
        std::vector<CPntCloud*> out;
        if (!list)
            return out;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            auto* c = static_cast<CPntCloud*>(list->GetNext(pos));
            out.push_back(c);
            clouds.push_back(c);
        }
        return out;
    }

    static CPosition P(const CPntCloud* c, int i) { return c->GetPosition(i); }

    fs::path dir;
    std::vector<CPntCloud*> clouds;
};

TEST(PointLines, LineTests) {
    struct Case {
        const char* line;
        int point, blank;
    };
    const Case cases[] = {
        {"1.5, 2, 3\n", 1, 0},  {"(1.5 2 3)\n", 1, 0}, {"[1.5;2;3]\n", 1, 0}, {"1.5\t2\n", 1, 0},
        {"  -1 +2 .5\n", 1, 0}, {"1 2 3   \n", 1, 0},  {"5\n", 0, 0},         {"\n", 0, 1},
        {"x", 0, 1},            {"", 0, 1},            {"   ", 0, 1},         {"   \n", 0, 0},
        {"\t\n", 0, 0},         {"name: a\n", 0, 0},   {"1 2 abc\n", 0, 0},   {"12 points\n", 0, 0},
        {"a 1 2\n", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPointLine(c.line), c.point) << '"' << c.line << '"';
        EXPECT_EQ(IsBlankLine(c.line), c.blank) << '"' << c.line << '"';
    }
}

TEST_F(PointFileTest, PlainCloudNamedAfterTheFile) {
    auto c = Read("1 2 3\n4 5 6\n7 8 9\n", "Plate.Scan.dat");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->GetName(), "plate");
    EXPECT_EQ(c[0]->GetCount(), 3);
    EXPECT_EQ(c[0]->GetStructureFlags() & 0x6, 0);
    EXPECT_FALSE(c[0]->IsPlanar());
    EXPECT_EQ(P(c[0], 2).Z(), 9.0);
    int flag = 0;
    double x, y, z;
    c[0]->GetPoint(1, x, y, z, flag);
    EXPECT_EQ(flag, 1);
}

TEST_F(PointFileTest, MissingZIsZeroAndPlanar) {
    auto c = Read("1, 2\n3, 4\n");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(P(c[0], 1).Z(), 0.0);
    EXPECT_TRUE(c[0]->IsPlanar());
}

TEST_F(PointFileTest, HeaderKeys) {
    struct Case {
        const char* header;
        const char* name;
        double probe;  // -1: none
    };
    const Case cases[] = {
        {"CLOUD NAME: Housing 7\n", "housing", -1},
        {"Name: Part_A\n", "part_a", -1},
        {"filename: bolt.dat\n", "bolt.dat", -1},
        {"Probe Diameter: 2.0\n", "data", 1.0},
        {"probe_radius 0.5\n", "data", 0.5},
        {"probe radius: abc\n", "data", -1},
        {"name: a\nname: b\nprobe_diameter 3\nprobe_radius 9\n", "a", 1.5},
    };
    for (const Case& k : cases) {
        auto c = Read(std::string(k.header) + "1 2 3\n");
        ASSERT_EQ(c.size(), 1u) << k.header;
        EXPECT_EQ(c[0]->GetName(), k.name) << k.header;
        EXPECT_EQ(c[0]->GetProbeRadius(), k.probe < 0 ? 0.0 : k.probe) << k.header;
    }
}

TEST_F(PointFileTest, RowsAndGrids) {
    auto grid = Read("1 0 0\n2 0 0\n3 0 0\n4 0 0\n\n1 1 0\n2 1 0\n3 1 0\n4 1 0\n\n1 2 0\n2 2 0\n3 2 0\n4 2 0\n");
    ASSERT_EQ(grid.size(), 1u);
    EXPECT_EQ(grid[0]->GetStructureFlags() & 0x6, 0x4);
    EXPECT_EQ(grid[0]->GetRows(), 3);
    EXPECT_EQ(grid[0]->GetCols(), 4);

    auto rows = Read("1 0\n2 0\n3 0\n4 0\n\n\n1 1\n2 1\n3 1\n4 1\n\n1 2\n2 2\n3 2\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->GetStructureFlags() & 0x6, 0x2);
    ASSERT_EQ(rows[0]->GetRows(), 3);
    int* starts = rows[0]->GetRowStarts();
    ASSERT_NE(starts, nullptr);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 4);
    EXPECT_EQ(starts[2], 8);
}

TEST_F(PointFileTest, BlocksAndTheirNames) {
    auto c = Read("1 2 3\n4 5 6\nsecond\n7 8 9\n\nthird\n\n", "C:\\data\\Plate.dat");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0]->GetName(), "plate");
    EXPECT_EQ(c[1]->GetName(), "plate_1");
    EXPECT_EQ(c[1]->GetCount(), 1);
    // A block without points still uses up its number.
    auto d = Read("head\nname: first\n\nstill head\n1 2\n", "x.dat");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]->GetName(), "first");
    // A line of spaces and its line end is not blank: it ends the points and starts a header.
    auto e = Read("1 2\n   \n3 4\n", "x.dat");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1]->GetName(), "x_1");
}

TEST_F(PointFileTest, EmptyAndPointlessFiles) {
    EXPECT_TRUE(Read("").empty());
    EXPECT_TRUE(Read("header only\n5\n").empty());
    EXPECT_EQ(ReadPointFile((dir / "missing.dat").string().c_str()), nullptr);
}

TEST_F(PointFileTest, WindowsAndUnixLineEndsGiveTheSameClouds) {
    const std::string unix = "name: part\n1 2 3\n4 5 6\n\n7 8 9\n1 1 1\nnext\n2 2 2\n";
    std::string windows, mac;
    for (char ch : unix) {
        windows += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        mac += ch == '\n' ? '\r' : ch;
    }
    auto a = Read(unix), b = Read(windows), m = Read(mac);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    ASSERT_EQ(m.size(), 2u);
    for (size_t k = 0; k < a.size(); ++k) {
        for (const auto* other : {b[k], m[k]}) {
            EXPECT_EQ(other->GetName(), a[k]->GetName());
            ASSERT_EQ(other->GetCount(), a[k]->GetCount());
            EXPECT_EQ(other->GetStructureFlags(), a[k]->GetStructureFlags());
            EXPECT_EQ(other->GetRows(), a[k]->GetRows());
            for (int i = 0; i < a[k]->GetCount(); ++i)
                EXPECT_EQ(P(other, i).X(), P(a[k], i).X());
        }
    }
}

TEST_F(PointFileTest, HostileText) {
    // A byte-order mark does not hide the first point.
    auto bom = Read("\xEF\xBB\xBF" "1 2 3\n4 5 6\n");
    ASSERT_EQ(bom.size(), 1u);
    EXPECT_EQ(bom[0]->GetCount(), 2);
    // Non-finite spellings never become non-finite coordinates.
    auto nan = Read("-nan 2 3\n+inf -inf 1\n1e999 2 3\n");
    ASSERT_EQ(nan.size(), 1u);
    for (int i = 0; i < nan[0]->GetCount(); ++i) {
        EXPECT_TRUE(std::isfinite(P(nan[0], i).X()));
        EXPECT_TRUE(std::isfinite(P(nan[0], i).Y()));
    }
    // A line over 1023 characters is read in pieces; a NUL ends what the line tests see.
    std::string longLine = "1 2 3" + std::string(3000, ' ') + "\n4 5 6\n";
    auto longc = Read(longLine);
    ASSERT_FALSE(longc.empty());
    std::string nul = std::string("1 2 3\n4 5") + '\0' + "garbage\n7 8 9\n";
    auto nulc = Read(nul);
    ASSERT_EQ(nulc.size(), 1u);
    EXPECT_EQ(nulc[0]->GetCount(), 3);
    EXPECT_EQ(P(nulc[0], 1).Y(), 5.0);
}

TEST_F(PointFileTest, NumbersReadInTheCLocaleWhateverTheUserLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    auto c = Read("1.25 2.5e1 -3\n");
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(P(c[0], 0).X(), 1.25);
    EXPECT_EQ(P(c[0], 0).Y(), 25.0);
    EXPECT_EQ(P(c[0], 0).Z(), -3.0);
}

} // namespace
