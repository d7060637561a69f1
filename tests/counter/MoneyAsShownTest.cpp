// Money is one figure wherever it shows: a seeded run over an older file that
// keeps amounts with two decimals (rents 7.25, prices 27.45, a coupon balance
// 2.25, points 0.02), points on. Lendings and returns at the counters (late
// copies fined, fines in coupons), sales, coupon purchases, purchases taken
// off the member's coupon list, the owner's 款項更改 between visits and days
// going by. After every visit the counter's screen, its receipt, the records
// it stored and the member's balance and points agree with what the visit
// took; at the end of every day the day's reports and takings do, and the
// member screen's lists show what was taken whenever they are looked at.
//
// CI runs one seed for 400 steps; another seed or a longer run comes from
// the environment: KAVOR_MONEY_SEED=105 KAVOR_MONEY_STEPS=1500.
#include "CounterFixture.h"
#include "catalogue/UpdatePriceForm.h"
#include "common/CouponForm.h"
#include "counter/LendForm.h"
#include "counter/ReturnForm.h"
#include "members/MemberForm.h"
#include "platform/forms/StringGrid.h"
#include "platform/print/PrintPrinters.h"
#include "printing/ListForm.h"
#include "reports/BusinessReports.h"
#include "reports/DayReports.h"
#include "reports/GoodsReports.h"
#include "reports/ShopReports.h"
#include "sales/OutForm.h"
#include "sales/SalesCounter.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"
#include "support/PrintTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Amounts as they show, in whole tenths.
using Tenths = long long;

Tenths tenthsShown(double amount) { return std::llround(shownAmount(amount) * 10); }
// The tenths a text shows: an amount, or a report's "$ 1,234.5".
Tenths tenthsIn(std::string text) {
    std::erase(text, ',');
    if (text.starts_with("$ ")) text.erase(0, 2);
    return std::llround(strToFloat(text) * 10);
}
std::string shownText(Tenths t) { return amountText(static_cast<double>(t) / 10); }
std::string cashText(Tenths t) { return formatMoney(shownText(t)); }

long dayOf(kavorTDateTime d) { return static_cast<long>(std::floor(d.stamp)); }

// A whole number the environment gives, or `fallback` when it gives none.
unsigned long fromEnvironment(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end != '\0') {
        ADD_FAILURE() << name << " is no whole number: " << text;
        return fallback;
    }
    return value;
}

// The text after `label` in a line: up to the next blank, or the rest.
std::string token(const std::string& line, const std::string& label) {
    const auto at = line.find(label);
    if (at == std::string::npos) return "(no " + label + ")";
    const std::string rest = line.substr(at + label.size());
    return rest.substr(0, rest.find(' '));
}

// What one day took, as the counters showed it.
struct DayMoney {
    int lends = 0, returns = 0, goods = 0, couponSales = 0;
    Tenths rent = 0, rentCoupons = 0, deposits = 0, fines = 0, fineCoupons = 0, depositsBack = 0, sales = 0;
    Tenths couponMoney = 0, couponsSold = 0;
    Tenths takings = 0;  // every visit's 應收, less its 應付
};

// A coupon purchase the file holds for a member.
struct Bought {
    oid_t id = 0;
    Tenths coupons = 0, money = 0;
    long day = 0;
};

// A customer as the test follows it; number 0 is the non-member.
struct Account {
    int number = 0;
    dbReference<Member> ref;
    bool needDeposit = false;
    int discount = 0;
    Tenths coupons = 0, points = 0;         // as they show
    float keptCoupons = 0, keptPoints = 0;  // as the file holds them: first as the older file kept them
    bool visited = false;
    std::vector<Bought> purchases;
    int goodsCount = 0;
    Tenths goodsMoney = 0;  // what the sales counter took for the member's goods
    std::set<std::string> borrowed;
};

// A coupon purchase as the clerk types it into TCouponForm.
struct Purchase {
    std::string price, coupons;
};

// The receipts the roll printer was given: the texts of each one's page,
// and what was drawn on it.
class Receipts {
public:
    Receipts() {
        setTestPrinters(TestPrinters{{"Roll"}, 0});
        setPrintSpooler([this](const PrintDocument& doc, const std::string&, const std::vector<int>&) {
            pages.push_back(pageTexts(doc));
            drawn.push_back(doc.items(1));
            return true;
        });
    }
    ~Receipts() {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
    }
    Receipts(const Receipts&) = delete;
    Receipts& operator=(const Receipts&) = delete;

    void clear() {
        pages.clear();
        drawn.clear();
    }

    std::vector<std::vector<std::string>> pages;
    std::vector<std::vector<PrintItem>> drawn;
};

// The text printed after `label` on a page.
std::string printedAfter(const std::vector<std::string>& page, const std::string& label) {
    auto at = std::find(page.begin(), page.end(), label);
    return at == page.end() || at + 1 == page.end() ? "(no " + label + ")" : *(at + 1);
}
bool printed(const std::vector<std::string>& page, const std::string& text) {
    return std::find(page.begin(), page.end(), text) != page.end();
}

// What a counter showed as its visit was completed.
struct Shown {
    std::string totalCaption = "應收", total, receive, change;
    std::vector<std::string> info;     // the member lines its receipt is to print
    std::vector<std::string> amounts;  // the amount cells of its lines, as its receipt is to print them
};

