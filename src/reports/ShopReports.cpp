#include "reports/ShopReports.h"

#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "reports/ReportSql.h"

ReportTable memberReport(bool byCoupon) {
    ReportTable t;
    t.kind = ReportKind::Members;
    t.leftCols = 1;
    t.columns = {{"會號", 60}, {"會員名稱", 200}, {"現租", 50}, {"已租", 50}, {"留貨", 50},
                 {"預留", 50}, {"套票", 50},      {"值分", 50}, {"到期", 70}};
    dbCursor<Member> members;
    if (members.select(byCoupon ? "order by coupon desc" : "order by mark desc") > 0) {
        do {
            const Member& m = *members;
            t.rows.push_back({std::to_string(m.id), m.name, std::to_string(m.lends.length()),
                              std::to_string(m.lendHistorys.length()), std::to_string(m.holds.length()),
                              std::to_string(m.requests.length()), amountText(m.coupon), amountText(m.mark),
                              formatDate(m.expireDate)});
        } while (members.next());
    }
    t.summary = "會員報表 --- 總數: " + std::to_string(t.rows.size());
    t.settle();
    return t;
}

ReportTable systemReport(int edition) {
    ReportTable t;
    t.kind = ReportKind::System;
    t.leftCols = 0;
    t.columns = {{"項目", 150}, {"數值", 100}};
    ReportStatement q(
        "SELECT (SELECT count(*) FROM Member), (SELECT total(coupon) FROM Member), (SELECT count(*) FROM Item), "
        "(SELECT count(*) FROM Book), (SELECT count(*) FROM SaleItem), (SELECT count(*) FROM SaleSubItem), "
        "(SELECT total(count) FROM SaleSubItem), (SELECT count(*) FROM Sale), (SELECT count(*) FROM Lend), "
        "(SELECT total(deposit) FROM Lend), (SELECT count(*) FROM LendHistory), (SELECT count(*) FROM Coupon), "
        "(SELECT count(*) FROM Hold), (SELECT count(*) FROM Request)");
    q.step();
    auto count = [&](int col) { return std::to_string(q.integer(col)); };
    auto sum = [&](int col) { return amountText(q.real(col)); };
    t.rows = {{"會員數目", count(0)}, {"套票餘額", sum(1)}, {"租還貨品項數", count(2)}, {"租還貨品總數", count(3)}};
    if (edition == 0) {
        t.rows.push_back({"銷售貨品項數", count(4)});
        t.rows.push_back({"銷售貨品數目", count(5)});
        t.rows.push_back({"銷售貨品數量", sum(6)});
        t.rows.push_back({"已銷售貨品記錄總數", count(7)});
    }
    t.rows.push_back({"己租未還貨品總數", count(8)});
    t.rows.push_back({"已收按金總額", sum(9)});
    t.rows.push_back({"已租已還記錄總數", count(10)});
    t.rows.push_back({"套票記錄總數", count(11)});
    t.rows.push_back({"留貨總數", count(12)});
    t.rows.push_back({"預留總數", count(13)});
    t.summary = "系統報表";
    return t;
}

ReportTable dueTodayReport(kavorTDateTime reportDay) {
    ReportTable t;
    t.kind = ReportKind::DueToday;
    t.leftCols = 5;
    t.columns = {{"會號", 80}, {"會員名稱", 150}, {"類別", 50}, {"貨品名稱", 270}, {"期", 50}, {"到期", 50}, {"", 0}};
    DayRange day = dayRange(reportDay);
    dbQuery q;
    q = kavorTDateTime::between("returnDate", day.from, day.till), " order by memberId,",
    kavorTDateTime::ascent("returnDate");
    TitleLookup titles;
    GroupToggle groups;
    dbCursor<Lend> loans;
    if (loans.select(q) > 0) {
        do {
            ReportRow row(t.columns.size());
            if (groups.next(loans->member.getOid())) {
                auto [id, name] = memberCells(loans->member);
                row[0] = id;
                row[1] = name;
            }
            const CopyTitle title = titles.ofCopy(loans->book);
            row[2] = title.category;
            row[3] = title.name;
            row[4] = std::to_string(title.issue);
            row[5] = formatDayMonth(loans->returnDate);
            row[6] = groups.text();
            t.rows.push_back(std::move(row));
        } while (loans.next());
    }
    t.summary = "日期: " + formatDate(reportDay) + " 應還報表 總數: " + std::to_string(t.rows.size());
    t.settle();
    return t;
}

ReportTable couponSalesReport(kavorTDateTime reportDay) {
    ReportTable t;
    t.kind = ReportKind::CouponSales;
    t.leftCols = 1;
    t.columns = {{"會號", 100}, {"會員名稱", 300}, {"金額", 60}, {"套票", 60}, {"套票餘額", 100}};
    DayRange day = dayRange(reportDay);
    dbQuery q;
    q = kavorTDateTime::between("transDate", day.from, day.till), " order by", kavorTDateTime::ascent("transDate");
    kavorCursor<Member> members;
    double price = 0, coupons = 0;
    dbCursor<Coupon> sales;
    if (sales.select(q) > 0) {
        do {
            ReportRow row(t.columns.size());
            if (const Member* m = members.at(sales->member)) {
                row[0] = std::to_string(m->id);
                row[1] = m->name;
                row[4] = amountText(m->coupon);
            }
            row[2] = "$ " + amountText(sales->price);
            row[3] = amountText(sales->coupon);
            t.rows.push_back(std::move(row));
            price += sales->price;
            coupons += sales->coupon;
        } while (sales.next());
    }
    t.summary = dayMonthText(reportDay) + "套票銷售報表 -- 總金額: $" + amountText(price) + " 套票總數量: " +
                amountText(coupons) + " 銷售次數: " + std::to_string(t.rows.size());
    t.settle();
    return t;
}
