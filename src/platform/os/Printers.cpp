#include "platform/os/Printers.h"

#include <cups/cups.h>

namespace {

// One connection per call, closed again, so a changed server setting is
// always seen.
struct Connection {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    ~Connection() {
        if (http) httpClose(http);
    }
};

bool succeeded(ipp_status_t status) { return status < IPP_STATUS_REDIRECTION_OTHER_SITE; }

} // namespace

std::vector<std::string> printerNames() {
    std::vector<std::string> names;
    Connection c;
    if (!c.http) return names;
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(c.http, &dests);
    for (int i = 0; i < count; ++i) {
        std::string name = dests[i].name;
        if (dests[i].instance) name += std::string("/") + dests[i].instance;
        names.push_back(name);
    }
    cupsFreeDests(count, dests);
    return names;
}

bool printRawJob(const std::string& printer, const std::string& title, std::string_view bytes) {
    if (printer.empty()) return false;
    std::string queue = printer;
    std::string instance;
    if (auto slash = printer.find('/'); slash != std::string::npos) {
        queue = printer.substr(0, slash);
        instance = printer.substr(slash + 1);
    }
    Connection c;
    if (!c.http) return false;
    cups_dest_t* dest = cupsGetNamedDest(c.http, queue.c_str(), instance.empty() ? nullptr : instance.c_str());
    if (!dest) return false;
    cupsFreeDests(1, dest);

    int job = cupsCreateJob(c.http, queue.c_str(), title.c_str(), 0, nullptr);
    if (job <= 0) return false;
    bool ok = cupsStartDocument(c.http, queue.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    if (ok && !bytes.empty())
        ok = cupsWriteRequestData(c.http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    if (ok) ok = succeeded(cupsFinishDocument(c.http, queue.c_str()));
    // A job left waiting for its data would hold up the queue, and half an
    // escape sequence is worse than none.
    // The failed request may have left this connection mid-way.
    if (!ok) {
        Connection again;
        if (again.http) cupsCancelJob2(again.http, queue.c_str(), job, 0);
    }
    return ok;
}
