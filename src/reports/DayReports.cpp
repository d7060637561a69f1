#include "reports/DayReports.h"

#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Records.h"

#include <type_traits>

namespace {

std::string money(double x) { return formatMoney(amountText(x)); }

// The lend report's grid, also the gift and discount reports'. The discount
// report shows the discount where the others show the time.
enum class LendCol { Member, Name, Category, Title, Issue, Rent, Gift, Coupon, Deposit, Back, TimeOrDiscount, Group, Count };
constexpr GridColumns<LendCol> lendColumns{{{"會號", 70}, {"會員名稱", 105}, {"類別", 50}, {"貨品名稱", 200},
                                            {"期", 30}, {"租金", 55}, {"贈券", 40}, {"套票", 40}, {"按金", 55},
                                            {"交還", 40}, {"時間", 40}, {"", 0}}};
constexpr GridColumns<LendCol> discountColumns{{{"會號", 70}, {"會員名稱", 105}, {"類別", 50}, {"貨品名稱", 200},
                                                {"期", 30}, {"租金", 55}, {"贈券", 40}, {"套票", 40}, {"按金", 55},
                                                {"交還", 40}, {"折扣", 40}, {"", 0}}};

enum class ReturnCol { Member, Name, Category, Title, Issue, Rent, Coupon, Deposit, Fine, FineCoupons, Lent, Time, Group, Count };
constexpr GridColumns<ReturnCol> returnColumns{{{"會號", 70}, {"會員名稱", 115}, {"類別", 50}, {"貨品名稱", 150},
                                                {"期", 30}, {"租金", 55}, {"套票", 35}, {"按金", 55}, {"罰款", 55},
                                                {"罰票", 35}, {"租日", 40}, {"時間", 40}, {"", 0}}};

enum class ExpiryCol { Member, Name, Coupons, Expired, Odd, Count };
constexpr GridColumns<ExpiryCol> expiryColumns{
    {{"會號", 70}, {"會員名稱", 200}, {"套票", 50}, {"到期", 70}, {"", 0}}};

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
    if (byMember)
        q, (std::string(extra) + " order by memberId,").c_str(), kavorTDateTime::ascent("lendDate");
    else
        q, (std::string(extra) + " order by").c_str(), kavorTDateTime::ascent("lendDate"), ", memberId";
    DayLoans loans;
    loans.current = selectLoans<Lend>(q);
    loans.returned = selectLoans<LendHistory>(q);
    return loans;
}

std::vector<const LoanLine*> inMergeOrder(const DayLoans& loans, bool byMember) {
    std::vector<const LoanLine*> out;
    for (auto [returned, i] : mergeLendOrder(loans.current, loans.returned, byMember))
        out.push_back(returned ? &loans.returned[i] : &loans.current[i]);
    return out;
}

// A row of the lend report's grid with `last` in its time column, grouped by member.
GridRow<LendCol> lendRow(const LoanLine& l, const CopyTitle& title, const std::string& last, GroupToggle& groups) {
    GridRow<LendCol> row;
    memberGroupCells(row, LendCol::Member, LendCol::Name, groups, dbReference<Member>(l.member));
    row[LendCol::Category] = title.category;
    row[LendCol::Title] = title.name;
    row[LendCol::Issue] = std::to_string(title.issue);
    row[LendCol::Rent] = money(l.price);
    row[LendCol::Gift] = amountText(l.gift);
    row[LendCol::Coupon] = amountText(l.coupon);
    row[LendCol::Deposit] = money(l.deposit);
    row[LendCol::Back] = formatDayMonth(l.returnDate);
    row[LendCol::TimeOrDiscount] = last;
    row[LendCol::Group] = groups.text();
    return row;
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
    ReportTable t = reportTable(ReportKind::Lend, 4, lendColumns);
    DayLoans loans = dayLoans(reportDay, byMember);
    TitleLookup titles;
    GroupToggle groups;
    double rent = 0, gift = 0;
    for (const LoanLine* l : inMergeOrder(loans, byMember)) {
        t.add(lendRow(*l, titles.ofCopy(l->book), formatHourMinute(l->lendDate), groups));
        // The rows' amounts as they show, so that the totals are their sums.
        addShown(rent, l->price);
        addShown(gift, l->gift);
    }
    t.summary = dayMonthText(reportDay) + " 租借報表 --- 總數: " + std::to_string(t.rows.size()) +
                " 總金額: " + amountText(rent) + " 總贈券: " + amountText(gift);
    t.settle();
    return t;
}

