#include "platform/os/Clock.h"

#include <chrono>
#include <ctime>

namespace {
std::optional<LocalTime> testClock;
}

void setTestClock(std::optional<LocalTime> t) { testClock = t; }

LocalTime localNow() {
    if (testClock) return *testClock;
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                     static_cast<int>(ms)};
}
