#pragma once
// A member number as the clerk or a scanner types it: every screen that takes
// one (member screen, counters, holds, sales) cleans it the same way.
#include <string>

// Keeps the digits only, full-width ones read as ASCII; of more than nine,
// the last nine (a card's long number ends in the member number).
std::string cleanMemberNumber(const std::string& typed);
