// The framework's command line: switches with '-' or '/', absolute paths that are file names, the
// shell command each line gives, and the raw line kept for the application's own checks.
#include "platform/CommandLineInfo.h"

#include "platform/WinApp.h"

#include <gtest/gtest.h>

namespace {

// A row builds one command line, parses it and compares all five parsed results. The last of them,
// the splash flag, has no column because it follows from the two mode flags.
TEST(CommandLine, SwitchesFileNamesAndTheShellCommand) {
    struct Case {
        // These are the arguments after the program name, so an empty list stands for a plain
        // start and gives FileNew.
        std::vector<CString> args;
        BOOL embedded;
        BOOL automated;
        int command;
        const char* file;
    };
    // A leading slash does not settle what an argument is: "/regserver" is a switch, while
    // "/home/user/part.qvt" is a file name. With "-Embedding part.qvt" the name is still stored
    // but the command stays FileNothing. An unknown switch is skipped, and of two names the first
    // is kept, so the last row opens a.qvt.
    const Case cases[] = {
        {{}, FALSE, FALSE, CCommandLineInfo::FileNew, ""},
        {{"part.qvt"}, FALSE, FALSE, CCommandLineInfo::FileOpen, "part.qvt"},
        {{"/home/user/part.qvt"}, FALSE, FALSE, CCommandLineInfo::FileOpen, "/home/user/part.qvt"},
        {{"-Embedding"}, TRUE, FALSE, CCommandLineInfo::FileNothing, ""},
        {{"/Embedding"}, TRUE, FALSE, CCommandLineInfo::FileNothing, ""},
        {{"/embedding"}, TRUE, FALSE, CCommandLineInfo::FileNothing, ""},
        {{"-Automation"}, FALSE, TRUE, CCommandLineInfo::FileNothing, ""},
        {{"/Automation"}, FALSE, TRUE, CCommandLineInfo::FileNothing, ""},
        {{"-Embedding", "part.qvt"}, TRUE, FALSE, CCommandLineInfo::FileNothing, "part.qvt"},
        {{"/REGSERVER"}, FALSE, FALSE, CCommandLineInfo::FileNew, ""},
        {{"/regserver"}, FALSE, FALSE, CCommandLineInfo::FileNew, ""},
        {{"/REGSERVER", "part.qvt"}, FALSE, FALSE, CCommandLineInfo::FileOpen, "part.qvt"},
        {{"-Unregister"}, FALSE, FALSE, CCommandLineInfo::AppUnregister, ""},
        {{"-p", "part.qvt"}, FALSE, FALSE, CCommandLineInfo::FilePrint, "part.qvt"},
        {{"-unknown", "a.qvt", "b.qvt"}, FALSE, FALSE, CCommandLineInfo::FileOpen, "a.qvt"},
    };
    for (const Case& c : cases) {
        // Application and info are new for each row, so no flag or file name carries over from the
        // row before.
        CWinApp app("Varlix");
        app.SetCommandLine(c.args);
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        SCOPED_TRACE(app.m_lpCmdLine.c_str());
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
        EXPECT_EQ(info.m_bRunAutomated, c.automated);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        // Only an embedded or automated start suppresses the splash; the /REGSERVER rows still
        // expect it.
        EXPECT_EQ(info.m_bShowSplash, !c.embedded && !c.automated);
    }
}

TEST(CommandLine, TheRawLineIsTheArgumentsAsTyped) {
    CWinApp app("Varlix");
    app.SetCommandLine({"/REGSERVER"});
    EXPECT_EQ(app.m_lpCmdLine, "/REGSERVER");
    char prog[] = "varlix", a[] = "/home/user/my part.qvt", b[] = "-Embedding";
    char* argv[] = {prog, a, b};
    // The argc/argv form drops argv[0], so three entries leave two arguments. In the raw line the
    // path gets quotes because it holds a space, while m_args keeps it without them.
    app.SetCommandLine(3, argv);
    EXPECT_EQ(app.m_lpCmdLine, "\"/home/user/my part.qvt\" -Embedding");
    ASSERT_EQ(app.m_args.size(), 2u);
    EXPECT_EQ(app.m_args[0], "/home/user/my part.qvt");
}

} // namespace
