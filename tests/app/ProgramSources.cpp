#include "ProgramSources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
}  // namespace

std::string withoutComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (text.compare(i, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", i + 2);
            for (std::size_t j = i; j < std::min(end, text.size()); ++j)
                if (text[j] == '\n') out += '\n';  // lines keep their numbers
            i = end == std::string::npos ? text.size() : end + 2;
        } else if (text.compare(i, 2, "R\"") == 0 && (i == 0 || !isWordChar(text[i - 1]))) {
            const std::size_t open = text.find('(', i);
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = text.find(close, open);
            const std::size_t stop = end == std::string::npos ? text.size() : end + close.size();
            out += text.substr(i, stop - i);
            i = stop;
        } else if (text[i] == '"' || (text[i] == '\'' && (i == 0 || !isWordChar(text[i - 1])))) {
            const char quote = text[i];
            out += text[i++];
            while (i < text.size() && text[i] != quote) {
                if (text[i] == '\\' && i + 1 < text.size()) out += text[i++];
                out += text[i++];
            }
            if (i < text.size()) out += text[i++];
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::vector<SourceFile> programSources() {
    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(KAVOR_SOURCE_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream bytes;
        bytes << in.rdbuf();
        files.push_back({fs::relative(entry.path(), KAVOR_SOURCE_DIR).string(), withoutComments(bytes.str())});
    }
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}
