#include "sales/SaleGoods.h"

#include "catalogue/CatalogueRules.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/forms/TypedNumber.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

#include <algorithm>

const char* const negativePriceMessage = "金額不能少於零.";

// ----- a title as the lists show it ------------------------------------------

namespace {

struct IssueSpan {
    bool any = false;
    int low = 0;
    int high = 0;
    int stock = 0;
};

IssueSpan spanOf(const SaleItem& title) {
    IssueSpan s;
    kavorCursor<SaleSubItem> issues;
    for (const auto& ref : title.saleSubItems) {
        SaleSubItem* issue = issues.at(ref);
        if (!issue) continue;
        if (!s.any || issue->no < s.low) s.low = issue->no;
        if (!s.any || issue->no > s.high) s.high = issue->no;
        s.stock += issue->count;
        s.any = true;
    }
    return s;
}

}  // namespace

std::string saleIssueRangeText(const SaleItem& title) {
    IssueSpan s = spanOf(title);
    return s.any ? intToText(s.low) + "-" + intToText(s.high) : "沒有";
}

std::string saleStockText(const SaleItem& title) {
    IssueSpan s = spanOf(title);
    return s.any ? intToText(s.stock) : "沒有";
}

std::string saleCategoryText(const SaleItem& title) {
    kavorCursor<Category> categories;
    Category* c = categories.at(title.category);
    return c ? c->name : std::string();
}

std::vector<GridRow<CategoryStockCol>> categoryStockRows() {
    std::vector<GridRow<CategoryStockCol>> rows;
    dbCursor<Category> categories;
    if (categories.select() == 0) return rows;
    do {
        int total = 0;
        dbCursor<SaleItem> titles;
        dbQuery q;
        q = "category.name=", categories->name;
        if (titles.select(q) > 0) {
            do total += spanOf(*titles).stock;
            while (titles.next());
        }
        GridRow<CategoryStockCol> row;
        row[CategoryStockCol::Name] = categories->name;
        row[CategoryStockCol::Stock] = intToText(total);
        rows.push_back(std::move(row));
    } while (categories.next());
    return rows;
}

std::vector<GridRow<SaleIssueCol>> saleIssueRows(const SaleItem& title) {
    std::vector<SaleSubItem> issues;
    std::vector<int> numbers;
    dbCursor<SaleSubItem> c;
    for (const auto& ref : title.saleSubItems) {
        issues.push_back(*c.at(ref));
        numbers.push_back(issues.back().no);
    }
    std::vector<GridRow<SaleIssueCol>> rows;
    for (int index : issueGridOrder(numbers)) {
        const SaleSubItem& s = issues[static_cast<std::size_t>(index)];
        GridRow<SaleIssueCol> row;
        row[SaleIssueCol::No] = intToText(s.no);
        row[SaleIssueCol::Barcode] = s.barcode;
        row[SaleIssueCol::PurchasePrice] = amountText(s.purchasePrice);
        row[SaleIssueCol::SalePrice] = amountText(s.salePrice);
        row[SaleIssueCol::Stock] = intToText(s.count);
        row[SaleIssueCol::Index] = intToText(index);
        rows.push_back(std::move(row));
    }
    return rows;
}

SaleTitleShown saleTitleShown(dbReference<SaleItem> title) {
    SaleTitleShown shown;
    dbCursor<SaleItem> c;
    shown.record = *c.at(title);
    shown.categoryIndex = rowOf(shown.record.category);
    shown.issues = saleIssueRows(shown.record);
    shown.place = orderPlace(title);
    return shown;
}

// ----- typed numbers -----------------------------------------------------------

bool fitsCount(long long value) { return value >= countMin && value <= countMax; }

std::optional<int> typedIssueNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // Leading zeros are digits like any other: "007" is issue 7.
    long long n = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        n = std::min<long long>(n * 10 + (ch - '0'), countMax + 1LL);
    }
    if (n < 1 || n > countMax) return std::nullopt;
    return static_cast<int>(n);
}

