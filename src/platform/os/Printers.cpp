#include "platform/os/Printers.h"

#include "platform/os/SharedLibrary.h"

#include <cups/cups.h>

namespace {

// libcups and what it pulls in (TLS, Kerberos, Avahi) would cost every start
// time and memory; only printing needs it, so it is loaded at first use.
struct Cups {
    bool loaded = false;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
    decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
    decltype(&::cupsCreateJob) cupsCreateJob = nullptr;
    decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
    decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;
    decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
};

const Cups& cups() {
    static const Cups lib = [] {
        Cups c;
        SharedLibrary so("libcups.so.2", "printing");
        so.bind(c.httpConnect2, "httpConnect2");
        so.bind(c.httpClose, "httpClose");
        so.bind(c.cupsServer, "cupsServer");
        so.bind(c.ippPort, "ippPort");
        so.bind(c.cupsEncryption, "cupsEncryption");
        so.bind(c.cupsGetDests2, "cupsGetDests2");
        so.bind(c.cupsGetNamedDest, "cupsGetNamedDest");
        so.bind(c.cupsFreeDests, "cupsFreeDests");
        so.bind(c.cupsCreateJob, "cupsCreateJob");
        so.bind(c.cupsStartDocument, "cupsStartDocument");
        so.bind(c.cupsWriteRequestData, "cupsWriteRequestData");
        so.bind(c.cupsFinishDocument, "cupsFinishDocument");
        so.bind(c.cupsCancelJob2, "cupsCancelJob2");
        c.loaded = so.allBound();
        return c;
    }();
    return lib;
}

// One connection per call, closed again, so a changed server setting is
// always seen. No connection when the library is missing.
struct Connection {
    const Cups& lib = cups();
    http_t* http = lib.loaded ? lib.httpConnect2(lib.cupsServer(), lib.ippPort(), nullptr, AF_UNSPEC,
                                                 lib.cupsEncryption(), 1, 30000, nullptr)
                              : nullptr;
    ~Connection() {
        if (http) lib.httpClose(http);
    }
};

bool succeeded(ipp_status_t status) { return status < IPP_STATUS_REDIRECTION_OTHER_SITE; }

} // namespace

std::vector<std::string> printerNames() {
    std::vector<std::string> names;
    Connection c;
    if (!c.http) return names;
    cups_dest_t* dests = nullptr;
    int count = c.lib.cupsGetDests2(c.http, &dests);
    for (int i = 0; i < count; ++i) {
        std::string name = dests[i].name;
        if (dests[i].instance) name += std::string("/") + dests[i].instance;
        names.push_back(name);
    }
    c.lib.cupsFreeDests(count, dests);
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
    cups_dest_t* dest = c.lib.cupsGetNamedDest(c.http, queue.c_str(), instance.empty() ? nullptr : instance.c_str());
    if (!dest) return false;
    c.lib.cupsFreeDests(1, dest);

    int job = c.lib.cupsCreateJob(c.http, queue.c_str(), title.c_str(), 0, nullptr);
    if (job <= 0) return false;
    bool ok =
        c.lib.cupsStartDocument(c.http, queue.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    if (ok && !bytes.empty())
        ok = c.lib.cupsWriteRequestData(c.http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    if (ok) ok = succeeded(c.lib.cupsFinishDocument(c.http, queue.c_str()));
    // A job left waiting for its data would hold up the queue, and half an
    // escape sequence is worse than none.
    // The failed request may have left this connection mid-way.
    if (!ok) {
        Connection again;
        if (again.http) again.lib.cupsCancelJob2(again.http, queue.c_str(), job, 0);
    }
    return ok;
}
