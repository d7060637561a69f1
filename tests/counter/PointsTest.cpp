// Points at the three counters: a visit earns its rate's share of its total
// as shown, to the nearest tenth, added to the points as they show, so that
// the points stored show as themselves after every visit and are the sum of
// the shares earned.
#include "CounterFixture.h"
#include "counter/LendForm.h"
#include "counter/ReturnForm.h"
#include "sales/OutForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The tenths an amount's text shows.
long long tenthsOf(const std::string& text) { return std::llround(strToFloat(text) * 10); }

// What a visit earns, in tenths: `rate` percent of the total it shows, to the
// nearest tenth (a half up); taken off when the visit pays the customer.
long long shareOf(const std::string& total, int rate, bool payable) {
    const long long share = (tenthsOf(total) * rate + 50) / 100;
    return payable ? -share : share;
}

// What a counter showed as its visit was completed.
struct Completed {
    std::string total;     // 應收, or 應付
    bool payable = false;  // 應付: the visit paid the customer
};

class Points : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        insert(defaultConfig());
        novels = category("小說", {{1, 9, 7, 0}});
        database.commit();
    }

    void setRates(int lend, int sale) {
        dbCursor<Config> c(dbCursorForUpdate);
        c.select();
        c->lendMark = static_cast<int1>(lend);
        c->saleMark = static_cast<int1>(sale);
        c.update();
        database.commit();
    }

    // The visits, each through its counter opened afresh as the menu opens
    // it; a box nobody expects fails the test.
    Completed lend(int member, const std::vector<std::string>& codes, const std::string& rent = "") {
        TLendForm f;
        f.show();
        ModalScript script;
        enter(f.memberId, std::to_string(member));
        for (const std::string& code : codes) enter(f.barcode, code);
        if (!rent.empty()) enter(f.totalPrice, rent);
        return complete(f, script, {f.total->text(), false});
    }
    Completed takeBack(const std::vector<std::string>& codes, const std::string& fines = "") {
        TReturnForm f;
        f.show();
        ModalScript script;
        for (const std::string& code : codes) enter(f.barcode, code);
        // A total fine is typed over fines only.
        if (!fines.empty() && f.totalPrice->text() != "0") enter(f.totalPrice, fines);
        return complete(f, script, {f.total->text(), f.totalText->text() == "應付"});
    }
    Completed sell(int member, const std::vector<std::pair<std::string, int>>& goods) {
        TOutForm f(nullptr);
        f.show();
        ModalScript script;
        enter(f.memberId, std::to_string(member));
        for (const auto& [code, quantity] : goods) {
            f.amount->setText(QString::number(quantity));
            enter(f.barcode, code);
        }
        return complete(f, script, {f.total->text(), false});
    }

    template <class F>
    Completed complete(F& f, ModalScript& script, Completed shown) {
        script.verifyAllShown();
        pressKey(&f, Qt::Key_F9);
        script.verifyAllShown();
        database.rollback();  // only what F9 committed stays
        return shown;
    }

    dbReference<Category> novels;
};

// ----- a visit's share at each counter -------------------------------------------------------

enum class Counter { Lending, Return, Sales };

class PointsAt : public Points, public testing::WithParamInterface<Counter> {
protected:
    // What a member's visit coming to `amount` needs: a copy to lend at that
    // rent, a copy lent and a day late at that fine a day, goods at that price.
    void arrange(dbReference<Member> who, float amount, const std::string& code) {
        switch (GetParam()) {
            case Counter::Lending: copy(series(code, novels, amount), 1, code); break;
            case Counter::Return: {
                auto s = series(code, novels);
                change(s, [&](Item& i) { i.punish = amount; });
                loan(copy(s, 1, code), who, daysFromToday(-8), daysFromToday(-1));
                break;
            }
            case Counter::Sales: saleGoods(code, code, 1, amount); break;
        }
    }
    Completed visit(int member, const std::string& code) {
        switch (GetParam()) {
            case Counter::Lending: return lend(member, {code});
            case Counter::Return: return takeBack({code});
            case Counter::Sales: return sell(member, {{code, 1}});
        }
        return {};
    }
};

