#include "counter/CounterDisplay.h"

std::string displayCountLine(const std::string& count, const std::string& total) {
    std::string line = "COUNT: " + count;
    if (line.size() < 20) line.append(20 - line.size(), ' ');
    return line + "Total: " + total;
}

std::string displayPriceLine(const std::string& amount) { return "PRICE: " + amount; }

std::string displayCouponLine(const std::string& amount) { return "COUPON: " + amount; }
