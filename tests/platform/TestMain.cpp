// The main of the platform tests: the user's settings, files and display stay untouched.  Before
// anything reads them, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR point into a temporary
// folder and Qt draws offscreen; one QApplication serves every test.
#include "support/ScratchEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const fs::path scratch = MakeScratchEnvironment("varlix-platform");
    if (scratch.empty())
        return 2;

    int rc;
    {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return rc;
}
