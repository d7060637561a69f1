#include "catalogue/BookLists.h"

#include "catalogue/BookFile.h"
#include "common/KavExcel.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/text/Cp950.h"

#include <algorithm>
#include <cmath>

namespace {

// Name, publisher and author of a series, the two given texts and its id.
BookListRow seriesRow(const Item& item, oid_t id, std::string col3, std::string col4) {
    return {item.name, item.publisher, item.author, std::move(col3), std::move(col4), std::to_string(id)};
}

// Fills the row of a copy (series texts, issue number, the given column 4);
// false when the copy's issue or series is gone.
bool copyRow(dbReference<Book> copy, const std::string& col4, BookListRow& row) {
    kavorCursor<Book> books;
    kavorCursor<SubItem> issues;
    kavorCursor<Item> series;
    const Book* book = books.at(copy);
    if (!book) return false;
    SubItem* issue = issues.at(book->subItem);
    if (!issue) return false;
    Item* item = series.at(issue->item);
    if (!item) return false;
    row = seriesRow(*item, issue->item.getOid(), intToText(issue->no), col4);
    return true;
}

kavorTDateTime startOfDay(kavorTDateTime d) { return kavorTDateTime(std::floor(d.stamp)); }

kavorTDateTime endOfDay(kavorTDateTime d) {
    int year, month, day;
    decodeDays(static_cast<int>(std::floor(d.stamp)), year, month, day);
    return makeDateTime(year, month, day, 23, 59, 59);
}

}  // namespace

std::string issueRangeText(const Item& item) {
    if (item.subItems.empty()) return "沒有";
    kavorCursor<SubItem> issues;
    bool any = false;
    int low = 0, high = 0;
    for (const auto& ref : item.subItems) {
        SubItem* s = issues.at(ref);
        if (!s) continue;
        if (!any || s->no < low) low = s->no;
        if (!any || s->no > high) high = s->no;
        any = true;
    }
    if (!any) return "沒有";
    return intToText(low) + "-" + intToText(high);
}

std::string categoryNameText(const Item& item) {
    kavorCursor<Category> categories;
    Category* c = categories.at(item.category);
    return c ? c->name : std::string("Error");
}

// ----- popular copies ------------------------------------------------------------

std::vector<PopularSlot> rankPopularCopies(const std::vector<oid_t>& copiesInOrder, int n) {
    std::vector<PopularSlot> runs;
    std::size_t i = 0;
    while (i < copiesInOrder.size()) {
        std::size_t j = i;
        while (j < copiesInOrder.size() && copiesInOrder[j] == copiesInOrder[i]) ++j;
        runs.push_back({copiesInOrder[i], static_cast<int>(j - i)});
        i = j;
    }
    return rankPopularRuns(runs, n);
}

std::vector<PopularSlot> rankPopularRuns(const std::vector<PopularSlot>& runs, int n) {
    // More slots than loans would only stay empty.
    std::size_t loans = 0;
    for (const PopularSlot& run : runs) loans += static_cast<std::size_t>(run.count);
    std::size_t slotCount = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), loans);
    std::vector<PopularSlot> slots(slotCount);
    if (slots.empty()) return slots;
    for (const PopularSlot& run : runs) {
        std::size_t smallest = 0;
        for (std::size_t k = 1; k < slots.size(); ++k)
            if (slots[k].count < slots[smallest].count) smallest = k;
        if (slots[smallest].count < run.count) slots[smallest] = run;
    }
    // Bubble sort that swaps only a lower count before a higher one: ties keep slot order.
    for (std::size_t pass = 0; pass + 1 < slots.size(); ++pass)
        for (std::size_t k = 0; k + 1 < slots.size() - pass; ++k)
            if (slots[k].count < slots[k + 1].count) std::swap(slots[k], slots[k + 1]);
    return slots;
}

BookListRows popularCopyRows(kavorTDateTime from, kavorTDateTime to, const std::string& categoryName, int n) {
    kavorTDateTime first = startOfDay(from);
    kavorTDateTime last = endOfDay(to);
    std::string name = categoryName;
    dbQuery q;
    q = kavorTDateTime::between("lendDate", first, last);
    if (!name.empty()) q, "and book.subItem.item.category.name=", name;
    // The loans of each copy counted by one aggregate, in copy order.
    std::vector<PopularSlot> runs;
    countGroups<LendHistory>(q, {"book"}, [&](const dbColumnRow& r) {
        if (r.integer(0) != 0) runs.push_back({static_cast<oid_t>(r.integer(0)), static_cast<int>(r.integer(1))});
    });
    BookListRows rows;
    for (const PopularSlot& slot : rankPopularRuns(runs, n)) {
        if (slot.count == 0) break;
        BookListRow row;
        if (copyRow(dbReference<Book>(slot.copy), intToText(slot.count), row)) rows.push_back(std::move(row));
    }
    return rows;
}

// ----- series with missing issues -------------------------------------------------

std::string missingIssueText(std::vector<int> numbers) {
    if (numbers.empty()) return "沒有";
    std::sort(numbers.begin(), numbers.end(), std::greater<int>());
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] != numbers[i + 1] + 1) return intToText(numbers[i + 1]) + "-" + intToText(numbers[i]);
    return {};
}

BookListRows missingIssueRows(bool& anySeries) {
    BookListRows rows;
    dbCursor<Item> series;
    anySeries = series.select() > 0;
    if (!anySeries) return rows;
    kavorCursor<SubItem> issues;
    do {
        std::vector<int> numbers;
        for (const auto& ref : series->subItems)
            if (SubItem* s = issues.at(ref)) numbers.push_back(s->no);
        std::string gap = missingIssueText(numbers);
        if (!gap.empty())
            rows.push_back(seriesRow(*series, series.currentOid(), gap, categoryNameText(*series)));
    } while (series.next());
    return rows;
}

// ----- new copies -------------------------------------------------------------------

BookListRows newCopyRows(int days) {
    double limit = kavorTDateTime::today().stamp - days;
    dbQuery q;
    q = "enterDate.stamp >=", limit, "order by", kavorTDateTime::descent("enterDate");
    BookListRows rows;
    // The texts of each copy's issue and series come with it in one selection;
    // a copy whose issue or series is gone reads null there and has no row.
    selectColumns<Book>(q,
                        {"subItem.item.name", "subItem.item.publisher", "subItem.item.author", "subItem.no", "no",
                         "subItem.item"},
                        [&](const dbColumnRow& r) {
                            if (r.isNull(0) || r.isNull(3)) return;
                            rows.push_back({r.text(0), r.text(1), r.text(2), intToText(static_cast<int>(r.integer(3))),
                                            intToText(static_cast<int>(r.integer(4))), std::to_string(r.integer(5))});
                        });
    return rows;
}

// ----- the saved grid ---------------------------------------------------------------

std::string pickerGridCommaSeparated(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (auto row : rows) {
        // The issue range is written in brackets.
        if (row.size() > 3) row[3] = "(" + row[3] + ")";
        out += commaSeparatedLine(row);
    }
    return toCp950(out);
}

bool writePickerGridFile(const std::string& path, const std::vector<std::vector<std::string>>& rows,
                         std::string& error) {
    return writeDataFile(
        path,
        [&](TKavExcel& excel) {
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (std::size_t c = 0; c < rows[r].size(); ++c)
                    excel.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, "'" + rows[r][c]);
        },
        [&] { return pickerGridCommaSeparated(rows); }, error);
}
