#pragma once
// The local wall clock. Tests set it so nothing depends on the time of day.
#include <optional>

struct LocalTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// The current local date and time (or the test clock when one is set).
LocalTime localNow();

// Sets the clock every later localNow() returns; nullopt returns to the real clock.
void setTestClock(std::optional<LocalTime> t);
