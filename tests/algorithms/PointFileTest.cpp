// ASCII point files: the line tests, block and name rules, probe keys, rows and grids, line ends, and
// hostile text (byte-order marks, lone CRs, long lines, NUL bytes, "nan" and "inf"); the one-pass
// reader against the line-by-line reading on a varied corpus.
#include "algorithms/PointFile.h"

#include "algorithms/TextLines.h"

#include "foundation/PntCloud.h"
#include "platform/ObList.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs each text through a real file on disk and checks the clouds that come back. Read writes the
// bytes, calls ReadPointFile and records the clouds, which live until TearDown. The corpus test
// reads its file a second time with ReferenceRead, which is built on the line tests and
// ReferenceNumber, and compares coordinates bit for bit. That makes the line and number tests,
// which need no file, the ground the corpus test stands on.
class PointFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's files.
        // Tests within one process reuse the path one after another, which works because TearDown
        // removes it.
        dir = fs::temp_directory_path() / ("varlix_pointfile_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Clouds from every Read of a test are freed only here, so a test may hold the results of
        // several reads side by side.
        for (auto* c : clouds)
            delete c;
        fs::remove_all(dir);
    }

    // Writes `text` to dir/name and reads it back; the clouds are owned by the fixture.
    std::vector<CPntCloud*> Read(const std::string& text, const std::string& name = "Data.dat") {
        fs::path p = dir / name;
        // Binary mode keeps CR, LF and NUL bytes as given. The stream is a temporary, destroyed at
        // the end of this statement, so the file is flushed and closed before ReadPointFile opens
        // it.
        std::ofstream(p, std::ios::binary) << text;
        // The smart pointer frees the list when Read returns; the clouds outlive it and are
        // deleted separately in TearDown.
        std::unique_ptr<CObList> list(ReadPointFile(p.string().c_str()));
        std::vector<CPntCloud*> out;
        // A null list and an empty one look the same to callers of Read, so a test that cares
        // about null has to call ReadPointFile itself.
        if (!list)
            return out;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            // GetNext returns the current element and moves pos on. The cast is unchecked and
            // relies on the list holding nothing but clouds.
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
    // The two tests are not opposites: "5\n" has too few numbers for a point and "   \n" has
    // spaces before its line end, so both give 0 twice. The three entries without a line end count
    // as blank, even "x". Two numbers suffice for a point, but a stray word after them spoils it.
    const Case cases[] = {
        {"1.5, 2, 3\n", 1, 0},
        {"(1.5 2 3)\n", 1, 0},
        {"[1.5;2;3]\n", 1, 0},
        {"1.5\t2\n", 1, 0},
        {"  -1 +2 .5\n", 1, 0},
        {"1 2 3   \n", 1, 0},
        {"5\n", 0, 0},
        {"\n", 0, 1},
        {"x", 0, 1},
        {"", 0, 1},
        {"   ", 0, 1},
        {"   \n", 0, 0},
        {"\t\n", 0, 0},
        {"name: a\n", 0, 0},
        {"1 2 abc\n", 0, 0},
        {"12 points\n", 0, 0},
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
    // The name taken from the file is cut at its first dot and put in lower case: "Plate.Scan.dat"
    // gives "plate", not "plate.scan".
    EXPECT_EQ(c[0]->GetName(), "plate");
    EXPECT_EQ(c[0]->GetCount(), 3);
    // The mask 0x6 covers the two structure bits that RowsAndGrids tells apart, 0x2 for rows and
    // 0x4 for a grid. Without blank lines neither is set.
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
    // Planar here goes with the z column being absent; the three-column cloud of the test before
    // is not planar.
    EXPECT_TRUE(c[0]->IsPlanar());
}

TEST_F(PointFileTest, HeaderKeys) {
    struct Case {
        const char* header;
        const char* name;
        double probe; // -1: none
    };
    // A diameter is halved, so 2.0 gives radius 1.0. The first key of a kind wins: in the last
    // case diameter 3 gives 1.5 and the later radius 9 is ignored, as is the second name. A name
    // from a header keeps its dot, unlike one from the file, and "data" is the fallback from
    // Read's default file name.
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
        // A cloud without a usable probe key reports radius 0, which the table writes as -1.
        EXPECT_EQ(c[0]->GetProbeRadius(), k.probe < 0 ? 0.0 : k.probe) << k.header;
    }
}

