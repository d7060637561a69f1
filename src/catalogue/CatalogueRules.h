#pragma once
// The catalogue's rules, without widgets: the issue order, copy numbers,
// adding copies and issues, moving copies and issues between series, the
// batch insert and the lendings of an issue. None of them commits.
#include "data/Records.h"

#include <string>
#include <vector>

// ----- what the grids show ---------------------------------------------------

// Indices into a series' issue list in the issue grid's order: numbers from
// the highest down; equal numbers keep their list order.
std::vector<int> issueGridOrder(const std::vector<int>& numbers);

struct IssueCounts {
    int copies = 0;    // not marked removed
    int lent = 0;      // with a current lending
    int holds = 0;
    int lendings = 0;  // finished lendings of all its copies
};
IssueCounts countIssue(dbReference<SubItem> issue);

// Copies of every series of the category, removed ones included.
int countCategoryCopies(dbReference<Category> category);

// The top row that brings `row` into view (the grid's top row otherwise).
int topRowShowing(int row, int topRow, int visibleRows);

// ----- copies and issues -----------------------------------------------------

bool barcodeExists(const std::string& barcode);

// A new series of the category, with the category's rent, deposit, fine and coupons.
Item seriesOfCategory(dbReference<Category> ref, const Category& category);

// The highest copy number of the issue (removed copies included) plus 1, at least 1.
int nextCopyNo(dbReference<SubItem> issue);

// A new copy at the end of the issue, entered today at the shelf position.
dbReference<Book> addCopy(dbReference<SubItem> issue, const std::string& barcode, int position);

// A new issue of the series with one hold per request of the series (in
// their order, so at positions 1, 2, ...) and its first copy.
dbReference<SubItem> addIssueWithCopy(dbReference<Item> item, int no, const std::string& barcode, int position);

// The first issue of the series (in list order) with that number; null when none.
dbReference<SubItem> findIssue(dbReference<Item> item, int no);

// Moves a copy into the target's first issue of the same number as its own,
// as that issue's next copy. False (nothing changed) when the target has none.
bool joinCopy(dbReference<Book> copy, dbReference<Item> target);

// Gives a whole issue, with its copies and holds, to another series.
void giveIssue(dbReference<SubItem> issue, dbReference<Item> target);

// ----- batch insert ----------------------------------------------------------

// The longest barcode a batch may make (a working text of 84 bytes).
constexpr std::size_t batchBarcodeLimit = 83;

// The prefix followed by the number with at least `width` digits, zero-padded.
std::string batchBarcode(const std::string& prefix, long long number, int width);

struct BatchSettings {
    dbReference<Category> category;
    std::string prefix;
    long long first = 0;
    long long last = 0;
    int width = 0;  // characters of the first number as typed
    bool nameIsBarcode = true;
    bool publisherIsBarcode = false;
    bool authorIsBarcode = false;
};

// True when every barcode of the range fits the working text.
bool batchBarcodesFit(const BatchSettings& s);

// A series with one issue and one copy per number whose barcode no copy has
// yet; the number of series added. `last` follows the newest series.
int runBatchInsert(const BatchSettings& s, dbReference<Item>* last = nullptr);

// ----- lendings of an issue ----------------------------------------------------

struct IssueLending {
    dbReference<Member> member;
    kavorTDateTime lendDate;
    float price = 0;
    float coupon = 0;
    float punish = 0;
    float punishCoupon = 0;
};
// Every finished lending of the issue's copies, newest first; equal dates keep
// the order of the copies and of each copy's history.
std::vector<IssueLending> issueLendings(dbReference<SubItem> issue);

// ----- texts ---------------------------------------------------------------------

// A date typed as the short date format ("2026/12/14"), optionally followed
// by a time ("9:30" or "9:30:15"); throws EConvertError otherwise.
kavorTDateTime parseDateTimeText(const std::string& text);
