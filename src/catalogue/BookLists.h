#pragma once
// The rows of the rental-item picker: the texts of a listed series and the
// three lists (popular copies, series with missing issues, new copies), and
// the picker's saved grid file. No widgets here.
#include "data/Records.h"

#include <array>
#include <string>
#include <vector>

// One grid row: name, publisher, author, issues, the list's own column, series id.
using BookListRow = std::array<std::string, 6>;
using BookListRows = std::vector<BookListRow>;

// "lowest-highest" issue number of the series ("5-5" for one issue 5), or
// "沒有" when it has no issue.
std::string issueRangeText(const Item& item);
// The name of the series' category; "Error" when it has none.
std::string categoryNameText(const Item& item);

// ----- popular copies ----------------------------------------------------------

struct PopularSlot {
    oid_t copy = 0;
    int count = 0;
};

// Ranks the copies of loan records given in copy order: each run of one
// copy takes the first slot with the smallest count when that count is below
// the run's length. The n slots come back highest count first, equal counts
// in slot order; slots never filled hold count 0.
std::vector<PopularSlot> rankPopularCopies(const std::vector<oid_t>& copiesInOrder, int n);
// The same over the runs given as (copy, length) in order.
std::vector<PopularSlot> rankPopularRuns(const std::vector<PopularSlot>& runs, int n);

// The n most lent copies in the period (from 00:00 of `from`'s date to
// 23:59:59 of `to`'s date), of one category unless categoryName is empty.
// Rows: series name, publisher, author, issue, count, series id; only the
// copies with loans. Nothing when no loan lies in the period.
BookListRows popularCopyRows(kavorTDateTime from, kavorTDateTime to, const std::string& categoryName, int n);

// ----- series with missing issues ----------------------------------------------

// The pair of issue numbers that frames the first gap or repeat, walking the
// numbers from the highest down ("4-7" for 7, 4, 2); "" when there is none;
// "沒有" when there are no numbers.
std::string missingIssueText(std::vector<int> numbers);

// One row per series without issues or with a gap or repeat, in table order.
// `anySeries` tells whether there was any series at all.
BookListRows missingIssueRows(bool& anySeries);

// ----- new copies ----------------------------------------------------------------

// The copies entered at or after today 00:00 minus `days` days, newest first,
// removed and lent copies included. Rows: series name, publisher, author,
// issue, copy number, series id.
BookListRows newCopyRows(int days);

// ----- the saved grid ----------------------------------------------------------

// The comma-separated form of the picker's grid, in CP950: one line per row,
// commas removed from each text, column 3 written as "(text)", lines ending
// in CR LF.
std::string pickerGridCommaSeparated(const std::vector<std::vector<std::string>>& rows);

// Writes the grid rows in the form the name asks for: "csv" as above,
// "xls" with each text as a text cell (row r + 1, column c + 1). False with
// `error` set when it could not be written or the name ends in neither.
bool writePickerGridFile(const std::string& path, const std::vector<std::vector<std::string>>& rows,
                         std::string& error);
