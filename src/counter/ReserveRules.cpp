#include "counter/ReserveRules.h"

#include "common/MemberNumber.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/text/Convert.h"

#include <algorithm>

namespace {
template <class T>
bool exists(dbQuery& q) {
    dbCursor<T> c;
    return c.select(q) > 0;
}

// The series of an issue as the lists name it.
struct SeriesTexts {
    std::string category;
    std::string name;
    std::string no;
};

SeriesTexts seriesOf(dbReference<SubItem> subItem) {
    kavorCursor<SubItem> issues;
    const SubItem* issue = issues.at(subItem);
    if (!issue) return {};
    SeriesNames names = seriesNames(issue->item);
    return {names.category, names.name, intToText(issue->no)};
}

struct MemberTexts {
    std::string id = "0";
    std::string name = "非會員";
};

MemberTexts memberOf(dbReference<Member> member) {
    MemberTexts t;
    kavorCursor<Member> members;
    if (const Member* m = members.at(member)) {
        t.id = intToText(m->id);
        t.name = m->name;
    }
    return t;
}

// Every record the query selects, in its order.
template <class T>
std::vector<T> selectAll(const char* condition) {
    std::vector<T> out;
    dbCursor<T> c;
    if (c.select(condition) > 0) do
            out.push_back(*c);
        while (c.next());
    return out;
}

// One row per record of `refs` still stored, in that order; `fill` writes it.
template <class Col, class T, class Fill>
std::vector<GridRow<Col>> rowsOf(const std::vector<dbReference<T>>& refs, Fill fill) {
    std::vector<GridRow<Col>> rows;
    kavorCursor<T> c;
    for (const auto& ref : refs) {
        const T* found = c.at(ref);
        if (!found) continue;
        const T record = *found;
        GridRow<Col> row;
        fill(ref, record, row);
        rows.push_back(row);
    }
    return rows;
}

// One row per record, the records ordered by member (each member's together),
// the member's number and name first; `fill` writes the rest.
template <class Col, class T, class Fill>
std::vector<GridRow<Col>> memberOrderedRows(Fill fill) {
    std::vector<GridRow<Col>> rows;
    for (const T& record : selectAll<T>("order by member")) {
        const MemberTexts m = memberOf(record.member);
        GridRow<Col> row;
        row[Col::MemberId] = m.id;
        row[Col::MemberName] = m.name;
        fill(record, row);
        rows.push_back(row);
    }
    return rows;
}
}  // namespace

SeriesNames seriesNames(dbReference<Item> item) {
    SeriesNames names;
    kavorCursor<Item> series;
    kavorCursor<Category> categories;
    const Item* i = series.at(item);
    if (!i) return names;
    names.name = i->name;
    if (const Category* c = categories.at(i->category)) names.category = c->name;
    return names;
}

bool hasHold(dbReference<Member> member, dbReference<SubItem> subItem) {
    dbQuery q;
    q = "member=", member, "and subItem=", subItem;
    return exists<Hold>(q);
}

bool lentBefore(dbReference<Member> member, dbReference<SubItem> subItem) {
    dbQuery q;
    q = "member=", member, "and book.subItem=", subItem;
    return exists<LendHistory>(q) || exists<Lend>(q);
}

bool hasRequest(dbReference<Member> member, dbReference<Item> item) {
    dbQuery q;
    q = "member=", member, "and item=", item;
    return exists<Request>(q);
}

HoldMember findHoldMember(const std::string& typed) {
    HoldMember result;
    result.cleaned = cleanMemberNumber(typed);
    if (result.cleaned.empty()) {
        result.noDigit = true;
        return result;
    }
    // Nine digits at most: always an int4.
    const int number = strToInt(result.cleaned);
    if (number <= 0) {
        result.message = "會員編號錯誤.";
        return result;
    }
    dbCursor<Member> m;
    dbQuery q;
    q = "id=", number;
    if (m.select(q) == 0) {
        result.message = "找不到會員編號.";
        return result;
    }
    if (m->bad) {
        result.message = "黑名單會員不能留貨.";
        return result;
    }
    result.member = m.currentId();
    return result;
}