TEST_F(PointFileTest, RowsAndGrids) {
    auto grid =
        Read("1 0 0\n2 0 0\n3 0 0\n4 0 0\n\n1 1 0\n2 1 0\n3 1 0\n4 1 0\n\n1 2 0\n2 2 0\n3 2 0\n4 2 0\n");
    ASSERT_EQ(grid.size(), 1u);
    // Three rows of four points each are equal in length, which makes the cloud a grid rather than
    // mere rows.
    EXPECT_EQ(grid[0]->GetStructureFlags() & 0x6, 0x4);
    EXPECT_EQ(grid[0]->GetRows(), 3);
    EXPECT_EQ(grid[0]->GetCols(), 4);

    // The last row has three points instead of four, so this is no grid. The double blank line
    // counts as one break; otherwise there would be an empty row and GetRows would not be 3.
    auto rows = Read("1 0\n2 0\n3 0\n4 0\n\n\n1 1\n2 1\n3 1\n4 1\n\n1 2\n2 2\n3 2\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->GetStructureFlags() & 0x6, 0x2);
    ASSERT_EQ(rows[0]->GetRows(), 3);
    int* starts = rows[0]->GetRowStarts();
    ASSERT_NE(starts, nullptr);
    // Each start is the index of a row's first point, so two rows of four put the third at 8.
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 4);
    EXPECT_EQ(starts[2], 8);
}

TEST_F(PointFileTest, BlocksAndTheirNames) {
    // Where a backslash is an ordinary character, this whole string is a single file name inside
    // dir; the expected "plate" shows that the reader cuts at backslashes itself. "third" has no
    // points after it and yields no cloud.
    auto c = Read("1 2 3\n4 5 6\nsecond\n7 8 9\n\nthird\n\n", "C:\\data\\Plate.dat");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0]->GetName(), "plate");
    EXPECT_EQ(c[1]->GetName(), "plate_1");
    EXPECT_EQ(c[1]->GetCount(), 1);
    // A block without points still uses up its number.
    auto d = Read("head\nname: first\n\nstill head\n1 2\n", "x.dat");
    ASSERT_EQ(d.size(), 1u);
    // The blank line within the header does not end it, so the name given before it still applies
    // to the points that follow.
    EXPECT_EQ(d[0]->GetName(), "first");
    // A line of spaces and its line end is not blank: it ends the points and starts a header.
    auto e = Read("1 2\n   \n3 4\n", "x.dat");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1]->GetName(), "x_1");
}

TEST_F(PointFileTest, EmptyAndPointlessFiles) {
    EXPECT_TRUE(Read("").empty());
    EXPECT_TRUE(Read("header only\n5\n").empty());
    // Calls the reader directly, because Read would turn the null result into an empty vector.
    EXPECT_EQ(ReadPointFile((dir / "missing.dat").string().c_str()), nullptr);
}

TEST_F(PointFileTest, WindowsAndUnixLineEndsGiveTheSameClouds) {
    const std::string unix = "name: part\n1 2 3\n4 5 6\n\n7 8 9\n1 1 1\nnext\n2 2 2\n";
    std::string windows, mac;
    for (char ch : unix) {
        windows += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        mac += ch == '\n' ? '\r' : ch;
    }
    // All three reads overwrite the same Data.dat, but each has finished with the file before the
    // next begins.
    auto a = Read(unix), b = Read(windows), m = Read(mac);
    // The sizes are asserted first because the loop indexes b and m by the length of a.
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
    auto bom = Read("\xEF\xBB\xBF"
                    "1 2 3\n4 5 6\n");
    // The literal above is split after the mark because a hex escape swallows every hex digit that
    // follows, and the 1 of the first point would become part of it.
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
    // Only a non-empty result is asked for. A piece of spaces that keeps its line end is neither
    // point nor blank, so the long line may split the points into two clouds.
    ASSERT_FALSE(longc.empty());
    // The NUL is appended as a character, since a plain literal turned into a string would stop
    // there and lose the rest.
    std::string nul = std::string("1 2 3\n4 5") + '\0' + "garbage\n7 8 9\n";
    auto nulc = Read(nul);
    ASSERT_EQ(nulc.size(), 1u);
    EXPECT_EQ(nulc[0]->GetCount(), 3);
    EXPECT_EQ(P(nulc[0], 1).Y(), 5.0);
}

