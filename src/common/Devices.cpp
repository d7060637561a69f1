#include "common/Devices.h"

#include "data/Database.h"
#include "platform/forms/ModalHost.h"
#include "platform/os/Ports.h"
#include "platform/os/Printers.h"
#include "platform/os/Program.h"
#include "platform/text/Cp950.h"

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

int drawerPrinterIndex = 0;

namespace {

// Opens the port, sets a serial line when a baud rate is given, writes the
// pieces in turn and closes; the first failure is reported and ends it.
bool writePort(const std::string& name, int baud, std::initializer_list<std::string_view> pieces) {
    Port port;
    if (!port.open(name)) {
        plainMessageBox("無法開啟連接埠 " + name + ".");
        return false;
    }
    if (baud > 0 && !(port.readSettings() && port.setLine(baud))) {
        plainMessageBox("連接埠 " + name + " 無法使用.");
        return false;
    }
    for (std::string_view piece : pieces) {
        if (!port.write(piece)) {
            plainMessageBox("無法寫入連接埠 " + name + ".");
            return false;
        }
    }
    return true;
}

std::string drawerProgramPath(const std::string& file) {
    std::string base = database.folder.empty() ? std::filesystem::current_path().string() : database.folder;
    if (base.back() != '/') base += '/';
    return base + "drawer/" + file;
}

bool runDrawerProgram(const std::string& file) {
    std::string path = drawerProgramPath(file);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        plainMessageBox("找不到檔案: " + path);
        return false;
    }
    if (!startProgram(path)) {
        plainMessageBox("無法執行 " + path + ".");
        return false;
    }
    return true;
}

bool kickByPrinter() {
    std::vector<std::string> printers = printerNames();
    if (drawerPrinterIndex < 0 || drawerPrinterIndex >= static_cast<int>(printers.size())) {
        plainMessageBox("印表機編號超出範圍.");
        return false;
    }
    static const char kick[] = {0x1B, 0x70, 0x00, 0x19, static_cast<char>(0xFA), 0x00};
    const std::string& printer = printers[static_cast<std::size_t>(drawerPrinterIndex)];
    if (!printRaw(printer, kick, sizeof kick)) {
        plainMessageBox("無法列印到 " + printer + ".");
        return false;
    }
    return true;
}

} // namespace

bool openCashDrawer(int code) {
    if (code >= 1 && code <= 8) return writePort("COM" + std::to_string(code), 9600, {std::string_view("\x07", 1)});
    if (code >= 9 && code <= 12) return runDrawerProgram("D_COM" + std::to_string(code - 8) + ".exe");
    if (code == 13) return writePort("lpt1", 0, {std::string_view("\x1B\x70\x01\x64\x64", 5)});
    if (code == 14) return runDrawerProgram("Open.exe");
    if (code == 15) return kickByPrinter();
    return false;
}

bool showOnDisplay(int port, const std::string& text, int mode) {
    if (port < 1 || port > 8) return false;
    std::string modeLine = {'\x1B', '\x73', std::to_string(mode).front()};
    std::string textLine = "\x1B\x51\x41" + toCp950(" " + text) + "\x0D";
    return writePort("COM" + std::to_string(port), 2400, {modeLine, textLine});
}

bool printRaw(const std::string& printerName, const char* bytes, int length) {
    if (length < 0 || (length > 0 && !bytes)) return false;
    return printRawJob(printerName, "My Document", std::string_view(bytes ? bytes : "", static_cast<std::size_t>(length)));
}
