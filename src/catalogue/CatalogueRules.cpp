#include "catalogue/CatalogueRules.h"

#include "common/HoldQueue.h"
#include "data/Cursors.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

#include <algorithm>
#include <cstdio>
#include <regex>

std::vector<int> issueGridOrder(const std::vector<int>& numbers) {
    std::vector<int> order(numbers.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Neighbours swap only when the first is smaller, so equal numbers stay in list order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return numbers[a] > numbers[b]; });
    return order;
}

IssueCounts countIssue(dbReference<SubItem> issue) {
    IssueCounts c;
    dbCursor<SubItem> s;
    s.at(issue);
    c.holds = s->holds.length();
    dbCursor<Book> b;
    for (const auto& ref : s->books) {
        b.at(ref);
        if (!b->removed) ++c.copies;
        if (!b->lend.isNull()) ++c.lent;
        c.lendings += b->lendHistorys.length();
    }
    return c;
}

int countCategoryCopies(dbReference<Category> category) {
    int total = 0;
    dbCursor<Item> items;
    dbQuery q;
    q = "category=", category;
    if (items.select(q) == 0) return 0;
    dbCursor<SubItem> s;
    do {
        for (const auto& ref : items->subItems) total += s.at(ref)->books.length();
    } while (items.next());
    return total;
}

int topRowShowing(int row, int topRow, int visibleRows) {
    if (visibleRows > 0 && row >= topRow + visibleRows) return row - visibleRows + 1;
    if (row < topRow) return row;
    return topRow;
}

bool barcodeExists(const std::string& barcode) {
    dbCursor<Book> b;
    dbQuery q;
    q = "barcode=", barcode;
    return b.select(q) > 0;
}

Item seriesOfCategory(dbReference<Category> ref, const Category& category) {
    Item item;
    item.category = ref;
    item.price = category.price;
    item.deposit = category.deposit;
    item.punish = category.punish;
    item.coupon = category.coupon;
    item.punishCoupon = category.punishCoupon;
    return item;
}

int nextCopyNo(dbReference<SubItem> issue) {
    int highest = 0;
    dbCursor<SubItem> s;
    dbCursor<Book> b;
    for (const auto& ref : s.at(issue)->books) highest = std::max<int>(highest, b.at(ref)->no);
    return std::max(highest + 1, 1);
}

dbReference<Book> addCopy(dbReference<SubItem> issue, const std::string& barcode, int position) {
    Book rec;
    rec.no = static_cast<int2>(nextCopyNo(issue));
    rec.barcode = barcode;
    rec.subItem = issue;
    rec.enterDate = kavorTDateTime::today();
    rec.position = static_cast<int1>(position);
    rec.removed = false;
    return insert(rec);
}

dbReference<SubItem> addIssueWithCopy(dbReference<Item> item, int no, const std::string& barcode, int position) {
    SubItem rec;
    rec.no = static_cast<int2>(no);
    rec.item = item;
    auto issue = insert(rec);
    // Every member who asked for the series queues for its new issue; the
    // requests stay for the issues to come.
    dbCursor<Item> series;
    const std::vector<dbReference<Request>> requests = series.at(item)->requests.vector();
    dbCursor<Request> r;
    for (const auto& ref : requests) appendHold(r.at(ref)->member, issue);
    Book copy;
    copy.no = 1;
    copy.barcode = barcode;
    copy.subItem = issue;
    copy.enterDate = kavorTDateTime::today();
    copy.position = static_cast<int1>(position);
    insert(copy);
    return issue;
}

dbReference<SubItem> findIssue(dbReference<Item> item, int no) {
    dbCursor<Item> series;
    dbCursor<SubItem> s;
    for (const auto& ref : series.at(item)->subItems)
        if (s.at(ref)->no == no) return ref;
    return {};
}

bool joinCopy(dbReference<Book> copy, dbReference<Item> target) {
    dbCursor<Book> b(dbCursorForUpdate);
    dbCursor<SubItem> s;
    int no = s.at(b.at(copy)->subItem)->no;
    auto issue = findIssue(target, no);
    if (issue.isNull()) return false;
    int copyNo = nextCopyNo(issue);
    b.at(copy);
    b->subItem = issue;
    b->no = static_cast<int2>(copyNo);
    b.update();
    return true;
}

void giveIssue(dbReference<SubItem> issue, dbReference<Item> target) {
    dbCursor<SubItem> s(dbCursorForUpdate);
    s.at(issue);
    s->item = target;
    s.update();
}

std::string batchBarcode(const std::string& prefix, long long number, int width) {
    char format[32];
    std::snprintf(format, sizeof format, "%%0%dlld", std::clamp(width, 0, 99));
    char digits[128];
    std::snprintf(digits, sizeof digits, format, number);
    return prefix + digits;
}

bool batchBarcodesFit(const BatchSettings& s) {
    // The widest numbers are at the ends of the range.
    return big5Length(batchBarcode(s.prefix, s.first, s.width)) <= batchBarcodeLimit &&
           big5Length(batchBarcode(s.prefix, s.last, s.width)) <= batchBarcodeLimit;
}

int runBatchInsert(const BatchSettings& s, dbReference<Item>* last) {
    dbCursor<Category> c;
    c.at(s.category);
    const Category category = *c;
    int added = 0;
    for (long long i = s.first; i <= s.last; ++i) {
        std::string barcode = batchBarcode(s.prefix, i, s.width);
        if (barcodeExists(barcode)) continue;
        Item item = seriesOfCategory(s.category, category);
        if (s.nameIsBarcode) item.name = barcode;
        if (s.publisherIsBarcode) item.publisher = barcode;
        if (s.authorIsBarcode) item.author = barcode;
        auto itemRef = insert(item);
        if (last) *last = itemRef;
        SubItem issue;
        issue.no = 1;
        issue.item = itemRef;
        auto issueRef = insert(issue);
        Book copy;
        copy.no = 1;
        copy.barcode = barcode;
        copy.subItem = issueRef;
        copy.enterDate = kavorTDateTime::today();
        copy.position = category.position;
        insert(copy);
        ++added;
    }
    return added;
}

std::vector<IssueLending> issueLendings(dbReference<SubItem> issue) {
    std::vector<IssueLending> out;
    dbCursor<SubItem> s;
    dbCursor<Book> b;
    dbCursor<LendHistory> h;
    for (const auto& bookRef : s.at(issue)->books) {
        for (const auto& ref : b.at(bookRef)->lendHistorys) {
            h.at(ref);
            out.push_back({h->member, h->lendDate, h->price, h->coupon, h->punish, h->punishCoupon});
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const IssueLending& a, const IssueLending& b) { return a.lendDate > b.lendDate; });
    return out;
}

kavorTDateTime parseDateTimeText(const std::string& text) {
    static const std::regex pattern(R"(\s*(\d{1,4})/(\d{1,2})/(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*)");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) throw EConvertError("'" + text + "' is not a valid date and time");
    auto part = [&](int i) { return m[i].matched ? std::stoi(m[i].str()) : 0; };
    int year = part(1);
    if (m[1].length() <= 2) year += year < 50 ? 2000 : 1900;
    TDateTime date = encodeDate(year, part(2), part(3));
    TDateTime time = m[4].matched ? encodeTime(part(4), part(5), part(6), 0) : 0.0;
    return kavorTDateTime(date + (date < 0 ? -time : time));
}
