#pragma once
// The environment of a test program that starts the application layer: before anything reads them,
// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR point into a fresh temporary folder (also named
// by VARLIX_TEST_SCRATCH) and Qt draws offscreen, so the user's settings, files and display stay
// untouched; the print system's address is a socket nobody serves, so no printer is ever asked.  The caller removes the folder when the tests end.

#include <cstdlib>
#include <filesystem>
#include <string>

// The scratch folder, or an empty path when it cannot be made.
inline std::filesystem::path MakeScratchEnvironment(const char* prefix) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return {};
    const fs::path scratch = pattern;
    for (const char* name : {"config", "data", "run"})
        fs::create_directories(scratch / name);
    fs::permissions(scratch / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (scratch / "run").c_str(), 1);
    setenv("VARLIX_TEST_SCRATCH", scratch.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("CUPS_SERVER", (scratch / "run" / "no-printers").c_str(), 1);
    return scratch;
}
