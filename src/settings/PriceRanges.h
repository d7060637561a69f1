#pragma once
// The price overview of the settings screen: per rental category, the
// lowest and highest rent, fine and deposit of its series.
#include <string>
#include <vector>

struct PriceRange {
    std::string name;
    int series = 0;  // 0: the category has no series and no range
    float lowPrice = 0, highPrice = 0;
    float lowPunish = 0, highPunish = 0;
    float lowDeposit = 0, highDeposit = 0;
};

// One entry per Category, in table order.
std::vector<PriceRange> priceRanges();
