#pragma once
// Sale titles and their issues without widgets: what the stock-in screen and
// the sale-goods picker show of them, the typed numbers of a stock-in line,
// the line itself, deletions with their purchase and sale records, and the
// lists of an issue. Nothing here commits.
#include "common/Money.h"
#include "common/NameOrder.h"
#include "data/Records.h"
#include "platform/forms/GridRows.h"
#include "platform/forms/TypedNumber.h"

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

// The sale-goods picker's title list; the publisher and author headings are
// replaced by the stored captions when it opens. The issues column holds a
// range of four-digit numbers whole ("2601-2602").
enum class SaleTitleCol { Name, Publisher, Author, Issues, Stock, Category, Count };
inline constexpr GridColumns<SaleTitleCol> saleTitleColumns{
    {{"名稱", 225}, {"出版社", 150}, {"作者", 150}, {"期數", 80}, {"數量", 50}, {"類別", 50}}};

// One row per category in table order: its name and the stock of its titles.
enum class CategoryStockCol { Name, Stock, Count };
inline constexpr GridColumns<CategoryStockCol> categoryStockColumns{{{"總類", 110}, {"數量", 60}}};
std::vector<GridRow<CategoryStockCol>> categoryStockRows();

// The issues of a title on the stock-in screen, highest number first; Index
// is the issue's place in the title's list.
enum class SaleIssueCol { No, Barcode, PurchasePrice, SalePrice, Stock, Index, Count };
inline constexpr GridColumns<SaleIssueCol> saleIssueColumns{
    {{"期", 50}, {"條碼", 100}, {"採購金額", 100}, {"銷售金額", 100}, {"數量", 50}, {"", 0}}};
std::vector<GridRow<SaleIssueCol>> saleIssueRows(const SaleItem& title);

// A title as the stock-in screen shows it, read whole before the screen shows
// any of it or takes the title as its own: a read that fails changes neither.
struct SaleTitleShown {
    SaleItem record;
    int categoryIndex = -1;  // the category's row among all in select order; -1 when none
    std::vector<GridRow<SaleIssueCol>> issues;
    OrderPlace place;  // in name order
};
SaleTitleShown saleTitleShown(dbReference<SaleItem> title);

// ----- typed numbers -----------------------------------------------------------

// Stock counts, issue numbers and sale quantities are 16-bit fields.
constexpr int countMin = -32768;
constexpr int countMax = 32767;
bool fitsCount(long long value);

// An issue number as typed: digits only, 1 to 32767; nothing otherwise.
std::optional<int> typedIssueNumber(const std::string& text);

// Quantities stored in 16 bits, refused with "數量錯誤." (the form kit's check).
struct NumberRange;
NumberRange quantityRange();

// A quantity as typed: blank, not a whole number in the 16-bit range, or one.
struct TypedQuantity {
    enum Kind { Blank, Bad, Number };
    Kind kind = Blank;
    int value = 0;
};
TypedQuantity typedQuantity(const std::string& text);

// A price box's price: the stored one as it is while the box still shows it
// (never judged, keptAmount); otherwise the price typed, as it shows, refused
// (its message set) when it is below 0 or beyond what an amount may be. A
// text that is not a number raises EConvertError.
TypedAmount typedPrice(const std::string& text, double stored);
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

// A list for the list window: its rows and the title under it.
template <class Col>
struct RecordList {
    std::vector<GridRow<Col>> rows;
    std::string title;
};

// The issue's purchases, newest first; `name` heads the title.
enum class PurchaseCol { Date, Price, Quantity, Amount, Count };
inline constexpr GridColumns<PurchaseCol> purchaseColumns{{{"採購日期", 100}, {"單價", 100}, {"數量", 100}, {"金額", 100}}};
RecordList<PurchaseCol> issuePurchaseList(dbReference<SaleSubItem> issue, const std::string& name);

// The issue's sales by member number, non-members last; each row shows the
// unit price, the total adds count x price.
enum class IssueSaleCol { Date, MemberId, MemberName, No, Quantity, Price, Count };
inline constexpr GridColumns<IssueSaleCol> issueSaleColumns{
    {{"銷售日期", 100}, {"會員編號", 100}, {"會員名稱", 200}, {"期數", 70}, {"數量", 50}, {"金額", 70}}};
RecordList<IssueSaleCol> issueSaleList(dbReference<SaleSubItem> issue, const std::string& name);

// ----- low stock -------------------------------------------------------------------------

enum class LowStockCol { Name, No, Stock, PurchasePrice, SalePrice, Cost, Count };
inline constexpr GridColumns<LowStockCol> lowStockColumns{
    {{"名稱", 225}, {"期數", 50}, {"數量", 50}, {"採購金額", 90}, {"銷售金額", 90}, {"成本", 80}}};
struct LowStock {
    std::vector<GridRow<LowStockCol>> rows;
    int count = 0;    // issues whose count is below the limit, of any category
    int stock = 0;    // the counts of the rows
    double cost = 0;  // the rows' costs as they show: count x purchase price as shown
};
// The issues whose count is below `limit`, lowest first; rows only for the
// titles of the category named (every category when empty).
LowStock lowStock(int limit, const std::string& categoryName);
std::string lowStockStatus(const LowStock& list);