class MoneyAsShown : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        Config c = defaultConfig();
        c.lendMark = static_cast<int1>(lendRate);
        c.saleMark = static_cast<int1>(saleRate);
        c.printReceipt = c.returnPrint = c.salePrint = true;
        c.receiptType = 0;
        c.expireCoupon = 0;
        insert(c);
        novels = category("小說", {{1, 9, 2, 0}});
        // A discount an older file keeps as 0.25: it shows, and is taken, as 0.3.
        comics = category("漫畫", {{1, 9, 3, 0.25f}});

        const float rents[] = {7.25f, 27.45f, 9.95f, 2, 0.25f, 12.25f, 15, 6.3f, 3.35f, 1, 0.35f, 20.05f};
        const float deposits[] = {0, 7.25f, 20, 0.35f};
        const float fines[] = {2, 1.25f, 0.35f, 3, 0.95f, 1};
        const float fineCoupons[] = {0, 0.25f, 1.05f, 0, 2.25f};
        const float couponRents[] = {1.25f, 2.25f, 0.95f, 1.05f};
        for (int s = 0; s < 12; ++s) {
            const bool comic = s % 2 == 1;
            auto item = series("系列" + std::to_string(s), comic ? comics : novels, rents[s], deposits[s % 4],
                               s % 3 == 2 ? couponRents[s / 3 % 4] : 0);
            change(item, [&](Item& i) {
                i.punish = fines[s % 6];
                i.punishCoupon = fineCoupons[s % 5];
            });
            for (int n = 1; n <= 8; ++n) {
                const std::string code = "S" + std::to_string(s) + "-" + std::to_string(n);
                copy(item, n, code);
                copies.push_back(code);
                seriesOf[code] = item;
                discountOf[code] = comic ? 3 : 0;
            }
        }
        const float prices[] = {27.45f, 2, 9.95f, 12.25f, 0.35f};
        for (int g = 0; g < 5; ++g) {
            goods.push_back("G" + std::to_string(g));
            goodsOf[goods.back()] = saleGoods("貨品" + std::to_string(g), goods.back(), 30000, prices[g]);
            change(record(goodsOf[goods.back()]).saleItem, [&](SaleItem& t) { t.category = g % 2 ? comics : novels; });
        }

        // Member 1 with an older balance and points, 2 and 3 with sales
        // discounts, 4 paying deposits.
        accounts.resize(5);
        const float balances[] = {0, 2.25f, 0, 10.25f, 0.35f};
        const float points[] = {0, 0.02f, 0, 12.25f, 0};
        const int discounts[] = {0, 0, 85, 95, 0};
        for (int n = 1; n <= 4; ++n) {
            Account& a = accounts[static_cast<std::size_t>(n)];
            a.number = n;
            a.needDeposit = n == 4;
            a.discount = discounts[n];
            a.keptCoupons = balances[n];
            a.keptPoints = points[n];
            a.ref = member(n, a.needDeposit, a.keptCoupons);
            change(a.ref, [&](Member& m) {
                m.mark = a.keptPoints;
                m.discount = static_cast<int1>(a.discount);
            });
            a.coupons = tenthsShown(a.keptCoupons);
            a.points = tenthsShown(a.keptPoints);
        }
        // What the older file kept of earlier purchases and a balance change.
        olderPurchase(1, 7.25f, 2.25f, 40);
        olderPurchase(3, 12.25f, 5.25f, 35);
        olderPurchase(3, 0, 4.95f, 30);
        olderSale(2, "G0", 2, 27.45f, 20);
        olderSale(3, "G2", 1, 9.95f, 18);
        olderVisitsThisMorning();
        database.commit();
    }

    // The older program served customers this morning, before the run: a
    // lending with a deposit, a return with its fines, a sale and a coupon
    // purchase, kept with two decimals. The day's reports and takings count
    // them as they show.
    void olderVisitsThisMorning() {
        const kavorTDateTime morning = kavorTDateTime(today().stamp + 9.0 / 24);
        DayMoney& d = days[dayOf(morning)];
        Account& third = accounts[3];
        auto lent = loan(bookOf("S0-8"), third.ref, morning, daysFromToday(2), 7.25f);
        change(lent, [](Lend& l) { l.deposit = 7.25f; });
        third.borrowed.insert("S0-8");
        d.lends += 1;
        d.rent += tenthsShown(7.25f);
        d.deposits += tenthsShown(7.25f);

        Account& first = accounts[1];
        auto back = returned(bookOf("S2-8"), first.ref, daysFromToday(-3));
        change(back, [&](LendHistory& h) {
            h.memberId = 1;
            h.returnDate = morning;
            h.price = 9.95f;
            h.punish = 2.25f;
            h.punishCoupon = 0.35f;
        });
        first.borrowed.insert("S2-8");
        d.returns += 1;
        d.fines += tenthsShown(2.25f);
        d.fineCoupons += tenthsShown(0.35f);

        olderSale(3, "G0", 2, 27.45f, 0);
        change(lastOf<Sale>(), [&](Sale& s) { s.transDate = morning; });
        d.goods += 2;
        d.sales += 2 * tenthsShown(27.45f);

        olderPurchase(3, 12.25f, 5.25f, 0);
        change(lastOf<Coupon>(), [&](Coupon& c) { c.transDate = morning; });
        d.couponMoney += tenthsShown(12.25f);
        d.couponsSold += tenthsShown(5.25f);
        d.couponSales += 1;

        d.takings = d.rent + d.deposits + d.fines - d.depositsBack + d.sales + d.couponMoney;
    }
    dbReference<Book> bookOf(const std::string& code) {
        dbCursor<Book> b;
        dbQuery q;
        q = "barcode=", code;
        return b.select(q) > 0 ? b.currentId() : dbReference<Book>{};
    }
    // The record of T inserted last.
    template <class T>
    dbReference<T> lastOf() {
        const auto all = table<T>();
        return all.empty() ? dbReference<T>{} : dbReference<T>(all.rbegin()->first);
    }

    void olderPurchase(int n, float price, float coupons, double daysAgo) {
        Coupon c;
        c.member = accounts[static_cast<std::size_t>(n)].ref;
        c.price = price;
        c.coupon = coupons;
        c.transDate = daysFromToday(-daysAgo);
        Account& a = accounts[static_cast<std::size_t>(n)];
        a.purchases.push_back({insert(c).getOid(), tenthsShown(coupons), tenthsShown(price), dayOf(c.transDate)});
    }
    void olderSale(int n, const std::string& code, int count, float price, double daysAgo) {
        Sale s;
        s.member = accounts[static_cast<std::size_t>(n)].ref;
        s.memberId = n;
        s.saleSubItem = goodsOf[code];
        s.count = static_cast<int2>(count);
        s.price = price;
        s.transDate = daysFromToday(-daysAgo);
        insert(s);
        Account& a = accounts[static_cast<std::size_t>(n)];
        a.goodsCount += count;
        a.goodsMoney += tenthsShown(price) * count;
    }

    // Every record of a table by its object id.
    template <class T>
    std::map<oid_t, T> table() {
        std::map<oid_t, T> out;
        dbCursor<T> c;
        if (c.select() > 0) do
                out.emplace(c.currentOid(), *c);
            while (c.next());
        return out;
    }
    // The records of a table that `before` did not hold.
    template <class T>
    std::vector<std::pair<oid_t, T>> added(const std::map<oid_t, T>& before) {
        std::vector<std::pair<oid_t, T>> out;
        for (auto& [id, r] : table<T>())
            if (!before.contains(id)) out.emplace_back(id, r);
        return out;
    }

    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random() % n); }
    // An amount as a clerk types it: tenths, or at times with two decimals.
    std::string typedAmount(std::size_t upToTenths) {
        const std::size_t hundredths = 10 * (1 + pick(upToTenths)) + (pick(3) == 0 ? 5 : 0);
        return std::to_string(hundredths / 100) + "." + std::to_string(100 + hundredths % 100).substr(1);
    }
    Purchase somePurchase() {
        const char* prices[] = {"30", "12.25", "7.35", "50", "0.05"};
        const char* coupons[] = {"5", "2.25", "10", "0.35", "1.05"};
        return {prices[pick(5)], coupons[pick(5)]};
    }
    static void buyOnForm(ModalScript& script, const Purchase& p) {
        script.expectForm<TCouponForm>([p](TCouponForm& box) {
            enter(box.price, p.price);
            enter(box.coupon, p.coupons);  // the form closes with OK
        });
    }
    // 收取 as a clerk takes it: the next ten dollars, or the amount due.
    std::string received(Tenths due) {
        const Tenths paid = pick(3) == 0 ? due : (due / 100 + 1) * 100;
        return shownText(paid);
    }

    DayMoney& dayMoney() { return days[dayOf(today())]; }

    // A member (their account's number) and a late copy of theirs whose
    // coupon fine their balance covers as both show, picked at random; none
    // when no loan is such.
    std::optional<std::pair<std::size_t, std::string>> copyFinedInCoupons() {
        std::vector<std::pair<std::size_t, std::string>> found;
        for (const Lend& l : records<Lend>()) {
            for (std::size_t n = 1; n < accounts.size(); ++n) {
                if (l.member != accounts[n].ref) continue;
                const std::string code = record(l.book).barcode;
                const Item s = record(seriesOf[code]);
                const long late = dayOf(now()) - dayOf(l.returnDate);
                const Tenths fine = late > 0 && s.punishCoupon > 0 ? tenthsShown(s.punishCoupon) * late : 0;
                if (fine > 0 && accounts[n].coupons >= fine) found.emplace_back(n, code);
            }
        }
        if (found.empty()) return std::nullopt;
        return found[pick(found.size())];
    }
    Account& account(std::size_t n) { return accounts[n]; }
    std::string numberText(const Account& a) const { return a.number == 0 ? "" : std::to_string(a.number); }

    // A share of a visit's total in points, in tenths: `rate` percent, to the
    // nearest tenth; taken off when the visit paid the customer.
    static Tenths shareOf(Tenths total, int rate) {
        const Tenths share = ((total < 0 ? -total : total) * rate + 50) / 100;
        return total < 0 ? -share : share;
    }

    // ----- checks after a visit ----------------------------------------------------------------

    // The receipt printed at completion says what the counter showed.
    void checkReceipt(const Shown& shown) {
        ASSERT_EQ(receipts.pages.size(), 1u) << "one receipt for the visit";
        const std::vector<std::string>& page = receipts.pages.front();
        EXPECT_EQ(printedAfter(page, "應收:"), shown.total) << "receipt 應收";
        EXPECT_EQ(printedAfter(page, "收取:"), shown.receive) << "receipt 收取";
        EXPECT_EQ(printedAfter(page, "找贖:"), shown.change) << "receipt 找贖";
        for (const std::string& line : shown.info) EXPECT_TRUE(printed(page, line)) << "receipt line " << line;
        EXPECT_EQ(receiptAmounts(receipts.drawn.front()), shown.amounts) << "receipt lines' amounts";
    }

    // The stored amount of a record the visit wrote is the amount as it shows.
    static void expectStoredAsShown(float amount, const std::string& what) {
        EXPECT_EQ(amount, static_cast<float>(shownAmount(amount))) << what << " stored as " << amount;
    }

    // The member's balance and points as the file keeps them: they show as
    // the test's running totals; a balance the step changed is stored as it
    // shows, one it left alone as the file held it (an older file's 2.25
    // too); points are stored as they show from the member's first visit on.
    void checkAccount(Account& a, bool balanceChanged) {
        if (a.number == 0) return;
        const Member m = record(a.ref);
        const std::string who = "member " + std::to_string(a.number);
        EXPECT_EQ(amountText(m.coupon), shownText(a.coupons)) << who << "'s coupon balance";
        EXPECT_EQ(amountText(m.mark), shownText(a.points)) << who << "'s points";
        if (balanceChanged)
            expectStoredAsShown(m.coupon, who + "'s balance, changed by the step,");
        else
            EXPECT_EQ(m.coupon, a.keptCoupons) << who << "'s balance, left alone by the step, as the file held it";
        a.keptCoupons = m.coupon;
        if (a.visited)
            expectStoredAsShown(m.mark, who + "'s points");
        else
            EXPECT_EQ(m.mark, a.keptPoints) << who << "'s points before any visit";
    }

    // The coupon purchase the visit stored, booked into the member's and the day's figures.
    void bookPurchase(Account& a, const std::vector<std::pair<oid_t, Coupon>>& stored,
                      const std::optional<Purchase>& p) {
        ASSERT_EQ(stored.size(), p ? 1u : 0u) << "coupon purchases stored";
        if (!p) return;
        const Coupon& c = stored.front().second;
        EXPECT_EQ(c.member, a.ref);
        EXPECT_EQ(amountText(c.price), shownText(tenthsShown(strToFloat(p->price)))) << "purchase's money";
        EXPECT_EQ(amountText(c.coupon), shownText(tenthsShown(strToFloat(p->coupons)))) << "purchase's coupons";
        expectStoredAsShown(c.price, "purchase's money");
        expectStoredAsShown(c.coupon, "purchase's coupons");
        a.purchases.push_back({stored.front().first, tenthsShown(c.coupon), tenthsShown(c.price), dayOf(c.transDate)});
        DayMoney& d = dayMoney();
        d.couponMoney += tenthsShown(c.price);
        d.couponsSold += tenthsShown(c.coupon);
        d.couponSales += 1;
    }

    // The visit's total booked: the day's takings and the member's points.
    void bookTotal(Account& a, Tenths total, int rate) {
        dayMoney().takings += total;
        if (a.number == 0) return;
        a.points += shareOf(total, rate);
        a.visited = true;
    }

    // The amount column of a receipt's lines: the cells drawn under its
    // heading, top to bottom.
    static std::vector<std::string> receiptAmounts(const std::vector<PrintItem>& page);

    // ----- the visits ---------------------------------------------------------------------------

    void lend(Account& a, const std::vector<std::string>& codes, const std::string& rent,
              const std::optional<Purchase>& buy, bool buyFirst);
    void takeBack(Account& a, const std::vector<std::string>& codes, const std::string& fines,
                  const std::optional<Purchase>& buy);
    void sell(Account& a, const std::vector<std::pair<std::string, int>>& order);

    // ----- between visits -----------------------------------------------------------------------

    std::unique_ptr<TMemberForm> memberScreen(const Account& a) {
        auto f = std::make_unique<TMemberForm>(nullptr);
        EXPECT_TRUE(f->loadCategories());
        f->show();
        enter(f->id, std::to_string(a.number));
        EXPECT_EQ(record(f->currentMember).id, a.number) << "the member screen shows the member";
        return f;
    }
    void checkCouponList(TListForm& list, const Account& a);
    void checkSaleList(TListForm& list, const Account& a);
    void lookAtLists(const Account& a);
    void takeOffPurchase(Account& a);
    void changePrices();
    void checkDay(long day, const std::string& when);
    void checkMemberReport();

    // What the run met: copies lent for coupons, fines taken in coupons (on
    // a visit's first copy too), visits that paid the customer, purchases
    // taken off and refused.
    int couponRents = 0, couponFines = 0, couponFinesFirst = 0, payable = 0, takenOff = 0, refusedTakeOffs = 0;
    int refusedBelowZero = 0;  // changes of 款項更改 refused for an amount below 0
    int lendRate = 5, saleRate = 3;
    dbReference<Category> novels, comics;
    std::vector<std::string> copies, goods;
    std::map<std::string, dbReference<Item>> seriesOf;
    std::map<std::string, Tenths> discountOf;
    std::map<std::string, dbReference<SaleSubItem>> goodsOf;
    std::vector<Account> accounts;
    std::map<long, DayMoney> days;
    // The run: CI's seed and length unless the environment gives others.
    const unsigned long seed = fromEnvironment("KAVOR_MONEY_SEED", 20261214);
    const int steps = static_cast<int>(fromEnvironment("KAVOR_MONEY_STEPS", 400));
    std::mt19937 random{static_cast<std::mt19937::result_type>(seed)};
    Receipts receipts;
};