TypedQuantity typedQuantity(const std::string& text) {
    if (trimText(text).empty()) return {};
    int n = 0;
    // Not a whole number is refused like one the field cannot hold.
    if (!tryStrToInt(text, n)) return {TypedQuantity::Bad, 0};
    TypedNumber checked = checkTypedInt<int2>(text, quantityRange());
    if (!checked) return {TypedQuantity::Bad, 0};
    return {TypedQuantity::Number, static_cast<int>(checked.value)};
}

NumberRange quantityRange() { return {countMin, countMax, "數量錯誤."}; }

TypedAmount typedPrice(const std::string& text, double stored) { return keptAmount(text, stored, negativePriceMessage); }

// ----- stock-in ---------------------------------------------------------------------

namespace {

void addPurchase(dbReference<SaleSubItem> issue, const StockInLine& line) {
    Purchase p;
    p.price = static_cast<real4>(line.purchasePrice);
    p.count = static_cast<int2>(line.quantity);
    p.transDate = kavorTDateTime::now();
    p.saleSubItem = issue;
    insert(p);
}

}  // namespace

StockInOutcome stockIn(dbReference<SaleItem> titleRef, const StockInLine& line) {
    StockInOutcome out;
    if (line.quantity == 0) return out;
    if (titleRef.isNull()) {
        out.kind = StockInOutcome::NoTitle;
        return out;
    }
    if (!trimText(line.barcode).empty()) {
        dbCursor<SaleSubItem> holder;
        dbQuery q;
        q = "barcode=", line.barcode;
        if (holder.select(q) > 0 && (holder->saleItem != titleRef || holder->no != line.no)) {
            out.kind = StockInOutcome::BarcodeTaken;
            return out;
        }
    }

    dbCursor<SaleItem> titles;
    const std::vector<dbReference<SaleSubItem>> issues = titles.at(titleRef)->saleSubItems.vector();
    dbCursor<SaleSubItem> issue(dbCursorForUpdate);
    for (std::size_t i = 0; i < issues.size(); ++i) {
        issue.at(issues[i]);
        if (issue->no != line.no) continue;
        long long count = static_cast<long long>(issue->count) + line.quantity;
        if (!fitsCount(count)) {
            out.kind = StockInOutcome::CountOutOfRange;
            return out;
        }
        addPurchase(issues[i], line);
        issue->barcode = line.barcode;
        issue->count = static_cast<int2>(count);
        issue->purchasePrice = static_cast<real4>(line.purchasePrice);
        issue->salePrice = static_cast<real4>(line.salePrice);
        issue.update();
        return {StockInOutcome::Raised, issues[i], static_cast<int>(i), static_cast<int>(count)};
    }

    SaleSubItem fresh;
    fresh.no = static_cast<int2>(line.no);
    fresh.saleItem = titleRef;
    fresh.barcode = line.barcode;
    fresh.count = static_cast<int2>(line.quantity);
    fresh.purchasePrice = static_cast<real4>(line.purchasePrice);
    fresh.salePrice = static_cast<real4>(line.salePrice);
    dbReference<SaleSubItem> added = insert(fresh);
    addPurchase(added, line);
    return {StockInOutcome::Added, added, static_cast<int>(issues.size()), line.quantity};
}

// ----- deleting -----------------------------------------------------------------------

namespace {

// Sales and purchases point at their issue without an inverse link.
void removeIssueRecords(dbReference<SaleSubItem> issue) {
    dbQuery q;
    q = "saleSubItem=", issue;
    dbCursor<Purchase> purchases(dbCursorForUpdate);
    if (purchases.select(q) > 0) purchases.removeAllSelected();
    dbCursor<Sale> sales(dbCursorForUpdate);
    if (sales.select(q) > 0) sales.removeAllSelected();
}

}  // namespace

void removeIssue(dbReference<SaleSubItem> issue) {
    removeIssueRecords(issue);
    dbCursor<SaleSubItem> c(dbCursorForUpdate);
    c.at(issue);
    c.remove();
}

void removeTitle(dbReference<SaleItem> title) {
    dbCursor<SaleItem> c(dbCursorForUpdate);
    c.at(title);
    for (const auto& issue : c->saleSubItems) removeIssueRecords(issue);
    c.remove();
}

// ----- the lists of an issue ------------------------------------------------------------

