// Test programs run headless: offscreen Qt on a screen of the shop's 800 x 600 and a
// private runtime folder, unless the caller chose a display of its own.
#include "platform/forms/Colors.h"
#include "platform/forms/QtTranslations.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Tests start in the lending-and-sales edition and may switch.
int editionCode = 0;

int main(int argc, char** argv) {
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        std::string dir = (std::filesystem::temp_directory_path() / ("kavor-xdg-" + std::to_string(getuid()))).string();
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    // Offscreen, the screen is the shop's: 800 x 600. Each program has a file
    // of its own (the children it starts read it too): programs running side
    // by side never meet in one.
    std::string screenFile;
    if (!std::getenv("QT_QPA_PLATFORM")) {
        screenFile = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/kavor-screen-800x600-" + std::to_string(getpid()) +
                     ".json";
        std::ofstream(screenFile) << R"({"screens": [{"name": "shop", "width": 800, "height": 600}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenFile).c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    // The program's locale, as the shop runs it: whatever it formats itself
    // must read the same under it.
    useChineseLocale();
    QApplication app(argc, argv);
    useShopPalette();
    // A modal show no test scripted fails that test instead of blocking it.
    installUnscriptedModalGuard();
    const int result = RUN_ALL_TESTS();
    if (!screenFile.empty()) std::filesystem::remove(screenFile);
    return result;
}
