#pragma once
// Runs a command of the test tools (pdftotext, pdfinfo, zint) and gives its
// standard output.
#include <cstdio>
#include <string>

inline std::string runTool(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
}
