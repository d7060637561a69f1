#include "common/MemberNumber.h"

#include "platform/text/Cp950.h"

std::string cleanMemberNumber(const std::string& typed) {
    std::string digits;
    for (char c : asciiForms(typed))
        if (c >= '0' && c <= '9') digits += c;
    if (digits.size() > 9) digits.erase(0, digits.size() - 9);
    return digits;
}