TEST_F(PointFileTest, NumbersReadInTheCLocaleWhateverTheUserLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    std::string saved = old ? old : "C";
    // Both locales write a decimal comma, under which a locale-aware reading of "1.25" would stop
    // at 1. setlocale returns null and changes nothing if a locale is not installed.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    auto c = Read("1.25 2.5e1 -3\n");
    // Restored before the first assertion, since a failed ASSERT returns from the test and would
    // leave the locale changed for the tests after it.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(P(c[0], 0).X(), 1.25);
    EXPECT_EQ(P(c[0], 0).Y(), 25.0);
    EXPECT_EQ(P(c[0], 0).Z(), -3.0);
}

// The reader's first form, line by line through the public line tests, as the reference for the
// one-pass reader: the blocks' points, bit for bit, and their row starts.
struct ReferenceBlock {
    std::vector<std::array<double, 3>> points;
    // Indices into points. The first entry is 0; a single entry means that no blank line separated
    // points, so the block has no rows.
    std::vector<int> rowStarts;
};

// The number reading of the first form: the extent of the number, then std::from_chars on it.
double ReferenceNumber(const char* s, size_t n) {
    size_t i = 0;
    bool negative = false;
    // The sign is taken off by hand because std::from_chars accepts no leading plus.
    if (i < n && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const char* start = s + i;
    size_t digits = 0;
    size_t j = i;
    while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
        ++j, ++digits;
    if (j < n && s[j] == '.') {
        ++j;
        while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j, ++digits;
    }
    // Without a digit there is no number: "." and "-inf" end here, before from_chars, which would
    // read the spelling "inf".
    if (digits == 0)
        return 0.0;
    // The exponent belongs to the number only if a digit follows: "1e+" reads as 1 because j stays
    // before the e, while "5e-5x" is taken up to the x.
    if (j < n && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < n && (s[k] == '+' || s[k] == '-'))
            ++k;
        if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
            while (k < n && std::isdigit(static_cast<unsigned char>(s[k])))
                ++k;
            j = k;
        }
    }
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(start, s + j, v, std::chars_format::general);
    // A value too large for a double gives plain 0.0 and drops its sign, so "-1e400" reads as
    // +0.0, whereas "-0" goes on to the negation and reads as -0.0.
    if (ec != std::errc() || !std::isfinite(v))
        return 0.0;
    return negative ? -v : v;
}

// Coordinates the line lacks stay 0, so "1 2" gives (1, 2, 0). The callback returns false after
// the third token; a fourth call would write past the end of v.
std::array<double, 3> ReferencePoint(const char* line) {
    std::array<double, 3> v{0.0, 0.0, 0.0};
    int k = 0;
    text_lines::ForEachToken(line, [&](const char* t, size_t n) {
        v[k++] = ReferenceNumber(t, n);
        return k < 3;
    });
    return v;
}

// Compares bytes because == would treat 0.0 and -0.0 as equal.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Numbers of every shape the exact path takes or leaves: digit counts about 15 and 19, exponents about
// +-22, leading and trailing zeros, signs, truncated exponents; each read bit for bit as from_chars
// reads it.
TEST(PointNumbers, ReadAsFromCharsReadsThem) {
    // Among these, 9007199254740993 is 2^53 + 1, halfway between two doubles, so it shows whether
    // rounding is done correctly.
    const char* const table[] = {"0",
                                 "-0",
                                 "+0.000",
                                 "0e999",
                                 "-0e-999",
                                 "1",
                                 "-1.5",
                                 ".5",
                                 "5.",
                                 "1e22",
                                 "1e23",
                                 "1e-22",
                                 "1e-23",
                                 "123456789012345",
                                 "1234567890123456",
                                 "9007199254740993",
                                 "0.1",
                                 "0.3",
                                 "2.2250738585072011e-308",
                                 "4.9e-324",
                                 "1.7976931348623157e308",
                                 "1e309",
                                 "1e",
                                 "1e+",
                                 "1e-x",
                                 "12.5e3x",
                                 "00012.500",
                                 "000000000000000000001.5",
                                 "1.000000000000000000001",
                                 "9999999999999999e-22",
                                 "8.589973e9",
                                 "1e99999999999",
                                 "1e-99999999999",
                                 "123.456e-25",
                                 "77e21"};
    for (const char* t : table)
        EXPECT_TRUE(SameBits(text_lines::ReadNumber(t, std::strlen(t)), ReferenceNumber(t, std::strlen(t))))
            << t;
    // The fixed seed makes a failing number come up again on the next run.
    std::mt19937 rng(21);
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        if (rng() % 4 == 0)
            t += rng() % 2 ? '-' : '+';
        const int lead = static_cast<int>(rng() % 3), body = 1 + static_cast<int>(rng() % 20);
        t.append(static_cast<size_t>(lead), '0');
        for (int d = 0; d < body; ++d)
            t += static_cast<char>('0' + rng() % 10);
        // Counts back from the end by at most body, so the point lands anywhere from before the
        // first body digit to after the last, and never in front of the sign.
        if (rng() % 3)
            t.insert(t.size() - rng() % (body + 1), 1, '.');
        if (rng() % 3 == 0)
            t += "e" + std::to_string(static_cast<int>(rng() % 81) - 40);
        EXPECT_TRUE(SameBits(text_lines::ReadNumber(t.data(), t.size()), ReferenceNumber(t.data(), t.size())))
            << t;
    }
}