std::vector<std::string> MoneyAsShown::receiptAmounts(const std::vector<PrintItem>& page) {
    std::vector<std::string> out;
    auto heading = std::find_if(page.begin(), page.end(), [](const PrintItem& i) {
        return i.kind == PrintItemKind::TextBox && (i.text == "款項" || i.text == "金額" || i.text == "罰款");
    });
    if (heading == page.end()) return out;
    std::vector<const PrintItem*> cells;
    for (const PrintItem& i : page)
        if (i.kind == PrintItemKind::TextBox && i.x1 == heading->x1 && i.y1 > heading->y1) cells.push_back(&i);
    std::stable_sort(cells.begin(), cells.end(), [](const PrintItem* a, const PrintItem* b) { return a->y1 < b->y1; });
    for (const PrintItem* c : cells) out.push_back(c->text);
    return out;
}

// ----- lending ------------------------------------------------------------------------------------

void MoneyAsShown::lend(Account& a, const std::vector<std::string>& codes, const std::string& rent,
                        const std::optional<Purchase>& buy, bool buyFirst) {
    const auto loansBefore = table<Lend>();
    const auto couponsBefore = table<Coupon>();
    const bool member = a.number != 0;
    Tenths balance = member ? a.coupons : 0, rentMoney = 0, rentCoupons = 0, deposits = 0, money = 0;
    Shown shown;
    {
        TLendForm f;
        f.show();
        ModalScript script;
        enter(f.memberId, numberText(a));
        EXPECT_EQ(f.coupon->text(), shownText(balance)) << "the balance the counter starts from";
        auto buyCoupons = [&] {
            buyOnForm(script, *buy);
            pressKey(&f, Qt::Key_F10);
            script.verifyAllShown();
            balance += tenthsShown(strToFloat(buy->coupons));
            money += tenthsShown(strToFloat(buy->price));
        };
        if (buy && buyFirst) buyCoupons();
        const int rentCol = colIndex(TLendForm::LineCol::Rent), couponCol = colIndex(TLendForm::LineCol::Coupons),
                  depositCol = colIndex(TLendForm::LineCol::Deposit);
        for (const std::string& code : codes) {
            enter(f.barcode, code);
            // The newest line: the rent as the series' rent shows, less the
            // day's discount as it shows, or its coupons when the balance as
            // it shows covers them.
            const Item s = record(seriesOf[code]);
            const Tenths couponRent = tenthsShown(s.coupon);
            const bool byCoupons = member && s.coupon > 0 && couponRent > 0 && balance >= couponRent;
            const Tenths lineRent = byCoupons ? 0 : std::max<Tenths>(0, tenthsShown(s.price) - discountOf[code]);
            const Tenths deposit = !member || a.needDeposit ? tenthsShown(s.deposit) : 0;
            SCOPED_TRACE(code + ": rent " + amountText(s.price) + ", coupons " + amountText(s.coupon) + ", balance " +
                         shownText(balance));
            EXPECT_EQ(f.todayBook->cell(rentCol, 1), shownText(lineRent)) << "line's rent";
            EXPECT_EQ(f.todayBook->cell(couponCol, 1), shownText(byCoupons ? couponRent : 0)) << "line's coupons";
            EXPECT_EQ(f.todayBook->cell(depositCol, 1), shownText(deposit)) << "line's deposit";
            if (byCoupons) {
                balance -= couponRent;
                ++couponRents;
            }
            rentCoupons += byCoupons ? couponRent : 0;
            rentMoney += lineRent;
            deposits += deposit;
        }
        if (!rent.empty() && rentMoney > 0) {
            enter(f.totalPrice, rent);
            rentMoney = tenthsShown(strToFloat(rent));
            Tenths lines = 0;
            for (int r = 1; r < f.todayBook->rowCount(); ++r) lines += tenthsIn(f.todayBook->cell(rentCol, r));
            EXPECT_EQ(lines, rentMoney) << "a typed 租金 " << rent << " spread over the lines";
        }
        if (buy && !buyFirst) buyCoupons();
        const Tenths total = rentMoney + deposits + money;
        EXPECT_EQ(f.totalPrice->text(), shownText(rentMoney)) << "租金";
        EXPECT_EQ(f.payCoupon->text(), shownText(rentCoupons)) << "總套票";
        EXPECT_EQ(f.totalDeposit->text(), shownText(deposits)) << "總按金";
        EXPECT_EQ(f.coupon->text(), shownText(balance)) << "套票餘額";
        EXPECT_EQ(f.total->text(), shownText(total)) << "應收";
        if (total > 0) {
            const std::string paid = received(total);
            enter(f.receive, paid);
            EXPECT_EQ(f.change->text(), shownText(tenthsIn(paid) - total)) << "找贖 for 收取 " << paid;
        }
        shown.total = f.total->text();
        shown.receive = f.receive->text();
        shown.change = f.change->text();
        shown.info = {"會員: " + numberText(a), "總套票: " + f.payCoupon->text(), "套票餘額: " + f.coupon->text()};
        for (int r = 1; r < f.todayBook->rowCount(); ++r) {
            const std::string money = f.todayBook->cell(rentCol, r), coupons = f.todayBook->cell(couponCol, r);
            shown.amounts.push_back(coupons == "0" ? money : money == "0" ? coupons : money + "/" + coupons);
        }
        receipts.clear();
        script.verifyAllShown();
        pressKey(&f, Qt::Key_F9);
        script.verifyAllShown();
        EXPECT_EQ(f.mode(), TLendForm::Mode::Idle) << "the visit was completed";
        database.rollback();  // only what F9 committed stays
    }
    checkReceipt(shown);

    // What the file keeps of the visit.
    const auto loans = added<Lend>(loansBefore);
    EXPECT_EQ(loans.size(), codes.size()) << "loans stored";
    Tenths storedRent = 0, storedCoupons = 0, storedDeposits = 0;
    for (const auto& [id, l] : loans) {
        expectStoredAsShown(l.price, "a loan's rent");
        expectStoredAsShown(l.coupon, "a loan's coupons");
        expectStoredAsShown(l.deposit, "a loan's deposit");
        storedRent += tenthsShown(l.price);
        storedCoupons += tenthsShown(l.coupon);
        storedDeposits += tenthsShown(l.deposit);
    }
    EXPECT_EQ(storedRent, rentMoney) << "the loans' rent";
    EXPECT_EQ(storedCoupons, rentCoupons) << "the loans' coupons";
    EXPECT_EQ(storedDeposits, deposits) << "the loans' deposits";
    bookPurchase(a, added<Coupon>(couponsBefore), buy);

    DayMoney& d = dayMoney();
    d.lends += static_cast<int>(codes.size());
    d.rent += rentMoney;
    d.rentCoupons += rentCoupons;
    d.deposits += deposits;
    a.coupons = balance;
    bookTotal(a, tenthsIn(shown.total), lendRate);
    checkAccount(a, buy || rentCoupons > 0);
    a.borrowed.insert(codes.begin(), codes.end());
}

