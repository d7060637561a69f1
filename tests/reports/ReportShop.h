#pragma once
// A small shop for the reports, in December 2026 (the test clock stands on
// the 14th at 10:00): two categories, two series, members 3, 5, 7 and 8, and
// the counter's work of the 12th to the 14th.
//
// The 14th: member 3 lent D at 09:00 (back 09:40) and E at 10:15; member 5
// lent A at 10:00, B at 10:30 (back 11:00, gift 2) and C at 11:00 (paid with
// the series' 3 coupons); non-members lent F at 12:00 and G at 12:30 (back
// 13:00). The 12th: member 5 lent H for $1,000, back on the 13th with a fine.
#include "data/Cursors.h"
#include "data/Records.h"
#include "support/ShopDatabase.h"

#include <string>
#include <vector>

class ReportShop : public ShopDatabaseTest {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        Config c = defaultConfig();
        c.expireCoupon = 30;
        config = insert(c);
        comics = addCategory("漫畫");
        novels = addCategory("小說");
        onePiece = series("海賊王", comics, 10, 3, 2);
        threeKingdoms = series("三國", novels, 8, 0, 2.5f);
        m3 = addMember(3, "陳大文");
        m5 = addMember(5, "李小明");
        m7 = addMember(7, "王五");
        m8 = addMember(8, "張八");

        auto D = copy(onePiece, 1, "D"), A = copy(onePiece, 2, "A"), E = copy(threeKingdoms, 1, "E");
        auto B = copy(onePiece, 3, "B"), C = copy(onePiece, 4, "C"), F = copy(threeKingdoms, 2, "F");
        auto G = copy(onePiece, 5, "G"), H = copy(threeKingdoms, 3, "H");
        returned(m3, D, at(14, 9, 0), at(14, 9, 40), 10);
        lent(m5, A, at(14, 10, 0), at(17), 9, 20);
        lent(m3, E, at(14, 10, 15), at(16), 8);
        returned(m5, B, at(14, 10, 30), at(14, 11, 0), 8, 0, 0, 2);
        lent(m5, C, at(14, 11, 0), at(17), 0, 0, 3);
        lent({}, F, at(14, 12, 0), at(16), 6, 50);
        returned({}, G, at(14, 12, 30), at(14, 13, 0), 12);
        returned(m5, H, at(12, 15, 0), at(13, 16, 5), 1000, 30, 0, 0, 4, 1);
        database.commit();
    }

    static kavorTDateTime at(int day, int hour = 0, int minute = 0) {
        return makeDateTime(2026, 12, day, hour, minute, 0);
    }

    dbReference<Item> series(const char* name, dbReference<Category> category, float price, float coupon,
                             float punish) {
        Item i;
        i.name = name;
        i.category = category;
        i.publisher = "出版";
        i.author = "作者";
        i.price = price;
        i.coupon = coupon;
        i.punish = punish;
        return insert(i);
    }

    // A copy of a new issue `no` of the series.
    dbReference<Book> copy(dbReference<Item> item, int no, const std::string& barcode) {
        return addBook(addSubItem(item, no), barcode);
    }

    static int memberIdOf(dbReference<Member> m) {
        if (m.isNull()) return nonMemberId;
        dbCursor<Member> c;
        return c.at(m)->id;
    }

    dbReference<Lend> lent(dbReference<Member> m, dbReference<Book> book, kavorTDateTime when, kavorTDateTime due,
                           float price, float deposit = 0, float coupon = 0, float gift = 0) {
        Lend l;
        l.member = m;
        l.memberId = memberIdOf(m);
        l.book = book;
        l.lendDate = when;
        l.returnDate = due;
        l.price = price;
        l.deposit = deposit;
        l.coupon = coupon;
        l.gift = gift;
        return insert(l);
    }

    dbReference<LendHistory> returned(dbReference<Member> m, dbReference<Book> book, kavorTDateTime when,
                                      kavorTDateTime back, float price, float deposit = 0, float coupon = 0,
                                      float gift = 0, float punish = 0, float punishCoupon = 0) {
        LendHistory h;
        h.member = m;
        h.memberId = memberIdOf(m);
        h.book = book;
        h.lendDate = when;
        h.returnDate = back;
        h.price = price;
        h.deposit = deposit;
        h.coupon = coupon;
        h.gift = gift;
        h.punish = punish;
        h.punishCoupon = punishCoupon;
        return insert(h);
    }

    // Sale goods: a title of a category, its issue `no` with `stock` in stock,
    // and the goods bought in and sold.
    dbReference<SaleItem> title(const char* name, dbReference<Category> category) {
        SaleItem t;
        t.name = name;
        t.category = category;
        return insert(t);
    }
    dbReference<SaleSubItem> issue(dbReference<SaleItem> t, int no, int stock, float purchasePrice) {
        SaleSubItem s;
        s.saleItem = t;
        s.no = static_cast<int2>(no);
        s.count = static_cast<int2>(stock);
        s.purchasePrice = purchasePrice;
        return insert(s);
    }
    void buy(dbReference<SaleSubItem> s, kavorTDateTime when, int count, float price) {
        Purchase p;
        p.saleSubItem = s;
        p.transDate = when;
        p.count = static_cast<int2>(count);
        p.price = price;
        insert(p);
    }
    void sell(dbReference<SaleSubItem> s, dbReference<Member> m, kavorTDateTime when, int count, float price) {
        Sale x;
        x.saleSubItem = s;
        x.member = m;
        x.memberId = memberIdOf(m);
        x.transDate = when;
        x.count = static_cast<int2>(count);
        x.price = price;
        insert(x);
    }

    // One column of every row.
    template <class Table>
    static std::vector<std::string> column(const Table& t, int col) {
        std::vector<std::string> out;
        for (const auto& row : t.rows) out.push_back(row.at(static_cast<std::size_t>(col)));
        return out;
    }

    dbReference<Config> config;
    dbReference<Category> comics, novels;
    dbReference<Item> onePiece, threeKingdoms;
    dbReference<Member> m3, m5, m7, m8;
};
