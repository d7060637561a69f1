#include "members/MemberRules.h"

#include "common/Memo.h"
#include "common/HoldQueue.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/forms/TypedNumber.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

#include <algorithm>

// ----- member numbers -------------------------------------------------------------

std::optional<int4> memberNumberOf(const std::string& text) {
    int n = 0;
    if (!tryStrToInt(text, n) || n < lowestMemberNumber || n > highestMemberNumber) return std::nullopt;
    return n;
}

dbReference<Member> memberNumbered(int4 id, dbReference<Member> except) {
    dbCursor<Member> c;
    dbQuery q;
    q = "id=", id;
    if (c.select(q) > 0) {
        do
            if (c.currentId() != except) return c.currentId();
        while (c.next());
    }
    return {};
}

std::optional<MemberShown> memberShown(dbReference<Member> ref) {
    kavorCursor<Member> member;
    const Member* m = member.at(ref);
    if (!m) return std::nullopt;
    MemberShown shown;
    shown.record = *m;
    shown.categoryIndex = rowOf(shown.record.category);
    shown.place = orderPlace(ref, "id");
    return shown;
}

std::string proposedMemberNumber() {
    kavorCursor<Member> byNumber;
    dbQuery q("order by id");
    if (byNumber.select(q) == 0 || !byNumber.moveLast()) return "1";
    Member* last = byNumber.at(byNumber.getPosition());
    if (!last) return "1";
    if (last->id >= highestMemberNumber) return {};
    return intToText(std::max(last->id, 0) + 1);
}

// ----- saving ----------------------------------------------------------------------

std::optional<MemberRefusal> checkMemberSave(const MemberInput& in, dbReference<Member> editing) {
    TypedNumber discount = checkTypedInt<int1>(in.discount, NumberRange{0, 100, "折扣率必須是在 0-100 之間."});
    if (!discount) return MemberRefusal{discount.message, MemberField::Discount};
    TypedNumber id = checkTypedInt<int4>(in.id, NumberRange{lowestMemberNumber, highestMemberNumber, "會員編號錯誤."});
    if (!id) return MemberRefusal{id.message, MemberField::Id};

    const int4 number = static_cast<int4>(id.value);
    if (editing.isNull()) {
        if (!memberNumbered(number).isNull()) return MemberRefusal{"會員編號已存在.", MemberField::None};
        if (!in.hkid.empty()) {
            dbCursor<Member> same;
            dbQuery q;
            q = "hkid=", in.hkid;
            if (same.select(q) > 0) return MemberRefusal{"身份證號碼已存在.", MemberField::Hkid};
        }
    } else {
        if (!memberNumbered(number, editing).isNull()) return MemberRefusal{"會員編號已存在.", MemberField::Id};
        // An unchanged number is not checked again: an imported file may have
        // given two members the same one, and each must stay savable.
        const std::string hkid = trimText(in.hkid);
        dbCursor<Member> stored;
        Member* own = stored.at(editing);
        if (!hkid.empty() && (!own || in.hkid != own->hkid)) {
            dbCursor<Member> same;
            dbQuery q;
            q = "hkid=", hkid;
            if (same.select(q) > 0) {
                do
                    if (same.currentId() != editing) return MemberRefusal{"身份證號碼已存在.", MemberField::Hkid};
                while (same.next());
            }
        }
    }
    // Points the box still shows as stored are stored back unjudged.
    double storedPoints = 0;
    if (!editing.isNull()) {
        kavorCursor<Member> stored;
        if (const Member* own = stored.at(editing)) storedPoints = own->mark;
    }
    const TypedAmount mark = keptAmount(in.mark, storedPoints);
    if (!mark) return MemberRefusal{mark.message, MemberField::Mark};
    return std::nullopt;
}

dbReference<MemberCategory> memberCategoryAt(int index) {
    dbCursor<MemberCategory> categories;
    if (categories.select() == 0) return {};
    dbReference<MemberCategory> first = categories.currentId();
    for (int i = 0; i < index; ++i)
        if (!categories.next()) return first;
    return index >= 0 ? categories.currentId() : first;
}

