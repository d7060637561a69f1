#pragma once
// The cash drawer, the customer pole display and raw print jobs. Each call
// opens its device, writes and closes it again; a failure is shown in the
// plain message box and the call returns false.
#include <string>

// The running copy of Config.cashPrinter: the index in printerNames()
// (platform/os/Printers.h) of the printer that opens the drawer for code 15.
extern int drawerPrinterIndex;

// One kick of the drawer by its port code: 0 none, 1-8 a byte on COM1-COM8,
// 9-12 and 14 a drawer program in the folder "drawer" of the database
// folder, 13 a sequence on lpt1, 15 a raw job to the drawer printer. True
// when the kick went out or the program started.
bool openCashDrawer(int code);

// One line on the pole display on COM1-COM8 (port 0 or any other: nothing,
// false): the mode digit ('1' prices and totals, '4' the change) and the
// text in Big5.
bool showOnDisplay(int port, const std::string& text, int mode);

// One raw job "My Document" with these bytes to the named printer; true
// when every byte went into the job. Reports nothing itself.
bool printRaw(const std::string& printerName, const char* bytes, int length);