std::string alreadyHeldText(const std::string& series, int no) {
    return "這會員已留了" + series + "第" + intToText(no) + "期.";
}

std::string lentBeforeQuestion(const std::string& series, int no) {
    return "這會員已借過" + series + "第" + intToText(no) + "期, 留這期嗎?";
}

void sortSubItems(std::vector<std::string>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) { return strToInt(a) < strToInt(b); });
}

std::vector<GridRow<ReserveHoldCol>> memberHoldRows(dbReference<Member> member) {
    kavorCursor<Member> members;
    const Member* m = members.at(member);
    if (!m) return {};
    std::vector<dbReference<Hold>> holds = m->holds.vector();
    std::reverse(holds.begin(), holds.end());  // the hold added last first
    kavorCursor<SubItem> issues;
    return rowsOf<ReserveHoldCol>(holds, [&](dbReference<Hold> ref, const Hold& hold, GridRow<ReserveHoldCol>& row) {
        const SeriesTexts s = seriesOf(hold.subItem);
        const SubItem* issue = issues.at(hold.subItem);
        row[ReserveHoldCol::Id] = idText(ref);
        row[ReserveHoldCol::Category] = s.category;
        row[ReserveHoldCol::Name] = s.name;
        row[ReserveHoldCol::No] = s.no;
        row[ReserveHoldCol::Total] = intToText(issue ? issue->holds.length() : 0);
        row[ReserveHoldCol::Position] = intToText(hold.position);
        row[ReserveHoldCol::Date] = formatDayMonth(hold.holdDate);
    });
}

