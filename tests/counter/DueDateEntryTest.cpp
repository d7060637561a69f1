// The due-date list judges a whole entry, from its first key to its Enter:
// a scan goes whole to 條碼 and moves no date; a person's typing stays in the
// cell and its date is taken as the cell shows it.
#include "LendFixture.h"

#include "platform/forms/Feedback.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// A day as it is typed into the list: day, month and (with `year`) year.
std::string typedDay(kavorTDateTime d, bool year = true) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%04d", d.day(), d.month(), d.year());
    return std::string(text).substr(0, year ? 8 : 4);
}

// A code sent by a scanner at any pace a scanner has (a cabled one, one on a
// wireless link, one with a delay set between characters), with one pause
// inside it or none, and its Enter at once or later: after F11 or a click on
// the list, the copy is lent whole and no due date moves, with no box.
TEST_F(LendCounter, AScanIntoTheDueDateListIsLentWholeAtAnyScannersPace) {
    FullDisk menu;
    TLendForm f;
    f.show();
    serve(f, "1");
    scan(f, "A1");
    scan(f, "A2");
    const Strings shown = dueRow(f, 1);  // the comics
    const double due = dueOf(a[0]).stamp;
    const std::function<void()> f11 = [&f] { pressKey(&f, Qt::Key_F11); };
    const std::function<void()> click = [&f] { clickCell(f.lendDate, 1, 1); };

    struct Case {
        std::string how;
        std::string code;  // "" for a day ten days on, its year and all
        KeyTimes times;
        int enterAfterMs;
        const std::function<void()>* reach;
    };
    const std::vector<Case> cases{
        {"2 ms a key", "", {2}, 1, &f11},
        {"20 ms a key", "OP0201", {20}, 1, &click},
        {"40 ms a key", "", {40}, 1, &f11},
        {"40 ms a key, four digits that read as a later day", "2812", {40}, 1, &click},
        {"50 ms a key, Enter later", "C4O2", {50}, 150, &f11},
        {"50 ms a key", "", {50}, 1, &click},
        {"a pause of 45 ms after the third key", "100277", {2, 3, 45}, 1, &f11},
        {"a pause of 45 ms after the third letter", "OP0202", {2, 3, 45}, 1, &click},
        {"a pause of 90 ms after the first key", "", {2, 1, 90}, 1, &f11},
        {"a pause of 90 ms before the last key", "400311", {20, 5, 90}, 1, &click},
        {"a pause of 90 ms in the middle, 50 ms a key", "", {50, 4, 90}, 150, &click},
        {"a pause of 90 ms after the second key, 40 ms a key", "2712", {40, 2, 90}, 1, &f11},
    };
    ModalScript script;  // no box may come
    int issue = 10;
    for (const Case& c : cases) {
        ++issue;
        const std::string code = c.code.empty() ? typedDay(daysFromToday(issue - 2)) : c.code;
        // A novel of its own issue: lending it moves no comic's date.
        const dbReference<Book> scanned = copy(three, issue, code);
        // What the part after the pause would lend.
        dbReference<Book> tail;
        if (c.times.pauseBefore) tail = copy(three, 100 + issue, code.substr(c.times.pauseBefore));
        (*c.reach)();
        enterFromDevice(&f, code, c.times, c.enterAfterMs);
        script.verifyAllShown();
        EXPECT_FALSE(record(scanned).lend.isNull()) << c.how << ": " << code;
        if (c.times.pauseBefore) {
            EXPECT_TRUE(record(tail).lend.isNull()) << c.how << ": " << code;
        }
        EXPECT_EQ(f.focusWidget(), f.barcode) << c.how;
        EXPECT_EQ(dueRow(f, 1), shown) << c.how;
        EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, due) << c.how;
        EXPECT_DOUBLE_EQ(dueOf(a[1]).stamp, due) << c.how;
    }
}

// A person's entry, at any pace a person types, stays in the cell: a key the
// mask refuses is refused alone with a beep, Backspace corrects, a held key
// repeats, and Enter takes the date the cell shows, or refuses it with a box
// quoting it.
TEST_F(LendCounter, APersonsDueDateEntryTakesTheDateTheCellShows) {
    struct Case {
        std::string how;
        std::string keys;
        KeyTimes times;
        std::string shown;  // the due date the list shows afterwards
        std::string box;    // "" when none
        int beeps = 0;
    };
    const std::vector<Case> cases{
        {"70 ms a key", "20122026", {70}, "20/12/2026", ""},
        {"120 ms a key", "21122026", {120}, "21/12/2026", ""},
        {"200 ms a key, no year", "2212", {200}, "22/12/2026", ""},
        {"a stray letter first", "x20122026", {120}, "20/12/2026", "", 1},
        {"a stray letter in the middle, 70 ms a key", "21x122026", {70}, "21/12/2026", "", 1},
        {"a key past the last place", "201220261", {120}, "20/12/2026", "", 1},
        {"Backspace", "209\b122026", {120}, "20/12/2026", ""},
        {"a held key", "22222222", {33, 0, 0, 1}, "17/12/2026", "'22/22/2222' 不是有效的日期."},
        {"no date", "32132026", {120}, "17/12/2026", "'32/13/2026' 不是有效的日期."},
    };
    for (const Case& c : cases) {
        FullDisk menu;
        TLendForm f;
        f.show();
        serve(f, "1");
        scan(f, "A1");
        ModalScript script;
        if (!c.box.empty()) script.expectError(c.box);
        pressKey(&f, Qt::Key_F11);
        const int beepsBefore = beepCount();
        enterFromDevice(&f, c.keys, c.times, 150);
        script.verifyAllShown();
        EXPECT_EQ(beepCount() - beepsBefore, c.beeps) << c.how;
        EXPECT_EQ(dueRow(f, 1)[1], c.shown) << c.how;
        const int day = std::stoi(c.shown.substr(0, 2));
        EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, makeDateTime(2026, 12, day, 0, 0, 0).stamp) << c.how;
        database.rollback();  // the next case serves the member afresh
    }
}

}  // namespace
