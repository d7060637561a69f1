#pragma once
// A shop for the counters' tests: categories with day tables, series with
// prices, copies, members and their loans of the day. The clock stands at
// 2026-12-14 (a Monday) 10:00.
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/forms/Controls.h"
#include "platform/text/Convert.h"
#include "support/ShopDatabase.h"

#include <initializer_list>
#include <string>
#include <vector>

class CounterTest : public ShopDatabaseTest {
protected:
    struct DayRow {
        int min, max, day;
        float discount;
    };

    kavorTDateTime now() const { return kavorTDateTime::now(); }
    kavorTDateTime today() const { return kavorTDateTime::today(); }
    kavorTDateTime daysFromToday(double days) const { return kavorTDateTime(today().stamp + days); }

    dbReference<Category> category(const std::string& name, std::initializer_list<DayRow> rows = {}) {
        auto ref = addCategory(name);
        for (const auto& r : rows) {
            RentDay d;
            d.min = static_cast<int1>(r.min);
            d.max = static_cast<int1>(r.max);
            d.day = static_cast<int1>(r.day);
            d.discount = r.discount;
            d.category = ref;
            insert(d);
        }
        return ref;
    }

    dbReference<Item> series(const std::string& name, dbReference<Category> cat, float price = 10, float deposit = 0,
                             float coupon = 0) {
        auto ref = addItem(name, cat);
        change(ref, [&](Item& i) {
            i.price = price;
            i.deposit = deposit;
            i.coupon = coupon;
            i.punish = 2;
        });
        return ref;
    }

    // A copy of issue `no` of the series (the issue is made when missing).
    dbReference<Book> copy(dbReference<Item> item, int no, const std::string& barcode, double enteredDaysAgo = 100) {
        dbReference<SubItem> issue;
        for (const auto& ref : record(item).subItems)
            if (record(ref).no == no) issue = ref;
        if (issue.isNull()) issue = addSubItem(item, no);
        auto ref = addBook(issue, barcode);
        int copies = record(issue).books.length();
        change(ref, [&](Book& b) {
            b.enterDate = daysFromToday(-enteredDaysAgo);
            b.no = static_cast<int2>(copies);
        });
        return ref;
    }

    dbReference<Member> member(int id, bool needDeposit = false, float coupons = 0) {
        if (memberCategory.isNull()) memberCategory = addMemberCategory("普通", 0);
        auto ref = addMember(id, "會員" + std::to_string(id), memberCategory);
        change(ref, [&](Member& m) {
            m.needDeposit = needDeposit;
            m.coupon = coupons;
        });
        return ref;
    }

    // A loan stored by an earlier visit.
    dbReference<Lend> loan(dbReference<Book> copy, dbReference<Member> who, kavorTDateTime lent, kavorTDateTime due,
                           float price = 10) {
        Lend l;
        l.book = copy;
        l.member = who;
        l.memberId = who.isNull() ? nonMemberId : record(who).id;
        l.lendDate = lent;
        l.returnDate = due;
        l.price = price;
        return insert(l);
    }

    dbReference<LendHistory> returned(dbReference<Book> copy, dbReference<Member> who, kavorTDateTime lent) {
        LendHistory h;
        h.book = copy;
        h.member = who;
        h.lendDate = lent;
        h.returnDate = lent;
        return insert(h);
    }

    kavorTDateTime dueOf(dbReference<Book> copy) { return record(record(copy).lend).returnDate; }

    // The change a counter owes for what its 收取 and 應收 show: 收取 less
    // 應收, or 0 when 收取 falls short.
    static std::string changeFor(const Edit* receive, const Edit* total) {
        const double owed = strToFloat(receive->text()) - strToFloat(total->text());
        return amountText(owed > 0 ? owed : 0);
    }

    // Sale goods: one issue of a title, `count` in stock at `price`.
    dbReference<SaleSubItem> saleGoods(const std::string& title, const std::string& barcode, int count, float price) {
        SaleItem t;
        t.name = title;
        SaleSubItem issue;
        issue.saleItem = insert(t);
        issue.no = 1;
        issue.count = static_cast<int2>(count);
        issue.barcode = barcode;
        issue.salePrice = price;
        return insert(issue);
    }

    dbReference<MemberCategory> memberCategory;
};