namespace {

double dayOf(double stamp) {
    kavorTDateTime d(stamp);
    return makeDateTime(d.year(), d.month(), d.day(), 0, 0, 0).stamp;
}

}  // namespace

Member memberFromInput(const MemberInput& in, const Member* stored) {
    Member m;
    if (stored) m = *stored;
    const bool isNew = stored == nullptr;
    m.id = strToInt(in.id);
    m.name = in.name;
    m.hkid = isNew ? in.hkid : trimText(in.hkid);
    m.category = memberCategoryAt(in.categoryIndex);
    m.homeTel = in.homeTel;
    m.officeTel = in.officeTel;
    m.mobile = in.mobile;
    m.pager = in.pager;
    m.school = in.school;
    m.level = in.level;
    m.email = in.email;
    m.address = isNew ? in.address : withoutTrailingLineBreaks(in.address, OnlyLineBreaks::Emptied);
    m.message = isNew ? in.message : withoutTrailingLineBreaks(in.message, OnlyLineBreaks::Emptied);
    m.remark = isNew ? in.remark : withoutTrailingLineBreaks(in.remark, OnlyLineBreaks::Emptied);
    // As the boxes show them; a stored amount they still show stays as it is
    // (the points were judged by checkMemberSave, the balance by its dialog).
    m.coupon = static_cast<real4>(keptAmount(in.coupon, m.coupon).value);
    m.mark = static_cast<real4>(keptAmount(in.mark, m.mark).value);
    m.discount = static_cast<int1>(strToInt(in.discount));
    m.bad = in.bad;
    m.needDeposit = in.needDeposit;
    m.joinDate = dayOf(in.joinDate);
    m.expireDate = dayOf(in.expireDate);
    m.couponDate = in.couponDate;
    return m;
}

namespace {

// The member number kept with each record of the member.
template <class T>
void renumber(dbReference<Member> member, int4 id) {
    dbCursor<T> records(dbCursorForUpdate);
    dbQuery q;
    q = "member=", member;
    if (records.select(q) == 0) return;
    do {
        records->memberId = id;
        records.update();
    } while (records.next());
}

template <class T>
void removeOf(dbReference<Member> member) {
    dbCursor<T> records(dbCursorForUpdate);
    dbQuery q;
    q = "member=", member;
    if (records.select(q) > 0) records.removeAllSelected();
}

}  // namespace

void updateMember(dbReference<Member> ref, const Member& changed) {
    dbCursor<Member> member(dbCursorForUpdate);
    member.at(ref);
    const bool renumbered = member->id != changed.id;
    *member = changed;
    member.update();
    if (renumbered) {
        renumber<Lend>(ref, changed.id);
        renumber<LendHistory>(ref, changed.id);
        renumber<Sale>(ref, changed.id);
    }
}

std::optional<Coupon> membershipFee(dbReference<Member> member, dbReference<MemberCategory> category) {
    kavorCursor<MemberCategory> c;
    MemberCategory* cat = c.at(category);
    if (!cat || !(cat->enterPrice > 0)) return std::nullopt;
    Coupon fee;
    fee.transDate = kavorTDateTime::now();
    fee.member = member;
    // As the question shows it.
    fee.price = static_cast<real4>(shownAmount(cat->enterPrice));
    fee.coupon = 0;
    return fee;
}

void deleteMember(dbReference<Member> ref) {
    removeOf<Coupon>(ref);
    removeOf<Sale>(ref);
    dbCursor<Member> member(dbCursorForUpdate);
    member.at(ref);
    member.remove();
}

// ----- the three tabs ---------------------------------------------------------------

int tabLength(const Member& m, MemberTab tab) {
    switch (tab) {
        case MemberTab::History: return m.lendHistorys.length();
        case MemberTab::Holds: return m.holds.length();
        case MemberTab::Requests: return m.requests.length();
    }
    return 0;
}