std::vector<GridRow<ReserveQueueCol>> issueQueueRows(dbReference<SubItem> subItem) {
    std::vector<GridRow<ReserveQueueCol>> rows;
    kavorCursor<SubItem> issues;
    const SubItem* issue = issues.at(subItem);
    if (!issue) return rows;
    struct Entry {
        dbReference<Hold> ref;
        Hold hold;
    };
    std::vector<Entry> queue;
    kavorCursor<Hold> h;
    for (const auto& ref : issue->holds)
        if (const Hold* hold = h.at(ref)) queue.push_back({ref, *hold});
    std::stable_sort(queue.begin(), queue.end(),
                     [](const Entry& a, const Entry& b) { return a.hold.position > b.hold.position; });
    for (const Entry& e : queue) {
        GridRow<ReserveQueueCol> row;
        row[ReserveQueueCol::Id] = idText(e.ref);
        const MemberTexts m = memberOf(e.hold.member);
        row[ReserveQueueCol::MemberId] = m.id;
        row[ReserveQueueCol::MemberName] = m.name;
        if (!e.hold.member.isNull()) {
            row[ReserveQueueCol::Position] = intToText(e.hold.position);
            row[ReserveQueueCol::Date] = formatDayMonth(e.hold.holdDate);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<GridRow<ReserveRequestCol>> memberRequestRows(dbReference<Member> member) {
    kavorCursor<Member> members;
    const Member* m = members.at(member);
    if (!m) return {};
    return rowsOf<ReserveRequestCol>(
        m->requests.vector(), [](dbReference<Request> ref, const Request& request, GridRow<ReserveRequestCol>& row) {
            const SeriesNames names = seriesNames(request.item);
            row[ReserveRequestCol::Id] = idText(ref);
            row[ReserveRequestCol::Category] = names.category;
            row[ReserveRequestCol::Name] = names.name;
        });
}

std::vector<GridRow<HoldCopyCol>> issueCopyRows(dbReference<SubItem> subItem) {
    kavorCursor<SubItem> issues;
    const SubItem* issue = issues.at(subItem);
    if (!issue) return {};
    kavorCursor<Lend> loans;
    return rowsOf<HoldCopyCol>(issue->books.vector(), [&](dbReference<Book>, const Book& book, GridRow<HoldCopyCol>& row) {
        row[HoldCopyCol::No] = intToText(book.no);
        const Lend* loan = loans.at(book.lend);
        if (!loan) {
            row[HoldCopyCol::MemberId] = "0";
            row[HoldCopyCol::MemberName] = "未租出";
            return;
        }
        const MemberTexts m = memberOf(loan->member);
        row[HoldCopyCol::MemberId] = m.id;
        row[HoldCopyCol::MemberName] = m.name;
        row[HoldCopyCol::ReturnDate] = formatDayMonth(loan->returnDate);
    });
}

MemberHolds memberHolds(dbReference<Member> member) {
    MemberHolds shown;
    shown.holds = memberHoldRows(member);
    if (shown.holds.empty()) return shown;
    kavorCursor<Hold> holds;
    if (const Hold* h = holds.at(dbReference<Hold>(idOf(shown.holds.front()[ReserveHoldCol::Id]))))
        shown.copies = issueCopyRows(h->subItem);
    return shown;
}

SeriesIssues seriesIssues(dbReference<Item> item) {
    SeriesIssues shown;
    kavorCursor<Item> series;
    const Item* found = series.at(item);
    if (!found) return shown;
    const std::vector<dbReference<SubItem>> issues = found->subItems.vector();
    kavorCursor<SubItem> s;
    for (const auto& ref : issues)
        if (const SubItem* issue = s.at(ref)) shown.numbers.push_back(issue->no);
    shown.names = seriesNames(item);
    return shown;
}

std::optional<std::vector<GridRow<ReadyHoldCol>>> readyHoldRows() {
    const std::vector<Hold> heads = selectAll<Hold>("position=1 order by subItem");
    if (heads.empty()) return std::nullopt;
    std::vector<GridRow<ReadyHoldCol>> rows;
    kavorCursor<SubItem> issues;
    kavorCursor<Book> b;
    for (const Hold& hold : heads) {
        if (hold.member.isNull()) continue;
        const SubItem* issue = issues.at(hold.subItem);
        if (!issue) continue;
        const std::vector<dbReference<Book>> books = issue->books.vector();
        const Book* onShelf = nullptr;
        for (const auto& ref : books) {
            const Book* book = b.at(ref);
            // A removed copy is on no shelf to serve the hold from.
            if (book && book->lend.isNull() && !book->removed) {
                onShelf = book;
                break;
            }
        }
        if (!onShelf) continue;
        const SeriesTexts s = seriesOf(hold.subItem);
        const MemberTexts m = memberOf(hold.member);
        GridRow<ReadyHoldCol> row;
        row[ReadyHoldCol::Category] = s.category;
        row[ReadyHoldCol::Name] = s.name;
        row[ReadyHoldCol::No] = s.no;
        row[ReadyHoldCol::Copy] = intToText(onShelf->no);
        row[ReadyHoldCol::MemberId] = m.id;
        row[ReadyHoldCol::MemberName] = m.name;
        row[ReadyHoldCol::Date] = formatDayMonth(hold.holdDate);
        rows.push_back(row);
    }
    return rows;
}

std::vector<GridRow<HoldReportCol>> holdReportRows() {
    return memberOrderedRows<HoldReportCol, Hold>([](const Hold& hold, GridRow<HoldReportCol>& row) {
        const SeriesTexts s = seriesOf(hold.subItem);
        row[HoldReportCol::Category] = s.category;
        row[HoldReportCol::Name] = s.name;
        row[HoldReportCol::No] = s.no;
    });
}

std::vector<GridRow<RequestReportCol>> requestReportRows() {
    return memberOrderedRows<RequestReportCol, Request>([](const Request& request, GridRow<RequestReportCol>& row) {
        const SeriesNames names = seriesNames(request.item);
        row[RequestReportCol::Category] = names.category;
        row[RequestReportCol::Name] = names.name;
    });
}
