#include "reports/GoodsReports.h"

#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Records.h"

namespace {

std::string cash(double x) { return "$ " + amountText(x); }

// A sale issue and its title, read once per line.
struct SaleTitle {
    oid_t title = 0;
    std::string category, name;
    int no = 0, stock = 0;
    float purchasePrice = 0;
};

class SaleTitles {
public:
    SaleTitle of(dbReference<SaleSubItem> issue) {
        SaleTitle t;
        const SaleSubItem* s = issues_.at(issue);
        if (!s) return t;
        t.no = s->no;
        t.stock = s->count;
        t.purchasePrice = s->purchasePrice;
        t.title = s->saleItem.getOid();
        if (const SaleItem* i = titles_.at(s->saleItem)) {
            t.name = i->name;
            t.category = names_.categoryName(i->category);
        }
        return t;
    }

private:
    kavorCursor<SaleSubItem> issues_;
    kavorCursor<SaleItem> titles_;
    TitleLookup names_;
};

enum class StockInCol { Category, Title, Issue, Price, Quantity, Stock, Group, Count };
constexpr GridColumns<StockInCol> stockInColumns{{{"類別", 50}, {"貨品名稱", 380}, {"期數", 60}, {"採購金額", 70},
                                                  {"數量", 50}, {"剩餘數量", 70}, {"", 0}}};

enum class SalesCol { Category, Title, Issue, Member, Name, Price, Quantity, Profit, Stock, Group, Count };
constexpr GridColumns<SalesCol> salesColumns{{{"類別", 50}, {"貨品名稱", 230}, {"期數", 30}, {"會號", 70},
                                              {"會員名稱", 100}, {"銷售金額", 60}, {"數量", 50}, {"利潤", 55},
                                              {"剩餘數量", 60}, {"", 0}}};

}  // namespace

ReportTable stockInReport(kavorTDateTime reportDay, bool byTime) {
    ReportTable t = reportTable(ReportKind::StockIn, 2, stockInColumns);
    DayRange day = dayRange(reportDay);
    dbQuery q;
    q = kavorTDateTime::between("transDate", day.from, day.till);
    if (byTime)
        q, " order by", kavorTDateTime::ascent("transDate");
    else
        q, " order by saleSubItem";
    SaleTitles titles;
    GroupToggle groups;
    double amount = 0;
    long long count = 0;
    dbCursor<Purchase> purchases;
    if (purchases.select(q) > 0) {
        do {
            const SaleTitle title = titles.of(purchases->saleSubItem);
            GridRow<StockInCol> row;
            if (groups.next(title.title)) {
                row[StockInCol::Category] = title.category;
                row[StockInCol::Title] = title.name;
            }
            row[StockInCol::Issue] = std::to_string(title.no);
            row[StockInCol::Price] = cash(purchases->price);
            row[StockInCol::Quantity] = std::to_string(purchases->count);
            row[StockInCol::Stock] = std::to_string(title.stock);
            row[StockInCol::Group] = groups.text();
            t.add(row);
            // Each row as it shows: its count at its price as shown.
            addShown(amount, lineAmount(purchases->count, purchases->price));
            count += purchases->count;
        } while (purchases.next());
    }
    t.summary = formatDate(reportDay) + "進貨報表 總額: " + amountText(amount) + " 總數: " + std::to_string(count);
    t.settle();
    return t;
}

ReportTable salesReport(kavorTDateTime reportDay, bool byMember) {
    ReportTable t = reportTable(ReportKind::Sales, 4, salesColumns);
    DayRange day = dayRange(reportDay);
    dbQuery q;
    q = kavorTDateTime::between("transDate", day.from, day.till);
    q, byMember ? " order by memberId" : " order by saleSubItem";
    SaleTitles titles;
    GroupToggle groups;
    double amount = 0, profit = 0;
    long long count = 0;
    dbCursor<Sale> sales;
    if (sales.select(q) > 0) {
        do {
            const SaleTitle title = titles.of(sales->saleSubItem);
            GridRow<SalesCol> row;
            // The group follows the order: the buyer, or the title.
            const bool newGroup = groups.next(byMember ? sales->member.getOid() : title.title);
            if (byMember || newGroup) {
                row[SalesCol::Category] = title.category;
                row[SalesCol::Title] = title.name;
            }
            if (!byMember || newGroup) {
                auto [id, name] = memberCells(sales->member);
                row[SalesCol::Member] = id;
                row[SalesCol::Name] = name;
            }
            // Each row as it shows: its count at its prices as shown.
            const double price = shownAmount(sales->price);
            const double lineProfit = sales->count * (price - shownAmount(title.purchasePrice));
            row[SalesCol::Issue] = std::to_string(title.no);
            row[SalesCol::Price] = cash(sales->price);
            row[SalesCol::Quantity] = std::to_string(sales->count);
            row[SalesCol::Profit] = cash(lineProfit);
            row[SalesCol::Stock] = std::to_string(title.stock);
            row[SalesCol::Group] = groups.text();
            t.add(row);
            addShown(amount, lineAmount(sales->count, sales->price));
            addShown(profit, lineProfit);
            count += sales->count;
        } while (sales.next());
    }
    t.summary = formatDate(reportDay) + "銷貨報表 總額: " + amountText(amount) + " 總數: " + std::to_string(count) +
                " 總利潤: " + amountText(profit);
    t.settle();
    return t;
}