// ----- returns ------------------------------------------------------------------------------------

void MoneyAsShown::takeBack(Account& a, const std::vector<std::string>& codes, const std::string& fines,
                            const std::optional<Purchase>& buy) {
    const auto loansBefore = table<Lend>();
    const auto historyBefore = table<LendHistory>();
    const auto couponsBefore = table<Coupon>();
    const bool member = a.number != 0;
    Tenths balance = member ? a.coupons : 0, fineMoney = 0, fineCoupons = 0, depositsBack = 0, money = 0;
    Shown shown;
    {
        TReturnForm f;
        f.show();
        ModalScript script;
        if (buy) {
            // The member is named first, for the purchase before the copies.
            enter(f.memberId, numberText(a));
            buyOnForm(script, *buy);
            pressKey(&f, Qt::Key_F10);
            script.verifyAllShown();
            balance += tenthsShown(strToFloat(buy->coupons));
            money += tenthsShown(strToFloat(buy->price));
        }
        const int fineCol = colIndex(ReturnedCol::Fine), couponCol = colIndex(ReturnedCol::FineCoupon);
        for (const std::string& code : codes) {
            Lend loan;
            for (const auto& [id, l] : loansBefore)
                if (record(l.book).barcode == code) loan = l;
            const Item s = record(seriesOf[code]);
            const long late = dayOf(now()) - dayOf(loan.returnDate);
            // A late copy: the days at the fine as it shows, in coupons when
            // the balance as it shows covers them.
            const Tenths inCoupons = late > 0 ? tenthsShown(s.punishCoupon) * late : 0;
            const bool byCoupons = member && late > 0 && s.punishCoupon > 0 && inCoupons > 0 && balance >= inCoupons;
            const Tenths inMoney = late > 0 && !byCoupons ? tenthsShown(s.punish) * late : 0;
            const bool refund = !member || a.needDeposit || loan.deposit > 0 || depositsBack != 0;
            SCOPED_TRACE(code + ": " + std::to_string(late) + " days late, fine " + amountText(s.punish) + " or " +
                         amountText(s.punishCoupon) + " coupons a day, balance " + shownText(balance));
            enter(f.barcode, code);
            EXPECT_EQ(f.todayBook->cell(fineCol, 1), late > 0 && !byCoupons ? shownText(inMoney) : "") << "line's fine";
            EXPECT_EQ(f.todayBook->cell(couponCol, 1), byCoupons ? shownText(inCoupons) : "") << "line's coupon fine";
            if (byCoupons) {
                balance -= inCoupons;
                fineCoupons += inCoupons;
                ++couponFines;
                if (!buy && code == codes.front()) ++couponFinesFirst;
            }
            fineMoney += inMoney;
            if (refund) depositsBack += tenthsShown(loan.deposit);
        }
        if (!fines.empty() && fineMoney > 0) {
            enter(f.totalPrice, fines);
            fineMoney = tenthsShown(strToFloat(fines));
            Tenths lines = 0;
            // A line paid in coupons shows no fine.
            for (int r = 1; r < f.todayBook->rowCount(); ++r)
                if (const std::string fine = f.todayBook->cell(fineCol, r); !fine.empty()) lines += tenthsIn(fine);
            EXPECT_EQ(lines, fineMoney) << "a typed 總罰款 " << fines << " spread over the lines";
        }
        const Tenths total = fineMoney - depositsBack + money;
        EXPECT_EQ(f.totalPrice->text(), shownText(fineMoney)) << "總罰款";
        EXPECT_EQ(f.totalPunishCoupon->text(), shownText(fineCoupons)) << "總罰票";
        EXPECT_EQ(f.totalDeposit->text(), shownText(depositsBack)) << "總按金";
        EXPECT_EQ(f.coupon->text(), shownText(balance)) << "套票餘額";
        EXPECT_EQ(f.totalText->text().starts_with("應付"), total < 0) << f.totalText->text();
        EXPECT_EQ(f.total->text(), shownText(total < 0 ? -total : total)) << f.totalText->text();
        if (total > 0) {
            const std::string paid = received(total);
            enter(f.receive, paid);
            EXPECT_EQ(f.change->text(), shownText(tenthsIn(paid) - total)) << "找贖 for 收取 " << paid;
        }
        shown.totalCaption = f.totalText->text().starts_with("應付") ? "應付" : "應收";
        shown.total = f.total->text();
        shown.receive = f.receive->text();
        shown.change = f.change->text();
        shown.info = {"會員: " + f.memberId->text(), "總罰款: " + f.totalPrice->text(),
                      "總罰票: " + f.totalPunishCoupon->text(), "套票餘額: " + f.coupon->text()};
        for (int r = 1; r < f.todayBook->rowCount(); ++r) {
            const std::string fine = f.todayBook->cell(fineCol, r), coupons = f.todayBook->cell(couponCol, r);
            shown.amounts.push_back(fine.empty() ? coupons : coupons.empty() ? fine : fine + "/" + coupons);
        }
        receipts.clear();
        pressKey(&f, Qt::Key_F9);
        script.verifyAllShown();
        EXPECT_EQ(f.mode(), TReturnForm::Mode::Waiting) << "the visit was completed";
        database.rollback();
    }
    checkReceipt(shown);

    const auto history = added<LendHistory>(historyBefore);
    EXPECT_EQ(history.size(), codes.size()) << "returns stored";
    Tenths storedFines = 0, storedCoupons = 0, storedDeposits = 0;
    for (const auto& [id, h] : history) {
        expectStoredAsShown(h.punish, "a return's fine");
        expectStoredAsShown(h.punishCoupon, "a return's coupon fine");
        storedFines += tenthsShown(h.punish);
        storedCoupons += tenthsShown(h.punishCoupon);
        storedDeposits += tenthsShown(h.deposit);
    }
    EXPECT_EQ(storedFines, fineMoney) << "the returns' fines";
    EXPECT_EQ(storedCoupons, fineCoupons) << "the returns' coupon fines";
    EXPECT_EQ(storedDeposits, depositsBack) << "the returns' deposits paid back";
    EXPECT_EQ(table<Lend>().size() + codes.size(), loansBefore.size()) << "the loans closed";
    bookPurchase(a, added<Coupon>(couponsBefore), buy);

    DayMoney& d = dayMoney();
    d.returns += static_cast<int>(codes.size());
    d.fines += fineMoney;
    d.fineCoupons += fineCoupons;
    d.depositsBack += depositsBack;
    a.coupons = balance;
    const Tenths total = tenthsIn(shown.total);
    if (shown.totalCaption == "應付") ++payable;
    bookTotal(a, shown.totalCaption == "應付" ? -total : total, lendRate);
    checkAccount(a, buy || fineCoupons > 0);
}

