#pragma once
// Strict number conversion of typed text, as the screens need it: a text that
// is not a number raises EConvertError, which ends the current event.
#include <stdexcept>
#include <string>
#include <string_view>

class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whole number in int32 range; blanks around it are allowed.
int strToInt(std::string_view s);
// Decimal number (optional sign, fraction and exponent); blanks around it allowed.
double strToFloat(std::string_view s);

// Non-throwing forms: false when the text is not a number.
bool tryStrToInt(std::string_view s, int& out);
bool tryStrToFloat(std::string_view s, double& out);

// The conversion error's texts, naming the text typed: "'abc' 不是有效的數值".
// The exception display adds the closing ".".
std::string notIntegerText(std::string_view typed);
std::string notNumberText(std::string_view typed);
std::string notDateText(std::string_view typed);
std::string notTimeText(std::string_view typed);
