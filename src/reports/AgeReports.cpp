#include "reports/AgeReports.h"

#include "data/Cursors.h"
#include "data/Records.h"
#include "reports/ReportSql.h"

#include <vector>

namespace {

ReportTable ageTable(int kind, std::vector<ReportColumn> columns) {
    ReportTable t;
    t.kind = kind;
    t.leftCols = 7;
    t.columns = std::move(columns);
    return t;
}

std::vector<ReportColumn> copyColumns(int publisherWidth, const char* last, int lastWidth) {
    return {{"類別", 50}, {"名稱", 200}, {"出版社", publisherWidth}, {"作者", 100},
            {"期數", 50}, {"貨號", 50},  {"條碼", 60},                {last, lastWidth}};
}

ReportRow copyRow(TitleLookup& titles, const Book& copy, const std::string& last) {
    const CopyTitle t = titles.ofIssue(copy.subItem);
    return {t.category, t.name, t.publisher, t.author, std::to_string(t.issue), std::to_string(copy.no), copy.barcode,
            last};
}

// Copies selected by an entry-date condition, one row each.
void listCopies(ReportTable& t, dbQuery& q, bool fullDate) {
    TitleLookup titles;
    dbCursor<Book> copies;
    if (copies.select(q) == 0) return;
    do {
        t.rows.push_back(copyRow(titles, *copies, fullDate ? formatDate(copies->enterDate) : formatDayMonth(copies->enterDate)));
    } while (copies.next());
}

// The latest date of each record's link, one aggregate over a table:
// "SELECT link, max(date) FROM table GROUP BY link" into last[], by index.
template <class T>
void latestDates(const char* sql, kavorCursor<T>& index, std::vector<double>& last) {
    ReportStatement q(sql);
    while (q.step()) {
        int p = index.findOidPosition(static_cast<oid_t>(q.integer(0)));
        if (p < 0) continue;
        const double d = q.real(1);
        if (last[static_cast<std::size_t>(p)] < d) last[static_cast<std::size_t>(p)] = d;
    }
}

}  // namespace

ReportTable newGoodsReport(kavorTDateTime F) {
    ReportTable t = ageTable(ReportKind::NewGoods, copyColumns(100, "入貨", 50));
    dbQuery q;
    q = stampAfter("enterDate", F), "and removed=false order by", kavorTDateTime::descent("enterDate");
    listCopies(t, q, false);
    t.summary = "新貨報表 總數: " + std::to_string(t.rows.size()) + " 入貨日期 " + formatDate(F) + " 後";
    t.settle();
    return t;
}

ReportTable oldGoodsReport(kavorTDateTime F) {
    ReportTable t = ageTable(ReportKind::OldGoods, copyColumns(80, "入貨", 70));
    dbQuery q;
    q = stampBefore("enterDate", F), "and removed=false order by", kavorTDateTime::ascent("enterDate");
    listCopies(t, q, true);
    t.summary = "舊貨報表 總數: " + std::to_string(t.rows.size()) + " 入貨日期 " + formatDate(F) + " 前";
    t.settle();
    return t;
}

ReportTable slowLendingReport(std::optional<kavorTDateTime> F) {
    ReportTable t = ageTable(ReportKind::SlowLending, copyColumns(80, "最近租借", 70));
    kavorCursor<Book> copies;
    dbQuery q;
    q = "removed=false order by", kavorTDateTime::ascent("enterDate");
    if (F && copies.select(q) > 0 && copies.buildOidIndex()) {
        std::vector<double> last(static_cast<std::size_t>(copies.getNumberOfRecords()), -1.0);
        do last[static_cast<std::size_t>(copies.findOidPosition(copies.currentOid()))] = copies->enterDate.stamp;
        while (copies.next());
        latestDates("SELECT book, max(lendDate) FROM LendHistory GROUP BY book", copies, last);
        TitleLookup titles;
        Book* copy = copies.at(0);
        for (; copy; copy = copies.next()) {
            const double latest = last[static_cast<std::size_t>(copies.findOidPosition(copies.currentOid()))];
            if (latest < F->stamp) t.rows.push_back(copyRow(titles, *copy, formatDate(kavorTDateTime(latest))));
        }
    }
    if (F) t.summary = "滯租報表 總數: " + std::to_string(t.rows.size()) + " 租借日期 " + formatDate(*F) + " 前";
    t.settle();
    return t;
}

ReportTable slowSellingReport(std::optional<kavorTDateTime> F) {
    ReportTable t = ageTable(ReportKind::SlowSelling, {{"類別", 50}, {"名稱", 200}, {"出版社", 100}, {"作者", 80},
                                                       {"期數", 50}, {"數量", 50}, {"條碼", 60}, {"最近交易", 70}});
    kavorCursor<SaleSubItem> issues;
    if (F && issues.select("count>0") > 0 && issues.buildOidIndex()) {
        // 0: never sold nor bought.
        std::vector<double> last(static_cast<std::size_t>(issues.getNumberOfRecords()), 0.0);
        latestDates("SELECT saleSubItem, max(transDate) FROM Sale GROUP BY saleSubItem", issues, last);
        latestDates("SELECT saleSubItem, max(transDate) FROM Purchase GROUP BY saleSubItem", issues, last);
        TitleLookup names;
        kavorCursor<SaleItem> titles;
        for (SaleSubItem* issue = issues.at(0); issue; issue = issues.next()) {
            const double latest = last[static_cast<std::size_t>(issues.findOidPosition(issues.currentOid()))];
            if (latest == 0 || !(latest < F->stamp)) continue;
            ReportRow row(t.columns.size());
            if (const SaleItem* title = titles.at(issue->saleItem)) {
                row[0] = names.categoryName(title->category);
                row[1] = title->name;
                row[2] = title->publisher;
                row[3] = title->author;
            }
            row[4] = std::to_string(issue->no);
            row[5] = std::to_string(issue->count);
            row[6] = issue->barcode;
            row[7] = formatDate(kavorTDateTime(latest));
            t.rows.push_back(std::move(row));
        }
    }
    if (F) t.summary = "滯銷報表 總數: " + std::to_string(t.rows.size()) + " 銷售日期 " + formatDate(*F) + " 前";
    t.settle();
    return t;
}
