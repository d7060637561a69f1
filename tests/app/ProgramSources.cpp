#include "ProgramSources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {
bool isWordChar(char c) { return isIdentifierChar(c); }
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

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::size_t skipSpace(const std::string& code, std::size_t at) {
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
    return at;
}

int lineOf(const std::string& code, std::size_t at) {
    return 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

std::string lastName(std::string name) {
    if (const std::size_t angle = name.find('<'); angle != std::string::npos) name.erase(angle);
    while (!name.empty() && !isIdentifierChar(name.back())) name.pop_back();
    const std::size_t colon = name.rfind("::");
    name = colon == std::string::npos ? name : name.substr(colon + 2);
    std::size_t start = name.size();
    while (start > 0 && isIdentifierChar(name[start - 1])) --start;
    return name.substr(start);
}

std::vector<ClassHead> classHeads(const std::vector<SourceFile>& files) {
    std::vector<ClassHead> heads;
    for (const SourceFile& file : files) {
        const std::string& code = file.code;
        forEachWord(code, [&](const std::string& word, std::size_t start, std::size_t end) {
            if (word != "class" && word != "struct") return;
            std::size_t at = skipSpace(code, end);
            std::size_t nameEnd = at;
            while (nameEnd < code.size() && isIdentifierChar(code[nameEnd])) ++nameEnd;
            ClassHead head{code.substr(at, nameEnd - at), {}, file.path + ":" + std::to_string(lineOf(code, start))};
            at = skipSpace(code, nameEnd);
            if (code.compare(at, 5, "final") == 0) at = skipSpace(code, at + 5);
            if (head.name.empty() || at >= code.size() || code[at] != ':' || code.compare(at, 2, "::") == 0) return;
            const std::size_t open = code.find_first_of("{;", at);
            if (open == std::string::npos || code[open] != '{') return;
            // The bases, split where no template's arguments are open.
            std::string base;
            int depth = 0;
            for (std::size_t i = at + 1; i <= open; ++i) {
                const char c = code[i];
                if (c == '<') ++depth;
                if (c == '>') --depth;
                if ((c == ',' && depth == 0) || i == open) {
                    if (std::string n = lastName(base); !n.empty()) head.bases.push_back(n);
                    base.clear();
                } else {
                    base += c;
                }
            }
            heads.push_back(std::move(head));
        });
    }
    return heads;
}

std::set<std::string> classesDerivedFrom(const std::vector<SourceFile>& files, const std::string& base) {
    std::map<std::string, std::vector<std::string>> basesOf;
    for (const ClassHead& head : classHeads(files))
        basesOf[head.name].insert(basesOf[head.name].end(), head.bases.begin(), head.bases.end());
    std::set<std::string> derived;
    auto isDerived = [&](const std::string& b) { return b == base || derived.count(b); };
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, bases] : basesOf)
            if (!derived.count(name) && std::any_of(bases.begin(), bases.end(), isDerived)) {
                derived.insert(name);
                grew = true;
            }
    }
    return derived;
}