TEST_P(PointsAt, EachVisitEarnsItsShareToTheNearestTenth) {
    struct Case {
        int rate;
        float before;
        std::vector<float> visits;
        std::vector<const char*> after;  // the points after each visit, as they show
    };
    const Case cases[] = {
        {5, 20, {15}, {"20.8"}},
        // A share below .05 earns nothing: the points never grow by what the display rounds up.
        {1, 0, {2, 2, 1}, {"0", "0", "0"}},
        {5, 0, {7.3f, 7.3f, 6.3f, 6.3f}, {"0.4", "0.8", "1.1", "1.4"}},
        // Points an older file keeps with two decimals start from what they show.
        {1, 0.02f, {2}, {"0.1"}},
    };
    std::vector<dbReference<Member>> readers;
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        readers.push_back(member(static_cast<int>(n) + 1));
        change(readers.back(), [&](Member& m) { m.mark = c.before; });
        for (std::size_t v = 0; v < c.visits.size(); ++v)
            arrange(readers.back(), c.visits[v], "V" + std::to_string(n) + std::to_string(v));
    }
    database.commit();
    FullDisk menu;
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        setRates(c.rate, c.rate);
        for (std::size_t v = 0; v < c.visits.size(); ++v) {
            SCOPED_TRACE(std::to_string(c.rate) + " % of " + amountText(c.visits[v]) + ", visit " + std::to_string(v + 1));
            const Completed shown = visit(static_cast<int>(n) + 1, "V" + std::to_string(n) + std::to_string(v));
            ASSERT_EQ(shown.total, amountText(c.visits[v]));
            const float points = record(readers[n]).mark;
            EXPECT_EQ(amountText(points), c.after[v]);
            EXPECT_EQ(points, static_cast<float>(strToFloat(c.after[v]))) << "stored as it shows";
        }
    }
}

std::string counterName(const testing::TestParamInfo<Counter>& info) {
    return info.param == Counter::Lending ? "Lending" : info.param == Counter::Return ? "Return" : "Sales";
}

INSTANTIATE_TEST_SUITE_P(Counters, PointsAt, testing::Values(Counter::Lending, Counter::Return, Counter::Sales),
                         counterName);

// ----- visits at random -----------------------------------------------------------------------