RecordList<PurchaseCol> issuePurchaseList(dbReference<SaleSubItem> issueRef, const std::string& name) {
    RecordList<PurchaseCol> list;
    dbCursor<SaleSubItem> issue;
    const int no = issue.at(issueRef)->no;
    dbCursor<Purchase> purchases;
    dbQuery q;
    q = "saleSubItem=", issueRef, "order by", kavorTDateTime::descent("transDate");
    int count = 0;
    double money = 0;
    if (purchases.select(q) > 0) {
        do {
            GridRow<PurchaseCol> row;
            row[PurchaseCol::Date] = formatDate(purchases->transDate);
            row[PurchaseCol::Price] = amountText(purchases->price);
            row[PurchaseCol::Quantity] = intToText(purchases->count);
            row[PurchaseCol::Amount] = amountText(addShown(money, lineAmount(purchases->count, purchases->price)));
            list.rows.push_back(std::move(row));
            count += purchases->count;
        } while (purchases.next());
    }
    list.title = name + "第" + intToText(no) + "期" + intToText(static_cast<int>(list.rows.size())) +
                 "個採購記錄 -- 總數量: " + intToText(count) + " 總金額: " + amountText(money);
    return list;
}

RecordList<IssueSaleCol> issueSaleList(dbReference<SaleSubItem> issueRef, const std::string& name) {
    RecordList<IssueSaleCol> list;
    dbCursor<SaleSubItem> issue;
    const int no = issue.at(issueRef)->no;
    dbCursor<Sale> sales;
    dbQuery q;
    q = "saleSubItem=", issueRef, "order by memberId";
    int count = 0;
    double money = 0;
    if (sales.select(q) > 0) {
        kavorCursor<Member> members;
        do {
            GridRow<IssueSaleCol> row;
            row[IssueSaleCol::Date] = formatDate(sales->transDate);
            row[IssueSaleCol::MemberId] = "---";
            row[IssueSaleCol::MemberName] = "非會員";
            if (Member* m = members.at(sales->member)) {
                row[IssueSaleCol::MemberId] = intToText(m->id);
                row[IssueSaleCol::MemberName] = m->name;
            }
            row[IssueSaleCol::No] = intToText(no);
            row[IssueSaleCol::Quantity] = intToText(sales->count);
            row[IssueSaleCol::Price] = amountText(sales->price);
            list.rows.push_back(std::move(row));
            count += sales->count;
            // The total is what was taken: each line's count at its price as shown.
            addShown(money, lineAmount(sales->count, sales->price));
        } while (sales.next());
    }
    list.title = name + "第" + intToText(no) + "期" + intToText(static_cast<int>(list.rows.size())) +
                 "個銷售記錄 -- 總數量: " + intToText(count) + " 總金額: " + amountText(money);
    return list;
}

// ----- low stock -------------------------------------------------------------------------

LowStock lowStock(int limit, const std::string& categoryName) {
    LowStock out;
    dbCursor<SaleSubItem> issues;
    dbQuery q;
    q = "count<", limit, "order by count";
    out.count = issues.select(q);
    if (out.count == 0) return out;
    kavorCursor<SaleItem> titles;
    do {
        SaleItem* title = titles.at(issues->saleItem);
        if (!title) continue;
        if (!categoryName.empty() && saleCategoryText(*title) != categoryName) continue;
        GridRow<LowStockCol> row;
        row[LowStockCol::Name] = title->name;
        row[LowStockCol::No] = intToText(issues->no);
        row[LowStockCol::Stock] = intToText(issues->count);
        row[LowStockCol::PurchasePrice] = amountText(issues->purchasePrice);
        row[LowStockCol::SalePrice] = amountText(issues->salePrice);
        row[LowStockCol::Cost] = amountText(addShown(out.cost, lineAmount(issues->count, issues->purchasePrice)));
        out.rows.push_back(std::move(row));
        out.stock += issues->count;
    } while (issues.next());
    return out;
}

std::string lowStockStatus(const LowStock& list) {
    return "共" + intToText(static_cast<int>(list.rows.size())) + "資料   總數量: " + intToText(list.stock) +
           "   總成本: " + amountText(list.cost);
}
