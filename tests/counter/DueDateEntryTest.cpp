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
// wireless link, one with a delay set between characters, its gaps stretched
// by a busy machine up to just below the bound of 90 ms), with one pause
// inside it or none, ended by Enter or Tab at once or later, with a Backspace
// before it or a correction inside: after F11 or a click on the list, the
// copy is lent whole and no due date moves, with no box.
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
        std::string end = "\r";
        std::string sent = "";  // the keys as the scanner sends them, when not the code's
    };
    const std::vector<Case> cases{
        {"2 ms a key", "", {2}, 1, &f11},
        {"20 ms a key", "OP0201", {20}, 1, &click},
        {"40 ms a key", "", {40}, 1, &f11},
        {"40 ms a key, four digits that read as a later day", "2812", {40}, 1, &click},
        {"50 ms a key, Enter later", "C4O2", {50}, 150, &f11},
        {"50 ms a key", "", {50}, 1, &click},
        {"65 ms a key, a busy machine stretching gaps to 85 ms", "", {65, 0, 0, 0, 0, false, {84, 70, 84, 65, 84}}, 1,
         &f11},
        {"89 ms between keys", "", {88}, 1, &click},
        {"a code of three keys", "C5O", {2}, 1, &f11},
        {"three gaps of 95 ms in six: the median is the mean of the middle two", "2013457",
         {1, 0, 0, 0, 0, false, {0, 94, 0, 94, 0, 94}}, 1, &click},
        {"a pause of 45 ms after the third key", "100277", {2, 3, 45}, 1, &f11},
        {"a pause of 45 ms after the third letter", "OP0202", {2, 3, 45}, 1, &click},
        {"a pause of 90 ms after the first key", "", {2, 1, 90}, 1, &f11},
        {"a pause of 90 ms before the last key", "400311", {20, 5, 90}, 1, &click},
        {"a pause of 90 ms in the middle, 50 ms a key", "", {50, 4, 90}, 150, &click},
        {"a pause of 90 ms after the second key, 40 ms a key", "2712", {40, 2, 90}, 1, &f11},
        {"Tab as the end, 2 ms a key", "2912", {2}, 1, &f11, "\t"},
        {"Tab as the end, 40 ms a key", "3012", {40}, 1, &click, "\t"},
        {"Tab as the end, 50 ms a key, Tab later", "C4O3", {50}, 150, &click, "\t"},
        {"Tab as the end, a pause of 90 ms before the last key", "400312", {20, 5, 90}, 1, &f11, "\t"},
        {"Tab as the end, a pause of 45 ms after the first key", "", {2, 1, 45}, 1, &click, "\t"},
        {"a Backspace first, 2 ms a key", "3112", {2}, 1, &f11, "\r", "\b3112"},
        {"a Backspace first, 40 ms a key, Tab as the end", "OP0203", {40}, 1, &click, "\t", "\bOP0203"},
        {"a correction inside, 2 ms a key", "OP0204", {2}, 1, &click, "\r", "OP02X\b04"},
        {"a correction inside, 20 ms a key", "", {20}, 1, &f11, "\r", "0\b"},
        {"two alike in one X batch, 1 ms a key", "2000115", {1, 0, 0, 0, 4}, 1, &click},
        {"two alike in one X batch, 2 ms a key, Tab as the end", "3000116", {2, 0, 0, 0, 8}, 1, &f11, "\t"},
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
        // A correction typed after a day ten days on: the day, a key, Backspace.
        const std::string sent = c.sent.empty() ? code : c.code.empty() ? code + c.sent : c.sent;
        enterFromDevice(&f, sent, c.times, c.enterAfterMs, c.end);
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

// A click anywhere on the list (a heading, a category, a date, a weekday),
// then a code from a USB scanner at 1 or 2 ms a key, through the X server's
// batches: two keys alike stamped in one batch read as a repeat, and the
// server may stall inside the code. The copy is lent whole and no date moves.
TEST_F(LendCounter, AScanAfterAClickAnywhereOnTheDueDateListIsLentWhole) {
    FullDisk menu;
    TLendForm f;
    f.show();
    serve(f, "1");
    scan(f, "A1");
    scan(f, "N1");
    const Strings comicsRow = dueRow(f, 1), novelsRow = dueRow(f, 2);
    const double due = dueOf(a[0]).stamp;
    struct Pace {
        std::string how;
        KeyTimes times;
        std::string end;
        std::string suffix;  // of the code (13 keys), after its issue
    };
    const std::vector<Pace> paces{
        {"1 ms a key, batches of 4 ms", {1, 0, 0, 0, 4}, "\r", "0011"},
        {"2 ms a key, batches of 8 ms, the server stalled 80 ms before the last key", {2, 12, 80, 0, 8, true}, "\r",
         "0011"},
        {"1 ms a key, batches of 8 ms, Tab as the end", {1, 0, 0, 0, 8}, "\t", "1000"},
    };
    ModalScript script;  // no box may come
    int issue = 40;
    // A click on a category or a heading leaves the date cell current.
    for (int row : {1, 2, 0})
        for (int col : {2, 1, 0})
            for (const Pace& p : paces) {
                ++issue;
                const std::string code = "2000000" + std::to_string(issue) + p.suffix;
                const dbReference<Book> scanned = copy(three, issue, code);
                const std::string how = p.how + ", cell " + std::to_string(col) + "," + std::to_string(row);
                clickCell(f.lendDate, col, row);
                enterFromDevice(&f, code, p.times, 1, p.end);
                script.verifyAllShown();
                EXPECT_FALSE(record(scanned).lend.isNull()) << how;
                EXPECT_EQ(f.focusWidget(), f.barcode) << how;
                EXPECT_EQ(dueRow(f, 1), comicsRow) << how;
                EXPECT_EQ(dueRow(f, 2), novelsRow) << how;
                EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, due) << how;
            }
}

