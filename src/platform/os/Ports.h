#pragma once
// Serial ports "COM1".."COM8" and the parallel port "lpt1", opened for one
// write and closed again.
#include <string>
#include <string_view>

#include <termios.h>

// The device a port name leads to: the file or link of that name in the
// current folder when there is one (a shop links "COM1" to /dev/ttyUSB0),
// else the system's own device ("COMn" is /dev/ttyS<n-1>, "lpt1" /dev/lp0).
std::string portDevicePath(const std::string& name);

class Port {
public:
    Port() = default;
    ~Port();
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // Opens an existing device for writing only and holds it exclusively;
    // false when it is missing, refused or held by another program.
    bool open(const std::string& name);
    // Reads the serial line settings; false when the device has none.
    bool readSettings();
    // Writes back the settings read with this baud rate, 8 data bits, no
    // parity and 1 stop bit; flow control and the rest stay as they were.
    bool setLine(int baud);
    // Writes every byte; false when the device refuses any of them.
    bool write(std::string_view bytes);
    void close();
    bool isOpen() const { return fd >= 0; }

private:
    int fd = -1;
    bool exclusive = false;
    termios settings{};
};
