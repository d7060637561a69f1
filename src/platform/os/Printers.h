#pragma once
// The system's printers and raw print jobs, through CUPS.
#include <string>
#include <string_view>
#include <vector>

// The printer list every index into "the printers" refers to (the receipt
// layouts' printer, the drawer printer): the CUPS destinations in the order
// CUPS gives them, by name ignoring case, each queue followed by its
// instances; a queue is named as it is, an instance "queue/instance" (the
// same names Qt's printer list uses). Empty when no server answers.
std::vector<std::string> printerNames();

// Sends the bytes unchanged as one raw job with this title to the named
// printer; true when the whole buffer went into the job and every step
// succeeded. A job that failed half way is cancelled.
bool printRawJob(const std::string& printer, const std::string& title, std::string_view bytes);
