#pragma once
// The sales counter's rules without widgets: what a barcode names, a rental
// copy sold on the spot, one order line written, the member's unit price,
// change, and the pole display's lines (the points are common/Money.h's
// pointsAfterVisit). None of them commits: an order is one open transaction.
#include "data/Records.h"
#include "platform/forms/GridRows.h"

#include <optional>
#include <string>
#include <vector>

// ----- a scanned barcode ---------------------------------------------------------

struct ScannedBarcode {
    enum Kind {
        Issue,        // a sale issue
        FreeCopy,     // a rental copy on the shelf: may be sold on the spot
        LentCopy,     // a rental copy out on loan
        RemovedCopy,  // a rental copy marked removed
        Unknown,      // "找不到貨品."
    };
    Kind kind = Unknown;
    dbReference<SaleSubItem> issue;
    dbReference<Book> copy;
};
ScannedBarcode scanBarcode(const std::string& barcode);

inline const char* const lentCopyText =
    "在 '進貨' 沒有這條碼貨品, 貨庫內的貨品又己租出, 所以不能銷售.";
inline const char* const removedCopyText =
    "在 '進貨' 沒有這條碼貨品, 貨庫內的貨品又己刪除, 所以不能銷售.";
inline const char* const sellCopyQuestion =
    "在 '進貨' 沒有這條碼貨品, 貨庫內的有這條碼貨品, 把它銷售嗎?";

// Turns a rental copy into sale goods: a title of its own from the copy's
// series, one issue of the copy's number and barcode with a stock of 1, both
// priced by the series' category; the copy is marked removed.
dbReference<SaleSubItem> sellRentalCopy(dbReference<Book> copy);

// ----- an order line ---------------------------------------------------------------

// The order grid: the Sale's object id (hidden), category, title, issue, unit
// price, quantity and line total; the newest line is row 1.
enum class OrderCol { Id, Category, Name, No, Price, Quantity, Amount, Count };
inline constexpr GridColumns<OrderCol> orderColumns{
    {{"貨號", 1}, {"類別", 50}, {"名稱", 230}, {"期", 35}, {"單價", 60}, {"數量", 60}, {"總額", 80}}};

// The unit price for a member's discount rate (percent of the sale price
// charged; 0 is the full price): the rate of the price as it shows, as the
// line shows it, kept as a 4-byte real.
float discountedPrice(float salePrice, int discount);

struct SaleLineInput {
    dbReference<SaleSubItem> issue;
    int quantity = 1;
    int discount = 0;             // the rate shown
    dbReference<Member> member;   // null for a non-member
    int memberId = nonMemberId;
    // The Sale of each order row from row 1 down; a row of the same issue takes the quantity.
    std::vector<dbReference<Sale>> orderSales;
};

struct SaleLineOutcome {
    enum Kind {
        Short,       // "數量不足.": the stock is below the quantity
        OutOfRange,  // "數量錯誤.": a count would leave its 16-bit field
        Merged,      // added to the sale of row `row`
        Added,       // a new sale
    };
    Kind kind = Short;
    int row = 0;
    dbReference<Sale> sale;
    float price = 0;  // the sale's unit price
    int count = 0;    // the sale's quantity now
    // Of a new line: category name, title name and issue number.
    std::string category, name, no;
};

// Writes one scan of the issue into the open order: the stock lowered and a
// Sale raised or inserted (priced with the discount, dated now).
SaleLineOutcome addSaleLine(const SaleLineInput& input);

// ----- money ---------------------------------------------------------------------------

// Whether a received amount covers the amount due, a cent short included.
bool receivedCovers(double received, double due);


// ----- the pole display ------------------------------------------------------------

// "RECEIVE: " and the received text, filled with blanks to 20 characters,
// then "CHANGE: " and the change.
std::string displayReceiveLine(const std::string& received, const std::string& change);
