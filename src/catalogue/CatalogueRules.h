#pragma once
// The catalogue's rules, without widgets: the rows of the screen's grids and
// lists, the series save, copy numbers, adding copies and issues, moving
// copies and issues between series, the batch insert and the lendings of an
// issue. None of them commits.
#include "common/NameOrder.h"
#include "data/Records.h"
#include "platform/forms/GridRows.h"

#include <string>
#include <vector>

// ----- what the grids show ---------------------------------------------------

// The issues of the shown series; Id keeps the issue's object id.
enum class IssueCol { No, Copies, Lent, Holds, Lendings, Id, Count };
inline constexpr GridColumns<IssueCol> issueColumns{
    {{"期", 35}, {"共", 30}, {"租", 30}, {"留", 30}, {"次", 30}, {"", 0}}};
// The series' issues in grid order (see issueGridOrder) with their counts.
std::vector<GridRow<IssueCol>> issueRows(const Item& item);

// The copies of the chosen issue, in the issue's order; Overdue and Removed
// ("1" or "0") only colour the row.
enum class CopyCol { No, Barcode, Lent, Return, MemberId, MemberName, Position, Entered, Overdue, Removed, Count };
inline constexpr GridColumns<CopyCol> copyColumns{{{"本", 25}, {"條碼", 100}, {"租出", 50}, {"交還", 50},
                                                   {"會號", 70}, {"會員", 150}, {"位置", 30}, {"入貨", 70},
                                                   {"過期", 0}, {"刪除", 0}}};
// `today` decides which lent copies are overdue.
std::vector<GridRow<CopyCol>> copyRows(dbReference<SubItem> issue, double today);

// Every category with its number of copies.
enum class CategoryCountCol { Name, Copies, Count };
inline constexpr GridColumns<CategoryCountCol> categoryCountColumns{{{"總類", 64}, {"數量", 64}}};
std::vector<GridRow<CategoryCountCol>> categoryCountRows();

// A series as the screen shows it, read whole before the screen shows any of
// it or takes the series as its own: a read that fails changes neither.
struct SeriesShown {
    Item record;
    int categoryIndex = -1;  // the category's row among all in select order; -1 when none
    std::vector<GridRow<IssueCol>> issues;
    int issueRow = 0;  // the issue row chosen, its copies shown; 0 without issues
    std::vector<GridRow<CopyCol>> copies;
    int copyRow = 0;  // the copy row chosen; 0 to keep the grid's own
    OrderPlace place;  // in name order
};
// The series with its first issue chosen; a copy found by its barcode
// chooses the issue of its issue's number and its own row instead.
SeriesShown seriesShown(dbReference<Item> item, double today, dbReference<Book> copy = {});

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

// ----- the series save ---------------------------------------------------------

// The series fields as typed (amounts as their texts).
struct SeriesInput {
    dbReference<Item> item;
    dbReference<Category> category;
    std::string name, publisher, author;
    std::string deposit, price, coupon, punishCoupon, punish;
};

struct SeriesSave {
    std::string message;  // the refusal; "" when the record may be stored
    Item record;          // `stored` with the typed values
};
// What F9 stores over `stored`, or why it refuses. An amount whose box still
// shows the stored one is stored back as it is, unjudged (keptAmount).
SeriesSave seriesToSave(const SeriesInput& in, const Item& stored);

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
// yet; the number of series added.
int runBatchInsert(const BatchSettings& s);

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

// ----- the list windows of the grids ----------------------------------------------

// A copy's lending history, in the order it was kept.
enum class CopyLendingCol { MemberId, MemberName, LendDate, Count };
inline constexpr GridColumns<CopyLendingCol> copyLendingColumns{{{"會員編號", 100}, {"會員名稱", 400}, {"租日", 90}}};
std::vector<GridRow<CopyLendingCol>> copyLendingRows(dbReference<Book> copy);

// An issue's holds, in queue order.
enum class IssueHoldCol { MemberId, MemberName, Position, HoldDate, Count };
inline constexpr GridColumns<IssueHoldCol> issueHoldColumns{
    {{"會員編號", 100}, {"會員名稱", 350}, {"位置", 50}, {"日期", 90}}};
std::vector<GridRow<IssueHoldCol>> issueHoldRows(dbReference<SubItem> issue);

// An issue's lendings in a period (both ends included), with the totals.
enum class IssueLendingCol { MemberId, MemberName, LendDate, Price, Coupon, Punish, PunishCoupon, Count };
inline constexpr GridColumns<IssueLendingCol> issueLendingColumns{{{"會員編號", 100}, {"會員名稱", 300},
                                                                   {"租日", 90}, {"租金", 70}, {"套票", 50},
                                                                   {"罰款", 70}, {"罰票", 50}}};
struct IssueLendingList {
    std::vector<GridRow<IssueLendingCol>> rows;
    double money = 0;    // rents and fines, as the rows show them
    double coupons = 0;  // coupons and fine coupons, as the rows show them
};
IssueLendingList issueLendingList(const std::vector<IssueLending>& lendings, double from, double to);

// The heading of every list of an issue: "<series>第<issue>".
std::string issueHeading(dbReference<SubItem> issue);

// ----- texts ---------------------------------------------------------------------

// A date typed as the short date format ("2026/12/14"), optionally followed
// by a time ("9:30" or "9:30:15"); throws EConvertError otherwise.
kavorTDateTime parseDateTimeText(const std::string& text);