// ----- sales --------------------------------------------------------------------------------------

void MoneyAsShown::sell(Account& a, const std::vector<std::pair<std::string, int>>& order) {
    const auto salesBefore = table<Sale>();
    Tenths total = 0;
    int count = 0;
    Shown shown;
    {
        TOutForm f(nullptr);
        f.show();
        ModalScript script;
        enter(f.memberId, numberText(a));
        for (const auto& [code, quantity] : order) {
            f.amount->setText(QString::number(quantity));
            enter(f.barcode, code);
            // The price as it shows, or the member's discount of it as it shows.
            const float price = record(goodsOf[code]).salePrice;
            const double unit = a.discount == 0 ? shownAmount(price) : percentOfShown(price, a.discount);
            total += tenthsShown(unit) * quantity;
            count += quantity;
        }
        EXPECT_EQ(f.total->text(), shownText(total)) << "應收";
        EXPECT_EQ(f.totalAmount->text(), std::to_string(count)) << "總數量";
        const std::string paid = received(total);
        enter(f.receive, paid);
        EXPECT_EQ(f.change->text(), shownText(tenthsIn(paid) - total)) << "找贖 for 收取 " << paid;
        shown.total = f.total->text();
        shown.receive = f.receive->text();
        shown.change = f.change->text();
        shown.info = {"會員: " + numberText(a), "總數量: " + f.totalAmount->text()};
        Tenths lines = 0;
        for (int r = 1; r < f.grid->rowCount(); ++r) {
            shown.amounts.push_back(f.grid->cell(colIndex(OrderCol::Amount), r));
            lines += tenthsIn(shown.amounts.back());
        }
        EXPECT_EQ(lines, total) << "the lines add up to 應收";
        receipts.clear();
        pressKey(&f, Qt::Key_F9);
        script.verifyAllShown();
        database.rollback();
    }
    checkReceipt(shown);

    const auto sales = added<Sale>(salesBefore);
    Tenths stored = 0;
    for (const auto& [id, s] : sales) {
        expectStoredAsShown(s.price, "a sale's price");
        stored += tenthsShown(s.price) * s.count;
    }
    EXPECT_EQ(stored, total) << "the sales stored";

    DayMoney& d = dayMoney();
    d.sales += total;
    d.goods += count;
    a.goodsCount += count;
    a.goodsMoney += total;
    bookTotal(a, total, saleRate);
    checkAccount(a, false);
}

