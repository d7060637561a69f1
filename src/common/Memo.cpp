#include "common/Memo.h"

std::string withoutTrailingLineBreaks(const std::string& text, OnlyLineBreaks only) {
    const std::size_t last = text.find_last_not_of("\r\n");
    if (last == std::string::npos) return only == OnlyLineBreaks::Emptied ? std::string() : text;
    return text.substr(0, last + 1);
}
