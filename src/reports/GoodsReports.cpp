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

}  // namespace

ReportTable stockInReport(kavorTDateTime reportDay, bool byTime) {
    ReportTable t;
    t.kind = ReportKind::StockIn;
    t.leftCols = 2;
    t.columns = {{"類別", 50}, {"貨品名稱", 380}, {"期數", 60}, {"採購金額", 70}, {"數量", 50}, {"剩餘數量", 70}, {"", 0}};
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
            ReportRow row(t.columns.size());
            if (groups.next(title.title)) {
                row[0] = title.category;
                row[1] = title.name;
            }
            row[2] = std::to_string(title.no);
            row[3] = cash(purchases->price);
            row[4] = std::to_string(purchases->count);
            row[5] = std::to_string(title.stock);
            row[6] = groups.text();
            t.rows.push_back(std::move(row));
            amount += purchases->count * static_cast<double>(purchases->price);
            count += purchases->count;
        } while (purchases.next());
    }
    t.summary = formatDate(reportDay) + "進貨報表 總額: " + amountText(amount) + " 總數: " + std::to_string(count);
    t.settle();
    return t;
}

ReportTable salesReport(kavorTDateTime reportDay, bool byMember) {
    ReportTable t;
    t.kind = ReportKind::Sales;
    t.leftCols = 4;
    t.columns = {{"類別", 50},     {"貨品名稱", 230}, {"期數", 30}, {"會號", 50},     {"會員名稱", 100},
                 {"銷售金額", 60}, {"數量", 50},      {"利潤", 50}, {"剩餘數量", 60}, {"", 0}};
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
            ReportRow row(t.columns.size());
            const oid_t member = sales->member.getOid();
            // The group follows the order: the buyer, or the title.
            const bool newGroup = groups.next(byMember ? member : title.title);
            if (byMember || newGroup) {
                row[0] = title.category;
                row[1] = title.name;
            }
            if (!byMember || newGroup) {
                auto [id, name] = memberCells(sales->member);
                row[3] = id;
                row[4] = name;
            }
            const double lineProfit = sales->count * (static_cast<double>(sales->price) - title.purchasePrice);
            row[2] = std::to_string(title.no);
            row[5] = cash(sales->price);
            row[6] = std::to_string(sales->count);
            row[7] = cash(lineProfit);
            row[8] = std::to_string(title.stock);
            row[9] = groups.text();
            t.rows.push_back(std::move(row));
            amount += sales->count * static_cast<double>(sales->price);
            profit += lineProfit;
            count += sales->count;
        } while (sales.next());
    }
    t.summary = formatDate(reportDay) + "銷貨報表 總額: " + amountText(amount) + " 總數: " + std::to_string(count) +
                " 總利潤: " + amountText(profit);
    t.settle();
    return t;
}