// ----- the member screen's lists ----------------------------------------------------------------

// A member's list as a line: its rows (數量, 金額) in order of their texts,
// then its title's totals.
std::string listLine(std::vector<std::pair<std::string, std::string>> rows, const std::string& count,
                     const std::string& money) {
    std::sort(rows.begin(), rows.end());
    std::string line;
    for (const auto& [c, m] : rows) line += "(" + c + ", " + m + ") ";
    return line + "總數量 " + count + ", 總金額 " + money;
}
std::string listLine(const TListForm& list) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& row : gridRows(list.grid, {"數量", "金額"})) rows.emplace_back(row[0], row[1]);
    const std::string title = list.reportTitle->text();
    return listLine(rows, token(title, "總數量: "), token(title, "總金額: "));
}

// The coupon list shows each purchase's coupons and money as amountText
// shows them, and its title the sums of its rows as they show.
void MoneyAsShown::checkCouponList(TListForm& list, const Account& a) {
    std::vector<std::pair<std::string, std::string>> rows;
    Tenths coupons = 0, money = 0;
    for (const Bought& b : a.purchases) {
        rows.emplace_back(shownText(b.coupons), shownText(b.money));
        coupons += b.coupons;
        money += b.money;
    }
    EXPECT_EQ(listLine(list), listLine(rows, shownText(coupons), shownText(money)))
        << "member " << a.number << "'s coupon list: " << list.reportTitle->text();
}

// The purchases list shows each sale's price as amountText shows it, and
// its title what the sales counter took: each sale's count at its price as
// shown.
void MoneyAsShown::checkSaleList(TListForm& list, const Account& a) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [id, s] : table<Sale>())
        if (s.member == a.ref) rows.emplace_back(std::to_string(s.count), amountText(s.price));
    EXPECT_EQ(listLine(list), listLine(rows, std::to_string(a.goodsCount), shownText(a.goodsMoney)))
        << "member " << a.number << "'s purchases list: " << list.reportTitle->text();
}

void MoneyAsShown::lookAtLists(const Account& a) {
    auto f = memberScreen(a);
    EXPECT_EQ(f->coupon->text(), shownText(a.coupons)) << "member screen's 套票";
    EXPECT_EQ(f->mark->text(), shownText(a.points)) << "member screen's 積分";
    ModalScript script;
    if (a.purchases.empty())
        script.expectMessage("沒有資料.");
    else
        script.expectForm<TListForm>([&](TListForm& list) {
            checkCouponList(list, a);
            return mrCancel;
        });
    clickButton(f->couponButton);
    if (a.goodsCount == 0)
        script.expectMessage("沒有資料.");
    else
        script.expectForm<TListForm>([&](TListForm& list) {
            checkSaleList(list, a);
            return mrCancel;
        });
    clickButton(f->saleButton);
    script.verifyAllShown();
}

// A purchase taken off the coupon list: its coupons leave the balance, as
// both show, while the balance covers them; its money leaves its day's
// takings with the purchase.
void MoneyAsShown::takeOffPurchase(Account& a) {
    auto f = memberScreen(a);
    std::optional<Bought> taken;
    bool covered = false;
    ModalScript script;
    script.expectForm<TListForm>([&](TListForm& list) {
        checkCouponList(list, a);
        const int row = 1 + static_cast<int>(pick(static_cast<std::size_t>(list.grid->rowCount() - 1)));
        const oid_t id = static_cast<oid_t>(strToInt(list.grid->cell(0, row)));
        for (const Bought& b : a.purchases)
            if (b.id == id) taken = b;
        EXPECT_TRUE(taken.has_value()) << "row " << row << " is one of the member's purchases";
        if (!taken) return mrCancel;
        covered = a.coupons >= taken->coupons;
        list.grid->setSelection({0, row, 3, row});
        script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
        if (!covered) script.expectMessage("刪除這個記錄會導致會員總套票負數, 不能刪除.");
        pressKey(&list, Qt::Key_F7);
        return mrCancel;
    });
    clickButton(f->couponButton);
    script.verifyAllShown();
    database.rollback();  // kept already: the screen was browsing
    if (!taken) return;
    SCOPED_TRACE("takes off " + shownText(taken->coupons) + " coupons bought for " + shownText(taken->money) +
                 " from a balance of " + shownText(a.coupons));
    ++(covered ? takenOff : refusedTakeOffs);
    if (covered) {
        a.coupons -= taken->coupons;
        std::erase_if(a.purchases, [&](const Bought& b) { return b.id == taken->id; });
        if (days.contains(taken->day)) {
            DayMoney& d = days[taken->day];
            d.couponMoney -= taken->money;
            d.couponsSold -= taken->coupons;
            d.couponSales -= 1;
            d.takings -= taken->money;
        }
    }
    EXPECT_EQ(f->coupon->text(), shownText(a.coupons)) << "member screen's 套票 after";
    EXPECT_EQ(table<Coupon>().contains(taken->id), !covered) << "the purchase's record";
    checkAccount(a, covered);
}

// ----- 款項更改 ------------------------------------------------------------------------------------

