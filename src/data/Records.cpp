#include "data/Records.h"

#include "platform/db/Database.h"

Config defaultConfig() {
    Config c;
    c.regName = "示範租借店";
    c.password = "";
    c.version = 30014;
    c.lastBackupDate = kavorTDateTime::today();
    c.everytime = false;
    c.everyday = true;
    c.lastBackup = 0;
    c.totalBackup = 7;
    c.passwordSet = 0;
    c.discount = 50;
    c.lendMark = 100;
    c.saleMark = 100;
    c.cashier_port = 0;
    c.display_port = 0;
    c.printReceipt = false;
    c.receiptType = 0;
    c.returnPrint = false;
    c.salePrint = false;
    c.expireCoupon = 0;
    c.cashPrinter = 0;
    return c;
}

void Config::describe(dbFields<Config>& f) {
    f.field("regName", &Config::regName);
    f.field("password", &Config::password);
    f.field("version", &Config::version);
    f.field("lastBackupDate", &Config::lastBackupDate);
    f.field("everytime", &Config::everytime);
    f.field("everyday", &Config::everyday);
    f.field("lastBackup", &Config::lastBackup);
    f.field("totalBackup", &Config::totalBackup);
    f.field("passwordSet", &Config::passwordSet);
    f.field("discount", &Config::discount);
    f.field("lendMark", &Config::lendMark);
    f.field("saleMark", &Config::saleMark);
    f.field("cashier_port", &Config::cashier_port);
    f.field("display_port", &Config::display_port);
    f.field("printReceipt", &Config::printReceipt);
    f.field("receiptType", &Config::receiptType);
    f.field("returnPrint", &Config::returnPrint);
    f.field("salePrint", &Config::salePrint);
    f.field("expireCoupon", &Config::expireCoupon);
    f.field("cashPrinter", &Config::cashPrinter);
}

void RentDay::describe(dbFields<RentDay>& f) {
    f.field("min", &RentDay::min);
    f.field("max", &RentDay::max);
    f.field("day", &RentDay::day);
    f.field("category", &RentDay::category, "rentDays");
    f.field("discount", &RentDay::discount);
}

void Category::describe(dbFields<Category>& f) {
    f.field("position", &Category::position);
    f.field("name", &Category::name);
    f.field("price", &Category::price);
    f.field("deposit", &Category::deposit);
    f.field("punish", &Category::punish);
    f.field("rentDays", &Category::rentDays, "category", OWNER);
    f.field("newDay", &Category::newDay);
    f.field("coupon", &Category::coupon);
    f.field("count", &Category::count);
    f.field("punishCoupon", &Category::punishCoupon);
    f.field("newPrice", &Category::newPrice);
    f.field("newDeposit", &Category::newDeposit);
    f.field("newPunish", &Category::newPunish);
    f.field("newRemainDay", &Category::newRemainDay);
    f.field("newCoupon", &Category::newCoupon);
    f.field("newPunishCoupon", &Category::newPunishCoupon);
    f.field("useNewSetup", &Category::useNewSetup);
    f.field("allCount", &Category::allCount);
    f.field("purchase", &Category::purchase);
    f.field("sale", &Category::sale);
}

void Item::describe(dbFields<Item>& f) {
    f.field("category", &Item::category);
    f.field("name", &Item::name);
    f.field("publisher", &Item::publisher);
    f.field("author", &Item::author);
    f.field("price", &Item::price);
    f.field("deposit", &Item::deposit);
    f.field("punish", &Item::punish);
    f.field("subItems", &Item::subItems, "item", OWNER);
    f.field("requests", &Item::requests, "item", OWNER);
    f.field("coupon", &Item::coupon);
    f.field("punishCoupon", &Item::punishCoupon);
}

void SubItem::describe(dbFields<SubItem>& f) {
    f.field("no", &SubItem::no);
    f.field("books", &SubItem::books, "subItem", OWNER);
    f.field("item", &SubItem::item, "subItems");
    f.field("holds", &SubItem::holds, "subItem", OWNER);
}

