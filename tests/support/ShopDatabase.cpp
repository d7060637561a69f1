#include "support/ShopDatabase.h"

void ShopDatabaseTest::SetUp() {
    ShopFolderTest::SetUp();
    dataFolder_ = database.folder;
    database.setDropUndeclaredFields(true);
    ASSERT_TRUE(database.open("Kavor"));
}

void ShopDatabaseTest::TearDown() {
    if (database.isOpen()) {
        try {
            database.rollback();
        } catch (...) {
        }
        database.close();
    }
    database.folder = dataFolder_;
    ShopFolderTest::TearDown();
}

std::string ShopDatabaseTest::addHelpPage(const std::string& page) {
    database.folder = folder.string();
    return ShopFolderTest::addHelpPage(page);
}

dbReference<Category> ShopDatabaseTest::addCategory(const std::string& name, float price, float deposit, float punish) {
    Category c;
    c.name = name;
    c.price = price;
    c.deposit = deposit;
    c.punish = punish;
    return insert(c);
}

dbReference<MemberCategory> ShopDatabaseTest::addMemberCategory(const std::string& name, int expireDay) {
    MemberCategory c;
    c.name = name;
    c.expireDay = static_cast<int2>(expireDay);
    return insert(c);
}

dbReference<Member> ShopDatabaseTest::addMember(int id, const std::string& name,
                                                dbReference<MemberCategory> category, bool bad) {
    Member m;
    m.id = id;
    m.name = name;
    m.category = category;
    m.bad = bad;
    m.joinDate = kavorTDateTime::today();
    return insert(m);
}

dbReference<Item> ShopDatabaseTest::addItem(const std::string& name, dbReference<Category> category, Item fields) {
    fields.name = name;
    fields.category = category;
    return insert(fields);
}

dbReference<SubItem> ShopDatabaseTest::addSubItem(dbReference<Item> item, int no) {
    SubItem s;
    s.item = item;
    s.no = static_cast<int2>(no);
    return insert(s);
}

dbReference<Book> ShopDatabaseTest::addBook(dbReference<SubItem> subItem, const std::string& barcode) {
    Book b;
    b.subItem = subItem;
    b.barcode = barcode;
    b.enterDate = kavorTDateTime::today();
    return insert(b);
}