// The owner lists series (a category, a rent, or a filter typed without
// Enter, so that the list stays as it was) and adds a step to one of their
// amounts: exactly the listed series change, each to its amount as it shows
// plus the step as it shows; a sum beyond what an amount may be, or below 0,
// is refused, and then none changes.
void MoneyAsShown::changePrices() {
    struct Field {
        const char* name;
        Edit* TUpdatePriceForm::*edit;
        real4 Item::*amount;
        const char* tooLow;
    };
    const Field fields[] = {{"改租金", &TUpdatePriceForm::priceUpdate, &Item::price, "租金太少."},
                            {"改罰款", &TUpdatePriceForm::punishUpdate, &Item::punish, "罰款太少."},
                            {"改按金", &TUpdatePriceForm::depositUpdate, &Item::deposit, "按金太少."},
                            {"改套票", &TUpdatePriceForm::couponUpdate, &Item::coupon, "套票太少."},
                            {"改罰票", &TUpdatePriceForm::punishCouponUpdate, &Item::punishCoupon, "罰款太少."}};
    const std::size_t which = pick(8);
    const Field& field = fields[which < 4 ? 0 : which - 3];
    // At times a step that takes an amount beyond what an amount may be, or
    // one down, which may take an amount below 0.
    const bool large = pick(6) == 0;
    const char* stepTexts[] = {"0.25", "0.5", "1", "0.05", "2.15"};
    std::string step = large ? "1048575" : stepTexts[pick(5)];
    const bool down = !large && pick(3) == 0;
    if (down) step = "-" + step;

    const auto before = table<Item>();
    std::map<std::string, oid_t> byName;
    for (const auto& [id, s] : before) byName[s.name] = id;
    std::set<oid_t> listed;
    bool saved = false;
    {
        TUpdatePriceForm f;
        f.show();
        ModalScript script;
        const std::size_t how = pick(4);
        auto someSeries = [&] {
            auto it = before.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(pick(before.size())));
            return it->second;
        };
        std::string filter = "所有";
        if (how == 1) {
            chooseItem(f.category, 1 + static_cast<int>(pick(2)));
            filter = "類別 " + f.category->text();
        } else if (how == 2) {
            const std::string rent = amountText(someSeries().price);
            enter(f.price, rent);
            filter = "租金 " + rent;
        } else if (how == 3) {
            chooseItem(f.category, 1 + static_cast<int>(pick(2)));
            const std::string fine = amountText(someSeries().punish);
            typeInto(f.punish, fine);
            filter = "類別 " + f.category->text() + ", 罰款 " + fine + " typed, not entered";
        }
        for (int r = 1; r < f.grid->rowCount(); ++r) listed.insert(byName[f.grid->cellText(1, r)]);
        // At times a step down a tenth past the least listed amount, which
        // must be refused.
        if (down && !listed.empty() && pick(2) == 0) {
            Tenths least = tenthsShown(before.at(*listed.begin()).*field.amount);
            for (oid_t id : listed) least = std::min(least, tenthsShown(before.at(id).*field.amount));
            step = "-" + shownText(least + 1);
        }
        const Tenths added = tenthsShown(strToFloat(step));
        bool beyond = false, below = false;
        for (oid_t id : listed) {
            const Tenths sum = tenthsShown(before.at(id).*field.amount) + added;
            beyond = beyond || sum > std::llround(real4AmountLimit * 10);
            below = below || sum < 0;
        }
        const bool refused = beyond || below;
        SCOPED_TRACE("款項更改 over " + filter + " (" + std::to_string(listed.size()) + " listed): " + field.name +
                     " " + step);
        typeInto(f.*field.edit, step);
        script.expectMessage(beyond ? "數值錯誤." : below ? field.tooLow : "更改成功.");
        clickButton(f.updatePunish);
        script.verifyAllShown();

        // Each series whose records are not as expected: its amount before, after, and as expected.
        std::string wrong;
        for (const auto& [id, after] : table<Item>()) {
            Item expected = before.at(id);
            if (listed.contains(id) && !refused)
                expected.*field.amount =
                    static_cast<real4>(static_cast<double>(tenthsShown(expected.*field.amount) + added) / 10);
            if (after == expected) continue;
            wrong += " " + after.name + (listed.contains(id) ? " (listed) " : " (not listed) ") +
                     amountText(before.at(id).*field.amount) + " -> " + amountText(after.*field.amount) + " where " +
                     amountText(expected.*field.amount) + " was due;";
        }
        EXPECT_EQ(wrong, "") << "only the listed series change, each by the step as it shows, or none";
        // A change that takes an amount that far is never kept: the owner leaves without it.
        saved = !large && !refused;
        if (below) ++refusedBelowZero;
        pressKey(&f, saved ? Qt::Key_F9 : Qt::Key_F12);
        EXPECT_EQ(f.modalResult(), saved ? mrOk : mrCancel);
    }
    // As the settings screen that opens it: kept on OK, thrown away otherwise.
    if (saved)
        database.commit();
    else
        database.rollback();
}

// ----- a day's reports ----------------------------------------------------------------------------

// The day's reports say what the counters took that day: the business
// status's totals and its cash, the lend, return, sales and coupon sales
// reports' totals.
void MoneyAsShown::checkDay(long day, const std::string& when) {
    const DayMoney d = days.count(day) ? days.at(day) : DayMoney{};
    const kavorTDateTime reportDay(static_cast<double>(day));
    SCOPED_TRACE(when + ", the reports of " + formatDate(reportDay));

    const ReportTable business = businessStatusReport(reportDay, false);
    ASSERT_FALSE(business.rows.empty());
    const std::vector<std::string> totals = business.rows.back();
    // 類別, 租出數量, 租金, 套票, 按金, 交還數量, 罰款, 罰票, 交還按金, 進貨數量, 進貨總額, 銷貨數量, 銷貨總額
    const std::vector<std::string> expected = {"總數",
                                               std::to_string(d.lends),
                                               cashText(d.rent),
                                               shownText(d.rentCoupons),
                                               cashText(d.deposits),
                                               std::to_string(d.returns),
                                               cashText(d.fines),
                                               shownText(d.fineCoupons),
                                               cashText(d.depositsBack),
                                               "0",
                                               cashText(0),
                                               std::to_string(d.goods),
                                               cashText(d.sales)};
    EXPECT_EQ(totals, expected) << "營業狀況's 總數 row";
    EXPECT_EQ(token(business.summary, "現金收入: "), shownText(d.takings))
        << "營業狀況's cash is the day's takings: " << business.summary;
    EXPECT_EQ(token(business.summary, "套票金額: $ "), shownText(d.couponMoney)) << business.summary;
    EXPECT_EQ(token(business.summary, "套票數量: "), shownText(d.couponsSold)) << business.summary;

    const ReportTable lends = lendReport(reportDay, false);
    EXPECT_EQ(token(lends.summary, "總數: "), std::to_string(d.lends)) << lends.summary;
    EXPECT_EQ(token(lends.summary, "總金額: "), shownText(d.rent)) << lends.summary;

    const ReportTable returns = returnReport(reportDay, false);
    EXPECT_EQ(token(returns.summary, "總數: "), std::to_string(d.returns)) << returns.summary;
    Tenths fines = 0, fineCoupons = 0, depositsBack = 0;
    for (const ReportRow& row : returns.rows) {
        fines += tenthsIn(row[8]);
        fineCoupons += tenthsIn(row[9]);
        depositsBack += tenthsIn(row[7]);
    }
    EXPECT_EQ(fines, d.fines) << "交還報表's 罰款";
    EXPECT_EQ(fineCoupons, d.fineCoupons) << "交還報表's 罰票";
    EXPECT_EQ(depositsBack, d.depositsBack) << "交還報表's 按金";

    const ReportTable sales = salesReport(reportDay, false);
    EXPECT_EQ(token(sales.summary, "總額: "), shownText(d.sales)) << sales.summary;
    EXPECT_EQ(token(sales.summary, "總數: "), std::to_string(d.goods)) << sales.summary;

    const ReportTable coupons = couponSalesReport(reportDay);
    EXPECT_EQ(token(coupons.summary, "總金額: $"), shownText(d.couponMoney)) << coupons.summary;
    EXPECT_EQ(token(coupons.summary, "套票總數量: "), shownText(d.couponsSold)) << coupons.summary;
    EXPECT_EQ(token(coupons.summary, "銷售次數: "), std::to_string(d.couponSales)) << coupons.summary;
}

