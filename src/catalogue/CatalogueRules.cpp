#include "catalogue/CatalogueRules.h"

#include "common/HoldQueue.h"
#include "common/Money.h"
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

std::vector<GridRow<IssueCol>> issueRows(const Item& item) {
    std::vector<int> numbers;
    dbCursor<SubItem> s;
    for (const auto& ref : item.subItems) numbers.push_back(s.at(ref)->no);
    std::vector<GridRow<IssueCol>> rows;
    for (int index : issueGridOrder(numbers)) {
        const dbReference<SubItem> issue = item.subItems[index];
        const IssueCounts counts = countIssue(issue);
        GridRow<IssueCol> row;
        row[IssueCol::No] = intToText(numbers[static_cast<std::size_t>(index)]);
        row[IssueCol::Copies] = intToText(counts.copies);
        row[IssueCol::Lent] = intToText(counts.lent);
        row[IssueCol::Holds] = intToText(counts.holds);
        row[IssueCol::Lendings] = intToText(counts.lendings);
        row[IssueCol::Id] = std::to_string(issue.getOid());
        rows.push_back(row);
    }
    return rows;
}

SeriesShown seriesShown(dbReference<Item> item, double today, dbReference<Book> copy) {
    SeriesShown shown;
    dbCursor<Item> series;
    shown.record = *series.at(item);
    shown.categoryIndex = rowOf(shown.record.category);
    shown.issues = issueRows(shown.record);
    std::string issueNo, copyNo;
    if (!copy.isNull()) {
        dbCursor<Book> b;
        dbCursor<SubItem> s;
        copyNo = intToText(b.at(copy)->no);
        issueNo = intToText(s.at(b->subItem)->no);
    }
    if (!shown.issues.empty()) shown.issueRow = 1;
    // Every row of the number is chosen in turn: the last one stays.
    for (std::size_t r = 0; r < shown.issues.size() && !copy.isNull(); ++r)
        if (shown.issues[r][IssueCol::No] == issueNo) shown.issueRow = static_cast<int>(r) + 1;
    if (shown.issueRow > 0) {
        const std::string& id = shown.issues[static_cast<std::size_t>(shown.issueRow) - 1][IssueCol::Id];
        for (const auto& issue : shown.record.subItems)
            if (std::to_string(issue.getOid()) == id) shown.copies = copyRows(issue, today);
    }
    for (std::size_t r = 0; r < shown.copies.size() && !copy.isNull(); ++r)
        if (shown.copies[r][CopyCol::No] == copyNo) shown.copyRow = static_cast<int>(r) + 1;
    shown.place = orderPlace(item);
    return shown;
}

// The member columns of a list row: number and name, or "-" / "非會員".
template <class Col>
void setMemberCells(GridRow<Col>& row, dbReference<Member> member) {
    if (member.isNull()) {
        row[Col::MemberId] = "-";
        row[Col::MemberName] = "非會員";
        return;
    }
    dbCursor<Member> m;
    m.at(member);
    row[Col::MemberId] = intToText(m->id);
    row[Col::MemberName] = m->name;
}

std::vector<GridRow<CopyCol>> copyRows(dbReference<SubItem> issue, double today) {
    std::vector<GridRow<CopyCol>> rows;
    dbCursor<SubItem> s;
    dbCursor<Book> b;
    dbCursor<Lend> l;
    dbCursor<Member> m;
    for (const auto& ref : s.at(issue)->books.vector()) {
        b.at(ref);
        GridRow<CopyCol> row;
        row[CopyCol::No] = intToText(b->no);
        row[CopyCol::Barcode] = b->barcode;
        row[CopyCol::Overdue] = "0";
        if (!b->lend.isNull()) {
            l.at(b->lend);
            row[CopyCol::Lent] = formatDayMonth(l->lendDate);
            row[CopyCol::Return] = formatDayMonth(l->returnDate);
            // The copy grid shows a lending without a member as member 0.
            if (l->member.isNull()) {
                row[CopyCol::MemberId] = "0";
                row[CopyCol::MemberName] = "非會員";
            } else {
                m.at(l->member);
                row[CopyCol::MemberId] = intToText(m->id);
                row[CopyCol::MemberName] = m->name;
            }
            if (today > l->returnDate.stamp) row[CopyCol::Overdue] = "1";
        }
        row[CopyCol::Position] = intToText(b->position);
        row[CopyCol::Entered] = formatDate(b->enterDate);
        row[CopyCol::Removed] = b->removed ? "1" : "0";
        rows.push_back(row);
    }
    return rows;
}

std::vector<GridRow<CategoryCountCol>> categoryCountRows() {
    std::vector<GridRow<CategoryCountCol>> rows;
    dbCursor<Category> c;
    if (c.select() == 0) return rows;
    do {
        GridRow<CategoryCountCol> row;
        row[CategoryCountCol::Name] = c->name;
        row[CategoryCountCol::Copies] = intToText(countCategoryCopies(c.currentId()));
        rows.push_back(row);
    } while (c.next());
    return rows;
}

