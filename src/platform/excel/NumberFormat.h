#pragma once
// The text Excel displays for a number: the general format and the number
// format codes of a cell ("0.00", "#,##0", "0%", "0.00E+00", sections ";").
#include <string>
#include <string_view>

// A number in the general format: "12", "12.5", "-0.25", "1E-05"; "#NUM!"
// for an infinity and "" for NaN.
std::string generalNumberText(double value);
// A 4-byte real, or a figure summed from such values, in the general format
// at the precision a 4-byte real holds (7 significant digits): 9.9 stored as
// 9.89999961853027 shows "9.9". Whole numbers keep every digit.
std::string generalFloatText(double value);

// A number under a format code. Date and time codes, fractions and text
// formats give the general text, and so does a number the code's scaling
// (percent signs) takes beyond the range of a double.
std::string formatNumber(double value, std::string_view code);

// The code of a built-in number format of the .xls format; empty when the
// id is not one of them.
std::string_view builtinNumberFormat(int id);
