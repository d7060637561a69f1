#include "platform/os/Ports.h"

#include "platform/os/Pty.h"
#include "support/ShopFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/file.h>

namespace fs = std::filesystem;

using PortsTest = ShopFolderTest;

TEST_F(PortsTest, NamesLeadToTheShopsLinkOrTheSystemDevice) {
    fs::create_symlink("/dev/ttyUSB0", folder / "COM3");
    fs::create_symlink(folder / "nowhere", folder / "COM4");  // dangling: still the shop's choice
    writeFile("lpt1", "");
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},       {"COM8", "/dev/ttyS7"},       {"COM3", path("COM3")},
        {"COM4", path("COM4")},       {"lpt1", path("lpt1")},       {"COM2", "/dev/ttyS1"},
    };
    for (const auto& c : cases) EXPECT_EQ(portDevicePath(c.name), c.path) << c.name;
    fs::remove(folder / "lpt1");
    EXPECT_EQ(portDevicePath("lpt1"), "/dev/lp0");
}

TEST_F(PortsTest, SerialLineIsSetTo8N1AtTheBaudAndBytesPassUnchanged) {
    Pty pty;
    ASSERT_FALSE(pty.slaveName.empty());
    fs::create_symlink(pty.slaveName, folder / "COM1");
    pty.setForeignLine();

    for (int baud : {9600, 2400}) {
        Port port;
        ASSERT_TRUE(port.open("COM1"));
        ASSERT_TRUE(port.readSettings());
        ASSERT_TRUE(port.setLine(baud));
        ASSERT_TRUE(port.write(std::string("\x07\x1b\r\n\x00\xff", 6)));
        port.close();

        EXPECT_EQ(pty.received(), std::string("\x07\x1b\r\n\x00\xff", 6)) << baud;
        termios t = pty.line();
        EXPECT_EQ(cfgetospeed(&t), baud == 9600 ? B9600 : B2400);
        EXPECT_EQ(cfgetispeed(&t), baud == 9600 ? B9600 : B2400);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
        // Flow control stays as the port had it.
        EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    }
}

TEST_F(PortsTest, APortHeldElsewhereIsRefusedUntilReleased) {
    Pty pty;
    fs::create_symlink(pty.slaveName, folder / "COM2");
    Port first;
    ASSERT_TRUE(first.open("COM2"));
    Port second;
    EXPECT_FALSE(second.open("COM2"));
    first.close();
    EXPECT_TRUE(second.open("COM2"));
    second.close();

    int other = open(pty.slaveName.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    EXPECT_FALSE(second.open("COM2"));
    close(other);
    EXPECT_TRUE(second.open("COM2"));
}

TEST_F(PortsTest, FailuresOfOpenSettingsAndWrite) {
    fs::create_symlink(folder / "unplugged", folder / "COM5");
    Port port;
    EXPECT_FALSE(port.open("COM5"));
    EXPECT_FALSE(port.isOpen());

    // A plain file opens but has no serial line.
    writeFile("COM6", "");
    ASSERT_TRUE(port.open("COM6"));
    EXPECT_FALSE(port.readSettings());
    port.close();

    fs::create_symlink("/dev/full", folder / "lpt1");
    ASSERT_TRUE(port.open("lpt1"));
    EXPECT_FALSE(port.write("\x1bp"));
}

TEST_F(PortsTest, ParallelPortFileReceivesTheBytesOfEachCall) {
    writeFile("lpt1", "");
    for (int i = 0; i < 2; ++i) {
        Port port;
        ASSERT_TRUE(port.open("lpt1"));
        ASSERT_TRUE(port.write("\x1bp\x01\x64\x64"));
    }
    EXPECT_EQ(readFile("lpt1"), "\x1bp\x01\x64\x64\x1bp\x01\x64\x64");
}
