#include "common/Devices.h"

#include "data/Database.h"
#include "platform/os/CupsSandbox.h"
#include "platform/os/Pty.h"
#include "support/ModalScript.h"
#include "support/ShopFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

class Devices : public ShopFolderTest {
protected:
    void SetUp() override {
        ShopFolderTest::SetUp();
        database.folder = folder.string();
        drawerPrinterIndex = 0;
    }
    // COM1..COM8 linked to pseudo-terminals in the shop folder.
    void linkAllPorts() {
        for (int n = 1; n <= 8; ++n) {
            ports[n - 1] = std::make_unique<Pty>();
            ASSERT_FALSE(ports[n - 1]->slaveName.empty());
            fs::create_symlink(ports[n - 1]->slaveName, folder / ("COM" + std::to_string(n)));
        }
    }
    Pty& com(int n) { return *ports[n - 1]; }

    // A drawer program that leaves a file named after itself when it runs.
    void makeDrawerProgram(const std::string& name) {
        fs::create_directories(folder / "drawer");
        writeFile("drawer/" + name, "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran-$(basename \"$0\")\"\n");
        fs::permissions(folder / "drawer" / name, fs::perms::owner_all);
    }
    bool programRan(const std::string& name) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if (fs::exists(folder / "drawer" / ("ran-" + name))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Every plain message box of a test, in order; any other show fails it.
    ModalScript script;
    std::array<std::unique_ptr<Pty>, 8> ports;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(Devices, SerialDrawerCodesWriteOneBellAt9600On8N1ToTheirPort) {
    linkAllPorts();
    for (int n = 1; n <= 8; ++n) com(n).setForeignLine();
    for (int code = 1; code <= 8; ++code) {
        EXPECT_TRUE(openCashDrawer(code)) << code;
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(com(n).received(std::chrono::milliseconds(n == code ? 200 : 1)), n == code ? "\x07" : "")
                << "code " << code << " COM" << n;
        termios t = com(code).line();
        EXPECT_EQ(cfgetospeed(&t), B9600) << code;
        EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8)) << code;
    }
    script.verifyAllShown();
}

TEST_F(Devices, ParallelDrawerWritesFiveBytesToLpt1) {
    writeFile("lpt1", "");
    EXPECT_TRUE(openCashDrawer(13));
    EXPECT_EQ(readFile("lpt1"), "\x1B\x70\x01\x64\x64");
    script.verifyAllShown();
}

TEST_F(Devices, CodesWithoutADeviceDoNothing) {
    linkAllPorts();
    writeFile("lpt1", "");
    makeDrawerProgram("Open.exe");
    for (int code : {0, 16, 17, 100, -1, -15}) EXPECT_FALSE(openCashDrawer(code)) << code;
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(com(n).received(std::chrono::milliseconds(1)), "");
    EXPECT_EQ(readFile("lpt1"), "");
    EXPECT_FALSE(fs::exists(folder / "drawer/ran-Open.exe"));
    script.verifyAllShown();
}

TEST_F(Devices, PortFailuresAreShownAndThePortWorksOnceThere) {
    fs::create_symlink(folder / "unplugged", folder / "COM2");
    script.expectPlainMessage("無法開啟連接埠 COM2.");
    EXPECT_FALSE(openCashDrawer(2));
    script.verifyAllShown();

    Pty pty;
    fs::remove(folder / "COM2");
    fs::create_symlink(pty.slaveName, folder / "COM2");
    EXPECT_TRUE(openCashDrawer(2));
    EXPECT_EQ(pty.received(), "\x07");

    writeFile("COM1", "");  // a plain file has no serial line
    fs::create_symlink("/dev/full", folder / "lpt1");
    fs::create_symlink(folder / "unplugged", folder / "COM4");
    script.expectPlainMessage("連接埠 COM1 無法使用.")
        .expectPlainMessage("無法寫入連接埠 lpt1.")
        .expectPlainMessage("無法開啟連接埠 COM4.")
        .expectPlainMessage("連接埠 COM1 無法使用.");
    EXPECT_FALSE(openCashDrawer(1));
    EXPECT_FALSE(openCashDrawer(13));
    EXPECT_FALSE(showOnDisplay(4, "10", 1));
    EXPECT_FALSE(showOnDisplay(1, "10", 1));
    script.verifyAllShown();
    EXPECT_EQ(readFile("COM1"), "");
}

