#pragma once
// The program's own sources, read by the tests that check what the code
// says (the census of controls, the staff's texts).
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