SeriesSave seriesToSave(const SeriesInput& in, const Item& stored) {
    SeriesSave save{{}, stored};
    if (in.item.isNull()) {
        save.message = "錯誤.";
        return save;
    }
    double amounts[5];
    const std::string* texts[5] = {&in.deposit, &in.price, &in.coupon, &in.punishCoupon, &in.punish};
    const real4 kept[5] = {stored.deposit, stored.price, stored.coupon, stored.punishCoupon, stored.punish};
    for (int i = 0; i < 5; ++i) {
        if (!tryStrToFloat(*texts[i], amounts[i])) {
            save.message = "請選擇類別, 然後按[Enter]鍵, 或輸入各項目的價值.";
            return save;
        }
        // A box still showing the stored amount stores it back unjudged.
        const TypedAmount typed = keptAmount(*texts[i], kept[i]);
        if (!typed) {
            save.message = typed.message;
            return save;
        }
        amounts[i] = typed.value;
    }
    // A series without a category would be lost to every category list.
    if (in.category.isNull()) {
        save.message = "請選擇類別.";
        return save;
    }
    Item& r = save.record;
    r.category = in.category;
    r.name = in.name;
    r.publisher = in.publisher;
    r.author = in.author;
    r.deposit = static_cast<real4>(amounts[0]);
    r.price = static_cast<real4>(amounts[1]);
    r.coupon = static_cast<real4>(amounts[2]);
    r.punishCoupon = static_cast<real4>(amounts[3]);
    r.punish = static_cast<real4>(amounts[4]);
    return save;
}

int countCategoryCopies(dbReference<Category> category) {
    // Summed over the issues' arrays, so that the series of the category lead the search.
    dbQuery q;
    q = "item.category=", category;
    return static_cast<int>(dbSumOfLengths<SubItem>("books", q));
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

int runBatchInsert(const BatchSettings& s) {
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

std::vector<GridRow<CopyLendingCol>> copyLendingRows(dbReference<Book> copy) {
    std::vector<GridRow<CopyLendingCol>> rows;
    dbCursor<Book> b;
    dbCursor<LendHistory> h;
    for (const auto& ref : b.at(copy)->lendHistorys.vector()) {
        h.at(ref);
        GridRow<CopyLendingCol> row;
        setMemberCells(row, h->member);
        row[CopyLendingCol::LendDate] = formatDate(h->lendDate);
        rows.push_back(row);
    }
    return rows;
}

std::vector<GridRow<IssueHoldCol>> issueHoldRows(dbReference<SubItem> issue) {
    std::vector<GridRow<IssueHoldCol>> rows;
    dbCursor<SubItem> s;
    dbCursor<Hold> h;
    for (const auto& ref : s.at(issue)->holds.vector()) {
        h.at(ref);
        GridRow<IssueHoldCol> row;
        setMemberCells(row, h->member);
        row[IssueHoldCol::Position] = intToText(h->position);
        row[IssueHoldCol::HoldDate] = formatDate(h->holdDate);
        rows.push_back(row);
    }
    return rows;
}

IssueLendingList issueLendingList(const std::vector<IssueLending>& lendings, double from, double to) {
    IssueLendingList list;
    for (const IssueLending& l : lendings) {
        if (l.lendDate.stamp < from || l.lendDate.stamp > to) continue;
        GridRow<IssueLendingCol> row;
        setMemberCells(row, l.member);
        row[IssueLendingCol::LendDate] = formatDate(l.lendDate);
        row[IssueLendingCol::Price] = amountText(addShown(list.money, l.price));
        row[IssueLendingCol::Coupon] = amountText(addShown(list.coupons, l.coupon));
        row[IssueLendingCol::Punish] = amountText(addShown(list.money, l.punish));
        row[IssueLendingCol::PunishCoupon] = amountText(addShown(list.coupons, l.punishCoupon));
        list.rows.push_back(row);
    }
    return list;
}

std::string issueHeading(dbReference<SubItem> issue) {
    dbCursor<SubItem> s;
    dbCursor<Item> i;
    s.at(issue);
    return i.at(s->item)->name + "第" + intToText(s->no);
}

kavorTDateTime parseDateTimeText(const std::string& text) {
    static const std::regex pattern(R"(\s*(\d{1,4})/(\d{1,2})/(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*)");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) throw EConvertError(notDateText(text));
    auto part = [&](int i) { return m[i].matched ? std::stoi(m[i].str()) : 0; };
    int year = part(1);
    if (m[1].length() <= 2) year += year < 50 ? 2000 : 1900;
    try {
        TDateTime date = encodeDate(year, part(2), part(3));
        TDateTime time = m[4].matched ? encodeTime(part(4), part(5), part(6), 0) : 0.0;
        return kavorTDateTime(date + (date < 0 ? -time : time));
    } catch (const EConvertError&) {
        // The clerk reads back what was typed, not the parts taken from it.
        throw EConvertError(notDateText(text));
    }
}
