#include "common/MemberNumber.h"

#include "platform/text/Cp950.h"

std::string cleanMemberNumber(const std::string& typed) {
    std::string digits;
    for (char c : asciiForms(typed))
        if (c >= '0' && c <= '9') digits += c;
    if (digits.size() > 9) digits.erase(0, digits.size() - 9);
    return digits;
}

std::string memberCardCode(const std::string& memberNumber) {
    constexpr std::size_t width = 3;
    if (memberNumber.empty() || memberNumber.find_first_not_of("0123456789") != std::string::npos)
        return memberNumber;
    if (memberNumber.size() >= width) return memberNumber;
    return std::string(width - memberNumber.size(), '0') + memberNumber;
}
