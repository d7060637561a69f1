#pragma once
// A shop with members for the member screens' tests.
#include "common/HoldQueue.h"
#include "members/MemberForm.h"
#include "support/ShopDatabase.h"

#include <memory>
#include <string>
#include <vector>

class MemberTest : public ShopDatabaseTest {
protected:
    dbReference<Member> member(int id, const std::string& name, dbReference<MemberCategory> category = {},
                               const std::string& hkid = "", const std::string& homeTel = "",
                               const std::string& mobile = "") {
        Member m;
        m.id = id;
        m.name = name;
        m.category = category;
        m.hkid = hkid;
        m.homeTel = homeTel;
        m.mobile = mobile;
        m.joinDate = kavorTDateTime::today();
        return insert(m);
    }

    Member memberNumbered(int id) {
        dbCursor<Member> c;
        dbQuery q;
        q = "id=", id;
        EXPECT_EQ(c.select(q), 1) << id;
        return c.get() ? *c.get() : Member{};
    }

    // The screen as the menu opens it: categories loaded, then shown.
    std::unique_ptr<TMemberForm> openScreen() {
        auto form = std::make_unique<TMemberForm>(nullptr);
        EXPECT_TRUE(form->loadCategories());
        form->show();
        return form;
    }

    // A copy of a new issue of a new series.
    dbReference<Book> copyOf(const std::string& series, int no, const std::string& barcode) {
        return addBook(addSubItem(addItem(series), no), barcode);
    }

    dbReference<Lend> lend(dbReference<Book> book, dbReference<Member> m) {
        Lend l;
        l.book = book;
        l.member = m;
        l.memberId = record(m).id;
        l.lendDate = kavorTDateTime::now();
        return insert(l);
    }

    dbReference<LendHistory> returned(dbReference<Book> book, dbReference<Member> m, kavorTDateTime lent,
                                      float price = 0, float coupon = 0) {
        LendHistory h;
        h.book = book;
        h.member = m;
        h.memberId = record(m).id;
        h.lendDate = lent;
        h.returnDate = lent + 3;
        h.price = price;
        h.coupon = coupon;
        return insert(h);
    }

    dbReference<Sale> sale(dbReference<Member> m, int count, float price, kavorTDateTime when) {
        Sale s;
        s.member = m;
        s.memberId = record(m).id;
        s.count = static_cast<int2>(count);
        s.price = price;
        s.transDate = when;
        return insert(s);
    }

    dbReference<Request> request(dbReference<Member> m, dbReference<Item> item) {
        Request r;
        r.member = m;
        r.item = item;
        return insert(r);
    }

    // Every member removed, and committed.
    void clearMembers() {
        dbCursor<Member> all(dbCursorForUpdate);
        if (all.select() > 0) all.removeAllSelected();
        database.commit();
    }

    std::vector<int> memberNumbers() {
        std::vector<int> out;
        dbCursor<Member> c;
        if (c.select() > 0) {
            do out.push_back(c->id);
            while (c.next());
        }
        return out;
    }
};
