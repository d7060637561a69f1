#pragma once
// Helpers for the archive tests: byte builders for hand-made archives and
// file contents of a known kind.
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace backuptest {

inline std::string i32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8 & 0xFF), static_cast<char>(u >> 16 & 0xFF),
            static_cast<char>(u >> 24 & 0xFF)};
}

inline std::string text(const std::string& bytes) { return i32(std::int32_t(bytes.size())) + bytes; }

inline const std::string marker{"RZ2\0", 4};

inline std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(random());
    return s;
}

// Text-like bytes that compress well, with a little noise.
inline std::string compressibleBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s;
    s.reserve(n);
    while (s.size() < n) {
        s += "member " + std::to_string(random() % 1000) + " 租書 ";
        if (random() % 7 == 0) s += static_cast<char>(random());
    }
    s.resize(n);
    return s;
}

inline std::time_t localMoment(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}  // namespace backuptest
