#pragma once
// The record types of the data file, their fields in stored order.
#include "data/DateTime.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"

#include <string>

struct Config;
struct RentDay;
struct Category;
struct Item;
struct SubItem;
struct Book;
struct MemberCategory;
struct Member;
struct Lend;
struct LendHistory;
struct Hold;
struct Request;
struct SaleItem;
struct SaleSubItem;
struct Sale;
struct Purchase;
struct Coupon;
struct BarcodeSetup;
struct ReceiptSetup;
struct POSReceiptSetup;
struct BookDB;
struct BookStoreConfig;

// The value of `Member.memberId`-style copies for a customer without membership.
constexpr int4 nonMemberId = 2147483647;

struct Config {
    static constexpr const char* dbTableName = "Config";
    std::string regName;
    std::string password;
    int2 version = 0;
    kavorTDateTime lastBackupDate;
    bool everytime = false;
    bool everyday = false;
    int1 lastBackup = 0;
    int1 totalBackup = 0;
    int1 passwordSet = 0;
    int1 discount = 0;
    int1 lendMark = 0;
    int1 saleMark = 0;
    int1 cashier_port = 0;
    int1 display_port = 0;
    bool printReceipt = false;
    int1 receiptType = 0;
    bool returnPrint = false;
    bool salePrint = false;
    int4 expireCoupon = 0;
    int4 cashPrinter = 0;
    static void describe(dbFields<Config>& f);
    bool operator==(const Config&) const = default;
};

// The settings of a new data file (lastBackupDate: today).
Config defaultConfig();

struct RentDay {
    static constexpr const char* dbTableName = "RentDay";
    int1 min = 0;
    int1 max = 0;
    int1 day = 0;
    dbReference<Category> category;
    real4 discount = 0;
    static void describe(dbFields<RentDay>& f);
    bool operator==(const RentDay&) const = default;
};

struct Category {
    static constexpr const char* dbTableName = "Category";
    int1 position = 0;
    std::string name;
    real4 price = 0;
    real4 deposit = 0;
    real4 punish = 0;
    dbArray<dbReference<RentDay>> rentDays;
    int1 newDay = 0;
    real4 coupon = 0;
    int4 count = 0;
    real4 punishCoupon = 0;
    real4 newPrice = 0;
    real4 newDeposit = 0;
    real4 newPunish = 0;
    int1 newRemainDay = 0;
    real4 newCoupon = 0;
    real4 newPunishCoupon = 0;
    bool useNewSetup = false;
    bool allCount = false;
    real4 purchase = 0;
    real4 sale = 0;
    static void describe(dbFields<Category>& f);
    bool operator==(const Category&) const = default;
};

// Every field has an initialiser, so a series can be written naming only some.
struct Item {
    static constexpr const char* dbTableName = "Item";
    dbReference<Category> category{};
    std::string name{};
    std::string publisher{};
    std::string author{};
    real4 price = 0;
    real4 deposit = 0;
    real4 punish = 0;
    dbArray<dbReference<SubItem>> subItems{};
    dbArray<dbReference<Request>> requests{};
    real4 coupon = 0;
    real4 punishCoupon = 0;
    static void describe(dbFields<Item>& f);
    bool operator==(const Item&) const = default;
};

struct SubItem {
    static constexpr const char* dbTableName = "SubItem";
    int2 no = 0;
    dbArray<dbReference<Book>> books;
    dbReference<Item> item;
    dbArray<dbReference<Hold>> holds;
    static void describe(dbFields<SubItem>& f);
    bool operator==(const SubItem&) const = default;
};

struct Book {
    static constexpr const char* dbTableName = "Book";
    std::string barcode;
    int2 no = 0;
    dbReference<Lend> lend;
    dbArray<dbReference<LendHistory>> lendHistorys;
    dbReference<SubItem> subItem;
    kavorTDateTime enterDate;
    int1 position = 0;
    bool removed = false;
    static void describe(dbFields<Book>& f);
    bool operator==(const Book&) const = default;
};

struct MemberCategory {
    static constexpr const char* dbTableName = "MemberCategory";
    std::string name;
    int2 expireDay = 0;
    dbArray<dbReference<Member>> members;
    real4 enterPrice = 0;
    real4 continuePrice = 0;
    static void describe(dbFields<MemberCategory>& f);
    bool operator==(const MemberCategory&) const = default;
};

