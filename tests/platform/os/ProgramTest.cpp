#include "platform/os/Program.h"

#include "support/ShopFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

using ProgramTest = ShopFolderTest;

TEST_F(ProgramTest, StartsAnExecutableFileWithoutAShell) {
    fs::create_directory(folder / "drawer");
    // The file name holds a blank and a quote: a shell would split or choke on it.
    std::string program = path("drawer/D_COM1 'x'.exe");
    writeFile("drawer/D_COM1 'x'.exe", "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/ran.tmp\"\nmv \"$(dirname \"$0\")/ran.tmp\" \"$(dirname \"$0\")/ran\"\n");
    fs::permissions(program, fs::perms::owner_all);
    ASSERT_TRUE(startProgram(program));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(folder / "drawer/ran") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(readFile("drawer/ran"), "0\n");  // started with no arguments
}

TEST_F(ProgramTest, ReportsWhatCannotBeStarted) {
    writeFile("Open.exe", "MZ\x90");  // an .exe file, not executable here
    EXPECT_FALSE(startProgram(path("Open.exe")));
    fs::permissions(path("Open.exe"), fs::perms::owner_all);
    EXPECT_FALSE(startProgram(path("Open.exe")));
    EXPECT_FALSE(startProgram(path("missing.exe")));
    EXPECT_FALSE(startProgram(""));
}
