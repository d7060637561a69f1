#pragma once
// The return counter on a shop with a settings record, the pole display on
// COM1 and the cash drawer on COM2 (pseudo-terminals the test reads).
#include "CounterFixture.h"

#include "counter/ReturnForm.h"
#include "platform/os/Pty.h"
#include "support/FormDriver.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"

#include <filesystem>
#include <memory>

class ReturnTest : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        database.folder = folder.string();
        std::filesystem::create_symlink(display.slaveName, folder / "COM1");
        std::filesystem::create_symlink(drawer.slaveName, folder / "COM2");
        Config c = defaultConfig();
        c.display_port = 1;
        c.cashier_port = 2;
        c.lendMark = 0;
        insert(c);
        comics = category("漫畫");
        database.commit();
    }

    void setConfig(const std::function<void(Config&)>& edit) {
        dbCursor<Config> c(dbCursorForUpdate);
        c.select();
        edit(*c);
        c.update();
        database.commit();
    }

    std::unique_ptr<TReturnForm> open() {
        auto f = std::make_unique<TReturnForm>();
        f->show();
        return f;
    }

    // One line on the pole display as the device receives it (mode 1).
    static std::string shown(const std::string& text) { return "\x1bs1\x1bQA " + text + "\r"; }

    // A series fined 2 a day in money, or 1 coupon a day when coupons is set.
    dbReference<Item> finedSeries(const std::string& name, float couponsPerDay = 0) {
        auto s = series(name, comics);
        change(s, [&](Item& i) { i.punishCoupon = couponsPerDay; });
        return s;
    }

    // The fields of a returned copy's history record that the counter decides.
    struct Closed {
        oid_t book;
        int memberId;
        double lendDate, returnDate;
        float punish, punishCoupon, deposit;
        bool operator==(const Closed&) const = default;
    };
    std::vector<Closed> closed() {
        std::vector<Closed> out;
        for (const LendHistory& h : records<LendHistory>())
            out.push_back({h.book.getOid(), h.memberId, h.lendDate.stamp, h.returnDate.stamp, h.punish,
                           h.punishCoupon, h.deposit});
        return out;
    }

    Pty display;
    Pty drawer;
    dbReference<Category> comics;
};