namespace {

// The series name and issue number of an issue.
void issueTexts(dbReference<SubItem> ref, std::string& name, std::string& no) {
    kavorCursor<SubItem> issue;
    kavorCursor<Item> series;
    SubItem* s = issue.at(ref);
    if (!s) return;
    no = intToText(s->no);
    if (Item* i = series.at(s->item)) name = i->name;
}

}  // namespace

std::string tabCellText(const Member& m, MemberTab tab, int col, int row) {
    const int length = tabLength(m, tab);
    if (row < 1 || row > length) return {};
    const int element = length - row;
    std::string name, no;
    switch (tab) {
        case MemberTab::History: {
            kavorCursor<LendHistory> history;
            kavorCursor<Book> book;
            LendHistory* h = history.at(m.lendHistorys[element]);
            if (!h) return {};
            if (col == colIndex(HistoryCol::LendDate)) return formatDayMonth(h->lendDate);
            if (Book* b = book.at(h->book)) issueTexts(b->subItem, name, no);
            return col == colIndex(HistoryCol::Name) ? name : col == colIndex(HistoryCol::No) ? no : std::string();
        }
        case MemberTab::Holds: {
            kavorCursor<Hold> hold;
            Hold* h = hold.at(m.holds[element]);
            if (!h) return {};
            if (col == colIndex(HoldCol::Position)) return intToText(h->position);
            issueTexts(h->subItem, name, no);
            return col == colIndex(HoldCol::Name) ? name : col == colIndex(HoldCol::No) ? no : std::string();
        }
        case MemberTab::Requests: {
            kavorCursor<Request> request;
            kavorCursor<Item> series;
            Request* r = request.at(m.requests[element]);
            if (!r || col != colIndex(RequestCol::Name)) return {};
            Item* i = series.at(r->item);
            return i ? i->name : std::string();
        }
    }
    return {};
}

void removeTabRows(dbReference<Member> ref, MemberTab tab, int top, int bottom) {
    dbCursor<Member> member;
    const Member m = *member.at(ref);
    const int length = tabLength(m, tab);
    // Every reference is taken before the first removal changes the array.
    std::vector<oid_t> ids;
    for (int row = std::max(top, 1); row <= std::min(bottom, length); ++row) {
        const int element = length - row;
        switch (tab) {
            case MemberTab::History: ids.push_back(m.lendHistorys[element].getOid()); break;
            case MemberTab::Holds: ids.push_back(m.holds[element].getOid()); break;
            case MemberTab::Requests: ids.push_back(m.requests[element].getOid()); break;
        }
    }
    for (oid_t id : ids) {
        switch (tab) {
            case MemberTab::History: {
                dbCursor<LendHistory> h(dbCursorForUpdate);
                h.at(dbReference<LendHistory>(id));
                h.remove();
                break;
            }
            case MemberTab::Holds:
                removeHold(dbReference<Hold>(id));
                break;
            case MemberTab::Requests: {
                dbCursor<Request> r(dbCursorForUpdate);
                r.at(dbReference<Request>(id));
                r.remove();
                break;
            }
        }
    }
}

std::string tabDeleteQuestion(MemberTab tab, int n) {
    const char* what = tab == MemberTab::History ? "個租借記錄嗎?" : tab == MemberTab::Holds ? "個留貨記錄嗎?" : "個預留貨記錄嗎?";
    return "刪除" + intToText(n) + what;
}

// ----- coupons and purchases --------------------------------------------------------

void changeCouponBalance(dbReference<Member> ref, double balance, double shown) {
    Coupon correction;
    correction.transDate = kavorTDateTime::now();
    correction.member = ref;
    correction.price = 0;
    correction.coupon = static_cast<real4>(shownAmount(balance - shown));
    dbCursor<Member> member(dbCursorForUpdate);
    member.at(ref);
    // The balance answered unchanged keeps what is stored (one typed was judged as it was typed).
    member->coupon = static_cast<real4>(keptAmount(amountText(balance), member->coupon).value);
    member.update();
    insert(correction);
}

