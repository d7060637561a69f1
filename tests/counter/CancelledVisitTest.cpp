// A visit whose transaction the engine cancelled on a full disk, at each of
// the three counters opened as the main menu opens them: in the file the
// whole visit or none of it, never the member's points alone; the counter
// says so and shows no visit; entered again it is stored whole.
#include "CounterFixture.h"
#include "counter/LendForm.h"
#include "counter/ReturnForm.h"
#include "sales/OutForm.h"
#include "platform/forms/StringGrid.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>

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

// A read between the lending counter's commands, at the menu's depth, meets
// an I/O error and the engine ends the transaction with the visit's loan in
// it: the clerk is told once, the counter shows the file (no visit), and the
// same visit entered again is stored whole. The read comes from a handler of
// its own (a timer's, a signal's), from a grid that reads the file as it
// paints, or from a caller that catches the failure and tells it.
TEST_F(CancelledVisit, AReadThatFailsBetweenTheCountersCommandsCancelsTheVisitOnce) {
    auto readFile = [] {
        dbCursor<Category> c;
        return c.select() > 0 ? c->name : std::string();
    };
    struct Read {
        const char* name;
        std::function<void(TLendForm&)> read;
    };
    const Read reads[] = {
        {"a handler of its own", [&](TLendForm&) { runEventHandler([&] { readFile(); }); }},
        {"a grid's paint",
         [&](TLendForm& f) {
             StringGrid grid(&f);
             grid.setRowCount(3);
             grid.setCellSource([&](int, int) { return readFile(); });
             grid.show();
             grid.viewport()->grab();
             QApplication::processEvents();
         }},
        {"a caller that tells it",
         [&](TLendForm& f) {
             try {
                 readFile();
             } catch (const std::exception& e) {
                 tellFailureLater(&f, exceptionDisplayText(e));
             }
             QApplication::processEvents();
         }},
    };
    copy(fire, 3, "A3");
    copy(fire, 4, "A4");
    database.commit();
    FullDisk disk;
    const char* codes[] = {"A1", "A3", "A4"};
    for (std::size_t i = 0; i < std::size(reads); ++i) {
        SCOPED_TRACE(reads[i].name);
        const Stored before = stored();
        Stored whole = before;
        ++whole.loans;
        whole.points += 10;
        TLendForm f;
        f.show();
        enter(f.memberId, "7");
        enter(f.barcode, codes[i]);
        ModalScript script;
        script.expectError("資料庫錯誤.\n輸入/輸出錯誤.\n未儲存的資料已經取消, 請重新輸入.");
        disk.failNextRead();
        testing::internal::CaptureStderr();  // the engine's messages
        reads[i].read(f);
        testing::internal::GetCapturedStderr();
        script.verifyAllShown();
        EXPECT_EQ(shownBy<TLendForm>(f), std::make_pair(std::string(), std::string("0")));
        EXPECT_EQ(f.todayBook->rowCount(), 1);
        EXPECT_EQ(stored(), before);

        enter(f.memberId, "7");
        enter(f.barcode, codes[i]);
        pressKey(&f, Qt::Key_F9);
        EXPECT_EQ(stored(), whole);
    }
}

// The member's memo at completion, at each counter: its trailing line breaks
// are cut (a memo of nothing else is kept as typed at the lending and sales
// counters, emptied at the return counter); a completion whose commit fails
// leaves the memo on screen as it was typed.
TEST_F(CancelledVisit, TheMemoIsStoredWithoutItsTrailingLineBreaksAndShownSoOnlyOnceStored) {
    struct MemoCounter {
        const char* name;
        std::function<std::unique_ptr<Form>()> open;
        std::function<QPlainTextEdit*(Form&)> memo;
        std::function<void(Form&)> serve;
        const char* onlyBreaksStored;
    };
    const MemoCounter counters[] = {
        {"Lending", [] { return std::make_unique<TLendForm>(); },
         [](Form& f) { return as<TLendForm>(f).message; }, [](Form& f) { enter(as<TLendForm>(f).memberId, "7"); },
         "\n\n"},
        {"Return", [] { return std::make_unique<TReturnForm>(); },
         [](Form& f) { return as<TReturnForm>(f).message; }, [](Form& f) { enter(as<TReturnForm>(f).memberId, "7"); },
         ""},
        {"Sales", [] { return std::make_unique<TOutForm>(nullptr); },
         [](Form& f) { return as<TOutForm>(f).message; }, [](Form& f) { enter(as<TOutForm>(f).memberId, "7"); },
         "\n\n"},
    };
    struct Memo {
        std::string typed, stored;
    };
    FullDisk disk;
    for (const MemoCounter& c : counters) {
        SCOPED_TRACE(c.name);
        for (const Memo& m : {Memo{"欠書一本\n\n", "欠書一本"}, Memo{"\n\n", c.onlyBreaksStored}}) {
            auto f = c.open();
            f->show();
            c.serve(*f);
            c.memo(*f)->setPlainText(QString::fromStdString(m.typed));
            disk.refuseByPressing(f.get(), Qt::Key_F9);
            EXPECT_EQ(c.memo(*f)->toPlainText().toStdString(), m.typed);
            pressKey(f.get(), Qt::Key_F9);
            database.rollback();
            EXPECT_EQ(record(reader).message, m.stored) << m.typed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Counters, CancelledVisitAt, testing::ValuesIn(counters),
                         [](const testing::TestParamInfo<Counter>& info) { return std::string(info.param.name); });

}  // namespace
