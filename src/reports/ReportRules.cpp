#include "reports/ReportRules.h"

#include "data/Cursors.h"

#include <cctype>
#include <cmath>
#include <cstdio>

int groupColumnOf(int kind) {
    switch (kind) {
        case ReportKind::Lend: return 11;
        case ReportKind::Return: return 12;
        case ReportKind::Overdue: return 8;
        case ReportKind::StockIn:
        case ReportKind::DueToday: return 6;
        case ReportKind::Sales: return 9;
        default: return -1;
    }
}

std::optional<TColor> rowShade(int kind, int row, int categoryCount, const std::string& groupCell) {
    switch (kind) {
        case ReportKind::BusinessStatus:
        case ReportKind::Monthly:
            if (row % (categoryCount + 2) == 0) return clSilver;
            return std::nullopt;
        case ReportKind::Lend:
        case ReportKind::Return:
        case ReportKind::Overdue:
        case ReportKind::StockIn:
        case ReportKind::Sales:
        case ReportKind::DueToday:
            if (groupCell == "0") return groupShade;
            return std::nullopt;
        case ReportKind::Members:
            if (row % 2 == 0) return groupShade;
            return std::nullopt;
        default: return std::nullopt;
    }
}

kavorTDateTime startOfDay(kavorTDateTime day) { return kavorTDateTime(std::floor(day.stamp)); }

DayRange dayRange(kavorTDateTime day) {
    const int y = day.year(), m = day.month(), d = day.day();
    return {makeDateTime(y, m, d, 0, 0, 0), makeDateTime(y, m, d, 23, 59, 59)};
}

std::string dayMonthText(kavorTDateTime day) { return std::to_string(day.day()) + "/" + std::to_string(day.month()); }

std::string formatHourMinute(const kavorTDateTime& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", d.hour(), d.minute());
    return buf;
}

dbQueryExpression stampBefore(const char* field, kavorTDateTime& date) {
    dbQueryExpression e;
    e.text(std::string(field) + ".stamp <");
    e.realRef(date.stamp);
    return e;
}

dbQueryExpression stampAfter(const char* field, kavorTDateTime& date) {
    dbQueryExpression e;
    e.text(std::string(field) + ".stamp >");
    e.realRef(date.stamp);
    return e;
}

bool setTimeOfDay(kavorTDateTime& date, const std::string& text) {
    if (text.size() < 5 || text[2] != ':') return false;
    auto digits = [&](std::size_t at, int& out) {
        if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
            !std::isdigit(static_cast<unsigned char>(text[at + 1])))
            return false;
        out = (text[at] - '0') * 10 + (text[at + 1] - '0');
        return true;
    };
    int h = 0, m = 0;
    if (!digits(0, h) || !digits(3, m) || h > 23 || m > 59) return false;
    date = makeDateTime(date.year(), date.month(), date.day(), h, m, 0);
    return true;
}

kavorTDateTime sameMonthLastYear(kavorTDateTime today) { return makeDateTime(today.year() - 1, today.month(), 1, 0, 0, 0); }

std::pair<std::string, std::string> memberCells(dbReference<Member> member) {
    kavorCursor<Member> members;
    if (const Member* m = members.at(member)) return {std::to_string(m->id), m->name};
    return {"---", "非會員"};
}

std::vector<std::pair<int, int>> monthlyPrintParts(int rowCount, int blockSize) {
    std::vector<std::pair<int, int>> parts;
    if (blockSize < 1) blockSize = 1;
    int start = 1;
    // Rows left, the heading row included.
    auto left = [&] { return rowCount - start + 1; };
    while (left() >= 50) {
        int b = 49 - 49 % blockSize;
        // A block longer than a page still goes whole, so the paging always moves on.
        if (b == 0) b = blockSize;
        parts.emplace_back(start, start + b - 2);
        start += b;
    }
    if (left() > 1) parts.emplace_back(start, rowCount - 1);
    return parts;
}

CopyTitle TitleLookup::ofCopy(dbReference<Book> copy) {
    if (const Book* b = copies_.at(copy)) return ofIssue(b->subItem);
    return {};
}

CopyTitle TitleLookup::ofIssue(dbReference<SubItem> issue) {
    CopyTitle t;
    const SubItem* s = issues_.at(issue);
    if (!s) return t;
    t.issue = s->no;
    if (const Item* i = series_.at(s->item)) {
        t.name = i->name;
        t.publisher = i->publisher;
        t.author = i->author;
        t.price = i->price;
        t.coupon = i->coupon;
        t.punish = i->punish;
        t.category = categoryName(i->category);
    }
    return t;
}

std::string TitleLookup::categoryName(dbReference<Category> category) {
    if (category.isNull()) return {};
    auto known = names_.find(category.getOid());
    if (known != names_.end()) return known->second;
    std::string name;
    if (const Category* c = categories_.at(category)) name = c->name;
    names_.emplace(category.getOid(), name);
    return name;
}
