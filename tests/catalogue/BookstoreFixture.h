#pragma once
// A shop with two rental categories and the catalogue screen over it.
#include "catalogue/BookStoreConfig.h"
#include "catalogue/BookstoreForm.h"
#include "support/FormDriver.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"
#include "support/ShopDatabase.h"

#include <memory>
#include <string>
#include <vector>

class BookstoreTest : public ShopDatabaseTest {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        comics = addCategory("漫畫", 2.5f, 20, 2);
        magazines = addCategory("雜誌", 5, 30, 3);
        setShelf(comics, 3);
        setShelf(magazines, 8);
        ensureBookStoreConfig();
        database.commit();
    }

    void setShelf(dbReference<Category> c, int position) {
        dbCursor<Category> cur(dbCursorForUpdate);
        cur.at(c);
        cur->position = static_cast<int1>(position);
        cur.update();
    }

    // The screen as the menu opens it: categories loaded, then shown.
    std::unique_ptr<TBookstoreForm> openScreen() {
        auto form = std::make_unique<TBookstoreForm>(nullptr);
        EXPECT_TRUE(form->loadCategories());
        form->show();
        return form;
    }

    // Types an issue number and a barcode into the copy entry, each with Enter.
    static void enterCopy(TBookstoreForm& f, const std::string& no, const std::string& barcode) {
        typeInto(f.no, no);
        pressKey(f.no, Qt::Key_Return);
        typeInto(f.barcode, barcode);
        pressKey(f.barcode, Qt::Key_Return);
    }

    dbReference<Lend> lend(dbReference<Book> book, dbReference<Member> member, kavorTDateTime from,
                           kavorTDateTime due) {
        Lend l;
        l.book = book;
        l.member = member;
        l.lendDate = from;
        l.returnDate = due;
        return insert(l);
    }

    dbReference<LendHistory> returned(dbReference<Book> book, dbReference<Member> member, kavorTDateTime when,
                                      float price = 0, float coupon = 0, float punish = 0, float punishCoupon = 0) {
        LendHistory h;
        h.book = book;
        h.member = member;
        h.lendDate = when;
        h.returnDate = when + 3;
        h.price = price;
        h.coupon = coupon;
        h.punish = punish;
        h.punishCoupon = punishCoupon;
        return insert(h);
    }

    void request(dbReference<Member> member, dbReference<Item> item) {
        Request r;
        r.member = member;
        r.item = item;
        insert(r);
    }

    dbReference<Category> comics, magazines;
};