CouponList couponList(dbReference<Member> member) {
    CouponList list;
    dbCursor<Coupon> coupons;
    dbQuery q;
    q = "member=", member, "order by", kavorTDateTime::ascent("transDate");
    if (coupons.select(q) == 0) return list;
    do {
        GridRow<CouponCol> row;
        row[CouponCol::Id] = idText(coupons.currentId());
        row[CouponCol::Date] = formatDate(coupons->transDate);
        // As a take-off takes it: a purchase an older file kept as 2.25 is 2.3.
        row[CouponCol::Coupon] = amountText(addShown(list.coupons, coupons->coupon));
        row[CouponCol::Price] = amountText(addShown(list.money, coupons->price));
        list.rows.push_back(std::move(row));
    } while (coupons.next());
    return list;
}

std::string couponListTitle(const std::string& name, const CouponList& list) {
    return "會員 '" + name + "' 的" + intToText(static_cast<int>(list.rows.size())) + "個購套票記錄 -- 總數量: " +
           amountText(list.coupons) + " 總金額: " + amountText(list.money);
}

SaleList saleList(dbReference<Member> member) {
    SaleList list;
    dbCursor<Sale> sales;
    dbQuery q;
    q = "member=", member, "order by", kavorTDateTime::descent("transDate");
    if (sales.select(q) == 0) return list;
    kavorCursor<SaleSubItem> issue;
    kavorCursor<SaleItem> goods;
    do {
        GridRow<SaleCol> row;
        row[SaleCol::Date] = formatDate(sales->transDate);
        if (SaleSubItem* s = issue.at(sales->saleSubItem)) {
            row[SaleCol::No] = intToText(s->no);
            if (SaleItem* g = goods.at(s->saleItem)) row[SaleCol::Name] = g->name;
        }
        row[SaleCol::Quantity] = intToText(sales->count);
        row[SaleCol::Price] = amountText(sales->price);
        list.rows.push_back(std::move(row));
        list.quantity += sales->count;
        // What was taken, as the sales report adds it: each line's count at its price as shown.
        addShown(list.money, lineAmount(sales->count, sales->price));
    } while (sales.next());
    return list;
}

std::string saleListTitle(const std::string& memberId, const SaleList& list) {
    return "會員" + memberId + " " + intToText(static_cast<int>(list.rows.size())) + "個購貨記錄 -- 總數量: " +
           intToText(list.quantity) + " 總金額: " + amountText(list.money);
}

// ----- a member's loan history --------------------------------------------------

LoanHistory loanHistory(dbReference<Member> member, const std::string& seriesName) {
    LoanHistory out;
    dbCursor<LendHistory> loans;
    dbQuery q;
    q = "member=", member;
    if (!seriesName.empty()) {
        q.append("and book.subItem.item.name like");
        q.append(dbLikeContaining(seriesName));
    }
    q.append("order by");
    q.append(kavorTDateTime::descent("lendDate"));
    if (loans.select(q) == 0) return out;
    kavorCursor<Book> book;
    do {
        GridRow<LoanCol> row;
        std::string name, no;
        if (Book* b = book.at(loans->book)) issueTexts(b->subItem, name, no);
        row[LoanCol::Name] = name;
        row[LoanCol::No] = no;
        row[LoanCol::LendDate] = formatDate(loans->lendDate);
        row[LoanCol::ReturnDate] = formatDate(loans->returnDate);
        row[LoanCol::Price] = amountText(addShown(out.rent, loans->price));
        row[LoanCol::Coupon] = amountText(addShown(out.coupons, loans->coupon));
        row[LoanCol::Punish] = amountText(loans->punish);
        row[LoanCol::PunishCoupon] = amountText(loans->punishCoupon);
        out.rows.push_back(std::move(row));
    } while (loans.next());
    return out;
}

std::string loanHistoryTitle(const LoanHistory& h) {
    return "總租出數量: " + intToText(static_cast<int>(h.rows.size())) + "   總租金: " + amountText(h.rent) +
           "   總套票: " + amountText(h.coupons);
}
