// Test programs run headless: offscreen Qt and a private runtime folder,
// unless the caller chose a display of its own.
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Tests start in the lending-and-sales edition and may switch.
int editionCode = 0;

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        std::string dir = (std::filesystem::temp_directory_path() / ("kavor-xdg-" + std::to_string(getuid()))).string();
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // A modal show no test scripted fails that test instead of blocking it.
    installUnscriptedModalGuard();
    return RUN_ALL_TESTS();
}