void Book::describe(dbFields<Book>& f) {
    f.field("barcode", &Book::barcode, HASHED);
    f.field("no", &Book::no);
    f.field("lend", &Book::lend, "book", OWNER);
    f.field("lendHistorys", &Book::lendHistorys, "book", OWNER);
    f.field("subItem", &Book::subItem, "books");
    f.field("enterDate", &Book::enterDate);
    f.field("position", &Book::position);
    f.field("removed", &Book::removed);
}

void MemberCategory::describe(dbFields<MemberCategory>& f) {
    f.field("name", &MemberCategory::name);
    f.field("expireDay", &MemberCategory::expireDay);
    f.field("members", &MemberCategory::members, "category", OWNER);
    f.field("enterPrice", &MemberCategory::enterPrice);
    f.field("continuePrice", &MemberCategory::continuePrice);
}

void Member::describe(dbFields<Member>& f) {
    f.field("id", &Member::id, INDEXED);
    f.field("name", &Member::name);
    f.field("hkid", &Member::hkid);
    f.field("joinDate", &Member::joinDate);
    f.field("category", &Member::category, "members");
    f.field("address", &Member::address);
    f.field("homeTel", &Member::homeTel);
    f.field("officeTel", &Member::officeTel);
    f.field("pager", &Member::pager);
    f.field("mobile", &Member::mobile);
    f.field("remark", &Member::remark);
    f.field("message", &Member::message);
    f.field("school", &Member::school);
    f.field("level", &Member::level);
    f.field("bad", &Member::bad);
    f.field("lends", &Member::lends, "member", OWNER);
    f.field("lendHistorys", &Member::lendHistorys, "member", OWNER);
    f.field("holds", &Member::holds, "member", OWNER);
    f.field("requests", &Member::requests, "member", OWNER);
    f.field("coupon", &Member::coupon);
    f.field("mark", &Member::mark);
    f.field("expireDate", &Member::expireDate);
    f.field("needDeposit", &Member::needDeposit);
    f.field("couponDate", &Member::couponDate);
    f.field("discount", &Member::discount);
    f.field("email", &Member::email);
}

void Lend::describe(dbFields<Lend>& f) {
    f.field("lendDate", &Lend::lendDate, INDEXED);
    f.field("returnDate", &Lend::returnDate, INDEXED);
    f.field("price", &Lend::price);
    f.field("deposit", &Lend::deposit);
    f.field("book", &Lend::book, "lend");
    f.field("member", &Lend::member, "lends");
    f.field("memberId", &Lend::memberId);
    f.field("coupon", &Lend::coupon);
    f.field("gift", &Lend::gift);
}

void LendHistory::describe(dbFields<LendHistory>& f) {
    f.field("lendDate", &LendHistory::lendDate, INDEXED);
    f.field("returnDate", &LendHistory::returnDate, INDEXED);
    f.field("price", &LendHistory::price);
    f.field("punish", &LendHistory::punish);
    f.field("book", &LendHistory::book, "lendHistorys");
    f.field("member", &LendHistory::member, "lendHistorys");
    f.field("deposit", &LendHistory::deposit);
    f.field("memberId", &LendHistory::memberId);
    f.field("coupon", &LendHistory::coupon);
    f.field("punishCoupon", &LendHistory::punishCoupon);
    f.field("gift", &LendHistory::gift);
}

void Hold::describe(dbFields<Hold>& f) {
    f.field("subItem", &Hold::subItem, "holds");
    f.field("member", &Hold::member, "holds");
    f.field("position", &Hold::position);
    f.field("holdDate", &Hold::holdDate);
}

void Request::describe(dbFields<Request>& f) {
    f.field("member", &Request::member, "requests");
    f.field("item", &Request::item, "requests");
}

