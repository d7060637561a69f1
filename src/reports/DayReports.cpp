#include "reports/DayReports.h"

#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Records.h"

namespace {

std::string money(double x) { return formatMoney(amountText(x)); }

const std::vector<ReportColumn> lendColumns = {
    {"會號", 60}, {"會員名稱", 105}, {"類別", 50}, {"貨品名稱", 200}, {"期", 30}, {"租金", 40},
    {"贈券", 40}, {"套票", 40},      {"按金", 40}, {"交還", 40},      {"時間", 40}, {"", 0},
};

const std::vector<ReportColumn> returnColumns = {
    {"會號", 60}, {"會員名稱", 115}, {"類別", 50}, {"貨品名稱", 150}, {"期", 30}, {"租金", 40}, {"套票", 35},
    {"按金", 40}, {"罰款", 40},      {"罰票", 35}, {"租日", 40},      {"時間", 40}, {"", 0},
};

template <class T>
LoanLine loanLine(const T& r, bool returned) {
    LoanLine l;
    l.returned = returned;
    l.member = r.member.getOid();
    l.memberId = r.memberId;
    l.lendDate = r.lendDate;
    l.returnDate = r.returnDate;
    l.price = r.price;
    l.deposit = r.deposit;
    l.coupon = r.coupon;
    l.gift = r.gift;
    l.book = r.book;
    if constexpr (std::is_same_v<T, LendHistory>) {
        l.punish = r.punish;
        l.punishCoupon = r.punishCoupon;
    }
    return l;
}

template <class T>
std::vector<LoanLine> selectLoans(dbQuery& q) {
    std::vector<LoanLine> out;
    dbCursor<T> c;
    if (c.select(q) > 0) {
        do out.push_back(loanLine(*c, std::is_same_v<T, LendHistory>));
        while (c.next());
    }
    return out;
}

// The lendings of the day in member order (memberId, then lendDate) or in
// time order (lendDate, then memberId), with an optional extra condition.
struct DayLoans {
    std::vector<LoanLine> current, returned;
};
DayLoans dayLoans(kavorTDateTime reportDay, bool byMember, const char* extra = "") {
    DayRange day = dayRange(reportDay);
    dbQuery q;
    q = kavorTDateTime::between("lendDate", day.from, day.till);
    if (byMember) {
        q, (std::string(extra) + " order by memberId,").c_str(), kavorTDateTime::ascent("lendDate");
    } else {
        q, (std::string(extra) + " order by").c_str(), kavorTDateTime::ascent("lendDate"), ", memberId";
    }
    DayLoans loans;
    loans.current = selectLoans<Lend>(q);
    loans.returned = selectLoans<LendHistory>(q);
    return loans;
}

// Member cells by the group rule: shown on the first row of a run.
void memberColumns(ReportRow& row, GroupToggle& groups, oid_t member) {
    if (groups.next(member)) {
        auto [id, name] = memberCells(dbReference<Member>(member));
        row[0] = id;
        row[1] = name;
    }
}

// A row of the lend report's grid; column 10 holds `last`.
ReportRow lendRow(const LoanLine& l, const CopyTitle& title, const std::string& last) {
    ReportRow row(lendColumns.size());
    row[2] = title.category;
    row[3] = title.name;
    row[4] = std::to_string(title.issue);
    row[5] = money(l.price);
    row[6] = amountText(l.gift);
    row[7] = amountText(l.coupon);
    row[8] = money(l.deposit);
    row[9] = formatDayMonth(l.returnDate);
    row[10] = last;
    return row;
}

std::vector<const LoanLine*> inMergeOrder(const DayLoans& loans, bool byMember) {
    std::vector<const LoanLine*> out;
    for (auto [returned, i] : mergeLendOrder(loans.current, loans.returned, byMember))
        out.push_back(returned ? &loans.returned[i] : &loans.current[i]);
    return out;
}

ReportTable lendTable(const std::vector<ReportColumn>& columns) {
    ReportTable t;
    t.kind = ReportKind::Lend;
    t.leftCols = 4;
    t.columns = columns;
    return t;
}

}  // namespace

std::vector<std::pair<bool, std::size_t>> mergeLendOrder(const std::vector<LoanLine>& L, const std::vector<LoanLine>& H,
                                                          bool byMember) {
    std::vector<std::pair<bool, std::size_t>> out;
    std::size_t h = 0;
    auto place = [&] { out.emplace_back(true, h++); };
    // h comes before l, or ties with it.
    auto before = [&](const LoanLine& hr, const LoanLine& l) {
        if (byMember)
            return hr.memberId < l.memberId || (hr.memberId == l.memberId && !(hr.lendDate > l.lendDate));
        return hr.lendDate < l.lendDate || (hr.lendDate == l.lendDate && hr.memberId <= l.memberId);
    };
    for (std::size_t i = 0; i < L.size(); ++i) {
        const LoanLine& l = L[i];
        if (byMember && h < H.size() && H[h].member == l.member) {
            const oid_t member = H[h].member;
            while (h < H.size() && H[h].member == member) place();
        } else if (h < H.size() && (byMember ? l.memberId >= H[h].memberId : !(l.lendDate < H[h].lendDate))) {
            place();
            while (h < H.size() && before(H[h], l)) place();
        }
        out.emplace_back(false, i);
    }
    while (h < H.size()) place();
    return out;
}

