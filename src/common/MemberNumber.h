#pragma once
// A member number as the clerk or a scanner types it: every screen that takes
// one (member screen, counters, holds, sales) cleans it the same way.
#include <string>

// Keeps the digits only, full-width ones read as ASCII; of more than nine,
// the last nine (a card's long number ends in the member number).
std::string cleanMemberNumber(const std::string& typed);

// What a member card's symbol carries for the number the member screen shows:
// its digits with leading zeros to at least three ("7" gives "007", "1234"
// stays), which every member field reads back as the same member. A text that
// is not all digits is encoded as it is, never padded into another number.
std::string memberCardCode(const std::string& memberNumber);
