#include "platform/os/Ports.h"

#include "platform/text/Cp950.h"

#include <filesystem>
#include <system_error>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

std::string portDevicePath(const std::string& name) {
    std::error_code ec;
    // A dangling link still names the shop's device: opening it then fails.
    if (std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found && !ec)
        return (std::filesystem::current_path() / name).string();
    std::string upper = upperAscii(name);
    if (upper.size() > 3 && upper.compare(0, 3, "COM") == 0 &&
        upper.find_first_not_of("0123456789", 3) == std::string::npos) {
        int number = 0;
        for (std::size_t i = 3; i < upper.size() && number < 1000; ++i) number = number * 10 + (upper[i] - '0');
        if (number >= 1) return "/dev/ttyS" + std::to_string(number - 1);
    }
    if (upper == "LPT1") return "/dev/lp0";
    return name;
}

Port::~Port() { close(); }

bool Port::open(const std::string& name) {
    close();
    // O_NONBLOCK only so that the open does not wait for a modem's carrier.
    int f = ::open(portDevicePath(name).c_str(), O_WRONLY | O_NOCTTY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) return false;
    // Held without sharing: another program's lock, or ours, refuses the port.
    if (flock(f, LOCK_EX | LOCK_NB) != 0) {
        ::close(f);
        return false;
    }
    int flags = fcntl(f, F_GETFL);
    if (flags < 0 || fcntl(f, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(f);
        return false;
    }
    if (isatty(f)) exclusive = ioctl(f, TIOCEXCL) == 0;
    fd = f;
    return true;
}

bool Port::readSettings() { return fd >= 0 && tcgetattr(fd, &settings) == 0; }

static speed_t speedOf(int baud) {
    switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

bool Port::setLine(int baud) {
    speed_t speed = speedOf(baud);
    if (fd < 0 || speed == B0) return false;
    termios t = settings;
    if (cfsetospeed(&t, speed) != 0 || cfsetispeed(&t, speed) != 0) return false;
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
    t.c_cflag |= CS8;
    // The devices take bytes as they are: no newline or CR translation on
    // the way out.
    t.c_oflag &= ~OPOST;
    if (tcsetattr(fd, TCSANOW, &t) != 0) return false;
    settings = t;
    return true;
}

bool Port::write(std::string_view bytes) {
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void Port::close() {
    if (fd < 0) return;
    // The exclusive flag outlives the descriptor on a pseudo-terminal.
    if (exclusive) ioctl(fd, TIOCNXCL);
    exclusive = false;
    ::close(fd);
    fd = -1;
}
