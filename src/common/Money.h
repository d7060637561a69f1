#pragma once
// Texts of money amounts, shown in grids, edits, receipts and reports.
#include <string>
#include <string_view>

// At most one decimal: a fraction below .05 still shows as ".1", never ".0".
// From 9e15 up (no fraction is left there) the whole number in plain digits.
std::string amountText(double amount);
// "$ " and thousands separators; keeps the point and one digit, drops ".0".
std::string formatMoney(std::string_view numberText);
// "$ " followed by the digits grouped by three from the right.
std::string groupThousands(std::string_view digits);
// Two amounts are the same when they differ by less than 0.01.
bool sameAmount(double a, double b);
std::string intToText(int value);