struct Member {
    static constexpr const char* dbTableName = "Member";
    int4 id = 0;
    std::string name;
    std::string hkid;
    kavorTDateTime joinDate;
    dbReference<MemberCategory> category;
    std::string address;
    std::string homeTel;
    std::string officeTel;
    std::string pager;
    std::string mobile;
    std::string remark;
    std::string message;
    std::string school;
    std::string level;
    bool bad = false;
    dbArray<dbReference<Lend>> lends;
    dbArray<dbReference<LendHistory>> lendHistorys;
    dbArray<dbReference<Hold>> holds;
    dbArray<dbReference<Request>> requests;
    real4 coupon = 0;
    real4 mark = 0;
    kavorTDateTime expireDate;
    bool needDeposit = false;
    kavorTDateTime couponDate;
    int1 discount = 0;
    std::string email;
    static void describe(dbFields<Member>& f);
    bool operator==(const Member&) const = default;
};

struct Lend {
    static constexpr const char* dbTableName = "Lend";
    kavorTDateTime lendDate;
    kavorTDateTime returnDate;
    real4 price = 0;
    real4 deposit = 0;
    dbReference<Book> book;
    dbReference<Member> member;
    int4 memberId = 0;
    real4 coupon = 0;
    real4 gift = 0;
    static void describe(dbFields<Lend>& f);
    bool operator==(const Lend&) const = default;
};

struct LendHistory {
    static constexpr const char* dbTableName = "LendHistory";
    kavorTDateTime lendDate;
    kavorTDateTime returnDate;
    real4 price = 0;
    real4 punish = 0;
    dbReference<Book> book;
    dbReference<Member> member;
    real4 deposit = 0;
    int4 memberId = 0;
    real4 coupon = 0;
    real4 punishCoupon = 0;
    real4 gift = 0;
    static void describe(dbFields<LendHistory>& f);
    bool operator==(const LendHistory&) const = default;
};

struct Hold {
    static constexpr const char* dbTableName = "Hold";
    dbReference<SubItem> subItem;
    dbReference<Member> member;
    int2 position = 0;
    kavorTDateTime holdDate;
    static void describe(dbFields<Hold>& f);
    bool operator==(const Hold&) const = default;
};

struct Request {
    static constexpr const char* dbTableName = "Request";
    dbReference<Member> member;
    dbReference<Item> item;
    static void describe(dbFields<Request>& f);
    bool operator==(const Request&) const = default;
};

struct SaleItem {
    static constexpr const char* dbTableName = "SaleItem";
    dbReference<Category> category;
    std::string name;
    std::string publisher;
    std::string author;
    real4 purchasePrice = 0;
    real4 salePrice = 0;
    dbArray<dbReference<SaleSubItem>> saleSubItems;
    static void describe(dbFields<SaleItem>& f);
    bool operator==(const SaleItem&) const = default;
};

struct SaleSubItem {
    static constexpr const char* dbTableName = "SaleSubItem";
    int2 no = 0;
    int2 count = 0;
    real4 purchasePrice = 0;
    real4 salePrice = 0;
    std::string barcode;
    dbReference<SaleItem> saleItem;
    static void describe(dbFields<SaleSubItem>& f);
    bool operator==(const SaleSubItem&) const = default;
};

struct Sale {
    static constexpr const char* dbTableName = "Sale";
    real4 price = 0;
    int2 count = 0;
    kavorTDateTime transDate;
    dbReference<SaleSubItem> saleSubItem;
    dbReference<Member> member;
    int4 memberId = 0;
    static void describe(dbFields<Sale>& f);
    bool operator==(const Sale&) const = default;
};

struct Purchase {
    static constexpr const char* dbTableName = "Purchase";
    real4 price = 0;
    int2 count = 0;
    kavorTDateTime transDate;
    dbReference<SaleSubItem> saleSubItem;
    static void describe(dbFields<Purchase>& f);
    bool operator==(const Purchase&) const = default;
};

