// The writers' shared text layer: numbers in the C locale while the program runs in a locale with a
// decimal comma (made in the scratch folder when the system has none), for the formatter and for
// each writer; file names after the last separator; the counter-clockwise run of arcs; outputs
// replaced only by a whole file, on a full disk, over a symbolic link and with the old permissions;
// entities whose values are not all numbers skipped by every writer.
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
#include <csignal>
#include <cstdlib>
#include <functional>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The three writers, each writing the list to a path.
struct Writer {
    const char* name;
    std::function<void(const std::string&, const CObList&)> write;
};

std::vector<Writer> Writers() {
    return {
        {"IGES",
         [](const std::string& p, const CObList& l) {
             ExportIges(p.c_str(), l, IGES_UNIT_MILLIMETRE, "", "", "", "", "");
         }},
        {"DXF", [](const std::string& p, const CObList& l) { ExportDxf(p.c_str(), l); }},
        {"STEP", [](const std::string& p, const CObList& l) { ExportStep(p.c_str(), l, 1, "", "", "", ""); }},
    };
}

std::vector<std::string> FolderEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The disk fills up halfway through the export (a file-size limit, in a child process so that the
// limit ends with it): the old file stays as it was, the failure is reported, no temporary file is left.
TEST_F(ExportText, AnExportCutShortKeepsTheOldFile) {
    constexpr rlim_t kLimit = 8192;
    CPntCloud cloud;
    for (int i = 0; i < 2000; ++i)
        cloud.AddPoint(i * 0.125, -i * 0.25, i * 0.5, 1, 0);
    CObList list;
    list.AddTail(&cloud);
    std::string old;
    for (int i = 0; i < 2000; ++i)
        old += "the previous export\r\n";
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const std::string path = PathOf("part.out");
        std::ofstream(path, std::ios::binary) << old;
        ASSERT_GT(old.size(), kLimit);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kLimit, kLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(2);
            CUiRecorder ui;
            w.write(path, list);
            const std::vector<CString> texts = ui.MessageTexts();
            _exit(texts.size() == 1 && texts[0] == CString(("Cannot write the export file " + path).c_str())
                      ? 0
                      : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit, 3: the failure was not reported as it should be";
        EXPECT_EQ(ReadText(path), old);
        EXPECT_EQ(FolderEntries(m_dir), std::vector<std::string>{"part.out"});
        // Without the limit the same export replaces the file.
        CUiRecorder ui;
        w.write(path, list);
        EXPECT_TRUE(ui.Events().empty());
        EXPECT_GT(ReadText(path).size(), kLimit);
        EXPECT_NE(ReadText(path), old);
        EXPECT_EQ(FolderEntries(m_dir), std::vector<std::string>{"part.out"});
    }
}

// A replaced file keeps its permissions; a symbolic link stays a link, and its target is replaced.
TEST_F(ExportText, AReplacedFileKeepsItsModeAndItsLink) {
    CLine line(CPosition(0, 0, 0), CPosition(1, 0, 0));
    CObList list;
    list.AddTail(&line);
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        std::filesystem::remove_all(m_dir / "t");
        std::filesystem::create_directories(m_dir / "t");
        const std::string target = PathOf("t/target"), link = PathOf("t/link");
        std::ofstream(target, std::ios::binary) << "old";
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        std::filesystem::create_symlink(target, link);
        CUiRecorder ui;
        w.write(link, list);
        EXPECT_TRUE(ui.Events().empty());
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_NE(ReadText(target), "old");
        EXPECT_EQ(ReadText(target), ReadText(link));
        struct stat st {};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(FolderEntries(m_dir / "t"), (std::vector<std::string>{"link", "target"}));
    }
}

// What cannot be replaced: a file the user may not write stays as it was, a folder is no output;
// a device is written to, not replaced.
TEST_F(ExportText, ReadOnlyFilesFoldersAndDevices) {
    CLine line(CPosition(0, 0, 0), CPosition(1, 0, 0));
    CObList list;
    list.AddTail(&line);
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const std::string locked = PathOf("locked"), folder = PathOf("folder");
        std::ofstream(locked, std::ios::binary) << "old";
        ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
        std::filesystem::create_directory(folder);
        CUiRecorder ui;
        w.write(folder, list);
        // Root may write any file: then the locked one is replaced like any other.
        const bool root = geteuid() == 0;
        w.write(locked, list);
        w.write("/dev/null", list);
        std::vector<CString> expect{CString(("Cannot create the export file " + folder).c_str())};
        if (!root)
            expect.push_back(CString(("Cannot create the export file " + locked).c_str()));
        EXPECT_EQ(ui.MessageTexts(), expect);
        if (!root) {
            EXPECT_EQ(ReadText(locked), "old");
        }
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
        EXPECT_EQ(FolderEntries(m_dir), (std::vector<std::string>{"folder", "locked"}));
        std::filesystem::remove(locked);
        std::filesystem::remove(folder);
    }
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

    std::filesystem::create_directories(PathOf("alone"));
    for (const Writer& w : Writers()) {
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
