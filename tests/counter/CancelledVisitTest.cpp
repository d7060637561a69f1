// A visit whose transaction the engine cancelled on a full disk, at each of
// the three counters opened as the main menu opens them: in the file the
// whole visit or none of it, never the member's points alone; the counter
// says so and shows no visit; entered again it is stored whole.
#include "CounterFixture.h"
#include "counter/LendForm.h"
#include "counter/ReturnForm.h"
#include "sales/OutForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class CancelledVisit : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        Config c = defaultConfig();
        c.lendMark = 100;
        c.saleMark = 100;
        insert(c);
        comics = category("漫畫", {{1, 9, 3, 0}});
        reader = member(7);
        change(reader, [](Member& m) { m.mark = 20; });
        fire = series("火影", comics, 10);
        lent = copy(fire, 1, "A1");
        late = copy(fire, 2, "E1");
        loan(late, reader, daysFromToday(-10), daysFromToday(-5));  // five days late: a fine of 10
        goods = saleGoods("雜誌", "S1", 5, 100);
        database.commit();
    }

    // What the counters store: loans, returns, sales, stock.
    struct Stored {
        int loans, returns, sales, stock;
        float points;
        bool operator==(const Stored&) const = default;
    };
    Stored stored() {
        database.rollback();
        return {count<Lend>(), count<LendHistory>(), count<Sale>(), record(goods).count, record(reader).mark};
    }

    dbReference<Category> comics;
    dbReference<Member> reader;
    dbReference<Item> fire;
    dbReference<Book> lent, late;
    dbReference<SaleSubItem> goods;
};

// One counter as the table gives it: how it opens, a visit entered at it,
// what it shows and what the visit stores.
struct Counter {
    const char* name;
    std::function<std::unique_ptr<Form>()> open;
    std::function<void(Form&)> enterVisit;
    // The member number and the total shown.
    std::function<std::pair<std::string, std::string>(Form&)> shown;
    // The counts and points once the visit is stored, from those before it.
    std::function<void(int& loans, int& returns, int& sales, int& stock, float& points)> stores;
};

template <class F>
F& as(Form& f) {
    return static_cast<F&>(f);
}

template <class F>
std::pair<std::string, std::string> shownBy(Form& f) {
    return {as<F>(f).memberId->text(), as<F>(f).total->text()};
}

const Counter counters[] = {
    {"Lending", [] { return std::make_unique<TLendForm>(); },
     [](Form& f) {
         enter(as<TLendForm>(f).memberId, "7");
         enter(as<TLendForm>(f).barcode, "A1");  // rent 10, lent in the open transaction
     },
     shownBy<TLendForm>,
     [](int& loans, int&, int&, int&, float& points) {
         ++loans;
         points += 10;
     }},
    {"Return", [] { return std::make_unique<TReturnForm>(); },
     [](Form& f) { enter(as<TReturnForm>(f).barcode, "E1"); },  // its fine of 10
     shownBy<TReturnForm>,
     [](int& loans, int& returns, int&, int&, float& points) {
         --loans;
         ++returns;
         points += 10;
     }},
    {"Sales", [] { return std::make_unique<TOutForm>(nullptr); },
     [](Form& f) {
         enter(as<TOutForm>(f).memberId, "7");
         as<TOutForm>(f).amount->setText("2");
         enter(as<TOutForm>(f).barcode, "S1");  // 200, the stock taken in the open transaction
     },
     shownBy<TOutForm>,
     [](int&, int&, int& sales, int& stock, float& points) {
         ++sales;
         stock -= 2;
         points += 200;
     }},
};

class CancelledVisitAt : public CancelledVisit, public testing::WithParamInterface<Counter> {};

TEST_P(CancelledVisitAt, AVisitTheEngineCancelledIsStoredWholeOrNotAtAll) {
    const Counter& c = GetParam();
    const Stored before = stored();
    Stored whole = before;
    c.stores(whole.loans, whole.returns, whole.sales, whole.stock, whole.points);

    FullDisk disk;
    auto f = c.open();
    f->show();
    c.enterVisit(*f);
    EXPECT_TRUE(disk.cancelByPressing(f.get(), Qt::Key_F9));
    EXPECT_EQ(c.shown(*f), std::make_pair(std::string(), std::string("0")));

    pressKey(f.get(), Qt::Key_F9);  // with room again: no visit to complete
    EXPECT_EQ(stored(), before);

    c.enterVisit(*f);
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(stored(), whole);
}

INSTANTIATE_TEST_SUITE_P(Counters, CancelledVisitAt, testing::ValuesIn(counters),
                         [](const testing::TestParamInfo<Counter>& info) { return std::string(info.param.name); });

}  // namespace
