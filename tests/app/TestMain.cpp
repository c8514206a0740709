// The main of the application tests: the user's settings, files, display and bus stay untouched.
// Before anything reads them, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR point into a
// temporary folder and Qt draws offscreen; one QApplication serves every test; the session bus is a
// private dbus-daemon (or, without one, an address where no bus answers).
#include "support/PrivateBus.h"
#include "support/ScratchEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const fs::path scratch = MakeScratchEnvironment("varlix-app");
    if (scratch.empty())
        return 2;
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
