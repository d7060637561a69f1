#pragma once
// A fresh temporary shop folder, made the current folder for the test, and
// the clock set to a fixed moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The clock of a PC set back (a flat battery) from the tests' moment, by a
// day and by a year: a table of cases for what stores dates from the clock.
struct ClockSetBack {
    const char* what;
    int year, month, day;
};
inline constexpr ClockSetBack clockSetBack[] = {{"a day back", 2026, 12, 13}, {"a year back", 2025, 12, 14}};

class ShopFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the test clock (local time).
    void setClock(int year, int month, int day, int hour = 10, int minute = 0, int second = 0);
    // Path of a file in the shop folder.
    std::string path(const std::string& name) const { return (folder / name).string(); }
    // Writes a file in the shop folder.
    void writeFile(const std::string& name, const std::string& bytes) const;
    std::string readFile(const std::string& name) const;
    // Puts a help page into the folder help; the URL its shell open shows
    // (for ModalScript::expectShellOpen).
    std::string addHelpPage(const std::string& page) const;

    std::filesystem::path folder;

private:
    std::filesystem::path previous;
};
