// Deviation files: the line test, a block without a header named after the file, "name:" headers,
// blank lines between rows, several blocks, and an empty or missing file.
#include "algorithms/DeviationFile.h"

#include "foundation/DevCloud.h"
#include "platform/ObList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DeviationFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("varlix_devfile_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        for (auto* c : clouds)
            delete c;
        fs::remove_all(dir);
    }
    std::vector<CDevCloud*> Read(const std::string& text, const std::string& name = "Bores.txt") {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        std::unique_ptr<CObList> list(ReadDeviationFile(p.string().c_str()));
        std::vector<CDevCloud*> out;
        if (!list)
            return out;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            auto* c = static_cast<CDevCloud*>(list->GetNext(pos));
            out.push_back(c);
            clouds.push_back(c);
        }
        return out;
    }

    fs::path dir;
    std::vector<CDevCloud*> clouds;
};

TEST_F(DeviationFileTest, LineTest) {
    struct Case {
        const char* line;
        int deviation;
    };
    const Case cases[] = {
        {"1 2 3 0 0 1 0.05\n", 1}, {" -1,2,3,0,0,1,-0.2,9\n", 1}, {"1 2 3 0 0 1\n", 0},
        {"1 2 3 0 0 1 x\n", 0},    {"name: a 1 2 3 4 5 6\n", 0},  {"\n", 0},
        {"(1 2 3 0 0 1 .5)\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDeviationLine(c.line), c.deviation) << c.line;
}

TEST_F(DeviationFileTest, BlocksNamesAndRows) {
    auto one = Read("1 2 3 0 0 1 0.05\n2 2 3 0 0 1 -0.02\n");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_STREQ(one[0]->GetName().c_str(), "bores");
    ASSERT_EQ(one[0]->GetCount(), 2);
    EXPECT_EQ(one[0]->CountValid(), 2);
    CPosition foot;
    CVector direction;
    double d = 0;
    int valid = 0;
    ASSERT_TRUE(one[0]->GetDeviation(1, foot, direction, d, valid));
    EXPECT_EQ(foot.X(), 2.0);
    EXPECT_EQ(direction.Z(), 1.0);
    EXPECT_EQ(d, -0.02);
    EXPECT_EQ(valid, 1);

    // "name:" as written names a block; blank lines make no rows; a later block without a name takes
    // the numbered default.
    auto two = Read("Part\nName: x\ncloud name: Bore1 left\n1 0 0 1 0 0 0.1\n\n\n2 0 0 1 0 0 0.2\n"
                    "end\n3 0 0 1 0 0 0.3\n",
                    "Two.dat");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_STREQ(two[0]->GetName().c_str(), "Bore1");
    EXPECT_EQ(two[0]->GetCount(), 2);
    EXPECT_STREQ(two[1]->GetName().c_str(), "two_1");
    EXPECT_EQ(two[1]->GetCount(), 1);

    // The name is the second word counted from the key, wherever the key stands in the line; the
    // key is looked for as written.
    struct NameCase {
        const char* header;
        const char* name;
    };
    const NameCase names[] = {
        {"name: bore1\n", "bore1"},
        {"filename: Bore2 left\n", "Bore2"},
        {"name:bore3 left\n", "left"},
        {"Name: bore6\n", "bores"},
    };
    for (const NameCase& c : names) {
        auto read = Read(std::string(c.header) + "1 0 0 1 0 0 0.1\n");
        ASSERT_EQ(read.size(), 1u) << c.header;
        EXPECT_STREQ(read[0]->GetName().c_str(), c.name) << c.header;
    }

    EXPECT_TRUE(Read("").empty());
    EXPECT_EQ(ReadDeviationFile((dir / "missing.txt").string().c_str()), nullptr);
}

} // namespace
