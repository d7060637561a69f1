#include "common/MemberNumber.h"

std::string cleanMemberNumber(const std::string& typed) {
    std::string digits;
    for (char c : typed)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.size() > 9) digits.erase(0, digits.size() - 9);
    return digits;
}