// A person's entry, at any pace a person types (90 ms between keys or
// slower, two of them quick or all stamped by a clock gone back), stays in the
// cell: a key the mask refuses is refused alone with a beep, Backspace
// corrects, a held key repeats, and Enter takes the date the cell shows, or
// refuses it with a box quoting it. F11 edits the date whichever cell a click
// left current. Faster than the bound, the entry is a scan: the box a scan
// gets, never a date moved.
TEST_F(LendCounter, APersonsDueDateEntryTakesTheDateTheCellShows) {
    struct Case {
        std::string how;
        std::string keys;
        KeyTimes times;
        std::string shown;  // the due date the list shows afterwards
        std::string box;    // "" when none
        int beeps = 0;
        std::string end = "\r";
        int clickedCol = -1;  // a cell of the comics' row clicked before F11
    };
    const std::vector<Case> cases{
        {"100 ms a key", "20122026", {99}, "20/12/2026", ""},
        {"90 ms between keys", "21122026", {89}, "21/12/2026", ""},
        {"120 ms a key", "21122026", {120}, "21/12/2026", ""},
        {"200 ms a key, no year", "2212", {200}, "22/12/2026", ""},
        {"the weekday clicked, then F11", "2012", {150}, "20/12/2026", "", 0, "\r", 2},
        {"the category clicked, then F11", "2312", {150}, "23/12/2026", "", 0, "\r", 0},
        {"two quick keys of five, then slow ones", "x2212", {150, 0, 0, 0, 0, false, {9, 9, 179, 199}},
         "22/12/2026", "", 1},
        {"a clock gone back at every key", "23122026", {1, 0, 0, 0, 0, false, {-50}}, "23/12/2026", ""},
        {"80 ms a key: a scan", "20122026", {80}, "17/12/2026", "找不到貨品.", 1},
        {"one key at a scanner's pace", "5", {1}, "17/12/2026", "'5//' 不是有效的日期."},
        {"two keys at a scanner's pace", "25", {1}, "17/12/2026", "'25//' 不是有效的日期."},
        {"a stray letter first", "x20122026", {120}, "20/12/2026", "", 1},
        {"a stray letter in the middle, 100 ms a key", "21x122026", {99}, "21/12/2026", "", 1},
        {"a key past the last place", "201220261", {120}, "20/12/2026", "", 1},
        {"Backspace", "209\b122026", {120}, "20/12/2026", ""},
        {"a held key", "22222222", {33, 0, 0, 1}, "17/12/2026", "'22/22/2222' 不是有效的日期."},
        {"no date", "32132026", {120}, "17/12/2026", "'32/13/2026' 不是有效的日期."},
        {"Tab as the end, 120 ms a key", "23122026", {120}, "23/12/2026", "", 0, "\t"},
        {"Tab as the end, a held key", "22222222", {40, 0, 0, 1}, "17/12/2026", "'22/22/2222' 不是有效的日期.", 0,
         "\t"},
        {"Tab as the end, no date", "3213", {150}, "17/12/2026", "'32/13/' 不是有效的日期.", 0, "\t"},
    };
    for (const Case& c : cases) {
        FullDisk menu;
        TLendForm f;
        f.show();
        serve(f, "1");
        scan(f, "A1");
        ModalScript script;
        if (c.box == "找不到貨品.") script.expectMessage(c.box);
        else if (!c.box.empty()) script.expectError(c.box);
        if (c.clickedCol >= 0) clickCell(f.lendDate, c.clickedCol, 1);
        pressKey(&f, Qt::Key_F11);
        const int beepsBefore = beepCount();
        enterFromDevice(&f, c.keys, c.times, 150, c.end);
        script.verifyAllShown();
        EXPECT_EQ(beepCount() - beepsBefore, c.beeps) << c.how;
        EXPECT_EQ(dueRow(f, 1)[1], c.shown) << c.how;
        const int day = std::stoi(c.shown.substr(0, 2));
        EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, makeDateTime(2026, 12, day, 0, 0, 0).stamp) << c.how;
        database.rollback();  // the next case serves the member afresh
    }
}

}  // namespace