struct Coupon {
    static constexpr const char* dbTableName = "Coupon";
    kavorTDateTime transDate;
    dbReference<Member> member;
    real4 price = 0;
    real4 coupon = 0;
    static void describe(dbFields<Coupon>& f);
    bool operator==(const Coupon&) const = default;
};

struct BarcodeSetup {
    static constexpr const char* dbTableName = "BarcodeSetup";
    int1 pageSize = 0;
    real4 top = 0;
    real4 left = 0;
    real4 right = 0;
    real4 bottom = 0;
    real4 boxHeight = 0;
    real4 boxWidth = 0;
    int1 col = 0;
    int1 row = 0;
    int1 colPos = 0;
    int1 rowPos = 0;
    static void describe(dbFields<BarcodeSetup>& f);
    bool operator==(const BarcodeSetup&) const = default;
};

struct ReceiptSetup {
    static constexpr const char* dbTableName = "ReceiptSetup";
    std::string chinese;
    std::string english;
    std::string address;
    std::string foot;
    real4 pageWidth = 0;
    real4 pageHeight = 0;
    int2 chineseLeft = 0;
    int2 chineseTop = 0;
    int4 chineseColor = 0;
    dbArray<int1> chineseFont;
    int2 englishLeft = 0;
    int2 englishTop = 0;
    int4 englishColor = 0;
    dbArray<int1> englishFont;
    int2 addressLeft = 0;
    int2 addressTop = 0;
    int4 addressColor = 0;
    dbArray<int1> addressFont;
    int2 footLeft = 0;
    int2 footTop = 0;
    int4 footColor = 0;
    dbArray<int1> footFont;
    int2 tableLeft = 0;
    int2 tableTop = 0;
    int4 tableColor = 0;
    dbArray<int1> tableFont;
    int1 row = 0;
    dbArray<int1> image;
    int2 imageLeft = 0;
    int2 imageTop = 0;
    int2 titleLeft = 0;
    int2 titleTop = 0;
    int4 titleColor = 0;
    dbArray<int1> titleFont;
    std::string title;
    int2 tableHeight = 0;
    int4 printer = 0;
    static void describe(dbFields<ReceiptSetup>& f);
    bool operator==(const ReceiptSetup&) const = default;
};

struct POSReceiptSetup {
    static constexpr const char* dbTableName = "POSReceiptSetup";
    std::string chinese;
    std::string english;
    std::string foot;
    real4 pageWidth = 0;
    int2 chineseLeft = 0;
    int2 chineseTop = 0;
    int4 chineseColor = 0;
    dbArray<int1> chineseFont;
    int2 englishLeft = 0;
    int2 englishTop = 0;
    int4 englishColor = 0;
    dbArray<int1> englishFont;
    int4 footColor = 0;
    dbArray<int1> footFont;
    int4 tableColor = 0;
    dbArray<int1> tableFont;
    int2 idWidth = 0;
    int2 productWidth = 0;
    int2 quantityWidth = 0;
    int2 priceWidth = 0;
    int4 tableLeft = 0;
    int2 tableTop = 0;
    std::string title;
    int2 titleLeft = 0;
    int2 titleTop = 0;
    int4 titleColor = 0;
    dbArray<int1> titleFont;
    int2 tableHeight = 0;
    int2 footLeft = 0;
    int1 charCount = 0;
    int4 printer = 0;
    static void describe(dbFields<POSReceiptSetup>& f);
    bool operator==(const POSReceiptSetup&) const = default;
};

// Registered so the table exists in every data file; nothing reads or writes it.
struct BookDB {
    static constexpr const char* dbTableName = "BookDB";
    std::string barcode;
    std::string name;
    int2 no = 0;
    std::string publisher;
    std::string author;
    static void describe(dbFields<BookDB>& f);
    bool operator==(const BookDB&) const = default;
};

// The catalogue's captions and its copy-entry option.
struct BookStoreConfig {
    static constexpr const char* dbTableName = "BookStoreConfig";
    std::string publisher;
    std::string author;
    bool holdBarcode = false;
    static void describe(dbFields<BookStoreConfig>& f);
    bool operator==(const BookStoreConfig&) const = default;
};

// Registers every table with a database, in the order of a new file.
class dbDatabase;
void registerKavorTables(dbDatabase& db);
