// The main of the application tests: the user's settings, files, display and bus stay untouched.
// Before anything reads them, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR point into a
// temporary folder and Qt draws offscreen; one QApplication serves every test; the session bus is a
// private dbus-daemon (or, without one, an address where no bus answers).
#include "support/PrivateBus.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "varlix-app-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 2;
    const fs::path scratch = pattern;
    for (const char* name : {"config", "data", "run"})
        fs::create_directories(scratch / name);
    fs::permissions(scratch / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (scratch / "run").c_str(), 1);
    setenv("VARLIX_TEST_SCRATCH", scratch.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Nothing may reach the user's bus, even before the private one runs.
    const std::string nowhere = "unix:path=" + (scratch / "run" / "no-bus").string();
    setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);

    int rc;
    {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        if (PrivateBus::Instance().IsRunning())
            setenv("DBUS_SESSION_BUS_ADDRESS", PrivateBus::Instance().Address().toUtf8().constData(), 1);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return rc;
}
