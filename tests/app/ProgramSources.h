#pragma once
// The program's own sources, read by the tests that check what the code
// says (the census of controls, the staff's texts).
#include <cstddef>
#include <set>
#include <string>
#include <vector>

struct SourceFile {
    std::string path;  // under src/
    std::string code;  // without its comments
};

// The code without its comments; string literals are kept (a quote after a
// digit separates its digits) and lines keep their numbers.
std::string withoutComments(const std::string& text);

// Every .cpp and .h under src/, in path order.
std::vector<SourceFile> programSources();

// ----- reading the code ----------------------------------------------------------

bool isIdentifierChar(char c);
std::size_t skipSpace(const std::string& code, std::size_t at);
// The line of a place in the code, from 1.
int lineOf(const std::string& code, std::size_t at);
// The last name of a possibly qualified or templated name ("ns::Base<T>": Base).
std::string lastName(std::string name);

// Each identifier of the code with where it starts and ends; literals are
// passed over.
template <class F>
void forEachWord(const std::string& code, F f) {
    for (std::size_t i = 0; i < code.size();) {
        if (code[i] == '"' || (code[i] == '\'' && (i == 0 || !isIdentifierChar(code[i - 1])))) {
            const char quote = code[i++];
            while (i < code.size() && code[i] != quote) i += code[i] == '\\' ? 2 : 1;
            ++i;
        } else if (isIdentifierChar(code[i])) {
            std::size_t end = i;
            while (end < code.size() && isIdentifierChar(code[end])) ++end;
            f(code.substr(i, end - i), i, end);
            i = end;
        } else {
            ++i;
        }
    }
}

// A class defined in the sources with the last names of its bases.
struct ClassHead {
    std::string name;
    std::vector<std::string> bases;
    std::string where;  // file:line
};
std::vector<ClassHead> classHeads(const std::vector<SourceFile>& files);
// Every class of the sources that derives from `base`, directly or through
// another.
std::set<std::string> classesDerivedFrom(const std::vector<SourceFile>& files, const std::string& base);
