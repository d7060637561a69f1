#pragma once
// A pseudo-terminal pair standing in for a serial device: the code under
// test writes to the slave side, the test reads the bytes at the master.
#include <chrono>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

struct Pty {
    Pty() {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) slaveName = name;
    }
    ~Pty() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // A line unlike the one the devices want, so that every change shows:
    // 115200 baud, 7 data bits, even parity, 2 stop bits, hardware and
    // software flow control, output translation that would turn CR into LF.
    void setForeignLine() const {
        termios t{};
        tcgetattr(slave, &t);
        cfsetospeed(&t, B115200);
        cfsetispeed(&t, B115200);
        t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
        t.c_iflag |= IXON | IXOFF;
        t.c_oflag |= OPOST | ONLCR | OCRNL;
        tcsetattr(slave, TCSANOW, &t);
    }

    termios line() const {
        termios t{};
        tcgetattr(slave, &t);
        return t;
    }

    // The bytes that arrive at the master until `quiet` passes without more.
    std::string received(std::chrono::milliseconds quiet = std::chrono::milliseconds(200)) const {
        std::string bytes;
        pollfd p{master, POLLIN, 0};
        while (poll(&p, 1, static_cast<int>(quiet.count())) > 0 && (p.revents & POLLIN)) {
            char buf[256];
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            bytes.append(buf, static_cast<std::size_t>(n));
        }
        return bytes;
    }

    int master = -1;
    int slave = -1;
    std::string slaveName;
};