// A seeded run of visits at the three counters, the rates changed and the
// clock moved on now and then (late copies are fined, deposits paid back
// make visits payable, totals are typed): after every visit each member's
// stored points show as themselves and are the sum of the shares earned.
TEST_F(Points, ShownEqualsStoredForEveryMemberAfterEveryVisit) {
    // Rents, deposits, fines and prices, some kept with two decimals by an older file.
    const float rents[] = {15, 7.3f, 6.3f, 2, 1, 7.25f, 9.95f, 12.25f, 0.3f};
    const float deposits[] = {0, 0, 7.25f, 20};
    const float fines[] = {2, 1.25f, 0.35f, 3};
    std::vector<std::string> copies;
    for (int s = 0; s < 9; ++s) {
        auto item = series("系列" + std::to_string(s), novels, rents[s], deposits[s % 4]);
        change(item, [&](Item& i) { i.punish = fines[s % 4]; });
        for (int n = 1; n <= 4; ++n) {
            copies.push_back("C" + std::to_string(s) + std::to_string(n));
            copy(item, n, copies.back());
        }
    }
    const float prices[] = {15, 2, 9.95f, 12.25f, 7.3f, 0.5f};
    std::vector<std::string> goods;
    for (int g = 0; g < 6; ++g) {
        goods.push_back("G" + std::to_string(g));
        saleGoods(goods.back(), goods.back(), 30000, prices[g]);
    }
    // Members 1 to 4: 2 and 3 with a sales discount, 4 paying deposits, 3
    // with points an older file keeps with two decimals.
    std::vector<dbReference<Member>> members;
    std::vector<long long> earned;  // in tenths, from the points shown at the start
    std::vector<bool> visited(4);
    std::vector<std::set<std::string>> borrowed(4);
    for (int id = 1; id <= 4; ++id) {
        members.push_back(member(id, id == 4));
        change(members.back(), [&](Member& m) {
            m.discount = static_cast<int1>(id == 2 ? 85 : id == 3 ? 95 : 0);
            m.mark = id == 3 ? 0.02f : 0;
        });
        earned.push_back(tenthsOf(amountText(record(members.back()).mark)));
    }
    int lendRate = 5, saleRate = 5, days = 0, visits = 0;
    setRates(lendRate, saleRate);

    std::mt19937 random(20261214);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // A typed total: tenths, or with two decimals at times.
    auto typedTotal = [&] {
        const std::size_t hundredths = 10 * (1 + pick(400)) + (pick(3) == 0 ? 5 : 0);
        const std::string cents = std::to_string(100 + hundredths % 100).substr(1);
        return std::to_string(hundredths / 100) + "." + cents;
    };
    FullDisk menu;
    for (int step = 1; step <= 200; ++step) {
        const std::size_t kind = pick(10);
        const std::size_t who = pick(members.size());
        const int number = static_cast<int>(who) + 1;
        std::string what;
        Completed shown;
        int rate = lendRate;
        if (kind < 4) {
            std::vector<std::string> free;
            for (const std::string& code : copies) {
                dbCursor<Book> b;
                dbQuery q;
                q = "barcode=", code;
                // Not one the member had before (the counter would ask).
                if (b.select(q) > 0 && b->lend.isNull() && !borrowed[who].contains(code)) free.push_back(code);
            }
            std::vector<std::string> codes;
            for (std::size_t n = 1 + pick(3); n > 0 && !free.empty(); --n) {
                const std::size_t i = pick(free.size());
                codes.push_back(free[i]);
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if (codes.empty()) continue;
            borrowed[who].insert(codes.begin(), codes.end());
            const std::string rent = pick(4) == 0 ? typedTotal() : "";
            what = "lends " + std::to_string(codes.size()) + (rent.empty() ? "" : ", 租金 " + rent);
            shown = lend(number, codes, rent);
        } else if (kind < 7) {
            std::vector<std::string> codes;
            for (const Lend& l : records<Lend>())
                if (l.member == members[who] && codes.size() < 2) codes.push_back(record(l.book).barcode);
            if (codes.empty()) continue;
            const std::string fines = pick(4) == 0 ? typedTotal() : "";
            what = "brings back " + std::to_string(codes.size()) + (fines.empty() ? "" : ", 總罰款 " + fines);
            shown = takeBack(codes, fines);
        } else if (kind < 9) {
            std::vector<std::pair<std::string, int>> order;
            for (std::size_t n = 1 + pick(2); n > 0; --n)
                order.emplace_back(goods[pick(goods.size())], 1 + static_cast<int>(pick(3)));
            what = "buys " + std::to_string(order.size()) + " goods";
            shown = sell(number, order);
            rate = saleRate;
        } else {
            // Days go by and the rates change.
            const kavorTDateTime next(today().stamp + 1 + static_cast<double>(pick(3)));
            setClock(next.year(), next.month(), next.day());
            const int rates[] = {1, 2, 3, 5, 7, 10};
            lendRate = rates[pick(6)];
            saleRate = rates[pick(6)];
            setRates(lendRate, saleRate);
            ++days;
            continue;
        }
        ++visits;
        SCOPED_TRACE("step " + std::to_string(step) + ": member " + std::to_string(number) + " " + what + ", " +
                     (shown.payable ? "應付 " : "應收 ") + shown.total + " at " + std::to_string(rate) + " %");
        earned[who] += shareOf(shown.total, rate, shown.payable);
        visited[who] = true;
        for (std::size_t m = 0; m < members.size(); ++m) {
            const float points = record(members[m]).mark;
            ASSERT_EQ(amountText(points), amountText(static_cast<double>(earned[m]) / 10.0)) << "member " << m + 1;
            // Until a member's first visit the points stay as the file kept them.
            if (visited[m])
                ASSERT_EQ(points, static_cast<float>(shownAmount(points))) << "member " << m + 1 << " shows as stored";
            else
                ASSERT_EQ(points, m == 2 ? 0.02f : 0) << "member " << m + 1;
        }
    }
    // The run met every kind of visit.
    EXPECT_GT(days, 2);
    EXPECT_GT(visits, 120);
}

}  // namespace
