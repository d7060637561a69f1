#pragma once
// A fresh shop folder with the program's database open in it, and small
// helpers that write records the way the screens do.
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "support/ShopFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The object ids of an array of references, in its order.
template <class T>
std::vector<oid_t> oids(const dbArray<dbReference<T>>& a) {
    std::vector<oid_t> v;
    for (const auto& r : a) v.push_back(r.getOid());
    return v;
}

class ShopDatabaseTest : public ShopFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a help page into this test's folder and makes it the folder help
    // pages are opened from until the test ends; the URL its shell open shows.
    std::string addHelpPage(const std::string& page);

    // Number of records of T (in the open transaction).
    template <class T>
    int count() {
        dbCursor<T> c;
        return c.select();
    }

    // The stored record (a test failure and a blank record when there is none).
    template <class T>
    T record(dbReference<T> ref) {
        dbCursor<T> c;
        const T* r = ref.isNull() ? nullptr : c.at(ref);
        EXPECT_NE(r, nullptr) << T::dbTableName << " " << ref.getOid();
        return r ? *r : T{};
    }
    // Every record of T, in table order.
    template <class T>
    std::vector<T> records() {
        std::vector<T> out;
        dbCursor<T> c;
        if (c.select() > 0) do
                out.push_back(*c);
            while (c.next());
        return out;
    }
    // The one record of T (a test failure unless there is exactly one).
    template <class T>
    T onlyRecord() {
        std::vector<T> all = records<T>();
        EXPECT_EQ(all.size(), 1u) << T::dbTableName;
        return all.empty() ? T{} : all.front();
    }

    // Edits a stored record in place.
    template <class T, class F>
    void change(dbReference<T> ref, F edit) {
        dbCursor<T> c(dbCursorForUpdate);
        c.at(ref);
        edit(*c);
        c.update();
    }

    dbReference<Category> addCategory(const std::string& name, float price = 10, float deposit = 20, float punish = 2);
    dbReference<MemberCategory> addMemberCategory(const std::string& name, int expireDay = 365);
    dbReference<Member> addMember(int id, const std::string& name, dbReference<MemberCategory> category = {},
                                  bool bad = false);
    // A series; `fields` gives whatever else it holds (its name and category are the arguments').
    dbReference<Item> addItem(const std::string& name, dbReference<Category> category = {}, Item fields = {});
    dbReference<SubItem> addSubItem(dbReference<Item> item, int no);
    dbReference<Book> addBook(dbReference<SubItem> subItem, const std::string& barcode);

private:
    std::string dataFolder_;
};