TEST_F(Devices, DisplayWritesModeThenTextLineAt2400) {
    linkAllPorts();
    com(3).setForeignLine();
    EXPECT_TRUE(showOnDisplay(3, "12.5", 4));
    EXPECT_EQ(com(3).received(), "\x1B\x73\x34\x1B\x51\x41\x20\x31\x32\x2E\x35\x0D");
    termios t = com(3).line();
    EXPECT_EQ(cfgetospeed(&t), B2400);
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));

    struct Case {
        int port;
        std::string text;
        int mode;
        std::string bytes;
    } cases[] = {
        {1, "0", 1, "\x1Bs1\x1BQA 0\r"},
        {8, "123456.78", 1, "\x1Bs1\x1BQA 123456.78\r"},
        {5, "找零 5", 4, "\x1Bs4\x1BQA \xA7\xE4\xB9\x73 5\r"},  // Big5 on the wire
        {2, "", 1, "\x1Bs1\x1BQA \r"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(showOnDisplay(c.port, c.text, c.mode)) << c.text;
        EXPECT_EQ(com(c.port).received(), c.bytes) << c.text;
    }
    script.verifyAllShown();
}

TEST_F(Devices, DisplayPortOutsideOneToEightDoesNothing) {
    linkAllPorts();
    fs::create_symlink(com(1).slaveName, folder / "COM0");
    fs::create_symlink(com(1).slaveName, folder / "COM9");
    for (int port : {0, 9, -1}) EXPECT_FALSE(showOnDisplay(port, "12.5", 1)) << port;
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(com(n).received(std::chrono::milliseconds(1)), "");
    script.verifyAllShown();
}

TEST_F(Devices, DrawerProgramsStartFromTheDrawerFolder) {
    const char* files[] = {"D_COM1.exe", "D_COM2.exe", "D_COM3.exe", "D_COM4.exe", "Open.exe"};
    for (const char* f : files) makeDrawerProgram(f);
    int codes[] = {9, 10, 11, 12, 14};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(openCashDrawer(codes[i])) << codes[i];
        EXPECT_TRUE(programRan(files[i])) << files[i];
    }
    script.verifyAllShown();
}

TEST_F(Devices, MissingOrUnstartableDrawerProgramIsShown) {
    script.expectPlainMessage("找不到檔案: " + path("drawer/D_COM2.exe"))
        .expectPlainMessage("無法執行 " + path("drawer/Open.exe") + ".");
    EXPECT_FALSE(openCashDrawer(10));
    fs::create_directories(folder / "drawer");
    writeFile("drawer/Open.exe", "MZ\x90");  // an .exe file this system cannot run
    EXPECT_FALSE(openCashDrawer(14));
    script.verifyAllShown();
}

TEST_F(Devices, PrinterDrawerSendsSixBytesAsRawJob) {
    CupsSandbox cups;
    ASSERT_TRUE(cups.start({{"Alpha"}, {"Drawer"}}));
    drawerPrinterIndex = 1;
    EXPECT_TRUE(openCashDrawer(15));
    EXPECT_EQ(cups.completedJobs("Drawer", 1), Strings{"My Document"});
    EXPECT_EQ(CupsSandbox::read(cups.output("Drawer")), std::string("\x1B\x70\x00\x19\xFA\x00", 6));
    EXPECT_TRUE(cups.allJobs("Alpha").empty());
    script.verifyAllShown();
}

TEST_F(Devices, PrinterDrawerFailuresAreShownNotRaised) {
    CupsSandbox cups;
    ASSERT_TRUE(cups.start({{"Alpha"}, {"Drawer", /*accepting=*/false}}));
    script.expectPlainMessage("印表機編號超出範圍.")
        .expectPlainMessage("印表機編號超出範圍.")
        .expectPlainMessage("無法列印到 Drawer.");
    for (int index : {-1, 2}) {
        drawerPrinterIndex = index;
        EXPECT_FALSE(openCashDrawer(15)) << index;
    }
    drawerPrinterIndex = 1;
    EXPECT_FALSE(openCashDrawer(15));
    script.verifyAllShown();
    EXPECT_TRUE(cups.allJobs("Drawer").empty());

    EXPECT_FALSE(printRaw("Alpha", "\x1B", -1));
    EXPECT_FALSE(printRaw("Missing", "\x1B", 1));
    EXPECT_TRUE(cups.allJobs("Alpha").empty());
    EXPECT_EQ(script.shown().size(), 3u);  // printRaw itself reports nothing
}