// Throughout, `have` says whether `line` holds a line not yet dealt with. The outer loop skips to
// a point line, then the inner one collects points until a line is neither point nor blank, so no
// block is ever empty.
std::vector<ReferenceBlock> ReferenceRead(const std::string& path) {
    std::vector<ReferenceBlock> blocks;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return blocks;
    auto reader = std::make_unique<text_lines::LineReader>(f);
    std::string line;
    bool have = reader->Next(line);
    while (have) {
        while (have && !IsPointLine(line.c_str()))
            have = reader->Next(line);
        if (!have)
            break;
        ReferenceBlock block;
        block.rowStarts.push_back(0);
        // Passing c_str() makes a NUL inside the line end what the tests and ReferencePoint see.
        while (have && IsPointLine(line.c_str())) {
            block.points.push_back(ReferencePoint(line.c_str()));
            have = reader->Next(line);
            bool blank = false;
            while (have && IsBlankLine(line.c_str())) {
                blank = true;
                have = reader->Next(line);
            }
            // A row starts only if points follow the blank lines, so trailing blanks add none and
            // several in a run count once: "1 2", two blank lines, "3 4" gives starts 0 and 1.
            if (blank && have && IsPointLine(line.c_str()))
                block.rowStarts.push_back(static_cast<int>(block.points.size()));
        }
        blocks.push_back(block);
    }
    std::fclose(f);
    return blocks;
}

// A line of the corpus: numbers in many spellings and separators, blank and near-blank lines, headers,
// junk, NUL bytes, CR and CR LF ends and lines longer than a line may be.
std::string CorpusLine(std::mt19937& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    static const char* const words[] = {"1",
                                        "-2.5",
                                        "+3.25",
                                        ".5",
                                        "-.75",
                                        "1e3",
                                        "1E-3",
                                        "2.5e+2",
                                        "1e",
                                        "1e+",
                                        "7.",
                                        "--5",
                                        "+-3",
                                        ".",
                                        "1e400",
                                        "-1e-400",
                                        "4.9e-324",
                                        "-inf",
                                        "+nan",
                                        "0x1p3",
                                        "1.5abc",
                                        "12points",
                                        "00012.500",
                                        "123456789012345678901234567890",
                                        "0.1000000000000000055511151231257827",
                                        "-0",
                                        "+.e5",
                                        "5e-5x",
                                        "1,5",
                                        "3.14159265358979323846",
                                        "9007199254740993",
                                        "2.2250738585072011e-308",
                                        "1.7976931348623157e308"};
    static const char* const junk[] = {"abc", "#", "inf", "nan", "x1", "_2"};
    static const char* const separators[] = {" ", ",", "\t", ";", ", ", "  ", "[", "]", "(", ")", " ; "};
    // The plain line feed is listed three times to make up half of the ends. The empty end joins a
    // line to the next one, which makes further odd lines.
    static const char* const ends[] = {"\n", "\n", "\n", "\r\n", "\r", ""};
    static const char* const specials[] = {"\n",
                                           "   \n",
                                           "",
                                           "\t\n",
                                           " ",
                                           "name: Part_7\n",
                                           "probe radius: 0.5\n",
                                           "Probe Diameter: 2\n",
                                           "x\n",
                                           "cloud name: housing 7\n",
                                           "5\n",
                                           "12 points\n"};
    const int kind = pick(12);
    if (kind == 0)
        return specials[pick(static_cast<int>(std::size(specials)))];
    std::string line;
    if (pick(4) == 0)
        line += pick(2) ? "  " : "\t";
    if (pick(6) == 0)
        line += pick(2) ? "(" : "[";
    // About one line in 48 may get up to 400 numbers, enough to pass the length at which a line is
    // read in pieces.
    const int count = kind == 1 && pick(4) == 0 ? 1 + pick(400) : 1 + pick(4);
    for (int i = 0; i < count; ++i) {
        if (i)
            line += separators[pick(static_cast<int>(std::size(separators)))];
        // Junk is kept rare because one such word can stop a line from being a point and so end
        // the block.
        if (pick(60) == 0) {
            line += junk[pick(static_cast<int>(std::size(junk)))];
        } else if (pick(3) == 0) {
            char buf[40];
            // The factor runs from 2^-40 to 2^19, so the size stays within 2^50. Printed with %.6f
            // that is at most 16 digits, a sign, a point and six decimals, which fits the buffer.
            const double v = (static_cast<double>(rng()) - 2147483648.0) * std::ldexp(1.0, pick(60) - 40);
            std::snprintf(buf, sizeof buf, pick(2) ? "%.17g" : "%.6f", v);
            line += buf;
        } else {
            line += words[pick(static_cast<int>(std::size(words)))];
        }
    }
    // The place ranges from the front of the line to just before its line end, so the NUL may hide
    // all of the line or none of it.
    if (pick(40) == 0)
        line.insert(static_cast<size_t>(pick(static_cast<int>(line.size()) + 1)), 1, '\0');
    return line + ends[pick(static_cast<int>(std::size(ends)))];
}

