#pragma once
// The lines the counters send to the customer's pole display.
#include <string>

// "COUNT: " and the number of lines, filled with blanks to 20 characters,
// then "Total: " and the total.
std::string displayCountLine(const std::string& count, const std::string& total);
// "PRICE: " and a money amount text; "COUPON: " and a coupon amount text.
std::string displayPriceLine(const std::string& amount);
std::string displayCouponLine(const std::string& amount);
