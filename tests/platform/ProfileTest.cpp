// Profile settings under the registry key: integers and strings by section and entry, defaults for
// what is missing or unreadable, removal, and the file kept in the test's own configuration folder.
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The application object is a member, so its registry key is set before SetUp first touches the
// profile. SetUp then removes the whole section, which keeps values left by another test from
// satisfying a check here.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { m_app.WriteProfileString("ProfileTest", nullptr, nullptr); }
    std::filesystem::path File() const {
        // XDG_CONFIG_HOME must be set, since a path cannot be made from a null pointer; the main
        // of these tests sees to it. The registry key becomes the folder and the application's
        // name the file.
        return std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Brevant" / "VarlixProfile.conf";
    }
    struct App : CWinApp {
        App() : CWinApp("VarlixProfile") { SetRegistryKey("Brevant"); }
    } m_app;
};

TEST_F(ProfileTest, IntegersAndStringsRoundTripAndMissingOnesGiveTheDefault) {
    EXPECT_TRUE(m_app.WriteProfileInt("ProfileTest", "Line", 3));
    EXPECT_TRUE(m_app.WriteProfileInt("ProfileTest", "Negative", -5));
    // The comma, the blank and the two-byte UTF-8 letters must come back unchanged, neither split
    // into a list nor converted to another encoding.
    EXPECT_TRUE(m_app.WriteProfileString("ProfileTest", "Path", "/home/u/a, b/\xc3\xa9t\xc3\xa9.qvt"));
    EXPECT_EQ(m_app.GetProfileInt("ProfileTest", "Line", 0), 3u);
    // GetProfileInt returns an unsigned value, so -5 comes back as its wrapped form and needs the
    // cast.
    EXPECT_EQ(static_cast<int>(m_app.GetProfileInt("ProfileTest", "Negative", 0)), -5);
    EXPECT_EQ(m_app.GetProfileInt("ProfileTest", "Circle", 4), 4u);
    EXPECT_EQ(m_app.GetProfileString("ProfileTest", "Path"), "/home/u/a, b/\xc3\xa9t\xc3\xa9.qvt");
    EXPECT_EQ(m_app.GetProfileString("ProfileTest", "Missing", "dflt"), "dflt");
    EXPECT_TRUE(std::filesystem::exists(File())) << File();
}

TEST_F(ProfileTest, ValuesThatAreNoIntegersGiveTheDefault) {
    // A number at the start is not enough: "12x" gives 50, not 12. The last text has only digits
    // but does not fit an integer.
    for (const char* text : {"abc", "12x", "", "99999999999"}) {
        m_app.WriteProfileString("ProfileTest", "Spline", text);
        EXPECT_EQ(m_app.GetProfileInt("ProfileTest", "Spline", 50), 50u) << text;
    }
    // Blanks around a number are accepted, so this reads as 60.
    m_app.WriteProfileString("ProfileTest", "Spline", " 60 ");
    EXPECT_EQ(m_app.GetProfileInt("ProfileTest", "Spline", 50), 60u);
}

TEST_F(ProfileTest, ANullValueRemovesTheEntryAndANullEntryTheSection) {
    m_app.WriteProfileInt("ProfileTest", "A", 1);
    m_app.WriteProfileInt("ProfileTest", "B", 2);
    m_app.WriteProfileString("ProfileTest", "A", nullptr);
    // The default 7 differs from both stored values, so a 7 proves the entry is gone and the 2
    // below proves its neighbour was left alone.
    EXPECT_EQ(m_app.GetProfileInt("ProfileTest", "A", 7), 7u);
    EXPECT_EQ(m_app.GetProfileInt("ProfileTest", "B", 7), 2u);
    m_app.WriteProfileString("ProfileTest", nullptr, nullptr);
    EXPECT_EQ(m_app.GetProfileInt("ProfileTest", "B", 7), 7u);
}

} // namespace
