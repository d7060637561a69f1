// The counters as the staff see them: every control in its place.
#include "CounterFixture.h"

#include "common/YesNoForm.h"
#include "counter/LendForm.h"
#include "counter/ReserveForm.h"
#include "counter/ReturnForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ScreenLook.h"

#include <gtest/gtest.h>

namespace {

class CounterLook : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        insert(defaultConfig());
        auto comics = category("漫畫", {{1, 2, 3, 0}, {3, 5, 2, 1}});
        auto fire = series("火影忍者", comics, 10, 20);
        for (int i = 1; i <= 3; ++i) copy(fire, i, "A" + std::to_string(i));
        auto three = series("三國演義", category("小說", {{1, 9, 7, 0}}), 8, 30);
        // The members served have messages; the one at the return counter a loan overdue to pay for.
        auto message = [](Member& m) { m.message = "上次借的漫畫欠一本"; };
        change(member(1), message);
        // Its deposit is more than the fine: the counter pays out.
        auto reader = member(2, true);
        change(reader, message);
        change(loan(copy(three, 1, "N1"), reader, daysFromToday(-9), daysFromToday(-2)), [](Lend& l) { l.deposit = 100; });
        change(member(3), [](Member& m) { m.bad = true; });
        database.commit();
    }

    // Each counter in the middle of a visit, named for its picture.
    template <class Look>
    void eachCounter(Look look) {
        {
            TLendForm lend;
            lend.show();
            enter(lend.memberId, "1");
            for (const char* code : {"A1", "A2", "A3"}) enter(lend.barcode, code);
            look(lend, "lend");
        }
        {
            TLendForm lend;
            lend.show();
            ModalScript script;
            script.expectForm<TYesNoForm>([&look](TYesNoForm& warning) {
                look(warning, "lend-blacklisted");
                return mrOk;
            });
            enter(lend.memberId, "3");
            script.verifyAllShown();
        }
        {
            TReturnForm ret;
            ret.show();
            enter(ret.memberId, "2");
            enter(ret.barcode, "N1");
            look(ret, "return");
        }
        TReserveForm holds;
        holds.show();
        for (int i = 0; i < holds.PageControl1->count(); ++i) {
            if (i > 0) chooseTab(holds.PageControl1, holds.PageControl1->widget(i));
            look(holds, "holds-" + std::to_string(i));
        }
    }
};

TEST_F(CounterLook, EveryControlStandsWithinItsPanel) {
    eachCounter([](QWidget& screen, const std::string& name) { expectScreenLooksRight(screen, name); });
}

// Maximised on the shop's screen under a window manager, the counters and
// the holds screen, each tab of it, still show every control whole.
TEST_F(CounterLook, TheCountersFitTheShopsScreenUnderAWindowManager) {
    eachCounter([](QWidget& screen, const std::string& name) {
        // The warning box opens at its own size.
        if (!qobject_cast<TYesNoForm*>(&screen)) expectFitsUnderAWindowManager(screen, name);
    });
}

// Not a check: pictures for a person to look at (support/ScreenLook.h).
TEST_F(CounterLook, DISABLED_Screenshot) {
    if (screenshotBase().empty()) GTEST_SKIP();
    eachCounter([](QWidget& screen, const std::string& name) { EXPECT_TRUE(saveScreenshot(screen, name)); });
}

}  // namespace