ReportTable returnReport(kavorTDateTime reportDay, bool byMember) {
    ReportTable t = reportTable(ReportKind::Return, 4, returnColumns);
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
        GridRow<ReturnCol> row;
        memberGroupCells(row, ReturnCol::Member, ReturnCol::Name, groups, dbReference<Member>(l.member));
        row[ReturnCol::Category] = title.category;
        row[ReturnCol::Title] = title.name;
        row[ReturnCol::Issue] = std::to_string(title.issue);
        row[ReturnCol::Rent] = money(l.price);
        row[ReturnCol::Coupon] = amountText(l.coupon);
        row[ReturnCol::Deposit] = money(l.deposit);
        row[ReturnCol::Fine] = money(l.punish);
        row[ReturnCol::FineCoupons] = amountText(l.punishCoupon);
        row[ReturnCol::Lent] = formatDayMonth(l.lendDate);
        row[ReturnCol::Time] = formatHourMinute(l.returnDate);
        row[ReturnCol::Group] = groups.text();
        t.add(row);
    }
    t.summary = dayMonthText(reportDay) + " 交還報表 --- 總數: " + std::to_string(t.rows.size());
    t.settle();
    return t;
}

ReportTable giftReport(kavorTDateTime reportDay) {
    ReportTable t = reportTable(ReportKind::Lend, 4, lendColumns);
    DayLoans loans = dayLoans(reportDay, true, " and gift!=0");
    TitleLookup titles;
    GroupToggle groups;
    double gift = 0;
    for (const LoanLine* l : inMergeOrder(loans, true)) {
        t.add(lendRow(*l, titles.ofCopy(l->book), formatHourMinute(l->lendDate), groups));
        addShown(gift, l->gift);
    }
    t.summary = dayMonthText(reportDay) + " 贈券報表 --- 總數: " + std::to_string(t.rows.size()) +
                "   總贈券: " + amountText(gift);
    t.settle();
    return t;
}

ReportTable discountReport(kavorTDateTime reportDay) {
    ReportTable t = reportTable(ReportKind::Lend, 4, discountColumns);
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
        // The amounts as the counter charged them (a series' rent of 19.95 is
        // lent at 20): the gift or the series' coupons explain a lower rent.
        const double series = shownAmount(title.price), rent = shownAmount(l->price);
        if (sameAmount(series, rent)) continue;
        if (sameAmount(series, rent + shownAmount(l->gift))) continue;
        const double coupons = shownAmount(title.coupon);
        if (coupons != 0 && sameAmount(coupons, shownAmount(l->coupon))) continue;
        const double given = shownAmount(series - rent);
        t.add(lendRow(*l, title, amountText(given), groups));
        discount += given;
    }
    // Rows even when every lending was left out: the day had lendings.
    t.summary = dayMonthText(reportDay) + " 折扣報表 --- 總數: " + std::to_string(t.rows.size()) +
                " 總折扣金額: " + amountText(discount);
    return t;
}

ReportTable couponExpiryReport(kavorTDateTime today, int expireDays) {
    ReportTable t = reportTable(ReportKind::Members, 2, expiryColumns);
    kavorTDateTime cutOff = startOfDay(today) - static_cast<double>(expireDays);
    dbQuery q;
    q = stampBefore("couponDate", cutOff), "and coupon>0 order by", kavorTDateTime::ascent("couponDate");
    dbCursor<Member> members;
    if (members.select(q) > 0) {
        do {
            GridRow<ExpiryCol> row;
            row[ExpiryCol::Member] = std::to_string(members->id);
            row[ExpiryCol::Name] = members->name;
            row[ExpiryCol::Coupons] = amountText(members->coupon);
            row[ExpiryCol::Expired] = formatDate(kavorTDateTime(members->couponDate + expireDays));
            row[ExpiryCol::Odd] = std::to_string((t.rows.size() + 1) % 2);
            t.add(row);
        } while (members.next());
    }
    t.summary = "套票到期報表 --- 總數: " + std::to_string(t.rows.size());
    t.settle();
    return t;
}