void SaleItem::describe(dbFields<SaleItem>& f) {
    f.field("category", &SaleItem::category);
    f.field("name", &SaleItem::name);
    f.field("publisher", &SaleItem::publisher);
    f.field("author", &SaleItem::author);
    f.field("purchasePrice", &SaleItem::purchasePrice);
    f.field("salePrice", &SaleItem::salePrice);
    f.field("saleSubItems", &SaleItem::saleSubItems, "saleItem", OWNER);
}

void SaleSubItem::describe(dbFields<SaleSubItem>& f) {
    f.field("no", &SaleSubItem::no);
    f.field("count", &SaleSubItem::count);
    f.field("purchasePrice", &SaleSubItem::purchasePrice);
    f.field("salePrice", &SaleSubItem::salePrice);
    f.field("barcode", &SaleSubItem::barcode, HASHED);
    f.field("saleItem", &SaleSubItem::saleItem, "saleSubItems", OWNER);
}

void Sale::describe(dbFields<Sale>& f) {
    f.field("price", &Sale::price);
    f.field("count", &Sale::count);
    f.field("transDate", &Sale::transDate);
    f.field("saleSubItem", &Sale::saleSubItem);
    f.field("member", &Sale::member);
    f.field("memberId", &Sale::memberId);
}

void Purchase::describe(dbFields<Purchase>& f) {
    f.field("price", &Purchase::price);
    f.field("count", &Purchase::count);
    f.field("transDate", &Purchase::transDate);
    f.field("saleSubItem", &Purchase::saleSubItem);
}

void Coupon::describe(dbFields<Coupon>& f) {
    f.field("transDate", &Coupon::transDate);
    f.field("member", &Coupon::member);
    f.field("price", &Coupon::price);
    f.field("coupon", &Coupon::coupon);
}

void BarcodeSetup::describe(dbFields<BarcodeSetup>& f) {
    f.field("pageSize", &BarcodeSetup::pageSize);
    f.field("top", &BarcodeSetup::top);
    f.field("left", &BarcodeSetup::left);
    f.field("right", &BarcodeSetup::right);
    f.field("bottom", &BarcodeSetup::bottom);
    f.field("boxHeight", &BarcodeSetup::boxHeight);
    f.field("boxWidth", &BarcodeSetup::boxWidth);
    f.field("col", &BarcodeSetup::col);
    f.field("row", &BarcodeSetup::row);
    f.field("colPos", &BarcodeSetup::colPos);
    f.field("rowPos", &BarcodeSetup::rowPos);
}

void ReceiptSetup::describe(dbFields<ReceiptSetup>& f) {
    using R = ReceiptSetup;
    f.field("chinese", &R::chinese);
    f.field("english", &R::english);
    f.field("address", &R::address);
    f.field("foot", &R::foot);
    f.field("pageWidth", &R::pageWidth);
    f.field("pageHeight", &R::pageHeight);
    f.field("chineseLeft", &R::chineseLeft);
    f.field("chineseTop", &R::chineseTop);
    f.field("chineseColor", &R::chineseColor);
    f.field("chineseFont", &R::chineseFont);
    f.field("englishLeft", &R::englishLeft);
    f.field("englishTop", &R::englishTop);
    f.field("englishColor", &R::englishColor);
    f.field("englishFont", &R::englishFont);
    f.field("addressLeft", &R::addressLeft);
    f.field("addressTop", &R::addressTop);
    f.field("addressColor", &R::addressColor);
    f.field("addressFont", &R::addressFont);
    f.field("footLeft", &R::footLeft);
    f.field("footTop", &R::footTop);
    f.field("footColor", &R::footColor);
    f.field("footFont", &R::footFont);
    f.field("tableLeft", &R::tableLeft);
    f.field("tableTop", &R::tableTop);
    f.field("tableColor", &R::tableColor);
    f.field("tableFont", &R::tableFont);
    f.field("row", &R::row);
    f.field("image", &R::image);
    f.field("imageLeft", &R::imageLeft);
    f.field("imageTop", &R::imageTop);
    f.field("titleLeft", &R::titleLeft);
    f.field("titleTop", &R::titleTop);
    f.field("titleColor", &R::titleColor);
    f.field("titleFont", &R::titleFont);
    f.field("title", &R::title);
    f.field("tableHeight", &R::tableHeight);
    f.field("printer", &R::printer);
}