// The member report shows each member's balance and points as the counters left them.
void MoneyAsShown::checkMemberReport() {
    const ReportTable members = memberReport(true);
    for (const ReportRow& row : members.rows) {
        const Account& a = accounts[static_cast<std::size_t>(strToInt(row[0]))];
        EXPECT_EQ(row[6], shownText(a.coupons)) << "會員報表's 套票 of member " << a.number;
        EXPECT_EQ(row[7], shownText(a.points)) << "會員報表's 積分 of member " << a.number;
    }
}

// ----- the run ------------------------------------------------------------------------------------

TEST_F(MoneyAsShown, EveryAmountTakenShowsAlikeOnScreenReceiptFileReportsAndLists) {
    FullDisk menu;
    int visits = 0, dayEnds = 0, priceChanges = 0, looks = 0;
    RecordProperty("seed", std::to_string(seed));
    RecordProperty("steps", steps);
    for (int step = 1; step <= steps; ++step) {
        const std::size_t kind = pick(20);
        const std::string at = "step " + std::to_string(step) + " (" + formatDate(today()) + ")";
        if (kind < 7) {
            Account& a = account(pick(5));
            std::vector<std::string> free;
            for (const std::string& code : copies) {
                dbCursor<Book> b;
                dbQuery q;
                q = "barcode=", code;
                // Not one the member had before (the counter would ask).
                if (b.select(q) > 0 && b->lend.isNull() && !(a.number && a.borrowed.contains(code)))
                    free.push_back(code);
            }
            std::vector<std::string> codes;
            for (std::size_t n = 1 + pick(3); n > 0 && !free.empty(); --n) {
                const std::size_t i = pick(free.size());
                codes.push_back(free[i]);
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(i));
            }
            const std::string rent = pick(4) == 0 ? typedAmount(300) : "";
            std::optional<Purchase> buy;
            if (a.number && pick(6) == 0) buy = somePurchase();
            const bool buyFirst = pick(2) == 0;
            if (codes.empty() && !buy) continue;
            std::string what = "lends";
            for (const std::string& c : codes) what += " " + c;
            if (!rent.empty()) what += ", 租金 " + rent;
            if (buy) what += ", buys coupons " + buy->coupons + " for " + buy->price + (buyFirst ? " first" : "");
            SCOPED_TRACE(at + ": customer " + std::to_string(a.number) + " " + what);
            lend(a, codes, rent, buy, buyFirst);
            ++visits;
        } else if (kind < 11) {
            // At times a member brings back first a late copy whose coupon
            // fine the balance covers, so that a long run, whose copies stay
            // out long, still meets fines in coupons.
            const std::optional<std::pair<std::size_t, std::string>> inCoupons =
                kind == 10 ? copyFinedInCoupons() : std::nullopt;
            Account& a = account(inCoupons ? inCoupons->first : pick(5));
            std::vector<std::string> codes;
            if (inCoupons) codes.push_back(inCoupons->second);
            const std::size_t most = 1 + pick(3);
            for (const Lend& l : records<Lend>()) {
                const std::string code = record(l.book).barcode;
                if (l.member == a.ref && codes.size() < most && !(inCoupons && code == inCoupons->second))
                    codes.push_back(code);
            }
            const std::string fines = pick(5) == 0 ? typedAmount(200) : "";
            std::optional<Purchase> buy;
            if (a.number && pick(6) == 0) buy = somePurchase();
            if (codes.empty() && !buy) continue;
            std::string what = "brings back";
            for (const std::string& c : codes) what += " " + c;
            if (!fines.empty()) what += ", 總罰款 " + fines;
            if (buy) what += ", buys coupons " + buy->coupons + " for " + buy->price + " first";
            SCOPED_TRACE(at + ": customer " + std::to_string(a.number) + " " + what);
            takeBack(a, codes, fines, buy);
            ++visits;
        } else if (kind < 14) {
            Account& a = account(pick(5));
            std::vector<std::pair<std::string, int>> order;
            std::string what = "buys";
            for (std::size_t n = 1 + pick(2); n > 0; --n) {
                order.emplace_back(goods[pick(goods.size())], 1 + static_cast<int>(pick(3)));
                what += " " + std::to_string(order.back().second) + " " + order.back().first;
            }
            SCOPED_TRACE(at + ": customer " + std::to_string(a.number) + " " + what);
            sell(a, order);
            ++visits;
        } else if (kind == 14) {
            Account& a = account(1 + pick(4));
            const Purchase buy = somePurchase();
            SCOPED_TRACE(at + ": member " + std::to_string(a.number) + " buys coupons " + buy.coupons + " for " +
                         buy.price + " alone");
            if (pick(2) == 0)
                lend(a, {}, "", buy, true);
            else
                takeBack(a, {}, "", buy);
            ++visits;
        } else if (kind == 15) {
            std::vector<std::size_t> with;
            for (std::size_t n = 1; n < accounts.size(); ++n)
                if (!accounts[n].purchases.empty()) with.push_back(n);
            if (with.empty()) continue;
            Account& a = account(with[pick(with.size())]);
            SCOPED_TRACE(at + ": a purchase taken off member " + std::to_string(a.number) + "'s coupon list");
            takeOffPurchase(a);
        } else if (kind == 16) {
            const Account& a = account(1 + pick(4));
            SCOPED_TRACE(at + ": member " + std::to_string(a.number) + "'s lists looked at");
            lookAtLists(a);
            ++looks;
        } else if (kind == 17) {
            SCOPED_TRACE(at);
            changePrices();
            ++priceChanges;
        } else {
            checkDay(dayOf(today()), at + ": the day ends");
            checkMemberReport();
            const kavorTDateTime next(today().stamp + 1 + static_cast<double>(pick(3)));
            setClock(next.year(), next.month(), next.day());
            ++dayEnds;
        }
    }
    checkDay(dayOf(today()), "the last day ends");
    // Every day of the run once more, as the file holds it at the end.
    for (const auto& [day, money] : days) checkDay(day, "at the end of the run");
    for (std::size_t n = 1; n < accounts.size(); ++n) {
        SCOPED_TRACE("at the end of the run: member " + std::to_string(n) + "'s lists");
        lookAtLists(accounts[n]);
    }
    checkMemberReport();
    // The run met every kind of step, as often as its length asks (CI's 400
    // steps: more than 150 visits, ...); what it met is stated with the seed.
    struct Met {
        const char* what;
        int count, moreThan;  // per 400 steps
    } met[] = {{"visits", visits, 150},
               {"day ends", dayEnds, 10},
               {"price changes", priceChanges, 3},
               {"price changes refused below 0", refusedBelowZero, 0},
               {"lists looked at", looks, 3},
               {"purchases taken off", takenOff, 3},
               {"rents in coupons", couponRents, 5},
               {"fines in coupons", couponFines, 5},
               {"fines in coupons on a visit's first copy", couponFinesFirst, 0},
               {"visits that paid the customer", payable, 0}};
    std::string stated = "seed " + std::to_string(seed) + ", " + std::to_string(steps) + " steps:";
    for (const Met& m : met) {
        const int moreThan = m.moreThan * steps / 400;
        stated += std::string(" ") + m.what + " " + std::to_string(m.count) + " (> " + std::to_string(moreThan) + ");";
        EXPECT_GT(m.count, moreThan) << m.what;
    }
    std::cout << "[ MoneyAsShown ] " << stated << std::endl;
}

}  // namespace
