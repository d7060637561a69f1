#pragma once
// Sale titles and their issues without widgets: what the stock-in screen and
// the sale-goods picker show of them, the typed numbers of a stock-in line,
// the line itself, deletions with their purchase and sale records, and the
// lists of an issue. Nothing here commits.
#include "data/Records.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// ----- a title as the lists show it ------------------------------------------

// "lowest-highest" issue number ("7-7" for one issue 7); "沒有" without issues.
std::string saleIssueRangeText(const SaleItem& title);
// The stock of all its issues; "沒有" without issues.
std::string saleStockText(const SaleItem& title);
// The name of its category; "" for a title without one.
std::string saleCategoryText(const SaleItem& title);

// One entry per category in table order: its name and the stock of its titles.
struct CategoryStock {
    std::string name;
    int total = 0;
};
std::vector<CategoryStock> categoryStockTotals();

// The issue grid of the stock-in screen: number, barcode, purchase price,
// sale price, count and the index in the title's list, highest number first.
using IssueGridRow = std::array<std::string, 6>;
std::vector<IssueGridRow> issueGridRows(const SaleItem& title);

// ----- typed numbers -----------------------------------------------------------

// Stock counts, issue numbers and sale quantities are 16-bit fields.
constexpr int countMin = -32768;
constexpr int countMax = 32767;
bool fitsCount(long long value);

// An issue number as typed: digits only, 1 to 32767; nothing otherwise.
std::optional<int> typedIssueNumber(const std::string& text);

// A quantity as typed: blank, not a whole number in the 16-bit range, or one.
struct TypedQuantity {
    enum Kind { Blank, Bad, Number };
    Kind kind = Blank;
    int value = 0;
};
TypedQuantity typedQuantity(const std::string& text);

// A price as typed: the number, or nothing when it is below 0. A text that
// is not a number raises EConvertError.
std::optional<double> typedPrice(const std::string& text);
// What a negative price is refused with.
extern const char* const negativePriceMessage;

// ----- stock-in ---------------------------------------------------------------------

struct StockInLine {
    int no = 0;
    int quantity = 0;
    std::string barcode;  // as typed; blank for none
    double purchasePrice = 0;
    double salePrice = 0;
};

struct StockInOutcome {
    enum Kind {
        Zero,            // "無法採購零."
        NoTitle,         // "系列編號錯誤."
        BarcodeTaken,    // "已有其他的期數用這條碼."
        CountOutOfRange, // "數量錯誤.": the stock would leave the field's range
        Raised,          // the title's issue of that number took the stock
        Added,           // a new issue was made
    };
    Kind kind = Zero;
    dbReference<SaleSubItem> issue;
    int index = -1;  // the issue's place in the title's list
    int count = 0;   // its stock after the line
};

// Writes one stock-in line into the open transaction: a Purchase of the
// quantity at the purchase price, and the title's first issue of that
// number raised (barcode and prices replaced) or a new issue.
StockInOutcome stockIn(dbReference<SaleItem> title, const StockInLine& line);

// ----- deleting -----------------------------------------------------------------------

// Removes the issue with its Purchase and Sale records (its title goes with
// its last issue).
void removeIssue(dbReference<SaleSubItem> issue);
// Removes the title with its issues and their Purchase and Sale records.
void removeTitle(dbReference<SaleItem> title);

// ----- the lists of an issue ------------------------------------------------------------

// A list for the list window: headings, widths, rows and the title under it.
struct RecordList {
    std::vector<std::string> headings;
    std::vector<int> widths;
    std::vector<std::vector<std::string>> rows;
    std::string title;
};

// The issue's purchases, newest first; `name` heads the title.
RecordList issuePurchaseList(dbReference<SaleSubItem> issue, const std::string& name);
// The issue's sales by member number, non-members last; each row shows the
// unit price, the total adds count x price.
RecordList issueSaleList(dbReference<SaleSubItem> issue, const std::string& name);

// ----- low stock -------------------------------------------------------------------------

using LowStockRow = std::array<std::string, 6>;
struct LowStock {
    std::vector<LowStockRow> rows;
    int count = 0;    // issues whose count is below the limit, of any category
    int stock = 0;    // the counts of the rows
    double cost = 0;  // count x purchase price of the rows
};
// The issues whose count is below `limit`, lowest first; rows only for the
// titles of the category named (every category when empty).
LowStock lowStock(int limit, const std::string& categoryName);
std::string lowStockStatus(const LowStock& list);