void POSReceiptSetup::describe(dbFields<POSReceiptSetup>& f) {
    using R = POSReceiptSetup;
    f.field("chinese", &R::chinese);
    f.field("english", &R::english);
    f.field("foot", &R::foot);
    f.field("pageWidth", &R::pageWidth);
    f.field("chineseLeft", &R::chineseLeft);
    f.field("chineseTop", &R::chineseTop);
    f.field("chineseColor", &R::chineseColor);
    f.field("chineseFont", &R::chineseFont);
    f.field("englishLeft", &R::englishLeft);
    f.field("englishTop", &R::englishTop);
    f.field("englishColor", &R::englishColor);
    f.field("englishFont", &R::englishFont);
    f.field("footColor", &R::footColor);
    f.field("footFont", &R::footFont);
    f.field("tableColor", &R::tableColor);
    f.field("tableFont", &R::tableFont);
    f.field("idWidth", &R::idWidth);
    f.field("productWidth", &R::productWidth);
    f.field("quantityWidth", &R::quantityWidth);
    f.field("priceWidth", &R::priceWidth);
    f.field("tableLeft", &R::tableLeft);
    f.field("tableTop", &R::tableTop);
    f.field("title", &R::title);
    f.field("titleLeft", &R::titleLeft);
    f.field("titleTop", &R::titleTop);
    f.field("titleColor", &R::titleColor);
    f.field("titleFont", &R::titleFont);
    f.field("tableHeight", &R::tableHeight);
    f.field("footLeft", &R::footLeft);
    f.field("charCount", &R::charCount);
    f.field("printer", &R::printer);
}

void BookDB::describe(dbFields<BookDB>& f) {
    f.field("barcode", &BookDB::barcode, HASHED);
    f.field("name", &BookDB::name);
    f.field("no", &BookDB::no);
    f.field("publisher", &BookDB::publisher);
    f.field("author", &BookDB::author);
}

void BookStoreConfig::describe(dbFields<BookStoreConfig>& f) {
    f.field("publisher", &BookStoreConfig::publisher);
    f.field("author", &BookStoreConfig::author);
    f.field("holdBarcode", &BookStoreConfig::holdBarcode);
}

void registerKavorTables(dbDatabase& db) {
    db.registerTable(dbTableOf<Config>());
    db.registerTable(dbTableOf<RentDay>());
    db.registerTable(dbTableOf<Category>());
    db.registerTable(dbTableOf<Item>());
    db.registerTable(dbTableOf<SubItem>());
    db.registerTable(dbTableOf<Book>());
    db.registerTable(dbTableOf<MemberCategory>());
    db.registerTable(dbTableOf<Member>());
    db.registerTable(dbTableOf<Lend>());
    db.registerTable(dbTableOf<LendHistory>());
    db.registerTable(dbTableOf<Hold>());
    db.registerTable(dbTableOf<Request>());
    db.registerTable(dbTableOf<SaleItem>());
    db.registerTable(dbTableOf<SaleSubItem>());
    db.registerTable(dbTableOf<Sale>());
    db.registerTable(dbTableOf<Purchase>());
    db.registerTable(dbTableOf<Coupon>());
    db.registerTable(dbTableOf<BarcodeSetup>());
    db.registerTable(dbTableOf<ReceiptSetup>());
    db.registerTable(dbTableOf<POSReceiptSetup>());
    db.registerTable(dbTableOf<BookDB>());
    db.registerTable(dbTableOf<BookStoreConfig>());
}