TEST_F(PointFileTest, OnePassReaderGivesTheCloudsOfTheLineByLineReader) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        // Seeds 3, 6, 9 and 12 start with a byte-order mark, which includes the large file.
        std::string text = seed % 3 == 0 ? "\xEF\xBB\xBF" : "";
        // Files read in several pieces at once; one past the reader's 8 MiB segments, so that lines
        // straddle a segment's end.
        const size_t size = seed == 12 ? (size_t{9} << 20) : 300000;
        while (text.size() < size)
            text += CorpusLine(rng);
        const std::string name = "corpus" + std::to_string(seed) + ".dat";
        const std::vector<CPntCloud*> got = Read(text, name);
        // Reads the file that Read has just written, so it has to come second.
        const std::vector<ReferenceBlock> want = ReferenceRead((dir / name).string());
        ASSERT_EQ(got.size(), want.size()) << "seed " << seed;
        size_t total = 0, inRows = 0;
        for (const ReferenceBlock& block : want) {
            total += block.points.size();
            inRows += block.rowStarts.size() > 1 ? 1 : 0;
        }
        // The corpus makes many clouds, some of them in rows.
        EXPECT_GT(total, 1000u) << "seed " << seed;
        EXPECT_GT(inRows, 0u) << "seed " << seed;
        for (size_t c = 0; c < got.size(); ++c) {
            const CPntCloud* cloud = got[c];
            const ReferenceBlock& block = want[c];
            ASSERT_EQ(cloud->GetCount(), static_cast<int>(block.points.size())) << "seed " << seed;
            for (int i = 0; i < cloud->GetCount(); ++i) {
                const CPosition p = P(cloud, i);
                const double xyz[3] = {p.X(), p.Y(), p.Z()};
                // Byte comparison also catches a zero with the wrong sign.
                ASSERT_EQ(std::memcmp(xyz, block.points[static_cast<size_t>(i)].data(), sizeof xyz), 0)
                    << "seed " << seed << " cloud " << c << " point " << i;
            }
            // The reference holds one start even for a block without rows, where the cloud reports
            // 0.
            const int rows = block.rowStarts.size() == 1 ? 0 : static_cast<int>(block.rowStarts.size());
            EXPECT_EQ(cloud->GetRows(), rows) << "seed " << seed;
            // Starts are compared only for clouds flagged as rows; for the others the row count is
            // the check.
            if (cloud->GetStructureFlags() & CPntCloud::ROWS) {
                for (int r = 0; r < rows; ++r)
                    EXPECT_EQ(const_cast<CPntCloud*>(cloud)->GetRowStarts()[r],
                              block.rowStarts[static_cast<size_t>(r)]);
            }
        }
    }
}

} // namespace
