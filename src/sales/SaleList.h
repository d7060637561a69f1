#pragma once
// The sales list's rules without widgets: the texts of a sale, the filter
// by member and barcode, and voiding a sale.
#include "data/Records.h"
#include "platform/forms/GridRows.h"

#include <string>

// Date "dd/mm", member number ("0" without member), member name ("非會員"),
// barcode, goods name, issue, quantity and unit price (as amountText shows
// it: the price the counter took, an older file's 27.45 as 27.5).
enum class SaleListCol { Date, MemberId, MemberName, Barcode, Name, No, Quantity, Price, Count };
inline constexpr GridColumns<SaleListCol> saleListColumns{{{"日期", 50}, {"會員編號", 75}, {"會員名稱", 135},
                                                           {"貨品條碼", 105}, {"貨品名稱", 200}, {"期", 40},
                                                           {"數量", 50}, {"金額", 60}}};
GridRow<SaleListCol> saleListCells(const Sale& sale);

// The selection of the typed filters, newest first: sales without member
// for a member number 0, a member's by number, sales of a barcode, or all.
// A member text without digits selects nothing.
void saleListQuery(const std::string& memberText, const std::string& barcodeText, dbQuery& q);

// "取消" + the goods name + ",第" + the issue + "期銷售嗎? 數量: " + the quantity.
std::string voidQuestion(const Sale& sale);

// Gives the sale's quantity back to its issue and removes the sale; false
// (nothing changed) when the stock would leave its 16-bit field.
bool voidSale(dbReference<Sale> sale);
