#pragma once
// A fresh shop folder with the program's database open in it, and small
// helpers that write records the way the screens do.
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "support/ShopFolder.h"

#include <string>

class ShopDatabaseTest : public ShopFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Number of records of T (in the open transaction).
    template <class T>
    int count() {
        dbCursor<T> c;
        return c.select();
    }

    dbReference<Category> addCategory(const std::string& name, float price = 10, float deposit = 20, float punish = 2);
    dbReference<MemberCategory> addMemberCategory(const std::string& name, int expireDay = 365);
    dbReference<Member> addMember(int id, const std::string& name, dbReference<MemberCategory> category = {},
                                  bool bad = false);
    dbReference<Item> addItem(const std::string& name, dbReference<Category> category = {});
    dbReference<SubItem> addSubItem(dbReference<Item> item, int no);
    dbReference<Book> addBook(dbReference<SubItem> subItem, const std::string& barcode);
};