ReportTable lendReport(kavorTDateTime reportDay, bool byMember) {
    ReportTable t = lendTable(lendColumns);
    DayLoans loans = dayLoans(reportDay, byMember);
    TitleLookup titles;
    GroupToggle groups;
    double rent = 0, gift = 0;
    for (const LoanLine* l : inMergeOrder(loans, byMember)) {
        ReportRow row = lendRow(*l, titles.ofCopy(l->book), formatHourMinute(l->lendDate));
        memberColumns(row, groups, l->member);
        row[11] = groups.text();
        t.rows.push_back(std::move(row));
        rent += l->price;
        gift += l->gift;
    }
    t.summary = dayMonthText(reportDay) + " 租借報表 --- 總數: " + std::to_string(t.rows.size()) +
                " 總金額: " + amountText(rent) + " 總贈券: " + amountText(gift);
    t.settle();
    return t;
}

ReportTable returnReport(kavorTDateTime reportDay, bool byMember) {
    ReportTable t;
    t.kind = ReportKind::Return;
    t.leftCols = 4;
    t.columns = returnColumns;
    DayRange day = dayRange(reportDay);
    dbQuery q;
    q = kavorTDateTime::between("returnDate", day.from, day.till);
    if (byMember)
        q, " order by memberId";
    else
        q, " order by", kavorTDateTime::ascent("returnDate");
    TitleLookup titles;
    GroupToggle groups;
    for (const LoanLine& l : selectLoans<LendHistory>(q)) {
        const CopyTitle title = titles.ofCopy(l.book);
        ReportRow row(returnColumns.size());
        memberColumns(row, groups, l.member);
        row[2] = title.category;
        row[3] = title.name;
        row[4] = std::to_string(title.issue);
        row[5] = money(l.price);
        row[6] = amountText(l.coupon);
        row[7] = money(l.deposit);
        row[8] = money(l.punish);
        row[9] = amountText(l.punishCoupon);
        row[10] = formatDayMonth(l.lendDate);
        row[11] = formatHourMinute(l.returnDate);
        row[12] = groups.text();
        t.rows.push_back(std::move(row));
    }
    t.summary = dayMonthText(reportDay) + " 交還報表 --- 總數: " + std::to_string(t.rows.size());
    t.settle();
    return t;
}

ReportTable giftReport(kavorTDateTime reportDay) {
    ReportTable t = lendTable(lendColumns);
    DayLoans loans = dayLoans(reportDay, true, " and gift!=0");
    TitleLookup titles;
    GroupToggle groups;
    double gift = 0;
    for (const LoanLine* l : inMergeOrder(loans, true)) {
        ReportRow row = lendRow(*l, titles.ofCopy(l->book), formatHourMinute(l->lendDate));
        memberColumns(row, groups, l->member);
        row[11] = groups.text();
        t.rows.push_back(std::move(row));
        gift += l->gift;
    }
    t.summary = dayMonthText(reportDay) + " 贈券報表 --- 總數: " + std::to_string(t.rows.size()) +
                "   總贈券: " + amountText(gift);
    t.settle();
    return t;
}

ReportTable discountReport(kavorTDateTime reportDay) {
    std::vector<ReportColumn> columns = lendColumns;
    columns[10].heading = "折扣";
    ReportTable t = lendTable(columns);
    DayLoans loans = dayLoans(reportDay, true);
    if (loans.current.empty() && loans.returned.empty()) {
        t.outcome = ReportOutcome::NoData;
        return t;
    }
    TitleLookup titles;
    GroupToggle groups;
    double discount = 0;
    for (const LoanLine* l : inMergeOrder(loans, true)) {
        const CopyTitle title = titles.ofCopy(l->book);
        // Exact comparisons of the stored amounts: the gift or the series'
        // coupons explain a lower rent.
        if (title.price == l->price) continue;
        if (static_cast<double>(title.price) == static_cast<double>(l->price) + static_cast<double>(l->gift)) continue;
        if (title.coupon != 0 && title.coupon == l->coupon) continue;
        const double given = static_cast<double>(title.price) - l->price;
        ReportRow row = lendRow(*l, title, amountText(given));
        memberColumns(row, groups, l->member);
        row[11] = groups.text();
        t.rows.push_back(std::move(row));
        discount += given;
    }
    // Rows even when every lending was left out: the day had lendings.
    t.summary = dayMonthText(reportDay) + " 折扣報表 --- 總數: " + std::to_string(t.rows.size()) +
                " 總折扣金額: " + amountText(discount);
    return t;
}

ReportTable couponExpiryReport(kavorTDateTime today, int expireDays) {
    ReportTable t;
    t.kind = ReportKind::Members;
    t.leftCols = 2;
    t.columns = {{"會號", 60}, {"會員名稱", 200}, {"套票", 50}, {"到期", 70}, {"", 0}};
    kavorTDateTime cutOff = startOfDay(today) - static_cast<double>(expireDays);
    dbQuery q;
    q = stampBefore("couponDate", cutOff), "and coupon>0 order by", kavorTDateTime::ascent("couponDate");
    dbCursor<Member> members;
    if (members.select(q) > 0) {
        do {
            const int rowNumber = static_cast<int>(t.rows.size()) + 1;
            t.rows.push_back({std::to_string(members->id), members->name, amountText(members->coupon),
                              formatDate(kavorTDateTime(members->couponDate + expireDays)),
                              std::to_string(rowNumber % 2)});
        } while (members.next());
    }
    t.summary = "套票到期報表 --- 總數: " + std::to_string(t.rows.size());
    t.settle();
    return t;
}
