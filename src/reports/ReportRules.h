#pragma once
// What every report of the report screen shares, without widgets: the table a
// report hands to the screen, the day it covers, the texts of dates and times,
// the group toggle of grouped reports, the shading of their rows and the way a
// monthly grid is cut into printed parts.
#include "data/DateTime.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/db/Types.h"
#include "platform/forms/Colors.h"
#include "platform/forms/GridColumns.h"

#include <optional>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

// The kind of the report in the grid; it chooses the shading and the printing.
namespace ReportKind {
constexpr int None = 0;
constexpr int BusinessStatus = 2;
constexpr int Monthly = 3;
constexpr int Lend = 4;  // also the gift and discount reports
constexpr int Return = 5;
constexpr int Overdue = 8;
constexpr int StockIn = 9;
constexpr int Sales = 10;
constexpr int Members = 11;  // also the coupon-expiry report
constexpr int System = 12;
constexpr int DueToday = 13;
constexpr int NewGoods = 14;
constexpr int CouponSales = 15;
constexpr int OldGoods = 16;
constexpr int SlowLending = 17;
constexpr int SlowSelling = 18;
}  // namespace ReportKind

enum class ReportOutcome {
    Rows,        // the rows (possibly none) and the summary line are shown
    NoData,      // "沒有資料.": only the heading row, print and save disabled
    NoCategory,  // a category report without categories: only the headings
};

using ReportRow = std::vector<std::string>;

// One report as the screen shows it: row 0 is made of the column headings,
// the data rows follow. Each report names its columns with an enum and a
// GridColumns table and builds GridRow rows; the table keeps them as texts.
struct ReportTable {
    int kind = ReportKind::None;
    int leftCols = 0;  // columns 0 to leftCols are left-aligned
    std::vector<GridColumn> columns;
    std::vector<ReportRow> rows;  // each as wide as columns
    std::string summary;          // the heading bar's line
    ReportOutcome outcome = ReportOutcome::Rows;

    template <class Col>
    void add(const GridRow<Col>& row) {
        rows.emplace_back(row.cells().begin(), row.cells().end());
    }
    // NoData when there are no rows.
    void settle() {
        if (rows.empty()) outcome = ReportOutcome::NoData;
    }
};

template <std::size_t N>
ReportTable reportTable(int kind, int leftCols, const std::array<GridColumn, N>& columns) {
    ReportTable t;
    t.kind = kind;
    t.leftCols = leftCols;
    t.columns.assign(columns.begin(), columns.end());
    return t;
}

// The colour of grouped rows whose group column holds "0", and of the even
// rows of the member lists.
constexpr TColor groupShade = 14540255;

// The hidden group column of a report kind, or -1.
int groupColumnOf(int kind);
// How a data row (row ≥ 1) is filled, or nothing for the normal background.
// groupCell is the row's group column text (ignored by kinds without one).
std::optional<TColor> rowShade(int kind, int row, int categoryCount, const std::string& groupCell);

// The group toggle of grouped reports: flips at the first row and at every
// change of its key (a member, a title; 0 stands for "none" and equals itself).
class GroupToggle {
public:
    // True when the key starts a new group.
    bool next(oid_t key) {
        if (started_ && key == last_) return false;
        started_ = true;
        last_ = key;
        flag_ ^= 1;
        return true;
    }
    std::string text() const { return flag_ ? "1" : "0"; }
    int flag() const { return flag_; }

private:
    bool started_ = false;
    oid_t last_ = 0;
    int flag_ = 0;
};

// A report day from 00:00:00.000 to 23:59:59.999, both ends included.
struct DayRange {
    kavorTDateTime from;
    kavorTDateTime till;
};
DayRange dayRange(kavorTDateTime day);
// 00:00 of the date.
kavorTDateTime startOfDay(kavorTDateTime day);

// "5/3" for 5 March: day and month without leading zeros.
std::string dayMonthText(kavorTDateTime day);
// "09:05"
std::string formatHourMinute(const kavorTDateTime& d);

// Query pieces comparing a date field's stamp with a date: strictly earlier,
// strictly later. The date is read when the query runs.
dbQueryExpression stampBefore(const char* field, kavorTDateTime& date);
dbQueryExpression stampAfter(const char* field, kavorTDateTime& date);
// "hh:mm" (third character ":") sets the time of day of the date; false and
// no change for any other text.
bool setTimeOfDay(kavorTDateTime& date, const std::string& text);

// The first day of this month one year earlier, at 00:00.
kavorTDateTime sameMonthLastYear(kavorTDateTime today);

// The member's number and name for a member cell: "---" and "非會員" for none.
std::pair<std::string, std::string> memberCells(dbReference<Member> member);
// The member cells of a grouped row: filled on the first row of each run of
// one member, empty on the others.
template <class Col>
void memberGroupCells(GridRow<Col>& row, Col id, Col name, GroupToggle& groups, dbReference<Member> member) {
    if (!groups.next(member.getOid())) return;
    auto [number, memberName] = memberCells(member);
    row[id] = number;
    row[name] = memberName;
}

// The parts in which a monthly grid of rowCount rows (heading row included)
// made of blocks of blockSize rows is printed: ranges of grid rows, both ends
// included, each under the heading. Each part but the last ends before the
// separator row that closes its last block, which is not printed. A part
// takes the most whole blocks that fit under 50 rows, and at least one.
std::vector<std::pair<int, int>> monthlyPrintParts(int rowCount, int blockSize);

// A rental copy's issue, series and category as the reports show them; empty
// texts where a link is missing.
struct CopyTitle {
    std::string category;
    std::string name;
    std::string publisher;
    std::string author;
    int issue = 0;
    float price = 0;   // the series' rent now
    float coupon = 0;  // the series' coupon price now
    float punish = 0;  // the series' fine per day
};

// Follows copies to their issue, series and category, keeping the category
// names it has read.
class TitleLookup {
public:
    CopyTitle ofCopy(dbReference<Book> copy);
    CopyTitle ofIssue(dbReference<SubItem> issue);
    std::string categoryName(dbReference<Category> category);

private:
    kavorCursor<Book> copies_;
    kavorCursor<SubItem> issues_;
    kavorCursor<Item> series_;
    kavorCursor<Category> categories_;
    std::unordered_map<oid_t, std::string> names_;
};
