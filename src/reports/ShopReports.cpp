#include "reports/ShopReports.h"

#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "reports/ReportSql.h"

namespace {

enum class MemberCol { Member, Name, Out, Returned, Holds, Requests, Coupons, Points, Expires, Count };
constexpr GridColumns<MemberCol> memberColumns{{{"會號", 70}, {"會員名稱", 200}, {"現租", 50}, {"已租", 50},
                                                {"留貨", 50}, {"預留", 50}, {"套票", 50}, {"值分", 50},
                                                {"到期", 70}}};

enum class SystemCol { Item, Value, Count };
constexpr GridColumns<SystemCol> systemColumns{{{"項目", 150}, {"數值", 100}}};

enum class DueCol { Member, Name, Category, Title, Issue, Due, Group, Count };
constexpr GridColumns<DueCol> dueColumns{{{"會號", 80}, {"會員名稱", 150}, {"類別", 50}, {"貨品名稱", 270},
                                          {"期", 50}, {"到期", 50}, {"", 0}}};

enum class CouponCol { Member, Name, Price, Coupons, Balance, Count };
constexpr GridColumns<CouponCol> couponColumns{
    {{"會號", 100}, {"會員名稱", 300}, {"金額", 60}, {"套票", 60}, {"套票餘額", 100}}};

}  // namespace

ReportTable memberReport(bool byCoupon) {
    ReportTable t = reportTable(ReportKind::Members, 1, memberColumns);
    dbCursor<Member> members;
    if (members.select(byCoupon ? "order by coupon desc" : "order by mark desc") > 0) {
        do {
            const Member& m = *members;
            GridRow<MemberCol> row;
            row[MemberCol::Member] = std::to_string(m.id);
            row[MemberCol::Name] = m.name;
            row[MemberCol::Out] = std::to_string(m.lends.length());
            row[MemberCol::Returned] = std::to_string(m.lendHistorys.length());
            row[MemberCol::Holds] = std::to_string(m.holds.length());
            row[MemberCol::Requests] = std::to_string(m.requests.length());
            row[MemberCol::Coupons] = amountText(m.coupon);
            row[MemberCol::Points] = amountText(m.mark);
            row[MemberCol::Expires] = formatDate(m.expireDate);
            t.add(row);
        } while (members.next());
    }
    t.summary = "會員報表 --- 總數: " + std::to_string(t.rows.size());
    t.settle();
    return t;
}

ReportTable systemReport(bool lendingOnly) {
    ReportTable t = reportTable(ReportKind::System, 0, systemColumns);
    ReportStatement q(
        "SELECT (SELECT count(*) FROM Member), (SELECT count(*) FROM Item), (SELECT count(*) FROM Book), "
        "(SELECT count(*) FROM SaleItem), (SELECT count(*) FROM SaleSubItem), (SELECT total(count) FROM SaleSubItem), "
        "(SELECT count(*) FROM Sale), (SELECT count(*) FROM Lend), (SELECT count(*) FROM LendHistory), "
        "(SELECT count(*) FROM Coupon), (SELECT count(*) FROM Hold), (SELECT count(*) FROM Request)");
    q.step();
    auto add = [&](const char* item, std::string value) {
        GridRow<SystemCol> row;
        row[SystemCol::Item] = item;
        row[SystemCol::Value] = std::move(value);
        t.add(row);
    };
    auto count = [&](int col) { return std::to_string(q.integer(col)); };
    // The balances and deposits as the member screen and the counters show each.
    auto shownSum = [](const char* sql) {
        ReportStatement amounts(sql);
        double sum = 0;
        while (amounts.step()) addShown(sum, amounts.real(0));
        return amountText(sum);
    };
    add("會員數目", count(0));
    add("套票餘額", shownSum("SELECT coupon FROM Member"));
    add("租還貨品項數", count(1));
    add("租還貨品總數", count(2));
    if (!lendingOnly) {
        add("銷售貨品項數", count(3));
        add("銷售貨品數目", count(4));
        add("銷售貨品數量", amountText(q.real(5)));
        add("已銷售貨品記錄總數", count(6));
    }
    add("己租未還貨品總數", count(7));
    add("已收按金總額", shownSum("SELECT deposit FROM Lend"));
    add("已租已還記錄總數", count(8));
    add("套票記錄總數", count(9));
    add("留貨總數", count(10));
    add("預留總數", count(11));
    t.summary = "系統報表";
    return t;
}

ReportTable dueTodayReport(kavorTDateTime reportDay) {
    ReportTable t = reportTable(ReportKind::DueToday, 5, dueColumns);
    DayRange day = dayRange(reportDay);
    dbQuery q;
    q = kavorTDateTime::between("returnDate", day.from, day.till), " order by memberId,",
    kavorTDateTime::ascent("returnDate");
    TitleLookup titles;
    GroupToggle groups;
    dbCursor<Lend> loans;
    if (loans.select(q) > 0) {
        do {
            GridRow<DueCol> row;
            memberGroupCells(row, DueCol::Member, DueCol::Name, groups, loans->member);
            const CopyTitle title = titles.ofCopy(loans->book);
            row[DueCol::Category] = title.category;
            row[DueCol::Title] = title.name;
            row[DueCol::Issue] = std::to_string(title.issue);
            row[DueCol::Due] = formatDayMonth(loans->returnDate);
            row[DueCol::Group] = groups.text();
            t.add(row);
        } while (loans.next());
    }
    t.summary = "日期: " + formatDate(reportDay) + " 應還報表 總數: " + std::to_string(t.rows.size());
    t.settle();
    return t;
}

ReportTable couponSalesReport(kavorTDateTime reportDay) {
    ReportTable t = reportTable(ReportKind::CouponSales, 1, couponColumns);
    DayRange day = dayRange(reportDay);
    dbQuery q;
    q = kavorTDateTime::between("transDate", day.from, day.till), " order by", kavorTDateTime::ascent("transDate");
    kavorCursor<Member> members;
    double price = 0, coupons = 0;
    dbCursor<Coupon> sales;
    if (sales.select(q) > 0) {
        do {
            GridRow<CouponCol> row;
            if (const Member* m = members.at(sales->member)) {
                row[CouponCol::Member] = std::to_string(m->id);
                row[CouponCol::Name] = m->name;
                row[CouponCol::Balance] = amountText(m->coupon);
            }
            row[CouponCol::Price] = "$ " + amountText(sales->price);
            row[CouponCol::Coupons] = amountText(sales->coupon);
            t.add(row);
            addShown(price, sales->price);
            addShown(coupons, sales->coupon);
        } while (sales.next());
    }
    t.summary = dayMonthText(reportDay) + "套票銷售報表 -- 總金額: $" + amountText(price) + " 套票總數量: " +
                amountText(coupons) + " 銷售次數: " + std::to_string(t.rows.size());
    t.settle();
    return t;
}
